/*
 * Checks preset export and import by writing real files into a temporary folder and reading them
 * back. The name and pattern tests compare plain strings; the file tests send presets through
 * ExportPresets and look at the result through ReadPresets, through PresetData::ReadPresetFile or
 * as raw zip entries. Two archives are built by hand with juce::ZipFile::Builder, because they
 * need entries that an export of valid presets would not produce. The failure cases check the
 * error text and also that what stood at the target path is still there. Each file test makes its
 * own folder, so the tests share no state and can run in any order.
 */
#include "duvezezorizido/src/PresetBrowser/PresetImportExport.h"

#include "basictools/testing/TestSupport.h"
#include "ziptool/src/ZipFile.h"
#include "TestPaths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {
namespace {

// Binary mode keeps line ends and NUL bytes as they are on disk. A file that cannot be opened
// reads as an empty string, so comparing with "before" also fails when the file has vanished.
std::string PresetImportExportTestRead(const std::string& path)
{
    std::ifstream stream(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

TEST(PresetImportExportNames, TheDefaultFileNamesCarryTheLocalDateStamp)
{
    // juce::Time counts months from 0, so month 0 with day 31 is 31 January and the stamp starts
    // with 20250131.
    const juce::Time time(2025, 0, 31, 14, 5);
    EXPECT_EQ(PresetImportExport::FormatDateStamp(time), "20250131_14h05");
    EXPECT_EQ(PresetImportExport::PresetExportFileName("Kestrolyn One", "Lead", time),
              "Kestrolyn One_Preset_Lead_20250131_14h05");
    EXPECT_EQ(PresetImportExport::BankExportFileName("Kestrolyn One", "Mine", time),
              "Kestrolyn One_Bank_Mine_20250131_14h05");
}

TEST(PresetImportExportNames, PatternsOfTheChoosers)
{
    // The import pattern ends in a semicolon of its own, so the SysEx variant, which appends
    // ";*.syx", shows two in a row. The strings are compared exactly, so a change of separators
    // fails here.
    EXPECT_EQ(PresetImportExport::BuildImportPattern("*.kone"), "*.vplst;*.kone;");
    EXPECT_EQ(PresetImportExport::BuildImportPattern("*.kone", true), "*.vplst;*.kone;;*.syx");
    // A pattern of blanks counts as no pattern and becomes "*", which lets the chooser show every
    // file.
    EXPECT_EQ(PresetImportExport::BuildExportPattern(" "), "*");
    EXPECT_EQ(PresetImportExport::BuildExportPattern("*.kone;*.konebak"), "*.kone;*.konebak");
}

TEST(PresetImportExportFiles, AFailedBankWriteIsReportedAndKeepsWhatWasThere)
{
    testsupport::TempFolder folder;
    // A folder in the target's place cannot be replaced by the archive.
    const std::string kept = folder.MakeFile("Mine.bank/keep", "before");
    // Two presets make the export an archive; a single one without files would be written as a
    // plain preset file and would not test the bank path.
    std::vector<PresetData> presets(2);
    presets[0].id.name = "A";
    presets[1].id.name = "B";
    std::string error;
    EXPECT_FALSE(PresetImportExport::ExportPresets(folder / "Mine.bank", presets, "", error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(PresetImportExportTestRead(kept), "before");
    // No temporary file stays beside it.
    size_t entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path)) {
        (void)entry;
        ++entries;
    }
    // The iterator does not descend, so the one entry is the folder Mine.bank itself and the file
    // inside it is not counted. A leftover temporary file would make it 2.
    EXPECT_EQ(entries, 1u);
}

TEST(PresetImportExportFiles, AnArchiveEntryKeepsEveryByteOfItsText)
{
    testsupport::TempFolder folder;
    std::vector<PresetData> presets(2);
    // The length is given because the literal holds a NUL: C, a, f, 0xe9, NUL and z are 6 bytes,
    // and without the length the name would end after 4. The lone 0xe9 is not valid UTF-8 either,
    // so a detour through a text type that decodes UTF-8 would show up as a changed name.
    presets[0].id.name = std::string("Caf\xe9\0z", 6);
    presets[0].id.bankName = "Mine";
    presets[1].id.name = "Plain";
    // 0xff and 0xfe never occur in UTF-8. Here they stand in the bank name, so the other preset
    // covers the other attribute.
    presets[1].id.bankName = "Mine\xff\xfe";
    const std::string target = folder / "bytes.bank";
    std::string error;
    ASSERT_TRUE(PresetImportExport::ExportPresets(target, presets, "", error)) << error;
    std::vector<PresetData> read;
    std::vector<std::string> failed;
    ASSERT_TRUE(PresetImportExport::ReadPresets(target, read, failed, error));
    EXPECT_TRUE(failed.empty());
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].id.name, presets[0].id.name);
    EXPECT_EQ(read[1].id.bankName, presets[1].id.bankName);
}

TEST(PresetImportExportFiles, AnArchiveEntryThatIsNoPresetIsNamedTheOthersAreRead)
{
    testsupport::TempFolder folder;
    std::vector<PresetData> presets(2);
    presets[0].id.name = "A";
    presets[1].id.name = "B";
    const std::string target = folder / "two.bank";
    std::string error;
    ASSERT_TRUE(PresetImportExport::ExportPresets(target, presets, "", error)) << error;
    std::vector<PresetData> read;
    std::vector<std::string> failed;
    ASSERT_TRUE(PresetImportExport::ReadPresets(target, read, failed, error));
    // The exported archive is the control: both presets read and nothing fails, so the failure
    // further down comes from the junk entry alone.
    ASSERT_EQ(read.size(), 2u);
    EXPECT_TRUE(failed.empty());

    juce::ZipFile::Builder builder;
    // The builder takes ownership of the stream. The last argument of MemoryInputStream makes it
    // copy the bytes, and 9 is the strongest compression level.
    builder.addEntry(new juce::MemoryInputStream("junk", 4, true), 9, "Mine/Junk", juce::Time());
    const std::string text = presets[0].ToArchiveText();
    builder.addEntry(new juce::MemoryInputStream(text.data(), text.size(), true), 9, "Mine/A", juce::Time());
    const std::string mixed = folder / "mixed.bank";
    {
        // The block ends the stream's life, which flushes and closes the file before ReadPresets
        // opens it.
        juce::FileOutputStream stream{juce::File(juce::String(mixed))};
        ASSERT_TRUE(builder.writeToStream(stream, nullptr));
    }
    // read still holds the two presets of the first archive and has to be emptied for the count of
    // 1; failed is known to be empty from the check above.
    read.clear();
    ASSERT_TRUE(PresetImportExport::ReadPresets(mixed, read, failed, error));
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].id.name, "A");
    // The call succeeds although an entry failed. The failed entry is reported under its full name
    // in the archive, bank folder included.
    EXPECT_EQ(failed, std::vector<std::string>({"Mine/Junk"}));
}

// Replaces reading every entry whole, whatever it inflates to.
TEST(PresetImportExportFiles, AnArchiveEntryBeyondTheBoundIsRefusedUnreadTheOthersAreRead)
{
    testsupport::TempFolder folder;
    PresetData preset;
    preset.id.name = "A";
    const std::string text = preset.ToArchiveText();
    // A preset padded with blanks, which compress to almost nothing: a small
    // file whose entries inflate to the bound and one byte past it.
    const auto padded = [&text](int64_t size) {
        return text + std::string(static_cast<size_t>(size) - text.size(), ' ');
    };
    const std::string atBound = padded(PresetImportExport::kMaxArchiveEntryBytes);
    // One byte more than atBound. The pair pins the comparison: an entry of exactly
    // kMaxArchiveEntryBytes is still read, the next larger size is refused.
    const std::string huge = padded(PresetImportExport::kMaxArchiveEntryBytes + 1);
    juce::ZipFile::Builder builder;
    // With false the stream only points at the string's memory, which spares a copy of these large
    // texts. So huge, atBound and text must stay alive and unchanged until writeToStream has run.
    builder.addEntry(new juce::MemoryInputStream(huge.data(), huge.size(), false), 9, "Mine/Huge", juce::Time());
    builder.addEntry(new juce::MemoryInputStream(atBound.data(), atBound.size(), false), 9, "Mine/AtBound",
                     juce::Time());
    builder.addEntry(new juce::MemoryInputStream(text.data(), text.size(), false), 9, "Mine/A", juce::Time());
    const std::string archive = folder / "huge.bank";
    {
        juce::FileOutputStream stream{juce::File(juce::String(archive))};
        ASSERT_TRUE(builder.writeToStream(stream, nullptr));
    }
    std::vector<PresetData> read;
    std::vector<std::string> failed;
    std::string error;
    ASSERT_TRUE(PresetImportExport::ReadPresets(archive, read, failed, error)) << error;
    // AtBound and A remain. Both carry the name A because they are built from the same text; the
    // trailing blanks do not disturb the parsing.
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].id.name, "A");
    EXPECT_EQ(read[1].id.name, "A");
    EXPECT_EQ(failed, std::vector<std::string>({"Mine/Huge"}));
}

// What the archive holds: entry name -> bytes.
std::map<std::string, std::string> PresetImportExportTestEntries(const std::string& path)
{
    // Reads with JUCE alone, so the layout of the archive is checked independently of ReadPresets.
    // If a name occurs twice, the later entry's bytes replace the earlier ones.
    std::map<std::string, std::string> entries;
    juce::ZipFile zip{juce::File(juce::String::fromUTF8(path.c_str()))};
    for (int i = 0; i < zip.getNumEntries(); ++i) {
        std::unique_ptr<juce::InputStream> stream(zip.createStreamForEntry(i));
        juce::MemoryBlock bytes;
        if (stream != nullptr)
            stream->readIntoMemoryBlock(bytes);
        // toString decodes the bytes as UTF-8, which leaves the plain ASCII contents compared here
        // unchanged. An entry whose stream could not be opened appears with empty bytes.
        entries[zip.getEntry(i)->filename.toStdString()] = bytes.toString().toStdString();
    }
    return entries;
}

TEST(PresetImportExportFiles, TheFilesThePresetsNeedGoIntoTheArchiveUnderTheirPlaces)
{
    testsupport::TempFolder folder;
    // The two files share a file name but differ in content, so the bytes in the archive tell
    // which one was written.
    const std::string kick = folder.MakeFile("Samples/Kit/kick.wav", "RIFFkick");
    const std::string other = folder.MakeFile("Samples/Other/kick.wav", "RIFFother");
    std::vector<PresetData> presets(1);
    presets[0].id.name = "Lead";
    presets[0].id.bankName = "Mine";
    presets[0].strings["Sample"] = "Kit/kick.wav";
    const std::string root = folder / "Samples";
    // The lister may rewrite the preset it is given, here to point at the sample's new place, and
    // lists the files to pack. It works on a copy: the caller's preset is checked for its old
    // value after the export.
    const auto lister = [&](PresetData& preset, std::vector<FileToExport>& files) {
        preset.strings["Sample"] = "User/Mine/kick.wav";
        files.push_back({kick, "User/Mine/kick.wav", root});
        // The same place again, from another file: the first one is written.
        files.push_back({other, "User/Mine/./kick.wav", root});
        // Places that leave the archive's files folder are left out.
        for (const char* place : {"../kick.wav", "User/../../kick.wav", "/tmp/kick.wav", "", "User/.."})
            files.push_back({kick, place, root});
    };
    // Seven files are listed in all. "User/Mine/./kick.wav" comes down to a place already taken,
    // and the last five climb out, are absolute, are empty or, like "User/..", name the files
    // folder itself. One sample is left.
    const std::string target = folder / "one.bank";
    std::string error;
    ASSERT_TRUE(PresetImportExport::ExportPresets(target, presets, "kpreset", lister, error)) << error;
    EXPECT_EQ(presets[0].strings.at("Sample"), "Kit/kick.wav");

    // One preset with files is an archive.
    const std::map<std::string, std::string> entries = PresetImportExportTestEntries(target);
    // The preset and the one sample. The preset's entry is its bank, its name and the given
    // extension; the sample's is its place below .samples.
    ASSERT_EQ(entries.size(), 2u);
    ASSERT_EQ(entries.count("Mine/Lead.kpreset"), 1u);
    EXPECT_EQ(entries.at(".samples/User/Mine/kick.wav"), "RIFFkick");

    // The archive's presets are the lister's copies; its files are no presets.
    std::vector<PresetData> read;
    std::vector<std::string> failed;
    ASSERT_TRUE(PresetImportExport::ReadPresets(target, read, failed, error)) << error;
    EXPECT_TRUE(failed.empty());
    // The sample entry counts neither as a preset nor as a failure.
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].strings.at("Sample"), "User/Mine/kick.wav");
}

TEST(PresetImportExportFiles, AListedFileThatIsMissingFailsTheExportAndKeepsWhatWasThere)
{
    testsupport::TempFolder folder;
    const std::string target = folder.MakeFile("one.bank", "before");
    const std::string missing = folder / "Samples/kick.wav";
    std::vector<PresetData> presets(1);
    presets[0].id.name = "Lead";
    std::string error;
    // The lister names a file that was never made. The export has to notice this before it
    // replaces the target, which already holds a file.
    EXPECT_FALSE(PresetImportExport::ExportPresets(
        target, presets, "",
        [&](PresetData&, std::vector<FileToExport>& files) { files.push_back({missing, "User/kick.wav", ""}); },
        error));
    EXPECT_EQ(error, "The file " + missing + " could not be read.");
    EXPECT_EQ(PresetImportExportTestRead(target), "before");
}

// Without files the lister leaves the formats as they were: one preset is a preset file.
TEST(PresetImportExportFiles, OnePresetWithoutFilesIsAPresetFile)
{
    testsupport::TempFolder folder;
    std::vector<PresetData> presets(1);
    presets[0].id.name = "Lead";
    int calls = 0;
    const std::string target = folder / "Lead";
    std::string error;
    ASSERT_TRUE(PresetImportExport::ExportPresets(
        target, presets, "", [&](PresetData&, std::vector<FileToExport>&) { ++calls; }, error));
    // The lister is asked even for a single preset, because its answer decides between a preset
    // file and an archive.
    EXPECT_EQ(calls, 1);
    PresetData read;
    // Read directly as a preset file, not through ReadPresets, so that an archive in its place
    // would not pass unnoticed.
    ASSERT_TRUE(PresetData::ReadPresetFile(target, read, 0));
    EXPECT_EQ(read.id.name, "Lead");
}

// A bank the previous exporter wrote (deflated entries, a sample under the
// files folder) and one the exporter writes now (stored entries) read alike.
TEST(PresetImportExportFiles, DeflatedAndStoredArchivesReadTheSamePresetsAndFiles)
{
    const std::string deflated =
        std::string(KESTROLYN_SOURCE_DIR) + "/duvezezorizido/testdata/PresetArchive/CarriedBank.zip";
    std::vector<PresetData> old;
    std::vector<FileToImport> oldFiles;
    std::vector<std::string> failed;
    std::string error;
    ASSERT_TRUE(PresetImportExport::ReadPresets(deflated, old, oldFiles, failed, error)) << error;
    ASSERT_EQ(old.size(), 2u);
    EXPECT_TRUE(failed.empty());
    ASSERT_EQ(oldFiles.size(), 1u);
    EXPECT_EQ(oldFiles[0].path, "User/Kits/Carried/kick.wav");
    // The length 16 is needed because the literal contains NULs: 4 bytes each for RIFF, the size
    // field, WAVE and kick.
    EXPECT_EQ(oldFiles[0].content, std::string("RIFF\x0c\0\0\0WAVEkick", 16));

    testsupport::TempFolder folder;
    // The sample's bytes go back to disk, since the export takes its files by path. The second
    // archive then carries the same content as the first.
    const std::string kick = folder.MakeFile("kick.wav", oldFiles[0].content);
    const std::string stored = folder / "CarriedBank.zip";
    ASSERT_TRUE(PresetImportExport::ExportPresets(
        stored, old, "preset",
        [&](PresetData& preset, std::vector<FileToExport>& files) {
            // Only one of the two presets lists the sample, so the new archive has the same three
            // entries: two presets and one file.
            if (preset.id.name == "Beta")
                files.push_back({kick, "User/Kits/Carried/kick.wav", folder.path});
        },
        error))
        << error;
    std::ifstream bytes(stored, std::ios::binary);
    zip::ZipFile archive;
    archive.Read(bytes);
    ASSERT_EQ(archive.directory.size(), 3u);
    for (const zip::ZipDirectoryEntry& entry : archive.directory) {
        SCOPED_TRACE(entry.fileName);
        // Method 0 in a zip directory means stored, without compression. The trace names the entry
        // that breaks this.
        EXPECT_EQ(entry.compressionMethod, 0u);
    }
    EXPECT_EQ(archive.data.at(".samples/User/Kits/Carried/kick.wav"), oldFiles[0].content);

    std::vector<PresetData> now;
    std::vector<FileToImport> nowFiles;
    ASSERT_TRUE(PresetImportExport::ReadPresets(stored, now, nowFiles, failed, error)) << error;
    EXPECT_TRUE(failed.empty());
    ASSERT_EQ(now.size(), old.size());
    for (size_t i = 0; i < now.size(); ++i) {
        SCOPED_TRACE(old[i].id.name);
        // Comparing the whole archive text covers every attribute that is written, without listing
        // them here.
        EXPECT_EQ(now[i].ToArchiveText(), old[i].ToArchiveText());
    }
    ASSERT_EQ(nowFiles.size(), 1u);
    EXPECT_EQ(nowFiles[0].path, oldFiles[0].path);
    EXPECT_EQ(nowFiles[0].content, oldFiles[0].content);
}

// Two presets of one bank and name make one entry: the first is written.
TEST(PresetImportExportFiles, APresetWhoseEntryIsTakenIsWrittenOnce)
{
    testsupport::TempFolder folder;
    std::vector<PresetData> presets(3);
    for (PresetData& preset : presets)
        preset.id.bankName = "Mine";
    presets[0].id.name = "Lead";
    // The comment is what tells the two presets named Lead apart after reading.
    presets[0].id.comment = "first";
    presets[1].id.name = "Lead";
    presets[1].id.comment = "second";
    presets[2].id.name = "Pad";
    const std::string target = folder / "two.bank";
    std::string error;
    // A preset whose entry is taken is skipped without failing the export: three presets go in,
    // two entries come out.
    ASSERT_TRUE(PresetImportExport::ExportPresets(target, presets, "", error)) << error;
    std::vector<PresetData> read;
    std::vector<std::string> failed;
    ASSERT_TRUE(PresetImportExport::ReadPresets(target, read, failed, error)) << error;
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].id.name, "Lead");
    EXPECT_EQ(read[0].id.comment, "first");
    EXPECT_EQ(read[1].id.name, "Pad");
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
