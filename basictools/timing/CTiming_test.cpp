/*
 * Tests the timer through the log lines it writes, and thread naming by reading the name back from
 * the system. The fixture replaces the CLog singleton around each test and catches its output in a
 * sink. A derived timer with a preset interval makes the unit conversion and message independent
 * of the real clock.
 */
#include "basictools/timing/CTiming.h"

#include "basictools/log/CLog.h"
#include "basictools/testing/TestSupport.h"
#include "basictools/timing/ThreadName.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <thread>
#include <vector>

#include <pthread.h>
#include <unistd.h>

namespace {

// A console logger with "timing" at info and a sink, on a fresh CLog.
class TimingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CLog::DestroyInstance();
        testsupport::LoadLogConfiguration(folder, "LogInRelease 1\nLogOutputColors 0\ntiming info\n", "", true);
        CLog::GetInstance().SetOutput(&sink);
    }
    void TearDown() override
    {
        // The sink is a fixture member, so it is detached before it is destroyed.
        CLog::GetInstance().SetOutput(nullptr);
        CLog::DestroyInstance();
    }

    std::string Message(size_t i) const
    {
        const std::string& line = sink.lines.at(i);
        // Skips the columns before the message: the text starts three characters after the last "
        // | " begins.
        return line.substr(line.rfind(" | ") + 3);
    }

    testsupport::CoutCapture console;
    testsupport::TempFolder folder;
    testsupport::LineSink sink;
};

// A timer whose interval is set by the test.
class FixedTiming : public Vellmar::CTiming
{
public:
    FixedTiming(bool milliseconds, int64_t intervalNs, int level = 1)
        : CTiming("Audio Engine Creation", level, "timing", milliseconds)
    {
        // With a nonzero stop value the timer counts as already read, so GetElapsed() never
        // consults the clock.
        start = 1000;
        stop = 1000 + intervalNs;
    }
};

} // namespace

TEST_F(TimingTest, ReportsWholeUnits)
{
    struct Case
    {
        bool milliseconds;
        int64_t intervalNs;
        int64_t elapsed;
        const char* message;
    };
    // Division drops the remainder: 12999999 ns is 12 ms, not 13, and 999 ns is 0 micros.
    const Case cases[] = {
        {true, 2500000, 2, "Audio Engine Creation : 2 ms\n"},
        {false, 2500000, 2500, "Audio Engine Creation : 2500 micros\n"},
        {true, 12999999, 12, "Audio Engine Creation : 12 ms\n"},
        {false, 999, 0, "Audio Engine Creation : 0 micros\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        sink.lines.clear();
        {
            FixedTiming timer(c.milliseconds, c.intervalNs);
            EXPECT_EQ(timer.GetElapsed(), c.elapsed);
            EXPECT_STREQ(timer.GetUnitName(), c.milliseconds ? "ms" : "micros");
        }
        // The timer logs when the inner block closes, so its line exists only from here on.
        ASSERT_EQ(sink.lines.size(), 1u);
        EXPECT_EQ(Message(0), c.message);
        EXPECT_NE(sink.lines[0].find("| timing      | info    |"), std::string::npos);
    }
}

TEST_F(TimingTest, FirstReadingFreezesTheInterval)
{
    int64_t first = 0;
    {
        Vellmar::CTiming timer("Read Parameter XML x.xml", 1, "timing", false);
        first = timer.GetElapsed();
        // Three milliseconds would add at least 3000 to a reading in microseconds, so an interval
        // that was still running could not pass.
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
        EXPECT_EQ(timer.GetElapsed(), first);
    }
    ASSERT_EQ(sink.lines.size(), 1u);
    EXPECT_EQ(Message(0), "Read Parameter XML x.xml : " + std::to_string(first) + " micros\n");
}

// Covers a level 0 timer in the configured category and a timer in a category the configuration
// does not name. Each has its own block so that its destructor runs before the check.
TEST_F(TimingTest, InactiveCategoryWritesNothing)
{
    { FixedTiming timer(true, 2500000, 0); }
    { Vellmar::CTiming timer("other", 2, "unlisted"); }
    EXPECT_TRUE(sink.lines.empty());
}

TEST(ThreadName, CutToFifteenBytes)
{
    struct Case
    {
        std::string name;
        std::string expected;
    };
    // Fourteen letters plus a two-byte character make 16 bytes; cutting at 15 would split the
    // character, so 14 remain. With thirteen letters the character ends exactly at byte 15 and is
    // kept.
    const Case cases[] = {
        {"PerfLogger", "PerfLogger"},
        {"ABCDEFGHIJKLMNOPQRST", "ABCDEFGHIJKLMNO"},
        {"abcdefghijklmn\xC3\xA9", "abcdefghijklmn"},
        {"abcdefghijklm\xC3\xA9z", "abcdefghijklm\xC3\xA9"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string seen;
        // Each name is set on a fresh thread, which leaves the test runner's own name alone; the
        // join comes before the result is read.
        std::thread([&] {
            Vellmar::SetThreadName(c.name);
            char buffer[32] = {};
            pthread_getname_np(pthread_self(), buffer, sizeof buffer);
            seen = buffer;
        }).join();
        EXPECT_EQ(seen, c.expected);
    }
}
