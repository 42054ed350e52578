// The dispatcher's rows for the standalone application's input channel, the
// editor's rendering options, the start page and MIDI-event notices, the
// audio streamer's switch, the filter-category button and the controller's
// "All" entry of the types lists.
#include "wrapperlib/src/VST3/BaseController.h"

#include "duvezezorizido/src/Preset/InstrumentTable.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserController.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserModel.h"
#include "wrapperlib/src/GUI/ZevevViewComp.h"
#include "wrapperlib/src/Midi/OutputMidiManager.h"
#include "wrapperlib/src/Params/InstrumentParamDescArray.h"
#include "wrapperlib/src/Params/ParamIds.h"
#include "wrapperlib/src/Params/ParameterNotifier.h"
#include "wrapperlib/src/Params/ParameterRegistry.h"
#include "wrapperlib/src/PresetManager.h"
#include "wrapperlib/src/VST3/BaseControllerMessageListener.h"
#include "wrapperlib/src/VST3/ControllerDeleters_test.h"
#include "wrapperlib/src/VST3/NamedParamController_test.h"

#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace Vellmar::WrapperLib;
using Vellmar::DuveZezorizIdo::PresetBrowserController;
using Vellmar::DuveZezorizIdo::PresetBrowserModel;
using Vellmar::DuveZezorizIdo::PresetDataId;
using Vellmar::DuveZezorizIdo::SmartFilledController;

// Key of one parameter table in the InstrumentParamDescArray singleton. The controllers of all
// tests here share that table, so a row added for one test is present for the others too.
constexpr uint32_t kRowsInstrument = 9461;

// Builds count items in which the label takes index 0 and the numbers follow. Numbered("All", 17)
// gives "All", "1" up to "16", so an item's index equals the number it shows.
std::vector<std::string> Numbered(const std::string& first, int count)
{
    std::vector<std::string> items{first};
    for (int i = 1; i < count; ++i)
        items.push_back(std::to_string(i));
    return items;
}

// Passed to each RowsController as its table filler, so it can run many times in one test process
// and has to leave a filled table alone.
void FillRowsInstrument()
{
    // Create hands back the table for the id, and a parameter count above 0 means an earlier
    // controller filled it. Without the early return the same names would be added again.
    InstrumentParamDesc& table = InstrumentParamDescArray::GetInstance().Create(kRowsInstrument);
    if (table.GetVstParamCount() > 0)
        return;
    // The number of items decides how a normalized value maps to an index: value times count, cut
    // to a whole number, with 1.0 landing on the last item. Changing a list's length therefore
    // changes the fractions that the tests below must send.
    const std::vector<std::pair<std::string, std::vector<std::string>>> params = {
        {"Anti-aliasing", {}},
        {"FrameLimiter", {"1", "2", "3", "4"}},
        {"UrlAudioStreamerPlay", {}},
        {"StartPage", {"Home", "Presets", "Liked"}},
        {"MidiEvent", {}},
        {"Active Filter Category", {}},
        {"Select PendrelMk2 Filter", {}},
        {"Previous Preset", {}},
        {"HW Controller Shift", {}},
        {"GlobalInputMidiChannel", Numbered("All", 17)},
        {"MIDI Controller", {"Generic MIDI Controller", "Keys"}},
    };
    // Nine names get true as AddTestParam's second argument and two get false, matching these two
    // counts. Adding a row means adjusting the count here and, for the second kind, the name check
    // in the loop.
    table.Reserve(9, 2);
    for (const auto& [name, items] : params)
        ControllerTesting::AddTestParam(table, name != "GlobalInputMidiChannel" && name != "MIDI Controller", name, items);
}

// Reaches into the controller's own members to set up just the parts a test needs: an editor, or a
// MIDI manager with a preset manager and browser. A freshly made object has neither, which the
// tests of the absent cases rely on.
class RowsController : public ControllerTesting::NamedParamController
{
public:
    RowsController() : NamedParamController(kRowsInstrument, FillRowsInstrument) {}
    ZevevViewComp& OpenEditor()
    {
        // Stores the component straight in the controller's root pointer, so the dispatcher finds
        // an open editor without a window being created. The controller shares ownership, and the
        // returned reference holds while that pointer is unchanged.
        mRootComponent = std::make_shared<ZevevViewComp>();
        return *mRootComponent;
    }
    // The controller "Keys" of the flags is current; a preset manager and
    // its browser controller.
    PresetBrowserController& StartBrowsing(ControllerFlags flags)
    {
        // The order counts: the manager must exist before its controller list is filled, and
        // "Keys" is in the list before it is named as current. The name also matches the second
        // item of the "MIDI Controller" parameter, so a later change to that item finds this
        // definition and its flags.
        CreateOutputMidiManager();
        ControllerDefinition keys;
        keys.controllerName = "Keys";
        keys.flags = flags;
        mOutputMidiManager->GetControllers().push_back(keys);
        mOutputMidiManager->SetCurrentControllerName("Keys");
        // The browser controller is reached through the preset manager, so the manager comes
        // first. Stopping after this step gives the half-built state for which the dispatcher
        // raises its error.
        CreatePresetManager();
        CreatePresetBrowserController("", {});
        return mPresetManager->GetBrowserController();
    }
    // Dereferences without a check, so StartBrowsing or CreatePresetManager must have run before.
    PresetManager& Presets() { return *mPresetManager; }
    // The usage events of that name, as recorded.
    std::vector<nlohmann::json> Events(const std::string& name) const
    {
        std::vector<nlohmann::json> found;
        // The parsed document is a named constant so that the loop's references stay valid. Lookup
        // on a constant JSON value inserts nothing, so "Events" must be present, and "Event" in
        // each entry.
        const nlohmann::json all = nlohmann::json::parse(mPresetManager->GetEventsJson());
        for (const nlohmann::json& event : all["Events"])
            if (event["Event"] == name)
                found.push_back(event);
        return found;
    }
};

using RowsControllerPtr = std::unique_ptr<RowsController, ControllerTesting::Releaser>;

RowsControllerPtr MakeRowsController()
{
    // JUCE timers and messages need a message manager, and the controller's message listener has
    // timers. It is created before the controller, on the test's own thread.
    juce::MessageManager::getInstance();
    return RowsControllerPtr(new RowsController());
}

// Message 14 as the standalone application receives it.
struct ChannelReceiver : Vellmar::DuveZezorizIdo::IStandaloneHostReceiver
{
    // Keeps the first byte of the data for kind 14 and ignores other kinds. A null pointer is
    // recorded as -1, which no unsigned byte can equal, so a message without data cannot pass for
    // channel 0.
    void receive(int kind, const void* data) override
    {
        if (kind == 14)
            channels.push_back(data == nullptr ? -1 : *static_cast<const uint8_t*>(data));
    }
    std::vector<int> channels;
};

// The global input channel goes to the application as its item index: at
// once with the application attached, else the latest is kept until it attaches.
TEST(BaseControllerCommandDispatchRows, GlobalInputMidiChannelSendsItsItemIndex)
{
    RowsControllerPtr controller = MakeRowsController();
    ChannelReceiver attached;
    controller->AttachListener(&attached);
    // With 17 items, 3.5 / 17 falls in the middle of item 3, clear of rounding at the edges. The
    // value 1.0 would compute to 17 and is held at the last index, 16. Origins 0 and 2 are both
    // forwarded.
    controller->Change("GlobalInputMidiChannel", 3.5f / 17.0f, 0);
    controller->Change("GlobalInputMidiChannel", 1.0f, 2);
    EXPECT_EQ(attached.channels, (std::vector<int>{3, 16}));
    // The receiver is declared after the controller and so is destroyed before it. Detaching keeps
    // the controller from holding a pointer to a dead object, and also sets up the unattached case
    // that follows.
    controller->DetachListener();

    // Items 2 and 5 are sent while nobody is attached. The later receiver gets 5 alone: the second
    // value replaced the first, and the 3 and 16 already delivered are not repeated.
    controller->Change("GlobalInputMidiChannel", 2.5f / 17.0f, 5);
    controller->Change("GlobalInputMidiChannel", 5.5f / 17.0f, 5);
    ChannelReceiver later;
    controller->AttachListener(&later);
    EXPECT_EQ(later.channels, std::vector<int>{5});
    controller->DetachListener();
}

// Anti-aliasing and the frame limit reach an open editor from the plug-in
// object's own writes only; the first frame-limit item stores 1.
TEST(BaseControllerCommandDispatchRows, RenderingOptionsFollowTheOwnWritesOnly)
{
    struct Row
    {
        const char* name;
        float value;
        int32_t origin;
        bool antiAliasing;
        int32_t frameLimit;
    };
    // For the four frame-limit items, 0.9 gives 3.6 and so index 3, 0.6 gives 2.4 and index 2, 0.3
    // gives 1.2 and index 1. The stored limit is the index, not the item's text, with index 0
    // raised to 1. Anti-aliasing is on at 1.0 and off at 0.4.
    const Row rows[] = {
        {"Anti-aliasing", 1.0f, 0, false, 1},
        {"Anti-aliasing", 1.0f, 5, false, 1},
        {"Anti-aliasing", 1.0f, 2, true, 1},
        {"Anti-aliasing", 0.4f, 2, false, 1},
        {"FrameLimiter", 0.9f, 0, false, 1},
        {"FrameLimiter", 0.9f, 2, false, 3},
        {"FrameLimiter", 0.6f, 2, false, 2},
        {"FrameLimiter", 0.3f, 2, false, 1},
        {"FrameLimiter", 0.0f, 2, false, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.name << " " << row.value << " " << row.origin);
        // Each row gets a new controller and editor, so a value accepted in one row cannot carry
        // over into the next.
        RowsControllerPtr controller = MakeRowsController();
        ZevevViewComp& editor = controller->OpenEditor();
        // A known starting limit, so the rows with a refused origin have a definite value to be
        // compared with.
        editor.SetFrameLimit(1);
        controller->Change(row.name, row.value, row.origin);
        EXPECT_EQ(editor.GetAntiAliasing(), row.antiAliasing);
        EXPECT_EQ(editor.GetFrameLimit(), row.frameLimit);
        // The limit divides the full frame rate, so a limit of 3 draws at a third of it. This is
        // why the limit may never become 0.
        EXPECT_EQ(editor.frameRate, ZevevViewComp::kFullFrameRate / row.frameLimit);
    }
    // Without an editor nothing is stored and nothing fails.
    RowsControllerPtr closed = MakeRowsController();
    // Origin 2 is the one that gets through to an editor, so these calls reach the point where the
    // null root component matters.
    closed->Change("Anti-aliasing", 1.0f, 2);
    closed->Change("FrameLimiter", 1.0f, 2);
    EXPECT_EQ(closed->GetRootComponent(), nullptr);
}

// This plug-in object has no audio streamer: its switch changes nothing.
TEST(BaseControllerCommandDispatchRows, TheStreamerSwitchIsSkippedWithoutAStreamer)
{
    // Locals are destroyed in reverse order, so the controller goes first, while the environment
    // variable and the folder it names are still in place. Keep the folder and variable declared
    // ahead of the controller.
    testsupport::TempFolder folder;
    testsupport::ScopedEnvironment dataRoot{"KESTROLYN_DATA_ROOT", folder.path};
    RowsControllerPtr controller = MakeRowsController();
    PresetBrowserController& browser = controller->StartBrowsing(0);
    // Comparing the whole event text shows an event of whatever name, not just one named after the
    // switch.
    const std::string eventsBefore = controller->Presets().GetEventsJson();
    controller->Change("UrlAudioStreamerPlay", 1.0f, 0);
    controller->Change("UrlAudioStreamerPlay", 0.0f, 5);
    EXPECT_EQ(controller->Presets().GetEventsJson(), eventsBefore);
    // The start page, the notice count and the timer belong to neighbouring commands. Their
    // untouched values show that the switch did not end up in another row.
    EXPECT_EQ(browser.GetStartPage(), 0);
    EXPECT_EQ(browser.GetMidiEventNoticeCount(), 0u);
    EXPECT_FALSE(controller->GetMessageListener()->isTimerRunning(4));
}

// "StartPage" hands its item index to the browser controller, "MidiEvent"
// its notice; without a preset manager both do nothing, and a preset manager
// without its browser controller raises the missing-browser error.
TEST(BaseControllerCommandDispatchRows, StartPageAndMidiEventReachTheBrowserController)
{
    testsupport::TempFolder folder;
    testsupport::ScopedEnvironment dataRoot{"KESTROLYN_DATA_ROOT", folder.path};
    RowsControllerPtr controller = MakeRowsController();
    PresetBrowserController& browser = controller->StartBrowsing(0);
    // With three items, 0.5 gives 1.5 and so index 1, while 1.0 is held at the last index, 2.
    controller->Change("StartPage", 0.5f, 0);
    EXPECT_EQ(browser.GetStartPage(), 1);
    controller->Change("StartPage", 1.0f, 2);
    EXPECT_EQ(browser.GetStartPage(), 2);
    // Both values count as a notice, so the command reacts to the change itself and not to a
    // pressed state.
    controller->Change("MidiEvent", 1.0f, 3);
    controller->Change("MidiEvent", 0.0f, 3);
    EXPECT_EQ(browser.GetMidiEventNoticeCount(), 2u);

    RowsControllerPtr bare = MakeRowsController();
    EXPECT_NO_THROW(bare->Change("StartPage", 0.5f, 0));
    EXPECT_NO_THROW(bare->Change("MidiEvent", 1.0f, 0));
    // From here the preset manager exists but its browser controller does not, which turns the
    // silent skip into an error.
    bare->CreatePresetManager();
    for (const char* name : {"StartPage", "MidiEvent"}) {
        SCOPED_TRACE(name);
        try {
            bare->Change(name, 0.5f, 0);
            // Reached only if Change returned normally. The try block is used because the message
            // text is checked as well as the exception's type.
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), "The preset Browser Controller hasn't been created yet");
        }
    }
}

// Holding "Active Filter Category" starts category browsing and sets the
// filter-mode setting to 0; its release and an ignored origin change nothing.
TEST(BaseControllerCommandDispatchRows, ActiveFilterCategorySetsTheFilterModeToZero)
{
    testsupport::TempFolder folder;
    testsupport::ScopedEnvironment dataRoot{"KESTROLYN_DATA_ROOT", folder.path};
    RowsControllerPtr controller = MakeRowsController();
    PresetBrowserController& browser = controller->StartBrowsing(0);
    // Starts from -1 so that a read that leaves the variable alone cannot be mistaken for either
    // mode, 0 or 1.
    auto mode = [&] {
        float value = -1.0f;
        controller->Presets().GetPreferenceValue("FilterMode", value, 0);
        return value;
    };
    // Starts at 1 so that the write of 0 by the button is visible.
    controller->Presets().SetPreferenceValue("FilterMode", 1.0f, false, 0);
    controller->Change("Active Filter Category", 1.0f, 2); // not a browsing origin
    EXPECT_FLOAT_EQ(mode(), 1.0f);
    EXPECT_EQ(browser.GetOpenFilterList(), nullptr);
    controller->Change("Active Filter Category", 1.0f, 5);
    EXPECT_FLOAT_EQ(mode(), 0.0f);
    ASSERT_NE(browser.GetOpenFilterList(), nullptr);
    EXPECT_EQ(browser.GetOpenFilterList()->name, "Root");
    EXPECT_TRUE(controller->GetCommandState().filterCategoryHeld);
    // Put back to 1 before the release; otherwise a release that wrote 0 again would go unnoticed.
    controller->Presets().SetPreferenceValue("FilterMode", 1.0f, false, 0);
    controller->Change("Active Filter Category", 0.0f, 5);
    EXPECT_FLOAT_EQ(mode(), 1.0f);
    EXPECT_FALSE(controller->GetCommandState().filterCategoryHeld);
    // Of the three changes above, the accepted press alone leaves an event; the ignored origin and
    // the release add none.
    EXPECT_EQ(controller->Events("Active Filter Category").size(), 1u);
}

// The snapshot buttons record their category number as the event's content.
TEST(BaseControllerCommandDispatchRows, SnapshotEventCarriesItsCategoryNumber)
{
    testsupport::TempFolder folder;
    testsupport::ScopedEnvironment dataRoot{"KESTROLYN_DATA_ROOT", folder.path};
    RowsControllerPtr controller = MakeRowsController();
    controller->StartBrowsing(0);
    // The value is read in 128 steps, and the added half aims at the middle of one. Step 4 is even
    // and records nothing; step 5 is odd and records category number 3.
    controller->Change("Select PendrelMk2 Filter", 4.5f / 128.0f, 5); // even: nothing
    EXPECT_TRUE(controller->Events("Snapshot").empty());
    controller->Change("Select PendrelMk2 Filter", 5.5f / 128.0f, 5);
    const std::vector<nlohmann::json> events = controller->Events("Snapshot");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["content"], 3);
    EXPECT_EQ(events[0]["Category"], "HW");
}

// "Previous Preset" with shift held on a controller that selects the filter
// mode by shift: the button goes back to 0, heard by its listeners as the
// plug-in object's own write.
TEST(BaseControllerCommandDispatchRows, PreviousWithShiftSetsItsButtonBackForItsListeners)
{
    struct Heard : IParamListener
    {
        void ParamChangedNotification(uint32_t, const ::ParamValue& value, int32_t origin) override
        {
            // A value that is not a float is noted as -1, which differs from both button
            // positions.
            changes.emplace_back(value.IsFloat() ? value.GetFloat() : -1.0f, origin);
        }
        std::vector<std::pair<float, int32_t>> changes;
    };
    testsupport::TempFolder folder;
    testsupport::ScopedEnvironment dataRoot{"KESTROLYN_DATA_ROOT", folder.path};
    struct Row
    {
        ControllerFlags flags;
        bool shift;
        float stored;
        size_t heard;
    };
    // The write-back needs the flag and the held shift together. With either one missing, the
    // button keeps the 1.0 it was given and the listener hears nothing.
    const Row rows[] = {
        {ControllerFlag::can_select_filtering_mode, true, 0.0f, 1},
        {ControllerFlag::can_select_filtering_mode, false, 1.0f, 0},
        {0, true, 1.0f, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.flags << " " << row.shift);
        RowsControllerPtr controller = MakeRowsController();
        PresetBrowserController& browser = controller->StartBrowsing(row.flags);
        controller->Change("HW Controller Shift", row.shift ? 1.0f : 0.0f, 5);
        // Confirms that the shift change reached the browser before the button is tried; without
        // it a row could give the right result for the wrong reason.
        ASSERT_EQ(browser.shiftHeld, row.shift);
        Heard heard;
        const uint32_t previous = controller->Id("Previous Preset");
        // Change itself does not notify this listener, as the rows expecting 0 notices show. So
        // the one notice in the first row is the write of 0.0 with origin 2, not the press with
        // origin 5.
        controller->RegisterParamListener(previous, &heard);
        controller->Change("Previous Preset", 1.0f, 5);
        EXPECT_FLOAT_EQ(controller->GetParamValue(previous), row.stored);
        ASSERT_EQ(heard.changes.size(), row.heard);
        if (row.heard > 0) {
            EXPECT_EQ(heard.changes[0], (std::pair<float, int32_t>{0.0f, 2}));
        }
        // The event is recorded in all three rows, whether or not the button is set back.
        EXPECT_EQ(controller->Events("Previous").size(), 1u);
        // The listener dies at the end of this pass, before the controller does, so it has to be
        // taken off the controller's list here.
        heard.StopListening(previous);
    }
}

// The controller's "All" entry of the types and subtypes lists: with
// include_all_type_subtype on the editor's and the controller's lists, with
// include_all_type_subtype_only_on_controller besides on the controller's
// list alone. Choosing it there drops the types filter.
TEST(BaseControllerCommandDispatchRows, TheControllersAllEntryGoesToTheTypesLists)
{
    struct Row
    {
        ControllerFlags flags;
        bool editorAll;
        bool controllerAll;
    };
    // The second flag narrows the first and has no effect alone: the last row behaves like the row
    // without flags.
    const Row rows[] = {
        {0, false, false},
        {ControllerFlag::include_all_type_subtype, true, true},
        {ControllerFlag::include_all_type_subtype | ControllerFlag::include_all_type_subtype_only_on_controller, false,
         true},
        {ControllerFlag::include_all_type_subtype_only_on_controller, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.flags);
        testsupport::TempFolder folder;
        testsupport::ScopedEnvironment dataRoot{"KESTROLYN_DATA_ROOT", folder.path};
        RowsControllerPtr controller = MakeRowsController();
        PresetBrowserController& browser = controller->StartBrowsing(row.flags);
        PresetBrowserModel model{folder / "db.db3",
                                 {Vellmar::DuveZezorizIdo::GetInstrumentName(Vellmar::DuveZezorizIdo::kOwnInstrumentId,
                                                                             true)}};
        model.AddInstrumentsAndVariations({Vellmar::DuveZezorizIdo::kOwnInstrumentId});
        browser.SetModel(&model);
        // Two "Bass" presets and one "Keys" preset make the results tell the filters apart: "Keys"
        // leaves 1 row, no types filter leaves 3.
        ControllerTesting::AddBankPresets(model, folder, {{"Alpha", "Bass"}, {"Beta", "Keys"}, {"Gamma", "Bass"}});
        browser.UpdatePresetList(true, false);
        // With two items, 1.0 selects index 1, "Keys", the definition StartBrowsing added with
        // this row's flags. The list modes are checked after this change because it brings those
        // flags to the lists.
        controller->Change("MIDI Controller", 1.0f, 5);
        EXPECT_EQ(browser.GetTypesController().IsAllItemMode(), row.controllerAll);
        EXPECT_EQ(browser.GetSubtypesController().IsAllItemMode(), row.controllerAll);

        browser.EnterCategoryBrowsing();
        browser.ValidateFilter(); // "Types" opens
        ASSERT_NE(browser.GetOpenFilterList(), nullptr);
        std::vector<std::string> values;
        for (const auto& entry : browser.GetOpenFilterList()->entries)
            values.push_back(entry.name);
        // Each type is listed once although two presets are "Bass", and "All" stands ahead of the
        // types.
        const std::vector<std::string> plain{"Bass", "Keys"};
        const std::vector<std::string> withAll{"All", "Bass", "Keys"};
        EXPECT_EQ(values, row.controllerAll ? withAll : plain);
        // The editor's own items are counted apart from the controller's list, since the third row
        // has "All" in one and not in the other. Counting also reveals an entry added twice.
        const std::vector<std::string>& editorItems = browser.GetTypesController().GetItems();
        EXPECT_EQ(std::count(editorItems.begin(), editorItems.end(), SmartFilledController::kAllItem),
                  row.editorAll ? 1 : 0);

        if (row.controllerAll) {
            // The first argument is a number of steps. From "All" at index 0, two steps reach
            // "Keys" at index 2; one more step passes the end of the three entries and returns to
            // index 0.
            browser.BrowseFilter(2, 0.0f, true); // "Keys"
            browser.ValidateFilter();
            EXPECT_EQ(model.resultRows.size(), 1u);
            browser.BrowseFilter(1, 0.0f, true); // around to "All"
            EXPECT_EQ(browser.GetFilterInfo().name, "All");
            browser.ValidateFilter();
            // "All" is not kept as a selected item: choosing it empties the selection, and an
            // empty selection lets all three presets through.
            EXPECT_TRUE(browser.GetTypesController().GetSelectedItems().empty());
            EXPECT_EQ(model.resultRows.size(), 3u);
        }
        // The model is declared after the controller and is destroyed first, so the browser must
        // let go of it while both still exist.
        browser.SetModel(static_cast<PresetBrowserModel*>(nullptr));
    }
}

} // namespace
