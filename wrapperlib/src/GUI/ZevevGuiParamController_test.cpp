/*
 * Checks the widget bridge from both ends: edits go in through the bridge or the controller, and
 * the results are read from the bridge's getters, a recording view or a learn record. Each test
 * makes its own controller, so parameter values and registrations do not carry over between tests.
 * The views, where used, are declared before the bridge and the controller before both, so the
 * bridge is destroyed first and never outlives what it points at. The recording view keeps full
 * refreshes in updated and value notifications in notified, and several tests compare the whole
 * list, so a second, unwanted refresh fails as surely as a missing one.
 */
#include "wrapperlib/src/GUI/ZevevGuiParamController.h"

#include "wrapperlib/src/GUI/GuiBindingFixture_test.h"
#include "wrapperlib/src/Params/ParameterRegistry.h"
#include "wrapperlib/src/actions/ParamInfoModifier.h"

#include "basictools/xml/xml_tools.h"

#include "pluginterfaces/gui/iplugview.h"

#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

using namespace GuiBindingTesting;
using LearnRecord = Vellmar::DuveZezorizIdo::MidiAssignable;

namespace {

TEST(ZevevGuiParamController, ItemsFollowTheValue)
{
    GuiControllerPtr controller = MakeGuiController();
    ZevevGuiParamController bridge(*controller, kMode, nullptr, nullptr, nullptr);
    // value, item index, text
    const std::tuple<float, int32_t, std::string> rows[] = {{1.0f, 4, "Noise"}, {0.0f, 0, "Saw"}, {0.5f, 2, "Tri"}};
    // With five items the index is the value times four: 1.0 gives 4, 0.5 gives 2 and 0.0 gives 0.
    // The rows do not run in ascending order, so each step is a real change of value.
    for (const auto& [value, index, text] : rows) {
        SCOPED_TRACE(value);
        controller->PerformEdit(2, kMode, ::ParamValue(value));
        EXPECT_EQ(bridge.GetItemIndex(), index);
        EXPECT_EQ(bridge.GetPlainValue(), index);
        // An item's text is found although the bridge has no view; the scaled number texts checked
        // further down need one.
        EXPECT_EQ(bridge.GetValueText(), text);
    }
    EXPECT_EQ(bridge.GetNbValues(), 5);
    EXPECT_TRUE(bridge.IsDiscrete());
}

// Shared by the two tests below so that both locales are held to the same rows. The plain number
// comes from the view's text and the parameter decides the scale: kAttack's plain value is in
// seconds, so 0.25 shows as 250 ms, while kDelay's is in milliseconds, so 1234.0 shows as 1.234 s.
void ExpectUnitScales()
{
    GuiControllerPtr controller = MakeGuiController();
    // parameter, the view's plain text, shown text
    const std::tuple<uint32_t, std::string, std::string> rows[] = {
        {kAttack, "0.25", "250 ms"},   {kAttack, "1.5", "1.50 s"},      {kDelay, "1234.0", "1.234 s"},
        {kDelay, "12.0", "12.0 ms"},   {kCutoff, "440", "440.0 Hz"},    {kCutoff, "2500", "2.50 kHz"},
        {kLevel, "-3.0", "-3.0 dB"},   {kPlain, "0.5", "0.5"},
        // A millisecond value is shown as given: through seconds it read 2.3.
        {kDelay, "2.25", "2.2 ms"},
    };
    // The last row is a rounding tie: 2.25 has an exact binary form, so one decimal could go
    // either way, and 2.2 is expected. A detour through seconds would disturb the tie.
    for (const auto& [id, text, shown] : rows) {
        SCOPED_TRACE(text);
        RecordingView view;
        view.text = text;
        ZevevGuiParamController bridge(*controller, id, nullptr, &view, nullptr);
        EXPECT_EQ(bridge.GetValueText(), shown);
    }
    // Without a view there is no plain text to scale, so the result is empty rather than a number
    // worked out from the stored value.
    ZevevGuiParamController unbound(*controller, kAttack, nullptr, nullptr, nullptr);
    EXPECT_EQ(unbound.GetValueText(), "");
}

TEST(ZevevGuiParamController, ValueTextsSwitchTheirUnitsScale)
{
    ExpectUnitScales();
}

// The views print "C"-locale texts whatever the host's locale: "1.5" under a
// comma-decimal locale used to read as 1.
TEST(ZevevGuiParamController, ValueTextsAreTheSameUnderACommaDecimalLocale)
{
    // The locale has to be in force before the helper runs, since the texts are parsed and
    // formatted inside it.
    testsupport::ScopedCommaDecimalLocale locale;
    KESTROLYN_SKIP_WITHOUT_COMMA_LOCALE(locale);
    ExpectUnitScales();
}

// An info modifier's mapping and unit reach the editor, which reads the
// parameter's descriptor.
TEST(ZevevGuiParamController, AnInfoModifiersRangeAndUnitReachTheEditor)
{
    // This must be the parameter the modifier's XML calls P6; otherwise the checks below would
    // read a descriptor the modifier never touched.
    constexpr uint32_t kTarget = kPlain + 1;
    GuiControllerPtr controller = MakeGuiController();
    // The descriptor tables are the process's: the test's changes are undone.
    ParamDescriptor& described =
        *InstrumentParamDescArray::GetInstance().Find(kGuiInstrument).GetMutableDescriptor(kTarget);
    // Holds a reference to the live descriptor together with copies of its mapping and unit, taken
    // here before the modifier can change them. It is declared before the modifier and the bridge,
    // so both are gone when the old values are put back.
    struct Restore
    {
        ParamDescriptor& descriptor;
        Vellmar::MappingTools::RangedPotardMapping mapping;
        std::string unit;
        // Done in a destructor so that it also runs when the ASSERT below leaves the test early.
        ~Restore()
        {
            descriptor.mMapping = mapping;
            descriptor.mUnit = unit;
        }
    } restore{described, described.mMapping, described.mUnit};

    std::unique_ptr<ParamInfoModifier> modifier;
    std::string entries;
    // One entry for each item of kMode, all with the same range and unit, so the expected result
    // does not depend on which item is selected.
    for (const char* item : {"Saw", "Square", "Tri", "Pulse", "Noise"})
        entries += std::string(R"(<child name=")") + item + R"(" mapping="linear" mapping-min="20" )"
                   + R"(mapping-max="2000" unit="Hz"/>)";
    const auto document = xml_tools::CreateDocumentFromString(
        R"(<param_info_modifier src="Mode" dest="P6">)" + entries + "</param_info_modifier>", false);
    ActionsContext context;
    // The src and dest names are resolved through the lambda to parameter ids of slot 0.
    modifier = ParamInfoModifier::Create(
        document->root, [&](const std::string& name) { return controller->FindParamIdByName(0, name); },
        controller.get(), context);
    // Selects item 2, "Tri", once the modifier exists, so that its entry is in force before the
    // bridge is made and read.
    controller->PerformEdit(2, kMode, ::ParamValue(0.5f));

    ZevevGuiParamController bridge(*controller, kTarget, nullptr, nullptr, nullptr);
    EXPECT_EQ(bridge.GetUnit(), "Hz");
    ASSERT_NE(bridge.GetMapping(), nullptr);
    EXPECT_FLOAT_EQ(bridge.GetMapping()->minValue, 20.0f);
    EXPECT_FLOAT_EQ(bridge.GetMapping()->maxValue, 2000.0f);
    controller->PerformEdit(2, kTarget, ::ParamValue(0.5f));
    // Linear mapping: 20 + 0.5 * (2000 - 20) = 1010. The tolerance leaves room for float rounding.
    EXPECT_NEAR(bridge.GetPlainValue(), 1010.0f, 1e-2f);
}

TEST(ZevevGuiParamController, AnEditIsNotEchoedToItsBridgeButReachesAnother)
{
    GuiControllerPtr controller = MakeGuiController();
    RecordingView first;
    RecordingView second;
    ZevevGuiParamController editing(*controller, kLevel, nullptr, &first, nullptr);
    ZevevGuiParamController watching(*controller, kLevel, nullptr, &second, nullptr);
    // The filter on echoes compares origin numbers, so two bridges on one parameter must not share
    // one; otherwise the second view would miss the first one's edits.
    EXPECT_NE(editing.GetOriginToken(), watching.GetOriginToken());
    EXPECT_TRUE(editing.SetValue(0.3f, false));
    EXPECT_TRUE(first.updated.empty());
    EXPECT_EQ(second.updated, (std::vector<int32_t>{static_cast<int32_t>(kLevel)}));
    // The watching bridge stores no value of its own making here: the edit went through the other
    // bridge and is read back from the shared parameter.
    EXPECT_FLOAT_EQ(watching.GetValue(), 0.3f);
    // With update the editing view is refreshed by the bridge itself.
    editing.SetValue(0.4f, true);
    // Exactly one entry: the refresh asked for by update is not doubled by a notification of the
    // edit.
    EXPECT_EQ(first.updated, (std::vector<int32_t>{static_cast<int32_t>(kLevel)}));
}

// The edit observer hears a control's gesture and its notifying edits, with
// the user data the control was made with.
TEST(ZevevGuiParamController, GesturesAndNotifyingEditsReachTheEditObserverWithTheUserData)
{
    // Records the kind of call, the parameter and the user data pointer in one list, so the
    // comparison at the end also checks their order. It is declared before the controller and
    // therefore outlives it.
    struct Observer final : Vellmar::WrapperLib::IParamEditObserver
    {
        void OnEditBegin(uint32_t id, void* data) override { events.emplace_back("begin", id, data); }
        void OnEditEnd(uint32_t id, void* data) override { events.emplace_back("end", id, data); }
        void OnEditChange(uint32_t id, void* data) override { events.emplace_back("change", id, data); }
        std::vector<std::tuple<std::string, uint32_t, void*>> events;
    } observer;
    GuiControllerPtr controller = MakeGuiController();
    int userData = 0;
    RecordingView view;
    ZevevGuiParamController bridge(*controller, kLevel, &userData, &view, nullptr);
    bridge.BeginEdit();
    bridge.SetValue(0.25f, true); // no observer yet
    // The gesture is already open at this point. The observer is not told of the earlier begin or
    // change, so its list starts with the next notifying edit.
    controller->SetEditObserver(&observer);
    bridge.SetValue(0.5f, true);
    // With update false the value is set but no change event is sent, which is why the expected
    // list holds a single change.
    bridge.SetValue(0.6f, false);
    bridge.EndEdit();
    controller->SetEditObserver(nullptr);
    // Begun after the observer was removed, so it must leave no event behind.
    bridge.BeginEdit();
    using Event = std::tuple<std::string, uint32_t, void*>;
    const std::vector<Event> expected = {{"change", kLevel, &userData}, {"end", kLevel, &userData}};
    EXPECT_EQ(observer.events, expected);
    // Closes the second gesture, so that each BeginEdit in the test has its EndEdit before the
    // bridge is destroyed.
    bridge.EndEdit();
}

TEST(ZevevGuiParamController, ABoundWidgetFollowsTheHost)
{
    GuiControllerPtr controller = MakeGuiController();
    RecordingView view;
    ZevevGuiParamController bridge(*controller, kCutoff, nullptr, &view, nullptr);
    // The host's entry point takes a double; the bridge reports the value as a float, hence the
    // float comparison below.
    ASSERT_EQ(controller->setParamNormalized(kCutoff, 0.7), Steinberg::kResultOk);
    EXPECT_EQ(view.updated, (std::vector<int32_t>{static_cast<int32_t>(kCutoff)}));
    EXPECT_FLOAT_EQ(bridge.GetValue(), 0.7f);
}

TEST(ZevevGuiParamController, AMidiPositionReachesTheViewAsAValue)
{
    GuiControllerPtr controller = MakeGuiController();
    RecordingView view;
    ZevevGuiParamController bridge(*controller, kCutoff, nullptr, &view, nullptr);
    // Calls the bridge directly with origin 6 and leaves the parameter itself alone, so the 0.6
    // the view receives can only come from the notification's argument.
    bridge.ParamChangedNotification(kCutoff, ::ParamValue(0.6f), 6);
    EXPECT_TRUE(view.updated.empty());
    ASSERT_EQ(view.notified.size(), 1u);
    EXPECT_FLOAT_EQ(view.notified[0].second, 0.6f);
}

::ParamValue Ints(std::vector<int32_t> ints)
{
    // The size is in bytes: six ints make 24, five make 20 and two make 8.
    return ::ParamValue(ints.data(), ints.size() * sizeof(int32_t));
}

TEST(ZevevGuiParamController, AssignmentPayloadsAreReadWithinTheirSize)
{
    GuiControllerPtr controller = MakeGuiController();
    const uint32_t changed = *controller->GetParameterRegistry()->GetReservedInternalParamId(4, 0);
    // Ties the id found through the registry to the fixture's constant, so a change in the
    // reserved parameters stops the test here instead of failing every row.
    ASSERT_EQ(changed, kAssignmentChanged);
    // The payload sent, whether its size is reported as an error, and the controller and channel
    // the record should then hold; -1 means the record was left unset.
    struct Row
    {
        std::vector<int32_t> payload;
        bool logged;
        int32_t assignedController;
        int32_t assignedChannel;
    };
    // A short payload is read as far as it goes, never beyond its size (the
    // channel of an 8-byte payload stays unset rather than read past its end).
    const Row rows[] = {
        {{-1, 7, 3, 0, 0, 0}, false, 7, 3},
        {{-1, 7, 3, 0, 0}, true, 7, 3},
        {{-1, 7}, true, 7, -1},
        {{static_cast<int32_t>(kCutoff), 9, 2, 0, 0, 0}, false, -1, -1},
    };
    // View, bridge and record are new for each row, so a value read from one payload cannot pass
    // for the result of the next.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.payload.size());
        testsupport::LogCapture log("gui error\n");
        RecordingView view;
        ZevevGuiParamController bridge(*controller, kLevel, nullptr, &view, nullptr);
        LearnRecord record;
        bridge.SetMidiAssignable(&record);
        // The bridge is bound to kLevel. In the last row the first int names kCutoff, so the
        // payload is for another parameter and the record stays as it was, although its size is
        // right.
        bridge.ParamChangedNotification(changed, Ints(row.payload), 2);
        EXPECT_EQ(record.controller, row.assignedController);
        EXPECT_EQ(record.channel, row.assignedChannel);
        // The view is repainted only when the record changed: once for the first three rows and
        // not at all for the last.
        EXPECT_EQ(view.notified.size(), row.assignedController != -1 ? 1u : 0u);
        // The message can be checked only while this log channel and level are active; the record
        // checks above hold either way. For the five-int row the text ends in "is 20 should be
        // :24".
        if (testsupport::LogCapture::Active("gui", 4)) {
            const std::string text = "ParamIdMidiAssignmentChanged data value size is wrong for param :"
                                     + std::to_string(changed) + ", is " + std::to_string(row.payload.size() * 4)
                                     + " should be :24";
            EXPECT_EQ(log.Matching(4, text).size(), row.logged ? 1u : 0u);
        }
    }
}

// A bridge made after the editor's full notification (a page built when first
// shown) shows what that notification would have given it: its parameter's
// value and the learn mode and selection in force.
TEST(ZevevGuiParamController, ABridgeMadeLaterShowsTheCurrentValueAndLearnState)
{
    GuiControllerPtr controller = MakeGuiController();
    ParameterRegistry& registry = *controller->GetParameterRegistry();
    const uint32_t learn = *registry.GetReservedInternalParamId(2, 0);
    const uint32_t selected = *registry.GetReservedInternalParamId(3, 0);
    // Both edits come before the bridge exists, so it cannot have heard them; the record can get
    // them only from ShowCurrentState.
    controller->PerformEdit(2, learn, ::ParamValue(1.0f));
    // The selection parameter carries a parameter id as a float, which is exact for ids up to
    // 2^24.
    controller->PerformEdit(2, selected, ::ParamValue(static_cast<float>(kLevel)));
    RecordingView view;
    ZevevGuiParamController bridge(*controller, kLevel, nullptr, &view, nullptr);
    ASSERT_TRUE(bridge.IsMidiAssignable());
    LearnRecord record;
    record.assignable = true;
    bridge.SetMidiAssignable(&record);

    bridge.ShowCurrentState();
    EXPECT_TRUE(record.midiLearnOn);
    EXPECT_TRUE(record.selectedForLearn);
    // One refresh for the bound parameter, even though the value, the learn mode and the selection
    // are all brought up to date.
    EXPECT_EQ(view.updated, std::vector<int32_t>{static_cast<int32_t>(kLevel)});

    // Learn off and another parameter selected: shown as they are now.
    controller->PerformEdit(2, learn, ::ParamValue(0.0f));
    controller->PerformEdit(2, selected, ::ParamValue(static_cast<float>(kCutoff)));
    bridge.ShowCurrentState();
    EXPECT_FALSE(record.midiLearnOn);
    EXPECT_FALSE(record.selectedForLearn);
}

TEST(ZevevGuiParamController, TheDescriptorIsReadAsIs)
{
    GuiControllerPtr controller = MakeGuiController();
    ZevevGuiParamController bridge(*controller, kCutoff, nullptr, nullptr, nullptr);
    EXPECT_EQ(bridge.GetName(), "Cutoff");
    // The unit is the descriptor's raw text, covering both scales; choosing Hz or kHz is left to
    // GetValueText.
    EXPECT_EQ(bridge.GetUnit(), "Hz-kHz");
    EXPECT_TRUE(bridge.HasName());
    EXPECT_FALSE(bridge.IsDiscrete());
    EXPECT_TRUE(bridge.GetTextArray().empty());
    EXPECT_TRUE(bridge.IsMidiAssignable());
    EXPECT_TRUE(bridge.IsAutomatableSingleMapping());
    EXPECT_TRUE(bridge.IsModifiedOnChange());
    EXPECT_FALSE(bridge.IsDataParameter());
    ZevevGuiParamController data(*controller, kAssignmentChanged, nullptr, nullptr, nullptr);
    EXPECT_TRUE(data.IsDataParameter());
    EXPECT_EQ(data.GetDataSize(), 24);
    // Starts at zero so that the 24 checked below must have been written by GetData; it agrees
    // with the descriptor's GetDataSize.
    size_t size = 0;
    EXPECT_NE(data.GetData(size), nullptr);
    EXPECT_EQ(size, 24u);
}

// The widgets' loading query holds while an editor is built, so that the
// values sent to the new widgets are not taken for the user's edits.
TEST(ZevevGuiParamController, TheLoadingQueryHoldsWhileAnEditorIsBuilt)
{
    GuiControllerPtr controller = MakeGuiController();
    ZevevGuiParamController bridge(*controller, kCutoff, nullptr, nullptr, nullptr);
    EXPECT_FALSE(bridge.IsLoading());
    // The marks are counted, not a plain on and off: two opened and one closed leaves one, so
    // loading holds until the second is closed.
    controller->SetGuiLoading(true);
    controller->SetGuiLoading(true);
    controller->SetGuiLoading(false);
    EXPECT_TRUE(bridge.IsLoading()) << "one mark is still open";
    controller->SetGuiLoading(false);
    EXPECT_FALSE(bridge.IsLoading());
    // The parts' flags are separate from the marks: one part being built is enough although no
    // mark is open.
    controller->mSlotGuiBuilding[1] = true;
    EXPECT_TRUE(bridge.IsLoading()) << "a part's editor is being built";
    controller->mSlotGuiBuilding[1] = false;
    EXPECT_FALSE(bridge.IsLoading());
}

TEST(ZevevGuiParamController, StateAndTextKindsFollowTheDescriptorFlags)
{
    GuiControllerPtr controller = MakeGuiController();
    struct Row
    {
        uint32_t id;
        bool partOfState;
        bool partOfPresets;
        bool textData;
        bool streamData;
    };
    // kPreference is the row that tells state from presets: it is saved with the state but left
    // out of presets. kMeter is in neither.
    const Row rows[] = {
        {kCutoff, true, true, false, false},    {kAssignmentChanged, true, true, false, false},
        {kSamplePath, true, true, true, false}, {kMeter, false, false, false, false},
        {kSavedView, true, true, false, false}, {kStream, true, true, false, true},
        {kPreference, true, false, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        ZevevGuiParamController bridge(*controller, row.id, nullptr, nullptr, nullptr);
        EXPECT_EQ(bridge.IsPartOfState(), row.partOfState);
        EXPECT_EQ(bridge.IsPartOfPresets(), row.partOfPresets);
        // There is no column of its own for this: a change counts as a modification exactly when
        // the parameter is part of the state.
        EXPECT_EQ(bridge.IsModifiedOnChange(), row.partOfState);
        EXPECT_EQ(bridge.IsTextData(), row.textData);
        EXPECT_EQ(bridge.IsStreamData(), row.streamData);
    }
}

TEST(ZevevGuiParamController, RebindingMovesTheRegistrationAndKeepsTheOrigin)
{
    GuiControllerPtr controller = MakeGuiController();
    RecordingView view;
    ZevevGuiParamController bridge(*controller, kAttack, nullptr, &view, nullptr);
    const int32_t origin = bridge.GetOriginToken();
    bridge.Rebind(kDelay, &view);
    EXPECT_EQ(bridge.GetOriginToken(), origin);
    EXPECT_EQ(bridge.GetName(), "Delay");
    // The old parameter is edited first. Had its registration stayed behind, kAttack would appear
    // in the list ahead of kDelay.
    controller->PerformEdit(2, kAttack, ::ParamValue(0.2f));
    controller->PerformEdit(2, kDelay, ::ParamValue(0.2f));
    // A single entry also shows that Rebind does not refresh the view by itself; the refresh comes
    // from the edit that follows.
    EXPECT_EQ(view.updated, (std::vector<int32_t>{static_cast<int32_t>(kDelay)}));
}

// The controller with the instrument in slot 0 and an editor of the test's own.
class EditorController : public GuiController
{
public:
    // The layout file is set at construction, so it is known before the first createView builds
    // the editor from it.
    explicit EditorController(const std::string& gui) { mGUIXML = gui; }
};

TEST(ZevevGuiParamController, EveryNewViewTellsTheWidgetsKeptFromTheLastOneWhatTheyShow)
{
    // JUCE components need a message manager; creating it here makes this thread the message
    // thread before any editor is built.
    juce::MessageManager::getInstance();
    testsupport::TempFolder folder;
    const std::string gui = folder.MakeFile("gui/main_gui.xml", R"(<?xml version="1.0"?>
<rootnode>
  <resolutions><resolution name="100%" w="320" h="200"/></resolutions>
  <components x="0" y="0" w="320" h="200"/>
</rootnode>)");
    std::unique_ptr<EditorController, GuiControllerDeleter> controller(new EditorController(gui));
    RecordingView view;
    // Stands for a widget kept between views: it is registered before the first view and stays
    // through the second.
    ZevevGuiParamController bridge(*controller, kCutoff, nullptr, &view, nullptr);
    Steinberg::IPlugView* first = controller->createView(Steinberg::Vst::ViewType::kEditor);
    ASSERT_NE(first, nullptr);
    // Closes the first view by giving up the reference createView handed to the caller.
    first->release();
    // Set while no view is open, as a load sets it: the listeners are not told.
    controller->PerformEdit(ToInt(EditSource::Silent), kCutoff, ::ParamValue(0.7f));
    // Drops whatever the first view caused, so what is counted below comes from opening the second
    // view.
    view.updated.clear();
    // The next view reuses the editor built for the first one.
    Steinberg::IPlugView* second = controller->createView(Steinberg::Vst::ViewType::kEditor);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(view.updated, (std::vector<int32_t>{static_cast<int32_t>(kCutoff)}));
    EXPECT_FLOAT_EQ(bridge.GetValue(), 0.7f);
    // The view is released while the bridge and the controller still exist.
    second->release();
}

} // namespace
