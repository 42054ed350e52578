/*
 * Checks what a ScopedTimer does when it ends: it hands its manager one data point in fractional
 * milliseconds, then writes one log line in whole ones. FixedTimer gives the interval a known
 * length, RecordingManager keeps what was reported and how many log lines existed then, and the
 * captured log supplies the rest. Each timer sits in its own braces, because the results exist
 * only after its destructor has run.
 */
#include "duvezezorizido/src/Performance/ScopedTimer.h"

#include "duvezezorizido/src/Performance/PerformanceManager.h"

#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>


namespace Vellmar::DuveZezorizIdo::Performance {
namespace {

// Keeps the data points set, each with the number of log lines written before it.
class RecordingManager : public PerformanceManagerImpl
{
public:
    struct Measurement
    {
        std::string name;
        std::string unit;
        float value;
    };
    explicit RecordingManager(const testsupport::LineSink* log = nullptr) : log(log) {}
    void SetNamedDataPoint(const char* name, const char* unit, float value) override
    {
        // The texts are copied into strings: name points into the timer's label, which is gone by
        // the time a test reads the record.
        measurements.push_back({name, unit, value});
        linesBefore.push_back(log ? log->lines.size() : 0);
        PerformanceManagerImpl::SetNamedDataPoint(name, unit, value);
    }

    std::vector<Measurement> measurements;
    std::vector<size_t> linesBefore;

private:
    const testsupport::LineSink* log;
};

// A timer whose interval the test sets.
class FixedTimer : public ScopedTimer
{
public:
    FixedTimer(int64_t intervalNs, IPerformanceManager* manager)
        : ScopedTimer("UIBuilder::BuildUI", 2, "timing", manager)
    {
        // Set after the base constructor, so these values replace what it stored. The expected
        // results hold only if the destructor's GetElapsed leaves a stop that is already set
        // alone.
        start = 1000;
        stop = 1000 + intervalNs;
    }
};

TEST(ScopedTimer, ReportsFractionalMillisecondsThenLogsWholeOnes)
{
    struct Case
    {
        int64_t intervalNs;
        float reportedMs;
        const char* logged;
    };
    // The second case tells cutting from rounding: 12999999 ns is reported as about 13 ms but
    // logged as 12. The third still logs a line although its whole part is 0.
    const Case cases[] = {
        {2500000, 2.5f, "UIBuilder::BuildUI : 2 ms"},
        {12999999, 12.999999f, "UIBuilder::BuildUI : 12 ms"},
        {250000, 0.25f, "UIBuilder::BuildUI : 0 ms"},
    };
    testsupport::LogCapture log("timing notice\n");
    if (!testsupport::LogCapture::Active("timing", 2))
        GTEST_SKIP() << "this logger cannot be switched on";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.logged);
        // The capture outlives the loop pass; a line left from the case before would make
        // linesBefore 1 instead of 0.
        log.lines.clear();
        RecordingManager manager(&log);
        { FixedTimer timer(c.intervalNs, &manager); }
        // An ASSERT, since the checks below index element 0.
        ASSERT_EQ(manager.measurements.size(), 1u);
        EXPECT_EQ(manager.measurements[0].name, "UIBuilder::BuildUI");
        EXPECT_EQ(manager.measurements[0].unit, "ms");
        EXPECT_FLOAT_EQ(manager.measurements[0].value, c.reportedMs);
        // Reported first, then logged.
        EXPECT_EQ(manager.linesBefore[0], 0u);
        ASSERT_EQ(log.Matching(2, c.logged).size(), 1u);
        EXPECT_EQ(log.lines.size(), 1u);
    }
}

TEST(ScopedTimer, WithoutManagerOnlyLogs)
{
    testsupport::LogCapture log("timing notice\n");
    if (!testsupport::LogCapture::Active("timing", 2))
        GTEST_SKIP() << "this logger cannot be switched on";
    { FixedTimer timer(3000000, nullptr); }
    EXPECT_EQ(log.Matching(2, "UIBuilder::BuildUI : 3 ms").size(), 1u);
}

TEST(ScopedTimer, ReportsAlsoWhenItsCategoryIsSilent)
{
    RecordingManager manager;
    { ScopedTimer timer("InitAfterAllGUILoaded", 1, "timing", &manager); }
    ASSERT_EQ(manager.measurements.size(), 1u);
    EXPECT_EQ(manager.measurements[0].name, "InitAfterAllGUILoaded");
    EXPECT_EQ(manager.measurements[0].unit, "ms");
    // This timer runs on the real clock, so only the sign of its value is predictable.
    EXPECT_GE(manager.measurements[0].value, 0.0f);
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo::Performance
