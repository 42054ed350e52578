/*
 * Checks the performance logger from the text of its configuration to the characters it prints.
 * The configuration tests feed keys and environment variables through ReadKeys and Apply and
 * compare both the resulting settings and the captured error text. The logger tests build a Logger
 * on a buffer index that stays at 0, record chosen nanosecond values and read back statistics,
 * bins and printed lines, so their results need no report thread. The last tests go through
 * RegisterLogger, UnregisterLogger and Ref to follow the lifetime of the shared instance and its
 * thread. Environment variables outrank file keys, so the fixture has to remove them before a test
 * body runs.
 */
#include "basictools/perf/PerfLogger.h"

#include "basictools/testing/TestSupport.h"
#include "basictools/timing/TimeStampCounter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <thread>

using Vellmar::PerfLogger;
using Vellmar::PerfLoggerConf;
using Logger = PerfLogger::Logger;

namespace {

// The escape character that opens the terminal colour sequences in the expected reports.
const std::string esc(1, '\x1b');

// A key that Apply looks up has to be listed here: otherwise a variable set in the developer's
// shell would override the file keys of a test case.
const char* const perfKeys[] = {"PERF_LOGGER",        "PERF_LOGGER_COLOR",  "PERF_HISTO",     "PERF_HISTO_HEIGHT",
                                "PERF_HISTO_NB_BARS", "PERF_HISTO_CHARSET", "PERF_HISTO_MIN", "PERF_HISTO_MAX"};

using testsupport::CoutCapture;

// Clears every "PERF_" variable for the test and restores them afterwards.
class PerfLoggerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The guards stay in a member so that the variables remain cleared through the whole test
        // body, not just during SetUp.
        for (const char* key : perfKeys)
            cleared.push_back(std::make_unique<testsupport::ScopedEnvironment>(key, std::nullopt));
    }
    // Destroying the guards also undoes what a test set itself: ThreadedReportLivesWithTheLoggers
    // leaves PERF_LOGGER at "0" and relies on this.
    void TearDown() override { cleared.clear(); }

    // Counts the live report threads of this process by name, through the Linux /proc file system,
    // where each thread has a directory with its name in "comm".
    static int ReportThreads()
    {
        int count = 0;
        for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
            std::ifstream comm(task.path() / "comm");
            std::string name;
            std::getline(comm, name);
            // The comparison adds 1 or 0. A thread that ends between the listing and the opening
            // leaves the name empty and is not counted.
            count += name == "PerfLogger";
        }
        return count;
    }

    // The thread names itself once it runs, and a joined thread can linger in
    // /proc for a moment: wait (at most 5 s) for the count.
    static int ReportThreadsOnceNamed(int expected)
    {
        for (int i = 0; i < 500 && ReportThreads() != expected; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // Counts afresh after the wait, so that on a timeout the caller's assertion shows the real
        // number of threads.
        return ReportThreads();
    }

    // One guard per entry of perfKeys.
    std::vector<std::unique_ptr<testsupport::ScopedEnvironment>> cleared;
    // Stands in for the instance's buffer index. It stays at 0, so Record fills buffer 0 and
    // buffer 1 keeps its empty state; as a fixture member it outlives the loggers that point to
    // it.
    std::atomic<int32_t> buffer{0};
};

} // namespace

TEST_F(PerfLoggerTest, ReadsPerfKeysWordByWord)
{
    // Each line holds one parsing rule: a key counts only as the first word of its line, so the
    // "gui info" line and the one starting with a slash give nothing; quotes keep the blank in
    // "slot 0", and a missing closing quote ends with the line; "#" and "/" end a value, so
    // "2ms/x" gives "2ms"; tabs separate like blanks, and the carriage return is dropped.
    // PERF_LOGGER appears twice to show that the later 0 replaces the 1.
    std::istringstream file("# PERF_LOGGER 2\n"
                            "PERF_LOGGER 1\n"
                            "gui info PERF_HISTO_HEIGHT 9\n"
                            "PERF_HISTO   \"slot 0\" trailing\n"
                            "PERF_HISTO_MIN 10us # comment\n"
                            "PERF_HISTO_MAX\t2ms/x\n"
                            "  PERF_LOGGER_COLOR\t0\n"
                            "PERF_HISTO_CHARSET \"Shaded\n"
                            "/PERF_HISTO_NB_BARS 5\n"
                            "PERF_X\n"
                            "PERF_HISTO_NB_BARS 7\r\n"
                            "PERF_LOGGER 0\n");
    // PERF_X shows that the prefix alone selects a key, known or not, and that a key without a
    // value is kept with an empty one. PERF_HISTO_HEIGHT must be absent.
    const PerfLoggerConf::KeyTable expected = {
        {"PERF_LOGGER", "0"},    {"PERF_HISTO", "slot 0"},        {"PERF_HISTO_MIN", "10us"},
        {"PERF_HISTO_MAX", "2ms"}, {"PERF_LOGGER_COLOR", "0"},    {"PERF_HISTO_CHARSET", "Shaded"},
        {"PERF_X", ""},          {"PERF_HISTO_NB_BARS", "7"},
    };
    EXPECT_EQ(PerfLoggerConf::ReadKeys(file), expected);
}

TEST_F(PerfLoggerTest, AppliesKeysEnvironmentFirst)
{
    struct Case
    {
        PerfLoggerConf::KeyTable file;
        std::map<std::string, std::string> environment;
        bool enabled;
        bool colours;
        std::string output;
    };
    // The third case is the subtle one: an empty variable still hides the file's "1", and the
    // empty value means disabled. "yes" does not enable the logger and "no" does not switch
    // colours off, both without a message.
    const Case cases[] = {
        {{}, {}, false, true, ""},
        {{{"PERF_LOGGER", "0"}}, {{"PERF_LOGGER", "1"}}, true, true, ""},
        {{{"PERF_LOGGER", "1"}}, {{"PERF_LOGGER", ""}}, false, true, ""},
        {{{"PERF_LOGGER", "yes"}, {"PERF_LOGGER_COLOR", "0"}}, {}, false, false, ""},
        {{{"PERF_LOGGER_COLOR", "no"}}, {}, false, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.file.size() << " file keys, " << c.environment.size() << " variables");
        // The variables must be in place before Apply, which looks them up when called.
        for (const auto& [key, value] : c.environment)
            setenv(key.c_str(), value.c_str(), 1);
        CoutCapture out;
        PerfLoggerConf conf;
        conf.Apply(c.file);
        EXPECT_EQ(conf.enabled, c.enabled);
        EXPECT_EQ(conf.colours, c.colours);
        EXPECT_EQ(out.Text(), c.output);
        // SetUp had cleared these variables, so unsetting them gives the next case the same
        // starting point.
        for (const auto& entry : c.environment)
            unsetenv(entry.first.c_str());
    }
}

TEST_F(PerfLoggerTest, HistogramSettings)
{
    struct Case
    {
        PerfLoggerConf::KeyTable keys;
        int64_t minimumNs;
        int64_t maximumNs;
        float minimumRatio;
        float maximumRatio;
        std::string output;
    };
    const std::string prefix = "PerfLogger error: ";
    const std::string units = prefix + "PERF_HISTO_MIN and PERF_HISTO_MAX must have one of these units: %, ns, us, ms, s.\n";
    // A pair in time units sets the nanosecond fields and a pair in percent sets the ratio fields,
    // 20% becoming 0.2. A rejected bound falls back alone: with "5" and "2ms" the minimum returns
    // to 0 while the maximum stays 2000000. Fractions of a unit are cut before scaling, so 1.5ms
    // gives 1000000 and 0.5ms gives 0. A reversed range passes through Apply unchanged. Both
    // 1e19ns and 1e10s come to 10^19 ns, above the int64_t limit of about 9.2 x 10^18.
    const Case cases[] = {
        {{{"PERF_HISTO_MIN", "10us"}, {"PERF_HISTO_MAX", "2ms"}}, 10000, 2000000, 0.0f, 100.0f, ""},
        {{{"PERF_HISTO_MIN", "20%"}, {"PERF_HISTO_MAX", "150%"}}, 0, 1000000, 0.2f, 1.5f, ""},
        {{{"PERF_HISTO_MIN", "20%"}, {"PERF_HISTO_MAX", "2ms"}}, 0, 1000000, 0.2f, 1.0f,
         prefix + "PERF_HISTO_MIN and PERF_HISTO_MAX must have the same unit.\n"},
        {{{"PERF_HISTO_MIN", "5"}, {"PERF_HISTO_MAX", "2ms"}}, 0, 2000000, 0.0f, 100.0f, units},
        {{{"PERF_HISTO_MIN", "1us"}, {"PERF_HISTO_MAX", "3 ms"}}, 1000, 1000000, 0.0f, 100.0f, units},
        {{{"PERF_HISTO_MIN", "1.5ms"}, {"PERF_HISTO_MAX", "0.5ms"}}, 1000000, 0, 0.0f, 100.0f, ""},
        {{{"PERF_HISTO_MIN", "2s"}, {"PERF_HISTO_MAX", "7ns"}}, 2000000000, 7, 0.0f, 100.0f, ""},
        {{{"PERF_HISTO_MIN", "1e19ns"}, {"PERF_HISTO_MAX", "1e10s"}}, 0, 1000000, 0.0f, 100.0f,
         prefix + "1e+19ns is too big for a measure duration.\n" + prefix + "1e+10s is too big for a measure duration.\n"},
        {{{"PERF_HISTO_MIN", "10us"}}, 0, 1000000, 0.0f, 1.0f,
         prefix + "PERF_HISTO_MIN and PERF_HISTO_MAX are required if PERF_HISTO is not empty.\n"},
    };
    for (const Case& c : cases) {
        // A copy, because the lookups below insert missing keys and the case itself is const.
        PerfLoggerConf::KeyTable keys = c.keys;
        // In the last case this lookup adds PERF_HISTO_MAX with an empty value, so Apply sees an
        // empty bound there, and reports it as a missing one.
        SCOPED_TRACE(keys["PERF_HISTO_MIN"] + " " + keys["PERF_HISTO_MAX"]);
        // The histogram keys take effect only when a section is named.
        keys["PERF_HISTO"] = "process";
        CoutCapture out;
        PerfLoggerConf conf;
        conf.Apply(keys);
        EXPECT_EQ(conf.histogramSection, "process");
        EXPECT_EQ(conf.histogram.minimumNs, c.minimumNs);
        EXPECT_EQ(conf.histogram.maximumNs, c.maximumNs);
        // The ratios are floats, and 0.2 has no exact binary form, hence the tolerant comparison.
        EXPECT_FLOAT_EQ(conf.histogram.minimumRatio, c.minimumRatio);
        EXPECT_FLOAT_EQ(conf.histogram.maximumRatio, c.maximumRatio);
        EXPECT_EQ(out.Text(), c.output);
    }
}

TEST_F(PerfLoggerTest, HistogramShapeAndCharset)
{
    struct Case
    {
        PerfLoggerConf::KeyTable keys;
        int32_t height;
        int32_t bars;
        int32_t charset;
        std::string output;
    };
    // Empty values select the defaults, 4 rows and 10 bars, silently, whereas an unknown charset
    // is reported and replaced by FillBlock. The last case names no section: its height of 7 is
    // ignored and its bad charset goes unreported.
    const Case cases[] = {
        {{{"PERF_HISTO", "p"}, {"PERF_HISTO_HEIGHT", ""}, {"PERF_HISTO_NB_BARS", ""}}, 4, 10, 0, ""},
        {{{"PERF_HISTO", "p"}, {"PERF_HISTO_HEIGHT", "7"}, {"PERF_HISTO_NB_BARS", "5"}, {"PERF_HISTO_CHARSET", "Ascii"}},
         7, 5, 2, ""},
        {{{"PERF_HISTO", "p"}, {"PERF_HISTO_CHARSET", "Shaded"}}, 4, 10, 1, ""},
        {{{"PERF_HISTO", "p"}, {"PERF_HISTO_CHARSET", "FillBlock"}}, 4, 10, 0, ""},
        {{{"PERF_HISTO", "p"}, {"PERF_HISTO_CHARSET", "Blocks"}}, 4, 10, 0,
         "PerfLogger error: unknown PERF_HISTO_CHARSET : Blocks\n"},
        {{{"PERF_HISTO_HEIGHT", "7"}, {"PERF_HISTO_CHARSET", "Blocks"}}, 4, 10, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.output);
        PerfLoggerConf::KeyTable keys = c.keys;
        // Supplies a valid range, since a named section without one would add its own error to the
        // expected output.
        if (keys.count("PERF_HISTO")) {
            keys["PERF_HISTO_MIN"] = "0ns";
            keys["PERF_HISTO_MAX"] = "1ms";
        }
        CoutCapture out;
        PerfLoggerConf conf;
        conf.Apply(keys);
        EXPECT_EQ(conf.histogram.height, c.height);
        EXPECT_EQ(conf.histogram.barCount, c.bars);
        EXPECT_EQ(conf.histogram.charset, c.charset);
        EXPECT_EQ(out.Text(), c.output);
    }
}

TEST_F(PerfLoggerTest, DurationStatisticsAndReport)
{
    Logger logger({"process", "slot0", "audio wait"}, true, &buffer);
    EXPECT_GT(logger.GetMicrosecondsPerTick(), 0.0);
    logger.Record(0, 1234567);
    logger.Record(0, 2000000);
    // A reference into the logger, so it shows the current statistics at each later read.
    const Logger::Stats& s = logger.GetStats(0, 0);
    EXPECT_FALSE(s.ratioMode);
    EXPECT_EQ(s.minimumNs, 1234567);
    EXPECT_EQ(s.maximumNs, 2000000);
    EXPECT_EQ(s.sumNs, 3234567);
    EXPECT_EQ(s.firstCount, 2u);
    EXPECT_EQ(s.secondCount, 0u);
    // Only the buffer selected by the index receives values.
    EXPECT_EQ(logger.GetStats(1, 0).firstCount, 0u);

    std::ostringstream out;
    EXPECT_TRUE(logger.PrintReport(out, 0, 10, true));
    // Durations are cut to whole microseconds, not rounded: the average is 3234567 / 2 = 1617283
    // ns, printed as 1617us. The name is padded to the width of 10, the two sections without
    // values print no line, and durations carry no colour even with colours on.
    EXPECT_EQ(out.str(), "process   | Avg: 1617us, Min: 1234us, Max: 2000us, N: 2.\n");

    std::ostringstream other;
    EXPECT_FALSE(logger.PrintReport(other, 1, 10, true));
    EXPECT_EQ(other.str(), "");

    logger.ResetBuffer(0);
    EXPECT_EQ(logger.GetStats(0, 0).firstCount, 0u);
    // An empty minimum starts at the largest value, so that the first recorded duration replaces
    // it.
    EXPECT_EQ(logger.GetStats(0, 0).minimumNs, std::numeric_limits<int64_t>::max());
}

// The tick period is the process's: loggers made at once on two threads read
// the one calibration.
TEST(PerfLoggerThreaded, LoggersMadeAtOnceShareTheProcessCalibration)
{
    // Declared before both loggers, so it is destroyed after them.
    std::atomic<int32_t> buffer{0};
    std::unique_ptr<Logger> other;
    // The new thread builds its logger while this one builds the next, so both may ask for the
    // calibration at the same moment.
    std::thread maker([&] { other = std::make_unique<Logger>(std::vector<std::string>{"a"}, false, &buffer); });
    Logger logger({"b"}, false, &buffer);
    // The join must come before "other" is read, as the maker thread writes it.
    maker.join();
    const double period = Logger::CalibratedMicrosecondsPerTick();
    EXPECT_GT(period, 0.0);
    // Exact equality of doubles is intended: two separate measurements would hardly agree to the
    // last bit.
    EXPECT_EQ(logger.GetMicrosecondsPerTick(), period);
    EXPECT_EQ(other->GetMicrosecondsPerTick(), period);
}

TEST_F(PerfLoggerTest, StopRecordsPendingAndRunningTime)
{
    // Both passes expect the same return values; only the statistics at the end depend on the
    // flag.
    for (bool enabled : {true, false}) {
        SCOPED_TRACE(enabled);
        Logger logger({"a", "b", "c"}, enabled, &buffer);
        logger.GetMeasure(1).pendingNs = 700;
        // Without a start stamp the pending time alone is recorded. It is used up by that, so the
        // second Stop of this section returns 0 and its count stays at 1.
        EXPECT_EQ(logger.Stop(1), 700);
        EXPECT_EQ(logger.GetMeasure(1).pendingNs, 0);
        EXPECT_EQ(logger.Stop(2), 0);
        EXPECT_EQ(logger.Stop(1), 0);

        // A start stamp written by the user, 10^6 ticks ago, plus pending time.
        logger.GetMeasure(0).start = Vellmar::ReadTimeStampCounter() - 1000000;
        logger.GetMeasure(0).pendingNs = 5;
        // Ticks x microseconds per tick x 1000 gives nanoseconds: at 0.0005 us per tick, 10^6
        // ticks are 500000 ns, and 500005 with the pending 5. This is only a lower bound, as the
        // counter runs on until Stop reads it.
        const int64_t lowest = 5 + static_cast<int64_t>(1000000 * logger.GetMicrosecondsPerTick() * 1000.0);
        const int64_t value = logger.Stop(0);
        EXPECT_GE(value, lowest);
        EXPECT_EQ(logger.GetMeasure(0).start, 0u);
        EXPECT_EQ(logger.GetMeasure(0).pendingNs, 0);

        EXPECT_EQ(logger.GetStats(0, 1).firstCount, enabled ? 1u : 0u);
        EXPECT_EQ(logger.GetStats(0, 0).firstCount, enabled ? 1u : 0u);
        EXPECT_EQ(logger.GetStats(0, 0).maximumNs, enabled ? value : 0);
        // A Stop with nothing running or pending must not count as a value of 0.
        EXPECT_EQ(logger.GetStats(0, 2).firstCount, 0u);
    }
}

TEST_F(PerfLoggerTest, ReferenceSwitchesToPercentages)
{
    Logger logger({"slot0"}, true, &buffer);
    // Recorded as a duration, this value has to vanish when the reference below changes the mode;
    // a share and a duration cannot be summed together.
    logger.Record(0, 42);
    logger.SetReference(0, 1000000);
    EXPECT_TRUE(logger.GetStats(0, 0).ratioMode);
    EXPECT_EQ(logger.GetStats(0, 0).firstCount, 0u);
    // As shares of 1000000 these are 0.5, 1.5, 0.25 and 0.95. Their sum of 3.2 over 4 values gives
    // the 80.0% average, and only 1.5 lies above the reference.
    for (int64_t value : {500000, 1500000, 250000, 950000})
        logger.Record(0, value);
    const Logger::Stats& s = logger.GetStats(0, 0);
    EXPECT_EQ(s.firstCount, 1u);
    EXPECT_EQ(s.secondCount, 4u);
    EXPECT_DOUBLE_EQ(s.minimum, 0.25);
    EXPECT_DOUBLE_EQ(s.maximum, 1.5);

    std::ostringstream coloured;
    EXPECT_TRUE(logger.PrintReport(coloured, 0, 7, true));
    const std::string red = esc + "[1;31m";
    const std::string reset = esc + "[0m";
    // The padding to 7 characters lies inside the coloured part. The maximum gets its own colour
    // because it exceeds 100%.
    EXPECT_EQ(coloured.str(), red + "slot0  " + reset + "| Avg: 80.0%, Min: 25.0%, Max: " + red + "150.0" + reset +
                                  "%. >100%: 1, N: 4.\n");
    std::ostringstream plain;
    logger.PrintReport(plain, 0, 5, false);
    EXPECT_EQ(plain.str(), "slot0| Avg: 80.0%, Min: 25.0%, Max: 150.0%. >100%: 1, N: 4.\n");

    // A new reference of the same mode keeps the values; 0 returns to durations.
    logger.SetReference(0, 2000000);
    EXPECT_EQ(logger.GetStats(0, 0).secondCount, 4u);
    logger.SetReference(0, 0);
    EXPECT_FALSE(logger.GetStats(0, 0).ratioMode);
    EXPECT_EQ(logger.GetStats(0, 0).secondCount, 0u);
    logger.Record(0, 3000);
    std::ostringstream durations;
    logger.PrintReport(durations, 0, 5, true);
    EXPECT_EQ(durations.str(), "slot0| Avg: 3us, Min: 3us, Max: 3us, N: 1.\n");

    // The report thread resets the other buffer in the section's current mode.
    logger.SetReference(0, 100);
    // Resetting takes the mode from the section's reference, which is how the buffer that was not
    // current at the switch follows the new mode.
    logger.ResetBuffer(1);
    EXPECT_TRUE(logger.GetStats(1, 0).ratioMode);
}

TEST_F(PerfLoggerTest, ColourFollowsTheMaximum)
{
    struct Case
    {
        int64_t maximum; // of a 1000 ns reference
        std::string colour;
    };
    // The limits are inclusive: red from 100% of the reference, yellow from 40%, green from 10%
    // and no colour below. Each limit is tested with the value on it and the one just under it.
    const Case cases[] = {
        {1000, esc + "[1;31m"}, {999, esc + "[1;33m"}, {400, esc + "[1;33m"},
        {399, esc + "[1;32m"},  {100, esc + "[1;32m"}, {99, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.maximum);
        Logger logger({"s"}, true, &buffer);
        logger.SetReference(0, 1000);
        logger.Record(0, c.maximum);
        std::ostringstream out;
        logger.PrintReport(out, 0, 1, true);
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix test. The reset sequence follows the name even when no colour was opened.
        EXPECT_EQ(out.str().rfind(c.colour + "s" + esc + "[0m| Avg: ", 0), 0u) << out.str();
    }
}

TEST_F(PerfLoggerTest, HistogramBins)
{
    PerfLoggerConf::Histogram settings;
    settings.minimumNs = 1000;
    settings.maximumNs = 3000;
    settings.barCount = 10;
    struct Case
    {
        int64_t value;
        int bin;
    };
    // Ten bars over 1000..3000 are 200 ns wide each: 1199 gives 199 / 200, bar 0, and 1200 gives
    // bar 1. The minimum belongs to the first bar, but the maximum already counts as above, bin
    // 20; 999 and -5 go to bin 21.
    const Case cases[] = {{1000, 0}, {999, 21}, {3000, 20}, {2999, 9}, {1200, 1}, {1199, 0}, {-5, 21}};
    Logger logger({"a", "b"}, true, &buffer);
    logger.SwitchHistogramOn(1, settings);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // Clears the bins along with the statistics, so each case starts from zero.
        logger.ResetBuffer(0);
        logger.Record(1, c.value);
        // The histogram watches section 1 only. If section 0 were counted too, the bin would hold
        // 2.
        logger.Record(0, c.value);
        const Logger::Bins& bins = logger.GetBins(0);
        for (int i = 0; i < Logger::binCount; ++i)
            EXPECT_EQ(bins[i], i == c.bin ? 1 : 0) << "bin " << i;
    }

    // Ratio mode bins by the share of the reference.
    settings.minimumRatio = 0.25f;
    settings.maximumRatio = 1.5f;
    settings.barCount = 5;
    logger.SwitchHistogramOn(1, settings);
    logger.SetReference(1, 1000);
    // Five bars over 0.25..1.5 are 0.25 wide: 500 of 1000 is 0.5, so (0.5 - 0.25) / 0.25 = 1. Both
    // bounds are exact in binary, which lets 250 and 1500 test the edges.
    const Case ratios[] = {{250, 0}, {249, 21}, {1500, 20}, {1499, 4}, {500, 1}};
    for (const Case& c : ratios) {
        SCOPED_TRACE(c.value);
        logger.ResetBuffer(0);
        logger.Record(1, c.value);
        EXPECT_EQ(logger.GetBins(0)[c.bin], 1);
    }
}

TEST_F(PerfLoggerTest, HistogramRangeIsOrdered)
{
    struct Case
    {
        int64_t minimumNs;
        int64_t maximumNs;
        int64_t value;
        int bin;
    };
    // A reversed range behaves as if its bounds were swapped. Equal bounds act like a range 1 ns
    // wide: 1000 falls into bar 0 and 1001 is already above.
    const Case cases[] = {
        {3000, 1000, 1000, 0},
        {3000, 1000, 3000, 20},
        {1000, 1000, 1000, 0},
        {1000, 1000, 1001, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.minimumNs << ".." << c.maximumNs << ": " << c.value);
        PerfLoggerConf::Histogram settings;
        settings.minimumNs = c.minimumNs;
        settings.maximumNs = c.maximumNs;
        Logger logger({"a"}, true, &buffer);
        logger.SwitchHistogramOn(0, settings);
        logger.Record(0, c.value);
        EXPECT_EQ(logger.GetBins(0)[c.bin], 1);
    }
}

TEST_F(PerfLoggerTest, HistogramDrawing)
{
    PerfLoggerConf::Histogram settings;
    settings.barCount = 2;
    settings.minimumNs = 0;
    settings.maximumNs = 2000;
    Logger logger({"hist"}, true, &buffer);
    logger.SwitchHistogramOn(0, settings);
    std::ostringstream empty;
    // Without values not even the title line is printed.
    EXPECT_FALSE(logger.PrintHistogram(empty, 0));
    EXPECT_EQ(empty.str(), "");

    // Peak 2 under height 4: two rows of step 1.
    for (int64_t value : {500, 1500, 1600})
        logger.Record(0, value);
    std::ostringstream out;
    EXPECT_TRUE(logger.PrintHistogram(out, 0));
    // Each row holds the below column, the two bars and the above column, with a blank between
    // neighbours. The labels 0, 1 and 2 stand under those blanks, at the edges of the 1000 ns
    // bars.
    EXPECT_EQ(out.str(), "hist:\n"
                         "  2|" " " " " " " " " "\u2588" " " " " "|\n"
                         "   |" " " " " "\u2588" " " "\u2588" " " " " "|\n"
                         "us |" " " "0" " " "1" " " "2" " " "|\n");

    // The report adds the histogram after the section lines.
    std::ostringstream report;
    EXPECT_TRUE(logger.PrintReport(report, 0, 4, false));
    // The average is 3600 / 3 = 1200 ns, cut to 1us, and the minimum of 500 ns is cut to 0us.
    EXPECT_EQ(report.str(), "hist| Avg: 1us, Min: 0us, Max: 1us, N: 3.\n" + out.str());
}

TEST_F(PerfLoggerTest, HistogramPartialLevelsAndPercentLabels)
{
    PerfLoggerConf::Histogram settings;
    settings.barCount = 2;
    settings.height = 2;
    settings.minimumRatio = 0.0f;
    settings.maximumRatio = 1.0f;
    settings.charset = PerfLoggerConf::Ascii;
    Logger logger({"slot0"}, true, &buffer);
    logger.SwitchHistogramOn(0, settings);
    // Has to precede the recording, since the change of mode empties the section's statistics.
    logger.SetReference(0, 100);
    logger.Record(0, 10); // bar 0
    for (int i = 0; i < 6; ++i)
        logger.Record(0, 60); // bar 1
    for (int i = 0; i < 8; ++i)
        logger.Record(0, 150); // above
    std::ostringstream out;
    EXPECT_TRUE(logger.PrintHistogram(out, 0));
    // Peak 8 under height 2: step 4; cells three glyphs wide ("100").
    EXPECT_EQ(out.str(), "slot0:\n"
                         " 8|" "   " " " "   " " " ":::" " " "|||" "|\n"
                         "  |" "   " " " "___" " " "|||" " " "|||" "|\n"
                         "% |" "  " " 0 " " " " 50" " " "100" "  " "|\n");
}

TEST_F(PerfLoggerTest, NoThreadWithoutPerfLogger)
{
    Logger* first = PerfLogger::RegisterLogger({"process", "slot0"});
    Logger* second = PerfLogger::RegisterLogger({"FullProcess"});
    EXPECT_TRUE(PerfLogger::HasInstance());
    EXPECT_EQ(ReportThreads(), 0);
    EXPECT_FALSE(first->IsEnabled());
    first->Record(0, 1000);
    // A disabled logger drops values at Record, so there is nothing to print later and
    // PrintReports adds no end of line.
    EXPECT_EQ(first->GetStats(0, 0).firstCount, 0u);
    std::ostringstream out;
    EXPECT_FALSE(PerfLogger::GetInstance().PrintReports(out));
    EXPECT_EQ(out.str(), "");

    PerfLogger::UnregisterLogger(first);
    // The instance belongs to all loggers together and goes only with the last one.
    EXPECT_TRUE(PerfLogger::HasInstance());
    PerfLogger::UnregisterLogger(second);
    // Runs after the instance has gone, so ignoring null must not bring a new one into being.
    PerfLogger::UnregisterLogger(nullptr);
    EXPECT_FALSE(PerfLogger::HasInstance());
}

TEST_F(PerfLoggerTest, ThreadedReportLivesWithTheLoggers)
{
    // Must precede the first registration, which creates the instance and decides whether the
    // thread starts.
    setenv("PERF_LOGGER", "1", 1);
    Logger* first = PerfLogger::RegisterLogger({"process"});
    Logger* second = PerfLogger::RegisterLogger({"FullProcess", "VoicesProcess", "StartVoice"});
    EXPECT_TRUE(first->IsEnabled());
    // Two loggers share one report thread.
    EXPECT_EQ(ReportThreadsOnceNamed(1), 1);
    PerfLogger::UnregisterLogger(first);
    PerfLogger::UnregisterLogger(second);
    EXPECT_FALSE(PerfLogger::HasInstance());
    EXPECT_EQ(ReportThreadsOnceNamed(0), 0);

    // The next registration reads the configuration again.
    setenv("PERF_LOGGER", "0", 1);
    // The previous instance was destroyed with its last logger, so this call builds a fresh one
    // that sees the changed variable.
    Logger* again = PerfLogger::RegisterLogger({"process"});
    EXPECT_FALSE(again->IsEnabled());
    EXPECT_EQ(ReportThreads(), 0);
    PerfLogger::UnregisterLogger(again);
}

TEST_F(PerfLoggerTest, RefKeepsTheInstance)
{
    {
        // A Ref creates the instance by itself, without a registered logger.
        PerfLogger::Ref outer;
        EXPECT_TRUE(PerfLogger::HasInstance());
        {
            // The copy shares the same instance and adds a reference; its end at the inner brace
            // must leave the outer one valid.
            PerfLogger::Ref inner = outer;
            EXPECT_EQ(&*inner, &*outer);
        }
        EXPECT_TRUE(PerfLogger::HasInstance());
    }
    EXPECT_FALSE(PerfLogger::HasInstance());
}
