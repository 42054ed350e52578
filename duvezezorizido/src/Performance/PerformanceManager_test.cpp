/*
 * Exercises the performance manager's queues, histories, statistics, named points and JSON reports
 * in two ways. Tests on the PausedManager fixture hold the worker's registry, so records stay
 * queued until the test calls DrainQueues itself, which makes counts and capacities exact. The
 * Threaded tests let the process-wide worker run and check its start and stop, its waits, its
 * wake-up by readers and the order of records across threads. Records built by AudioRecord and
 * RenderRecord go in through the Push methods and come back through the getters, or through a
 * dumped file that Parse turns into a Report.
 */
#include "duvezezorizido/src/Performance/PerformanceManager.h"

#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <juce_core/juce_core.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>
#include <thread>
#include <vector>

namespace Vellmar::DuveZezorizIdo::Performance {
namespace {

// Gives the two time fields different values, so a mix-up between them shows: totals of 1, 2 and 6
// average 3, while the second field averages 3.5. The default block of 512 samples at 48 kHz sets
// the history capacity to 93 records once it is drained.
AudioProcessingStatistics AudioRecord(float totalTimeMs, uint16_t sampleCount = 512, float sampleRateHz = 48000.0f)
{
    AudioProcessingStatistics record;
    record.totalTimeMs = totalTimeMs;
    record.mainSlotUsPerSample = totalTimeMs + 0.5f;
    record.sampleCount = sampleCount;
    record.sampleRateHz = sampleRateHz;
    return record;
}

// Field i holds baseMs + i, which tells the fields apart in an aggregate. The GPU field is
// overwritten after the loop, because its value decides whether a frame counts as the first paint
// and so must be chosen separately.
RenderStatistics RenderRecord(float baseMs, float gpuMs)
{
    RenderStatistics record;
    for (size_t field = 0; field < RenderStatistics::kFieldCount; ++field)
        record.fieldsMs[field] = baseMs + static_cast<float>(field);
    record.fieldsMs[RenderStatistics::kGpu] = gpuMs;
    return record;
}

// Takes the stream buffer whole, line breaks included, since the layout test compares the report
// character by character. A file that cannot be opened gives an empty string.
std::string ReadText(const std::string& path)
{
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// A report as a JSON reader sees it; valid is false when it does not parse.
struct Report
{
    struct Point
    {
        std::string unit;
        std::vector<double> values;
    };
    bool valid = false;
    std::string productName;
    std::string testName;
    // Point names in file order, duplicates included. The map below sorts by name and merges
    // duplicates, so it cannot serve to check the order of the report.
    std::vector<std::string> order;
    std::map<std::string, Point> points;
};

// Looks at the first test of the first suite. The result keeps valid at false when the text does
// not parse or when dataPoints is not an array, so callers assert valid before they trust the
// other members.
Report Parse(const std::string& text)
{
    Report report;
    juce::var root;
    if (juce::JSON::parse(juce::String::fromUTF8(text.c_str()), root).failed())
        return report;
    const juce::var suite = root["testSuites"][0];
    const juce::var test = suite["tests"][0];
    const juce::Array<juce::var>* points = test["dataPoints"].getArray();
    if (points == nullptr)
        return report;
    report.valid = true;
    report.productName = suite["name"].toString().toStdString();
    report.testName = test["name"].toString().toStdString();
    for (const juce::var& point : *points) {
        const std::string name = point["name"].toString().toStdString();
        report.order.push_back(name);
        // Creates the entry even when the point has no values, so an empty series stays distinct
        // from an absent one: at() finds the first and throws for the second.
        Report::Point& entry = report.points[name];
        entry.unit = point["unit"].toString().toStdString();
        if (const juce::Array<juce::var>* values = point["values"].getArray())
            for (const juce::var& value : *values)
                entry.values.push_back(static_cast<double>(value));
    }
    return report;
}

// A manager the worker leaves alone while the fixture holds the registry.
class PausedManager : public ::testing::Test
{
protected:
    // Sends the report through a real file and removes it afterwards, so a later call cannot read
    // an old report by mistake. The default options also clear the finished recording, which means
    // that two calls in a row may give different names and values.
    Report Dump(DumpOptions options = {})
    {
        const std::string path = folder / "perflog.json";
        EXPECT_TRUE(manager.DumpStatistics(path.c_str(), options));
        Report report = Parse(ReadText(path));
        std::filesystem::remove(path);
        return report;
    }

    // The order of these members matters. The manager must register before the lock is taken, and
    // since destruction runs in reverse, the lock is released before the manager unregisters. With
    // the two swapped, both steps would block on the registry.
    PerformanceManagerImpl manager;
    std::unique_lock<std::mutex> paused = PerformanceManagersThread::GetInstance().HoldRegistry();
    testsupport::TempFolder folder;
};

TEST_F(PausedManager, TheQueueTakes4096RecordsUntilTheNextDrain)
{
    // The ring has 4097 slots and keeps one empty, so exactly 4096 records fit and the next push
    // is refused instead of overwriting an old record.
    for (int i = 0; i < 4096; ++i)
        ASSERT_TRUE(manager.PushAudioProcessingStatistics(AudioRecord(static_cast<float>(i)))) << i;
    EXPECT_FALSE(manager.PushAudioProcessingStatistics(AudioRecord(4096.0f)));
    for (int i = 0; i < 4096; ++i)
        ASSERT_TRUE(manager.PushRenderStatistics(RenderRecord(0.0f, 0.0f))) << i;
    EXPECT_FALSE(manager.PushRenderStatistics(RenderRecord(0.0f, 0.0f)));

    // One call empties both rings, so a push to either succeeds again.
    manager.DrainQueues();
    EXPECT_TRUE(manager.PushAudioProcessingStatistics(AudioRecord(1.0f)));
    EXPECT_TRUE(manager.PushRenderStatistics(RenderRecord(0.0f, 0.0f)));
}

TEST_F(PausedManager, TheAudioHistoryKeepsTheNewestSecondOfBlocks)
{
    EXPECT_EQ(manager.GetAudioProcessingHistoryCapacity(), 100u);
    // The drain applies the block's capacity of 48000 / 512 = 93.75, cut to 93. Of the values 0 to
    // 199 the newest 93 remain, so the oldest one left is 200 - 93 = 107.
    for (int i = 0; i < 200; ++i)
        ASSERT_TRUE(manager.PushAudioProcessingStatistics(AudioRecord(static_cast<float>(i))));
    manager.DrainQueues();

    // 48000 / 512 blocks.
    EXPECT_EQ(manager.GetAudioProcessingHistoryCapacity(), 93u);
    std::vector<AudioProcessingStatistics> history(100);
    ASSERT_EQ(manager.GetAudioProcessingHistory(history.data(), history.size()), 93u);
    for (size_t i = 0; i < 93; ++i)
        ASSERT_EQ(history[i].totalTimeMs, static_cast<float>(107 + i)) << i;

    // A smaller room takes the newest records, oldest first; the answer is still the size.
    AudioProcessingStatistics newest[2];
    EXPECT_EQ(manager.GetAudioProcessingHistory(newest, 2), 93u);
    EXPECT_EQ(newest[0].totalTimeMs, 198.0f);
    EXPECT_EQ(newest[1].totalTimeMs, 199.0f);

    // A block without samples leaves the capacity alone.
    ASSERT_TRUE(manager.PushAudioProcessingStatistics(AudioRecord(0.0f, 0)));
    manager.DrainQueues();
    EXPECT_EQ(manager.GetAudioProcessingHistoryCapacity(), 93u);
}

TEST_F(PausedManager, TheAudioHistoryCapacityFollowsTheNewestBlockWithinItsStorage)
{
    struct Row
    {
        uint16_t sampleCount;
        float sampleRateHz;
        size_t capacity;
    };
    // The capacity is the sample rate divided by the block size, cut to a whole number and held
    // between 1 and the storage size. 44100 / 64 gives 689, 48000 / 1 is limited to 8192, a rate
    // of 0 is raised to 1, and 48000 / 4096 gives 11.
    const Row rows[] = {
        {64, 44100.0f, 689},
        {1, 48000.0f, PerformanceManagerImpl::kMaxAudioHistoryCapacity},
        {512, 0.0f, 1},
        {4096, 48000.0f, 11},
        // Not a rate: the capacity stays.
        {512, std::nanf(""), 11},
    };
    // The rows share one manager and depend on their order: the last one expects the 11 that the
    // row before it left behind.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.sampleCount);
        ASSERT_TRUE(manager.PushAudioProcessingStatistics(AudioRecord(1.0f, row.sampleCount, row.sampleRateHz)));
        manager.DrainQueues();
        EXPECT_EQ(manager.GetAudioProcessingHistoryCapacity(), row.capacity);
    }
}

TEST_F(PausedManager, StatisticsAreComputedOnlyOnceEnabled)
{
    for (const float ms : {1.0f, 2.0f, 6.0f})
        manager.PushAudioProcessingStatistics(AudioRecord(ms));
    manager.PushRenderStatistics(RenderRecord(10.0f, 2.0f));
    manager.PushRenderStatistics(RenderRecord(20.0f, 4.0f));
    manager.DrainQueues();
    // With statistics disabled this call leaves the aggregate at zero, although the records have
    // already reached the history.
    manager.ComputeStatistics();
    EXPECT_EQ(manager.GetAudioProcessingAggregate().max[0], 0.0f);

    manager.SetStatisticsEnabled(true);
    // No record is pushed after the switch: the aggregate comes from the history that was filled
    // while statistics were off.
    manager.ComputeStatistics();
    const PerformanceAggregate audio = manager.GetAudioProcessingAggregate();
    EXPECT_EQ(audio.min[0], 1.0f);
    EXPECT_EQ(audio.max[0], 6.0f);
    EXPECT_FLOAT_EQ(audio.mean[0], 3.0f);
    EXPECT_FLOAT_EQ(audio.mean[1], 3.5f);
    EXPECT_EQ(audio.max[5], 0.0f);
    const PerformanceAggregate render = manager.GetRenderAggregate();
    // The lowest base is 10 and the field's offset is 1, hence 11; the second frame gives 20 + 1 =
    // 21.
    EXPECT_EQ(render.min[RenderStatistics::kRenderFrame], 11.0f);
    EXPECT_EQ(render.max[RenderStatistics::kRenderFrame], 21.0f);
    EXPECT_FLOAT_EQ(render.mean[RenderStatistics::kGpu], 3.0f);
    // GetRenderHistory takes no size, so the caller must provide room for the full render history
    // capacity.
    RenderStatistics frames[PerformanceManagerImpl::kInitialHistoryCapacity];
    EXPECT_EQ(manager.GetRenderHistory(frames), 2u);
    EXPECT_EQ(frames[1].fieldsMs[RenderStatistics::kRenderFrame], 21.0f);
}

TEST_F(PausedManager, TheFirstFrameWithGpuTimeRecordsTheFirstPaintOnce)
{
    char unit[2] = {'x', 'x'};
    float value = -1.0f;
    // Neither a zero nor a NaN GPU time counts as a paint. The lookup that follows must fail and
    // leave the value untouched, which the -1 shows.
    manager.PushRenderStatistics(RenderRecord(1.0f, 0.0f));
    manager.PushRenderStatistics(RenderRecord(1.0f, std::nanf("")));
    EXPECT_FALSE(manager.GetNamedDataPoint("First onscreen paint", unit, value));
    EXPECT_EQ(value, -1.0f);

    // The point is set by the push itself, on the producer's side, so it can be read here without
    // a drain. The second frame with GPU time must not set it again, which the use count of 1
    // confirms.
    manager.PushRenderStatistics(RenderRecord(1.0f, 0.25f));
    manager.PushRenderStatistics(RenderRecord(1.0f, 0.25f));
    ASSERT_TRUE(manager.GetNamedDataPoint("First onscreen paint", unit, value));
    // The unit is two raw characters without a terminator, and a one-letter unit is padded with a
    // zero. Both strings therefore need an explicit length, or the comparison would stop at the
    // zero.
    EXPECT_EQ(std::string(unit, 2), std::string("s\0", 2));
    EXPECT_GT(value, 0.0f);
    EXPECT_EQ(manager.GetNamedDataPointUseCount("First onscreen paint"), 1u);
}

TEST_F(PausedManager, NamedDataPointsKeepTwoUnitCharactersAndASaturatedCount)
{
    struct Row
    {
        const char* unit;
        std::string stored;
    };
    // Units are cut or padded to two characters: "usec" becomes "us", "s" gains a zero and the
    // empty unit becomes two zeros. Every row sets the same point, so each set also has to replace
    // the previous unit.
    const Row rows[] = {{"ms", "ms"}, {"usec", "us"}, {"s", std::string("s\0", 2)}, {"", std::string(2, '\0')}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.unit);
        manager.SetNamedDataPoint("Point", row.unit, 2.5f);
        char unit[2] = {'x', 'x'};
        float value = 0.0f;
        ASSERT_TRUE(manager.GetNamedDataPoint("Point", unit, value));
        EXPECT_EQ(std::string(unit, 2), row.stored);
        EXPECT_EQ(value, 2.5f);
    }
    // 70000 exceeds what a uint16_t can hold. A counter that wrapped would read 70000 - 65536 =
    // 4464 instead of staying at 65535.
    for (int i = 0; i < 70000; ++i)
        manager.SetNamedDataPoint("Often", "ms", static_cast<float>(i));
    EXPECT_EQ(manager.GetNamedDataPointUseCount("Often"), 65535u);

    manager.ClearNamedDataPoints();
    // Preset values reveal whether a failed lookup writes to its outputs; it must not.
    char unit[2] = {'x', 'x'};
    float value = 7.0f;
    EXPECT_FALSE(manager.GetNamedDataPoint("Often", unit, value));
    EXPECT_EQ(unit[0], 'x');
    EXPECT_EQ(value, 7.0f);
}

TEST_F(PausedManager, AnEmptyDumpHoldsTheNamedPointsPeakMemoryAndSixEmptyRenderSeries)
{
    manager.SetNamedDataPoint("Boot first message", "s", 0.5f);
    const Report report = Dump();
    ASSERT_TRUE(report.valid);
    EXPECT_EQ(report.productName, "Kestrolyn One");
    EXPECT_EQ(report.testName, "Unnamed");
    // Named points come first, then the peak memory, then the render series. The render series
    // appear even without frames, while the audio series are left out when there are no audio
    // records.
    const std::vector<std::string> expected = {
        "Boot first message",       "Peak memory",          "RenderFrame", "RenderFrame::MessageManagerLock",
        "RenderFrame::Repaint",     "RenderFrame::RenderOpenGL", "RenderFrame::SwapBuffers", "GPU"};
    EXPECT_EQ(report.order, expected);
    EXPECT_EQ(report.points.at("Boot first message").unit, "s");
    EXPECT_EQ(report.points.at("Boot first message").values, std::vector<double>{0.5});
    EXPECT_EQ(report.points.at("Peak memory").unit, "MB");
    ASSERT_EQ(report.points.at("Peak memory").values.size(), 1u);
    EXPECT_GT(report.points.at("Peak memory").values[0], 0.0);
    EXPECT_TRUE(report.points.at("GPU").values.empty());
}

TEST_F(PausedManager, TheReportHasTheFixedLayout)
{
    manager.PushAudioProcessingStatistics(AudioRecord(1.5f));
    manager.DrainQueues();
    const std::string path = folder / "layout.json";
    manager.DumpStatistics(path.c_str(), DumpOptions{true, false, false, false, true});
    const std::string text = ReadText(path);
    // The date that follows this text changes from run to run, so the report is checked in pieces:
    // a fixed head, a middle part searched for anywhere, and a fixed tail.
    const std::string head = "{\n  \"testSuites\": [\n    {\n      \"name\": \"Kestrolyn One\",\n      \"date\": \"";
    EXPECT_EQ(text.substr(0, head.size()), head);
    // Whitespace is part of what is compared, including the comma that opens the line after a
    // closed point. A change in the writer's formatting fails here even if the JSON stays valid.
    const std::string tests = "\",\n      \"tests\": [\n        {\n          \"name\": \"Unnamed\",\n"
                              "          \"dataPoints\": [\n            {\n              \"name\": "
                              "\"AudioProcessing:total time\",\n              \"unit\": \"ms\",\n"
                              "              \"values\":[1.5]\n            }\n,            {\n";
    EXPECT_NE(text.find(tests), std::string::npos) << text;
    EXPECT_NE(text.find("\"values\":[512]\n"), std::string::npos);
    const std::string tail = "            }\n          ]\n        }\n      ]\n    }\n  ]\n}\n";
    ASSERT_GE(text.size(), tail.size());
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
}

TEST_F(PausedManager, OneSampleCountIsWrittenOnceAndMixedCountsEach)
{
    struct Row
    {
        std::vector<uint16_t> counts;
        std::vector<double> written;
    };
    // Equal counts collapse to one value, so three blocks of 512 give {512}, whereas 512 and 256
    // are both written.
    const Row rows[] = {{{512, 512, 512}, {512}}, {{512, 256}, {512, 256}}, {{64}, {64}}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.counts.size());
        manager.StartRecording("Counts");
        for (const uint16_t count : row.counts)
            manager.PushAudioProcessingStatistics(AudioRecord(1.0f, count));
        // The drain has to come before StopRecording: with the registry held the worker moves
        // nothing, and records still queued at the stop would be missing from the recording.
        manager.DrainQueues();
        manager.StopRecording();
        const Report report = Dump();
        ASSERT_TRUE(report.valid);
        EXPECT_EQ(report.testName, "Counts");
        EXPECT_EQ(report.points.at("AudioProcessing:NumSamples").unit, "count");
        EXPECT_EQ(report.points.at("AudioProcessing:NumSamples").values, row.written);
        // The times are not collapsed, so there is one per block. It also shows that the recording
        // is the source and not the history: by the second row the history holds five blocks, but
        // the report must have two.
        EXPECT_EQ(report.points.at("AudioProcessing:total time").values.size(), row.counts.size());
        EXPECT_EQ(report.points.at("AudioProcessing:SlotB").unit, "us/sample");
    }
}

TEST_F(PausedManager, QuotedNamesGiveValidJson)
{
    // Holds a quote, a backslash and a line break, and the point's name adds a tab. All of them
    // need escaping in JSON, and the parsed names must equal the originals exactly.
    const std::string recording = "Take \"one\" \\ two\n";
    const std::string point = "Load \"Factory\\Init\"\t";
    manager.SetNamedDataPoint(point.c_str(), "ms", 3.0f);
    manager.StartRecording(recording.c_str());
    manager.PushAudioProcessingStatistics(AudioRecord(1.0f));
    manager.DrainQueues();
    manager.StopRecording();
    const Report report = Dump();
    ASSERT_TRUE(report.valid);
    EXPECT_EQ(report.testName, recording);
    ASSERT_EQ(report.points.count(point), 1u);
    EXPECT_EQ(report.points.at(point).values, std::vector<double>{3.0});
}

TEST_F(PausedManager, NonFiniteValuesAreWrittenAsNull)
{
    manager.PushRenderStatistics(RenderRecord(1.0f, std::nanf("")));
    manager.PushRenderStatistics(RenderRecord(1.0f, 0.5f));
    manager.DrainQueues();
    manager.SetNamedDataPoint("Infinite", "ms", std::numeric_limits<float>::infinity());
    const std::string path = folder / "nan.json";
    manager.DumpStatistics(path.c_str(), DumpOptions{});
    // The raw text is searched because Parse converts each value to a double, which would hide a
    // null.
    const std::string text = ReadText(path);
    EXPECT_NE(text.find("\"values\":[null,0.5]"), std::string::npos) << text;
    EXPECT_NE(text.find("\"values\":[null]"), std::string::npos);
    EXPECT_TRUE(Parse(text).valid);
}

TEST_F(PausedManager, RecordingsNameTheReportAndAreClearedByTheDump)
{
    testsupport::LogCapture log("performance debug\n");
    manager.StopRecording();
    if (testsupport::LogCapture::Active("performance", 3)) {
        EXPECT_EQ(log.Matching(3, "Stopped recording, but no recording was started.").size(), 1u);
    }
    EXPECT_EQ(Dump().testName, "Unnamed");

    manager.StartRecording("First");
    manager.PushAudioProcessingStatistics(AudioRecord(1.0f));
    manager.DrainQueues();
    // Starting a second recording while the first is active drops the records and the name of the
    // first, but the blocks already in the history stay there.
    manager.StartRecording("Second");
    if (testsupport::LogCapture::Active("performance", 3)) {
        EXPECT_EQ(log.Matching(3, "Discarding previous with name:First").size(), 1u);
    }
    manager.PushAudioProcessingStatistics(AudioRecord(2.0f));
    manager.DrainQueues();
    manager.StopRecording();

    // The first recording's block is gone; the history still has both.
    Report report = Dump(DumpOptions{true, true, true, false, false});
    EXPECT_EQ(report.testName, "Second");
    EXPECT_EQ(report.points.at("AudioProcessing:total time").values, std::vector<double>{2.0});
    report = Dump(DumpOptions{true, true, true, true, false});
    EXPECT_EQ(report.points.at("AudioProcessing:total time").values, (std::vector<double>{1.0, 2.0}));
    // Cleared by this dump.
    EXPECT_EQ(Dump().testName, "Second");
    // With the recording cleared, the name falls back to "Unnamed" and the values come from the
    // history again, which still holds the blocks of both recordings.
    report = Dump();
    EXPECT_EQ(report.testName, "Unnamed");
    EXPECT_EQ(report.points.at("AudioProcessing:total time").values, (std::vector<double>{1.0, 2.0}));
}

TEST_F(PausedManager, ADumpWithoutPathGoesToTheLogAndAnUnwritablePathWritesNothing)
{
    testsupport::LogCapture log("performance debug\n");
    if (!testsupport::LogCapture::Active("performance", 2))
        GTEST_SKIP() << "this logger cannot be switched on";
    manager.SetNamedDataPoint("Shown", "ms", 1.0f);
    EXPECT_TRUE(manager.DumpStatistics("", DumpOptions{false, false, true, false, true}));
    const std::vector<std::string> dumped = log.Matching(2, "Stats dump:\n{\n  \"testSuites\"");
    ASSERT_EQ(dumped.size(), 1u);
    EXPECT_NE(dumped[0].find("\"name\": \"Shown\""), std::string::npos);

    // An empty recording is enough here, since its name alone shows afterwards whether the failed
    // dump cleared it.
    manager.StartRecording("Lost");
    manager.StopRecording();
    // The directory "missing" does not exist and the dump does not create it, so opening the file
    // fails.
    const std::string path = folder / "missing/perflog.json";
    EXPECT_FALSE(manager.DumpStatistics(path.c_str(), DumpOptions{}));
    EXPECT_EQ(log.Matching(4, "Failed to open file for write:" + path).size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(path));
    // The clear flag applied all the same.
    EXPECT_EQ(Dump().testName, "Unnamed");
}

TEST(PerformanceManager, TheThreadedWorkerRunsWhileAManagerExists)
{
    auto manager = std::make_unique<PerformanceManagerImpl>();
    // Waits for the thread's start; a thread that never starts fails below.
    for (int i = 0; i < 5000 && !manager->IsCollecting(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(manager->IsThreadRunning());
    EXPECT_TRUE(manager->IsCollecting());
    // Destroying the last manager waits for the worker to end, so the next line can check at once,
    // without polling.
    manager.reset();
    EXPECT_FALSE(PerformanceManagersThread::GetInstance().IsRunning());

    // The next manager starts it again.
    PerformanceManagerImpl next;
    for (int i = 0; i < 5000 && !next.IsCollecting(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(next.IsCollecting());
}

TEST(PerformanceManager, ThreadedPushesAreDrainedInOrder)
{
    testsupport::TempFolder folder;
    PerformanceManagerImpl manager;
    manager.SetStatisticsEnabled(true);
    manager.StartRecording("Threaded");
    constexpr int kBlocks = 20000;
    std::atomic<int> pushedAudio{0};
    std::atomic<int> lastPushed{-1};
    std::atomic<bool> done{false};
    // Only successful pushes count: a full queue drops its record.
    std::thread audio([&] {
        for (int i = 0; i < kBlocks; ++i) {
            if (manager.PushAudioProcessingStatistics(AudioRecord(static_cast<float>(i)))) {
                pushedAudio.fetch_add(1, std::memory_order_relaxed);
                lastPushed.store(i, std::memory_order_relaxed);
            }
            // Gives the worker and the other threads a chance to run. The ring can still fill up,
            // which the test allows for by counting the accepted pushes.
            if (i % 64 == 0)
                std::this_thread::yield();
        }
        done.store(true);
    });
    // Each ring allows a single producer, so audio and render records come from one thread each.
    // The reader thread may run beside them because it pushes nothing.
    std::thread render([&] {
        for (int i = 0; !done.load(); ++i) {
            manager.PushRenderStatistics(RenderRecord(static_cast<float>(i), 1.0f));
            std::this_thread::yield();
        }
    });
    std::thread reader([&] {
        std::vector<AudioProcessingStatistics> history(100);
        while (!done.load()) {
            manager.SetNamedDataPoint("Reader", "ms", 1.0f);
            manager.GetAudioProcessingHistory(history.data(), history.size());
            manager.GetAudioProcessingAggregate();
            std::this_thread::yield();
        }
    });
    audio.join();
    render.join();
    reader.join();
    // Waits until the worker took the last pushed record.
    const int pushed = pushedAudio.load();
    ASSERT_GT(pushed, 0);
    // Values up to 20000 are exact in a float, so comparing for equality is reliable. The last
    // accepted index is used because the final pushes may have been refused.
    const float last = static_cast<float>(lastPushed.load());
    for (int i = 0; i < 10000; ++i) {
        AudioProcessingStatistics newest[1];
        if (manager.GetAudioProcessingHistory(newest, 1) > 0 && newest[0].totalTimeMs == last)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    manager.StopRecording();
    const std::string path = folder / "threaded.json";
    manager.DumpStatistics(path.c_str(), DumpOptions{true, true, false, false, true});
    const Report report = Parse(ReadText(path));
    ASSERT_TRUE(report.valid);
    const std::vector<double>& values = report.points.at("AudioProcessing:total time").values;
    ASSERT_EQ(values.size(), static_cast<size_t>(pushed));
    // Strictly rising values rule out reordering and duplicates. Gaps are allowed, since a refused
    // push leaves one.
    for (size_t i = 1; i < values.size(); ++i)
        ASSERT_LT(values[i - 1], values[i]) << i;
}

// The system keeps 15 bytes of a thread's name: the worker carries the first
// 15 of "PerformanceManagers" (a longer name would be refused and leave the
// process's own).
TEST(PerformanceManager, TheThreadedWorkerCarriesItsNameCutTo15Bytes)
{
    PerformanceManagerImpl manager;
    // The count runs for the whole process and earlier tests may have raised it, so the wait is
    // for a change from this value.
    const uint64_t cycles = PerformanceManagersThread::GetInstance().CycleCount();
    // A cycle ends after the worker named itself.
    while (PerformanceManagersThread::GetInstance().CycleCount() == cycles)
        std::this_thread::yield();
    bool found = false;
    // Linux lists each thread of the process here, with its name in the file comm. The worker's
    // thread id is not known to the test, so all of them are searched.
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        std::getline(comm, name);
        found = found || name == "PerformanceMana";
    }
    EXPECT_TRUE(found);
}

TEST(PerformanceManager, ThreadedReaderSeesTheRecordsPushedBeforeItsRequest)
{
    PerformanceManagerImpl manager;
    manager.SetStatisticsEnabled(true);
    for (int round = 1; round <= 20; ++round) {
        SCOPED_TRACE(round);
        // Pushed while the worker waits between cycles: the read wakes it.
        ASSERT_TRUE(manager.PushAudioProcessingStatistics(AudioRecord(static_cast<float>(round))));
        AudioProcessingStatistics newest[1];
        ASSERT_GT(manager.GetAudioProcessingHistory(newest, 1), 0u);
        EXPECT_EQ(newest[0].totalTimeMs, static_cast<float>(round));
        // The history keeps the earlier rounds, but the values rise from 1 to 20, so the maximum
        // equals the current round only if the newest record was included in the computation.
        EXPECT_EQ(manager.GetAudioProcessingAggregate().max[0], static_cast<float>(round));
        EXPECT_TRUE(manager.IsCollecting());
    }
}

TEST(PerformanceManager, ThreadedStopKeepsTheQueuedRecordsInTheRecording)
{
    testsupport::TempFolder folder;
    PerformanceManagerImpl manager;
    manager.StartRecording("Tail");
    for (int i = 0; i < 10; ++i)
        ASSERT_TRUE(manager.PushAudioProcessingStatistics(AudioRecord(static_cast<float>(i))));
    // Called right after the pushes, with no drain by the test, so the records may still be
    // queued. The stop must bring them into the recording before it closes, or the report would
    // hold fewer than ten values.
    manager.StopRecording();
    const std::string path = folder / "tail.json";
    ASSERT_TRUE(manager.DumpStatistics(path.c_str(), DumpOptions{true, false, false, false, true}));
    const Report report = Parse(ReadText(path));
    ASSERT_TRUE(report.valid);
    EXPECT_EQ(report.testName, "Tail");
    EXPECT_EQ(report.points.at("AudioProcessing:total time").values.size(), 10u);
}

TEST(PerformanceManager, ThreadedWorkerWaitsBetweenCyclesWithoutReaders)
{
    PerformanceManagerImpl manager;
    // Waits for the worker's first cycle.
    while (PerformanceManagersThread::GetInstance().CycleCount() == 0)
        std::this_thread::yield();
    // A record only reaches the history through a cycle: the worker's own,
    // which comes without any request.
    ASSERT_TRUE(manager.PushAudioProcessingStatistics(AudioRecord(5.0f)));
    const uint64_t before = PerformanceManagersThread::GetInstance().CycleCount();
    const auto start = std::chrono::steady_clock::now();
    // Two cycle ends are needed because the first may come at any moment after the count was read.
    // Between the first and the second lies a full wait, and no reader runs meanwhile to shorten
    // it.
    while (PerformanceManagersThread::GetInstance().CycleCount() < before + 2)
        std::this_thread::yield();
    const auto waited = std::chrono::steady_clock::now() - start;
    // At least one whole wait between the two cycles, a slow machine only lengthens it.
    EXPECT_GE(waited, PerformanceManagersThread::kIdleWait / 2);
    EXPECT_TRUE(manager.IsCollecting());
    AudioProcessingStatistics newest[1];
    // Declared after the manager, so it is released first; the manager's destructor needs the
    // registry to unregister.
    auto paused = PerformanceManagersThread::GetInstance().HoldRegistry();
    // Held registry: the request is answered by a skipped cycle; the record was drained before.
    ASSERT_EQ(manager.GetAudioProcessingHistory(newest, 1), 1u);
    EXPECT_EQ(newest[0].totalTimeMs, 5.0f);
}

TEST(PerformanceManager, ThreadedReadersWakeTheWorkerWhileManagersComeAndGo)
{
    // Stays registered throughout, so the short-lived managers are never the last one and the
    // shared worker keeps running while they come and go.
    PerformanceManagerImpl kept;
    std::atomic<bool> done{false};
    std::thread audio([&] {
        for (int i = 0; !done.load(); ++i) {
            kept.PushAudioProcessingStatistics(AudioRecord(static_cast<float>(i % 100)));
            std::this_thread::yield();
        }
    });
    std::vector<std::thread> readers;
    for (int r = 0; r < 3; ++r)
        readers.emplace_back([&] {
            RenderStatistics frames[PerformanceManagerImpl::kInitialHistoryCapacity];
            while (!done.load()) {
                kept.GetAudioProcessingHistoryCapacity();
                kept.GetRenderHistory(frames);
                kept.GetRenderAggregate();
            }
        });
    std::thread churn([&] {
        for (int i = 0; i < 200; ++i) {
            // Registers and unregisters in each pass while the readers request cycles, which puts
            // the changes to the manager list in competition with the worker's passes over it.
            PerformanceManagerImpl passing;
            passing.PushRenderStatistics(RenderRecord(1.0f, 1.0f));
            RenderStatistics frames[PerformanceManagerImpl::kInitialHistoryCapacity];
            passing.GetRenderHistory(frames);
        }
        // Ends the loops of the audio thread and the readers. It is set after the last short-lived
        // manager is gone, so they stay busy during the whole churn.
        done.store(true);
    });
    churn.join();
    audio.join();
    for (std::thread& reader : readers)
        reader.join();
    EXPECT_TRUE(kept.IsCollecting());
    AudioProcessingStatistics newest[1];
    EXPECT_GT(kept.GetAudioProcessingHistory(newest, 1), 0u);
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo::Performance
