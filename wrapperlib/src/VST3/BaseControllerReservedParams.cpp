// The controller's listener on slot 0's reserved and well-known parameters,
// its reaction to MIDI learn and hardware-controller selection, and the choice
// of the hardware controller when the instance starts.
#include "wrapperlib/src/VST3/BaseController.h"

#include "wrapperlib/src/Midi/OutputMidiManager.h"
#include "wrapperlib/src/Params/ParamIds.h"
#include "wrapperlib/src/Params/ParameterNotifier.h"
#include "wrapperlib/src/Params/ParameterRegistry.h"

#include "basictools/log/CLog.h"
#include "wrapperlib/src/VST3/ReservedInternalPositions.h"

#include <array>
#include <cmath>
#include <utility>

namespace Vellmar::WrapperLib {

namespace {


// Runs at the start of each table: (first position, identifiers per position).
constexpr std::array<size_t, 4> kWellKnownRuns = {128, 128, 2, 3};
constexpr size_t kReservedVstRun = 16;      // positions 0..3, one per MIDI channel
constexpr size_t kReservedVstRunCount = 4;
constexpr size_t kReservedInternalRun = 20; // positions 0..1
constexpr size_t kReservedInternalRunCount = 2;

const std::array<const char*, 3> kGenericControllerNames = {"Generic MIDI Controller", "Generic 9 Knobs",
                                                             "Generic 9 Knobs + 9 Faders"};

} // namespace

// Forwards the notifications of the listened parameters to the controller.
class BaseController::ReservedParamListener : public IParamListener
{
public:
    explicit ReservedParamListener(BaseController& owner) : owner(owner) {}
    void ParamChangedNotification(uint32_t id, const ::ParamValue& value, int32_t origin) override
    {
        // A notification never throws into the notifier's caller.
        try {
            owner.MidiController(id, value, origin);
        } catch (const std::exception& exception) {
            CLog::Log("internal", 4, "reserved parameter reaction failed : ", exception.what());
        } catch (...) {
            CLog::Log("internal", 4, "reserved parameter reaction failed");
        }
    }

private:
    BaseController& owner;
};

BaseController::ReservedParamListenerHolder::ReservedParamListenerHolder() = default;
BaseController::ReservedParamListenerHolder::~ReservedParamListenerHolder() = default;

void BaseController::ListenToReservedParams()
{
    // A fresh listener: the previous one (a repeated initialize) removes its
    // registrations, which may name parameters of another instrument.
    mReservedParamListener.listener.reset();
    if (!mParameterRegistry || !mParameterNotifier)
        return;
    mReservedParamListener.listener = std::make_unique<ReservedParamListener>(*this);
    IParamListener* listener = mReservedParamListener.listener.get();
    ParameterRegistry& registry = *mParameterRegistry;

    auto listen = [&](uint32_t id) {
        if (!listener->IsRegistered(id))
            mParameterNotifier->AddListener(id, listener, false);
    };
    // Every identifier of a run is taken only when its parameter exists.
    auto listenRun = [&](std::optional<uint32_t> first, size_t count) {
        if (!first)
            return;
        for (size_t k = 0; k < count; ++k) {
            const uint32_t id = *first + static_cast<uint32_t>(k);
            if (registry.FindParamInterface(id) != nullptr)
                listen(id);
        }
    };
    auto listenSingle = [&](std::optional<uint32_t> id) {
        if (id)
            listen(*id);
    };

    for (size_t position = 0; position < ParameterRegistry::kWellKnownCount; ++position) {
        const std::optional<uint32_t> id = registry.GetWellKnownParamId(position, 0);
        if (position < kWellKnownRuns.size())
            listenRun(id, kWellKnownRuns[position]);
        else
            listenSingle(id);
    }
    for (size_t position = 0; position < ParameterRegistry::kReservedVstCount; ++position) {
        const std::optional<uint32_t> id = registry.GetReservedVstParamId(position, 0);
        if (position < kReservedVstRunCount)
            listenRun(id, kReservedVstRun);
        else
            listenSingle(id);
    }
    for (size_t position = 0; position < ParameterRegistry::kReservedInternalCount; ++position) {
        const std::optional<uint32_t> id = registry.GetReservedInternalParamId(position, 0);
        if (position < kReservedInternalRunCount)
            listenRun(id, kReservedInternalRun);
        else
            listenSingle(id);
    }
}

size_t BaseController::ListenedReservedParamCount() const
{
    return mReservedParamListener.listener ? mReservedParamListener.listener->GetWatchedIds().size() : 0;
}

bool BaseController::IsListeningToReservedParam(uint32_t id) const
{
    return mReservedParamListener.listener && mReservedParamListener.listener->IsRegistered(id);
}

void BaseController::MidiController(uint32_t id, const ::ParamValue& value, int32_t origin)
{
    if (!mParameterRegistry)
        return;
    UpdateMpeSettingFromParam(id);
    if (!value.IsFloat())
        return;
    // The engine reports the notes it plays on the "KeyboardNote1" run.
    if (const std::optional<uint32_t> firstNote = mParameterRegistry->GetWellKnownParamId(0, 0);
        origin == ToInt(EditSource::Engine) && firstNote && id >= *firstNote && id - *firstNote < 128) {
        MarkConsoleNoteSounding(static_cast<int>(id - *firstNote), value.GetFloat() > 0.0f);
        return;
    }
    if (const std::optional<uint32_t> assign = mParameterRegistry->GetReservedInternalParamId(kMidiAssignPosition, 0);
        assign && id == *assign) {
        mMidiLearnActive.store(value.GetFloat() >= 0.5f);
        return;
    }
    const std::optional<uint32_t> controller =
        mParameterRegistry->GetReservedInternalParamId(kMidiControllerPosition, 0);
    if (!controller || id != *controller)
        return;
    const std::vector<std::string>& items = GetDescriptorForParam(id).GetItems().names;
    if (items.empty())
        return;
    // The item nearest to the normalized value (0..1 over n items).
    const float normalized = std::fmin(std::fmax(value.GetFloat(), 0.0f), 1.0f);
    const auto index =
        static_cast<size_t>(std::lround(normalized * static_cast<float>(items.size() - 1)));
    const std::string& name = items[std::min(index, items.size() - 1)];
    SetCurrentFallbackMidiConfigName(name);
    SelectHardwareControllerOutput(name);
}

std::string BaseController::ChooseStartupMidiController(const std::vector<std::string>& connected) const
{
    std::string stored;
    GetPrefString("MidiController", stored, 0);
    if (connected.empty()) {
        for (const char* generic : kGenericControllerNames)
            if (stored == generic)
                return stored;
        return kGenericControllerNames[0];
    }
    if (connected.size() > 1 && !stored.empty() && mOutputMidiManager)
        return mOutputMidiManager->GetCurrentControllerName();
    return connected.front();
}

void BaseController::SelectStartupMidiController()
{
    if (mControllersFile.empty() || !mParameterRegistry)
        return;
    const std::optional<uint32_t> id = mParameterRegistry->GetReservedInternalParamId(kMidiControllerPosition, 0);
    if (!id)
        return;
    std::vector<std::string> connected;
    if (mOutputMidiManager)
        mOutputMidiManager->FindConnectedControllers(connected);
    const std::string name = ChooseStartupMidiController(connected);
    const std::vector<std::string>& items = GetDescriptorForParam(*id).GetItems().names;
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i] != name)
            continue;
        const float position = items.size() > 1 ? static_cast<float>(i) / static_cast<float>(items.size() - 1) : 0.0f;
        // The listener selects the controller's MIDI configuration and output.
        PerformEdit(ToInt(EditSource::Controller), *id, ::ParamValue(position));
        return;
    }
}

} // namespace Vellmar::WrapperLib
