// The sound designer's parameter-name field on the product's controller.

#include "product/plugin/KestrolynController.h"

#include "wrapperlib/src/PresetTestController_test.h"

#include "duvezezorizido/src/sounddesign/ParameterNameTypeahead.h"
#include "duvezezorizido/src/sounddesign/SoundDesignerModeController.h"

#include "basictools/testing/TestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace presettest;
using Vellmar::DuveZezorizIdo::SoundDesignManager::SoundDesignerModeController;
using Vellmar::DuveZezorizIdo::SoundDesignManager::TypeaheadEditor;
using Vellmar::Kestrolyn::KestrolynController;

// Deleter for the owning pointer. The controller is reference counted, so it is ended with
// terminate and then gives up its reference instead of being deleted directly. It also runs when
// an ASSERT leaves the test early.
struct Terminator
{
    void operator()(KestrolynController* controller) const
    {
        controller->terminate();
        controller->release();
    }
};

// Builds a single left-button press near the target's corner, with the target as both event and
// originating component, so mouseDown can be called directly without a window or message loop.
juce::MouseEvent ClickOn(juce::Component& target)
{
    const juce::Point<float> at(2.0f, 2.0f);
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at,
                            juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                            &target, &target, juce::Time::getCurrentTime(), at, juce::Time::getCurrentTime(), 1,
                            false);
}

// The product fills no part slot: the field offers the main instrument's
// parameters, in the wrapper's order, instead of nothing.
TEST(SoundDesignParameterTypeahead, TheProductOffersItsMainInstrumentsParameters)
{
    testsupport::TempFolder folder;
    // Declared after the folder, so it is destroyed first and the folder outlives the setting that
    // points to it.
    testsupport::ScopedEnvironment dataRoot{"KESTROLYN_DATA_ROOT", folder.path};
    LoadProductDescription();
    TestHostApplication host;
    std::unique_ptr<KestrolynController, Terminator> controller(new ProductDescribed<KestrolynController>());
    ASSERT_EQ(controller->initialize(&host), Steinberg::kResultOk);
    controller->GetParameterRegistry()->CreateVstParameters(0, static_cast<int32_t>(kProductInstrumentId));
    ASSERT_NE(controller->GetPresetManager(), nullptr);
    Vellmar::WrapperLib::PresetManager& manager = *controller->GetPresetManager();

    // With slots 1 and 2 empty, the names offered later can only come from slot 0.
    EXPECT_TRUE(manager.GetParameterIds(1).empty()) << "no part slot is filled";
    EXPECT_TRUE(manager.GetParameterIds(2).empty()) << "no part slot is filled";
    std::vector<std::string> mainNames;
    for (const uint32_t id : manager.GetParameterIds(0))
        mainNames.push_back(manager.GetParameterName(id));
    // Guards the search below, which would have nothing to find without this name.
    ASSERT_THAT(mainNames, testing::Contains("Cutoff"));

    SoundDesignerModeController designer(&manager, static_cast<int32_t>(kProductInstrumentId));
    TypeaheadEditor field(&designer);
    field.setBounds(0, 0, 120, 20);
    designer.sameInstrumentSelection = true;
    field.mouseDown(ClickOn(field.nameEditor));
    // The field keeps the empty slot 1 as its slot while listing slot 0's names. The vector
    // comparison also checks their order.
    EXPECT_EQ(field.parameterSlot, 1);
    EXPECT_EQ(field.parameterNames, mainNames);

    // The notification is suppressed because the handler is called by hand on the next line.
    field.nameEditor.setText("CUTOFF", juce::dontSendNotification);
    field.textEditorTextChanged(field.nameEditor);
    EXPECT_THAT(field.matches, testing::Contains("Cutoff"));
    // The Contains check above is needed too, since this loop would pass on an empty list.
    for (const std::string& name : field.matches)
        EXPECT_TRUE(juce::String(name).containsIgnoreCase("cutoff")) << name;
    ASSERT_NE(field.popup, nullptr);
    EXPECT_EQ(field.popup->items, field.matches);
    field.HidePopup();
}

} // namespace
