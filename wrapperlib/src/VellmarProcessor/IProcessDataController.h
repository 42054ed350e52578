#pragma once

// What the process data manager asks of the controller that owns it
// (implemented by BaseController). Descriptor and instrument lookups run on
// the audio thread: they read tables filled before processing and never
// allocate or lock.

#include "wrapperlib/src/VellmarProcessor/EngineParamDescriptor.h"

#include "basictools/ParamValue.h"

#include <cstdint>
#include <optional>

namespace Vellmar::WrapperLib {

class MidiConfigManager;
class ParamMappingMgr;

class IProcessDataController
{
public:
    // Any thread: instrument id of the slot's current parameter table, 0 for none.
    virtual uint32_t GetSlotInstrumentId(uint32_t slot) const = 0;
    // Any thread: the descriptor of a full parameter id, or null.
    virtual const EngineParamDescriptor* GetEngineParamDescriptor(uint32_t paramId) const = 0;
    // Any thread: the parameter id bound to an engine index of a slot.
    virtual std::optional<uint32_t> GetParamIdFromEngineIndex(uint32_t slot, uint32_t engineIndex) const = 0;
    // Any thread: the host is processing (set by every process call).
    virtual bool IsProcessing() const = 0;
    // Message thread: the main slot's reserved "MIDI Channel" parameter, which selects the receive channel.
    virtual std::optional<uint32_t> GetMidiChannelParamId() const = 0;
    // Audio thread, without lock or allocation: that parameter's value as a
    // float (its 4 bytes), when it exists.
    virtual std::optional<float> GetMidiChannelValue() const = 0;
    // First of the slot's 128 keyboard-note parameters.
    virtual std::optional<uint32_t> GetKeyboardNoteBase(uint32_t slot) const = 0;
    // Message thread: a value reported by the engine (an edit of origin 3).
    virtual void PerformEngineEdit(uint32_t paramId, const ParamValue& value) = 0;
    // Message thread: hand the read-back engine values to the parameter model.
    virtual void DeliverReadbackValues() = 0;
    // Message thread: something watches engine output as it comes (an editor
    // shown, a hardware controller), so the timer keeps its active period
    // while process calls come even when the engine reports nothing.
    virtual bool WantsPromptEngineOutput() const { return true; }
    // Controller threads: the parameter's normalized value (0 when unknown) and,
    // for a data parameter of exactly 4 bytes, that float.
    virtual double GetParamNormalized(uint32_t /*paramId*/) const { return 0.0; }
    virtual std::optional<float> GetParamFloatData(uint32_t /*paramId*/) const { return std::nullopt; }
    // Audio thread: the MIDI assignments that resolve values arriving on the
    // slot's MIDI CC helper parameters (takeover bank 1), and the first helper's
    // id; null or 0xFFFFFFFF where the controller has none.
    virtual MidiConfigManager* GetMidiAssignments() { return nullptr; }
    virtual uint32_t GetFirstMidiHelper(uint32_t /*slot*/) const { return 0xFFFFFFFFu; }
    // Any thread: MIDI learn is on, so assigned controllers are learnt, not applied.
    virtual bool IsMidiLearnActive() const { return false; }
    // Thread rendering the slot: the macro and hardware mapping manager whose
    // published state turns a source's value into its destinations'; null: none.
    virtual ParamMappingMgr* GetMappingManager() const { return nullptr; }

protected:
    ~IProcessDataController() = default;
};

}  // namespace Vellmar::WrapperLib
