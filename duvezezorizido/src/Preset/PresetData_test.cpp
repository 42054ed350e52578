/*
 * Pins down how presets are stored, repaired and converted, using two presets built in code.
 * FixturePreset mirrors a fixture file on disk, and FullPreset fills the stored fields with values
 * that differ from their defaults, so a field lost on the way shows up as an inequality. Most
 * checks write or change one of them and compare whole objects with ==, which for the identity
 * covers the in-memory marks as well. Tests that need files work in a temporary folder and share
 * no state, so they can run in any order.
 */
#include "duvezezorizido/src/Preset/PresetData.h"
#include "duvezezorizido/src/Preset/PresetDataFactoryModified.h"

#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <sstream>
#include "TestPaths.h"

using namespace Vellmar::DuveZezorizIdo;

namespace {

// The file and FixturePreset describe the same preset and must change together: one test compares
// them byte for byte, another field by field.
const std::string kFixturePath = std::string(KESTROLYN_TEST_DATA_DIR) + "/Preset/fixture.preset";

// The preset the hand-written fixture describes.
PresetData FixturePreset()
{
    PresetData preset;
    preset.values = {{"Synth_Master_Volume", 0.5f}, {"VCF_Cutoff", 0.25f}};
    preset.strings = {{"__Macro1_Name", "Brightness"}};
    preset.id.name = "Fixture";
    preset.id.bankName = "Factory";
    preset.id.instrumentId = 91;
    preset.id.factory = true;
    preset.id.timeStamp = 1700000000;
    preset.id.instrumentVersion = "1.0.6";
    preset.id.soundDesigner = "Kestrolyn";
    preset.id.comment = "A test";
    // The default constructor leaves the three variation indexes at 0, so "none" has to be set by
    // hand here.
    preset.id.variationIndex = -1;
    preset.id.part1VariationIndex = -1;
    preset.id.part2VariationIndex = -1;
    preset.id.artist = "Nobody";
    preset.id.characteristics = {{"Timbre", {"Warm"}}};
    preset.id.type = "Bass";
    preset.id.subtype = "Analog Bass";
    return preset;
}

// Every stored field set to a value other than its default.
PresetData FullPreset()
{
    PresetData preset;
    // The values run evenly from 0 to 1: Param_0 is 0 and Param_199 is 1. Many of them have no
    // short decimal form, so a writer that rounds would be noticed.
    for (int i = 0; i < 200; ++i)
        preset.values["Param_" + std::to_string(i)] = static_cast<float>(i) / 199.0f;
    preset.values["Tiny"] = 1.17549435e-38f;
    preset.values["Third"] = 1.0f / 3.0f;
    // The explicit length 6 is needed because the text starts with a zero byte; built from the
    // bare literal it would be empty. The blank, the line break and the byte above 127 check that
    // strings are read by length and not up to a separator.
    preset.strings = {{"Sample", std::string("\0\1\2 \n\xff", 6)}, {"Empty", ""}, {"MVVersionFirst", "1.0.0"}};
    PresetDataId& id = preset.id;
    id.name = "Full Preset";
    id.bankName = "My Bank";
    id.instrumentId = 60;
    id.factory = true;
    id.liked = true;
    // A negative time shows that the sign survives storage.
    id.timeStamp = -5;
    id.instrumentVersion = "4.1.2";
    id.mode = 1;
    id.partBrowse = true;
    id.playlistMarker = true;
    id.part1InstrumentId = 91;
    id.part2InstrumentId = 12;
    id.soundDesigner = "Someone";
    id.comment = "Line one\nline two with  blanks ";
    id.legacyType = "Keys";
    id.variationIndex = 3;
    id.variationName = "Mono";
    id.part1VariationIndex = 1;
    id.part2VariationIndex = 2;
    id.part1InstrumentVersion = "1.0";
    id.part2InstrumentVersion = "2.0";
    id.hideInBrowser = true;
    id.type = "Pad";
    id.subtype = "Warm Pad";
    id.artist = "Artist Name";
    id.characteristics = {{"Timbre", {"Warm", "Dark"}}, {"Genre", {"Ambient"}}};
    id.playlistPreset = 7;
    id.originalFactory = true;
    id.originalPackName = "Factory";
    id.originalPresetName = "Old Name";
    id.metadata = {{"Free", "text"}};
    // The two parts repeat the instruments named above, 91 and 12, so the identity and the part
    // list agree with each other.
    PresetDataId part1("Factory", "Part One", "", "");
    part1.instrumentId = 91;
    PresetDataId part2("Factory", "Part Two", "", "");
    part2.instrumentId = 12;
    preset.parts = {part1, part2};
    // The middle entry is empty on purpose: it has to come back as an empty map in its place, not
    // be dropped, or the third entry would move.
    preset.slotSettings = {{{"__SKIN__", "dark"}}, {}, {{"k", "v"}}};
    return preset;
}

} // namespace

// Guards the stored format itself. A change in field order, number formatting or separators fails
// here even when writer and reader still agree with each other.
TEST(PresetDataTest, WritesTheFixtureByteForByte)
{
    EXPECT_EQ(FixturePreset().ToArchiveText(), testsupport::ReadFile(kFixturePath));
}

// Reads with flags 0, so name and bank come from the file's content and not from its path. The
// valid mark is checked in its own right.
TEST(PresetDataTest, ReadsTheFixture)
{
    PresetData preset;
    ASSERT_TRUE(PresetData::ReadPresetFile(kFixturePath, preset, 0));
    EXPECT_EQ(preset, FixturePreset());
    EXPECT_TRUE(preset.valid);
}

TEST(PresetDataTest, EveryFieldRoundTrips)
{
    const PresetData original = FullPreset();
    PresetData copy;
    // The comparison of whole presets works because the original carries no in-memory marks; the
    // map entries checked after it only make a failure easier to place. The two floats are
    // compared exactly, without a tolerance.
    ASSERT_TRUE(copy.ReadFromArchiveText(original.ToArchiveText()));
    EXPECT_EQ(copy, original);
    EXPECT_EQ(copy.id.characteristics, original.id.characteristics);
    EXPECT_EQ(copy.values.at("Tiny"), original.values.at("Tiny"));
    EXPECT_EQ(copy.values.at("Third"), original.values.at("Third"));
    // The in-memory marks are not stored.
    PresetData restored = original;
    // Sets both marks on a copy, writes that copy and expects them to be at their defaults after
    // reading.
    restored.id.restoredFromHostState = true;
    restored.id.restoredInstrumentVersion = "x";
    ASSERT_TRUE(copy.ReadFromArchiveText(restored.ToArchiveText()));
    EXPECT_FALSE(copy.id.restoredFromHostState);
    EXPECT_TRUE(copy.id.restoredInstrumentVersion.empty());
}

// Calling rfind with position 0 can match at the start only, so this is a "starts with" test.
// Raising the class version of PresetData changes the last number and must be matched here and in
// the texts of ForeignTextsAreRefused.
TEST(PresetDataTest, HeaderNamesTheClassVersion)
{
    EXPECT_EQ(PresetData().ToArchiveText().rfind("22 serialization::archive 10 0 1 ", 0), 0u);
}

TEST(PresetDataTest, EmptyPresetRoundTrips)
{
    // The target starts out full, so the test also shows that reading replaces the old content: an
    // entry left over from FullPreset would break the equality.
    PresetData copy = FullPreset();
    ASSERT_TRUE(copy.ReadFromArchiveText(PresetData().ToArchiveText()));
    EXPECT_EQ(copy, PresetData());
    EXPECT_EQ(copy.id.type, "Unknown");
    EXPECT_EQ(copy.id.subtype, "Custom");
}

TEST(PresetDataTest, FileRoundTripCreatesFolders)
{
    testsupport::TempFolder folder;
    // Neither "a" nor "b" exists yet, so the writer has to create both levels.
    const std::filesystem::path path = std::filesystem::path(folder.path) / "a" / "b" / "Full Preset";
    ASSERT_TRUE(PresetData::WritePresetFile(path, FullPreset()));
    PresetData read;
    ASSERT_TRUE(PresetData::ReadPresetFile(path, read, 0));
    EXPECT_EQ(read, FullPreset());
    // ReadPresetId yields the identity alone and must agree with the one from the full read.
    PresetDataId identity;
    ASSERT_TRUE(PresetData::ReadPresetId(path, identity, 0));
    EXPECT_EQ(identity, FullPreset().id);
    // No temporary file stays behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(path.parent_path()),
                            std::filesystem::directory_iterator()),
              1);
}

// The target is filled beforehand, so that a reader which resets it before finding the file
// missing would be caught.
TEST(PresetDataTest, MissingFileIsLoggedAndLeavesThePreset)
{
    testsupport::TempFolder folder;
    PresetData preset = FullPreset();
    EXPECT_FALSE(PresetData::ReadPresetFile(folder / "none", preset, 3));
    EXPECT_EQ(preset, FullPreset());
}

// The file still stores "Fixture" and "Factory". With the flag, the last path component becomes
// the name and the folder above it the bank: Factory/Leads/Renamed gives "Renamed" in "Leads".
TEST(PresetDataTest, CheckFlagTakesNameAndBankFromThePath)
{
    testsupport::TempFolder folder;
    const std::filesystem::path path = std::filesystem::path(folder.path) / "Factory" / "Leads" / "Renamed";
    ASSERT_TRUE(PresetData::WritePresetFile(path, FixturePreset()));
    PresetData read;
    ASSERT_TRUE(PresetData::ReadPresetFile(path, read, PresetData::kReadCheckFileSystem));
    EXPECT_EQ(read.id.name, "Renamed");
    EXPECT_EQ(read.id.bankName, "Leads");
}

TEST(PresetDataTest, ForeignTextsAreRefused)
{
    // The offsets used below follow from the header: "22 serialization::archive 10 " is 29
    // characters long and the "0 1 " after it ends at 33. Each altered header is thus followed by
    // the untouched rest of a valid text, and the header alone is the reason for refusal. A header
    // of another length needs new offsets.
    const std::string valid = FixturePreset().ToArchiveText();
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"empty", ""},
        {"newer library version", "22 serialization::archive 19 " + valid.substr(29)},
        {"other signature", "22 serialization::ARCHIVE 10 " + valid.substr(29)},
        {"binary archive", std::string("\x16\0\0\0\0\0\0\0serialization::archive\x0a\0", 33)},
        {"newer class version", "22 serialization::archive 10 0 2 " + valid.substr(33)},
        {"xml", "<?xml version=\"1.0\"?><boost_serialization/>"},
        {"huge string length", "22 serialization::archive 10 0 1 1 0 0 0 99999999999999 x"},
        {"huge count", "22 serialization::archive 10 0 1 18446744073709551615 0 0 0"},
        {"negative length", "22 serialization::archive 10 0 1 1 0 0 0 -3 abc 1.0"},
        {"truncated", valid.substr(0, valid.size() / 2)},
    };
    for (const auto& [label, text] : cases)
    {
        SCOPED_TRACE(label);
        PresetData preset = FullPreset();
        // The reader must answer false and not let an exception out, including for lengths and
        // counts far beyond the text that is there. The full target has to stay as it was, so
        // nothing may be written into it before the whole text has been accepted.
        EXPECT_FALSE(preset.ReadFromArchiveText(text));
        EXPECT_EQ(preset, FullPreset());
    }
}

// Damaged copies of saved preset files: the reader answers, never crashes,
// never runs away, and leaves its target as it was.
TEST(PresetDataTest, MutatedFilesNeverCrashAndLeaveTheTarget)
{
    const std::vector<std::string> sources = {FixturePreset().ToArchiveText(), FullPreset().ToArchiveText()};
    // The fixed seed repeats the same damage on each run of a build, so a failure can be
    // reproduced.
    std::mt19937 random(1234);
    const PresetData sentinel = FixturePreset();
    int accepted = 0;
    for (const std::string& source : sources)
        for (int round = 0; round < 1500; ++round)
        {
            std::string text = source;
            switch (round % 5)
            {
            case 0: // truncation
                // The new length lies between 0 and size - 1, so the text is always shorter and
                // may be empty.
                text.resize(random() % text.size());
                break;
            case 1: // flipped bytes
                // Changes one to three bits, each in a randomly picked character; the same bit can
                // be hit twice and so be restored.
                for (int flips = 1 + static_cast<int>(random() % 3); flips > 0; --flips)
                    text[random() % text.size()] ^= static_cast<char>(1u << (random() % 8));
                break;
            case 2: // a huge number in place of one token
            {
                // The digits go in right after the blank, without one of their own, and so join
                // the next token: "5" becomes "42949672955". With no blank after the chosen
                // position the text stays as it was and is read undamaged.
                const std::size_t blank = text.find(' ', random() % text.size());
                if (blank != std::string::npos)
                    text.insert(blank + 1, round % 2 ? "9999999999999999999" : "4294967295");
                break;
            }
            case 3: // a token removed
            {
                // Erases from one blank up to the next, so one separator remains: "a 12 b" becomes
                // "a b", and the fields after it move up by one.
                const std::size_t blank = text.find(' ', random() % text.size());
                const std::size_t next = blank == std::string::npos ? blank : text.find(' ', blank + 1);
                if (next != std::string::npos)
                    text.erase(blank, next - blank);
                break;
            }
            default: // random bytes spliced in
                // Inserts a run of one to eight copies of a single random character.
                text.insert(random() % text.size(), std::string(1 + random() % 8, static_cast<char>(random())));
                break;
            }
            // A fresh copy for each round, so that an accepted text, which does change the target,
            // has no effect on the next comparison.
            PresetData target = sentinel;
            if (target.ReadFromArchiveText(text))
                ++accepted;
            else
                ASSERT_EQ(target, sentinel);
        }
    // Some damage (a changed digit of a value) still parses; most does not.
    EXPECT_LT(accepted, 3000);
}

// For a multi, the part list is built from the two part instrument ids, and a variation index
// below -1 becomes -1. Slot 2 then answers 5, and slot 3, which does not exist, answers 0. For a
// single, the parts are dropped and the slot settings cut down to one entry.
TEST(PresetDataTest, FixUpRebuildsPartsOfAMultiAndDropsThoseOfASingle)
{
    PresetData multi;
    multi.id.instrumentId = 60;
    multi.id.mode = 1;
    multi.id.part1InstrumentId = 91;
    multi.id.part2InstrumentId = 5;
    multi.id.variationIndex = -7;
    EXPECT_TRUE(multi.FixUpAfterLoad());
    ASSERT_EQ(multi.parts.size(), 2u);
    EXPECT_EQ(multi.GetInstrumentIds(), (std::vector<std::uint32_t>{60, 91, 5}));
    EXPECT_EQ(multi.id.variationIndex, -1);
    EXPECT_EQ(multi.GetSlotInstrumentId(2), 5u);
    EXPECT_EQ(multi.GetSlotInstrumentId(3), 0u);

    PresetData single;
    single.id.instrumentId = 91;
    single.parts.resize(2);
    single.slotSettings.resize(3);
    single.FixUpAfterLoad();
    EXPECT_TRUE(single.parts.empty());
    EXPECT_EQ(single.slotSettings.size(), 1u);
}

// With one part set, the preset counts as that part: instrument 91, part 2. Once the mode is 1 and
// both parts are set, it counts as the host itself: instrument 60, part 0.
TEST(PresetDataTest, EffectiveInstrumentOfTheMultiFamily)
{
    PresetData preset;
    preset.id.instrumentId = 60;
    preset.id.part2InstrumentId = 91;
    int part = -1;
    EXPECT_EQ(preset.GetEffectiveInstrument(&part), 91u);
    EXPECT_EQ(part, 2);
    preset.id.mode = 1;
    preset.id.part1InstrumentId = 7;
    EXPECT_TRUE(preset.id.IsTwoPartMulti());
    EXPECT_EQ(preset.GetEffectiveInstrument(&part), 60u);
    EXPECT_EQ(part, 0);
}

TEST(PresetDataTest, NormalizeConvertsTheLegacyType)
{
    PresetData preset(PresetDataId("User", "Old", "Sub Bass", "SysEx"));
    // The constructor leaves the instrument at 0, so it is set before NormalizeForLoad. The old
    // type name "Sub Bass" then becomes the subtype, its type "Bass" is filled in and the old name
    // is cleared.
    preset.id.instrumentId = 91;
    EXPECT_EQ(preset.id.type, "Unknown");
    EXPECT_EQ(preset.id.subtype, "Custom");
    preset.NormalizeForLoad();
    EXPECT_EQ(preset.id.type, "Bass");
    EXPECT_EQ(preset.id.subtype, "Sub Bass");
    EXPECT_TRUE(preset.id.legacyType.empty());
}

TEST(PresetDataTest, RemovesReservedAndNamedEntries)
{
    PresetData preset = FixturePreset();
    // The two keys show that the reserved mark is found at the start of a key and also further
    // inside it. The second removal answers false because nothing is left to remove.
    preset.SetString("__STATE__RESERVED__MODIFIED", "1");
    preset.SetString("x__STATE__RESERVED__PL", "list");
    EXPECT_TRUE(preset.RemoveStateReservedData());
    EXPECT_FALSE(preset.RemoveStateReservedData());
    EXPECT_EQ(preset, FixturePreset());
    // One name that exists is enough for true; "Absent" is passed over. Given alone, it yields
    // false.
    EXPECT_TRUE(preset.RemoveParameters({"VCF_Cutoff", "Absent"}, {"__Macro1_Name"}));
    EXPECT_FALSE(preset.GetValue("VCF_Cutoff").has_value());
    EXPECT_EQ(preset.GetString("__Macro1_Name"), nullptr);
    EXPECT_FALSE(preset.RemoveParameters({"Absent"}, {}));
}

TEST(PresetDataIdTest, FilePathAndDescriptions)
{
    PresetDataId id = FixturePreset().id;
    // The first "Factory" after the root is the folder chosen by the flag, the second is the bank,
    // which happens to have the same name. In the next check the flag is false, so "User" comes
    // first, and the empty root leaves the path relative.
    EXPECT_EQ(id.GetPresetFilePath("/root/Kestrolyn One", true), "/root/Kestrolyn One/Factory/Factory/Fixture");
    EXPECT_EQ(id.GetPresetFilePath("", false), "User/Factory/Fixture");
    EXPECT_NE(id.ToDebugString().find("Kestrolyn One"), std::string::npos);
    // The keys come out in alphabetical order, and type_name holds the type "Bass", not the
    // subtype. The comparison is on the exact text, so order and spacing count.
    EXPECT_EQ(id.ToJson("/p"),
              R"({"instrument_name":"Kestrolyn One","path":"/p","preset_name":"Fixture","type_name":"Bass"})");
    EXPECT_EQ(PresetDataId::FormatCharacteristics({{"A", {"x", "y"}}, {"B", {"z"}}}), "A,x;A,y;B,z");
    // The empty item between the two semicolons and "bad", which has no comma, are both skipped
    // without spoiling their neighbours.
    EXPECT_EQ(PresetDataId::ParseCharacteristics("A,x;;bad;B,z"),
              (std::map<std::string, std::vector<std::string>>{{"A", {"x"}}, {"B", {"z"}}}));
}

TEST(PresetDataFactoryModifiedTest, SideFileCarriesTheLikedMarkOfAFactoryPreset)
{
    testsupport::TempFolder folder;
    const std::filesystem::path path = std::filesystem::path(folder.path) / "Factory" / "Factory" / "Fixture";
    ASSERT_TRUE(PresetData::WritePresetFile(path, FixturePreset()));
    const std::string before = testsupport::ReadFile(path);

    PresetDataFactoryModified userSide;
    userSide.liked = true;
    userSide.rating = 4;
    userSide.timeLastOpen = 1700000100;
    // Writing the side file must leave the preset file's bytes alone, hence the copy of the text
    // taken before.
    ASSERT_TRUE(PresetDataFactoryModified::Write(path, userSide));
    EXPECT_TRUE(std::filesystem::exists(path.string() + ".info"));
    EXPECT_EQ(testsupport::ReadFile(path), before);
    EXPECT_EQ(testsupport::ReadFile(path.string() + ".info").rfind("22 serialization::archive 10 0 1 ", 0), 0u);

    PresetDataFactoryModified read;
    ASSERT_TRUE(PresetDataFactoryModified::Read(path, read));
    EXPECT_EQ(read, userSide);

    PresetData preset;
    // The mark from the side file reaches the identity only when the flag is given; with flags 0
    // the preset shows what its own file stores.
    ASSERT_TRUE(PresetData::ReadPresetFile(path, preset, PresetData::kReadCheckFileSystem));
    EXPECT_TRUE(preset.id.liked);
    ASSERT_TRUE(PresetData::ReadPresetFile(path, preset, 0));
    EXPECT_FALSE(preset.id.liked);

    // A damaged side file is ignored and leaves the target alone.
    std::ofstream(path.string() + ".info") << "22 serialization::archive 10 0 1 x";
    PresetDataFactoryModified untouched = userSide;
    EXPECT_FALSE(PresetDataFactoryModified::Read(path, untouched));
    EXPECT_EQ(untouched, userSide);
}

TEST(PresetDataTest, SinglePresetBecomesAPartOfAHostMultiAndBack)
{
    PresetData single = FixturePreset();
    single.slotSettings = {{{"__SKIN__", "dark"}}};
    // The copy becomes the multi, while the untouched single serves as the reference for the way
    // back. Converting to slot 2 makes the preset a host multi (60, mode 1), puts the old identity
    // at parts[1] and renames "VCF_Cutoff" to "_Slot2_VCF_Cutoff".
    PresetData multi = single;
    ASSERT_TRUE(multi.ConvertPresetToMorveltSlot(2, 1));
    EXPECT_EQ(multi.id.instrumentId, 60u);
    EXPECT_EQ(multi.id.mode, 1);
    EXPECT_EQ(multi.id.part2InstrumentId, 91u);
    EXPECT_EQ(multi.id.part1InstrumentId, 0u);
    ASSERT_EQ(multi.parts.size(), 2u);
    EXPECT_EQ(multi.parts[1], single.id);
    EXPECT_EQ(multi.GetValue("_Slot2_VCF_Cutoff"), 0.25f);
    EXPECT_FALSE(multi.GetValue("VCF_Cutoff").has_value());
    EXPECT_EQ(multi.GetSlotInstrumentId(2), 91u);
    int part = 0;
    EXPECT_EQ(multi.GetEffectiveInstrument(&part), 91u);
    EXPECT_EQ(part, 2);
    // Already a host preset: refused, unchanged.
    PresetData again = multi;
    EXPECT_FALSE(again.ConvertPresetToMorveltSlot(1, 1));
    EXPECT_EQ(again, multi);
    // A preset that is not a host multi has no slot to take out, so the reverse conversion is
    // refused.
    EXPECT_FALSE(single.ConvertMorveltSlotToPluginSingle(1, false));

    // Survives its file, then comes back as the single it was.
    PresetData read;
    ASSERT_TRUE(read.ReadFromArchiveText(multi.ToArchiveText()));
    EXPECT_FALSE(read.ConvertMorveltSlotToPluginSingle(1, false)); // part 1 is empty
    // Equality with the original covers the values under their plain names, the identity and the
    // slot settings with "__SKIN__".
    ASSERT_TRUE(read.ConvertMorveltSlotToPluginSingle(2, false));
    EXPECT_EQ(read, single);

    // A part replaced and removed.
    PresetData other = FixturePreset();
    other.id.instrumentId = 12;
    other.values = {{"Other_Param", 1.0f}};
    // Fills the empty part 1 and leaves part 2 in place, so the preset now passes as a two-part
    // multi. Removing slot 2 afterwards takes away only the entries prefixed with "_Slot2_" and
    // its instrument id.
    ASSERT_TRUE(multi.ReplaceMorveltSlotWithPluginSingle(other, 1));
    EXPECT_EQ(multi.id.part1InstrumentId, 12u);
    EXPECT_EQ(multi.GetValue("_Slot1_Other_Param"), 1.0f);
    EXPECT_TRUE(multi.id.IsTwoPartMulti());
    ASSERT_TRUE(multi.RemoveSlot(2));
    EXPECT_EQ(multi.id.part2InstrumentId, 0u);
    EXPECT_FALSE(multi.GetValue("_Slot2_VCF_Cutoff").has_value());
    EXPECT_EQ(multi.GetValue("_Slot1_Other_Param"), 1.0f);
}

TEST(PresetDataTest, OnlyAHostMultiWithPartsTakesTheEffectSelectorsOfPartOne)
{
    PresetData single = FixturePreset();
    single.id.instrumentId = 12;
    PresetData hostMulti = single;
    ASSERT_TRUE(hostMulti.ConvertPresetToMorveltSlot(1, 0));
    // Both variants are copied before hostMulti is adjusted and differ from it in one respect
    // each: the instrument is 50 instead of 60, or the part list is empty.
    PresetData familyMulti = hostMulti;
    familyMulti.id.instrumentId = 50;
    PresetData withoutParts = hostMulti;
    withoutParts.parts.clear();
    // Compared for exact equality, so the expectation uses the same float division; 12 is the
    // instrument of part 1.
    const float partOneSelector = 12.0f / 104.0f;

    hostMulti.AdjustHostEffectSelectors();
    EXPECT_EQ(hostMulti.GetValue("FX1_SELECTOR"), partOneSelector);
    EXPECT_EQ(hostMulti.GetValue("FX2_SELECTOR"), partOneSelector);
    for (const PresetData* unchanged : {&single, &familyMulti, &withoutParts}) {
        // The traced ids 12, 50 and 60 tell which of the three presets failed.
        SCOPED_TRACE(unchanged->id.instrumentId);
        PresetData adjusted = *unchanged;
        adjusted.AdjustHostEffectSelectors();
        EXPECT_EQ(adjusted, *unchanged);
    }
}

TEST(PresetDataTest, MacroNamesAndEntries)
{
    PresetData preset;
    preset.SetDefaultMacroNames();
    EXPECT_EQ(*preset.GetString("__Macro1_Name"), "Brightness");
    EXPECT_EQ(*preset.GetString("__Macro4_Name"), "Movement");
    // Mixed case goes in: "sLOW tIME" becomes "Slow time", with a capital at the start alone,
    // whereas "fX" becomes "FX" with both letters raised.
    preset.SetString("__Macro2_Name", "fX");
    preset.SetString("__Macro3_Name", "sLOW tIME");
    preset.CapitalizeMacroNames();
    EXPECT_EQ(*preset.GetString("__Macro2_Name"), "FX");
    EXPECT_EQ(*preset.GetString("__Macro3_Name"), "Slow time");
    // The index counts from 0 while the key counts from 1, so index 1 restores the name of
    // __Macro2.
    preset.SetDefaultMacroNames(1);
    EXPECT_EQ(*preset.GetString("__Macro2_Name"), "Timbre");

    preset.SetValue("__Macro1_Amount", 0.5f);
    preset.SetValue("__Mapped__3", 0.1f);
    preset.SetValue("_Slot1___Macro1_Amount", 0.5f);
    // Four macros have the indexes 0 to 3, so 4 is refused and nothing is removed. Index 0 takes
    // the value and the name of macro 1 and leaves the "__Mapped__" entry; without an index, all
    // macro entries and the mapped ones go. An entry prefixed with "_Slot1_" outlives each of
    // these calls.
    EXPECT_FALSE(preset.RemoveMacrosParameters(0, 4));
    EXPECT_TRUE(preset.GetValue("__Macro1_Amount").has_value());
    EXPECT_TRUE(preset.RemoveMacrosParameters(0, 0));
    EXPECT_FALSE(preset.GetValue("__Macro1_Amount").has_value());
    EXPECT_EQ(preset.GetString("__Macro1_Name"), nullptr);
    EXPECT_NE(preset.GetString("__Macro2_Name"), nullptr);
    EXPECT_TRUE(preset.GetValue("__Mapped__3").has_value());
    EXPECT_TRUE(preset.RemoveMacrosParameters(0));
    EXPECT_FALSE(preset.GetValue("__Mapped__3").has_value());
    EXPECT_TRUE(preset.strings.empty());
    EXPECT_TRUE(preset.GetValue("_Slot1___Macro1_Amount").has_value());
}

TEST(PresetDataIdTest, TaxonomyRepairs)
{
    PresetDataId id;
    id.instrumentId = 91;
    id.type = "Keys";
    // "Warm Pad" belongs to "Pad" in the taxonomy of instrument 91, so the type "Keys" is
    // replaced. The second call answers false because the type already fits; an unknown subtype
    // also gives false.
    id.subtype = "Warm Pad";
    EXPECT_TRUE(id.SetTypeFromSubtype());
    EXPECT_EQ(id.type, "Pad");
    EXPECT_FALSE(id.SetTypeFromSubtype());
    id.subtype = "Nothing known";
    EXPECT_FALSE(id.SetTypeFromSubtype());

    // A listed group left without names stays, empty, as does an unlisted
    // empty one.
    id.characteristics = {{"Timbre", {"Warm", "Odd"}}, {"Free", {"x"}}, {"Gone", {"y"}}, {"Blank", {}}};
    // "Odd" is not listed under "Timbre" and goes; "Gone" is listed with no names and loses them
    // all; "Free" is not in the table and keeps "x".
    EXPECT_TRUE(id.KeepAllowedCharacteristics({{"Timbre", {"Warm", "Dark"}}, {"Gone", {}}}));
    EXPECT_EQ(id.characteristics, (std::map<std::string, std::vector<std::string>>{
                                      {"Blank", {}}, {"Free", {"x"}}, {"Gone", {}}, {"Timbre", {"Warm"}}}));
}

// A file holds no group without names: such groups write as if absent, and
// with no name at all there is no "Characteristics" entry.
TEST(PresetDataIdTest, EmptyCharacteristicGroupsWriteAsAbsent)
{
    testsupport::TempFolder folder;
    const std::map<std::string, std::vector<std::string>> named = {{"Styles", {"Warm"}}};
    const struct
    {
        const char* label;
        std::map<std::string, std::vector<std::string>> kept;
        std::map<std::string, std::vector<std::string>> read;
    } cases[] = {
        {"one named", {{"Genres", {}}, {"Styles", {"Warm"}}}, named},
        {"none named", {{"Genres", {}}, {"Styles", {}}}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        PresetData preset = FullPreset();
        preset.id.characteristics = c.kept;
        // The reference is the same identity with the empty groups erased beforehand. Equal
        // metadata maps show that an empty group leaves no trace in the file.
        PresetDataId absent = preset.id;
        std::erase_if(absent.characteristics, [](const auto& entry) { return entry.second.empty(); });
        EXPECT_EQ(preset.id.BuildStoredMetadata(), absent.BuildStoredMetadata());
        EXPECT_EQ(preset.id.BuildStoredMetadata().count(PresetDataId::kCharacteristicsKey), c.read.empty() ? 0u : 1u);
        const std::filesystem::path path = std::filesystem::path(folder.path) / c.label;
        ASSERT_TRUE(PresetData::WritePresetFile(path, preset));
        PresetData read;
        ASSERT_TRUE(PresetData::ReadPresetFile(path, read, 0));
        EXPECT_EQ(read.id.characteristics, c.read);
    }
}

TEST(PresetDataIdTest, RestoredFromHostStateKeepsTheStoredVersionAndClearsTheBrowseMarks)
{
    PresetDataId id = FullPreset().id;
    // The identity is passed to itself, so the stored version must still be readable while the
    // object is being changed. FullPreset sets both browse marks, which makes their clearing
    // visible.
    id.MarkRestoredFromHostState(id);
    EXPECT_TRUE(id.restoredFromHostState);
    EXPECT_EQ(id.restoredInstrumentVersion, "4.1.2");
    EXPECT_FALSE(id.partBrowse);
    EXPECT_FALSE(id.playlistMarker);
    // The marks survive a copy but not a file.
    const PresetDataId copy = id;
    EXPECT_TRUE(copy.restoredFromHostState);
}
