// The controller's listener on slot 0's reserved and well-known parameters
// and the command dispatcher it feeds: controller buttons, encoders and
// settings arrive as parameter changes and become commands, matched in a
// fixed order over slot 0's three reserved tables, each under its origin and
// value conditions; the controller keyboard's browsing commands; the choice
// of the hardware controller when the instance starts. Message thread.
#include "wrapperlib/src/VST3/BaseController.h"

#include "duvezezorizido/src/DeclarativeUI/UIBuilder.h"
#include "duvezezorizido/src/Preset/PresetData.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserController.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserView.h"
#include "wrapperlib/src/GUI/AccessibilityState.h"
#include "wrapperlib/src/GUI/ZevevViewComp.h"
#include "wrapperlib/src/Hardware/ControllerEvent.h"
#include "wrapperlib/src/Hardware/OutputHWManager.h"
#include "wrapperlib/src/Midi/ControllerValueRule.h"
#include "wrapperlib/src/Midi/Controllers/PendrelCompact3/PNC3Browser.h"
#include "wrapperlib/src/Midi/OutputMidiManager.h"
#include "wrapperlib/src/Params/BaseParameter.h"
#include "wrapperlib/src/Params/ParamIds.h"
#include "wrapperlib/src/Params/ParameterNotifier.h"
#include "wrapperlib/src/Params/ParameterRegistry.h"
#include "wrapperlib/src/Params/UndoSystem.h"
#include "wrapperlib/src/PresetManager.h"
#include "wrapperlib/src/VST3/ReservedInternalPositions.h"

#include "basictools/log/CLog.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>
#include <utility>

namespace Vellmar::WrapperLib {

namespace {


// Runs at the start of each table: (first position, identifiers per position).
constexpr std::array<size_t, 4> kWellKnownRuns = {128, 128, 2, 3};
constexpr size_t kReservedVstRun = 16;      // positions 0..3, one per MIDI channel
constexpr size_t kReservedVstRunCount = 4;
constexpr size_t kReservedInternalRun = 20; // positions 0..1
constexpr size_t kReservedInternalRunCount = 2;

// The order matters: entry 0 is the fallback when nothing is connected and the stored preference
// names none of the three. The names are compared as whole strings with the stored preference, so
// a changed spelling would drop a user's stored choice back to entry 0.
const std::array<const char*, 3> kGenericControllerNames = {"Generic MIDI Controller", "Generic 9 Knobs",
                                                             "Generic 9 Knobs + 9 Faders"};

} // namespace

// Forwards the notifications of the listened parameters to the controller.
class BaseController::ReservedParamListener : public IParamListener
{
public:
    // Keeps a plain reference to the controller. The listener is held in that controller's own
    // mReservedParamListener, so the reference stays valid as long as the holder goes down with
    // the controller.
    explicit ReservedParamListener(BaseController& owner) : owner(owner) {}
    void ParamChangedNotification(uint32_t id, const ::ParamValue& value, int32_t origin) override
    {
        // A notification never throws into the notifier's caller.
        try {
            // MidiController forwards to BaseController::ParamChangedNotification. The exceptions
            // of that dispatcher, such as the missing browser controller, end in the handlers
            // below as a log line when the call runs directly on this stack.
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

// Defaulted here, below the definition of ReservedParamListener, because destroying an owned
// object through a unique_ptr needs its complete type; the header can then make do with a forward
// declaration.
BaseController::ReservedParamListenerHolder::ReservedParamListenerHolder() = default;
BaseController::ReservedParamListenerHolder::~ReservedParamListenerHolder() = default;

// Registers one listener for slot 0's well-known, reserved vst and reserved internal parameters.
// Some table positions stand for a run of consecutive identifiers, of which the registry gives the
// first; the others stand for one identifier. Calling it again starts over from no registrations.
void BaseController::ListenToReservedParams()
{
    // A fresh listener: the previous one (a repeated initialize) removes its
    // registrations, which may name parameters of another instrument.
    mReservedParamListener.listener.reset();
    // This test follows the reset, so a controller without a registry or notifier ends up with no
    // listener at all, and ListenedReservedParamCount() then gives 0.
    if (!mParameterRegistry || !mParameterNotifier)
        return;
    mReservedParamListener.listener = std::make_unique<ReservedParamListener>(*this);
    IParamListener* listener = mReservedParamListener.listener.get();
    ParameterRegistry& registry = *mParameterRegistry;

    // The check keeps a parameter that two table positions resolve to from being registered twice,
    // which would run its command twice for one change.
    auto listen = [&](uint32_t id) {
        if (!listener->IsRegistered(id))
            mParameterNotifier->AddListener(id, listener, false);
    };
    // Every identifier of a run is taken only when its parameter exists.
    auto listenRun = [&](std::optional<uint32_t> first, size_t count) {
        // Without a first identifier the whole run is skipped, since the others are counted from
        // it.
        if (!first)
            return;
        for (size_t k = 0; k < count; ++k) {
            // Identifiers of a run are consecutive: with a first identifier of 500 and a count of
            // 3, the candidates are 500, 501 and 502. If 501 has no parameter, 500 and 502 are
            // still listened to.
            const uint32_t id = *first + static_cast<uint32_t>(k);
            if (registry.FindParamInterface(id) != nullptr)
                listen(id);
        }
    };
    // Unlike a run, a single identifier is taken as the registry gives it, with no separate look
    // for its parameter.
    auto listenSingle = [&](std::optional<uint32_t> id) {
        if (id)
            listen(*id);
    };

    // Positions 0 to 3 take the run lengths of kWellKnownRuns, the rest are single. The dispatcher
    // relies on the same lengths: it treats position 0 as a block of 128 keys and position 3 as a
    // block of 3 tabs.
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

// Counts registered identifiers, not table positions: a full run of 16 adds 16, and a position
// without a parameter adds nothing.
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
    // The listened parameters go through the command dispatcher.
    ParamChangedNotification(id, &value, origin);
}

// Picks a name without changing anything, so that SelectStartupMidiController can apply it. What
// is connected comes first; the stored preference is returned itself only when nothing is
// connected and it is one of the generic names.
std::string BaseController::ChooseStartupMidiController(const std::vector<std::string>& connected) const
{
    std::string stored;
    GetPrefString("MidiController", stored, 0);
    // With nothing connected, a stored "Generic 9 Knobs" is kept, while a stored name of a real
    // device gives way to "Generic MIDI Controller".
    if (connected.empty()) {
        for (const char* generic : kGenericControllerNames)
            if (stored == generic)
                return stored;
        return kGenericControllerNames[0];
    }
    // With several devices connected and a preference stored, the output manager's current
    // controller decides. With one device, no stored preference or no output manager, the first
    // connected name is taken.
    if (connected.size() > 1 && !stored.empty() && mOutputMidiManager)
        return mOutputMidiManager->GetCurrentControllerName();
    return connected.front();
}

// Applies the start-up choice as an ordinary parameter edit, so that it goes through the same path
// as a choice made later: the edit notifies the listener, and the dispatcher calls
// SelectMidiControllerByItem. ListenToReservedParams must therefore have run before, or the edit
// selects nothing here.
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
    // Looks for an exact match among the parameter's items. A name that is not in the list leaves
    // the parameter as it was.
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i] != name)
            continue;
        // The inverse of GetItemIndex. With 5 items, item 2 becomes 2 / 4 = 0.5, and trunc(5 *
        // 0.5) gives 2 again; the last item becomes 1.0, which the clamp there brings back to 4.
        // One item alone would divide by zero, hence the 0.
        const float position = items.size() > 1 ? static_cast<float>(i) / static_cast<float>(items.size() - 1) : 0.0f;
        // The listener selects the controller's MIDI configuration and output.
        PerformEdit(ToInt(EditSource::Controller), *id, ::ParamValue(position));
        return;
    }
}
// ---- Command dispatch ----

namespace {

// Positions in the product (well-known), vst and internal reserved tables.
namespace DispatchProduct {
// These numbers index the table behind GetWellKnownParamId and must follow its order.
// KeyboardNote1 and ControllerTabSelect1 name the first identifier of a block; the other members
// of the block have no constant of their own.
constexpr size_t KeyboardNote1 = 0, ControllerTabSelect1 = 3, GuiSize = 6, AntiAliasing = 7, FrameLimiter = 8,
                 MapControllerTab = 13, MultiCore = 18, StartPage = 39, MpeEnabled = 44, MpeGlobalChannel = 45,
                 MpeNoteChannels = 46, MpeSlideCc = 47, LatencyUpdated = 49, UrlAudioStreamerPlay = 56,
                 TransposeMinus = 65, TransposePlus = 66, MidiControllerLock = 67, MidiEvent = 68;
}
namespace DispatchReserved {
// Indexes into the table behind GetReservedVstParamId. DisplayControl1 is the start of a block of
// 8 identifiers in the dispatcher.
constexpr size_t SelectPresetTimeout = 4, BrowsePreset = 5, ValidatePreset = 6, BrowseFilter = 7, ValidateFilter = 8,
                 SelectMultiFilter = 9, ClearFilters = 10, ActiveFilterPreset = 11, ActiveFilterCategory = 12,
                 BrowseBack = 13, SendValuesToController = 14, PreviousPreset = 15, NextPreset = 16, Shift = 17,
                 OctMinus = 18, OctPlus = 19, SelectMk2Filter = 20, SaveControl = 22, UndoControl = 23,
                 RedoControl = 24, DisplayControl1 = 25, BackControl = 33;
}
namespace DispatchInternal {
constexpr size_t MidiChannel = 5, MidiController = 7, TakeoverMode = 13,
                 EnableAccessibility = 20, ReceiveSoftConnect = 21, GlobalInputMidiChannel = 24;
}

// Origins tell who made a change, and the rows below use them to choose whom to obey: browsing
// rows take host, hardware and mapping, the editor's rows take the plug-in's own writes, and most
// button rows take hardware alone.
constexpr int32_t kDispatchOriginHost = 0;
constexpr int32_t kDispatchOriginOwn = 2;
constexpr int32_t kDispatchOriginHardware = 5;
constexpr int32_t kDispatchOriginIgnored = 6;
constexpr int32_t kDispatchOriginMapping = 11;
// The values of the VST3 restart flags kMidiCCAssignmentChanged (32) and kLatencyChanged (8),
// passed to restartComponent.
constexpr int kDispatchRestartMidiCCAssignment = 32;
constexpr int kDispatchRestartLatency = 8;

// True when id lies in the count identifiers from base on: base 1000 and count 3 accept 1000 to
// 1002. The comparison with base has to come before the subtraction, which is unsigned and would
// wrap for a smaller id. A missing base matches nothing.
bool InDispatchBlock(std::optional<uint32_t> base, uint32_t id, uint32_t count)
{
    return base && id >= *base && id - *base < count;
}

// Raised when a command needs the browser controller before it exists. For a change handled
// directly under ReservedParamListener it ends as a log line, and the rest of that change's
// handling is dropped.
[[noreturn]] void ThrowNoDispatchBrowser()
{
    throw std::runtime_error("The preset Browser Controller hasn't been created yet");
}

} // namespace

// One-shot in effect: the long press stops it once it acted.
class BaseController::ValidateLongPressTimer : public juce::Timer
{
public:
    explicit ValidateLongPressTimer(BaseController& owner) : owner(owner) {}
    void timerCallback() override
    {
        // A JUCE timer repeats until it is stopped. Stopping comes before the action so that an
        // exception from it cannot leave the timer firing every second.
        stopTimer();
        try {
            owner.OnValidateLongPress();
        } catch (const std::exception& exception) {
            CLog::Log("controllers", 4, "long press on validate: ", exception.what());
        }
    }

private:
    BaseController& owner;
};

// Defaulted here for the same reason as the listener's holder: ValidateLongPressTimer is complete
// from this point on.
BaseController::ValidateLongPressTimerHolder::ValidateLongPressTimerHolder() = default;
BaseController::ValidateLongPressTimerHolder::~ValidateLongPressTimerHolder() = default;

namespace {
constexpr int kValidateLongPressMs = 1000;
} // namespace

// Creates the timer at the first press and reuses it afterwards. Starting a running JUCE timer
// begins its countdown again, so a second press within the second delays the long press.
void BaseController::ValidateLongPressTimerHolder::Start(BaseController& owner)
{
    if (!timer)
        timer = std::make_unique<ValidateLongPressTimer>(owner);
    timer->startTimer(kValidateLongPressMs);
}

void BaseController::ValidateLongPressTimerHolder::Stop()
{
    if (timer)
        timer->stopTimer();
}

int32_t BaseController::GetItemIndex(uint32_t paramId, float v) const
{
    const auto n = static_cast<int32_t>(GetDescriptorForParam(paramId).GetItems().names.size());
    if (n <= 0)
        return 0;
    return std::clamp(static_cast<int32_t>(std::trunc(static_cast<float>(n) * v)), 0, n - 1);
}

// Tells whether browsing rows should drop a change: when it comes from an origin other than host,
// hardware or mapping, or while a toolbar popup of the browser is open. The plug-in's own writes
// are thus dropped, which keeps a button reset by the code from running its command again.
bool BaseController::IgnoreBrowsingCommand(int32_t origin) const
{
    if (origin != kDispatchOriginHost && origin != kDispatchOriginHardware && origin != kDispatchOriginMapping)
        return true;
    const DuveZezorizIdo::PresetBrowserController* browser =
        mPresetManager ? mPresetManager->FindBrowserController() : nullptr;
    // No browser controller counts as no popup. The command then goes on to RunBrowsingRow, which
    // is where a missing browser is reported.
    return browser != nullptr && browser->IsToolbarPopupOpen();
}

// Copies one of the four MPE parameters into its member and returns true only if the member
// changed. The caller asks the host to re-read its MIDI mapping on true, so a repeated value costs
// no restart.
bool BaseController::UpdateMpeMappingState(uint32_t paramId)
{
    if (!mParameterRegistry)
        return false;
    const ParameterRegistry& registry = *mParameterRegistry;
    auto is = [&](size_t position) {
        const std::optional<uint32_t> id = registry.GetWellKnownParamId(position, 0);
        return id && *id == paramId;
    };
    // Compares before assigning, since the result of the function is whether the stored state
    // differs from the one before.
    auto store = [](auto& member, auto value) {
        const bool changed = member != value;
        member = value;
        return changed;
    };
    if (!is(DispatchProduct::MpeEnabled) && !is(DispatchProduct::MpeGlobalChannel) && !is(DispatchProduct::MpeSlideCc) &&
        !is(DispatchProduct::MpeNoteChannels))
        return false;
    // Reads the registry's current value, not the one in the notification. It stands after the
    // test above so that unrelated parameters are not read here.
    const float u = GetParamValue(paramId);
    if (is(DispatchProduct::MpeEnabled))
        return store(mMpeEnabled, u >= 0.5f);
    // Two possible master channels, counted from zero: 0 up to and including 0.5, 15 above it.
    if (is(DispatchProduct::MpeGlobalChannel))
        return store(mMpeMasterChannel, u > 0.5f ? 15 : 0);
    // Spreads the value over controller numbers 0 to 119: 0.62 gives trunc(74.4) = 74, and 1.0
    // gives 120, clamped to 119.
    if (is(DispatchProduct::MpeSlideCc))
        return store(mMpeSlideController, std::clamp(static_cast<int32_t>(std::trunc(u * 120.0f)), 0, 119));
    // The result is a count from 1 to 15, clamped before the 1 is added: 0.0 gives 1, 0.5 gives 7
    // + 1 = 8, and 1.0 gives 15, clamped to 14, then 15.
    return store(mMpeMemberChannels, std::clamp(static_cast<int32_t>(std::trunc(u * 15.0f)), 0, 14) + 1);
}

// Runs a changed parameter through the numbered steps; the first step that returns ends the
// handling. The order is part of the behaviour: MIDI learn holds back what follows it, the shift
// swap must rewrite paramId before the browsing rows compare it, and the key lights see just the
// changes that no earlier step ended.
void BaseController::ParamChangedNotification(uint32_t paramId, const ::ParamValue* value, int32_t origin)
{
    // 1. Origin 6 is not this dispatcher's.
    if (origin == kDispatchOriginIgnored || !mParameterRegistry || value == nullptr)
        return;
    // The dispatcher's state lives on the message thread: a change notified
    // elsewhere is handled there, later.
    if (juce::MessageManager* messages = juce::MessageManager::getInstanceWithoutCreating();
        messages != nullptr && !messages->isThisTheMessageThread()) {
        // The value is copied into the posted call because the pointer belongs to the notifier's
        // caller and need not outlive this call. The posted call comes back in here on the message
        // thread and starts again at step 1.
        PostWhileAlive([this, paramId, copy = *value, origin] { ParamChangedNotification(paramId, &copy, origin); });
        return;
    }
    const ParameterRegistry& registry = *mParameterRegistry;
    auto product = [&](size_t position) { return registry.GetWellKnownParamId(position, 0); };
    auto reserved = [&](size_t position) { return registry.GetReservedVstParamId(position, 0); };
    auto internal = [&](size_t position) { return registry.GetReservedInternalParamId(position, 0); };
    // An empty identifier matches nothing, so a row whose parameter the product lacks is simply
    // passed over.
    auto is = [&](std::optional<uint32_t> id) { return id && *id == paramId; };
    // A value that is not a float is treated as 0, which the button rows read as released.
    const float v = value->IsFloat() ? value->GetFloat() : 0.0f;

    // 2. MIDI learn: every other change but the controller choice waits.
    if (is(internal(kMidiAssignPosition)))
        mMidiLearnActive.store(v >= 0.5f);
    else if (mMidiLearnActive.load() && !is(internal(DispatchInternal::MidiController)))
        return;

    // 3. The keys.
    if (InDispatchBlock(product(DispatchProduct::KeyboardNote1), paramId, 128)) {
        // The key number is the distance from the first key's identifier: with a base of 500,
        // identifier 560 is key 60. A value above 0 is pressed and exactly 0 is released.
        SendKeyState(static_cast<int>(paramId - *product(DispatchProduct::KeyboardNote1)), v > 0.0f, origin);
        return;
    }

    // 4. Controllers whose encoder and click swap presets and filters by shift.
    if (mOutputMidiManager && mPresetManager) {
        const ControllerDefinition& current =
            mOutputMidiManager->FindController(mOutputMidiManager->GetCurrentControllerName());
        // Concerns four parameters of controllers that carry this flag. Here the browser's shift
        // state, and not the parameter that arrived, decides whether a turn or click means presets
        // or filters.
        if ((current.flags & ControllerFlag::fix_browsing_params) != 0 &&
            (is(reserved(DispatchReserved::BrowsePreset)) || is(reserved(DispatchReserved::ValidatePreset)) ||
             is(reserved(DispatchReserved::BrowseFilter)) || is(reserved(DispatchReserved::ValidateFilter)))) {
            DuveZezorizIdo::PresetBrowserController* browser = mPresetManager->FindBrowserController();
            if (browser == nullptr)
                ThrowNoDispatchBrowser();
            // Rewrites the local paramId, and later steps see the new one. Value and origin stay
            // those of the original change. If the product has no target parameter, the original
            // identifier is kept.
            auto swap = [&](size_t from, size_t to) {
                if (is(reserved(from)) && reserved(to))
                    paramId = *reserved(to);
            };
            // With shift held a preset command becomes its filter counterpart, and without shift
            // the reverse. A command already on the right side matches neither source and passes
            // through unchanged: BrowseFilter stays BrowseFilter while shift is held.
            if (browser->shiftHeld) {
                if (is(reserved(DispatchReserved::BrowsePreset)))
                    swap(DispatchReserved::BrowsePreset, DispatchReserved::BrowseFilter);
                else
                    swap(DispatchReserved::ValidatePreset, DispatchReserved::ValidateFilter);
            } else {
                if (is(reserved(DispatchReserved::BrowseFilter)))
                    swap(DispatchReserved::BrowseFilter, DispatchReserved::BrowsePreset);
                else
                    swap(DispatchReserved::ValidateFilter, DispatchReserved::ValidatePreset);
            }
        }
    }

    // 5. The first group; false ends the call.
    if (!DispatchFirstGroup(paramId, *value, origin))
        return;

    // 6. The host re-reads the MIDI mapping when an MPE member changed.
    if (UpdateMpeMappingState(paramId) && componentHandler != nullptr) {
        // The members were updated before the component handler was looked at, so the MPE state is
        // current even with no host to tell. The change then goes on to the second group.
        ++mCommandState.restartsForMidiMapping;
        componentHandler->restartComponent(kDispatchRestartMidiCCAssignment);
    }

    // 7. The second group.
    if (is(product(DispatchProduct::MultiCore))) {
        mCommandState.multiCoreEnabled.exchange(v > 0.5f);
        return;
    }
    if (is(product(DispatchProduct::LatencyUpdated))) {
        // A latency restart is asked for on the step from off to on alone. The sequence off, on,
        // on, off, on leads to two restarts, because the flag is remembered after each change.
        const bool f = GetParamValue(paramId) > 0.5f;
        if (!mCommandState.latencyFlag && f && componentHandler != nullptr)
            componentHandler->restartComponent(kDispatchRestartLatency);
        mCommandState.latencyFlag = f;
        return;
    }
    // c: applies only while the plug-in object has an audio streamer, and
    // this one has none: the row is skipped.
    if (is(product(DispatchProduct::StartPage)) && mPresetManager) {
        DuveZezorizIdo::PresetBrowserController* browser = mPresetManager->FindBrowserController();
        if (browser == nullptr)
            ThrowNoDispatchBrowser();
        browser->SetStartPage(GetItemIndex(paramId, v));
        return;
    }
    if (is(internal(DispatchInternal::ReceiveSoftConnect))) {
        // Acts on the release (below 0.5) and for hardware alone, but the return below ends the
        // handling for the press and for other origins too.
        if (origin == kDispatchOriginHardware && mOutputHWManager && v < 0.5f) {
            if (mOutputMidiManager) {
                // A port whose lock state is 1 is locked here before the soft connect is answered;
                // the lock parameter gets 2 if LockPort succeeds and 0 if it does not.
                // OnSoftConnect runs in either case, and also without a port.
                const std::unique_ptr<IMidiOutputPort>& port = mOutputMidiManager->GetConnection().port;
                if (port && port->GetLockState() == 1)
                    SetMidiControllerLock(port->LockPort() ? 2 : 0);
            }
            mOutputHWManager->OnSoftConnect();
        }
        return;
    }
    if (is(product(DispatchProduct::MidiEvent)) && mPresetManager) {
        DuveZezorizIdo::PresetBrowserController* browser = mPresetManager->FindBrowserController();
        if (browser == nullptr)
            ThrowNoDispatchBrowser();
        browser->OnMidiEvent();
        return;
    }
    // 8. The key lights follow every other change.
    UpdateKeyLights(static_cast<int32_t>(paramId));
}

namespace {

constexpr int kPortUnlockDelayMs = 50;

// Unlocks the current output port once, on the message thread; it goes with
// its controller, so an unlock due after the instance ended never runs.
class PortUnlockTimer : public juce::Timer
{
public:
    explicit PortUnlockTimer(BaseController& owner) : owner(owner) {}
    void timerCallback() override
    {
        // One shot: a JUCE timer would otherwise repeat every 50 ms.
        stopTimer();
        // Manager and port are looked up when the timer fires, not when it was started, because
        // the output connection can change in between. Without either there is nothing to unlock.
        if (OutputMidiManager* manager = owner.GetOutputMidiManager())
            if (const std::unique_ptr<IMidiOutputPort>& port = manager->GetConnection().port)
                port->UnlockPort();
    }

private:
    BaseController& owner;
};

} // namespace

// Tries the lettered rows from top to bottom; the first whose parameter and conditions match
// handles the change. True lets the caller go on with the MPE state, the second group and the key
// lights; false ends the change there. A parameter without a row here returns true, which is how
// the second group gets its turn.
bool BaseController::DispatchFirstGroup(uint32_t paramId, const ::ParamValue& value, int32_t origin)
{
    // Dereferenced without a test: the caller has returned already if there is no registry.
    const ParameterRegistry& registry = *mParameterRegistry;
    auto product = [&](size_t position) { return registry.GetWellKnownParamId(position, 0); };
    auto reserved = [&](size_t position) { return registry.GetReservedVstParamId(position, 0); };
    auto internal = [&](size_t position) { return registry.GetReservedInternalParamId(position, 0); };
    auto is = [&](std::optional<uint32_t> id) { return id && *id == paramId; };
    const float v = value.IsFloat() ? value.GetFloat() : 0.0f;
    const bool ignored = IgnoreBrowsingCommand(origin);

    // a
    if (is(internal(DispatchInternal::MidiChannel))) {
        const int32_t index = GetItemIndex(paramId, v);
        // The host is told to re-read the mapping only when the selected item differs from the
        // last one. Small movements of the value within the same item end here.
        if (index == mCommandState.midiChannelIndex)
            return false;
        mCommandState.midiChannelIndex = index;
        if (componentHandler != nullptr) {
            ++mCommandState.restartsForMidiMapping;
            componentHandler->restartComponent(kDispatchRestartMidiCCAssignment);
        }
        return false;
    }
    // b: the standalone application's global input channel (message 14).
    if (is(internal(DispatchInternal::GlobalInputMidiChannel))) {
        SendInputChannel14(static_cast<uint8_t>(GetItemIndex(paramId, v)));
        return true;
    }
    // c
    if (is(product(DispatchProduct::MidiControllerLock)) && origin != kDispatchOriginOwn) {
        // Without both output managers there is no port to lock, yet the change goes on to the
        // later steps.
        if (!mOutputMidiManager || !mOutputHWManager)
            return true;
        if (v > 0.5f) {
            // The name is published first, then the lock result, and only then is the device
            // greeted and its browsing display refreshed. A missing port and a failed LockPort
            // both give a lock value of 0.
            SetMidiControllerName(mOutputMidiManager->GetCurrentControllerName());
            const std::unique_ptr<IMidiOutputPort>& port = mOutputMidiManager->GetConnection().port;
            SetMidiControllerLock(port && port->LockPort() ? 2 : 0);
            mOutputHWManager->SendSoftConnect(true);
            mOutputHWManager->RefreshBrowsing(true, 0, 0);
        } else {
            // The release is put off by 50 ms through one reused timer; another release in that
            // time starts the countdown again.
            if (!mCommandState.portUnlock)
                mCommandState.portUnlock = std::make_unique<PortUnlockTimer>(*this);
            mCommandState.portUnlock->startTimer(kPortUnlockDelayMs);
        }
        return true;
    }
    // d
    if (is(internal(DispatchInternal::MidiController))) {
        SelectMidiControllerByItem(paramId, v, origin);
        return true;
    }
    // e
    if (is(internal(DispatchInternal::EnableAccessibility))) {
        // The plug-in's own writes stop here, so setting the parameter from the stored state does
        // not write that state back.
        if (origin == kDispatchOriginOwn)
            return false;
        const bool on = v > 0.5f;
        // With a state file the choice is written to the file; without one it is applied directly.
        if (mAccessibilityStateFile.empty())
            SetAccessibilityEnabled(on);
        else
            WriteAccessibilityState(mAccessibilityStateFile, on);
        return true;
    }
    // f, g, h: the editor's size, anti-aliasing and frame limit follow only
    // the plug-in object's own writes. The size goes to the editor's builder,
    // the rendering options to the open editor's root.
    if (is(product(DispatchProduct::GuiSize))) {
        if (origin != kDispatchOriginOwn)
            return false;
        const std::vector<std::string>& sizes = GetDescriptorForParam(paramId).GetItems().names;
        // Resolution names come from the parameter's items. The empty list is excluded because
        // GetItemIndex gives 0 for it, which would index past the end.
        if (DuveZezorizIdo::UIBuilder* builder = mSlotRecords[0].mUIBuilder.get(); builder != nullptr && !sizes.empty()) {
            builder->SetResolution(sizes[static_cast<size_t>(GetItemIndex(paramId, v))]);
            // A resolution of the same size resizes nothing, yet its scale
            // changed: the root lays its children out again.
            if (ZevevViewComp* root = mRootComponent.get())
                root->UpdateChildrenBounds();
        }
        return true;
    }
    if (is(product(DispatchProduct::AntiAliasing))) {
        if (origin != kDispatchOriginOwn)
            return false;
        if (ZevevViewComp* root = mRootComponent.get())
            root->SetAntiAliasing(v >= 0.5f);
        return true;
    }
    if (is(product(DispatchProduct::FrameLimiter))) {
        if (origin != kDispatchOriginOwn)
            return false;
        // The item index itself is the limit, raised to at least 1: item 0 and item 1 both give 1.
        if (ZevevViewComp* root = mRootComponent.get())
            root->SetFrameLimit(std::max(GetItemIndex(paramId, v), 1));
        return true;
    }

    // i to r, y to ab: browsing.
    const bool browsing =
        is(reserved(DispatchReserved::SelectPresetTimeout)) || is(reserved(DispatchReserved::BrowsePreset)) ||
        is(reserved(DispatchReserved::ValidatePreset)) || is(reserved(DispatchReserved::BrowseFilter)) ||
        is(reserved(DispatchReserved::ValidateFilter)) || is(reserved(DispatchReserved::SelectMultiFilter)) ||
        is(reserved(DispatchReserved::SelectMk2Filter)) || is(reserved(DispatchReserved::PreviousPreset)) ||
        is(reserved(DispatchReserved::NextPreset)) || is(reserved(DispatchReserved::Shift)) ||
        is(reserved(DispatchReserved::ActiveFilterPreset)) || is(reserved(DispatchReserved::ActiveFilterCategory)) ||
        is(reserved(DispatchReserved::BrowseBack));
    if (browsing) {
        // Dropped browsing changes return false, so neither the MPE step nor the key lights follow
        // them.
        if (ignored)
            return false;
        RunBrowsingRow(paramId, v);
        return true;
    }
    // s to x: part, octave and transpose.
    const bool octMinus = is(reserved(DispatchReserved::OctMinus));
    const bool octPlus = is(reserved(DispatchReserved::OctPlus));
    const bool transposePlus = is(product(DispatchProduct::TransposePlus));
    const bool transposeMinus = is(product(DispatchProduct::TransposeMinus));
    const bool tab = InDispatchBlock(product(DispatchProduct::ControllerTabSelect1), paramId, 3);
    const bool mapTab = is(product(DispatchProduct::MapControllerTab));
    if (octMinus || octPlus || transposePlus || transposeMinus || tab || mapTab) {
        // These rows obey the hardware alone. The same parameters written by the host or the
        // plug-in end here without effect.
        if (origin != kDispatchOriginHardware)
            return false;
        // The first argument is the direction. The second tells the two pairs of buttons apart:
        // false for octave, true for transpose.
        if (octMinus || octPlus)
            OnPartOffsetButton(octPlus ? 1 : -1, false, v);
        else if (transposePlus || transposeMinus)
            OnPartOffsetButton(transposePlus ? 1 : -1, true, v);
        else if (tab) {
            // The wait comes before the tab selection. WaitForPresetDatabase throws without a
            // browser controller, and then the tab is not selected.
            if (mPresetManager)
                WaitForPresetDatabase();
            OnControllerTabSelect(paramId, v);
        } else
            OnMapControllerTab(v);
        return true;
    }
    // y
    if (is(reserved(DispatchReserved::ClearFilters))) {
        // Stricter than the browsing rows above: hardware alone, but an open toolbar popup does
        // not hold it back. RunBrowsingRow then acts on the press and ignores the release.
        if (origin != kDispatchOriginHardware)
            return false;
        RunBrowsingRow(paramId, v);
        return true;
    }
    // ac
    if (InDispatchBlock(reserved(DispatchReserved::DisplayControl1), paramId, 8)) {
        if (origin != kDispatchOriginHardware)
            return false;
        if (mOutputHWManager) {
            if (mPresetManager)
                WaitForPresetDatabase();
            // The button number is the offset in the block of 8: the identifier 3 above the first
            // is button 3. Press and release are both passed on.
            mOutputHWManager->OnScreenButton(static_cast<int32_t>(paramId - *reserved(DispatchReserved::DisplayControl1)),
                                             v > 0.5f);
        }
        return true;
    }
    // ad
    if (is(reserved(DispatchReserved::SaveControl))) {
        // A press counts only if the current preset may be saved. The light is updated before the
        // origin test, so it follows writes from elsewhere too, while saving itself needs a press
        // on the hardware.
        const bool pressed = CanSaveCurrentPreset() && v > 0.5f;
        UpdateSaveLED(pressed);
        if (origin != kDispatchOriginHardware || !pressed)
            return false;
        if (mPresetManager) {
            DuveZezorizIdo::PresetBrowserController* browser = mPresetManager->FindBrowserController();
            if (browser == nullptr)
                ThrowNoDispatchBrowser();
            browser->SaveFromToolbar(0);
        }
        return true;
    }
    // ae, af
    const bool undo = is(reserved(DispatchReserved::UndoControl));
    if (undo || is(reserved(DispatchReserved::RedoControl))) {
        const bool pressed = v > 0.5f;
        if (mOutputHWManager)
            mOutputHWManager->UpdateUndoRedoLED(undo, pressed);
        // Undo and redo run on the release, at 0.5 or below, while the light follows press and
        // release from whatever origin.
        if (origin != kDispatchOriginHardware || pressed)
            return false;
        if (mUndoSystem) {
            if (undo)
                mUndoSystem->Undo();
            else
                mUndoSystem->Redo();
        }
        return true;
    }
    // ag
    if (is(reserved(DispatchReserved::BackControl))) {
        if (origin != kDispatchOriginHardware)
            return false;
        if (mOutputHWManager)
            mOutputHWManager->SendBrowserEventKind4(v > 0.5f ? 1 : 0);
        return true;
    }
    // ah
    if (is(reserved(DispatchReserved::SendValuesToController))) {
        if (origin != kDispatchOriginHardware || v < 0.5f)
            return false;
        if (mPresetManager)
            WaitForPresetDatabase();
        if (mOutputMidiManager)
            mOutputMidiManager->SendCurrentValues();
        return true;
    }
    // ai
    if (is(internal(DispatchInternal::TakeoverMode))) {
        const int32_t index = GetItemIndex(paramId, v);
        // Three modes are accepted, 0 to 2; a higher index leaves the current mode in place.
        if (index < 3)
            mCommandState.takeoverMode = index;
        return true;
    }
    return true;
}

namespace {

// The preset manager's setting of the controller's filter mode: 0 while shift
// is held, 1 otherwise.
constexpr const char* kFilterModeSetting = "FilterMode";

} // namespace

// Carries out the choice of a controller: fallback configuration name, output port, the name
// parameter, a default configuration where it applies, the ports for the standalone application,
// and last the browser's behaviour flags. Reached from the dispatcher, also for the edit made by
// SelectStartupMidiController.
void BaseController::SelectMidiControllerByItem(uint32_t paramId, float v, int32_t origin)
{
    const std::vector<std::string>& items = GetDescriptorForParam(paramId).GetItems().names;
    // An empty list would make the index 0 below invalid.
    if (items.empty())
        return;
    const std::string& name = items[static_cast<size_t>(GetItemIndex(paramId, v))];
    SetCurrentFallbackMidiConfigName(name);
    SelectHardwareControllerOutput(name);
    // The name into "MidiControllerName", padded with zero bytes or cut to the parameter's size.
    if (const std::optional<uint32_t> nameId =
            mParameterRegistry->GetReservedInternalParamId(kMidiControllerNamePosition, 0)) {
        // The size of the name parameter is taken from its default value. With a size of 8,
        // "Generic 9 Knobs" is stored as "Generic " and "Abc" gets five zero bytes. A float or
        // empty default means there is no room for text, and the name is not written.
        const ::ParamValue& initial = GetDescriptorForParam(*nameId).mDefaultValue;
        if (!initial.IsFloat() && initial.GetSize() > 0) {
            std::string text = name;
            text.resize(initial.GetSize(), '\0');
            // Passes on the origin of the choice, so listeners of the name see the same author as
            // for the controller itself.
            PerformEdit(origin, *nameId, ::ParamValue(text.data(), text.size()));
        }
    }
    // An untouched factory configuration follows the controller the host or
    // the editor chose.
    if (origin == kDispatchOriginHost) {
        const MidiAssignmentConfig& current = GetCurrentMidiConfig(false);
        // A configuration that the user owns or has modified is left alone; replacing it would
        // lose those assignments.
        if (current.factory && !current.modified)
            LoadControllerDefaultConfig(name);
    }
    // The standalone application hears the controller's ports of a change it did not make.
    if (mOutputMidiManager) {
        const OutputPortConnection& connection = mOutputMidiManager->GetConnection();
        const ControllerDefinition& chosen = mOutputMidiManager->FindController(name);
        // The names of the live connection come first; the controller definition's first port name
        // fills in where the connection has none.
        std::string first = connection.inputName;
        if (first.empty() && !chosen.inputNames.empty())
            first = chosen.inputNames.front();
        std::string second = connection.outputPortName;
        if (second.empty() && !chosen.outputNames.empty())
            second = chosen.outputNames.front();
        // Nothing is sent for a change from the host. A second name equal to the first is left
        // out, so one port is not reported twice.
        if (!first.empty() && origin != kDispatchOriginHost) {
            SendText1(first.c_str());
            if (!second.empty() && second != first)
                SendText1(second.c_str());
        }
    }
    // The new controller's browsing flags into the browser controller.
    if (mPresetManager && mOutputMidiManager) {
        DuveZezorizIdo::PresetBrowserController* browser = mPresetManager->FindBrowserController();
        if (browser == nullptr)
            ThrowNoDispatchBrowser();
        // The flags are copied into the browser controller one by one, including those that are
        // off, so nothing of the previous controller's behaviour remains.
        const ControllerFlags flags = mOutputMidiManager->FindController(name).flags;
        const auto has = [flags](ControllerFlags flag) { return (flags & flag) != 0; };
        browser->canSelectFilteringMode = has(ControllerFlag::can_select_filtering_mode);
        browser->lockInCategory = has(ControllerFlag::lock_in_category);
        browser->addBackButtonInCategory = has(ControllerFlag::add_back_button_in_category);
        browser->selectFirstPresetOnCategoryChange = has(ControllerFlag::select_first_preset_on_category_change);
        browser->dontDisplayLikeAnimation = has(ControllerFlag::dont_display_like_animation);
        browser->includeAllTypeSubtypeOnlyOnController = has(ControllerFlag::include_all_type_subtype_only_on_controller);
        browser->singleInstanceLink = has(ControllerFlag::singleinstance_link);
        browser->includeAllTypeSubtype = has(ControllerFlag::include_all_type_subtype);
        // The types and subtypes lists offer "All"; only on the controller's
        // list when the controller asks for it there alone.
        for (DuveZezorizIdo::SmartFilledController* list :
             {static_cast<DuveZezorizIdo::SmartFilledController*>(&browser->GetTypesController()),
              static_cast<DuveZezorizIdo::SmartFilledController*>(&browser->GetSubtypesController())}) {
            // Switched off first, because the previous controller may have turned it on and the
            // new one may not ask for it.
            list->SetAllItemMode(false, false);
            if (browser->includeAllTypeSubtype)
                list->SetAllItemMode(true, browser->includeAllTypeSubtypeOnlyOnController);
        }
        // Puts the filter mode in step with the current shift state, since the new controller has
        // not yet reported a shift change.
        if (browser->canSelectFilteringMode)
            mPresetManager->SetPreferenceValue(kFilterModeSetting, browser->shiftHeld ? 0.0f : 1.0f, false, 0);
        browser->SetMidiControllerName(name);
    }
}

// ---- Browsing commands ----

using DuveZezorizIdo::PresetBrowserController;
using DuveZezorizIdo::PresetBrowserEntry;
using DuveZezorizIdo::PresetData;
using DuveZezorizIdo::PresetDataId;

namespace {

constexpr size_t kBrowsingMk2FilterDisplay = 12;
constexpr const char* kBrowsingUsageCategory = "HW";
constexpr const char* kBrowsingPrefix = "Browsing presets, ";
constexpr const char* kSaveLedController = "Pendrel mk3";

// Treats a missing preset manager like a missing browser controller and throws. Commands that
// should do nothing without a manager test for it before they call this.
PresetBrowserController& CommandBrowserOf(PresetManager* presets)
{
    PresetBrowserController* browser = presets != nullptr ? presets->FindBrowserController() : nullptr;
    if (browser == nullptr)
        ThrowNoDispatchBrowser();
    return *browser;
}

// Builds preset data that carries nothing but the identity, enough for the controller's display.
// The other fields keep their defaults.
PresetData BrowsedPresetOf(const PresetDataId& identity)
{
    PresetData preset;
    preset.id = identity;
    return preset;
}

} // namespace

void BaseController::WaitForPresetDatabase()
{
    CommandBrowserOf(mPresetManager.get()).EnsureDatabaseReady();
}

void BaseController::ShowPresetOnController(const PresetData& preset)
{
    if (mOutputHWManager)
        mOutputHWManager->DisplayPreset(preset, false, false);
}

// Rebuilds the list of a browser view that exists but is not on screen. A visible view is not
// touched here.
void BaseController::RefreshHiddenBrowserView()
{
    if (!mPresetManager)
        return;
    PresetBrowserController& browser = CommandBrowserOf(mPresetManager.get());
    if (browser.presetBrowserView != nullptr && !browser.presetBrowserView->isShowing())
        browser.UpdatePresetList(true, true);
}

void BaseController::ShowCurrentBrowserItem()
{
    if (!mPresetManager)
        return;
    PresetBrowserController& browser = CommandBrowserOf(mPresetManager.get());
    const PresetBrowserEntry entry = browser.GetCurrentEntry(false, 0);
    // An entry without a name means there is nothing to announce or display.
    if (entry.name.empty())
        return;
    browser.AnnounceEntry(entry);
    if (mOutputHWManager)
        mOutputHWManager->DisplayBrowserItem(entry);
}

bool BaseController::CanSaveCurrentPreset() const
{
    if (!mPresetManager)
        return false;
    // Sound design mode allows saving factory presets as well; otherwise the current preset must
    // not be a factory one.
    return mPresetManager->IsSoundDesignMode() || !mPresetManager->GetCurrentPresetData().id.factory;
}

// Sets the save light's parameter and returns whether the edit was made. It does so for the one
// controller named in kSaveLedController and returns false for others, or when the product has no
// such parameter.
bool BaseController::UpdateSaveLED(bool pressed)
{
    if (!mOutputMidiManager || mOutputMidiManager->GetCurrentControllerName() != kSaveLedController || !mParameterRegistry)
        return false;
    // The position is searched by name in the registry's table at each call, so it does not depend
    // on a constant above.
    const std::optional<size_t> position = [] () -> std::optional<size_t> {
        const auto& names = ParameterRegistry::WellKnownNames();
        for (size_t i = 0; i < names.size(); ++i)
            if (std::string_view(names[i]) == "HardwareSaveLEDControl")
                return i;
        return std::nullopt;
    }();
    const std::optional<uint32_t> id = position ? mParameterRegistry->GetWellKnownParamId(*position, 0) : std::nullopt;
    if (!id)
        return false;
    const bool modified = mOutputHWManager && mOutputHWManager->IsPresetModified();
    // Three levels, halved into a parameter value: 0 is 0.0, 1 is 0.5 for a modified preset, 2 is
    // 1.0 while the button is also pressed. A modified user preset with the save indicator off and
    // outside sound design mode stays at 0.
    int32_t d = 0;
    if (!CanSaveCurrentPreset())
        d = 0;
    else if (mPresetManager->GetSaveIndicator())
        d = modified ? (pressed ? 2 : 1) : 0;
    else if (mPresetManager->IsSoundDesignMode() && modified)
        d = pressed ? 2 : 1;
    return PerformEdit(ToInt(EditSource::Controller), *id, ::ParamValue(static_cast<float>(d) * 0.5f));
}

// ---- The four commands ----

void BaseController::BrowseFilter(EncoderSteps delta, bool wrap)
{
    if (!mPresetManager)
        return;
    PresetBrowserController& browser = CommandBrowserOf(mPresetManager.get());
    browser.EnsureDatabaseReady();
    // No movement means no log entry and no change of selection, although the database has been
    // made ready by then.
    if (delta.steps == 0 && delta.fraction == 0.0f)
        return;
    LogPresetUsageEvent(kBrowsingUsageCategory, "Browse Filter", 1);
    const PresetBrowserEntry entry = browser.BrowseFilter(delta.steps, delta.fraction, wrap);
    // The hidden view's list is brought up to date even when the entry has no name and nothing is
    // sent to the display.
    RefreshHiddenBrowserView();
    if (mOutputHWManager && !entry.name.empty())
        mOutputHWManager->DisplayBrowserItem(entry);
}

void BaseController::ValidateFilter(bool pressed)
{
    if (!mPresetManager)
        return;
    PresetBrowserController& browser = CommandBrowserOf(mPresetManager.get());
    browser.EnsureDatabaseReady();
    // False on the press, so the filter is validated on the release. The preset control's state is
    // passed as the other one because both share the long press timer.
    if (!TrackValidatePress(pressed, mCommandState.validateFilterHeld, mCommandState.validateFilterLongPressed,
                            mCommandState.validatePresetHeld))
        return;
    // The filter is validated after a long press too; the mark is this control's alone.
    mCommandState.validateFilterLongPressed = false;
    LogPresetUsageEvent(kBrowsingUsageCategory, "Validate Filter", 1);
    const PresetBrowserEntry entry = browser.ValidateFilter();
    if (entry.name.empty())
        return;
    browser.AnnounceEntry(entry);
    if (mOutputHWManager)
        mOutputHWManager->DisplayBrowserItem(entry);
}

void BaseController::BrowsePreset(EncoderSteps delta)
{
    if (!mPresetManager)
        return;
    PresetBrowserController& browser = CommandBrowserOf(mPresetManager.get());
    browser.EnsureDatabaseReady();
    if (delta.steps == 0 && delta.fraction == 0.0f)
        return;
    LogPresetUsageEvent(kBrowsingUsageCategory, "Browse Preset", 1);
    const PresetDataId preset = browser.BrowsePreset(delta.steps, delta.fraction);
    // In playlist mode the result is shown as it is, without an announcement. Otherwise it needs
    // an instrument and a name, which leaves out an empty result.
    if (browser.IsPlaylistMode()) {
        ShowPresetOnController(BrowsedPresetOf(preset));
    } else if (preset.instrumentId != 0 && !preset.name.empty()) {
        ShowPresetOnController(BrowsedPresetOf(preset));
        // The prefix is spoken once per series: the first step says "Browsing presets, Alpha", the
        // next just "Beta". An announcement that stores another prefix in between brings the full
        // form back.
        const bool repeated = browser.lastAnnouncementPrefix == kBrowsingPrefix;
        Announce(repeated ? preset.name : kBrowsingPrefix + preset.name);
        browser.lastAnnouncementPrefix = kBrowsingPrefix;
    }
    RefreshHiddenBrowserView();
}

void BaseController::ValidatePreset(bool pressed)
{
    if (!mPresetManager)
        return;
    PresetBrowserController& browser = CommandBrowserOf(mPresetManager.get());
    browser.EnsureDatabaseReady();
    // Set before the press is evaluated, so the browser knows the state on the press too, where
    // the next test returns.
    browser.validateHeld = pressed;
    if (!TrackValidatePress(pressed, mCommandState.validatePresetHeld, mCommandState.validatePresetLongPressed,
                            mCommandState.validateFilterHeld))
        return;
    // A release after a long press clears the mark and loads nothing, because the hold has already
    // toggled the like. A short press loads the highlighted preset.
    if (mCommandState.validatePresetLongPressed) {
        // The long press has acted for this press: no load.
        mCommandState.validatePresetLongPressed = false;
    } else {
        LogPresetUsageEvent(kBrowsingUsageCategory, "Validate Preset", 1);
        // A browse by zero steps is used to get the preset for the announcement. It is fetched
        // before the load so that the name spoken is the one that was highlighted.
        const PresetDataId preset = browser.BrowsePreset(0, 0.0f);
        browser.LoadHighlightedPreset();
        Announce("Load " + preset.name);
    }
    if (browser.IsPlaylistMode())
        ShowPresetOnController(BrowsedPresetOf(browser.GetHighlightedPresetId()));
}

// Shared bookkeeping of the two validate controls: held and longPressed refer to the fields of the
// control that changed, otherHeld is the state of the other. Returns true on the release, when the
// caller should act.
bool BaseController::TrackValidatePress(bool pressed, bool& held, bool& longPressed, bool otherHeld)
{
    held = pressed;
    if (pressed) {
        // A new press forgets the previous mark, or an earlier long press could swallow this
        // press's load.
        longPressed = false;
        mValidateLongPress.Start(*this);
        return false;
    }
    // The one timer serves both controls. Preset pressed at 0 ms and filter at 400 ms move the end
    // to 1400 ms; a filter release at 600 ms leaves the countdown running, since the preset
    // control is still down.
    if (!otherHeld)
        mValidateLongPress.Stop();
    return true;
}

bool BaseController::IsValidateLongPressPending() const
{
    return mValidateLongPress.timer && mValidateLongPress.timer->isTimerRunning();
}

void BaseController::OnValidateLongPress()
{
    // Stopped here as well as in the timer's callback, so a direct call also ends a pending
    // countdown.
    if (mValidateLongPress.timer)
        mValidateLongPress.timer->stopTimer();
    if (!mPresetManager)
        return;
    PresetBrowserController& browser = CommandBrowserOf(mPresetManager.get());
    // With shift held the long press does nothing, except in the part selection query.
    if (browser.shiftHeld && browser.GetCurrentQueryKind() != PresetBrowserController::kPartSelectionQueryKind)
        return;
    ToggleHighlightedPresetLiked(true);
}

void BaseController::ToggleHighlightedPresetLiked(bool fromLongPress)
{
    if (!mPresetManager)
        return;
    PresetBrowserController& browser = CommandBrowserOf(mPresetManager.get());
    const bool liked = browser.ToggleHighlightedLike();
    PresetDataId highlighted = browser.GetHighlightedPresetId();
    // The device's own like display is tried first. If there is no hardware manager or it
    // declines, the whole preset is shown again, with the new state written into the copied
    // identity so that the display is not a step behind.
    if (!mOutputHWManager || !mOutputHWManager->DisplayLiked(liked, highlighted.name)) {
        highlighted.liked = liked;
        ShowPresetOnController(BrowsedPresetOf(highlighted));
    }
    if (!fromLongPress)
        return;
    if (mValidateLongPress.timer)
        mValidateLongPress.timer->stopTimer();
    // Each control held now has had its long press.
    if (mCommandState.validatePresetHeld)
        mCommandState.validatePresetLongPressed = true;
    if (mCommandState.validateFilterHeld)
        mCommandState.validateFilterLongPressed = true;
}

// ---- The dispatcher's browsing rows ----

void BaseController::RunBrowsingRow(uint32_t paramId, float v)
{
    const ParameterRegistry& registry = *mParameterRegistry;
    auto is = [&](size_t position) {
        const std::optional<uint32_t> id = registry.GetReservedVstParamId(position, 0);
        return id && *id == paramId;
    };
    // Rows that need nothing but the preset manager's absence to do nothing.
    if (!mPresetManager)
        return;
    PresetBrowserController& browser = CommandBrowserOf(mPresetManager.get());
    browser.EnsureDatabaseReady();

    if (is(DispatchReserved::SelectPresetTimeout)) {
        // The rest value and 0 ask for nothing. This also ends the notification caused by the
        // reset to rest below, should it get this far.
        if (v == kRelativeControllerRest || v == 0.0f)
            return;
        // Reduces a relative controller value to a direction: 65/127 gives 65 - 64 = 1, and 60/127
        // gives -4, clamped to -1.
        const auto t = std::clamp(static_cast<int32_t>(std::lround(127.0f * v)) - 64, -1, 1);
        browser.SelectAndLoad(t);
        // Back to the rest value, so that the next turn in the same direction is a change again.
        PerformEdit(ToInt(EditSource::Controller), paramId, ::ParamValue(kRelativeControllerRest));
        return;
    }
    if (is(DispatchReserved::BrowsePreset)) {
        if (!mOutputHWManager)
            return;
        const EncoderSteps delta = GetBrowseEncoderSteps(paramId, v);
        if (delta.steps == 0 && delta.fraction == 0.0f)
            return;
        ControllerEvent event;
        event.kind = ControllerEvent::EncoderTurn;
        event.value = delta.steps;
        event.fraction = delta.fraction;
        // The turn is offered in a fixed order: first to the controller's browser, then to the
        // compact browser if that device is in use, and last to the general preset browsing. The
        // first to take it ends the row, so one turn does not move two selections.
        if (mOutputHWManager->DispatchToBrowser(event))
            return;
        if (mOutputHWManager->IsPendrelCompactMk3()) {
            if (mOutputHWManager->GetCompactBrowser().OnBrowse(delta.steps, delta.fraction))
                return;
        }
        BrowsePreset(delta);
        return;
    }
    if (is(DispatchReserved::ValidatePreset)) {
        if (!mOutputHWManager)
            return;
        // The filtered value decides. Press and release are both dispatched, as the long press
        // needs to see the two ends.
        const bool pressed = FilterValidateButton(paramId, v) >= 0.5f;
        ControllerEvent event;
        event.kind = ControllerEvent::EncoderPress;
        event.pressed = pressed;
        if (mOutputHWManager->DispatchToBrowser(event))
            return;
        if (mOutputHWManager->IsPendrelCompactMk3()) {
            if (mOutputHWManager->GetCompactBrowser().OnValidate(pressed))
                return;
        }
        ValidatePreset(pressed);
        return;
    }
    if (is(DispatchReserved::BrowseFilter)) {
        BrowseFilter(GetBrowseEncoderSteps(paramId, v), true);
        return;
    }
    if (is(DispatchReserved::ValidateFilter)) {
        ValidateFilter(FilterValidateButton(paramId, v) >= 0.5f);
        return;
    }
    if (is(DispatchReserved::SelectMultiFilter)) {
        const bool pressed = v >= 0.5f;
        // The browser hears of the release too. When it refuses a press, the parameter is set back
        // to 0 so the button does not stay lit as active.
        if (!browser.SelectMultiFilter(pressed) && pressed)
            PerformEdit(ToInt(EditSource::Controller), paramId, ::ParamValue(0.0f));
        return;
    }
    if (is(DispatchReserved::SelectMk2Filter)) {
        // The value carries a number from 0 to 127, of which the odd ones act: 5/128 gives 5 and
        // category 5 / 2 + 1 = 3, while 4/128 gives 4 and is ignored. 127 gives the highest
        // category, 64.
        const int32_t n = std::clamp(static_cast<int32_t>(std::trunc(128.0f * v)), 0, 127);
        if (n % 2 == 0)
            return;
        const int32_t c = n / 2 + 1;
        browser.LeaveFilterBrowsing(false);
        mPresetManager->LogUsageEvent(kBrowsingUsageCategory, "Snapshot", 1, std::to_string(c));
        const std::optional<uint32_t> display = registry.GetReservedInternalParamId(kBrowsingMk2FilterDisplay, 0);
        // The kind of filter comes from the present value of another parameter, the one at
        // position 12 of the internal table. Item 0 is assumed if the product lacks it.
        const int32_t d = display ? GetItemIndex(*display, GetParamValue(*display)) : 0;
        browser.SelectCategoryFilter(d, c);
        return;
    }
    const bool previous = is(DispatchReserved::PreviousPreset);
    if (previous || is(DispatchReserved::NextPreset)) {
        (previous ? browser.previousHeld : browser.nextHeld) = v > 0.0f;
        // The release does no more than clear the held flag set just above.
        if (v == 0.0f)
            return;
        LogPresetUsageEvent(kBrowsingUsageCategory, previous ? "Previous" : "Next", 1);
        bool canSelectFiltering = false;
        if (mOutputMidiManager)
            canSelectFiltering = (mOutputMidiManager->FindController(mOutputMidiManager->GetCurrentControllerName()).flags &
                                  ControllerFlag::can_select_filtering_mode) != 0;
        if (canSelectFiltering && browser.shiftHeld) {
            // Back to 0 without telling the host; its listeners hear it as our own write.
            SetParamValueDirect(paramId, 0.0f);
            // Sent under the plug-in's own origin, which IgnoreBrowsingCommand rejects, so this
            // notification does not come back into the row.
            if (BaseParameter* parameter = GetParamObject(paramId))
                parameter->NotifyStoredValue(kDispatchOriginOwn);
        }
        if (previous)
            browser.PreviousPreset(!canSelectFiltering);
        else
            browser.NextPreset(!canSelectFiltering);
        ShowCurrentBrowserItem();
        return;
    }
    if (is(DispatchReserved::Shift)) {
        CLog::Log("midi", 3, "[MidiController] SHIFT ", v);
        // Other parts read this flag later: the swap of presets and filters in step 4, the long
        // press, the previous and next rows and the filter mode set for a new controller.
        browser.shiftHeld = v != 0.0f;
        if (browser.shiftHeld)
            return;
        // On the release the filter views and the device's display return to the state without
        // shift; the press changes nothing visible here.
        if (DuveZezorizIdo::SmartComponent* view = browser.GetBrowserComponent()) {
            browser.RefreshFilterViews();
            view->repaint();
        }
        if (mOutputHWManager)
            mOutputHWManager->DisplayBrowserSelection();
        return;
    }
    if (is(DispatchReserved::ClearFilters)) {
        if (v < 0.5f)
            return;
        LogPresetUsageEvent(kBrowsingUsageCategory, "Clear Filter", 1);
        browser.ClearFilters(true);
        return;
    }
    if (is(DispatchReserved::ActiveFilterPreset)) {
        mCommandState.filterPresetHeld = v >= 0.5f;
        // The flag follows press and release, but leaving filter browsing happens on the press
        // alone.
        if (!mCommandState.filterPresetHeld)
            return;
        LogPresetUsageEvent(kBrowsingUsageCategory, "Active Filter Preset", 1);
        const PresetDataId preset = browser.LeaveFilterBrowsing(false);
        // In playlist mode, or with an unnamed preset, the device's display is left as it is.
        if (mOutputHWManager && !preset.name.empty() && !browser.IsPlaylistMode())
            mOutputHWManager->DisplayPreset(BrowsedPresetOf(preset), false, false);
        return;
    }
    if (is(DispatchReserved::ActiveFilterCategory)) {
        mCommandState.filterCategoryHeld = v >= 0.5f;
        if (!mCommandState.filterCategoryHeld)
            return;
        LogPresetUsageEvent(kBrowsingUsageCategory, "Active Filter Category", 1);
        browser.EnterCategoryBrowsing();
        // Stores the same filter mode as a held shift does, so category browsing begins with mode
        // 0.
        mPresetManager->SetPreferenceValue(kFilterModeSetting, 0.0f, false, 0);
        return;
    }
    if (is(DispatchReserved::BrowseBack)) {
        if (v >= 0.5f)
            browser.GoBack();
        return;
    }
}

} // namespace Vellmar::WrapperLib
