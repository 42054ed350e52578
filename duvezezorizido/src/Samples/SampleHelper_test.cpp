/*
 * Runs the sample description reader and the preset check against two temporary folders, one laid
 * out as a working copy and one as an installed product. The fixture writes the description and
 * the sample folders; each test adds the files it needs, builds presets holding one encoded
 * sample, and compares the report, the changed flag and the path left in the preset. Expected
 * reports contain the temporary folder's path, so they are put together at run time.
 */
#include "duvezezorizido/src/Samples/SampleHelper.h"

#include "duvezezorizido/src/Preset/InstrumentTable.h"
#include "duvezezorizido/src/Preset/PresetData.h"
#include "wrapperlib/src/Params/ISamplesManager.h"

#include "basictools/CException.h"
#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace Vellmar::DuveZezorizIdo {
namespace {

constexpr const char* kDescription = "duvezezorizido/data/resources/samples/SamplesParameters.xml";

// A working copy with this instrument's description (an empty first
// "samplesmanager", then one with a sample slot and a preview slot), its
// sample folder, and an installed product beside it.
struct SampleTree : testing::Test
{
    // The description covers several reading rules at once: a manager without slots is passed
    // over, unrelated elements between managers and samples are ignored, and "1x" counts as 1 by
    // its leading digit.
    SampleTree()
    {
        working.MakeFile(kDescription, R"(<rootnode><samplesmanager value="Kestrolyn One"/>
            <other/><samplesmanager value="Kestrolyn One" export-all="2"><sample param="Osc Sample" export-subfolder="osc"/>
            <note/><sample param="Preview" preview="1x"/></samplesmanager></rootnode>)");
        workingSamples = working.MakeFolder(component + "/data/sample/" + instrument);
        folders.workingCopyRoot = working.path;
        // The resources folder is given with a trailing "/", and the check must still find
        // "sample" beside it, not inside it.
        folders.installedResources = installed.MakeFolder("resources") + "/";
        installedSamples = installed.MakeFolder("sample/" + instrument);
    }

    // The record is built with state 0 and encoded as a preset stores it, so the check has to
    // decode it first.
    PresetData PresetWith(const std::string& param, const std::string& samplePath)
    {
        PresetData preset;
        preset.id.name = "Glass";
        preset.id.instrumentId = kOwnInstrumentId;
        preset.strings[param] = EncodeAudioSample(ISamplesManager::AudioSample(samplePath, 0));
        return preset;
    }
    static std::string PathIn(const PresetData& preset, const std::string& param)
    {
        return DecodeAudioSample(preset.strings.at(param)).GetPathText();
    }

    testsupport::TempFolder working;
    testsupport::TempFolder installed;
    // These two initialisers run before the constructor's body, which builds the folder names from
    // them.
    std::string component = GetInstrumentEntry(kOwnInstrumentId)->componentName;
    std::string instrument = GetInstrumentName(kOwnInstrumentId, true);
    std::string workingSamples;
    std::string installedSamples;
    SampleFolders folders;
};

// The slots must come from the second manager, as the first has none. The missing export-subfolder
// has to appear as an empty text, so that both lists stay the same length.
TEST_F(SampleTree, TheInstrumentsFirstManagerWithSlotsDescribesIt)
{
    SampleHelper helper;
    ASSERT_TRUE(GetSampleHelper(kOwnInstrumentId, helper, working.path));
    ASSERT_EQ(helper.samples.size(), 2u);
    EXPECT_EQ(helper.samples[0].param, "Osc Sample");
    EXPECT_EQ(helper.samples[0].preview, 0);
    EXPECT_EQ(helper.samples[1].param, "Preview");
    EXPECT_EQ(helper.samples[1].preview, 1) << "leading digits";
    EXPECT_EQ(helper.exportSubfolders, (std::vector<std::string>{"osc", ""}));
    EXPECT_TRUE(helper.exportAll);
    EXPECT_EQ(helper.instrumentSlug, GetInstrumentEntry(kOwnInstrumentId)->slug);
    // Another instrument has no manager here; one that must have one is
    // logged, and the host's process goes on.
    EXPECT_FALSE(GetSampleHelper(3, helper, working.path));
    // Instrument 15 is in the list of those that need a description, but the fixture describes
    // only its own instrument, so this call reaches the error line. Instrument 3 is not in the
    // list and simply answers false.
    ASSERT_TRUE(InstrumentMustDescribeSamples(15));
    testsupport::LogCapture log("sample error\n");
    EXPECT_FALSE(GetSampleHelper(15, helper, working.path));
    if (testsupport::LogCapture::Active("sample", 4))
    {
        EXPECT_EQ(log.Matching(4, "has samples but no samplesmanager node defined in SamplesParameters.xml").size(), 1u);
    }
}

// A missing file answers false, while a file that is there but unusable throws. The two unusable
// ones are a well-formed document with another root and a text that breaks off inside a tag.
TEST_F(SampleTree, ADescriptionThatCannotBeReadAnswersOrThrows)
{
    SampleHelper helper;
    testsupport::TempFolder empty;
    EXPECT_FALSE(GetSampleHelper(kOwnInstrumentId, helper, empty.path)) << "no description";
    working.MakeFile(kDescription, "<other/>");
    try {
        GetSampleHelper(kOwnInstrumentId, helper, working.path);
        ADD_FAILURE() << "no exception";
    } catch (const CException& error) {
        EXPECT_EQ(testsupport::MessageOf(error), "Node (rootnode) required not defined ");
        EXPECT_EQ(testsupport::SourceNameOf(testsupport::SourceOf(error)), "duvezezorizido/src/Samples/SampleHelper");
    }
    working.MakeFile(kDescription, "<rootnode><samplesmanager");
    EXPECT_THROW(GetSampleHelper(kOwnInstrumentId, helper, working.path), CException);
}

// The rows share one file tree and run in order, each with a fresh preset. Only the row with the
// installed bell adds a file to the working copy, and no later row uses that sample.
TEST_F(SampleTree, ThePresetsReferencesAreRepairedCopiedOrReported)
{
    working.MakeFile(component + "/data/sample/" + instrument + "/Keys/Tine.wav", "working");
    // The two Air.wav files hold 3 and 15 bytes, so the size comparison takes them for different
    // samples.
    working.MakeFile(component + "/data/sample/" + instrument + "/Pads/Air.wav", "air");
    installed.MakeFile("sample/" + instrument + "/Mine/Air.wav", "air, other size");
    installed.MakeFile("sample/" + instrument + "/Factory/Bells/Bell.wav", "bell");
    struct Case
    {
        const char* param;
        const char* sample;
        bool changed;
        std::string report;
        const char* pathAfter;
    };
    const std::string installedRoot = installedSamples + "/";
    // Tine.wav lies under "Keys" in the working copy and nowhere in the installed product, so
    // "User/Tine.wav" is both reported and changed. Air.wav is found by name too, but its size
    // differs and its path stays. The preview row names a factory file the working copy lacks at
    // that point, and is still emptied without a report, because the preview test comes first.
    const Case cases[] = {
        {"Preview", "Factory/Bells/Bell.wav", true, "", ""},
        {"Osc Sample", "Keys/Tine.wav", false, "", "Keys/Tine.wav"},
        // A user sample found among the factory files points at it.
        {"Osc Sample", "User/Tine.wav", true,
         "Fail to find non Factory sample : " + installedRoot + "User/Tine.wav for preset Glass\n", "Keys/Tine.wav"},
        {"Osc Sample", "Mine/Air.wav", false,
         "Sample Mine/Air.wav found but file not corresponding to the one in Factory for preset Glass\n", "Mine/Air.wav"},
        {"Osc Sample", "Mine/Gone.wav", false,
         "User Sample in preset : Glass not found in Factory : Mine/Gone.wav\n", "Mine/Gone.wav"},
        {"Osc Sample", "Factory/Bells/Bell.wav", false, "", "Factory/Bells/Bell.wav"},
        {"Osc Sample", "Vellmar/Lost.wav", false,
         "Missing Factory Sample : " + installedRoot + "Vellmar/Lost.wav not existing for preset Glass\n",
         "Vellmar/Lost.wav"},
        {"Osc Sample", "Factory/../../../../outside.wav", false,
         "Sample path leaves the sample folder : Factory/../../../../outside.wav for preset Glass\n",
         "Factory/../../../../outside.wav"},
        // A slot the description does not name is left alone.
        {"Other", "Mine/Gone.wav", false, "", "Mine/Gone.wav"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.param) + " " + c.sample);
        PresetData preset = PresetWith(c.param, c.sample);
        // Starts as the opposite of the expected value, so a check that never wrote the flag would
        // fail.
        bool changed = !c.changed;
        EXPECT_EQ(CheckPresetSamples(preset, changed, folders), c.report);
        EXPECT_EQ(changed, c.changed);
        EXPECT_EQ(PathIn(preset, c.param), c.pathAfter);
    }
    // The factory sample the working copy lacked was copied into it.
    EXPECT_TRUE(std::filesystem::exists(workingSamples + "/Factory/Bells/Bell.wav"));
    // An empty name with state 0 is not the default record, whose state is -1. Its encoding begins
    // with the signature's byte 1, not with zero, so it is really decoded and the state comes
    // back.
    EXPECT_EQ(DecodeAudioSample(PresetWith("Preview", "").strings.at("Preview")).state, 0);
}

TEST_F(SampleTree, OutsideAWorkingCopyNothingIsChecked)
{
    // The description stays in place, so the slots are still found and it is the missing product
    // folder that ends the check. Otherwise the filled preview slot would be emptied and the flag
    // set.
    std::filesystem::remove_all(working.path + "/" + component);
    PresetData preset = PresetWith("Preview", "Factory/Bells/Bell.wav");
    bool changed = true;
    EXPECT_EQ(CheckPresetSamples(preset, changed, folders), "");
    EXPECT_FALSE(changed);
    EXPECT_EQ(PathIn(preset, "Preview"), "Factory/Bells/Bell.wav");
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
