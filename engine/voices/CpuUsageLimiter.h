#pragma once

#include "basictools/perf/PerfLogger.h"

#include <cstdint>

namespace Vellmar::engine {

// Three most recent durations in nanoseconds, oldest first. Appending to a full
// history drops the oldest. Never allocates.
class DurationHistory
{
public:
    static constexpr uint32_t kCapacity = 3;

    void Append(int64_t nanoseconds);
    void Clear() { count = 0; }
    bool IsEmpty() const { return count == 0; }
    uint32_t GetCount() const { return count; }
    int64_t operator[](uint32_t i) const { return values[i]; }
    // 0 when empty.
    int64_t GetNewest() const;
    int64_t GetLargest() const;

private:
    int64_t values[kCapacity] = {};
    uint32_t count = 0;
};

// Measures the engine block, its voices pass and each voice start, derives the
// cost of one rendered voice and of everything else, and tells the voice
// manager how much room one more voice has under the budget. Audio thread only
// after construction; no allocation, no lock.
class CpuUsageLimiter
{
public:
    // What the limiter asks of its voice manager.
    class Target
    {
    public:
        virtual ~Target() = default;
        // Voices being rendered.
        virtual uint32_t GetActiveVoiceCount() const = 0;
        // Voices in use, at least the rendered ones.
        virtual uint32_t GetBusyVoiceCount() const = 0;
        // Subtracted from the voices counted for a fresh note.
        virtual uint32_t GetExcludedVoiceCount() const = 0;
        // Voices about to start (notes waiting for headroom).
        virtual uint32_t GetWaitingNoteCount() const = 0;
    };

    // Timer indices, in the order of the names registered with the performance logger.
    enum Timer : uint32_t
    {
        FullProcess = 0,
        VoicesProcess = 1,
        StartVoice = 2,
    };

    // Admission answers of Evaluate.
    enum Level : uint32_t
    {
        StartNow = 0,       // start and render in this block
        RenderNextBlock = 1, // start now, render from the next block
        Postpone = 2,       // wait for a later block
        NoRoom = 3,         // steal a voice instead
    };

    // Registers "FullProcess", "VoicesProcess" and "StartVoice" with the
    // performance logger (allocates; the logger calibrates for about 10 ms).
    explicit CpuUsageLimiter(Target* target = nullptr);
    ~CpuUsageLimiter();
    CpuUsageLimiter(const CpuUsageLimiter&) = delete;
    CpuUsageLimiter& operator=(const CpuUsageLimiter&) = delete;

    void SetTarget(Target* owner) { target = owner; }

    // Percent of one block's duration; the owner enables the limiter when above 0.
    void SetBudget(float percent) { budget = percent; }
    float GetBudget() const { return budget; }
    void SetEnabled(bool on) { enabled = on; }
    bool IsEnabled() const { return enabled; }
    // 1e-9 x sample rate / block size: nanoseconds x scale x 100 is a percentage of a block.
    void SetScale(float value) { scale = value; }
    float GetScale() const { return scale; }

    // Start of a block: sets the voices-pass flag and clears the voice-start count.
    void BeginBlock();
    bool IsInVoicesPass() const { return voicesPass; }
    // Counts one voice start while the voices-pass flag is set.
    void CountVoiceStart();
    uint32_t GetVoiceStartCount() const { return voiceStartCount; }

    // Writes the timer's start stamp (processor time-stamp counter).
    void StartTimer(Timer timer);
    // Nothing when disabled. Otherwise records the time elapsed since
    // StartTimer (from the performance logger) as AddMeasurementNs does.
    void AddMeasurement(uint32_t timer);
    // Nothing when disabled. Appends the duration to the timer's history; the
    // voices pass also yields the cost per rendered voice, the full block the
    // base cost (block minus voices pass minus voice starts).
    void AddMeasurementNs(uint32_t timer, int64_t nanoseconds);

    // Admission level for one more voice; retrigger marks a note replayed from the waiting list.
    Level Evaluate(bool retrigger) const;

    // Histories: 0 block, 1 voices pass, 2 voice start, 3 cost per rendered voice, 4 base cost.
    static constexpr uint32_t kHistoryCount = 5;
    const DurationHistory& GetHistory(uint32_t index) const { return histories[index]; }
    int64_t GetNewestVoiceCost() const { return histories[3].GetNewest(); }
    int64_t GetNewestBaseCost() const { return histories[4].GetNewest(); }
    // Empties the histories and clears the flag and the counts.
    void ClearMeasurements();

private:
    Target* target = nullptr;
    bool voicesPass = false;
    float budget = 0.0f;
    bool enabled = false;
    float scale = 0.0f;
    PerfLogger::Logger* timers = nullptr;
    DurationHistory histories[kHistoryCount];
    uint32_t voiceStartCount = 0;
};

}  // namespace Vellmar::engine
