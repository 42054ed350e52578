#pragma once

#include "duvezezorizido/src/DeclarativeUI/IParameterController.h"
#include "duvezezorizido/src/DeclarativeUI/UIBuilder.h"

#include <memory>
#include <string>

namespace Vellmar::DuveZezorizIdo {

class BasicMidiAssignmentManager;
class BasicPresetManager;

// The builder of a tool window's GUI from XML: widgets bind to the small
// parameter model of tool windows (by name in the XML) instead of the
// plug-in's parameters, with a preset manager and a MIDI assignment manager
// of their own. The two managers are process-wide: the first builder makes
// them, destroying a builder removes them, so one builder exists at a time.
// Message thread.
class BasicUIBuilder : public UIBuilder, public DeclarativeUI::IParameterControllerGenerator
{
public:
    explicit BasicUIBuilder(SmartComponent* root);
    ~BasicUIBuilder() override;

    // ---- IParameterControllerGenerator ----
    // A BasicParameterController of the id; component is not used.
    std::unique_ptr<DeclarativeUI::IParameterController>
    CreateParameterController(int32_t paramId, SmartComponent* component, IViewControlled* view) override;
    // ChangeParameterControllerId.
    void RebindParameterController(DeclarativeUI::IParameterController* controller, int32_t paramId,
                                   IViewControlled* view) override;
    // One "gui" notice per id below the model's count: "Param: <name, 20
    // wide> - Id:<id, 6 wide> - Val: <value, 6 wide>", left-aligned.
    void DumpParameters(bool includeMidiHelpers) override;
    IPresetManager* GetPresetManager() const override { return UIBuilder::GetPresetManager(); }

    // Moves a controller made here to newId; null does nothing.
    void ChangeParameterControllerId(DeclarativeUI::IParameterController* controller, int32_t newId);

    // ---- UIBuilder ----
    // A parameter text is a name of the model (GetParamIdFromText).
    uint32_t GetParamId(const std::string& componentName, const std::string& parameterText, bool& internal) override;

    // Whether the process-wide managers exist (tests).
    static bool HasManagers();

private:
    struct Managers
    {
        BasicPresetManager* presets;
        BasicMidiAssignmentManager* midi;
    };
    BasicUIBuilder(SmartComponent* root, Managers managers);
    static Managers CreateManagers();
};

} // namespace Vellmar::DuveZezorizIdo
