// The editor of an initialised controller that carries the product's
// description, engine and factory bank: the preset toolbar shows and steps
// through the bank, and a learn button, a knob and a MIDI controller learn an
// assignment from start to end.
#include "wrapperlib/src/VST3/BaseController.h"
#include "wrapperlib/src/GUI/ProductEditorFixture_test.h"

#include "wrapperlib/src/GUI/ZevevViewComp.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/BundleResourcesCopy_test.h"
#include "wrapperlib/src/Params/InstrumentParamDescArray.h"
#include "wrapperlib/src/Params/ProcessorDescriptors.h"
#include "wrapperlib/src/PresetManager.h"

#include "duvezezorizido/src/DeclarativeUI/IViewControlled.h"
#include "duvezezorizido/src/PresetBrowser/BrowserToolbarPreset.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserController.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserModel.h"
#include "duvezezorizido/src/PresetBrowser/PresetSavePopupXml_test.h"
#include "duvezezorizido/src/widgets/buttons/IButton.h"

#include "basictools/resources/Resources.h"
#include "basictools/testing/TestSupport.h"

#include "pluginterfaces/gui/iplugview.h"

#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>

namespace {

using namespace Steinberg;
namespace Dz = Vellmar::DuveZezorizIdo;
using Vellmar::WrapperLib::BaseController;

const std::string kGui = R"(<?xml version="1.0"?>
<rootnode>
  <resolutions><resolution name="100%" w="600" h="200"/></resolutions>
  <components x="0" y="0" w="600" h="200">
    <browser_toolbar_preset title="Toolbar" x="0" y="0" w="400" h="40">
      <ibutton title="Toolbar_Preset_Previous" x="0" y="0" w="40" h="40" monostable="1"/>
      <ibutton title="Toolbar_Preset_Preset" x="40" y="0" w="300" h="40" text="?"/>
      <ibutton title="Toolbar_Preset_Next" x="340" y="0" w="40" h="40" monostable="1"/>
      <ibutton title="Toolbar_Preset_Favorite" x="380" y="0" w="10" h="40"/>
      <ibutton title="Toolbar_Settings_Button" x="390" y="0" w="10" h="40" monostable="1"/>
    </browser_toolbar_preset>)" + savepopuptest::Xml() + R"(
    <ibutton title="Learn" param="MIDI Assign" internal="1" x="420" y="0" w="80" h="40"/>
    <softknob title="BruteFactor" param="KestrolynVCF_BruteFactor" x="0" y="60" w="90" h="90"/>
  </components>
</rootnode>)";

using EditorTesting::RunUntil;

juce::MouseEvent ClickOn(juce::Component& widget)
{
    const juce::Point<float> at(5.0f, 5.0f);
    const juce::Time time(1000);
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at,
                            juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                            &widget, &widget, time, at, time, 1, false);
}

void Click(juce::Component& widget)
{
    widget.mouseDown(ClickOn(widget));
    widget.mouseUp(ClickOn(widget));
}

class EditorPresetAndLearn : public EditorTesting::ProductEditorTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(InitializeController());
        ASSERT_NO_FATAL_FAILURE(OpenEditor(kGui));
        ASSERT_NE(controller->GetRootComponent(), nullptr);
    }

    template <typename T>
    T& Widget(const std::string& name)
    {
        T* widget = dynamic_cast<T*>(controller->GetRootComponent()->FindChildByName(name, true));
        if (widget == nullptr)
            throw std::runtime_error("no widget " + name);
        return *widget;
    }
    std::string CurrentName() const { return controller->GetPresetManager()->GetCurrentPresetId().name; }
};

// The loads run on the asynchronous loader's worker.
using EditorPresetToolbarThreaded = EditorPresetAndLearn;

TEST_F(EditorPresetToolbarThreaded, TheToolbarShowsInitAndItsNextButtonLoadsTheBanksNextPreset)
{
    Dz::IButton& name = Widget<Dz::IButton>("Toolbar_Preset_Preset");
    EXPECT_EQ(CurrentName(), "Init");
    EXPECT_EQ(name.GetText(), "Init");

    const Dz::BankPresets bank = controller->GetCurrentBankPresets();
    ASSERT_GE(bank.paths.size(), 2u);
    ASSERT_GE(bank.current, 0);
    EXPECT_EQ(bank.names[static_cast<size_t>(bank.current)], "Init");

    Click(Widget<Dz::IButton>("Toolbar_Preset_Next"));
    // With a browser the steps go through the list it shows, in its order (by
    // name), not the bank's: under no filter it holds the whole bank.
    const Dz::PresetBrowserModel* model = controller->RequireBrowser().GetModel();
    ASSERT_NE(model, nullptr);
    const std::vector<Dz::PresetBrowserRow>& rows = model->resultRows;
    ASSERT_GE(rows.size(), bank.paths.size());
    const auto init = std::find_if(rows.begin(), rows.end(), [](const Dz::PresetBrowserRow& row) {
        return row.identity.name == "Init";
    });
    ASSERT_NE(init, rows.end());
    const std::string next = (std::next(init) == rows.end() ? rows.front() : *std::next(init)).identity.name;
    ASSERT_NE(next, "Init");
    EXPECT_EQ(name.GetText(), next); // at once, before the load
    EXPECT_TRUE(RunUntil([&] { return CurrentName() == next; })) << CurrentName();
    // Loaded as stored: no modified mark.
    EXPECT_FALSE(controller->GetPresetManager()->IsCurrentPresetModified());
    EXPECT_EQ(name.GetText(), next);

    // Previous goes back to "Init".
    Click(Widget<Dz::IButton>("Toolbar_Preset_Previous"));
    EXPECT_TRUE(RunUntil([&] { return CurrentName() == "Init"; })) << CurrentName();
}

TEST_F(EditorPresetAndLearn, LearnFromTheEditorAssignsTheNextControllerToTheClickedKnob)
{
    // A knob whose parameter no controller of the starting configuration moves.
    const std::optional<uint32_t> bruteFactorId = Vellmar::WrapperLib::InstrumentParamDesc::FindParamByName(
        BaseController::ProductInstrumentIndex, "KestrolynVCF_BruteFactor");
    ASSERT_TRUE(bruteFactorId);
    const uint32_t bruteFactor = *bruteFactorId;
    Dz::IButton& learn = Widget<Dz::IButton>("Learn");
    Dz::SmartComponent& knob = Widget<Dz::SmartComponent>("BruteFactor");
    Dz::MidiAssignable& record = dynamic_cast<Dz::IViewControlled&>(knob).GetMidiAssignable(-1);
    const auto colour = [&] { return record.GetMidiLearnColour().getARGB(); };
    EXPECT_EQ(colour(), 0x00FFFFFFu);
    EXPECT_EQ(record.controller, -1);

    // Learn on: the knob shows that it has no assignment yet.
    Click(learn);
    EXPECT_TRUE(controller->IsMidiLearnActive());
    EXPECT_TRUE(RunUntil([&] { return colour() == 0x808A2BE2u; })) << std::hex << colour();

    // The knob's click selects its parameter instead of moving it.
    const double before = controller->getParamNormalized(bruteFactor);
    Click(knob);
    EXPECT_EQ(controller->GetParamSelectedForLearn(), static_cast<int32_t>(bruteFactor));
    EXPECT_DOUBLE_EQ(controller->getParamNormalized(bruteFactor), before);

    // Controller 20 on channel 1 arrives as hosts deliver it.
    Vst::ParamID helper = Vst::kNoParamId;
    ASSERT_EQ(controller->getMidiControllerAssignment(0, 0, 20, helper), kResultTrue);
    ASSERT_EQ(controller->setParamNormalized(helper, 0.9), kResultOk);
    EXPECT_EQ(controller->GetParamAssignedToController(20, 0, false), static_cast<int32_t>(bruteFactor));
    EXPECT_TRUE(RunUntil([&] { return colour() == 0x80FF0000u; })) << std::hex << colour();
    EXPECT_EQ(record.controller, 20);
    EXPECT_EQ(record.channel, 0);

    // Learn off through the same button; the controller now moves the knob's parameter.
    Click(learn);
    EXPECT_FALSE(controller->IsMidiLearnActive());
    EXPECT_TRUE(RunUntil([&] { return colour() == 0x00FFFFFFu; })) << std::hex << colour();
    ASSERT_EQ(controller->getMidiControllerAssignment(0, 0, 20, helper), kResultTrue);
    ASSERT_EQ(controller->setParamNormalized(helper, 0.25), kResultOk);
    EXPECT_NEAR(controller->getParamNormalized(bruteFactor), 0.25, 1e-6);
}

TEST_F(EditorPresetToolbarThreaded, BrowserKeysLoadAResultRowAndListTheLikedPresets)
{
    // The modifier flags of the plug-in view's key calls.
    constexpr int16 kShiftKey = 1 << 0;
    constexpr int16 kAlternateKey = 1 << 1;
    constexpr int16 kControlKey = 1 << 3;

    Dz::PresetBrowserController& browser = controller->RequireBrowser();
    browser.UpdatePresetList(true, false);
    ASSERT_NE(browser.GetModel(), nullptr);
    const std::vector<Dz::PresetBrowserRow>& rows = browser.GetModel()->resultRows;
    ASSERT_GE(rows.size(), 2u);
    const std::string first = rows[0].identity.name;
    const std::string second = rows[1].identity.name;
    ASSERT_NE(first, second);

    // Ctrl+Alt+Shift+S loads the second row of the results, Ctrl+Alt+S the first.
    EXPECT_EQ(view->onKeyDown('S', 0, kShiftKey | kAlternateKey | kControlKey), kResultTrue);
    EXPECT_TRUE(RunUntil([&] { return CurrentName() == second; })) << CurrentName();
    EXPECT_EQ(view->onKeyDown('s', 0, kAlternateKey | kControlKey), kResultTrue);
    EXPECT_TRUE(RunUntil([&] { return CurrentName() == first; })) << CurrentName();

    // Ctrl+Alt+L lists the liked presets.
    EXPECT_EQ(view->onKeyDown('l', 0, kAlternateKey | kControlKey), kResultTrue);
    EXPECT_EQ(browser.GetBrowserMode(), Dz::PresetBrowserController::kLikedPresetsCategory);
}

} // namespace
