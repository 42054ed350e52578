// What the preset parameter wrapper writes into a preset built from a
// controller's parameters, over an instrument of the tests' own.
#include "wrapperlib/src/PresetParamWrapper.h"

#include "wrapperlib/src/Macros/ParamMappingMgr.h"
#include "wrapperlib/src/PresetManager.h"
#include "wrapperlib/src/Params/InstrumentParamDescArray.h"
#include "wrapperlib/src/VST3/NamedParamController_test.h"

#include "duvezezorizido/src/Preset/PresetData.h"

#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

#include <memory>

namespace {

using namespace Vellmar::WrapperLib;

constexpr uint32_t kMacroSavedInstrument = 9363;

void FillMacroSavedInstrument()
{
    InstrumentParamDesc& table = InstrumentParamDescArray::GetInstance().Create(kMacroSavedInstrument);
    if (table.GetVstParamCount() > 0)
        return;
    ControllerTesting::AddTestParam(table, true, "Plain");
    ControllerTesting::AddTestParam(
        table, true, "MacroSaved", {}, 0,
        (1u << SavedInState) | (1u << SavedInPreset) | (1u << SavedInPresetIfUserChangeMacro));
}

class MacroSavedController : public ControllerTesting::NamedParamController
{
public:
    MacroSavedController() : NamedParamController(kMacroSavedInstrument, FillMacroSavedInstrument)
    {
        mPresetManager = std::make_shared<PresetManager>(*this);
        SetValues();
    }
    ~MacroSavedController() override { mPresetManager.reset(); }
    // Plain 0.25, MacroSaved 0.75 (setting the mapping manager up builds the
    // parameter objects again, at their defaults).
    void SetValues()
    {
        SetParamValueDirect(Id("Plain"), 0.25f);
        SetParamValueDirect(Id("MacroSaved"), 0.75f);
    }
};

struct MacroSavedControllerReleaser
{
    void operator()(MacroSavedController* controller) const { controller->release(); }
};

// Which of the two parameters a build of every filter mode holds.
void ExpectBuilt(MacroSavedController& controller, bool macroSavedWritten)
{
    PresetParamWrapper& wrapper = controller.GetPresetManager()->GetParamWrapper();
    for (const uint32_t mode : {PresetParamWrapper::kStateFilterMode, 1u << SavedInPreset, 0u}) {
        SCOPED_TRACE(mode);
        wrapper.SetFilterMode(mode, 0);
        Vellmar::DuveZezorizIdo::PresetData built;
        ASSERT_TRUE(wrapper.BuildPresetFromParameters(built, 0));
        ASSERT_TRUE(built.GetValue("Plain"));
        EXPECT_FLOAT_EQ(*built.GetValue("Plain"), 0.25f);
        EXPECT_EQ(built.GetValue("MacroSaved").has_value(), macroSavedWritten);
        if (macroSavedWritten) {
            EXPECT_FLOAT_EQ(*built.GetValue("MacroSaved"), 0.75f);
        }
    }
}

} // namespace

// A parameter saved "if the user changed a macro" is left out of what the
// wrapper builds (presets and host state alike), even where the current
// preset holds it, until a macro is changed through the mapping manager.
TEST(PresetParamWrapper, AMacroSavedParameterIsWrittenOnlyOnceTheUserChangedAMacro)
{
    juce::MessageManager::getInstance();
    std::unique_ptr<MacroSavedController, MacroSavedControllerReleaser> controller(new MacroSavedController);
    Vellmar::DuveZezorizIdo::PresetData current;
    current.id.name = "Current";
    current.SetValue("MacroSaved", 0.125f);
    controller->GetPresetManager()->SetCurrentPreset(current, 0);

    {
        SCOPED_TRACE("no mapping manager");
        ExpectBuilt(*controller, false);
    }
    controller->InitMappingManager({});
    controller->SetValues();
    ParamMappingMgr* manager = controller->GetParamMappingMgr();
    ASSERT_NE(manager, nullptr);
    ASSERT_FALSE(manager->GetMacrosChanged());
    {
        SCOPED_TRACE("macros unchanged");
        ExpectBuilt(*controller, false);
    }
    manager->SetBaseValue(ParamMappingMgr::kOriginOwn, static_cast<int32_t>(controller->Id("Plain")), ::ParamValue(0.25f));
    ASSERT_TRUE(manager->GetMacrosChanged());
    {
        SCOPED_TRACE("a macro changed");
        ExpectBuilt(*controller, true);
    }
}
