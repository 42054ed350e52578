/*
 * Exercises the collectors, the import placer and the element reader against real temporary
 * folders and parsed XML text. The fixture tests store encoded records in a preset, run one
 * operation and then compare both results, the returned list and the rewritten record. The element
 * tests go through ElementReader, which turns an exception into its text so that success and
 * failure are checked by the same comparison. Tables of rows cover the variants, and each row sets
 * up its own records because the operations change them in place.
 */
#include "wrapperlib/src/Params/SampleExportHelper.h"

#include "wrapperlib/src/Params/ISamplesManager.h"

#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/Preset/PresetData.h"

#include "basictools/CException.h"
#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <rapidxml.hpp>

#include <filesystem>
#include <functional>
#include <stdexcept>

using namespace Vellmar::WrapperLib;
using namespace Vellmar::WrapperLib::SampleExportHelper;
using Vellmar::DuveZezorizIdo::DecodeAudioSample;
using Vellmar::DuveZezorizIdo::EncodeAudioSample;
using Vellmar::DuveZezorizIdo::PresetData;
using AudioSample = Vellmar::DuveZezorizIdo::ISamplesManager::AudioSample;
namespace fs = std::filesystem;

namespace {

// googletest builds a new fixture object for each test, so a test may change description or preset
// without affecting the others.
class SampleExportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The folder is made canonical because the hardware collector resolves it itself. If the
        // temporary folder lay behind a link, the expected source texts would otherwise differ.
        samples = fs::canonical(root.MakeFolder("Samples")).generic_string();
        description.sampleParamNames = {"Sample1", "Sample2"};
        description.processorParamNames = {"Path1", "Path2"};
        // There is one entry for two parameters on purpose: Sample1 exports below "Drums", while
        // Sample2 has no entry and goes straight below "User/<bank>".
        description.exportSubfolders = {"Drums"};
        description.samplesFolder = samples;
        description.extensions = {".wav"};
        preset.id.bankName = "Live";
    }

    void SetSample(const std::string& name, const std::string& path, int32_t folderIndex = 0)
    {
        AudioSample sample(path, 0);
        sample.folderIndex = folderIndex;
        preset.strings[name] = EncodeAudioSample(sample);
    }
    // at throws for a missing key, so a lost record fails the test instead of being decoded from
    // an empty text.
    AudioSample Stored(const std::string& name) { return DecodeAudioSample(preset.strings.at(name)); }
    std::string StoredPath(const std::string& name) { return Stored(name).GetPathText(); }
    // The content matters to the import tests alone, since the collectors look at the kind of file
    // and its extension but do not read it.
    std::string Make(const std::string& relative, const std::string& content = "RIFF")
    {
        return root.MakeFile("Samples/" + relative, content);
    }

    testsupport::TempFolder root;
    std::string samples;
    SampleExportDescription description;
    PresetData preset;
};

} // namespace

TEST(SampleExportNames, UniqueSampleNameInsertsTheNumber)
{
    EXPECT_EQ(UniqueSampleName("kick.wav", 2), "kick_2.wav");
    EXPECT_EQ(UniqueSampleName("/s/User/Live/pad.xyz", 1), "/s/User/Live/pad_1.xyz");
    // Without an extension the number simply ends the name.
    EXPECT_EQ(UniqueSampleName("User/noext", 3), "User/noext_3");
}

TEST_F(SampleExportTest, ExportGathersUserSamplesUnderTheBank)
{
    Make("MyDrums/kick.wav");
    // The folder index 4 has no influence on the path; it is there to show that rewriting a record
    // keeps the fields it does not set.
    SetSample("Sample1", "MyDrums/kick.wav", 4);
    std::vector<SampleFileTransfer> list;
    CollectSamplesForExport(preset, list, description, "", false);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].source, samples + "/MyDrums/kick.wav");
    // The path is built from "User", the first subfolder entry, the bank and the bare file name,
    // so "MyDrums" disappears.
    EXPECT_EQ(list[0].destination, "User/Drums/Live/kick.wav");
    EXPECT_EQ(list[0].sourceRoot, samples);
    const AudioSample stored = Stored("Sample1");
    EXPECT_EQ(stored.GetPathText(), "User/Drums/Live/kick.wav");
    EXPECT_EQ(stored.folderIndex, 4);
    EXPECT_EQ(stored.state, 0);
}

TEST_F(SampleExportTest, ExportInAppRulesForFactorySamplesAndIgnoredLists)
{
    Make("Factory/Kit/snare.wav");
    Make("Factory/Old/hat.wav");
    // Both lists hit here: the extension excludes both samples and the folder excludes the second
    // one once more. Whatever is collected must therefore have been let through by the in-app
    // rule.
    description.ignoredExtensions = {".wav"};
    description.ignoredFolders = {"Factory/Old"};
    // With this bank, "Factory/Kit" is the preset's own factory folder and "Factory/Old" is
    // foreign to it.
    preset.id.bankName = "Kit";
    struct Row
    {
        const char* name;
        bool inApp;
        bool fullInApp;
        std::vector<std::string> destinations;
    };
    const std::vector<Row> rows = {
        {"outside the application", false, false, {}},
        {"in-app, own bank", true, false, {"Factory/Kit/snare.wav"}},
        {"in-app, full export", true, true, {"Factory/Kit/snare.wav", "Factory/Old/hat.wav"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The records are stored anew for each row because a collected sample has its record
        // rewritten.
        SetSample("Sample1", "Factory/Kit/snare.wav");
        SetSample("Sample2", "Factory/Old/hat.wav");
        description.fullInAppExport = row.fullInApp;
        std::vector<SampleFileTransfer> list;
        CollectSamplesForExport(preset, list, description, "", row.inApp);
        std::vector<std::string> destinations;
        for (const SampleFileTransfer& transfer : list)
            destinations.push_back(transfer.destination);
        EXPECT_EQ(destinations, row.destinations);
        if (!list.empty()) {
            // A factory sample keeps its relative place, so the rewritten record has the same path
            // as before.
            EXPECT_EQ(StoredPath("Sample1"), "Factory/Kit/snare.wav");
        }
    }
}

// A relative sample leaves only from inside the samples folder; an absolute
// one from where it is, when it is a regular file of a sample type.
TEST_F(SampleExportTest, ExportTakesRelativeSamplesFromTheFolderAndAbsoluteOnesFromWhereTheyAre)
{
    const std::string outside = root.MakeFile("secret.wav", "RIFF");
    const std::string inside = Make("Mine/lead.wav");
    const std::string text = root.MakeFile("notes.txt", "text");
    struct Row
    {
        const char* name;
        std::string path;
        std::string bank;
        std::string source; // empty: not collected
    };
    // "folder.wav" has an accepted extension but is a folder, so the extension alone is not
    // enough. In the bank row the sample itself is fine, but "User/../../lead.wav" climbs out once
    // normalized.
    const std::vector<Row> rows = {
        {"absolute outside", outside, "Live", outside},
        {"absolute not a sample type", text, "Live", ""},
        {"absolute folder", root.MakeFolder("folder.wav"), "Live", ""},
        {"absolute gone", root / "gone.wav", "Live", ""},
        {"relative climbing out", "../secret.wav", "Live", ""},
        {"missing", "Mine/none.wav", "Live", ""},
        {"bank climbing out", "Mine/lead.wav", "../..", ""},
        {"absolute inside", inside, "Live", inside},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        preset.strings.clear();
        preset.id.bankName = row.bank;
        SetSample("Sample2", row.path, -1);
        const std::string before = preset.strings.at("Sample2");
        std::vector<SampleFileTransfer> list;
        // The in-app flag lifts just the ignore lists, which are empty here; the checks on place
        // and kind of file apply regardless.
        CollectSamplesForExport(preset, list, description, "", true);
        ASSERT_EQ(list.size(), row.source.empty() ? 0u : 1u);
        if (!row.source.empty()) {
            EXPECT_EQ(list[0].source, row.source);
            EXPECT_EQ(list[0].sourceRoot, "");
            EXPECT_EQ(list[0].destination, "User/Live/" + fs::path(row.source).filename().string());
        } else {
            // A refused sample must leave the encoded text exactly as it was, not merely an equal
            // path.
            EXPECT_EQ(preset.strings.at("Sample2"), before);
        }
    }
}

TEST_F(SampleExportTest, HardwareCollectorAddsEachFileOnce)
{
    Make("Kit/kick.wav");
    const std::string absolute = Make("Mine/lead.wav");
    SetSample("Sample1", "Kit/kick.wav");
    SetSample("Sample2", absolute, -1);
    std::vector<SampleFileTransfer> list;
    CollectSamplesForHardware(preset, list, description, "");
    // kick.wav is found again but equals an entry already in the list. lead.wav is now recorded as
    // "User/Live/lead.wav", which does not exist below Samples, so it is skipped.
    CollectSamplesForHardware(preset, list, description, "");
    // The second call sees the rewritten record, whose file is not in the samples folder.
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0], (SampleFileTransfer{samples + "/Kit/kick.wav", "Kit/kick.wav", samples}));
    // In the hardware list the absolute sample carries the samples folder as its root as well,
    // unlike in an export.
    EXPECT_EQ(list[1], (SampleFileTransfer{absolute, "User/Live/lead.wav", samples}));
    EXPECT_EQ(StoredPath("Sample1"), "Kit/kick.wav");
    EXPECT_EQ(StoredPath("Sample2"), "User/Live/lead.wav");

    // An absolute sample from outside the samples folder is sent from where it is.
    const std::string outside = root.MakeFile("Elsewhere/pad.wav", "RIFF");
    // Duplicates are searched in the caller's list, so it is emptied to make the count show this
    // call alone.
    list.clear();
    SetSample("Sample2", outside, -1);
    CollectSamplesForHardware(preset, list, description, "");
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1], (SampleFileTransfer{outside, "User/Live/pad.wav", samples}));
    EXPECT_EQ(StoredPath("Sample2"), "User/Live/pad.wav");
    list.clear();
    SetSample("Sample2", root.MakeFile("Elsewhere/pad.txt", "text"), -1);
    CollectSamplesForHardware(preset, list, description, "");
    // The one entry left is kick.wav from Sample1.
    EXPECT_EQ(list.size(), 1u) << "not a sample type";

    description.samplesFolder = root / "missing";
    // Resolving the samples folder fails before any record is looked at.
    EXPECT_THROW(CollectSamplesForHardware(preset, list, description, ""), fs::filesystem_error);
}

TEST_F(SampleExportTest, ImportPlacesNewFilesAndRelocatesUserSamples)
{
    SetSample("Sample1", "Factory/Kit/snare.wav");
    SetSample("Sample2", "Other/pad.wav");
    std::vector<SampleArchiveFile> files = {
        {"Factory/Kit/snare.wav", "S"}, {"Other/pad.wav", "P"}, {"Unused/x.wav", "X"}};
    description.exportSubfolders = {};
    // None of these files exists on disk, so each sample finds its place free. The placer creates
    // nothing itself; it just hands out the paths.
    PlaceImportedSamples(preset, files, description, "");
    ASSERT_EQ(files.size(), 3u);
    EXPECT_EQ(files[0].path, samples + "/Factory/Kit/snare.wav");
    // "Other" is not a factory place, so the file moves below the bank and the record follows it.
    EXPECT_EQ(files[1].path, samples + "/User/Live/pad.wav");
    EXPECT_EQ(files[2].path, "Unused/x.wav");
    EXPECT_EQ(StoredPath("Sample1"), "Factory/Kit/snare.wav");
    EXPECT_EQ(StoredPath("Sample2"), "User/Live/pad.wav");
}

TEST_F(SampleExportTest, ImportClashesNeverReplaceExistingFiles)
{
    struct Row
    {
        const char* name;
        std::vector<std::pair<std::string, std::string>> existing; // relative path, content ("" = a folder)
        std::string recordAfter;
        std::string writtenTo; // relative; empty when nothing is written
    };
    // The rows set the import, whose content is "NEW", against what is already there. Unknown
    // kinds such as ".xyz" are numbered when they differ, whereas a differing ".wav" is kept and
    // the import dropped.
    const std::vector<Row> rows = {
        {"identical file", {{"User/Live/pad.xyz", "NEW"}}, "User/Live/pad.xyz", ""},
        {"different file", {{"User/Live/pad.xyz", "OLD"}}, "User/Live/pad_1.xyz", "User/Live/pad_1.xyz"},
        {"different file twice",
         {{"User/Live/pad.xyz", "OLD"}, {"User/Live/pad_1.xyz", "OLDER"}},
         "User/Live/pad_2.xyz",
         "User/Live/pad_2.xyz"},
        {"identical numbered copy",
         {{"User/Live/pad.xyz", "OLD"}, {"User/Live/pad_1.xyz", "NEW"}},
         "User/Live/pad_1.xyz",
         ""},
        {"a folder in the way", {{"User/Live/pad.xyz", ""}}, "User/Live/pad_1.xyz", "User/Live/pad_1.xyz"},
        // A different sample file of a kept kind serves as it is.
        {"different wav", {{"User/Live/pad.wav", "OLD"}}, "User/Live/pad.wav", ""},
        {"different WAV", {{"User/Live/pad.WAV", "OLD"}}, "User/Live/pad.WAV", ""},
        {"wav with a folder in the way", {{"User/Live/pad.wav", ""}}, "User/Live/pad_1.wav", "User/Live/pad_1.wav"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Files of the previous row would otherwise count as clashes in this one.
        fs::remove_all(samples + "/User");
        for (const auto& [path, content] : row.existing) {
            if (content.empty())
                root.MakeFolder("Samples/" + path);
            else
                Make(path, content);
        }
        // The archive path is the unnumbered name with the extension of the expected record:
        // "User/Live/pad_1.xyz" gives "User/Live/pad.xyz". Each row has something at that very
        // path, so relocation and the "Drums" subfolder do not come into play.
        const std::string archivePath = "User/Live/pad" + fs::path(row.recordAfter).extension().string();
        preset.strings.clear();
        SetSample("Sample1", archivePath);
        std::vector<SampleArchiveFile> files = {{archivePath, "NEW"}};
        PlaceImportedSamples(preset, files, description, "");
        EXPECT_EQ(StoredPath("Sample1"), row.recordAfter);
        if (row.writtenTo.empty()) {
            // An import that is served by an existing file leaves the list, so the caller has
            // nothing to write.
            EXPECT_TRUE(files.empty());
        } else {
            ASSERT_EQ(files.size(), 1u);
            EXPECT_EQ(files[0].path, samples + "/" + row.writtenTo);
        }
        for (const auto& [path, content] : row.existing) {
            if (!content.empty()) {
                // Reading the old files back shows that a clash leaves their content alone.
                // Folders are left out because they have no content to compare.
                EXPECT_EQ(testsupport::ReadFile(samples + "/" + path), content);
            }
        }
    }
}

TEST_F(SampleExportTest, ImportRefusesArchivePathsOutsideTheSampleArea)
{
    const std::string target = root / "escaped.wav";
    SetSample("Sample1", target, -1);
    SetSample("Sample2", "../escaped2.wav");
    // The three paths are refused for different reasons: the first is absolute, the second starts
    // with a climb, and the third hides its climb behind "User" and reduces to "../c.wav".
    std::vector<SampleArchiveFile> files = {{target, "A"}, {"../escaped2.wav", "B"}, {"User/../../c.wav", "C"}};
    PlaceImportedSamples(preset, files, description, "");
    EXPECT_TRUE(files.empty());
    // With its archive file gone from the list, the sample finds no match and its record stays as
    // it was.
    EXPECT_EQ(StoredPath("Sample1"), target);
    EXPECT_FALSE(fs::exists(target));

    // A link inside the samples folder that leads out of it is not written through.
    description.exportSubfolders = {};
    fs::create_directories(samples + "/User");
    // The link stands exactly where the sample belongs. The subfolders were cleared for this: with
    // "Drums" the sample would be relocated to "User/Drums/Live", which does not pass through the
    // link.
    fs::create_directory_symlink(root.MakeFolder("elsewhere"), samples + "/User/Live");
    preset.strings.clear();
    SetSample("Sample1", "User/Live/pad.xyz");
    files = {{"User/Live/pad.xyz", "P"}};
    PlaceImportedSamples(preset, files, description, "");
    ASSERT_EQ(files.size(), 1u);
    // The file stays in the list but with its relative path, which tells the caller that no place
    // was assigned.
    EXPECT_EQ(files[0].path, "User/Live/pad.xyz");
}

namespace {

// Reads the element text with the context; the exception's text, or "".
struct ElementReader
{
    // The text is taken by value because rapidxml parses in place and writes into the buffer, and
    // its nodes point into it. Both live until the function returns, by which time the element
    // holds its own strings.
    std::string Read(std::string text, const std::function<uint32_t(const std::string&)>& resolve = {})
    {
        rapidxml::xml_document<char> document;
        document.parse<0>(text.data());
        // Each call starts from an empty element, while constants and syntax version in context
        // stay from one call to the next.
        element = {};
        try {
            GetAllParametersAndExtensions(document.first_node(), context, resolve, "Other", element);
        } catch (const Vellmar::CException& error) {
            return testsupport::MessageOf(error);
        } catch (const std::exception& error) {
            return error.what();
        }
        return {};
    }

    // The order of these members matters: the environment variable takes its value from the
    // folder, and both are set up before context is constructed.
    testsupport::TempFolder dataFolder;
    testsupport::ScopedEnvironment dataRoot{"KESTROLYN_DATA_ROOT", dataFolder.path};
    Vellmar::DuveZezorizIdo::DeclarativeUI::SShared context;
    SamplesManagerElement element;
};

} // namespace

TEST(SampleExportElement, NamesSubfoldersAndExtensionsTakeTheContextsConstants)
{
    ElementReader reader;
    // This version selects the "${NAME}" form; the test after this one leaves it out and gets bare
    // names replaced instead.
    reader.context.SetSyntaxVersion(2);
    reader.context.AddStringConstant("KIND", "Pad", false);
    reader.context.AddStringConstant("EXT", ".aif", false);
    ASSERT_EQ(reader.Read(R"(<samplesmanager extension=".wav;${EXT}" ignore-export-ext="${EXT};.sfz">)"
                          R"(<sample param="${KIND}Sample" processor_param="${KIND}Path" export-subfolder="${KIND}s"/>)"
                          R"(</samplesmanager>)"),
              "");
    EXPECT_EQ(reader.element.extensions, (std::vector<std::string>{".wav", ".aif"}));
    // The export filters are taken as written.
    EXPECT_EQ(reader.element.ignoredExtensions, (std::vector<std::string>{"${EXT}", ".sfz"}));
    EXPECT_EQ(reader.element.sampleParamNames, std::vector<std::string>{"PadSample"});
    EXPECT_EQ(reader.element.processorParamNames, std::vector<std::string>{"PadPath"});
    EXPECT_EQ(reader.element.exportSubfolders, std::vector<std::string>{"Pads"});
    // The instrument name given to the reader ends up as the last element of the samples folder.
    EXPECT_EQ(fs::path(reader.element.samplesFolder).filename(), "Other");

    EXPECT_EQ(reader.Read(R"(<samplesmanager extension="${NONE}"/>)"),
              "In string \"${NONE}\", constant not found: NONE");
}

TEST(SampleExportElement, WithoutTheBracedSyntaxBareNamesAreReplaced)
{
    ElementReader reader;
    reader.context.AddStringConstant("KIND", "Pad", false);
    ASSERT_EQ(reader.Read(R"(<samplesmanager extension=".KIND"><sample param="KINDSample" processor_param="KIND"/>)"
                          R"(</samplesmanager>)"),
              "");
    EXPECT_EQ(reader.element.extensions, std::vector<std::string>{".Pad"});
    // A bare name is replaced inside a longer word too: "KINDSample" becomes "PadSample".
    EXPECT_EQ(reader.element.sampleParamNames, std::vector<std::string>{"PadSample"});
    EXPECT_EQ(reader.element.processorParamNames, std::vector<std::string>{"Pad"});
}

TEST(SampleExportElement, EveryAttributeCountsInDocumentOrder)
{
    ElementReader reader;
    ASSERT_EQ(reader.Read(R"(<samplesmanager extension=".wav" ignore-export-folders="A;;B;" full-inapp-export="1" )"
                          R"(extension=".aif;" ignore-export-folders=" C;" ignore-export-folders=";" full-inapp-export="0" other="x"/>)"),
              "");
    EXPECT_EQ(reader.element.extensions, (std::vector<std::string>{".wav", ".aif"}));
    // "A;;B;" adds "A", "" and "B", then " C;" adds " C" with its blank, and ";" adds one more
    // empty item.
    EXPECT_EQ(reader.element.ignoredFolders, (std::vector<std::string>{"A", "", "B", " C", ""}));
    // The flag was set to "1" first and "0" later, and the later attribute decides. The unknown
    // attribute "other" is passed over without an error.
    EXPECT_FALSE(reader.element.fullInAppExport);
    EXPECT_TRUE(reader.element.sampleParamNames.empty());

    // Digits count from the start after blanks: " 3z" reads as 3 and turns the flag on, while "x1"
    // reads as 0 and "-2" fails the test for more than zero.
    const std::pair<const char*, bool> flags[] = {{"0", false}, {"", false}, {"x1", false}, {"-2", false},
                                                  {"1", true},  {"2", true}, {" 3z", true}};
    for (const auto& [text, expected] : flags) {
        SCOPED_TRACE(text);
        ASSERT_EQ(reader.Read(std::string("<samplesmanager full-inapp-export=\"") + text + "\"/>"), "");
        EXPECT_EQ(reader.element.fullInAppExport, expected);
    }
}

TEST(SampleExportElement, ChildrenAreExpandedAndKeepTheirListsInStep)
{
    ElementReader reader;
    reader.context.SetSyntaxVersion(2);
    ASSERT_EQ(reader.Read(R"(<samplesmanager><for src="i" from="1" to="2">)"
                          R"(<sample param="Sample${i}" processor_param="Path${i}" export-subfolder="Kit${i}"/></for>)"
                          R"(<sample param="Sample3" processor_param="Path3"/></samplesmanager>)"),
              "");
    EXPECT_EQ(reader.element.sampleParamNames, (std::vector<std::string>{"Sample1", "Sample2", "Sample3"}));
    EXPECT_EQ(reader.element.processorParamNames, (std::vector<std::string>{"Path1", "Path2", "Path3"}));
    // The range includes both ends, so the loop gives Kit1 and Kit2; the sample after it has no
    // subfolder and adds an empty entry that keeps the lists aligned.
    EXPECT_EQ(reader.element.exportSubfolders, (std::vector<std::string>{"Kit1", "Kit2", ""}));
    EXPECT_TRUE(reader.element.sampleParamIds.empty());

    // A name the resolver refuses: the sample's own name before it stays.
    const auto resolve = [](const std::string& name) -> uint32_t {
        if (name == "Missing")
            throw std::runtime_error("unknown " + name);
        return name == "Sample1" ? 10u : 11u;
    };
    EXPECT_EQ(reader.Read(R"(<samplesmanager><sample param="Sample1" processor_param="Missing"/></samplesmanager>)",
                          resolve),
              "unknown Missing");
    // "Sample1" was resolved to 10 before the processor name failed. The reader then stopped, so
    // neither the processor id nor the subfolder was added.
    EXPECT_EQ(reader.element.sampleParamIds, std::vector<uint32_t>{10});
    EXPECT_TRUE(reader.element.processorParamIds.empty());
    EXPECT_TRUE(reader.element.exportSubfolders.empty());

    EXPECT_EQ(reader.Read(R"(<samplesmanager><sample param="A" processor_param="B"/><other/></samplesmanager>)"),
              "[SAMPLES MANAGER] unknown tag name other");
    // The sample before the unknown tag was already appended, and the exception does not take it
    // back.
    EXPECT_EQ(reader.element.sampleParamNames, std::vector<std::string>{"A"});
    // The message ends in the tag of the faulty child, here "sample", not in the name of the
    // missing attribute.
    EXPECT_EQ(reader.Read(R"(<samplesmanager><sample processor_param="B"/></samplesmanager>)"),
              "[SAMPLES MANAGER] missing param id for sample and/or processor path sample");
}
