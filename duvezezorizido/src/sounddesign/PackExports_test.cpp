/*
 * Fixes the exact text of the YAML and CSV pack exports, blanks and line order included, together
 * with their status pairs and progress values. The first tests build small identity lists with
 * MakeId and compare strings, using Section to cut one block out of the YAML. The later ones write
 * real files into a temporary folder to reach the skipping, cancelling and failing paths. The last
 * test runs both writers over the shipped presets and compares the results with stored files.
 */
#include "duvezezorizido/src/sounddesign/PackExports.h"

#include "duvezezorizido/src/Preset/InstrumentTable.h"
#include "duvezezorizido/src/Preset/PresetData.h"
#include "duvezezorizido/src/sounddesign/PackValidation.h"

#include "basictools/testing/TestSupport.h"
#include "TestPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace Vellmar::DuveZezorizIdo {
namespace {

using testsupport::TempFolder;

// Fields not set here keep their defaults, and the bank name is the same for each identity, so
// tests differ just in what they pass.
PresetDataId MakeId(const std::string& name, const std::string& designer, const std::string& type,
                    uint32_t instrument = kOwnInstrumentId)
{
    PresetDataId id;
    id.name = name;
    id.bankName = "Halvane Pulse";
    id.soundDesigner = designer;
    id.type = type;
    id.instrumentId = instrument;
    return id;
}

// The lines of a section: those after its key line up to the empty line.
std::vector<std::string> Section(const std::string& yaml, const std::string& key)
{
    std::istringstream lines(yaml);
    std::vector<std::string> section;
    bool inside = false;
    for (std::string line; std::getline(lines, line);)
    {
        // The end test comes before the collecting and the key test after it, so neither the key
        // line nor the closing empty line lands in the result. A key that is not found gives an
        // empty list, like a section without entries.
        if (inside && line.empty())
            break;
        if (inside)
            section.push_back(line);
        // The blank after the colon belongs to the match: section keys are written with it and an
        // empty value.
        if (line == "  " + key + ": ")
            inside = true;
    }
    return section;
}

// Dereferences the table entry directly, so the index must be one the instrument table holds.
std::string HostSlug(uint32_t index) { return "    - slug: " + GetInstrumentEntry(index)->slug; }

TEST(PackExports, DesignersTypesAndHosts)
{
    const std::vector<PresetDataId> presets = {MakeId("A", "North", "Bass"), MakeId("B", "South", "bass"),
                                               MakeId("C", "North", "Lead"), MakeId("D", "", "Lead")};
    EXPECT_EQ(BuildDesignerList(presets), "North , South , ");
    // "North" is already contained in "Northwind , ", so the second designer is not added.
    EXPECT_EQ(BuildDesignerList({MakeId("A", "Northwind", "Bass"), MakeId("B", "North", "Bass")}), "Northwind , ");

    const std::string yaml = BuildPackYaml("Halvane Pulse", presets);
    EXPECT_TRUE(yaml.starts_with("---\n  product_id: TBD\n  slug: TBD\n  is_inapp: true\n  name: Halvane Pulse\n"));
    EXPECT_NE(yaml.find("\n  sound_designer: North , South , \n  preset_count: 4\n"), std::string::npos);
    EXPECT_EQ(Section(yaml, "all_presets"),
              (std::vector<std::string>{"    - A", "    - B", "    - C", "    - D"}));
    // "Bass" and "bass" are counted apart and lowered on output, and upper case sorts before lower
    // case in the map: Bass 1, Lead 2, bass 1.
    EXPECT_EQ(Section(yaml, "sounds_distribution"),
              (std::vector<std::string>{"    - type: bass", "      nb: 1", "    - type: lead", "      nb: 2",
                                        "    - type: bass", "      nb: 1"}));
    const std::string hostVersion = "      version: " + std::to_string(GetInstrumentEntry(60)->majorVersion);
    // The four presets share an instrument that adds no host of its own, so the multi host is
    // followed directly by the fixed ones, all with its version.
    EXPECT_EQ(Section(yaml, "hosts"),
              (std::vector<std::string>{HostSlug(60), hostVersion, "    - slug: morvelt-intro", hostVersion,
                                        "    - slug: morvelt-play", hostVersion, "    - slug: orbitone-61",
                                        hostVersion}));
    EXPECT_TRUE(yaml.ends_with("\n  demo_songs: \n    - title:\n      file:\n"));

    const std::string only66 = BuildPackYaml("P", {MakeId("A", "N", "Bass", 66), MakeId("B", "N", "Bass", 66)});
    const std::vector<std::string> hosts66 = Section(only66, "hosts");
    // Five hosts of two lines each: the multi host, instrument 66 and the three fixed ones. Slugs
    // therefore sit at the even positions, and orbitone-61, the fifth, is at 8.
    ASSERT_EQ(hosts66.size(), 10u);
    EXPECT_EQ(hosts66[0], HostSlug(60));
    EXPECT_EQ(hosts66[2], HostSlug(66));
    EXPECT_EQ(hosts66[8], "    - slug: orbitone-61");

    // Instrument 16 is among those that rule out the keyboard host, and one such preset is enough.
    const std::string without = BuildPackYaml("P", {MakeId("A", "N", "Bass", 16)});
    EXPECT_EQ(without.find("orbitone-61"), std::string::npos);
}

TEST(PackExports, EmptyPack)
{
    const std::string yaml = BuildPackYaml("Empty", {});
    EXPECT_NE(yaml.find("\n  sound_designer: \n  preset_count: 0\n"), std::string::npos);
    EXPECT_TRUE(Section(yaml, "all_presets").empty());
    EXPECT_TRUE(Section(yaml, "sounds_distribution").empty());
    EXPECT_TRUE(Section(yaml, "plugins_distribution").empty());
    const std::vector<std::string> hosts = Section(yaml, "hosts");
    // No preset contradicts any of the three optional instruments, so all of them are listed: four
    // hosts plus three fixed ones, two lines each, make 14.
    ASSERT_EQ(hosts.size(), 14u);
    EXPECT_EQ(hosts[0], HostSlug(60));
    EXPECT_EQ(hosts[2], HostSlug(22));
    EXPECT_EQ(hosts[4], HostSlug(66));
    EXPECT_EQ(hosts[6], HostSlug(48));
}

TEST(PackExports, CsvLinesReadableOnlyAndCancel)
{
    EXPECT_EQ(PackCsvHeader(), "Preset;Designer;Bank;Instrument;Type;Subtype;Artist;Comment;");
    PresetDataId id = MakeId("Warm Pad", "North", "Pad");
    id.subtype = "Warm Pad";
    id.artist = "Someone";
    id.comment = "Warm; soft";
    EXPECT_EQ(PackCsvLine(id), "Warm Pad;North;Halvane Pulse;" + GetInstrumentEntry(kOwnInstrumentId)->name
                                   + ";Pad;Warm Pad;Someone;Warm. soft");
    // The expected line has two semicolons in a row, the empty instrument column of an id without
    // a table entry.
    id.instrumentId = 105;
    EXPECT_EQ(PackCsvLine(id), "Warm Pad;North;Halvane Pulse;;Pad;Warm Pad;Someone;Warm. soft");

    const TempFolder folder;
    std::vector<PackCsvEntry> entries;
    // The unreadable file sits in the middle, so the test also shows that the loop goes on after
    // skipping it.
    for (const char* name : {"One", "Broken", "Two"})
    {
        const std::string file = folder / name;
        if (std::string(name) == "Broken")
            std::ofstream(file) << "not a preset";
        else
            ASSERT_TRUE(PresetData::WritePresetFile(file, PresetData(MakeId(name, "N", "Pad"))));
        entries.push_back({MakeId(name, "N", "Pad"), file});
    }
    // Any value other than 1 lets the export run.
    std::atomic<int32_t> taskState = 2;
    std::atomic<double> progress = 0.0;
    const std::string csv = folder / "Pack.csv";
    EXPECT_EQ(WritePackCsvFile(csv, entries, taskState, progress), ExportStatus(kStatusSuccess, "Successfully exported to CSV"));
    EXPECT_EQ(testsupport::ReadFile(csv),
              PackCsvHeader() + "\n" + PackCsvLine(entries[0].identity) + "\n" + PackCsvLine(entries[2].identity) + "\n");
    // Two of three entries were written at 1/3 each; the skipped one added nothing.
    EXPECT_NEAR(progress, 2.0 / 3.0, 1e-9);

    // The same path is used again, so the comparison below also shows that the earlier lines were
    // replaced. The first file reads, the cancel is seen before its line is written, and the
    // header alone remains.
    taskState = 1;
    progress = 0.0;
    EXPECT_EQ(WritePackCsvFile(csv, entries, taskState, progress), ExportStatus(kStatusWarning, "Export cancelled"));
    EXPECT_EQ(testsupport::ReadFile(csv), PackCsvHeader() + "\n");
    EXPECT_EQ(progress, 1.0);
}

// Each of the four passes over the presets moves the task's progress by a
// quarter, so a whole export has moved it by one before the task ends.
TEST(PackExports, YamlProgressGrowsByAQuarterPerPass)
{
    // The preset without a designer still has to count in the designer pass: 3 presets times 4
    // passes times 1/12 is 1. The twelfths are not exact in binary, hence the tolerance.
    const std::vector<PresetDataId> presets = {MakeId("A", "North", "Bass"), MakeId("B", "South", "Lead", 66),
                                               MakeId("C", "", "Lead")};
    std::atomic<double> progress = 0.0;
    const std::string yaml = BuildPackYaml("P", presets, &progress);
    EXPECT_NEAR(progress.load(), 1.0, 1e-9);
    // Passing a progress must not change the text.
    EXPECT_EQ(yaml, BuildPackYaml("P", presets));

    std::atomic<double> empty = 0.0;
    BuildPackYaml("P", {}, &empty);
    // With no presets no step is ever added, so the value is exactly zero.
    EXPECT_EQ(empty.load(), 0.0);
}

// An export folder that cannot take the file is a failure, never a success.
TEST(PackExports, UnwritableFolderIsKindZero)
{
    const TempFolder folder;
    // The parent folder does not exist, so the file cannot be created; the check further down
    // confirms that the writers do not make it themselves.
    const std::string missing = folder / "missing/Pack";
    std::atomic<int32_t> taskState = 2;
    std::atomic<double> progress = 0.0;
    EXPECT_EQ(WritePackYamlFile(missing + "_info.yml", "Pack", {}).first, kStatusError);
    EXPECT_EQ(WritePackCsvFile(missing + ".csv", {}, taskState, progress),
              ExportStatus(kStatusError, "Error when trying to open file"));
    EXPECT_FALSE(std::filesystem::exists(folder / "missing"));
    // On Linux this device can be opened but refuses the data with "no space left", which leads
    // past the open check to the write error. Systems without it skip the case.
    if (std::filesystem::exists("/dev/full")) {
        EXPECT_EQ(WritePackYamlFile("/dev/full", "Pack", {MakeId("A", "N", "Pad")}),
                  ExportStatus(kStatusError, "Error when trying to write file"));
    }
}

// The exports of each shipped bank and pack, its presets in name order,
// match the files kept beside this test (KESTROLYN_UPDATE_GOLDEN=1 rewrites them).
TEST(PackExports, ShippedBankMatchesGoldenFiles)
{
    const std::filesystem::path bank = std::filesystem::path(KESTROLYN_SOURCE_DIR) / "resources/presets"
                                       / GetInstrumentName(kOwnInstrumentId, true) / "Factory";
    const std::filesystem::path golden =
        std::filesystem::path(KESTROLYN_SOURCE_DIR) / "duvezezorizido/src/sounddesign/golden";
    // Being set is what counts, so even an empty value or "0" turns the rewriting on.
    const bool update = std::getenv("KESTROLYN_UPDATE_GOLDEN") != nullptr;
    const TempFolder folder;
    for (const std::string pack : {"Factory", "Mono", "MonoToStereo", "Stereo", "Halvane Pulse", "Orrowick Textures"})
    {
        SCOPED_TRACE(pack);
        std::vector<PackCsvEntry> entries;
        for (const auto& file : std::filesystem::directory_iterator(bank / pack))
        {
            PresetData preset;
            if (file.is_regular_file() && PresetData::ReadPresetFile(file.path(), preset, 0))
                entries.push_back({preset.id, file.path().string()});
        }
        // A directory iterator promises no order, so without the sort the exports could differ
        // from the kept files from one machine to the next.
        std::sort(entries.begin(), entries.end(),
                  [](const PackCsvEntry& a, const PackCsvEntry& b) { return a.identity.name < b.identity.name; });
        std::vector<PresetDataId> presets;
        for (const PackCsvEntry& entry : entries)
            presets.push_back(entry.identity);
        // An empty folder would otherwise compare two exports without presets; this ends the whole
        // test, not just the current pack.
        ASSERT_FALSE(presets.empty());

        const std::string yamlPath = folder / (pack + "_info.yml");
        const std::string csvPath = folder / (pack + ".csv");
        EXPECT_EQ(WritePackYamlFile(yamlPath, pack, presets).first, kStatusSuccess);
        std::atomic<int32_t> taskState = 2;
        std::atomic<double> progress = 0.0;
        EXPECT_EQ(WritePackCsvFile(csvPath, entries, taskState, progress).first, kStatusSuccess);
        for (const std::string& made : {yamlPath, csvPath})
        {
            const std::filesystem::path kept = golden / std::filesystem::path(made).filename();
            // The copy happens before the comparison, so in an updating run the files are compared
            // with what was just written.
            if (update)
            {
                std::filesystem::create_directories(golden);
                std::filesystem::copy_file(made, kept, std::filesystem::copy_options::overwrite_existing);
            }
            EXPECT_EQ(testsupport::ReadFile(made), testsupport::ReadFile(kept.string())) << kept;
        }
    }
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
