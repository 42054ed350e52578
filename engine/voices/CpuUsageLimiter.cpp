/*
 * Keeps the last three durations of each kind and uses them to judge whether one more voice fits
 * the budget. In each block BeginBlock comes first, then the counted voice starts, the voices pass
 * measurement and finally the full block, which subtracts the other two and ends the counting.
 * Evaluate works with the largest kept values, so a peak counts until three newer durations have
 * pushed it out.
 */
#include "engine/voices/CpuUsageLimiter.h"

#include "basictools/timing/TimeStampCounter.h"

#include <algorithm>

namespace Vellmar::engine {

void DurationHistory::Append(int64_t nanoseconds)
{
    if (count == kCapacity) {
        std::copy(values + 1, values + kCapacity, values);
        --count;
    }
    values[count++] = nanoseconds;
}

int64_t DurationHistory::GetNewest() const
{
    return count == 0 ? 0 : values[count - 1];
}

int64_t DurationHistory::GetLargest() const
{
    return count == 0 ? 0 : *std::max_element(values, values + count);
}

CpuUsageLimiter::CpuUsageLimiter(Target* owner)
    : target(owner)
    , timers(PerfLogger::RegisterLogger({"FullProcess", "VoicesProcess", "StartVoice"}))
{
}

CpuUsageLimiter::~CpuUsageLimiter()
{
    PerfLogger::UnregisterLogger(timers);
}

void CpuUsageLimiter::BeginBlock()
{
    voicesPass = true;
    voiceStartCount = 0;
}

void CpuUsageLimiter::CountVoiceStart()
{
    if (voicesPass)
        ++voiceStartCount;
}

void CpuUsageLimiter::StartTimer(Timer timer)
{
    timers->GetMeasure(timer).start = ReadTimeStampCounter();
}

void CpuUsageLimiter::AddMeasurement(uint32_t timer)
{
    // Checked here as well as in AddMeasurementNs so that a disabled limiter or an unknown index
    // never reaches the logger.
    if (!enabled || timer > StartVoice)
        return;
    AddMeasurementNs(timer, timers->Stop(timer));
}

void CpuUsageLimiter::AddMeasurementNs(uint32_t timer, int64_t nanoseconds)
{
    if (!enabled || timer > StartVoice)
        return;
    histories[timer].Append(nanoseconds);
    if (timer == VoicesProcess) {
        const uint32_t rendered = target != nullptr ? target->GetActiveVoiceCount() : 0;
        // With nothing rendered there is no divisor, and the history keeps its earlier costs.
        if (rendered != 0)
            histories[3].Append(nanoseconds / static_cast<int64_t>(rendered));
    } else if (timer == FullProcess) {
        voicesPass = false;
        const int64_t voices = histories[VoicesProcess].GetNewest();
        // Starts are charged at the largest known cost times their count, not at their measured
        // sum.
        const int64_t starts = (voiceStartCount != 0 && !histories[StartVoice].IsEmpty())
                                   ? static_cast<int64_t>(voiceStartCount) * histories[StartVoice].GetLargest()
                                   : 0;
        histories[4].Append(nanoseconds - starts - voices);
    }
}

CpuUsageLimiter::Level CpuUsageLimiter::Evaluate(bool retrigger) const
{
    // A replayed note passes regardless of the budget when no start has been counted yet, so the
    // waiting list can always move forward.
    if (!enabled || (retrigger && voiceStartCount == 0) || target == nullptr)
        return StartNow;
    const int64_t base = histories[4].GetLargest();
    const int64_t perVoice = histories[3].GetLargest();
    const int64_t start = histories[StartVoice].GetLargest();
    const uint32_t inUse = target->GetBusyVoiceCount();
    if (inUse == 0)
        return StartNow;
    // Voices are in use but their cost is unknown, so no estimate is possible yet.
    if (perVoice == 0)
        return Postpone;
    int64_t voices = inUse;
    // The cast makes the subtraction signed; in unsigned arithmetic more excluded voices than
    // waiting notes would wrap to a huge count.
    if (!retrigger)
        voices += static_cast<int64_t>(target->GetWaitingNoteCount()) - target->GetExcludedVoiceCount();
    // Turns nanoseconds into percent of a block: with a scale of 1e-6, 50000 ns become 5.
    const float p = scale * 100.0f;
    const float t = static_cast<float>(base + perVoice * voices) * p;
    const float f = static_cast<float>(perVoice) * p;
    const float g = static_cast<float>(start) * p;
    const float y = static_cast<float>(static_cast<int64_t>(voiceStartCount) * start) * p;
    // t is the expected load, f rendering the new voice, g starting it, and y the starts already
    // counted in this block.
    if (t + f + g + y < budget)
        return StartNow;
    // A later block does not carry this block's starts, so y is dropped.
    if (t + f + g < budget)
        return Postpone;
    // Starting now and rendering next time puts g and f in different blocks, so each must fit
    // beside t on its own.
    if (t + f < budget && t + g < budget)
        return RenderNextBlock;
    return NoRoom;
}

void CpuUsageLimiter::ClearMeasurements()
{
    for (DurationHistory& history : histories)
        history.Clear();
    voicesPass = false;
    voiceStartCount = 0;
}

}  // namespace Vellmar::engine
