/*
 * Checks the assignment configuration by adding, changing, removing and merging slots and then
 * reading them back. Where the getters would hide a stored integer, an index entry or an empty
 * slot, the tests look into the public tables directly. The cases cover name cutting, rounding,
 * the one-controller rule, slots that survive removal, merging and takeover names.
 */
#include "wrapperlib/src/Midi/MidiAssignmentConfig.h"

#include <gtest/gtest.h>

#include <string>

using namespace Vellmar::WrapperLib;

// The two lookups report an absent slot differently: GetCCInfo gives parameter 0 with found false,
// while GetParamForCC gives -1.
TEST(MidiAssignmentConfig, NewConfigurationIsEmptyReadonlyUserConfiguration)
{
    const MidiAssignmentConfig config;
    EXPECT_EQ(config.GetName(), "");
    EXPECT_TRUE(config.readonly);
    EXPECT_FALSE(config.factory);
    EXPECT_FALSE(config.modified);
    EXPECT_EQ(config.ccTable.bucket_count() >= 8, true);
    const CCAssignmentInfo info = config.GetCCInfo(3, 0);
    EXPECT_FALSE(info.found);
    EXPECT_EQ(info.paramId, 0);
    EXPECT_EQ(info.min, 0.0f);
    EXPECT_EQ(info.max, 1.0f);
    EXPECT_EQ(config.GetParamForCC(3, 0), -1);
    EXPECT_EQ(config.GetRpnMinMax(3, 0, false), (std::pair<float, float>{0.0f, 1.0f}));
}

TEST(MidiAssignmentConfig, NamesAreCutAtAWholeUtf8CharacterWithin127Bytes)
{
    struct Case
    {
        std::string name;
        std::string expected;
    };
    const std::string ascii126(126, 'a');
    const std::string eAcute = "\xC3\xA9";       // 2 bytes
    const std::string euro = "\xE2\x82\xAC";      // 3 bytes
    // In the euro cases, 125 letters put the character at bytes 125 to 127, so the cut steps back
    // twice and keeps 125 bytes. With 124 letters it ends at byte 126, and the cut at 127 falls
    // before the "z" and needs no step back.
    const Case cases[] = {
        {std::string(127, 'x'), std::string(127, 'x')},
        {std::string(200, 'x'), std::string(127, 'x')},
        {ascii126 + eAcute, ascii126},              // 128 bytes: the last character does not fit
        {std::string(125, 'a') + eAcute + "z", std::string(125, 'a') + eAcute},
        {std::string(125, 'a') + euro, std::string(125, 'a')},
        {std::string(124, 'a') + euro + "z", std::string(124, 'a') + euro},
    };
    for (const Case& c : cases) {
        // Adds the name's byte length to a failure message, since the loop shares its
        // expectations.
        SCOPED_TRACE(c.name.size());
        MidiAssignmentConfig config;
        config.SetName(c.name, true);
        EXPECT_EQ(config.GetName(), c.expected);
        EXPECT_EQ(MidiAssignmentConfig::CutName(c.name), c.expected);
        EXPECT_TRUE(config.factory);
    }
}

TEST(MidiAssignmentConfig, RangesRoundToNearestTiesAwayFromZero)
{
    MidiAssignmentConfig config;
    // A new CC slot starts with the full range, stored as 0 and 127.
    config.AddCCAssignment(7, 2, 11, false, false);
    EXPECT_EQ(config.GetMin(7, 2), 0.0f);
    EXPECT_EQ(config.GetMax(7, 2), 1.0f);
    // 0.5 * 127 is 63.5, a tie that goes up to 64, so the minimum reads back as 64 / 127 and not
    // as 0.5.
    config.SetMinMax(7, 2, 0.5f, 1.0f);
    EXPECT_EQ(config.ccTable.at(MidiAssignmentConfig::CCKey(7, 2)).min, 64);
    EXPECT_NEAR(config.GetMin(7, 2), 0.503937f, 1e-6);
    EXPECT_EQ(config.GetMax(7, 2), 1.0f);
    config.AddRpnAssignment(5, 1, 12, 1, false);
    config.SetRpnMinMax(5, 1, 0.25f, 1.0f, false);
    EXPECT_EQ(config.rpnTable.at(MidiAssignmentConfig::RpnKey(5, 1)).min, 4096); // 4095.75
    EXPECT_EQ(config.rpnTable.at(MidiAssignmentConfig::RpnKey(5, 1)).max, 16383);
    EXPECT_EQ(config.GetRpnParam(5, 1), (std::pair<bool, int32_t>{true, 12}));
    // RPN 5 and NRPN 5 on one channel have the same key but live in separate tables, so the NRPN
    // lookup finds nothing.
    EXPECT_EQ(config.GetNrpnParam(5, 1), (std::pair<bool, int32_t>{false, -1}));
    EXPECT_EQ(config.rpnTable.at(MidiAssignmentConfig::RpnKey(5, 1)).sendRpnByAction, 1);
}

// Adds parameter 42 to controller 10 and then to controller 11, and checks what is left of the
// first slot for different flags.
TEST(MidiAssignmentConfig, OneExclusiveControllerPerParameter)
{
    struct Case
    {
        const char* what;
        bool firstEditable;
        bool firstNonExclusive;
        bool secondNonExclusive;
        bool firstExists;
        int32_t firstParam;
    };
    const Case cases[] = {
        {"plain first slot disappears", false, false, false, false, -1},
        {"editable first slot stays empty", true, false, false, true, -1},
        {"non-exclusive first slot keeps the parameter", false, true, false, true, 42},
        {"non-exclusive new slot leaves the first alone", false, false, true, true, 42},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MidiAssignmentConfig config;
        config.AddCCAssignment(10, 0, 42, false, false);
        config.SetEditable(10, 0, c.firstEditable);
        config.SetNonExclusive(10, 0, c.firstNonExclusive);
        // A takeover other than the default shows later whether the first slot survived or was
        // lost with its settings.
        config.SetTakeover(10, 0, scale);
        // The add asks for the flag of the slot it is about to fill, so slot 11 must exist as
        // non-exclusive beforehand. It is created with parameter -1 for that purpose.
        if (c.secondNonExclusive) {
            config.AddCCAssignment(11, 0, -1, false, false);
            config.SetNonExclusive(11, 0, true);
        }
        config.AddCCAssignment(11, 0, 42, false, false);
        EXPECT_EQ(config.HasCCAssignment(10, 0), c.firstExists);
        EXPECT_EQ(config.GetParamForCC(10, 0), c.firstParam);
        EXPECT_EQ(config.GetParamForCC(11, 0), 42);
        if (c.firstExists) {
            EXPECT_EQ(config.GetCCInfo(10, 0).takeover, scale);
        }
        // The index holds two entries for 42 only when both slots keep it. An emptied slot must
        // leave no entry behind.
        EXPECT_EQ(config.paramIndex.count(42), c.firstParam == 42 ? 2u : 1u);
    }
}

// Passes parameter 7 from an NRPN slot to a CC slot and on to an RPN slot. Each add erases the
// slot before it, so one index entry remains.
TEST(MidiAssignmentConfig, ExclusivityReachesRpnAndNrpnSlots)
{
    MidiAssignmentConfig config;
    config.AddRpnAssignment(300, 3, 7, 0, true);
    config.AddCCAssignment(1, 0, 7, false, false);
    EXPECT_EQ(config.GetNrpnParam(300, 3), (std::pair<bool, int32_t>{false, -1}));
    config.AddRpnAssignment(4, 0, 7, 0, false);
    EXPECT_FALSE(config.HasCCAssignment(1, 0));
    EXPECT_EQ(config.paramIndex.count(7), 1u);
}

TEST(MidiAssignmentConfig, RemovingKeepsEditableAndIgnoredSlots)
{
    MidiAssignmentConfig config;
    config.AddCCAssignment(20, 4, 5, false, true);
    config.SetEditable(20, 4, true);
    // 0.25 * 127 is 31.75 and is stored as 32, which is the minimum expected after the removal.
    config.SetMinMax(20, 4, 0.25f, 0.75f);
    config.SetIsRelative(20, 4, true);
    config.RemoveCCAssignment(20, 4);
    ASSERT_TRUE(config.HasCCAssignment(20, 4));
    const CCAssignmentInfo info = config.GetCCInfo(20, 4);
    EXPECT_EQ(info.paramId, -1);
    EXPECT_TRUE(info.isRelative);
    EXPECT_TRUE(info.onlyIfChanged);
    EXPECT_NEAR(info.min, 32.0f / 127.0f, 1e-6);
    EXPECT_EQ(config.paramIndex.count(5), 0u);

    // The fourth argument sets ignore, so this removal leaves even the parameter in place.
    config.AddCCAssignment(21, 4, 6, true, false);
    config.RemoveCCAssignment(21, 4);
    EXPECT_EQ(config.GetParamForCC(21, 4), 6);
    EXPECT_TRUE(config.GetCCInfo(21, 4).ignore);

    // With no flag set the slot itself disappears, together with its index entry.
    config.AddCCAssignment(22, 4, 8, false, false);
    config.RemoveCCAssignment(22, 4);
    EXPECT_FALSE(config.HasCCAssignment(22, 4));
    EXPECT_EQ(config.paramIndex.count(8), 0u);
}

// Slot 1 has a user counterpart, slot 2 has none, and slot 3 has one but is not editable. NRPN 9
// and 8 repeat the first two situations for the other kind of table.
TEST(MidiAssignmentConfig, MergeGivesEditableSlotsTheUsersValues)
{
    MidiAssignmentConfig stored;
    stored.AddCCAssignment(1, 0, 10, false, true);
    stored.SetEditable(1, 0, true);
    stored.SetTakeover(1, 0, hook);
    stored.AddCCAssignment(2, 0, 11, false, false);
    stored.SetEditable(2, 0, true);
    stored.SetIsRelative(2, 0, true);
    stored.AddCCAssignment(3, 0, 12, false, false); // not editable
    stored.AddRpnAssignment(9, 0, 13, 0, true);
    stored.SetRpnEditable(9, 0, true, true);
    stored.AddRpnAssignment(8, 0, 14, 0, true);
    stored.SetRpnEditable(8, 0, true, true);

    MidiAssignmentConfig user;
    user.AddCCAssignment(1, 0, 20, true, false);
    // Stored as 64 and 95, from 63.5 and 95.25, which are the numerators expected after the merge.
    user.SetMinMax(1, 0, 0.5f, 0.75f);
    user.SetIsRelative(1, 0, true);
    user.AddCCAssignment(3, 0, 21, false, false);
    user.AddRpnAssignment(9, 0, 22, 0, true);
    // 0.5 * 16383 is 8191.5 and is stored as 8192. That reads back as about 0.50003, within the
    // tolerance used below.
    user.SetRpnMinMax(9, 0, 0.0f, 0.5f, true);

    stored.MergeEditableValues(user);
    const CCAssignmentInfo first = stored.GetCCInfo(1, 0);
    EXPECT_EQ(first.paramId, 20);
    EXPECT_NEAR(first.min, 64.0f / 127.0f, 1e-6);
    EXPECT_NEAR(first.max, 95.0f / 127.0f, 1e-6);
    EXPECT_TRUE(first.isRelative);
    EXPECT_TRUE(first.ignore);
    EXPECT_EQ(first.takeover, hook);  // kept
    EXPECT_TRUE(first.onlyIfChanged); // kept
    const CCAssignmentInfo second = stored.GetCCInfo(2, 0); // absent in user: cleared
    EXPECT_TRUE(second.found);
    EXPECT_EQ(second.paramId, -1);
    EXPECT_EQ(second.min, 0.0f);
    EXPECT_EQ(second.max, 1.0f);
    EXPECT_FALSE(second.isRelative);
    EXPECT_EQ(stored.GetParamForCC(3, 0), 12);
    EXPECT_EQ(stored.GetNrpnParam(9, 0).second, 22);
    EXPECT_NEAR(stored.GetRpnMinMax(9, 0, true).second, 0.5f, 1e-4);
    EXPECT_EQ(stored.GetNrpnParam(8, 0).second, 14); // no counterpart: unchanged
}

TEST(MidiAssignmentConfig, TakeoverNamesRoundTrip)
{
    for (int i = 0; i <= 5; ++i) {
        TakeoverMode mode = none;
        ASSERT_TRUE(TakeoverModeFromName(TakeoverModeName(static_cast<TakeoverMode>(i)), mode));
        // Comparing with the loop counter also ties the order of the names to the enum values.
        EXPECT_EQ(mode, i);
    }
    // Starts from a value other than none, so a failed lookup that overwrote mode would show.
    TakeoverMode mode = hook;
    EXPECT_FALSE(TakeoverModeFromName("Hook", mode));
    EXPECT_EQ(mode, hook);
    EXPECT_EQ(TakeoverModeName(legacy_relative), "legacy_relative");
}
