// The host's copy of the values: what changes without the host's knowledge
// (a preset load, a restore, a MIDI controller's move) reaches the host as
// restartComponent(kParamValuesChanged) on the message thread, after the
// host's own waiting calls.
#include "wrapperlib/src/VST3/BaseController.h"

#include "wrapperlib/src/VST3/BaseControllerMessageListener.h"
#include "wrapperlib/src/VST3/ModuleMessageLoop.h"
#include "wrapperlib/src/PresetManager.h"

namespace Vellmar::WrapperLib {

using namespace Steinberg;

void BaseController::TellHostValuesChanged()
{
    mHostValuesPending.store(true);
    PostHostValuesMessage();
}

void BaseController::PostHostValuesMessage()
{
    if (!mMessageListener || mHostValuesPosted.exchange(true))
        return;
    mMessageListener->Post(BaseControllerMessageListener::Task::kHostValuesChanged, 0, 0, ::ParamValue(0.0f));
}

void BaseController::SendPendingHostValues()
{
    // Lowered first: a restart owed from now on queues the message again.
    mHostValuesPosted.store(false);
    if (!mHostValuesPending.load() || !mInitialized || mTerminating.load())
        return;
    // Inside a load's "PresetLoading" 1 ... 0 the host would read the 1 and
    // half-loaded values: the load's end sends it (PresetManager).
    if (mPresetManager && mPresetManager->mPresetLoading.load())
        return;
    // The host's thread waits for the message thread: the waiting call
    // tells the host before it returns (SendHostValuesOnHostSync).
    if (mHostWaits.load() > 0)
        return;
    // Sent once the host has given its handler and listed its parameters
    // (SendHostValuesOnHostSync).
    if (componentHandler == nullptr || mHostListingParams.load())
        return;
    const auto now = std::chrono::steady_clock::now();
    const auto since = now - mHostValuesSentAt;
    if (since < kHostValuesInterval)
    {
        if (mMessageListener && !mMessageListener->isTimerRunning(BaseControllerMessageListener::kHostValuesTimer))
        {
            const auto rest = std::chrono::duration_cast<std::chrono::milliseconds>(kHostValuesInterval - since);
            mMessageListener->startTimer(BaseControllerMessageListener::kHostValuesTimer,
                                         static_cast<int>(rest.count()) + 1);
        }
        return;
    }
    mHostValuesPending.store(false);
    mHostValuesSentAt = now;
    componentHandler->restartComponent(Vst::kParamValuesChanged);
}

tresult PLUGIN_API BaseController::setComponentHandler(Vst::IComponentHandler* handler)
{
    // The message thread reads the handler when it tells the host. What
    // changed before the host could hear it (the initial preset) waits for
    // the host to list its parameters.
    tresult result = kResultFalse;
    ModuleMessageLoop::RunHostCall("setComponentHandler", [&] {
        result = SingleComponentEffect::setComponentHandler(handler);
        mHostListingParams.store(handler != nullptr);
    });
    return result;
}

void BaseController::SendHostValuesOnHostSync(bool restore)
{
    if (!mHostListingParams.exchange(false) && !restore)
        return;
    // A load in progress sends the restart at its end; a host waiting in
    // another call hears it when that call ends (HostWait).
    const bool loading = mPresetManager && mPresetManager->mPresetLoading.load();
    if (loading || mHostWaits.load() > 0 || !mInitialized || mTerminating.load())
    {
        if (mHostValuesPending.load())
            PostHostValuesMessage();
        return;
    }
    if (componentHandler != nullptr && mHostValuesPending.exchange(false))
        componentHandler->restartComponent(Vst::kParamValuesChanged);
}

void BaseController::EndHostParamListing()
{
    if (mHostListingParams.exchange(false) && mHostValuesPending.load())
        PostHostValuesMessage();
}

} // namespace Vellmar::WrapperLib
