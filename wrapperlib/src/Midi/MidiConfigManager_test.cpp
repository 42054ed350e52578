/*
 * Exercises the configuration manager through its working cycle: store configurations, select one
 * into a working copy, edit slots there, and commit the copy back to its list. The main side and
 * the controller side go through the same calls but follow different rules for factory
 * configurations and for leaving a selection. A recording listener turns notifications into
 * strings, so the tests can check their order as well as their absence. The last test runs lookups
 * and takeover on other threads while the main one edits.
 */
#include "wrapperlib/src/Midi/MidiTestManager_test.h"

#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace Vellmar::WrapperLib;
using namespace Vellmar::WrapperLib::MidiTesting;

namespace {
// Value of the side argument that ends most calls below.
constexpr bool kMain = false;
constexpr bool kController = true;
} // namespace

// An id is the exact name plus the factory flag. The two entries named Live therefore stand side
// by side, the third store replaces the second entry in place, and a lower-case name finds
// nothing.
TEST(MidiConfigManager, IdsMatchNameAndFactoryFlag)
{
    TestManager manager;
    manager.StoreMidiConfig({"Live", true}, MakeConfig("Live", true), kMain);
    manager.StoreMidiConfig({"Live", false}, MakeConfig("Live", false), kMain);
    MidiAssignmentConfig replaced = MakeConfig("Live", false);
    replaced.AddCCAssignment(1, 0, 3, false, false);
    // Set so that the check further down can show that storing clears the flag.
    replaced.modified = true;
    manager.StoreMidiConfig({"Live", false}, replaced, kMain);
    ASSERT_EQ(manager.GetMidiConfigCount(), 2u);
    EXPECT_EQ(manager.FindMidiConfigIndex({"Live", false}, manager.GetMainConfigs()), 1);
    EXPECT_EQ(manager.FindMidiConfigIndex({"live", false}, manager.GetMainConfigs()), -1);
    EXPECT_EQ(manager.GetMidiConfig({"Live", false}).GetParamForCC(1, 0), 3);
    EXPECT_FALSE(manager.GetMidiConfig({"Live", false}).modified);
    // Compares addresses: lookups that miss return a reference to one shared configuration,
    // whatever id was asked for.
    EXPECT_EQ(&manager.GetMidiConfig({"Other", false}), &manager.GetMidiConfig({"Missing", true}));
    EXPECT_EQ(manager.GetMidiConfigNames(true), std::vector<std::string>{"Live"});
    EXPECT_EQ(manager.GetMidiConfigNames(false), std::vector<std::string>{"Live"});
}

TEST(MidiConfigManager, LongIdsFindTheirConfigurationByTheCutName)
{
    // 63 two-byte characters and one more: 128 bytes, cut before the last one.
    std::string name;
    // 64 * 2 = 128 bytes. A name holds up to 127, but a cut there would split the last character,
    // so 126 remain.
    for (int i = 0; i < 64; ++i)
        name += "\xC3\xA9";
    TestManager manager;
    // The entry goes by the id and not by the name its configuration was built with; otherwise the
    // next store would add a second entry instead of replacing this one.
    manager.StoreMidiConfig({name, false}, MakeConfig("Other", false), kMain);
    manager.StoreMidiConfig({name, false}, MakeConfig(name, false), kMain);
    ASSERT_EQ(manager.GetMidiConfigCount(), 1u);
    const MidiAssignmentConfig& stored = manager.GetMidiConfig({name, false});
    EXPECT_EQ(stored.GetName().size(), 126u);
    EXPECT_EQ(std::string(stored.GetName()), name.substr(0, 126));
    EXPECT_TRUE(manager.HasMidiConfig({name, false}));
}

// Learning moves an exclusive parameter: slot 10 on channel 0 is emptied when 42 goes to slot 11
// on channel 2. Listeners get no event for the emptied slot, so they have to work that out from
// the new assignment.
TEST(MidiConfigManager, LearningASecondSlotAnnouncesOnlyTheNewSlot)
{
    TestManager manager;
    RecordingListener listener;
    manager.AddListener(&listener);
    EXPECT_TRUE(manager.SetMIDICCAssigned(42, 10, 0, kMain));
    EXPECT_TRUE(manager.SetMIDICCAssigned(42, 11, 2, kMain));
    EXPECT_EQ(listener.events, (std::vector<std::string>{"assign 42 10 0 main", "assign 42 11 2 main"}));
    const MidiAssignmentConfig& working = manager.GetCurrentMidiConfig(kMain);
    EXPECT_FALSE(working.HasCCAssignment(10, 0));
    EXPECT_EQ(working.GetParamForCC(11, 2), 42);
    EXPECT_TRUE(working.modified);
    // The listener is declared after the manager and so destroyed before it; taking it out first
    // keeps the manager from holding a dead pointer.
    manager.RemoveListener(&listener);
}

TEST(MidiConfigManager, UnlearningRemovesExclusiveSlotsOnly)
{
    TestManager manager;
    RecordingListener listener;
    manager.AddListener(&listener);
    EXPECT_FALSE(manager.SetMIDICCAssigned(5, -1, -1, kMain)); // nothing to unlearn
    EXPECT_TRUE(listener.events.empty());

    MidiAssignmentConfig& working = manager.GetCurrentMidiConfig(kMain);
    // Slot 3 gets its non-exclusive flag before it gets parameter 5, and slot 4 then takes the
    // same parameter without the flag, so that both hold 5 when unlearning starts.
    working.AddCCAssignment(3, 0, -1, false, false);
    working.SetNonExclusive(3, 0, true);
    working.AddCCAssignment(3, 0, 5, false, false);
    working.AddCCAssignment(4, 1, 5, false, false);
    // The edits above went straight to the working copy by reference, which leaves the snapshot
    // behind until this call.
    manager.PublishCurrentMidiConfigs();
    EXPECT_TRUE(manager.SetMIDICCAssigned(5, -1, -1, kMain));
    // A parameter of -1 in the event reports a slot that was emptied.
    EXPECT_EQ(listener.events, std::vector<std::string>{"assign -1 4 1 main"});
    EXPECT_EQ(working.GetParamForCC(3, 0), 5);
    EXPECT_FALSE(working.HasCCAssignment(4, 1));
    manager.RemoveListener(&listener);
}

TEST(MidiConfigManager, OutOfRangeSlotsAreRefused)
{
    // The flat index alone would not refuse them all: 130 on channel 0 gives 130 and -2 on channel
    // 1 gives 128, both inside the table. The pair -1, -1 is missing here because it means
    // unlearn.
    for (const auto& [controller, channel] : {std::pair{130, 0}, {131, 0}, {5, 16}, {-2, 1}, {5, -1}}) {
        SCOPED_TRACE(std::to_string(controller) + "/" + std::to_string(channel));
        TestManager manager;
        RecordingListener listener;
        manager.AddListener(&listener);
        EXPECT_FALSE(manager.SetMIDICCAssigned(1, controller, channel, kMain));
        EXPECT_TRUE(manager.GetCurrentMidiConfig(kMain).ccTable.empty());
        EXPECT_TRUE(listener.events.empty());
        manager.RemoveListener(&listener);
    }
}

// The copy takes the first free user name. With Generic, Generic_1 and Generic_2 present the
// result is Generic_3; with no user copy the plain name is free, since the factory entry of that
// name has a different id.
TEST(MidiConfigManager, FirstEditOfAFactoryConfigurationMakesAUserCopy)
{
    struct Case
    {
        int existingUserCopies; // "Generic", "Generic_1", ...
        std::string expected;
    };
    for (const Case& c : {Case{0, "Generic"}, Case{1, "Generic_1"}, Case{3, "Generic_3"}}) {
        SCOPED_TRACE(c.expected);
        TestManager manager;
        manager.StoreMidiConfig({"Generic", true}, MakeConfig("Generic", true), kMain);
        for (int i = 0; i < c.existingUserCopies; ++i) {
            const std::string name = i == 0 ? "Generic" : "Generic_" + std::to_string(i);
            manager.StoreMidiConfig({name, false}, MakeConfig(name, false), kMain);
        }
        manager.SetCurrentMidiConfigName({"Generic", true});
        ASSERT_TRUE(manager.SetMIDICCAssigned(9, 1, 0, kMain));
        EXPECT_EQ(manager.GetCurrentMidiConfigName(), c.expected);
        EXPECT_EQ(manager.GetCurrentMidiConfig(kMain).GetName(), c.expected);
        EXPECT_FALSE(manager.GetCurrentMidiConfig(kMain).factory);
        EXPECT_FALSE(manager.GetMidiConfig({"Generic", true}).HasCCAssignment(1, 0)); // factory untouched
        // The edit has lived in the working copy so far; the list entry is checked after this call
        // writes it back.
        manager.CommitCurrentMidiConfig(kMain);
        EXPECT_EQ(manager.GetMidiConfig({c.expected, false}).GetParamForCC(1, 0), 9);
    }
}

TEST(MidiConfigManager, UserCopyOfALongFactoryNameKeepsOneNameForRecordAndId)
{
    TestManager manager;
    const std::string longName = std::string(125, 'a') + "\xC3\xA9"; // 127 bytes
    manager.StoreMidiConfig({longName, true}, MakeConfig(longName, true), kMain);
    // Takes the plain name on the user side, which forces the copy to use a suffix.
    manager.StoreMidiConfig({longName, false}, MakeConfig(longName, false), kMain);
    manager.SetCurrentMidiConfigName({longName, true});
    ASSERT_TRUE(manager.SetMIDICCAssigned(9, 1, 0, kMain));
    // longName + "_1" would be 129 bytes: the name gives up its last character, the suffix stays.
    const std::string expected = std::string(125, 'a') + "_1";
    EXPECT_EQ(manager.GetCurrentMidiConfigName(), expected);
    EXPECT_EQ(manager.GetCurrentMidiConfig(kMain).GetName(), expected);
    manager.CommitCurrentMidiConfig(kMain);
    // The lookup goes by id, so it would miss if the record and the selected name had been
    // shortened differently.
    EXPECT_TRUE(manager.HasMidiConfig({expected, false}));
    EXPECT_EQ(manager.GetMidiConfig({longName, false}).ccTable.size(), 0u); // the existing user copy is kept
}

// The selected name and the name of the working copy can differ: an unknown selection is
// remembered as given, while the contents come from the first entry in the list. Code that needs
// the loaded configuration's name must ask the working copy.
TEST(MidiConfigManager, SelectingAnUnknownNameKeepsItWithTheFirstConfiguration)
{
    TestManager manager;
    manager.SetCurrentMidiConfigName({"Nothing", false}); // empty list: working copy unchanged
    EXPECT_EQ(manager.GetCurrentMidiConfigName(), "Nothing");
    EXPECT_EQ(manager.GetCurrentMidiConfig(kMain).GetName(), "");
    MidiAssignmentConfig first = MakeConfig("First", true);
    first.AddCCAssignment(2, 0, 1, false, false);
    manager.StoreMidiConfig({"First", true}, first, kMain);
    manager.StoreMidiConfig({"Second", false}, MakeConfig("Second", false), kMain);
    manager.SetCurrentMidiConfigName({"Unknown", false});
    EXPECT_EQ(manager.GetCurrentMidiConfigName(), "Unknown");
    EXPECT_EQ(manager.GetCurrentMidiConfig(kMain).GetName(), "First");
    manager.SetCurrentMidiConfigName({"Second", false});
    EXPECT_EQ(manager.GetCurrentMidiConfig(kMain).GetName(), "Second");
}

TEST(MidiConfigManager, RemovingTheCurrentUserConfigurationSelectsEmptyAndClearsItsDefault)
{
    TestManager manager;
    manager.StoreMidiConfig({"Empty", true}, MakeConfig("Empty", true), kMain);
    manager.StoreMidiConfig({"Mine", false}, MakeConfig("Mine", false), kMain);
    // Two controllers share the default, so the checks can tell clearing one entry from clearing
    // both.
    manager.defaultConfigPerController[5] = "Mine";
    manager.defaultConfigPerController[7] = "Mine";
    manager.SetCurrentMidiConfigName({"Mine", false});
    manager.RemoveMidiConfig({"Mine", false});
    EXPECT_FALSE(manager.HasMidiConfig({"Mine", false}));
    EXPECT_EQ(manager.GetCurrentMidiConfigName(), "Empty");
    EXPECT_EQ(manager.GetCurrentMidiConfig(kMain).GetName(), "Empty");
    EXPECT_EQ(manager.GetDefaultConfigPerController()[5], "");
    EXPECT_EQ(manager.GetDefaultConfigPerController()[7], "Mine"); // only the first
    // No default carries this name, so entry 7 keeps its value.
    manager.RemoveMidiConfig({"Gone", false});                    // not found: still clears a default
    EXPECT_EQ(manager.GetDefaultConfigPerController()[7], "Mine");
}

TEST(MidiConfigManager, ControllerNamesSelectTheirConfiguration)
{
    testsupport::LogCapture capture("midi error\n");
    struct Case
    {
        std::string controllerName;
        std::size_t index;
        std::size_t family;
        std::string selected;
    };
    // Index 0 marks an unknown controller and family 0 one without a family configuration. A
    // per-controller default wins, as in the last row; otherwise the family's configuration is
    // selected, and Generic when there is none. The third row shows that sharing a first word with
    // a family is not enough to belong to it.
    const Case cases[] = {
        {"Pendrel Compact mk3", 8, 2, "Pendrel"},
        {"Fennick 3", 10, 1, "Fennick 3"},
        {"Fennick mkII", 11, 0, "Generic"},
        {"Tolvane", 15, 0, "Generic"},
        {"Somebody's Box", 0, 0, "Generic"},
        {"Quillet", 3, 0, "Mine"}, // per-controller default
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.controllerName);
        TestManager manager;
        RecordingListener listener;
        manager.AddListener(&listener);
        for (const char* name : {"Generic", "Fennick 3", "Pendrel"})
            manager.StoreMidiConfig({name, true}, MakeConfig(name, true), kMain);
        manager.StoreMidiConfig({"Mine", false}, MakeConfig("Mine", false), kMain);
        manager.defaultConfigPerController[3] = "Mine";
        EXPECT_EQ(MidiConfigManager::GetControllerIndex(c.controllerName), c.index);
        EXPECT_EQ(MidiConfigManager::GetControllerFamilyIndex(c.controllerName), c.family);
        // Drops what the two direct lookups above may have logged, so the count below belongs to
        // the selection alone.
        capture.lines.clear();
        manager.SelectMidiConfigForController(c.controllerName);
        EXPECT_EQ(manager.GetCurrentMidiConfigName(), c.selected);
        EXPECT_EQ(manager.GetCurrentMidiConfig(kMain).GetName(), c.selected);
        // The listener was added before the configurations were stored, so a single event also
        // shows that storing main-side entries stays silent.
        EXPECT_EQ(listener.events, std::vector<std::string>{"config"});
        if (c.index == 0 && testsupport::LogCapture::Active("midi", 4)) {
            EXPECT_EQ(capture.Matching(4, "Unknown midi controller name required " + c.controllerName).size(), 1u);
        }
        manager.RemoveListener(&listener);
    }
}

// Unlike the main side, editing a factory configuration here makes no user copy. The edit stays in
// the working copy until another name is selected, and that switch writes it into the list under
// the old name.
TEST(MidiConfigManager, ControllerSideCommitsItsWorkingCopyWhenLeft)
{
    TestManager manager;
    RecordingListener listener;
    manager.AddListener(&listener);
    manager.StoreMidiConfig({"Pendrel", true}, MakeConfig("Pendrel", true), kController);
    manager.StoreMidiConfig({"Fennick", true}, MakeConfig("Fennick", true), kController);
    manager.SetCurrentFallbackMidiConfigName("Pendrel");
    ASSERT_TRUE(manager.SetMIDICCAssigned(4, 20, 0, kController));
    EXPECT_TRUE(manager.GetCurrentMidiConfig(kController).factory); // the controller side stays factory
    manager.SetCurrentFallbackMidiConfigName("Fennick");
    EXPECT_EQ(manager.GetMidiConfig({"Pendrel", true}, manager.GetControllerConfigs()).GetParamForCC(20, 0), 4);
    manager.SetCurrentFallbackMidiConfigName("Fennick"); // unchanged: no notification
    manager.SetCurrentFallbackMidiConfigName("None");
    EXPECT_EQ(manager.GetCurrentFallbackMidiConfigName(), "");
    EXPECT_TRUE(manager.HasFallbackMidiConfig("Fennick"));
    // Four selections give three fallback events: the repeated one is silent, while None counts as
    // a change because it clears the selection.
    EXPECT_EQ(listener.events,
              (std::vector<std::string>{"fallback", "assign 4 20 0 ctl", "fallback", "fallback"}));
    manager.RemoveListener(&listener);
}

TEST(MidiConfigManager, SlotEditsNotifyAndMarkModified)
{
    TestManager manager;
    RecordingListener listener;
    ASSERT_TRUE(manager.SetMIDICCAssigned(8, 12, 3, kMain));
    manager.CommitCurrentMidiConfig(kMain); // not in list: appended
    EXPECT_EQ(manager.GetMidiConfigCount(), 1u);
    EXPECT_FALSE(manager.GetCurrentMidiConfig(kMain).modified);
    // Added after the first learn and commit, so the events below come from the two slot edits
    // alone.
    manager.AddListener(&listener);
    manager.SetMinMax(0.25f, 0.5f, 12, 3, kMain);
    manager.SetIsRelative(true, 12, 3, kMain);
    EXPECT_EQ(listener.events, (std::vector<std::string>{"minmax 12 3", "relative 12"}));
    EXPECT_TRUE(manager.GetCurrentMidiConfig(kMain).modified);
    EXPECT_TRUE(manager.GetCurrentMidiConfig(kMain).IsRelative(12, 3));
    EXPECT_EQ(manager.GetAssignmentsForParam(8, kMain, false), (std::vector<std::pair<int, int>>{{12, 3}}));
    // With true as the last argument only non-exclusive slots are listed, so the slot is absent
    // until its flag is set below.
    EXPECT_TRUE(manager.GetAssignmentsForParam(8, kMain, true).empty());
    manager.SetNonExclusive(true, 12, 3, kMain);
    EXPECT_EQ(manager.GetAssignmentsForParam(8, kMain, true).size(), 1u);
    manager.RemoveListener(&listener);
}

// The readers see whole snapshots while the message thread learns and selects.
TEST(MidiConfigManager, ReadersSeeSnapshotsWhileTheMessageThreadEdits)
{
    TestManager manager;
    manager.SetMainConfigFirst(true);
    std::atomic<bool> stop{false};
    std::atomic<int> inconsistent{0};
    std::vector<std::thread> readers;
    // Each bank gets one reader, which uses that bank for both its snapshot and its takeover
    // state. The bank number is captured by value because the loop goes on changing it.
    for (int bank = 0; bank < MidiConfigManager::kNbTakeoverBanks; ++bank)
        readers.emplace_back([&, bank] {
            while (!stop.load()) {
                const CCAssignmentInfo info = manager.GetCCAssignmentInfo(1, 0, true, bank);
                // The writer assigns only 100 and 200 to this slot, so any other number would come
                // from a half-written configuration. A slot seen before the first learn is not
                // found and does not count.
                if (info.found && info.paramId != 100 && info.paramId != 200)
                    inconsistent.fetch_add(1);
                float value = 0.5f;
                // The outcome is ignored, as it depends on timing; the call is here to use the
                // slot while learning resets it.
                manager.ApplyTakeover(bank, 1, 0, hook, 0.6f, value);
            }
        });
    for (int i = 0; i < 2000; ++i) {
        manager.SetMIDICCAssigned(i % 2 == 0 ? 100 : 200, 1, 0, kMain);
        // Each new name resets the whole takeover table, 20 times in the run, while the readers
        // are still applying values.
        if (i % 100 == 0)
            manager.SetCurrentMidiConfigName({"n" + std::to_string(i), false});
    }
    // Must come before the joins, since the readers loop until they see it.
    stop.store(true);
    for (std::thread& reader : readers)
        reader.join();
    EXPECT_EQ(inconsistent.load(), 0);
}
