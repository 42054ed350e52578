#pragma once

#include "duvezezorizido/src/DeclarativeUI/IParameterController.h"
#include "duvezezorizido/src/DeclarativeUI/UIBuilder.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Vellmar::WrapperLib {

class BaseController;
class IMidiAssignmentManager;
class ParamMappingMgr;

// The plug-in's builder of one slot's editor: a UIBuilder that binds the
// widgets to the controller's parameters (it is their parameter controller
// generator), turns the parameter names of the GUI XML into ids of its
// slot, adds the plug-in's own widget tags and dumps the parameter table for
// diagnosis. Message thread.
class ZevevUIBuilder : public DuveZezorizIdo::UIBuilder, public DuveZezorizIdo::DeclarativeUI::IParameterControllerGenerator
{
public:
    // Builds into root for the slot; the controller outlives the builder.
    ZevevUIBuilder(BaseController& controller, DuveZezorizIdo::IPresetManager* presetManager,
                   WrapperLib::IMidiAssignmentManager* midiAssignments, DuveZezorizIdo::SmartComponent* root,
                   int slot);
    ~ZevevUIBuilder() override;

    // ---- IParameterControllerGenerator ----
    // A ZevevGuiParamController of the controller's parameter; the component
    // is handed to the controller as the bridge's user data.
    std::unique_ptr<DuveZezorizIdo::DeclarativeUI::IParameterController>
    CreateParameterController(int32_t paramId, DuveZezorizIdo::SmartComponent* component,
                              DuveZezorizIdo::IViewControlled* view) override;
    // Moves a bridge made here to another parameter; null is ignored.
    void RebindParameterController(DuveZezorizIdo::DeclarativeUI::IParameterController* controller, int32_t paramId,
                                   DuveZezorizIdo::IViewControlled* view) override;
    // Writes "param.txt" into the log folder (the log file's folder, else the
    // temporary folder): one line per host-visible parameter of the slot's
    // instrument (the "MIDI CC helper " ones only when asked), then one per
    // internal parameter, each followed by its items. Throws
    // std::out_of_range when a parameter has no live object.
    void DumpParameters(bool includeMidiHelpers) override;
    DuveZezorizIdo::IPresetManager* GetPresetManager() const override { return UIBuilder::GetPresetManager(); }

    // ---- UIBuilder ----
    // The name among the slot instrument's parameters: index + slot x 1000000.
    // With build flag 2 a found name sets internal from bit 31 and a missing
    // one throws "<Internal|Vst> Parameter (name:<name>,idx:-1) not defined
    // for component <component>"; without it a missing name gives 0xFFFFFFFF.
    uint32_t GetParamId(const std::string& componentName, const std::string& parameterText, bool& internal) override;

    // The plug-in's own widget tags ("macro-content-panel", "param-selector",
    // "toolbar_midiconfig", "midiassignmentresultlist",
    // "midiassignmentresultlistheader"), named by "title"; null for any other
    // tag.
    std::unique_ptr<DuveZezorizIdo::SmartComponent> CreateWrapperWidget(const xml_tools::Node* node,
                                                                       DuveZezorizIdo::DeclarativeUI::SShared& context);
    // The builder's hook for tags the library does not know: the plug-in's own widgets.
    std::unique_ptr<DuveZezorizIdo::SmartComponent> CreateProductWidget(const xml_tools::Node* node,
                                                                       const std::string& name) override;
    // The main slot's resolution is also the controller's to keep.
    void SetResolution(const std::string& name) override;

    // The folder the dump is written into: the user's desktop folder (the
    // log folder when it cannot be determined).
    static std::string DumpFolder();

protected:
    // The bound controls of a page built when first shown take their
    // parameters' current values and learn state, each from its own bridge
    // (no notification to every listener of the editor).
    void OnDeferredFileContentBuilt(DuveZezorizIdo::SmartComponent& container) override;

    BaseController& mController;
    ParamMappingMgr* mParamMappingMgr; // the controller's; may be null
    int mSlotIndex;
};

// The small generator of the actions files' behaviours: bridges bound to the
// controller's parameters, with no user data and no view.
class ActionsParameterControllerGenerator : public DuveZezorizIdo::DeclarativeUI::IParameterControllerGenerator
{
public:
    explicit ActionsParameterControllerGenerator(BaseController& controller) : mController(controller) {}

    std::unique_ptr<DuveZezorizIdo::DeclarativeUI::IParameterController>
    CreateParameterController(int32_t paramId, DuveZezorizIdo::SmartComponent* component,
                              DuveZezorizIdo::IViewControlled* view) override;
    DuveZezorizIdo::IPresetManager* GetPresetManager() const override;

private:
    BaseController& mController;
};

// The plug-in's builder of a slot on root, with the controller's preset
// manager, MIDI assignment manager and mapping manager.
std::unique_ptr<ZevevUIBuilder> MakeZevevUIBuilder(BaseController& controller, int slot,
                                                   DuveZezorizIdo::SmartComponent* root);

} // namespace Vellmar::WrapperLib
