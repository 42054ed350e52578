#pragma once

#include <cstddef>
#include <cstdint>

namespace Vellmar::DuveZezorizIdo::Performance {

// One processed audio block, filled by the mixer.
struct AudioProcessingStatistics
{
    float totalTimeMs = 0.0f;
    float mainSlotUsPerSample = 0.0f;
    float slotAUsPerSample = 0.0f;
    float slotBUsPerSample = 0.0f;
    float fourthSlotUsPerSample = 0.0f; // aggregated, never reported
    uint16_t sampleCount = 0;
    uint16_t inputBusCount = 0; // carried, never used
    float sampleRateHz = 0.0f;
};

// One rendered editor frame, all in milliseconds, by field index: 0 time since
// the previous frame (never reported), 1 the whole frame up to after the swap,
// 2 the wait for the message-manager lock, 3 repaint, 4 OpenGL rendering,
// 5 buffer swap, 6 GPU time.
struct RenderStatistics
{
    static constexpr size_t kFieldCount = 7;
    enum Field : size_t
    {
        kSincePreviousFrame = 0,
        kRenderFrame,
        kMessageManagerLock,
        kRepaint,
        kRenderOpenGL,
        kSwapBuffers,
        kGpu,
    };
    float fieldsMs[kFieldCount] = {};
};

// Minimum, maximum and mean of each record field: the five float fields of
// the audio records in declaration order (indices 5 and 6 stay 0), or the
// seven render fields.
struct PerformanceAggregate
{
    float min[7] = {};
    float max[7] = {};
    float mean[7] = {};
};

struct DumpOptions
{
    bool audio = true;
    bool render = true;
    bool named = true; // the named data points and "Peak memory"
    bool ignoreRecording = false; // always report the histories
    bool clearRecording = true;
};

struct MemoryUsage
{
    uint64_t workingSetBytes = 0;
    uint64_t peakWorkingSetBytes = 0;
};

// The performance manager of one plug-in instance: audio and render records
// pushed from their threads, and named data points (name, unit of at most two
// characters, value) recorded by any part of the module. The pushes and
// IsCollecting are lock-free and never allocate; everything else takes the
// manager's lock and may allocate.
class IPerformanceManager
{
public:
    virtual void SetStatisticsEnabled(bool enabled) = 0;
    // True while the process-wide worker that drains the queues runs.
    virtual bool IsCollecting() const = 0;
    // Audio thread. False when the queue is full: the record is dropped.
    virtual bool PushAudioProcessingStatistics(const AudioProcessingStatistics& statistics) = 0;
    virtual PerformanceAggregate GetAudioProcessingAggregate() const = 0;
    virtual size_t GetAudioProcessingHistoryCapacity() const = 0;
    // Copies the newest min(max, history size) records, oldest first, and
    // answers the history size.
    virtual size_t GetAudioProcessingHistory(AudioProcessingStatistics* out, size_t max) const = 0;
    virtual bool IsThreadRunning() const = 0;
    // Render thread. False when the queue is full.
    virtual bool PushRenderStatistics(const RenderStatistics& statistics) = 0;
    virtual PerformanceAggregate GetRenderAggregate() const = 0;
    // Copies the whole render history, oldest first; out has room for its
    // capacity (100 records). Answers the number copied.
    virtual size_t GetRenderHistory(RenderStatistics* out) const = 0;
    // A shorter unit is padded with NULs, a longer one cut to two characters.
    virtual void SetNamedDataPoint(const char* name, const char* unit, float value) = 0;
    // False, with the outputs untouched, for a name never set.
    virtual bool GetNamedDataPoint(const char* name, char unit[2], float& value) const = 0;
    virtual void ClearNamedDataPoints() = 0;
    // False, with both fields 0, when the process counters cannot be read.
    virtual bool GetMemoryUsage(MemoryUsage& usage) const = 0;
    // An empty name empties the recording buffers without starting a recording.
    virtual void StartRecording(const char* name) = 0;
    virtual void StopRecording() = 0;
    // Writes the JSON report to the file at path, or to the log (category
    // "performance", notice) when path is null or empty. False when the file
    // could not be written (logged); the recording is cleared as asked anyway.
    virtual bool DumpStatistics(const char* path, const DumpOptions& options) = 0;
    virtual ~IPerformanceManager() = default;
    // The worker thread's steps; tests call them while the worker is paused.
    virtual void DrainQueues() = 0;
    virtual void ComputeStatistics() = 0;
};

// Steady-clock nanoseconds taken when the module's static data was
// initialised: the origin of the seconds-since-load figures.
int64_t ModuleStartTime();
float SecondsSinceModuleStart();

} // namespace Vellmar::DuveZezorizIdo::Performance
