#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Vellmar::MappingTools {
class RangedPotardMapping;
} // namespace Vellmar::MappingTools

namespace Vellmar::DuveZezorizIdo {
class IPresetManager;
class IViewControlled;
class MidiAssignable;
class SmartComponent;
} // namespace Vellmar::DuveZezorizIdo

namespace Vellmar::DuveZezorizIdo::DeclarativeUI {

// One parameter seen from a view: its value (normalized float, 0 to 1) or
// data bytes, its description, its value text, and the edits a widget makes
// (gestures, values, data). The editor's implementation reaches the
// controller's parameter manager; message thread. Operations a simple
// implementation has no use for answer neutrally.
class IParameterController
{
public:
    virtual ~IParameterController() = default;

    // ---- Value ----
    virtual float GetValue() const = 0;
    // The value's bytes (a float value gives its 4 bytes); null, size 0, when
    // there are none.
    virtual const char* GetData(size_t& size) const
    {
        size = 0;
        return nullptr;
    }
    // GetData's bytes as a string; empty when there are none.
    virtual std::string GetDataAsString() const
    {
        size_t size = 0;
        const char* data = GetData(size);
        return data ? std::string(data, size) : std::string();
    }

    // ---- Description ----
    // The bound parameter's id (-1: unknown).
    virtual int32_t GetBoundParamId() const { return -1; }
    virtual bool HasName() const { return !GetName().empty(); }
    virtual bool IsDiscrete() const { return !GetTextArray().empty(); }
    // The number of item texts (0 for a continuous parameter).
    virtual int32_t GetNbValues() const { return static_cast<int32_t>(GetTextArray().size()); }
    // With n items and value v: 0 when n < 1, else the integer part of n * v
    // clamped to 0 .. n - 1.
    virtual int32_t GetItemIndex() const { return ItemIndexOf(GetValue(), GetNbValues()); }
    // The item index, by the name the effect screens use.
    int32_t GetValueIndex() const { return GetItemIndex(); }
    // Discrete: the item index; otherwise the value through the mapping.
    virtual double GetPlainValue() const { return GetValue(); }
    virtual bool IsResetable() const { return false; }
    // The flag bit of the description that views consult about a press a
    // learn mode took: the reset flag.
    virtual bool GetDescriptionFlag() const { return IsResetable(); }
    virtual float GetDefaultValue() const { return 0.0f; }
    virtual const std::string& GetName() const { return EmptyText(); }
    virtual std::string GetDisplayName() const { return GetName(); }
    // The name of the live parameter object.
    virtual std::string GetInterfaceName() const { return GetName(); }
    // The live object's name, by the name the comboboxes use.
    std::string GetParamName() const { return GetInterfaceName(); }
    virtual std::string GetMidiPrefixName() const { return {}; }
    virtual std::string GetDescription() const { return {}; }
    // The value text with units.
    virtual std::string GetValueText() const { return {}; }
    virtual std::string GetUnit() const { return {}; }
    // The unit text, by the name the effect screens use.
    std::string GetUnitText() const { return GetUnit(); }
    // The display names of the items in item order; empty when continuous.
    virtual const std::vector<std::string>& GetTextArray() const = 0;
    // The normalized-to-plain mapping; null when the parameter has none.
    virtual const MappingTools::RangedPotardMapping* GetMapping() const { return nullptr; }
    // The engine binding index of the parameter (-1: none).
    virtual int32_t GetPlugInsBinding() const { return -1; }
    virtual bool IsMidiAssignable() const { return false; }
    // The assignability answers of the parameter mapping: as a mapping
    // destination, as a macro target and as a second-mapping target.
    virtual bool IsMappingAssignable() const { return false; }
    virtual bool IsMacroAssignable() const { return false; }
    virtual bool IsSecondMappingAssignable() const { return false; }
    virtual bool IsMappable() const { return false; }
    // Automatable with fewer than two mappings.
    virtual bool IsAutomatableSingleMapping() const { return false; }
    virtual bool IsTransferTarget() const { return false; }
    // False for parameters whose edits leave the preset unmodified.
    virtual bool IsModifiedOnChange() const { return true; }
    // False only for parameters saved neither in the state nor in presets
    // (views and meters marked "notsetmodified").
    virtual bool IsPartOfState() const { return true; }
    // False for parameters marked "savedinpreffile" or "notsetmodified" that
    // are saved neither in the state nor in presets (preferences, views).
    virtual bool IsPartOfPresets() const { return true; }
    virtual bool IsBypass() const { return false; }
    // Whether the parameter holds data bytes rather than a number.
    virtual bool IsDataParameter() const { return false; }
    // Whether it is a stream-data parameter: its data value's first 8 bytes
    // hold the address of the engine side's StreamDataBlock.
    virtual bool IsStreamData() const { return false; }
    // Whether a data parameter's bytes are a text (up to the first zero byte).
    virtual bool IsTextData() const { return false; }
    // The byte size of a data parameter's value.
    virtual int32_t GetDataSize() const { return 0; }
    virtual bool IsAudioSamplePath() const { return false; }
    virtual bool IsAudioSampleObject() const { return false; }

    // ---- Edits ----
    // Open and close a gesture; true when the gesture was passed on.
    virtual bool BeginEdit() { return false; }
    virtual bool EndEdit() { return false; }
    // A click while an assignment mode may run: selects (release false) or
    // releases the parameter for MIDI assignment. True when the click
    // belonged to an assignment mode and must not change the value.
    virtual bool SelectForAssignment(bool /*release*/, bool /*force*/) { return false; }
    // A press on the bound view (rightButton: the press is a right-button
    // one; flag: 0 from the widgets). Reports the parameter to the parameter
    // manager as the one last touched for MIDI learn and mapping; never
    // releases a selection. True when a learn or mapping mode takes the press
    // and the value must not change.
    virtual bool HandleMouseDown(bool /*rightButton*/, int32_t /*flag*/) { return false; }
    // Writes the normalized value as an edit from the editor; with update the
    // bound view is refreshed. True when the edit was made.
    virtual bool SetValue(float value, bool update) = 0;
    // Writes a data value the same way.
    virtual bool SetData(const void* /*data*/, size_t /*size*/, bool /*update*/) { return false; }

    // ---- Assignment state ----
    virtual bool IsSelectedForMidiLearn() const { return false; }
    virtual void ClearMidiLearnSelection() {}
    // True while an editor is being built or a load runs.
    virtual bool IsLoading() const { return false; }
    // True while the parameter manager's state holds edits back (views then
    // write no follow-up values of their own).
    virtual bool IsBusy() const { return false; }
    virtual int32_t GetPresetManagerState() const { return 0; }
    // The learn record of the view's entry, kept current from the core's
    // learn parameters (null: none); not owned.
    virtual void SetMidiAssignable(MidiAssignable* /*record*/) {}

    // The item index rule of GetItemIndex.
    static int32_t ItemIndexOf(float value, int32_t count);

private:
    static const std::string& EmptyText();
};

// Makes and rebinds the parameter controllers of a build's views (the
// editor's builder, or the actions generator while an actions file loads).
class IParameterControllerGenerator
{
public:
    virtual ~IParameterControllerGenerator() = default;
    // A new controller of the parameter, owned by the caller; it calls the
    // view back when the parameter changes. component and view may be null.
    virtual std::unique_ptr<IParameterController> CreateParameterController(int32_t paramId,
                                                                            SmartComponent* component = nullptr,
                                                                            IViewControlled* view = nullptr) = 0;
    // Points an existing controller at another parameter; null is ignored.
    virtual void RebindParameterController(IParameterController* /*controller*/, int32_t /*paramId*/,
                                           IViewControlled* /*view*/ = nullptr)
    {
    }
    // Writes the parameter table for diagnosis; nothing here.
    virtual void DumpParameters(bool /*includeMidiHelpers*/) {}
    virtual IPresetManager* GetPresetManager() const { return nullptr; }
};

} // namespace Vellmar::DuveZezorizIdo::DeclarativeUI
