// BaseController's MIDI duties: the link the MIDI output manager uses, the
// host's MIDI controller mapping and MIDI learn.
#include "wrapperlib/src/BaseController.h"

#include "wrapperlib/src/Midi/IOutputMidiCore.h"
#include "wrapperlib/src/Midi/OutputMidiManager.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/Params/InstrumentParamDescArray.h"
#include "wrapperlib/src/Params/ParamInterface.h"
#include "wrapperlib/src/Params/ParameterRegistry.h"

#include "basictools/log/CLog.h"

#include <map>
#include <mutex>

namespace Vellmar::WrapperLib {

// ---- The output manager's link to the controller ----

class BaseControllerOutputMidiCore : public IOutputMidiCore
{
public:
    // Keeps only a reference, so the controller has to outlive this object.
    explicit BaseControllerOutputMidiCore(BaseController& controller) : controller(controller) {}

    void OnPortLockState(int32_t state) override
    {
        // The preset browser's port-lock display comes with the editor.
        CLog::Log("midi", 1, "Output port lock state ", state);
    }
    // Copies the string out while the lock is held, so a concurrent SetSlotString cannot change it
    // midway. On a miss the output argument is left untouched.
    bool FindSlotString(const std::string& name, std::string& out, int slot) const override
    {
        std::lock_guard<std::mutex> lock(mutex);
        const auto found = slotStrings.find({slot, name});
        if (found == slotStrings.end())
            return false;
        out = found->second;
        return true;
    }
    void SetSlotString(const std::string& name, const std::string& value, int slot) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        slotStrings[{slot, name}] = value;
    }
    int32_t GetAutomationParamId() const override { return controller.mParamIdAutomation; }
    ::ParamValue GetParamValue(int32_t paramId) const override
    {
        ParameterRegistry* registry = controller.GetParameterRegistry();
        // A missing registry is reported as an exception because the method has no other way to
        // say that there is no value.
        if (registry == nullptr)
            throw std::out_of_range("ParamInterface " + std::to_string(paramId) + " not found");
        return registry->GetParamInterface(static_cast<uint32_t>(paramId)).GetValue();
    }
    // A parameter counts as discrete when it is flagged as having items or when its item count is
    // above zero; either is enough.
    bool IsParamDiscrete(int32_t paramId) const override
    {
        const ParamDescriptor& descriptor = GetParamDescriptor(paramId);
        return descriptor.mHasItems || descriptor.GetNbItems() > 0;
    }
    uint32_t GetParamItemCount(int32_t paramId) const override
    {
        return static_cast<uint32_t>(GetParamDescriptor(paramId).GetNbItems());
    }
    // Splits a host parameter id into slot and local index: 2000015 is index 15 of slot 2.
    // Negative ids, which include those with bit 31 set, and slots out of range get the default
    // descriptor. That default is a member, so the returned reference stays valid as long as this
    // object does.
    const ParamDescriptor& GetParamDescriptor(int32_t paramId) const override
    {
        const uint32_t id = static_cast<uint32_t>(paramId) & 0x7FFFFFFFu;
        const uint32_t slot = id / 1000000u;
        if (paramId < 0 || (static_cast<uint32_t>(paramId) & 0x80000000u) != 0 || slot >= BaseController::kSlotCount)
            return defaultDescriptor;
        const InstrumentParamDesc* table = FindInstrumentParamDesc(controller.GetSlotInstrumentId(static_cast<int>(slot)));
        return table ? table->GetDescriptor(id % 1000000u) : defaultDescriptor;
    }
    void RegisterParamListener(int32_t paramId, IParamListener* listener) override
    {
        // Without a registry the registration is dropped silently, so a listener passed in too
        // early is not added later.
        if (ParameterRegistry* registry = controller.GetParameterRegistry())
            registry->RegisterParamListener(static_cast<uint32_t>(paramId), listener);
    }
    // Only queues the task; nothing runs during this call. The wrapper ignores the controller
    // argument because the queue stores callables that take one.
    void PostDeferredTask(std::function<void()> task) override
    {
        controller.mDeferredTasks.push_back([task = std::move(task)](BaseController&) { task(); });
    }
    void ShowMissingFilesNotice() override { CLog::Log("midi", 2, "The controller port-sharing library is missing."); }
    void OnControllerLeaving() override {}
    void OnControllerSelected(const ControllerDefinition& /*definition*/) override
    {
        // The new definition is not passed on; the controller learns only that a change took
        // place.
        controller.OnHardwareControllerChanged();
    }
    void OnPortOpened(const OutputPortConnection& /*connection*/) override {}

private:
    BaseController& controller;
    ParamDescriptor defaultDescriptor;
    // Mutable because the const lookup has to lock it too.
    mutable std::mutex mutex;
    // The slot is part of the key, so the same name can hold a different string in each slot.
    std::map<std::pair<int, std::string>, std::string> slotStrings;
};

std::unique_ptr<IOutputMidiCore> BaseController::MakeOutputMidiCore(BaseController& controller)
{
    return std::make_unique<BaseControllerOutputMidiCore>(controller);
}

void BaseController::OnHardwareControllerChanged()
{
    SendControllerQuit();
}

} // namespace Vellmar::WrapperLib
