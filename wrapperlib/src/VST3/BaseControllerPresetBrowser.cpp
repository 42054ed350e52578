// The hardware controllers' way into the preset browser: liked state, the
// browser line, controller name and lock, and the mapping tab, mirrored in
// the main slot's reserved parameters. Message thread.
#include "wrapperlib/src/VST3/BaseController.h"

#include "duvezezorizido/src/Preset/PresetDataId.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserController.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserEntry.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserView.h"
#include "wrapperlib/src/PresetManager.h"

#include "wrapperlib/src/VST3/BaseControllerMessageListener.h"
#include "wrapperlib/src/Hardware/OutputHWManager.h"
#include "wrapperlib/src/Midi/OutputMidiManager.h"
#include "wrapperlib/src/Params/ParameterRegistry.h"

#include <utf8cpp/utf8.h>

#include <cctype>
#include <exception>
#include <iterator>
#include <regex>
#include <stdexcept>

namespace Vellmar::WrapperLib {

namespace {

// Positions in the reserved internal and well-known name tables.
constexpr size_t kReservedMidiController = 7;
// Bare indexes into the name table: an entry inserted ahead of them would make the lookups find
// another parameter without a compile error.
constexpr size_t kWellKnownMapControllerTab = 13;
constexpr size_t kWellKnownMidiControllerLock = 67;

// Marked noreturn, so callers can go on to use the browser after the check without a return of
// their own.
[[noreturn]] void ThrowNoBrowser()
{
    throw std::runtime_error("The preset Browser Controller hasn't been created yet");
}

std::string UpperCase(std::string text)
{
    // The cast to unsigned char is required, as toupper is undefined for negative values, which
    // bytes of non-ASCII text can be where char is signed.
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// Sizes written between spaces (" 49 ") go, and the text is upper-cased.
std::string CleanControllerName(const std::string& name)
{
    // Matches two digits from 1 to 9 with a space on both sides and leaves one space: "Keys 49
    // Mk3" becomes "KEYS MK3". A size at the end of the name has no space after it and stays.
    // Static, so the pattern is compiled once.
    static const std::regex size("( [1-9][1-9] )");
    return UpperCase(std::regex_replace(name, size, " "));
}

} // namespace

// Flips the liked state in the browser, then shows the result on the hardware or, failing that,
// through the browser's own notification. Without a preset manager it does nothing; a manager
// without a browser controller is an error and throws.
void BaseController::ToggleCurrentPresetLiked(bool fromLongPress)
{
    if (!HasPresetManager())
        return;
    if (!HasPresetBrowserController())
        ThrowNoBrowser();
    if (!CanBrowserToggleLiked())
        return;
    const bool liked = ToggleBrowserPresetLiked(fromLongPress);
    DuveZezorizIdo::PresetDataId identity = GetBrowserPresetIdAt(0);
    // The notification is the fallback, sent when there is no output manager or DisplayLiked
    // returns false. The identity is a local copy, so the new state is written into it before it
    // is passed on.
    if (!mOutputHWManager || !mOutputHWManager->DisplayLiked(liked, identity.name)) {
        identity.liked = liked;
        NotifyBrowserPresetIdChanged(identity);
    }
    // Reached after an actual toggle; the early returns above leave both the timer and the flag as
    // they were.
    if (fromLongPress) {
        if (mMessageListener)
            mMessageListener->stopTimer(BaseControllerMessageListener::kValidateLongPressTimer);
        mLongPressHandled = true;
    }
}

void BaseController::RefreshHardwareBrowserLine()
{
    DuveZezorizIdo::PresetBrowserController& browser = RequireBrowser();
    const DuveZezorizIdo::HardwareBrowserLine line = browser.GetHardwareBrowserLine();
    // An empty line is neither announced nor shown, so the hardware keeps what it last displayed.
    if (line.text.empty())
        return;
    browser.AnnounceBrowserLine(line);
    if (mOutputHWManager)
        mOutputHWManager->ShowBrowserLine(line);
}

void BaseController::SignalBrowserViewIfHidden()
{
    DuveZezorizIdo::PresetBrowserController& browser = RequireBrowser();
    // isShowing is false for a hidden view and for one on a minimised window.
    if (browser.presetBrowserView != nullptr && !browser.presetBrowserView->isShowing())
        browser.presetBrowserView->EmitNotification();
}

// Selects the list item matching the name in the reserved parameter, if there is one, and then
// gives the browser the name as received, without the clean-up used for matching.
void BaseController::SetMidiControllerName(const std::string& name)
{
    const std::optional<uint32_t> id =
        mParameterRegistry ? mParameterRegistry->GetReservedInternalParamId(kReservedMidiController, 0) : std::nullopt;
    if (id) {
        // Resets to the first item before the search, so a name that matches nothing does not
        // leave the previous controller selected.
        PerformEdit(ToInt(EditSource::Controller), *id, ParamValue(0.0f));
        const std::string cleaned = CleanControllerName(name);
        const std::vector<std::string>& items = GetDescriptorForParam(*id).GetItems().names;
        for (size_t i = 0; i < items.size(); ++i) {
            if (UpperCase(items[i]) != cleaned)
                continue;
            // Spreads the items evenly over 0..1: index 2 of 5 gives 2 / 4 = 0.5. A list of one
            // item would divide by zero and takes 0 instead.
            const float position =
                items.size() > 1 ? static_cast<float>(i) / static_cast<float>(items.size() - 1) : 0.0f;
            PerformEdit(ToInt(EditSource::Controller), *id, ParamValue(position));
            break;
        }
    }
    if (HasPresetManager()) {
        if (!HasPresetBrowserController())
            ThrowNoBrowser();
        SetBrowserMidiControllerName(name);
    }
}

// The browser receives the mode whatever its value; the parameter follows for 0, 1 and 2 alone.
// The browser comes first, so when it is missing the exception leaves the parameter unchanged.
void BaseController::SetMidiControllerLock(int32_t mode)
{
    if (HasPresetManager()) {
        if (!HasPresetBrowserController())
            ThrowNoBrowser();
        SetBrowserMidiControllerLock(mode);
    }
    const std::optional<uint32_t> id =
        mParameterRegistry ? mParameterRegistry->GetWellKnownParamId(kWellKnownMidiControllerLock, 0) : std::nullopt;
    // The parameter has two states for three modes: 2 gives 1.0, while 0 and 1 both give 0.0.
    if (id && (mode == 0 || mode == 1 || mode == 2))
        PerformEdit(ToInt(EditSource::Controller), *id, ParamValue(mode == 2 ? 1.0f : 0.0f));
}

void BaseController::CycleMapControllerTab()
{
    const std::optional<uint32_t> id =
        mParameterRegistry ? mParameterRegistry->GetWellKnownParamId(kWellKnownMapControllerTab, 0) : std::nullopt;
    if (!HasPresetManager() || !id)
        return;
    const int32_t current = GetCurrentMappingTab();
    const bool firstPartPending = IsFirstPartEntryUnmarked();
    // A pending first part forces tab 1 whatever the current one is; otherwise the tabs run 0, 1,
    // 2 and back to 0.
    const int32_t next = firstPartPending ? 1 : (current + 1) % 3;
    // The compact model's browser follows the tab, unless a part is being added or replaced.
    if (!firstPartPending && mOutputHWManager && mOutputHWManager->IsPendrelCompactMk3()) {
        PNC3Browser& compact = mOutputHWManager->GetCompactBrowser();
        if (compact.GetCurrentStateId() != ICompactBrowser::kAddingOrReplacingPart) {
            // Tab 0 goes with browsing presets, tabs 1 and 2 with controlling a part.
            if (next != 0)
                compact.EnterControllingPart();
            else
                compact.EnterBrowsingPresets();
        }
    }
    // For a two-part multi the change is made through the parameter, as thirds: tabs 0, 1 and 2
    // give about 0, 0.33 and 0.67. SwitchMappingTab is then not called from here.
    if (IsTwoPartMultiPreset()) {
        if (!HasPresetBrowserController())
            ThrowNoBrowser();
        PerformEdit(ToInt(EditSource::Controller), *id, ParamValue(static_cast<float>(next) * 0.33333334f));
        return;
    }
    SwitchMappingTab(current, next);
}

bool BaseController::IsTwoPartMultiPreset() const
{
    return mPresetManager && mPresetManager->GetCurrentPresetData().id.IsTwoPartMulti();
}

// ---- The preset manager's browser controller ----

bool BaseController::HasPresetBrowserController() const
{
    // The manager can exist before its browser controller does, so both are tested.
    return mPresetManager && mPresetManager->FindBrowserController() != nullptr;
}

// No value means there is no browser controller; an empty string means the folder is empty or
// could not be converted.
std::optional<std::string> BaseController::GetPresetBrowserContentFolder() const
{
    if (!HasPresetBrowserController())
        return std::nullopt;
    const std::u16string& folder = mPresetManager->FindBrowserController()->GetAdditionalContentFolder();
    std::string text;
    try {
        utf8::utf16to8(folder.begin(), folder.end(), std::back_inserter(text));
    } catch (const std::exception&) {
        // The conversion throws on broken surrogate pairs after it may have appended some text, so
        // the partial path is dropped.
        text.clear();
    }
    return text;
}

// Common access for the helpers here. It throws when either the manager or its browser controller
// is absent, so callers that should stay silent without a manager test for that first.
DuveZezorizIdo::PresetBrowserController& BaseController::RequireBrowser() const
{
    if (!HasPresetBrowserController())
        ThrowNoBrowser();
    return *mPresetManager->FindBrowserController();
}

void BaseController::SetBrowserMidiControllerName(const std::string& name)
{
    RequireBrowser().SetMidiControllerName(name);
}

void BaseController::SetBrowserMidiControllerLock(int32_t mode)
{
    RequireBrowser().SetMidiControllerLock(mode);
}

// Returns the state after the toggle, which the caller displays. The long press makes no
// difference here; its timer and flag are dealt with in ToggleCurrentPresetLiked.
bool BaseController::ToggleBrowserPresetLiked(bool /*fromLongPress*/)
{
    return RequireBrowser().ToggleCurrentLiked();
}

bool BaseController::CanBrowserToggleLiked() const
{
    const DuveZezorizIdo::PresetBrowserController& browser = RequireBrowser();
    // A busy browser refuses the toggle, except while its current query is the part selection.
    return !browser.IsBusy() ||
           browser.GetCurrentQueryKind() == DuveZezorizIdo::PresetBrowserController::kPartSelectionQueryKind;
}

DuveZezorizIdo::PresetDataId BaseController::GetBrowserPresetIdAt(int32_t position)
{
    return RequireBrowser().GetPresetIdAt(position);
}

void BaseController::NotifyBrowserPresetIdChanged(const DuveZezorizIdo::PresetDataId& identity)
{
    RequireBrowser().NotifyPresetIdChanged(identity);
}

} // namespace Vellmar::WrapperLib
