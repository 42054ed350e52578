#pragma once

#include "basictools/CRefCountedSingleton.h"
#include "basictools/CSingleton.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <iosfwd>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Vellmar {

// Configuration of the performance logger, from the "PERF_" keys.
struct PerfLoggerConf
{
    enum Charset : int32_t
    {
        FillBlock = 0,
        Shaded = 1,
        Ascii = 2,
    };

    struct Histogram
    {
        int32_t barCount = 10; // 1..20
        int32_t height = 4;    // rows, at least 1
        int64_t minimumNs = 0;
        int64_t maximumNs = 1000000;
        float minimumRatio = 0.0f; // fractions of the reference
        float maximumRatio = 100.0f;
        int32_t charset = FillBlock;
    };

    using KeyTable = std::map<std::string, std::string>;

    // Reads the "PERF_" keys of a "log.conf" stream; the last occurrence of a key wins.
    static KeyTable ReadKeys(std::istream& file);
    // Applies the keys, an environment variable of the same name (even empty)
    // taking precedence over the file. Errors are written to the standard
    // output and replaced by their fallbacks.
    void Apply(const KeyTable& fileKeys);

    bool enabled = false;
    bool colours = true;
    std::string histogramSection; // empty: no histogram
    Histogram histogram;
};

// Timing statistics of continuously running code (the audio thread above all),
// gathered without lock or allocation and printed to the standard output every
// two seconds by the "PerfLogger" thread while enabled. The instance lives
// while a logger (or another Ref) exists.
class PerfLogger : public CRefCountedSingleton<PerfLogger>, public CSingleton<PerfLogger>, public PerfLoggerConf
{
public:
    // The measured sections of one client, addressed by index in the order of
    // the registered names. Two statistics buffers: the measuring thread fills
    // the current one, the report thread resets and reads the other.
    class Logger
    {
    public:
        struct Measure
        {
            std::string name;
            uint64_t start = 0;      // time-stamp counter, 0 = not running; may be written by the user
            int64_t pendingNs = 0;   // added to the next recorded value; may be written by the user
            int64_t referenceNs = 0; // above 0: values are shares of it
        };

        struct Stats
        {
            // Empty statistics of the mode.
            void Reset(bool ratio);

            bool ratioMode = false;
            int64_t minimumNs = 0, maximumNs = 0, sumNs = 0; // duration mode
            double minimum = 0.0, maximum = 0.0, sum = 0.0;  // ratio mode, fractions of the reference
            uint32_t firstCount = 0;  // durations: values; ratios: values above the reference
            uint32_t secondCount = 0; // ratios: values
        };

        static constexpr int binCount = 22;
        static constexpr int aboveBin = 20; // values at or above the histogram maximum
        static constexpr int belowBin = 21; // values below the histogram minimum
        using Bins = std::array<int32_t, binCount>;

        // Allocates; the first logger of the process sleeps 10 ms to calibrate
        // the tick period. Keeps the instance alive while it exists.
        Logger(std::vector<std::string> names, bool enabled, const std::atomic<int32_t>* bufferIndex);
        Logger(const Logger&) = delete;
        Logger& operator=(const Logger&) = delete;

        // Measuring thread: no lock, no allocation.
        void Start(size_t index);
        // Records pending + the time since Start (or pending alone when not
        // running) and returns it in nanoseconds; 0 when nothing was recorded.
        // The value is computed also when the logger is disabled.
        int64_t Stop(size_t index);
        void Record(size_t index, int64_t nanoseconds);
        // Above 0 the section reports shares of the reference; switching modes
        // resets the section's current statistics.
        void SetReference(size_t index, int64_t nanoseconds);
        Measure& GetMeasure(size_t index) { return measures[index]; }
        size_t GetSectionCount() const { return measures.size(); }
        // nanoseconds = ticks x tick period x 1000
        double GetMicrosecondsPerTick() const { return microsecondsPerTick; }
        // The process's tick period in microseconds, measured on first use.
        static double CalibratedMicrosecondsPerTick();
        bool IsEnabled() const { return enabled; }

        // The group's name, under the logger's mutex.
        void SetName(std::string name);
        std::string GetName() const;

        // Report side (the report thread, or a test on a quiet logger).
        void ResetBuffer(int32_t buffer);
        const Stats& GetStats(int32_t buffer, size_t index) const { return stats[buffer][index]; }
        const Bins& GetBins(int32_t buffer) const { return bins[buffer]; }
        size_t GetLongestNameLength() const;
        // One line per section with values, then the histogram; true when
        // anything was printed.
        bool PrintReport(std::ostream& out, int32_t buffer, size_t nameWidth, bool colours) const;
        bool PrintHistogram(std::ostream& out, int32_t buffer) const;
        // Takes the settings for the section; clears the bins of the current buffer.
        void SwitchHistogramOn(size_t index, const PerfLoggerConf::Histogram& settings);

    private:
        std::string DurationText(int64_t nanoseconds) const;

        int32_t displayUnit = 1; // "ns", "us", "ms"
        const std::atomic<int32_t>* bufferIndex;
        std::array<std::vector<Stats>, 2> stats;
        std::vector<Measure> measures;
        mutable std::mutex mutex; // names and the report
        double microsecondsPerTick = 0.0;
        bool enabled;
        std::array<Bins, 2> bins{};
        size_t histogramSection = 0;
        bool histogramOn = false;
        PerfLoggerConf::Histogram histogram;
        std::string name; // guarded by mutex
        Ref ref;
    };

    ~PerfLogger() override;

    // Returns a new logger owned by the caller; the first registration creates
    // the instance and, when enabled, starts the report thread.
    static Logger* RegisterLogger(std::vector<std::string> names);
    // Unlinks and frees the logger; the last one destroys the instance. Null is ignored.
    static void UnregisterLogger(Logger* logger);

    // The two steps of a report cycle: reset the buffer not being filled and
    // make it current; print every logger's previous buffer (one end of line
    // after them when anything was printed).
    void SwitchBuffers();
    bool PrintReports(std::ostream& out);

protected:
    friend class CSingleton<PerfLogger>;
    PerfLogger();

private:
    void StartThread(); // mutex held
    void Run();

    int64_t reportPeriodMs = 2000;
    std::thread thread;
    std::atomic<bool> stopRequested{false};
    std::atomic<int32_t> bufferIndex{0};
    std::mutex mutex; // loggers; lock before a logger's mutex
    std::vector<Logger*> loggers;
    std::condition_variable wake; // ends the report period early on stop
};

} // namespace Vellmar
