/*
 * Turns a controller report into two answers: which parameter its slot drives, and whether the
 * reported value may replace the parameter's present one. The lookup reads a snapshot held per
 * bank and weighs the main side against the controller side. The takeover step keeps state per
 * bank and slot between calls, found through the same flat index that the resets use. Its caller
 * passes the parameter's present value with each report, and a difference from the remembered
 * value releases the control.
 */
#include "wrapperlib/src/Midi/MidiConfigManager.h"

#include "wrapperlib/src/Midi/ControllerValueRule.h"

#include "basictools/log/CLog.h"

#include <algorithm>
#include <cmath>

// Incoming controller values: the CC lookup and the takeover table.
namespace Vellmar::WrapperLib {

namespace {
constexpr float kOneOver127 = 1.0f / 127.0f;
constexpr float kHookThreshold = 1.0f / 128.0f;
constexpr float kMinScaleStep = 1.0f / 64.0f;
constexpr float kDamping = 0.8f;
} // namespace

// With 130 controllers per channel, controller 7 on channel 1 gives 1 * 130 + 7 = 137. The checks
// report but do not correct: when logging returns, a bad pair still yields its raw result, so
// callers must test the slot before indexing with it.
int MidiConfigManager::GetAssignmentIndex(int inMidiCC, int channel)
{
    const int result = channel * MidiAssignmentConfig::kNbControllersPerChannel + inMidiCC;
    // A negative controller would read the slot of the channel below.
    if (inMidiCC < 0)
        CLog::LogAssertion("internal", "inMidiCC >= 0", __FILE__, __LINE__, "out of range CC");
    if (!(inMidiCC < MidiAssignmentConfig::kNbControllersPerChannel))
        CLog::LogAssertion("internal", "inMidiCC < MidiAssignmentConfig::kNbControllersPerChannel", __FILE__,
                           __LINE__, "out of range CC");
    if (!(channel < MidiAssignmentConfig::kNbChannels))
        CLog::LogAssertion("internal", "channel < MidiAssignmentConfig::kNbChannels", __FILE__, __LINE__,
                           "out of range channel");
    if (!(result >= 0 && result < MidiAssignmentConfig::kNbAssignableControllers))
        CLog::LogAssertion("internal", "result >= 0 && result<MidiAssignmentConfig::kNbAssignableControllers",
                           __FILE__, __LINE__, "out of range controller index");
    return result;
}

void MidiConfigManager::ResetTakeoverState(int controller, int channel)
{
    if (!IsValidSlot(controller, channel))
        return;
    const auto index = static_cast<std::size_t>(GetAssignmentIndex(controller, channel));
    for (auto& bank : takeoverStates)
        bank[index].Reset();
}

void MidiConfigManager::ResetAllTakeoverStates()
{
    for (auto& bank : takeoverStates)
        for (TakeoverState& state : bank)
            state.Reset();
}

// Each return path must release the bank's snapshot, and the answer is copied into result
// beforehand because it is read out of that snapshot.
CCAssignmentInfo MidiConfigManager::GetCCAssignmentInfo(int controller, int channel, bool considerControllerSide,
                                                        int bank) const
{
    const Snapshot& snapshot = *AcquireSnapshot(bank);
    const MidiAssignmentConfig& main = snapshot.main;
    const MidiAssignmentConfig& ctl = snapshot.controller;
    // Only a main-side answer swaps none for the global mode; a controller-side answer keeps its
    // takeover as stored.
    const auto fromMain = [&] {
        CCAssignmentInfo info = main.GetCCInfo(controller, channel);
        if (info.takeover == none)
            info.takeover = snapshot.globalTakeoverMode;
        return info;
    };
    CCAssignmentInfo result;
    if (snapshot.mainConfigFirst && main.GetParamForCC(controller, channel) != -1) {
        result = fromMain();
        ReleaseSnapshot(bank);
        return result;
    }
    if (considerControllerSide) {
        result = ctl.GetCCInfo(controller, channel);
        const std::string_view ctlName = ctl.GetName();
        bool answered = false;
        // An unassigned slot still counts as an answer when the named controller configuration is
        // read-only: it hides the main side's slot.
        if (!result.found) {
            answered = !ctlName.empty() && ctl.readonly;
        } else if (ctlName.empty()) {
            answered = false;
        } else if (ctlName == "Default" || ctlName == "Generic 9 Knobs + 9 Faders") {
            if (main.GetName().empty()) {
                answered = true;
                if (result.ignore)
                    result.found = false;
            } else {
                // The ignore flag is not consulted here, so a read-only generic configuration
                // reports an ignored slot as found.
                answered = ctl.readonly;
            }
        } else {
            answered = true;
            if (result.ignore)
                result.found = false;
        }
        if (answered) {
            ReleaseSnapshot(bank);
            return result;
        }
    }
    result = fromMain();
    ReleaseSnapshot(bank);
    return result;
}

bool MidiConfigManager::ApplyTakeover(int bank, int controller, int channel, TakeoverMode mode, float incoming,
                                      float& value)
{
    if (mode == global)
        mode = globalTakeoverMode;
    if (mode == legacy_relative) {
        // Position 1 becomes 65/127 and position 127 becomes 1/127. This path neither reads nor
        // writes the slot's state.
        const int steps = std::clamp(static_cast<int>(incoming * 128.0f), 0, 127);
        if (steps < 64)
            value = static_cast<float>(steps + 64) * kOneOver127;
        else if (steps > 64)
            value = static_cast<float>(128 - steps) * kOneOver127;
        else
            value = kRelativeControllerRest;
        return true;
    }
    const int index = GetAssignmentIndex(controller, channel);
    if (!IsValidSlot(controller, channel) || bank < 0 || bank >= kNbTakeoverBanks)
        return false;
    TakeoverState& s = takeoverStates[static_cast<std::size_t>(bank)][static_cast<std::size_t>(index)];
    const float saved = value;
    float lastIncoming = s.lastIncoming.load(std::memory_order_relaxed);
    bool hooked = s.hooked.load(std::memory_order_relaxed) == 1;
    // The comparison is exact: the caller must pass back the very value the last call left, or the
    // control is released. The -1 means no earlier report, so no crossing can be derived from
    // before the change.
    if (hooked && s.lastValue.load(std::memory_order_relaxed) != value) {
        lastIncoming = -1.0f;
        hooked = false;
    }
    const float cur = value;
    bool applied = false;
    if (mode == none || mode == knob || hooked) {
        value = incoming;
        applied = true;
    } else {
        const float diff = incoming - cur;
        if (std::fabs(diff) <= kHookThreshold) {
            hooked = true;
            value = incoming;
            applied = true;
        } else if (incoming == lastIncoming) {
            applied = false;
        } else if (mode == hook) {
            // With the parameter at 0.5, reports of 0.45 and 0.55 give -0.05 * 0.05, a negative
            // product, and the control hooks.
            if (lastIncoming >= 0.0f && (lastIncoming - cur) * diff <= 0.0f) {
                hooked = true;
                value = incoming;
                applied = true;
            }
        } else if (mode == scale) {
            if (lastIncoming >= 0.0f) {
                const float move = incoming - lastIncoming;
                // Both rooms run toward the end the control is moving to. For parameter 0.2 and a
                // move from 0.5 to 0.6 they are 0.8 and 0.4, so step is 0.1 * 0.8 / 0.4 = 0.2.
                const float paramRoom = move > 0.0f ? 1.0f - cur : cur;
                const float knobRoom = move > 0.0f ? 1.0f - incoming : incoming;
                float step = 0.0f;
                if (knobRoom != 0.0f) {
                    if (paramRoom > knobRoom)
                        step = std::max(std::fabs(move) * paramRoom / knobRoom, kMinScaleStep) *
                               (move >= 0.0f ? 1.0f : -1.0f);
                    else
                        step = (paramRoom / knobRoom) * move * kDamping;
                }
                const float fresh = std::max(std::min(cur + step, 1.0f), 0.0f);
                value = fresh;
                applied = true;
                // The step reached or passed the control, so both join at the control's position.
                if ((incoming - fresh) * diff <= 0.0f) {
                    hooked = true;
                    value = incoming;
                }
            }
        }
    }
    s.hooked.store(hooked ? 1 : 0, std::memory_order_relaxed);
    s.lastValue.store(applied ? value : cur, std::memory_order_relaxed);
    // Stored for refused reports too, since the next crossing or scale move is measured from here.
    s.lastIncoming.store(incoming, std::memory_order_relaxed);
    if (!applied)
        value = saved;
    return applied;
}

} // namespace Vellmar::WrapperLib
