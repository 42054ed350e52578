// Save and restore through initialised controllers that carry the product's
// content description and engine.
#include "wrapperlib/src/VST3/BaseController.h"
#include "wrapperlib/src/TestHostApplication_test.h"

#include "wrapperlib/src/VST3/ControllerDeleters_test.h"
#include "wrapperlib/src/VST3/BaseControllerMessageListener.h"
#include "wrapperlib/src/Hardware/OutputHWManager.h"
#include "wrapperlib/src/Hardware/Sysex/MidiControllerBrowser.h"
#include "wrapperlib/src/Midi/MidiConfigManager.h"
#include "wrapperlib/src/BundleResourcesCopy_test.h"
#include "wrapperlib/src/Params/InstrumentParamDescArray.h"
#include "wrapperlib/src/Params/ProcessorDescriptors.h"
#include "wrapperlib/src/PresetManager.h"

#include "duvezezorizido/src/Preset/PresetData.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserController.h"
#include "duvezezorizido/src/UserPresets/IPlaylistController.h"

#include "basictools/resources/Resources.h"
#include "basictools/testing/TestSupport.h"

#include "pluginterfaces/vst/ivsthostapplication.h"
#include "public.sdk/source/common/memorystream.h"

#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace Steinberg;
namespace Dz = Vellmar::DuveZezorizIdo;
using Vellmar::WrapperLib::BaseController;
using Vellmar::WrapperLib::TestHostApplication;

// Stands in for the product's playlists on both sides of a state. For a save, `current` and `uuid`
// supply what is written; for a restore, `known` and `uuid` decide how the calls are answered. The
// calls that change the selection are logged as text in one list, so a test can compare their
// order as well as their arguments. The getters and PlaylistExists leave no entry.
class FakePlaylists : public Dz::IPlaylistController
{
public:
    std::string GetCurrentPlaylistName() const override { return current; }
    std::string GetCurrentEntryUuid() const override { return uuid; }
    bool PlaylistExists(const std::string& name) const override
    {
        // The throw comes before the comparison, so with `throws` set the name asked for makes no
        // difference. This is how a test makes a restore fail halfway, after it has begun.
        if (throws)
            throw std::runtime_error("playlist database gone");
        return name == known;
    }
    void SetCurrentPlaylist(const std::string& name) override { calls.push_back("open " + name); }
    bool SelectEntryByUuid(const std::string& id) override
    {
        // Logged before the answer is given, so a failed selection shows up in `calls` too. The
        // test of the reserved entries relies on this: "select 6f1c" is refused and still has to
        // appear before "song 0 0".
        calls.push_back("select " + id);
        return id == uuid;
    }
    void SelectSongPreset(int32_t song, int32_t preset, bool) override
    {
        // The unnamed third argument is not logged, so a comparison of `calls` says nothing about
        // it.
        calls.push_back("song " + std::to_string(song) + " " + std::to_string(preset));
    }

    std::string current, uuid, known;
    bool throws = false;
    std::vector<std::string> calls;
};

// Replaces just the stage view with a plain flag; the filter category, the refresh count and the
// host-state context still come from the real controller. `sets` counts the calls, because `shown`
// alone can't tell one call from several with the same value. Tests that write `shown` directly
// leave the count at 0.
class StageBrowser : public Dz::PresetBrowserController
{
public:
    using PresetBrowserController::PresetBrowserController;
    bool IsStageViewShown() const override { return shown; }
    void SetStageViewShown(bool value) override
    {
        shown = value;
        ++sets;
    }
    bool shown = false;
    int sets = 0;
};

using ControllerTesting::Terminator;
using ControllerPtr = std::unique_ptr<BaseController, Terminator>;

// Controllers that find the product's files in the built bundle, with a
// preset root of their own.
class StateFlow : public ::testing::Test
{
protected:
    // `folder` is declared before `dataRoot`, so its path exists when the environment variable
    // takes it. Swapping the two members would read the path of an unconstructed folder.
    StateFlow() : dataRoot("KESTROLYN_DATA_ROOT", folder.path) {}

    void SetUp() override
    {
        previousResources = testsupport::UseBundleResourcesCopy(folder);
    }
    // Resources is a single instance shared by the whole process. Without this step, later tests
    // would go on using a folder that belongs to this fixture's temporary directory.
    void TearDown() override { Vellmar::Resources::GetInstance().SetResourcesFolder(previousResources); }

    // Gives a test an initialised controller. The resources folder is set before initialize(), and
    // the same `host` serves every controller made here. The tests hold the controllers in local
    // variables, so these are gone before the fixture's members. The check is an EXPECT because
    // gtest's ASSERT macros can't be used in a function that returns a value.
    ControllerPtr Make()
    {
        ControllerPtr controller(new BaseController());
        controller->SetResourcesFolder("Kestrolyn One.so");
        EXPECT_EQ(controller->initialize(&host), kResultOk);
        return controller;
    }
    static std::string Save(BaseController& controller)
    {
        MemoryStream stream;
        EXPECT_EQ(controller.getState(&stream), kResultOk);
        // The stream's position after getState() is the number of bytes written. It is passed as
        // an explicit length, so zero bytes inside the state don't cut the string short.
        int64 size = 0;
        stream.tell(&size);
        return std::string(stream.getData(), static_cast<size_t>(size));
    }
    // Plays the host's part in a restore and hands back setState()'s own result, so callers can
    // test refusals as well. Empty `bytes` skip the write and give setState() a valid stream with
    // nothing in it, which is a different case from a null stream.
    static tresult Restore(BaseController& controller, const std::string& bytes)
    {
        MemoryStream stream;
        int32 written = 0;
        if (!bytes.empty())
            stream.write(const_cast<char*>(bytes.data()), static_cast<int32>(bytes.size()), &written);
        // Writing leaves the position at the end. Without the rewind, setState() would find
        // nothing left to read and each state would look empty.
        stream.seek(0, IBStream::kIBSeekSet, nullptr);
        return controller.setState(&stream);
    }
    static Dz::PresetData Parse(const std::string& bytes)
    {
        Dz::PresetData preset;
        // A failed read marks the test as failed but still returns the preset, so callers check
        // the entries they need with ASSERT_NE before dereferencing them.
        EXPECT_TRUE(preset.ReadFromArchiveText(bytes));
        return preset;
    }

    testsupport::TempFolder folder;
    testsupport::ScopedEnvironment dataRoot;
    TestHostApplication host;
    std::string previousResources;
};

TEST_F(StateFlow, AFreshInstanceStartsOnTheFactoryDefaultAndRoundTripsItsState)
{
    ControllerPtr first = Make();
    ASSERT_NE(first->GetPresetManager(), nullptr);
    const Dz::PresetDataId current = first->GetPresetManager()->GetCurrentPresetId();
    EXPECT_EQ(current.name, "Init");
    EXPECT_EQ(current.bankName, "Factory");
    EXPECT_TRUE(first->IsInitialStateApplied());

    const std::string saved = Save(*first);
    const Dz::PresetData state = Parse(saved);
    EXPECT_EQ(state.id.name, "Init");
    EXPECT_FALSE(state.values.empty());
    ASSERT_NE(state.GetString("__STATE__RESERVED__MODIFIED"), nullptr);

    ControllerPtr second = Make();
    ASSERT_EQ(Restore(*second, saved), kResultOk);
    EXPECT_TRUE(second->IsHostStateReceived());
    EXPECT_TRUE(second->WasStoredStateApplied());
    // Compared byte for byte: a restore followed by a save must not add, drop or reorder anything.
    // A modified mark picked up on the way would show here, since the saved text carries that
    // entry.
    EXPECT_EQ(Save(*second), saved);
}

TEST_F(StateFlow, ReservedEntriesAndNamesAsTheyAreSavedAndRestored)
{
    ControllerPtr source = Make();
    Dz::PresetData preset = source->GetPresetManager()->GetCurrentPresetData();
    // The empty bank name is what leads to the "STATE" names checked below. The change is made on
    // a copy, which becomes current through SetCurrentPreset().
    preset.id.bankName.clear();
    preset.id.liked = true;
    source->GetPresetManager()->SetCurrentPreset(preset, 0);
    auto browser = std::make_shared<StageBrowser>("", *source->GetPresetManager(), std::vector<std::string>{});
    auto playlists = std::make_shared<FakePlaylists>();
    playlists->current = "Gig";
    playlists->uuid = "6f1c";
    browser->SetPlaylistController(playlists);
    browser->SetCurrentFilterCategory(Dz::PresetBrowserController::kLikedPresetsCategory, false);
    browser->shown = true;
    source->GetPresetManager()->SetBrowserController(browser);

    const std::string saved = Save(*source);
    const Dz::PresetData state = Parse(saved);
    // An empty bank saves as "STATE"/"STATE"; the current preset keeps its names.
    EXPECT_EQ(state.id.name, "STATE");
    EXPECT_EQ(state.id.bankName, "STATE");
    EXPECT_EQ(source->GetPresetManager()->GetCurrentPresetId().name, preset.id.name);
    struct Row
    {
        const char* key;
        const char* value;
    };
    for (const Row& row : {Row{"__STATE__RESERVED__MODIFIED", "0"}, Row{"__STATE__RESERVED__LIKED", "1"},
                           Row{"__STATE__RESERVED__PL", "Gig"}, Row{"__STATE__RESERVED__PL__UUID", "6f1c"},
                           Row{"__STATE__RESERVED__STAGE_VIEW", "1"}})
    {
        SCOPED_TRACE(row.key);
        // GetString() returns a null pointer for an entry that isn't there, so this has to stop
        // the test before the next line dereferences it.
        ASSERT_NE(state.GetString(row.key), nullptr);
        EXPECT_EQ(*state.GetString(row.key), row.value);
    }

    // Restored into an instance whose browser knows the playlist.
    ControllerPtr target = Make();
    auto targetBrowser = std::make_shared<StageBrowser>("", *target->GetPresetManager(), std::vector<std::string>{});
    auto targetPlaylists = std::make_shared<FakePlaylists>();
    // `uuid` is left unset on purpose for this path: the playlist is found through `known`, then
    // SelectEntryByUuid("6f1c") answers false, and the restore has to fall back to song 0, preset
    // 0.
    targetPlaylists->known = "Gig";
    targetBrowser->SetPlaylistController(targetPlaylists);
    // The browser has to be in place before Restore(), because the playlist, stage view and filter
    // category of the state are applied to it during that call.
    target->GetPresetManager()->SetBrowserController(targetBrowser);
    ASSERT_EQ(Restore(*target, saved), kResultOk);
    EXPECT_EQ(targetBrowser->GetCurrentFilterCategory(), Dz::PresetBrowserController::kLikedPresetsCategory);
    EXPECT_EQ(targetBrowser->GetRefreshCount(), 1);
    EXPECT_EQ(targetBrowser->sets, 1);
    EXPECT_TRUE(targetBrowser->shown);
    EXPECT_TRUE(targetBrowser->IsContextFromHostState());
    // No entry with that identifier: the first preset of the first song.
    EXPECT_EQ(targetPlaylists->calls, (std::vector<std::string>{"open Gig", "select 6f1c", "song 0 0"}));
    const Dz::PresetData restored = target->GetPresetManager()->GetCurrentPresetData();
    EXPECT_EQ(restored.id.name, "STATE");
    for (const char* consumed : {"__STATE__RESERVED__LIKED", "__STATE__RESERVED__PL", "__STATE__RESERVED__PL__UUID",
                                 "__STATE__RESERVED__STAGE_VIEW"})
        EXPECT_EQ(restored.GetString(consumed), nullptr) << consumed;
    // "0" stays in the restored preset.
    ASSERT_NE(restored.GetString("__STATE__RESERVED__MODIFIED"), nullptr);
    EXPECT_EQ(*restored.GetString("__STATE__RESERVED__MODIFIED"), "0");
    EXPECT_FALSE(target->GetPresetManager()->IsCurrentPresetModified());

    // A modified state ("1") loses the entry and leaves the preset marked modified.
    Dz::PresetData modified = Parse(saved);
    modified.strings["__STATE__RESERVED__MODIFIED"] = "1";
    ASSERT_EQ(Restore(*target, modified.ToArchiveText()), kResultOk);
    EXPECT_TRUE(target->GetPresetManager()->IsCurrentPresetModified());
    EXPECT_EQ(target->GetPresetManager()->GetCurrentPresetData().GetString("__STATE__RESERVED__MODIFIED"), nullptr);
}

TEST_F(StateFlow, AStateFromAnotherThreadIsAppliedOnTheMessageThread)
{
    ControllerPtr source = Make();
    // Loads a factory preset from the test's own folder so that the saved state differs from the
    // "Init" a new controller starts on. Otherwise the later checks couldn't tell an applied state
    // from an untouched controller.
    ASSERT_TRUE(source->setStateFromPresetData(
        *std::make_unique<Dz::PresetData>(Parse(testsupport::ReadFile(
            folder.path + "/Vellmar/Presets/Kestrolyn One/Factory/Factory/Round Sub Bass"))),
        true));
    const std::string saved = Save(*source);
    ControllerPtr controller = Make();
    tresult result = kResultFalse;
    // The local name `host` hides the fixture's host application from here on, so Make() has to be
    // called before or through the fixture, as it is above.
    std::thread host([&] { result = Restore(*controller, saved); });
    // The join comes before any messages are dispatched. It shows that setState() returns without
    // waiting for the message thread, as a wait would hang here, and it makes the "Init" check
    // below certain: the state has been received but not yet applied.
    host.join();
    EXPECT_EQ(result, kResultOk);
    EXPECT_TRUE(controller->IsHostStateReceived());
    EXPECT_EQ(controller->GetPresetManager()->GetCurrentPresetId().name, "Init");
    // Dispatches for at most 50 × 10 ms, about half a second, and stops as soon as the name
    // changes. A state that is never applied ends in a failed check instead of an endless loop.
    for (int i = 0; i < 50 && controller->GetPresetManager()->GetCurrentPresetId().name == "Init"; ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
    EXPECT_EQ(controller->GetPresetManager()->GetCurrentPresetId().name, "Round Sub Bass");
    EXPECT_EQ(Save(*controller), saved);
}

// The host hands states over from its own thread while the message thread
// applies the earlier ones: each is read and applied whole, the last one wins.
TEST_F(StateFlow, ThreadedHostStatesArriveWhileEarlierOnesAreApplied)
{
    ControllerPtr source = Make();
    // Saved before the source loads the other preset, as both states come from the same
    // controller.
    const std::string init = Save(*source);
    ASSERT_TRUE(source->setStateFromPresetData(
        *std::make_unique<Dz::PresetData>(Parse(testsupport::ReadFile(
            folder.path + "/Vellmar/Presets/Kestrolyn One/Factory/Factory/Round Sub Bass"))),
        true));
    const std::string sub = Save(*source);
    ControllerPtr controller = Make();
    std::atomic<bool> done{false};
    std::thread host([&] {
        // Even turns send `init` and odd ones `sub`. The last turn is i = 11, so `sub` is the
        // state that must win; an even last index would turn the final checks round.
        for (int i = 0; i < 12; ++i)
            EXPECT_EQ(Restore(*controller, i % 2 == 0 ? init : sub), kResultOk);
        done.store(true);
    });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // Messages are dispatched while the other thread is still restoring, so that applying and
    // receiving overlap. Joining first would queue up everything and test no overlap.
    while (!done.load() && std::chrono::steady_clock::now() < deadline)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(1);
    // An EXPECT, not an ASSERT: leaving the test here with the thread still joinable would end the
    // whole process through std::terminate.
    EXPECT_TRUE(done.load()) << "the host's restores did not end within 60 s";
    host.join();
    for (int i = 0; i < 100 && controller->GetPresetManager()->GetCurrentPresetId().name != "Round Sub Bass"; ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
    // The name can already match because of an earlier `sub`, say the one from i = 9, with a later
    // `init` still waiting. One more round lets queued work run before the final state is
    // compared.
    juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
    EXPECT_EQ(Save(*controller), sub);
    EXPECT_EQ(controller->GetHostState().id.name, "Round Sub Bass");
}

TEST_F(StateFlow, DebugDumpsNeedStateLoggingAtLevelZero)
{
    ControllerPtr controller = Make();
    const std::string saved = Save(*controller);
    const std::string resources = Vellmar::Resources::GetInstance().GetResourcesFolder();
    {
        testsupport::LogCapture capture("state info\n");
        ASSERT_EQ(Restore(*controller, saved), kResultOk);
        // Fails only when "state" logging is active at level 1 and the line is still absent. Where
        // that level is not active, an empty capture is accepted.
        EXPECT_FALSE(capture.Matching(1, "[setState] Bank:Factory Preset:Init").empty() &&
                     testsupport::LogCapture::Active("state", 1));
    }
    for (const char* name : {"debug_setStateControllerIBStream1.bin", "debug_setStateController1.bin",
                             "debug_getStateController.bin"})
        EXPECT_FALSE(std::filesystem::exists(resources + name)) << name;
}

TEST_F(StateFlow, TheProjectsMidiConfigurationIsRestoredInMemoryOnly)
{
    using Vellmar::WrapperLib::MidiAssignmentConfig;
    using Vellmar::WrapperLib::MidiConfigManager;
    ControllerPtr source = Make();
    auto* sourceMidi = dynamic_cast<MidiConfigManager*>(source.get());
    // Whether the controller also is a MidiConfigManager is found out at run time. If it isn't,
    // the test is skipped, and the later casts in this test rely on that answer.
    if (sourceMidi == nullptr)
        GTEST_SKIP() << "the controller keeps no MIDI configurations";
    MidiAssignmentConfig project;
    project.SetName("Live Rig", false);
    // The first two numbers are the key and the third is the parameter: GetParamForCC(7, 1) has to
    // give 9 after the restore. The user's configuration below uses (3, 0) and 4, so the two can't
    // be mistaken for each other.
    project.AddCCAssignment(7, 1, 9, false, false);
    sourceMidi->StoreMidiConfig({"Live Rig", false}, project, false);
    sourceMidi->SetCurrentMidiConfigName({"Live Rig", false});
    const Dz::PresetData state = Parse(Save(*source));
    ASSERT_NE(state.GetString("__STATE__RESERVED__MIDICONFIG"), nullptr);
    EXPECT_EQ(*state.GetString("__STATE__RESERVED__MIDICONFIG"), sourceMidi->GetCurrentMidiConfigAsXml());

    // The user keeps a configuration of that name with other assignments.
    ControllerPtr target = Make();
    auto* midi = dynamic_cast<MidiConfigManager*>(target.get());
    MidiAssignmentConfig mine;
    mine.SetName("Live Rig", false);
    mine.AddCCAssignment(3, 0, 4, false, false);
    midi->StoreMidiConfig({"Live Rig", false}, mine, false);
    // Counted after the user's configuration is stored. The restored one becomes current as "Live
    // Rig_1" because the name is taken, yet it must not raise this count or alter the stored (3,
    // 0) assignment.
    const size_t stored = midi->GetMainConfigs().size();
    ASSERT_EQ(Restore(*target, state.ToArchiveText()), kResultOk);
    EXPECT_EQ(midi->GetCurrentMidiConfigName(), "Live Rig_1");
    EXPECT_EQ(midi->GetCurrentMidiConfig(false).GetParamForCC(7, 1), 9);
    EXPECT_EQ(midi->GetMainConfigs().size(), stored);
    EXPECT_EQ(midi->GetMidiConfig({"Live Rig", false}).GetParamForCC(3, 0), 4);

    // In the standalone application an unchanged configuration is not saved,
    // and restoring selects no other one.
    ControllerPtr standalone = Make();
    // Set before the save, since the application's name decides whether the MIDI configuration
    // goes into the state. The same steps under the default host name put the entry there.
    standalone->SetHostNameForTest("Standalone Vellmar");
    auto* standaloneMidi = dynamic_cast<MidiConfigManager*>(standalone.get());
    standaloneMidi->StoreMidiConfig({"Live Rig", false}, mine, false);
    standaloneMidi->SetCurrentMidiConfigName({"Live Rig", false});
    const std::string standaloneState = Save(*standalone);
    EXPECT_EQ(Parse(standaloneState).GetString("__STATE__RESERVED__MIDICONFIG"), nullptr);
    ASSERT_EQ(Restore(*standalone, standaloneState), kResultOk);
    EXPECT_EQ(standaloneMidi->GetCurrentMidiConfigName(), "Live Rig");
}

// The state's MIDI controller name goes to the configuration selection even
// when empty, and its MIDI configuration is applied even when its preset is
// refused.
TEST_F(StateFlow, TheMidiSideOfAStateIsAppliedWhateverItsPresetGives)
{
    using Vellmar::WrapperLib::MidiAssignmentConfig;
    using Vellmar::WrapperLib::MidiConfigManager;
    ControllerPtr source = Make();
    auto* sourceMidi = dynamic_cast<MidiConfigManager*>(source.get());
    if (sourceMidi == nullptr)
        GTEST_SKIP() << "the controller keeps no MIDI configurations";
    MidiAssignmentConfig project;
    project.SetName("Live Rig", false);
    project.AddCCAssignment(7, 1, 9, false, false);
    sourceMidi->StoreMidiConfig({"Live Rig", false}, project, false);
    sourceMidi->SetCurrentMidiConfigName({"Live Rig", false});
    Dz::PresetData refused = Parse(Save(*source));
    ASSERT_NE(refused.GetString("__STATE__RESERVED__MIDICONFIG"), nullptr);
    refused.id.instrumentId = 42; // no instrument of this product: the preset is refused

    ControllerPtr target = Make();
    auto* midi = dynamic_cast<MidiConfigManager*>(target.get());
    const std::string presetBefore = target->GetPresetManager()->GetCurrentPresetId().name;
    Restore(*target, refused.ToArchiveText());
    EXPECT_FALSE(target->WasStoredStateApplied());
    EXPECT_EQ(target->GetPresetManager()->GetCurrentPresetId().name, presetBefore);
    EXPECT_EQ(midi->GetCurrentMidiConfig(false).GetParamForCC(7, 1), 9);

    // Without a controller name or a configuration in the state, the empty
    // name selects the generic controller's configuration.
    Dz::PresetData bare = Parse(Save(*source));
    bare.strings.erase("__STATE__RESERVED__MIDICONFIG");
    MidiAssignmentConfig mine;
    mine.SetName("Mine", false);
    midi->StoreMidiConfig({"Mine", false}, mine, false);
    // Selects something other than the expected result first; otherwise a restore that left the
    // selection alone would pass as well.
    midi->SetCurrentMidiConfigName({"Mine", false});
    ASSERT_EQ(Restore(*target, bare.ToArchiveText()), kResultOk);
    const std::string expected =
        midi->GetDefaultConfigId().name.empty() ? std::string("Generic") : midi->GetDefaultConfigId().name;
    EXPECT_EQ(midi->GetCurrentMidiConfigName(), expected);
}

// The rows share one controller, and each compares the preset and the saved bytes with the values
// taken before the loop. A row that changed anything would therefore fail at once. An empty state
// counts as success but not as a received host state, while unreadable bytes give kResultFalse.
TEST_F(StateFlow, RefusedAndEmptyStatesKeepTheCurrentPreset)
{
    ControllerPtr controller = Make();
    const std::string before = Save(*controller);
    const Dz::PresetData current = controller->GetPresetManager()->GetCurrentPresetData();
    struct Row
    {
        const char* label;
        std::string bytes;
        tresult result;
    };
    const Row rows[] = {
        {"empty", "", kResultOk},
        {"truncated", before.substr(0, before.size() / 3), kResultFalse},
        {"foreign", "MThd foreign bytes", kResultFalse},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.label);
        EXPECT_EQ(Restore(*controller, row.bytes), row.result);
        EXPECT_FALSE(controller->IsHostStateReceived());
        EXPECT_FALSE(controller->IsRestoringState());
        EXPECT_EQ(controller->GetPresetManager()->GetCurrentPresetData(), current);
        EXPECT_EQ(Save(*controller), before);
    }
    EXPECT_EQ(controller->setState(nullptr), kResultOk);
    EXPECT_FALSE(controller->IsHostStateReceived());
}

TEST_F(StateFlow, AThrowDuringTheApplicationLeavesNoRestoringMark)
{
    ControllerPtr controller = Make();
    auto browser = std::make_shared<StageBrowser>("", *controller->GetPresetManager(), std::vector<std::string>{});
    auto playlists = std::make_shared<FakePlaylists>();
    playlists->throws = true;
    browser->SetPlaylistController(playlists);
    controller->GetPresetManager()->SetBrowserController(browser);
    Dz::PresetData state = Parse(Save(*controller));
    // The playlist name is what brings the restore to PlaylistExists(), where the fake throws.
    state.strings["__STATE__RESERVED__PL"] = "Gig";
    EXPECT_FALSE(controller->setStateFromPresetData(state, true));
    EXPECT_FALSE(controller->IsRestoringState());
    EXPECT_FALSE(controller->IsAnyLoadInProgress());
    // setState answers for the whole restore; nothing escapes.
    state.strings["__STATE__RESERVED__PL"] = "Gig";
    EXPECT_EQ(Restore(*controller, state.ToArchiveText()), kResultFalse);
    EXPECT_FALSE(controller->WasStoredStateApplied());
    EXPECT_FALSE(controller->IsRestoringState());
}

TEST_F(StateFlow, TheHardwareShowsEveryRestoredPresetAndHearsARestoredModifiedMark)
{
    ControllerPtr controller = Make();
    // Screens is built on a reference to this manager, so it has to exist. `screens` is declared
    // after `controller` and is therefore destroyed before it.
    ASSERT_NE(controller->GetOutputHWManager(), nullptr);
    // The controller's screens: what the output manager shows, and its preset-state signal.
    struct Screens : Vellmar::WrapperLib::MidiControllerBrowser
    {
        using MidiControllerBrowser::MidiControllerBrowser;
        int GetState() override { return 0; }
        void SetState(int, bool) override {}
        int GetStateCount() override { return 1; }
        bool AcceptPresetDisplay(const Dz::PresetData& preset, bool resetBrowser, bool markAsLoaded) override
        {
            journal.push_back("show " + preset.id.name + (resetBrowser ? " reset" : "") +
                              (markAsLoaded ? " loaded" : ""));
            return true;
        }
        std::vector<std::string> journal;
    } screens("browser", *controller->GetOutputHWManager());
    screens.presetModifiedChanged.connect([&] { screens.journal.push_back("signal"); });

    struct Row
    {
        const char* label;
        const char* modified;
        uint32_t instrument; // 0: the saved one
        bool loads;
        bool markedModified;
        const char* last; // what the hardware heard last
    };
    // The order of the rows matters. The refused state carries "1" but must leave the preset
    // unmarked, as the first row left it; after the modified row the mark would already be set. In
    // the last row the signal has to follow the display, so the hardware learns of the mark after
    // it shows the preset.
    const Row rows[] = {
        {"an unmodified state", "0", 0, true, false, "show Restored"},
        {"a refused state", "1", 9999, false, false, "show Restored"},
        {"a modified state", "1", 0, true, true, "signal"},
    };
    const Dz::PresetData saved = Parse(Save(*controller));
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.label);
        Dz::PresetData state = saved;
        state.id.name = "Restored";
        if (row.instrument != 0)
            state.id.instrumentId = row.instrument;
        state.strings["__STATE__RESERVED__MODIFIED"] = row.modified;
        // Cleared for each row, so the last entry can't come from an earlier load.
        screens.journal.clear();
        EXPECT_EQ(controller->setStateFromPresetData(state, true), row.loads);
        EXPECT_EQ(controller->GetPresetManager()->IsCurrentPresetModified(), row.markedModified);
        // The state's preset is shown as browsed, whatever the load gave.
        EXPECT_NE(std::find(screens.journal.begin(), screens.journal.end(), "show Restored"), screens.journal.end());
        // Stops before back(), which is undefined on an empty vector.
        ASSERT_FALSE(screens.journal.empty());
        EXPECT_EQ(screens.journal.back(), row.last);
    }
}

TEST_F(StateFlow, MonoStereoDefaultsFollowTheLayoutUntilAHostStateArrives)
{
    struct Row
    {
        const char* label;
        float layout;
        Vellmar::WrapperLib::HostType host;
        const char* expected; // "" keeps the current preset
    };
    const Row rows[] = {
        {"mono", 1.0f, Vellmar::WrapperLib::HostType::UnknownHost, "Init Mono"},
        {"mono to stereo", 0.5f, Vellmar::WrapperLib::HostType::UnknownHost, "Init Wide"},
        {"0.0 outside Reaper is unknown", 0.0f, Vellmar::WrapperLib::HostType::UnknownHost, ""},
        {"0.0 in Reaper is stereo", 0.0f, Vellmar::WrapperLib::HostType::Reaper, "Init Stereo"},
        {"other values are unknown", 0.25f, Vellmar::WrapperLib::HostType::UnknownHost, ""},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.label);
        // Built by hand instead of with Make(), because the host type is set before initialize().
        // A new controller for each row also means that every layout starts from "Init".
        ControllerPtr controller(new BaseController());
        controller->SetHostTypeForTest(row.host);
        controller->SetResourcesFolder("Kestrolyn One.so");
        ASSERT_EQ(controller->initialize(&host), kResultOk);
        controller->LoadMonoStereoDefaultPreset(::ParamValue(row.layout));
        const std::string name = controller->GetPresetManager()->GetCurrentPresetId().name;
        // The first character decides: an empty `expected` stands for "Init", the preset a new
        // controller starts on, so unknown layouts are checked for having changed nothing.
        EXPECT_EQ(name, *row.expected ? row.expected : "Init");
    }

    // Without a "MonoToStereo" default, 0.5 takes "Stereo" and stops there.
    ControllerPtr controller = Make();
    // Done after the table, whose 0.5 row needs this folder to reach "Init Wide". With it gone,
    // the same 0.5 gives "Init Stereo". The files removed are those under the test's temporary
    // folder.
    std::filesystem::remove_all(folder.path + "/Vellmar/Presets/Kestrolyn One/Factory/MonoToStereo");
    controller->LoadMonoStereoDefaultPreset(::ParamValue(0.5f));
    EXPECT_EQ(controller->GetPresetManager()->GetCurrentPresetId().name, "Init Stereo");

    // After a host state, valid messages change nothing.
    ASSERT_EQ(Restore(*controller, Save(*controller)), kResultOk);
    controller->LoadMonoStereoDefaultPreset(::ParamValue(1.0f));
    EXPECT_EQ(controller->GetPresetManager()->GetCurrentPresetId().name, "Init Stereo");
}

} // namespace
