// The controller keyboards' part commands: octave, transpose, MIDI channel and
// key range of parts 1 and 2, the transfer of an edit to the held parts, the
// part tabs and the tab button with its long press. Message thread; every
// write is an edit of origin 2.
#include "wrapperlib/src/VST3/BaseController.h"

#include "wrapperlib/src/Hardware/OutputHWManager.h"
#include "wrapperlib/src/Macros/ParamMappingMgr.h"
#include "wrapperlib/src/Midi/OutputMidiManager.h"
#include "wrapperlib/src/Params/ParamIds.h"
#include "wrapperlib/src/Params/ParameterRegistry.h"
#include "wrapperlib/src/PresetManager.h"
#include "wrapperlib/src/VST3/BaseControllerMessageListener.h"

#include "duvezezorizido/src/actions/AccessibilityAnnouncer.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>

namespace Vellmar::WrapperLib {

namespace {

constexpr const char* kPartCommandsCompactModel = "Pendrel Compact mk3";
constexpr const char* kPartCommandsNoBrowser = "The preset Browser Controller hasn't been created yet";
constexpr int32_t kPartCommandsLongPressMs = 1000;
// Bits of GetPartTransferFlags: the held controller tabs.
constexpr uint32_t kPartCommandsLiveHeld = 1u;
// GetPartTransferFlags sets 1 << slot, so these masks have to follow the slot order Live, Part 1,
// Part 2: slot 1 gives 2, slot 2 gives 4, and both parts held read as 6.
constexpr uint32_t kPartCommandsPart1Held = 2u;
constexpr uint32_t kPartCommandsPart2Held = 4u;
constexpr const char* kPartCommandsTabNames[3] = {"Live", "Part 1", "Part 2"};

// Slot 0's product reserved parameter of that name; none when undeclared.
std::optional<uint32_t> PartReservedParam(const ParameterRegistry* registry, const char* name)
{
    if (registry == nullptr)
        return std::nullopt;
    const auto& names = ParameterRegistry::WellKnownNames();
    for (size_t i = 0; i < names.size(); ++i)
        if (std::strcmp(names[i], name) == 0)
            return registry->GetWellKnownParamId(i, 0);
    return std::nullopt;
}

// Item index of v for n items: trunc(n v) clamped to 0..n-1; 0 for n <= 0.
int32_t PartItemIndex(float v, size_t n)
{
    // An empty list would give the clamp below the bounds 0 and -1, which std::clamp doesn't
    // allow.
    if (n == 0)
        return 0;
    const int32_t count = static_cast<int32_t>(n);
    // A value written as j / (n - 1) comes back as item j: with 17 items, item 4 is stored as
    // 0.25, and 17 * 0.25 = 4.25 truncates to 4. At v = 1 the product is n, one past the last
    // item, and the clamp brings it back to n - 1.
    return std::clamp(static_cast<int32_t>(static_cast<float>(count) * v), 0, count - 1);
}

} // namespace

// ---- Helpers ----

uint32_t BaseController::GetPartTransferFlags() const
{
    if (!mParamMappingMgr)
        return 0;
    uint32_t flags = 0;
    for (int slot = 0; slot < 3; ++slot)
        if (mParamMappingMgr->LiveSlot(slot).selectButtonHeld)
            flags |= 1u << static_cast<uint32_t>(slot);
    return flags;
}

void BaseController::TransferToSelectedParts(uint32_t id, float value)
{
    TogglePartTransfer(id, value);
}

void BaseController::Announce(std::string_view text)
{
    DuveZezorizIdo::AccessibilityAnnounce(std::string(text), DuveZezorizIdo::AnnouncementPriority::Medium);
}

// jsonContent is handed on as it is, so the caller passes finished JSON; OnControllerTabSelect
// puts the quotes around the tab name itself. Without a preset manager the event is dropped.
void BaseController::LogHardwareUsageEvent(const std::string& event, const std::string& jsonContent)
{
    if (mPresetManager)
        mPresetManager->LogUsageEvent("HW", event, 1, jsonContent);
}

void BaseController::ShowHardwareText(const std::string& text)
{
    if (mOutputHWManager)
        mOutputHWManager->SendDisplayMessage(text, true);
}

bool BaseController::IsBrowserTabPressed(int32_t tab) const
{
    return tab >= 0 && tab < 3 && mBrowserTabPressed[static_cast<size_t>(tab)];
}

// Moves the parameter by whole items and writes the new item's normalised position. Steps past an
// end stop there: with 17 items, item 4 and -10 steps give item 0, and +40 from there gives item
// 16, stored as 1.0. The edit goes out even if the item stays the same.
void BaseController::StepParameterByItem(uint32_t id, int32_t steps)
{
    const size_t n = GetParamDescriptor(id).GetNbItems();
    const int32_t count = static_cast<int32_t>(n);
    const int32_t i = PartItemIndex(GetParamValue(id), n);
    const int32_t j = std::clamp(i + steps, 0, std::max(count - 1, 0));
    // A single item would divide by zero; a list of one item or none is written as 0.
    const float value = count > 1 ? static_cast<float>(j) / static_cast<float>(count - 1) : 0.0f;
    PerformEdit(ToInt(EditSource::Controller), id, ParamValue(value));
}

// offsetPart counts from 0, while the step methods count parts from 1: OnPartOffsetButton asks for
// 0 to decide about part 1.
bool BaseController::IsPartShortcutOn(int32_t offsetPart) const
{
    // The shortcut's held state travels with "ControlPartShortcuts", which the
    // third-generation browser writes while a part shortcut is down.
    if (!mOutputHWManager || !mOutputHWManager->IsPendrelMk3() || mOutputHWManager->GetOffsetPart() != offsetPart)
        return false;
    const std::optional<uint32_t> shortcuts = PartReservedParam(mParameterRegistry.get(), "ControlPartShortcuts");
    return shortcuts && const_cast<BaseController*>(this)->GetParamValue(*shortcuts) > 0.5f;
}

// ---- Steps ----

void BaseController::StepPartOffset(int32_t part, int32_t steps, bool transpose)
{
    if (mParamMappingMgr)
        mParamMappingMgr->SetHardwareCommandUsed();
    const char* name = nullptr;
    if (part == 1)
        name = transpose ? "Slot1_Transpose" : "Slot1_TransposeOctave";
    else if (part == 2)
        name = transpose ? "Slot2_Transpose" : "Slot2_TransposeOctave";
    // Another part number leaves name null, and the method then ends without an edit, a display or
    // an announcement.
    const std::optional<uint32_t> id = name ? PartReservedParam(mParameterRegistry.get(), name) : std::nullopt;
    if (!id || FindParamInterface(*id) == nullptr)
        return;
    ApplyRelativeStep(*id, EncoderSteps{steps, 0.0f});
    // Read after the step, so the text is the item really reached; a press at the upper end shows
    // the last item again.
    const ItemList& items = GetParamDescriptor(*id).GetItems();
    const int32_t index = PartItemIndex(GetParamValue(*id), items.size());
    const std::string text = items.size() > 0 ? items.names[static_cast<size_t>(index)] : std::string();
    if (mOutputHWManager)
        mOutputHWManager->DisplayPartOffset(part, text, transpose, steps);
    Announce(std::string(transpose ? "Transpose" : "Octave") + " Part " + std::to_string(part) + " " + text);
}

void BaseController::StepPartMidiChannel(uint32_t part, int32_t steps)
{
    if (part != 1 && part != 2)
        return;
    if (mParamMappingMgr)
        mParamMappingMgr->SetHardwareCommandUsed();
    const std::optional<uint32_t> id =
        PartReservedParam(mParameterRegistry.get(), part == 1 ? "Slot1_MidiChannel" : "Slot2_MidiChannel");
    if (!id || FindParamInterface(*id) == nullptr)
        return;
    StepParameterByItem(*id, steps);
    if (!mOutputHWManager)
        return;
    const ItemList& items = GetParamDescriptor(*id).GetItems();
    const int32_t index = PartItemIndex(GetParamValue(*id), items.size());
    // A parameter without items shows "0", because PartItemIndex returns 0 for an empty list.
    const std::string text =
        static_cast<size_t>(index) < items.size() ? items.names[static_cast<size_t>(index)] : std::to_string(index);
    mOutputHWManager->DisplayPartSetting(static_cast<int32_t>(part), text);
}

void BaseController::StepPartRangeEdge(int32_t steps)
{
    if (!mOutputHWManager)
        return;
    if (mParamMappingMgr)
        mParamMappingMgr->SetHardwareCommandUsed();
    // The order matters: the edge 0..3 kept by the output manager indexes this table.
    static constexpr const char* kEdges[4] = {"Slot1_LowNote", "Slot1_HighNote", "Slot2_LowNote", "Slot2_HighNote"};
    const int32_t edge = mOutputHWManager->GetMultiPartEdge();
    if (edge < 0 || edge > 3)
        return;
    const std::optional<uint32_t> id = PartReservedParam(mParameterRegistry.get(), kEdges[edge]);
    if (id && FindParamInterface(*id) != nullptr)
        StepParameterByItem(*id, steps);
    mOutputHWManager->RedisplayMultiPart();
}

// Runs for an edit of paramId while part tabs are held. For each held part it finds the transfer
// parameter by name and flips it between 0 and 1, at most once until a tab is released:
// mToggledTransfers keeps the ids, and OnControllerTabSelect empties it. A knob that sends many
// edits thus flips its transfer a single time instead of back and forth.
void BaseController::TogglePartTransfer(uint32_t paramId, float value)
{
    const uint32_t held = GetPartTransferFlags();
    const bool part1 = (held & kPartCommandsPart1Held) != 0;
    const bool part2 = (held & kPartCommandsPart2Held) != 0;
    if ((held & kPartCommandsLiveHeld) != 0 || (!part1 && !part2))
        return;
    const ParamDescriptor& description = GetParamDescriptor(paramId);
    bool toggled = false;
    for (int32_t part = 1; part <= 2; ++part) {
        if (!(part == 1 ? part1 : part2))
            continue;
        // The lookup name is built from mName, as in "SlotTransfer1_Filter Cutoff"; the texts
        // below use mDisplayName, which may differ.
        const uint32_t transfer =
            FindParamIdByName(0, "SlotTransfer" + std::to_string(part) + "_" + description.mName);
        // Decided part by part: a transfer of part 1 that is missing or already flipped doesn't
        // keep part 2 from being flipped.
        if (transfer == kNoParamId || FindParamInterface(transfer) == nullptr ||
            std::find(mToggledTransfers.begin(), mToggledTransfers.end(), transfer) != mToggledTransfers.end())
            continue;
        mToggledTransfers.push_back(transfer);
        if (mParamMappingMgr)
            mParamMappingMgr->SetHardwareCommandUsed();
        PerformEdit(ToInt(EditSource::Controller), transfer, ParamValue(1.0f - GetParamValue(transfer)));
        toggled = true;
    }
    if (!toggled)
        return;
    const std::string state = value == 1.0f ? "On" : "Off";
    const std::string prefix = part1 && part2 ? "Part 1 & 2 : " : (part1 ? "Part 1 " : "Part 2 ");
    ShowHardwareText(description.mDisplayName + ":\n" + prefix + state);
    Announce(description.mDisplayName + prefix + state);
}

// ---- The dispatcher's button rows ----

void BaseController::OnPartOffsetButton(int32_t steps, bool transpose, float value)
{
    if (!(value > 0.0f))
        return;
    const bool down = steps < 0;
    // Logged before the parts are looked at, so a press with no part held is counted too.
    LogHardwareUsageEvent(transpose ? (down ? "Transpose Minus" : "Transpose Plus") : (down ? "Oct Minus" : "Oct Plus"));
    const uint32_t held = GetPartTransferFlags();
    // Tab and shortcut are joined per part, so a part addressed both ways still moves a single
    // step.
    const bool part1 = (held & kPartCommandsPart1Held) != 0 || IsPartShortcutOn(0);
    const bool part2 = (held & kPartCommandsPart2Held) != 0 || IsPartShortcutOn(1);
    if (part1)
        StepPartOffset(1, steps, transpose);
    if (part2)
        StepPartOffset(2, steps, transpose);
}

void BaseController::OnControllerTabSelect(uint32_t paramId, float value)
{
    const std::optional<uint32_t> first = PartReservedParam(mParameterRegistry.get(), "ControllerTabSelect1");
    // The three tab parameters have consecutive ids: first is Live, first + 1 Part 1, first + 2
    // Part 2. This check also keeps tab inside the name and flag arrays.
    if (!first || paramId < *first || paramId > *first + 2)
        return;
    // Thrown ahead of the announcement, the log and the flags, on press and release alike, so
    // nothing has changed by then. Without a preset manager the tab still works, but no browser
    // flag is kept.
    if (HasPresetManager() && !HasPresetBrowserController())
        throw std::runtime_error(kPartCommandsNoBrowser);
    const size_t tab = paramId - *first;
    const bool pressed = value > 0.0f;
    if (pressed) {
        const std::string name = kPartCommandsTabNames[tab];
        Announce("Select " + name);
        LogHardwareUsageEvent("Pressed", "\"" + name + "\"");
    } else {
        // A tab let go ends the hold: the next hold may toggle again.
        mToggledTransfers.clear();
    }
    if (HasPresetManager())
        mBrowserTabPressed[tab] = pressed;
}

// The press starts a one-second timer. If it fires before the release, OnTabLongPress acts and
// sets mLongPressHandled, and the release reads that flag to tell a long press from a short one. A
// short press therefore does its work on release.
void BaseController::OnMapControllerTab(float value)
{
    const bool two = IsTwoPartMultiPreset();
    if (value > 0.5f) {
        // A new press: a long press of another button (the liked toggle) left no mark on it.
        mLongPressHandled = false;
        if (mMessageListener)
            mMessageListener->startTimer(BaseControllerMessageListener::kMappingLongPressTimer, kPartCommandsLongPressMs);
        return;
    }
    // Stopped first, so that a short press can't become a long one after the button is up.
    if (mMessageListener)
        mMessageListener->stopTimer(BaseControllerMessageListener::kMappingLongPressTimer);
    if (!mLongPressHandled) {
        if (mOutputMidiManager && mOutputMidiManager->GetCurrentControllerName() == kPartCommandsCompactModel && two) {
            if (mOutputHWManager)
                mOutputHWManager->DisplayPopupCompact("Single part", "Long press to edit");
        } else {
            CycleMapControllerTab();
        }
        return;
    }
    // The long press has already acted, so the release resets the flag and, with a two-part
    // preset, opens the multi-part display.
    mLongPressHandled = false;
    if (two && mOutputHWManager) {
        mOutputHWManager->OnMappingPageChanged(0);
        mOutputHWManager->DisplayMultiPart(0, false);
    }
}

// Reached from the long-press timer, which may fire again while the button stays down; the flag
// lets the first call act and turns later ones away until the button's release or next press
// clears it.
void BaseController::OnTabLongPress()
{
    if (mLongPressHandled)
        return;
    mLongPressHandled = true;
    if (mOutputHWManager && mOutputMidiManager &&
        mOutputMidiManager->GetCurrentControllerName() == kPartCommandsCompactModel && IsTwoPartMultiPreset()) {
        mOutputHWManager->DisplaySplitPointPrompt();
        return;
    }
    CycleMapControllerTab();
}

} // namespace Vellmar::WrapperLib
