// The editor of an initialised controller that carries the product's
// description: a MIDI controller that the host delivers through its helper
// parameter and moves an assigned parameter takes the parameter tooltip and
// the hovered parameter away when the selected hardware controller displays
// values itself; a controller without assignment leaves them.
#include "wrapperlib/src/VST3/BaseController.h"
#include "wrapperlib/src/GUI/ProductEditorFixture_test.h"

#include "wrapperlib/src/Hardware/OutputHWManager.h"
#include "wrapperlib/src/Midi/OutputMidiManager.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"

#include "duvezezorizido/src/DeclarativeUI/UIBuilder.h"
#include "duvezezorizido/src/widgets/popups/MessageManager.h"
#include "duvezezorizido/src/widgets/popups/TooltipManager.h"
#include "duvezezorizido/src/widgets/text/AutoScrollLabel.h"

#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace {

using namespace Steinberg;
namespace Dz = Vellmar::DuveZezorizIdo;
using Vellmar::WrapperLib::BaseController;

// The status line, a knob, and the message manager: the product's own (a
// plain one) or one that asks the engine for the hovered parameter's text.
std::string Gui(const std::string& messageManagerAttributes)
{
    return R"(<?xml version="1.0"?>
<rootnode>
  <resolutions><resolution name="100%" w="600" h="200"/></resolutions>
  <sharedcomponents><messagemanager show-description="2" )"
           + messageManagerAttributes + R"(/></sharedcomponents>
  <components x="0" y="0" w="600" h="200">
    <autoscroll-label title="Toolbar_bottom_Description" x="0" y="180" w="600" h="20"/>
    <softknob title="BruteFactor" param="KestrolynVCF_BruteFactor" x="0" y="60" w="90" h="90"/>
  </components>
</rootnode>)";
}
const char* const kControlled = R"(multiple_params="1" param="ToolTipUpdate,ToolTipText")";

constexpr int kAssignedController = 20;
constexpr int kFreeController = 21;

using EditorTesting::RunUntil;

// A hovered parameter as the controlled message manager reads it.
struct HoveredView : Dz::IHoveredParameterView
{
    int32_t GetMainEngineIndex() const override { return 7; }
    std::string GetViewTitle() const override { return "Brute Factor"; }
    Dz::DeclarativeUI::IParameterController* GetMainParameter() const override { return nullptr; }
    Dz::SmartComponent* GetViewComponent() override { return component; }
    Dz::SmartComponent* component = nullptr;
};

class EditorTooltipsMidiControllers : public EditorTesting::ProductEditorTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(InitializeController());
        const std::optional<uint32_t> id = Vellmar::WrapperLib::InstrumentParamDesc::FindParamByName(
            BaseController::ProductInstrumentIndex, "KestrolynVCF_BruteFactor");
        ASSERT_TRUE(id);
        bruteFactor = *id;
        ASSERT_TRUE(controller->SetMIDICCAssigned(static_cast<int32_t>(bruteFactor), kAssignedController, 0, false));
        ASSERT_EQ(controller->GetParamAssignedToController(kFreeController, 0, false), -1);
        ASSERT_NO_FATAL_FAILURE(SelectHardwareController(Vellmar::WrapperLib::ControllerFlag::display_values));
    }

    // The selected hardware controller: one of these flags.
    void SelectHardwareController(Vellmar::WrapperLib::ControllerFlags flags)
    {
        Vellmar::WrapperLib::OutputMidiManager* output = controller->GetOutputMidiManager();
        ASSERT_NE(output, nullptr);
        Vellmar::WrapperLib::ControllerDefinition definition;
        definition.controllerName = "Tooltip Test Keys " + std::to_string(flags);
        definition.flags = flags;
        output->GetControllers().push_back(definition);
        output->SetCurrentControllerName(definition.controllerName);
    }

    Dz::UIBuilder& Builder() { return *controller->GetSlotRecord(0, false).mUIBuilder; }
    Dz::SmartComponent& Knob() { return *Builder().shared.components.at("BruteFactor"); }
    Dz::MessageManagerControlled& Controlled()
    {
        return dynamic_cast<Dz::MessageManagerControlled&>(*Builder().shared.components.at("Message Manager"));
    }
    Dz::ParamTooltipManager& Tooltips() { return *Builder().shared.paramTooltipManager; }
    std::string Status()
    {
        return dynamic_cast<Dz::AutoScrollLabel&>(*Builder().shared.components.at("Toolbar_bottom_Description"))
            .GetText();
    }
    // The mouse over the knob: the status line shows its parameter.
    void HoverKnob()
    {
        Knob().mouseEnter(EditorTesting::EventOn(Knob()));
        ASSERT_EQ(Tooltips().GetCurrent(), &Knob());
        ASSERT_NE(Status(), "");
    }
    // The mouse over the knob of the controlled message manager, which
    // then asks the engine for the hovered parameter.
    void HoverKnobControlled()
    {
        ASSERT_NO_FATAL_FAILURE(HoverKnob());
        hovered.component = &Knob();
        Controlled().SetHoveredView(&hovered);
        ASSERT_EQ(Controlled().GetHoveredIndex(), 7);
        ASSERT_TRUE(Controlled().isTimerRunning(Dz::MessageManager::kRequestTimer));
    }
    // The controller's value on channel 1, as hosts deliver it.
    void SendController(int number, double value)
    {
        Vst::ParamID helper = Vst::kNoParamId;
        ASSERT_EQ(controller->getMidiControllerAssignment(0, 0, static_cast<Vst::CtrlNumber>(number), helper),
                  kResultTrue);
        ASSERT_EQ(controller->setParamNormalized(helper, value), kResultOk);
    }
    bool TooltipHidden()
    {
        return Tooltips().GetCurrent() == nullptr && !Tooltips().isTimerRunning() && Status().empty();
    }

    uint32_t bruteFactor = 0;
    HoveredView hovered;
};

TEST_F(EditorTooltipsMidiControllers, AnAssignedControllerHidesTheHoveredKnobsTooltip)
{
    ASSERT_NO_FATAL_FAILURE(OpenEditor(Gui("")));
    ASSERT_NO_FATAL_FAILURE(HoverKnob());
    ASSERT_TRUE(Tooltips().isTimerRunning()) << "the tooltip is shown again every 50 ms";
    // On the message thread the change takes the tooltip at once.
    SendController(kAssignedController, 0.9);
    EXPECT_TRUE(TooltipHidden()) << "status \"" << Status() << "\"";
    EXPECT_NEAR(controller->getParamNormalized(bruteFactor), 0.9, 1e-6);

    // Entering the knob again shows it once more.
    ASSERT_NO_FATAL_FAILURE(HoverKnob());
}

TEST_F(EditorTooltipsMidiControllers, AnAssignedControllerClearsTheHoveredParameter)
{
    ASSERT_NO_FATAL_FAILURE(OpenEditor(Gui(kControlled)));
    ASSERT_NO_FATAL_FAILURE(HoverKnobControlled());
    SendController(kAssignedController, 0.9);
    EXPECT_EQ(Controlled().GetHoveredIndex(), -1);
    EXPECT_FALSE(Controlled().isTimerRunning(Dz::MessageManager::kRequestTimer));
    EXPECT_TRUE(TooltipHidden()) << "status \"" << Status() << "\"";
    EXPECT_NEAR(controller->getParamNormalized(bruteFactor), 0.9, 1e-6);
}

// A host's controller thread: the editors are cleared on the message thread.
using EditorTooltipsMidiControllersThreaded = EditorTooltipsMidiControllers;

TEST_F(EditorTooltipsMidiControllersThreaded, AHostThreadsControllerClearsOnTheMessageThread)
{
    ASSERT_NO_FATAL_FAILURE(OpenEditor(Gui(kControlled)));
    ASSERT_NO_FATAL_FAILURE(HoverKnobControlled());
    std::thread hostThread([&] { controller->ClearEditorHoveredParameters(); });
    hostThread.join();
    EXPECT_EQ(Controlled().GetHoveredIndex(), 7) << "not touched off the message thread";
    EXPECT_TRUE(RunUntil([&] { return Controlled().GetHoveredIndex() == -1; }));
    EXPECT_FALSE(Controlled().isTimerRunning(Dz::MessageManager::kRequestTimer));
}

// What the controller keyboard shows of the moved parameter is the editor's
// description line until the controller's display ends 2 s later.
TEST_F(EditorTooltipsMidiControllers, TheControllersFeedbackTextShowsInTheDescriptionLine)
{
    ASSERT_NO_FATAL_FAILURE(OpenEditor(Gui("")));
    ASSERT_EQ(Status(), "");
    SendController(kAssignedController, 0.9);
    const Vellmar::WrapperLib::OutputHWManager& hardware = *controller->GetOutputHWManager();
    ASSERT_TRUE(RunUntil([&] { return !hardware.GetControllerFeedbackText().empty(); }));
    EXPECT_EQ(hardware.GetControllerFeedbackText().rfind("Brute", 0), 0u) << hardware.GetControllerFeedbackText();
    EXPECT_EQ(Status(), hardware.GetControllerFeedbackText());
    EXPECT_TRUE(RunUntil([&] { return hardware.GetControllerFeedbackText().empty(); }));
    EXPECT_EQ(Status(), "");
}

TEST_F(EditorTooltipsMidiControllers, AControllerWithoutAssignmentLeavesThemShown)
{
    ASSERT_NO_FATAL_FAILURE(OpenEditor(Gui(kControlled)));
    ASSERT_NO_FATAL_FAILURE(HoverKnobControlled());
    const std::string status = Status();
    SendController(kFreeController, 0.9);
    EXPECT_EQ(Controlled().GetHoveredIndex(), 7);
    EXPECT_EQ(Tooltips().GetCurrent(), &Knob());
    EXPECT_EQ(Status(), status);
}

TEST_F(EditorTooltipsMidiControllers, AControllerThatDoesNotDisplayValuesLeavesThemShown)
{
    ASSERT_NO_FATAL_FAILURE(SelectHardwareController(0));
    ASSERT_NO_FATAL_FAILURE(OpenEditor(Gui(kControlled)));
    ASSERT_NO_FATAL_FAILURE(HoverKnobControlled());
    const std::string status = Status();
    SendController(kAssignedController, 0.9);
    EXPECT_NEAR(controller->getParamNormalized(bruteFactor), 0.9, 1e-6);
    EXPECT_EQ(Controlled().GetHoveredIndex(), 7);
    EXPECT_EQ(Tooltips().GetCurrent(), &Knob());
    EXPECT_EQ(Status(), status);
}

TEST_F(EditorTooltipsMidiControllers, AClosedEditorsKeptGuiIsLeftAlone)
{
    ASSERT_NO_FATAL_FAILURE(OpenEditor(Gui(kControlled)));
    ASSERT_NO_FATAL_FAILURE(HoverKnobControlled());
    view.reset();
    ASSERT_NE(controller->GetSlotRecord(0, false).mUIBuilder, nullptr);
    SendController(kAssignedController, 0.4);
    EXPECT_NEAR(controller->getParamNormalized(bruteFactor), 0.4, 1e-6);
    EXPECT_EQ(Controlled().GetHoveredIndex(), 7);
}

} // namespace
