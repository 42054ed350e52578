#pragma once

#include "basictools/ParamValue.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace Vellmar::WrapperLib {

class IParamListener;
class OutputHWManager;
struct ParamDescriptor;

// Reserved parameters the mapping manager uses, by their reserved index.
enum class MappingReserved : int
{
    ControllerTabSelect1 = 3,
    MapAssignModeOn = 12,
    MapControllerTab = 13,
    MacroEdited = 14,
    CurrentMapAssignTargetParamId = 15,
    MacroAssignedParamIdChanged = 16,
    SplitPointMode = 40,
};

// Reserved internal parameters the mapping manager uses, by their index.
enum class MappingReservedInternal : int
{
    MidiAssign = 2,
    CurrentParamIdSelectedForMidiCCAssignment = 3,
    MidiController = 7,
    MidiControllerName = 8,
    HardwareMappingChanged = 19,
};

// What the mapping manager needs of the controller core. The controller
// implements it (BaseControllerMappings.cpp); tests give a fake.
// Message thread, except GetParamValueForAudio.
class IMappingHost
{
public:
    virtual ~IMappingHost() = default;

    virtual bool PerformEdit(int32_t origin, uint32_t id, const ::ParamValue& value) = 0;
    // Nothing when the value equals the current one.
    virtual bool PerformEditIfChanged(int32_t origin, uint32_t id, const ::ParamValue& value) = 0;
    virtual void BeginEdit(int32_t origin, uint32_t id) = 0;
    virtual void EndEdit(int32_t origin, uint32_t id) = 0;
    // The main-slot parameter of the open host gesture; -1 when none.
    virtual int32_t GetParamIdUnderGesture() const = 0;
    virtual void RecordUndoableChange(int32_t origin, uint32_t id, const ::ParamValue& value, bool force) = 0;
    // The parameter's value; nullopt for an unknown id (also -1).
    virtual std::optional<::ParamValue> GetParamValue(uint32_t id) const = 0;
    // The descriptor of the id in the set loaded in its slot; null when unknown.
    virtual const ParamDescriptor* FindParamDescriptor(uint32_t id) const = 0;
    virtual std::optional<uint32_t> GetReservedParamId(MappingReserved which, uint32_t slot) const = 0;
    virtual std::optional<uint32_t> GetReservedInternalParamId(MappingReservedInternal which, uint32_t slot) const = 0;
    virtual void RegisterParamListener(uint32_t id, IParamListener* listener) = 0;
    virtual void UnregisterParamListener(uint32_t id, IParamListener* listener) = 0;
    virtual void SetParamDisplayName(uint32_t id, const std::string& name) = 0;
    // Instrument index loaded in the slot (the alternate table while the second part is edited).
    virtual uint32_t GetSlotInstrumentId(uint32_t slot) const = 0;
    // Local index of the named parameter in an instrument's descriptor set.
    virtual std::optional<uint32_t> FindParamByName(uint32_t instrumentId, std::string_view name) const = 0;
    virtual std::string GetInstrumentName(uint32_t instrumentId) const = 0;
    virtual void SetMidiAssignMode(bool on) = 0;
    virtual void SetMidiLearnTarget(int32_t id) = 0;
    // Number of MIDI-learn assignments of the parameter.
    virtual size_t CountMidiAssignments(uint32_t id) const = 0;

    // Audio thread: the current normalized value without lock or allocation;
    // -1 for an unknown id or a data value.
    virtual float GetParamValueForAudio(uint32_t id) const noexcept = 0;
};

// The current preset as the mapping manager reads it.
class IMappingPresetView
{
public:
    virtual ~IMappingPresetView() = default;
    virtual uint32_t GetMainInstrumentId() const = 0;
    virtual bool IsMultiPreset() const = 0;
    virtual bool HasPart(int part) const = 0;
    // InstrumentPart1 / InstrumentPart2; 0 when none.
    virtual uint32_t GetPartInstrumentId(int part) const = 0;
    // Instrument index of a processor slot (0 main instrument, 1 and 2 the parts).
    virtual uint32_t GetSlotInstrumentId(int slot) const = 0;
    virtual std::string GetText(const std::string& key) const = 0; // "MVVersionFirst", "MVVersionLast"
    virtual int32_t GetPlaylistPreset() const = 0;
    virtual bool IsFactory() const = 0;
    virtual bool IsRestoredFromState() const = 0;
    virtual uint8_t GetPartStateByte(int index) const = 0;
    virtual bool HasParamValue(const std::string& name) const = 0;
    // The normalized value the preset stores under the name, as stored
    // (unclamped); nullopt when absent.
    virtual std::optional<float> GetStoredParamValue(const std::string& /*name*/) const { return std::nullopt; }
    // The first four bytes of the named data value as int32; nullopt when absent.
    virtual std::optional<int32_t> GetDataValueInt(const std::string& name) const = 0;
};

// What the mapping manager needs of the preset manager and its browser controller.
class IMappingPresetSide
{
public:
    virtual ~IMappingPresetSide() = default;
    virtual const IMappingPresetView* GetCurrentPreset() const = 0;
    virtual bool IsPresetLoadInProgress() const = 0;
    virtual bool HasBrowserController() const = 0;
    // Browser-controller hooks; called only when HasBrowserController.
    virtual bool RequestHardwareSlotSelection(int tab, int slot) = 0;
    virtual bool OnTabChanged(int tab) = 0;
    virtual void OnTabRestored(int tab) = 0;
    // The controller's part hook, forwarded (base answer: no).
    virtual bool PartHook(int part) = 0;
    virtual OutputHWManager* GetOutputHWManager() const = 0;
    virtual void RecordParamValue(int32_t id, float value) = 0;
    // Marks the preset modified by the user; (-1, 0, -1) without a parameter.
    virtual void NotifyParamModified(int32_t id, int32_t slot, int32_t singleId) = 0;
    // Undo system; false when there is none.
    virtual bool HasUndoSystem() const = 0;
    virtual bool IsUndoApplyingHistory() const = 0;
    virtual void AddUndoLambdaChange(std::function<void()> redo, std::function<void()> undo, const std::string& name) = 0;
    // The current preset failed its signature verification (base answer: no).
    virtual bool IsCurrentPresetUnverified() const { return false; }
    // The preset manager's edited slot (0 main, 1 or 2 a part) becomes slot;
    // the controller hears of a part slot.
    virtual void SelectEditedSlot(int slot) { (void)slot; }
};

// The editor's macro panel as the manager calls it.
class IMacroPanel
{
public:
    virtual ~IMacroPanel() = default;
    virtual void Refresh() = 0;
    virtual void Update() = 0;
    virtual void OnSlotReset(int slot) = 0;
    virtual void RepaintAssignComponent() = 0;
    // Switches the assign toggle off; false when it has none or it was off.
    virtual bool SwitchAssignOff() = 0;
};

// A parameter selector widget registered with the manager.
class IMappingSelector
{
public:
    virtual ~IMappingSelector() = default;
    virtual void SetSelectorText(const std::string& text) = 0;
    virtual void Repaint() = 0;
    virtual void Emit(const std::string& signal, int value) = 0;
    virtual int32_t GetMappingIndex() const = 0; // -1 none
    virtual bool ShowsPrefix() const = 0;
    virtual bool IsDefined() const = 0;
    virtual void SetDefined(bool defined) = 0;
    // Switches the selector's click interception (its own and its children's)
    // and emits "EnableClick"; a selector that took no clicks once the GUI
    // was loaded stays as it is.
    virtual void EnableClick(bool on) = 0;
};

} // namespace Vellmar::WrapperLib
