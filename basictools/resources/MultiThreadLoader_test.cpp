/*
 * Checks the once-per-path rule with loaders whose load is a lambda, so a test can count the
 * reads, hold a load open or make it throw. Statuses outlive the loader objects and the tests, so
 * each test works on paths of its own. The two threaded tests steer their loads with promises: one
 * holds the first load open while others ask for the same path, the other lets two loads wait for
 * each other.
 */
#include "basictools/resources/MultiThreadLoader.h"

#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

using Vellmar::MultiThreadLoader;

// Runs the given body as its load and records the path it saw.
class TestLoader : public MultiThreadLoader
{
public:
    explicit TestLoader(std::function<int(void*)> body)
        : body(std::move(body))
    {
    }
    std::string seenPath;

protected:
    int ReadContent(void* context) override
    {
        seenPath = path;
        return body(context);
    }

private:
    std::function<int(void*)> body;
};

// Paths are remembered for the whole process: every call gives a new one.
std::string UniquePath(const char* name)
{
    // Atomic, so that threads asking at once still get different numbers. The number is a folder
    // of its own, so equal names never collide.
    static std::atomic<int> serial{0};
    return "/loader-test/" + std::to_string(++serial) + "/" + name;
}

TEST(MultiThreadLoader, ThreadedLoadsOfOnePathReadOnce)
{
    const std::string path = UniquePath("content.xml");
    std::atomic<int> reads{0};
    std::promise<void> gate;
    std::shared_future<void> opened = gate.get_future().share();
    std::promise<void> firstStarted;

    // Declared after the promises and the counter that the tasks capture by reference. Futures
    // from std::async wait for their task when destroyed, and this vector goes first, so no task
    // outlives what it uses.
    std::vector<std::future<int>> results;
    results.push_back(std::async(std::launch::async, [&] {
        TestLoader loader([&](void*) {
            ++reads;
            firstStarted.set_value();
            opened.wait();
            return int(MultiThreadLoader::Loaded);
        });
        return loader.Load(path, nullptr);
    }));
    // ReadContent runs with the entry locked, so once the first body has started, the other loads
    // cannot get in before it has finished.
    firstStarted.get_future().wait();
    for (int i = 0; i < 4; ++i)
        results.push_back(std::async(std::launch::async, [&] {
            // Returns a different status from the first loader. A second read would thus raise the
            // count above 1, and its Failed could also show up in the results.
            TestLoader loader([&](void*) { return ++reads, int(MultiThreadLoader::Failed); });
            return loader.Load(path, nullptr);
        }));
    std::this_thread::sleep_for(std::chrono::milliseconds(20)); // let the others queue up on the entry
    // Must come before the results are collected, because the first load does not return until the
    // gate opens.
    gate.set_value();
    for (auto& result : results)
        EXPECT_EQ(result.get(), MultiThreadLoader::Loaded);
    EXPECT_EQ(reads.load(), 1);
}

TEST(MultiThreadLoader, PathAndContextReachReadContent)
{
    const std::string path = UniquePath("a.xml");
    int context = 0;
    void* seenContext = nullptr;
    // The comma expression stores the pointer and then yields the status, which keeps the body to
    // one return statement.
    TestLoader loader([&](void* c) { return seenContext = c, int(MultiThreadLoader::Loaded); });
    EXPECT_EQ(loader.Load(path, &context), MultiThreadLoader::Loaded);
    EXPECT_EQ(loader.seenPath, path);
    EXPECT_EQ(seenContext, &context);
}

TEST(MultiThreadLoader, FailureIsRememberedForEveryLaterCaller)
{
    const struct
    {
        const char* name;
        std::function<int(void*)> body;
    } cases[] = {
        {"returns failure", [](void*) { return int(MultiThreadLoader::Failed); }},
        {"std exception", [](void*) -> int { throw std::runtime_error("broken"); }},
        {"other exception", [](void*) -> int { throw 42; }},
    };
    // The three bodies reach Failed by different ways through Load: a returned status, the
    // std::exception handler and the catch-all handler.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = UniquePath(c.name);
        TestLoader first(c.body);
        EXPECT_EQ(first.Load(path, nullptr), MultiThreadLoader::Failed);
        int reads = 0;
        // A second loader object that would succeed if it were asked. Getting Failed with 0 reads
        // shows that the status belongs to the path and not to the loader.
        TestLoader later([&](void*) { return ++reads, int(MultiThreadLoader::Loaded); });
        EXPECT_EQ(later.Load(path, nullptr), MultiThreadLoader::Failed);
        EXPECT_EQ(reads, 0);
    }
}

TEST(MultiThreadLoader, StatusOfReportsTheStoredStatusWithoutLoading)
{
    const struct
    {
        const char* name;
        int result; // of the load before the query; -1: none
        bool forget;
        int expected;
    } cases[] = {
        {"never loaded", -1, false, MultiThreadLoader::NotLoaded},
        {"loaded", MultiThreadLoader::Loaded, false, MultiThreadLoader::Loaded},
        {"failed", MultiThreadLoader::Failed, false, MultiThreadLoader::Failed},
        {"forgotten", MultiThreadLoader::Loaded, true, MultiThreadLoader::NotLoaded},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = UniquePath(c.name);
        // With -1 no load happens, so StatusOf finds no entry at all. The forgotten case reaches
        // the same NotLoaded through an existing entry whose status was reset.
        if (c.result >= 0) {
            TestLoader loader([&](void*) { return c.result; });
            loader.Load(path, nullptr);
        }
        if (c.forget)
            MultiThreadLoader::Forget(path);
        EXPECT_EQ(MultiThreadLoader::StatusOf(path), c.expected);
        // Asking twice loads nothing either.
        EXPECT_EQ(MultiThreadLoader::StatusOf(path), c.expected);
    }
}

TEST(MultiThreadLoader, ExceptionsAreLogged)
{
    testsupport::LogCapture log("description debug\n");
    // Without an active category at this level there would be no lines to count, so the test is
    // skipped instead of failing.
    if (!testsupport::LogCapture::Active("description", 4))
        GTEST_SKIP() << "this logger cannot be switched on by log.conf";
    const std::string standardPath = UniquePath("standard.xml");
    const std::string otherPath = UniquePath("other.xml");
    TestLoader(([](void*) -> int { throw std::runtime_error("bad tag"); })).Load(standardPath, nullptr);
    TestLoader(([](void*) -> int { throw 1; })).Load(otherPath, nullptr);
    // The std::exception line carries the exception's text after the path. The catch-all handler
    // has no text to add, so its line ends with the path.
    EXPECT_EQ(log.Matching(4, "[XML] Error on parse file " + standardPath + " : bad tag\n").size(), 1u);
    EXPECT_EQ(log.Matching(4, "[XML] Error on parse file " + otherPath + "\n").size(), 1u);
    EXPECT_EQ(log.Matching(4, "description").size(), 2u);
}

TEST(MultiThreadLoader, ThreadedDifferentPathsLoadInParallel)
{
    // Each load waits for the other to start: this only finishes when
    // neither load blocks the other.
    std::promise<void> aStarted;
    // Each promise is set by one load and waited on by the other. That way get_future is called
    // once per promise; a second call would throw.
    std::promise<void> bStarted;
    const auto body = [](std::promise<void>& mine, std::promise<void>& other) {
        return [&mine, &other](void*) {
            // Announces its own start before waiting. In the reverse order both loads would wait
            // out the ten seconds and return Failed.
            mine.set_value();
            const bool otherRan = other.get_future().wait_for(std::chrono::seconds(10)) == std::future_status::ready;
            return int(otherRan ? MultiThreadLoader::Loaded : MultiThreadLoader::Failed);
        };
    };
    const std::string pathA = UniquePath("a.xml");
    const std::string pathB = UniquePath("b.xml");
    auto a = std::async(std::launch::async, [&] { return TestLoader(body(aStarted, bStarted)).Load(pathA, nullptr); });
    auto b = std::async(std::launch::async, [&] { return TestLoader(body(bStarted, aStarted)).Load(pathB, nullptr); });
    EXPECT_EQ(a.get(), MultiThreadLoader::Loaded);
    EXPECT_EQ(b.get(), MultiThreadLoader::Loaded);
}

} // namespace
