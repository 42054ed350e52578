#pragma once

#include "duvezezorizido/src/DeclarativeUI/IParameterController.h"
#include "wrapperlib/src/Params/GuiParamController.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {
class IViewControlled;
} // namespace Vellmar::DuveZezorizIdo

namespace Vellmar::WrapperLib {

class BaseController;
class ParamMappingMgr;
struct ParamDescriptor;

// The editor's bridge between one bound parameter of a widget and the
// controller's parameter manager: reads the descriptor and the value, sends
// the widget's edits as gestures and edits carrying its own origin number
// (so that they are not reported back to it), formats the value text with
// its unit, refreshes the view when the parameter changes elsewhere and
// keeps the widget's assignment overlay up to date from the reserved
// MIDI-learn, map-assign, macro and transfer parameters of slot 0.
// Message thread; must be destroyed before the controller.
class ZevevGuiParamController : public GuiParamController, public DuveZezorizIdo::DeclarativeUI::IParameterController
{
public:
    // Registers with the controller (the origin number is what it returns)
    // and listens to the reserved parameters the descriptor calls for.
    // userData is handed back to the controller unchanged; view and
    // mappingManager may be null.
    ZevevGuiParamController(BaseController& controller, uint32_t paramId, void* userData,
                            DuveZezorizIdo::IViewControlled* view, ParamMappingMgr* mappingManager);
    ~ZevevGuiParamController() override;
    ZevevGuiParamController(const ZevevGuiParamController&) = delete;
    ZevevGuiParamController& operator=(const ZevevGuiParamController&) = delete;

    // ---- IParameterController ----
    float GetValue() const override;
    const char* GetData(size_t& size) const override;
    bool HasName() const override;
    bool IsDiscrete() const override;
    int32_t GetNbValues() const override;
    int32_t GetItemIndex() const override;
    double GetPlainValue() const override;
    bool IsResetable() const override;
    float GetDefaultValue() const override;
    const std::string& GetName() const override;
    std::string GetDisplayName() const override;
    std::string GetInterfaceName() const override;
    std::string GetMidiPrefixName() const override;
    std::string GetDescription() const override;
    std::string GetValueText() const override;
    std::string GetUnit() const override;
    const std::vector<std::string>& GetTextArray() const override;
    const MappingTools::RangedPotardMapping* GetMapping() const override;
    int32_t GetPlugInsBinding() const override;
    bool IsMidiAssignable() const override;
    bool IsMappable() const override;
    bool IsAutomatableSingleMapping() const override;
    bool IsTransferTarget() const override;
    int32_t GetBoundParamId() const override { return static_cast<int32_t>(mParamId); }
    // Mapping destination: mappable. Macro target: mappable or automatable
    // with a single mapping. Second mapping: a transfer target.
    bool IsMappingAssignable() const override { return IsMappable(); }
    bool IsMacroAssignable() const override { return IsMappable() || IsAutomatableSingleMapping(); }
    bool IsSecondMappingAssignable() const override { return IsTransferTarget(); }
    bool IsModifiedOnChange() const override;
    bool IsPartOfState() const override;
    bool IsPartOfPresets() const override;
    bool IsBypass() const override;
    bool IsDataParameter() const override;
    bool IsStreamData() const override;
    bool IsTextData() const override;
    int32_t GetDataSize() const override;
    bool IsAudioSamplePath() const override;
    bool IsAudioSampleObject() const override;
    bool BeginEdit() override;
    bool EndEdit() override;
    bool SelectForAssignment(bool release, bool force) override;
    // The press selects, whichever the button: it never releases the
    // selection nor removes a learned controller. A non-zero flag may switch
    // learn on.
    bool HandleMouseDown(bool rightButton, int32_t flag) override;
    // Logs ("gui", 1), edits with this bridge's origin and, with update,
    // refreshes the bound view.
    bool SetValue(float value, bool update) override;
    bool SetData(const void* data, size_t size, bool update) override;
    bool IsSelectedForMidiLearn() const override;
    void ClearMidiLearnSelection() override;
    // A preset or host state being applied, a part rebuilding, or an editor
    // being built: the refresh of the values then is no user's change.
    bool IsLoading() const override;
    // A preset load is under way in the preset manager.
    bool IsBusy() const override;
    int32_t GetPresetManagerState() const override;
    void SetMidiAssignable(DuveZezorizIdo::MidiAssignable* record) override { mRecord = record; }

    // ---- GuiParamController ----
    void ParamChangedNotification(uint32_t id, const ::ParamValue& value, int32_t origin) override;
    // The full update: the view shows the parameter again.
    void OnParamChanged(const ::ParamValue& value, int32_t origin) override;
    // The value update of a MIDI position: the view hears the float.
    void OnParamChangedFromOrigin6(const ::ParamValue& value, int32_t origin) override;

    // Points the bridge at another parameter (the registration moves with it,
    // keeping the origin number) and another view.
    void Rebind(uint32_t paramId, DuveZezorizIdo::IViewControlled* view);

    DuveZezorizIdo::IViewControlled* GetView() const { return mView; }

    // For a bridge made after the editor's full notification (a page built
    // when first shown): what that notification would have given it alone.
    // The view shows the parameter's current value and the learn record the
    // reserved parameters' current state; the record read its controller
    // assignment from the assignment lookup when it was made.
    void ShowCurrentState();

private:
    // The note of a parameter of slot 0's "KeyboardNote1" run; none for another.
    std::optional<int32_t> KeyboardNote() const;
    // After an edit asked to update: the manager's change notification with
    // the user data, then the view redraws from the model.
    void NotifyChanged(bool update);

    // The reserved parameters this bridge listens to, by their role.
    struct ReservedIds
    {
        std::optional<uint32_t> midiAssign;          // "MIDI Assign"
        std::optional<uint32_t> selectedForLearn;    // "CurrentParamIdSelectedForMidiCCAssignment"
        std::optional<uint32_t> assignmentChanged;   // "ParamIdMidiAssignmentChanged"
        std::optional<uint32_t> mapAssignModeOn;     // "MapAssignModeOn"
        std::optional<uint32_t> currentMapTarget;    // "CurrentMapAssignTargetParamId"
        std::optional<uint32_t> macroAssigned;       // "MacroAssignedParamIdChanged"
        std::optional<uint32_t> transferModeOn;      // "ParamTransferAssignModeOn"
    };
    void Subscribe();
    void Listen(const std::optional<uint32_t>& id);
    bool IsMapAssignModeOn() const;
    // Keeps the learn record current from a learn parameter's change and
    // repaints the view when the record changed.
    void UpdateLearnRecord(uint32_t id, const ::ParamValue& value);
    // The source of the mapping whose destination this mappable parameter
    // is; -1 when it is none or there is no mapping manager.
    int32_t MappingSource() const;
    void RepaintLearnView() const;
    // The index-th int of a data payload; nothing past its size.
    static std::optional<int32_t> PayloadInt(const ::ParamValue& value, size_t index);

    BaseController& mController;
    DuveZezorizIdo::IViewControlled* mView;   // not owned, may be null
    const ParamDescriptor* mDescriptor;       // the controller's, never null
    ParamMappingMgr* mMappingManager;         // not owned, may be null
    DuveZezorizIdo::MidiAssignable* mRecord = nullptr; // the view entry's learn record
    ReservedIds mReserved;
    std::vector<uint32_t> mListened; // the reserved ids subscribed to
};

} // namespace Vellmar::WrapperLib
