/*
 * Turns text and values for the controller's display into edits of reserved instrument parameters,
 * found by name in the parameter registry. Display text goes through SendDisplayMessage, while the
 * three-part compact screen is first queued and rate-limited by a timer. One timer callback serves
 * every delayed step and shares the pending flags with the code that starts the timers. The calls
 * at the end are guarded entry points: they check for a preset browser controller before reaching
 * display code that would throw without one.
 */
#include "wrapperlib/src/Hardware/OutputHWManager.h"

#include "wrapperlib/src/Hardware/Sysex/MidiControllerBrowser.h"
#include "wrapperlib/src/VST3/BaseController.h"
#include "wrapperlib/src/Midi/OutputMidiManager.h"
#include "wrapperlib/src/Params/BaseParameter.h"
#include "wrapperlib/src/Params/EditSource.h"
#include "wrapperlib/src/Params/ParameterRegistry.h"
#include "wrapperlib/src/PresetManager.h"

#include "duvezezorizido/src/PresetBrowser/PresetBrowserController.h"

#include "basictools/ItemList.h"
#include "basictools/log/CLog.h"

#include <algorithm>
#include <cstring>
#include <exception>

namespace Vellmar::WrapperLib {

namespace {
// The position in the table is what the registry's id lookups take, so a name must match an entry
// exactly. strcmp compares the characters, since equal literals may have different addresses. The
// first match wins, and name must not be null.
template <size_t N>
std::optional<size_t> PositionOfName(const std::array<const char*, N>& names, const char* name)
{
    for (size_t i = 0; i < N; ++i)
        if (std::strcmp(names[i], name) == 0)
            return i;
    return std::nullopt;
}
} // namespace

// compactBrowser receives this object while the members declared after it, categoryTable among
// them, are not yet constructed. Its constructor may keep the reference but must not use those
// members.
OutputHWManager::OutputHWManager(BaseController& controller)
    : controller(controller), lastAnnouncementTime(std::chrono::steady_clock::now()), compactBrowser(controller, *this)
{
    // Each pair holds the list icon first and the type icon second. "Template" has 0 as its type
    // icon, the same answer an unknown name gets.
    categoryTable = {{"Bass", {3, 4}},          {"Brass & Winds", {5, 6}}, {"Drums", {11, 12}},
                     {"Electric Piano", {13, 14}}, {"Keys", {24, 25}},    {"Lead", {26, 27}},
                     {"Organ", {31, 32}},        {"Pad", {33, 34}},        {"Piano", {40, 41}},
                     {"Sequence", {45, 46}},     {"Sound Effects", {47, 48}}, {"Strings", {49, 50}},
                     {"Template", {51, 0}},      {"Custom", {53, 54}},     {"Vocal", {55, 56}}};
    // Without a preset manager shownPreset stays default-constructed.
    if (const PresetManager* presets = controller.GetPresetManager())
        shownPreset = presets->GetCurrentPresetData();
}

OutputHWManager::~OutputHWManager() = default;

// ---- Models ----

bool OutputHWManager::IsController(const char* name) const
{
    const OutputMidiManager* midi = controller.GetOutputMidiManager();
    return midi != nullptr && midi->GetCurrentControllerName() == name;
}

bool OutputHWManager::IsPendrelCompactMk3() const { return IsController("Pendrel Compact mk3"); }

bool OutputHWManager::IsFennick3() const { return IsController("Fennick 3"); }

bool OutputHWManager::IsPendrelMk3() const { return IsController("Pendrel mk3"); }

uint16_t OutputHWManager::GetCategoryIcon(const std::string& name, bool forList) const
{
    const auto found = categoryTable.find(name);
    if (found == categoryTable.end())
        return 0;
    // For "Bass" this gives 3 in a list and 4 elsewhere.
    return forList ? found->second.first : found->second.second;
}

// ---- Reserved parameters ----

std::optional<uint32_t> OutputHWManager::WellKnownParam(const char* name) const
{
    const ParameterRegistry* registry = controller.GetParameterRegistry();
    // The name table is static, so this lookup is valid even when registry is null; the pointer is
    // tested before it is used.
    const std::optional<size_t> position = PositionOfName(ParameterRegistry::WellKnownNames(), name);
    if (registry == nullptr || !position)
        return std::nullopt;
    return registry->GetWellKnownParamId(*position, 0);
}

std::optional<uint32_t> OutputHWManager::InternalParam(const char* name) const
{
    const ParameterRegistry* registry = controller.GetParameterRegistry();
    const std::optional<size_t> position = PositionOfName(ParameterRegistry::ReservedInternalNames(), name);
    if (registry == nullptr || !position)
        return std::nullopt;
    return registry->GetReservedInternalParamId(*position, 0);
}

size_t OutputHWManager::ItemCount(uint32_t id) const
{
    return GetNbItems(controller.GetParamDescriptor(id));
}

bool OutputHWManager::WriteFloat(uint32_t id, float value)
{
    return controller.PerformEdit(ToInt(EditSource::Controller), id, ::ParamValue(value));
}

// ---- Display payloads ----

void OutputHWManager::SendDisplayMessage(const std::string& payload, bool remember)
{
    const std::optional<uint32_t> id = InternalParam("Hardware Display");
    // An id from InternalParam implies a registry, so it is dereferenced without another check.
    // Leaving here also keeps lastDisplay unchanged.
    if (!id || controller.GetParameterRegistry()->FindParamInterface(*id) == nullptr)
        return;
    // A caller may pass lastDisplay itself to send it again, which needs no copy.
    if (remember && &payload != &lastDisplay)
        lastDisplay = payload;
    // The description's data size is the most the parameter carries (the
    // value's own size is that of the last payload written): a longer payload
    // leaves as its first bytes.
    const ::ParamValue& described = controller.GetParamDescriptor(*id).mDefaultValue;
    const size_t limit = described.IsData() ? described.GetSize() : 0;
    controller.PerformEdit(ToInt(EditSource::Controller), *id,
                           ::ParamValue(payload.data(), std::min(payload.size(), limit)));
}

void OutputHWManager::QueueScreenMessages(const std::string& screen, const std::string& header,
                                          const std::string& buttons)
{
    // The queue is overwritten, not appended to, so only the newest set survives. With sets at 0,
    // 10 and 20 ms, the first goes at once, the second is dropped and the third goes when the 33
    // ms timer expires.
    screenQueue = {screen, header, buttons};
    if (isTimerRunning(kScreenRate)) {
        screenPending = true;
        return;
    }
    SendQueuedScreenMessages();
    startTimer(kScreenRate, displayRateMs);
}

void OutputHWManager::SendQueuedScreenMessages()
{
    // An empty string leaves its part of the screen alone. These payloads are not remembered, so
    // the text GetLastDisplayText returns stays as it was.
    for (const std::string& payload : screenQueue)
        if (!payload.empty())
            SendDisplayMessage(payload, false);
}

bool OutputHWManager::DispatchToBrowser(const ControllerEvent& event)
{
    return browser != nullptr && browser->DispatchEvent(event);
}

// ---- Timers ----

void OutputHWManager::timerCallback(int timerId)
{
    // JUCE timers repeat until stopped, so this makes each one single-shot. It comes before the
    // handlers so that a handler can start the same timer again without having it cancelled here.
    stopTimer(timerId);
    switch (timerId) {
    case kParamDisplayEnd:
        EndParamDisplay();
        break;
    case kParamDisplaySend:
        OnParamDisplayTimer(true);
        break;
    case kParamDisplayAgain:
    case kParamTooltip:
        OnParamDisplayTimer(false);
        break;
    case kLikedEnd:
    case kBrowserEntry:
        // Nothing throws into the message loop: a browser controller that is
        // gone by the time the timer fires is logged.
        try {
            if (timerId == kLikedEnd)
                OnLikedEnd();
            else
                RequireBrowserController().LoadHighlightedPreset();
        } catch (const std::exception& error) {
            CLOG_TRACE("controllers", 4, "OutputHWManager timer ", timerId, " : ", error.what());
        }
        break;
    case kCompactLeds:
        // The timer also expires when no refresh was requested in the meantime; the flag tells the
        // two cases apart.
        if (compactLedsPending)
            RefreshCompactLEDs();
        compactLedsPending = false;
        break;
    case kScreenRate:
        if (screenPending)
            SendQueuedScreenMessages();
        screenPending = false;
        break;
    // kParamLock ends up here: stopping it above is all its expiry needs.
    default:
        break;
    }
}

// ---- Calls of the plug-in object ----

// The plug-in object goes on without a browser controller when its database
// could not be set up; the displays, which need one, are left alone then.
bool OutputHWManager::HasBrowserController() const
{
    const PresetManager* presets = controller.GetPresetManager();
    return presets != nullptr && presets->FindBrowserController() != nullptr;
}

void OutputHWManager::RefreshBrowserDisplay(bool force)
{
    // RefreshBrowsing needs the browser controller and throws without it, so the check turns that
    // case into a no-op.
    if (HasBrowserController())
        RefreshBrowsing(force, 0, 0);
}

void OutputHWManager::UpdatePresetDisplay(bool resetBrowser)
{
    if (HasBrowserController())
        RedisplayCurrentPreset(resetBrowser);
}

void OutputHWManager::EmitPresetModifiedChanged()
{
    // The cast gives null both for a missing browser and for one of another type, so either case
    // is skipped.
    if (auto* treeBrowser = dynamic_cast<MidiControllerBrowser*>(browser))
        treeBrowser->presetModifiedChanged();
}

void OutputHWManager::RefreshPlaylistView()
{
    const PresetManager* presets = controller.GetPresetManager();
    if (presets == nullptr || presets->FindBrowserController() == nullptr || !IsPlaylistPreset(shownPreset))
        return;
    // A copy: the display stores what it shows into shownPreset.
    const DuveZezorizIdo::PresetData shown = shownPreset;
    // The preset is marked as loaded only while the controller shows the loaded one; during
    // browsing of another preset that mark must stay off.
    DisplayPreset(shown, false, !browsingOtherPreset);
}

void OutputHWManager::RefreshPartDisplay()
{
    // The mapping manager has already reported a missing browser controller.
    if (HasBrowserController())
        OnControlledPartChanged();
}

bool OutputHWManager::SendCommand(const std::string& command, bool remember)
{
    // True means the display parameter has an id. SendDisplayMessage can still write nothing when
    // the registry has no interface for it.
    if (!InternalParam("Hardware Display"))
        return false;
    SendDisplayMessage(command, remember);
    return true;
}

} // namespace Vellmar::WrapperLib
