// perf on the product's controller: recordings dumped as JSON reports into a
// folder of the test's own, the named data points, a failed write.

#include "wrapperlib/src/PresetTestController_test.h"
#include "wrapperlib/src/Remote/ConsoleTestSupport_test.h"
#include "wrapperlib/src/Remote/RemoteController.h"

#include "basictools/testing/TestSupport.h"
#include "duvezezorizido/src/Performance/IPerformanceManager.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace {

struct PerfConsoleFixture : consoletest::ProductConsoleFixture
{
    testsupport::TempFolder folder;

    std::string Run(const std::string& line) { return Console().ExecuteCommand(line); }
    Vellmar::DuveZezorizIdo::Performance::IPerformanceManager& Manager()
    {
        return *product.controller->GetPerformanceManager();
    }

    // The report's test name and the names of its data points.
    struct Report
    {
        std::string testName;
        std::set<std::string> points;
    };
    static Report Read(const std::string& path)
    {
        const juce::var json = juce::JSON::parse(juce::String(testsupport::ReadFile(path)));
        Report report;
        const juce::var test = json["testSuites"][0]["tests"][0];
        report.testName = test["name"].toString().toStdString();
        if (const juce::Array<juce::var>* points = test["dataPoints"].getArray())
            for (const juce::var& point : *points)
                report.points.insert(point["name"].toString().toStdString());
        return report;
    }
};

} // namespace

TEST_F(PerfConsoleFixture, ARecordingIsDumpedAsAJsonReportUnderItsName)
{
    Manager().ClearNamedDataPoints();
    Manager().SetNamedDataPoint("Console point", "ms", 1.5f);
    EXPECT_EQ(Run("perf start \"a\\\"b\""), "Started recording performance statistics.");
    EXPECT_EQ(Run("perf stop"), "Stopped recording performance statistics.");
    const std::string path = folder / "record.json";
    EXPECT_EQ(Run("perf dump \"" + path + "\""), "Dumped performance statistics to file '" + path + "'.");
    const Report report = Read(path);
    EXPECT_EQ(report.testName, "a\"b") << "the name survives the JSON escaping";
    EXPECT_TRUE(report.points.count("Console point"));
    EXPECT_TRUE(report.points.count("RenderFrame"));

    // The dump cleared the recording: the next report is unnamed.
    const std::string second = folder / "second.json";
    EXPECT_EQ(Run("perf dump \"" + second + "\" only_named_dps"), "Dumped performance statistics to file '" + second + "'.");
    const Report named = Read(second);
    EXPECT_EQ(named.testName, "Unnamed");
    EXPECT_TRUE(named.points.count("Console point"));
    EXPECT_FALSE(named.points.count("RenderFrame")) << "only the named data points";

    const std::string third = folder / "third.json";
    Run("perf dump \"" + third + "\" only_named_dps no_named_dps");
    const Report none = Read(third);
    EXPECT_FALSE(none.points.count("Console point")) << "the later word wins";
    EXPECT_FALSE(none.points.count("RenderFrame"));

    Run("perf start");
    Run("perf stop");
    const std::string fourth = folder / "fourth.json";
    Run("perf dump \"" + fourth + "\"");
    EXPECT_EQ(Read(fourth).testName, "FromVrc") << "the default recording name";
}

TEST_F(PerfConsoleFixture, ADumpWithoutFileNameWordsWritesTheFileNamedByTheOptionWord)
{
    // The file-name word is also read as an option: the named points are left out.
    Manager().SetNamedDataPoint("Console point", "ms", 2.0f);
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(folder.path);
    const std::string reply = Run("perf dump no_named_dps");
    const bool written = std::filesystem::exists(folder / "no_named_dps");
    const Report report = written ? Read(folder / "no_named_dps") : Report{};
    std::filesystem::current_path(before);
    EXPECT_EQ(reply, "Dumped performance statistics to file 'no_named_dps'.");
    ASSERT_TRUE(written);
    EXPECT_FALSE(report.points.count("Console point"));
    EXPECT_TRUE(report.points.count("RenderFrame"));
}

TEST_F(PerfConsoleFixture, RepliesTheNamedPointsCleaningAndErrors)
{
    Manager().ClearNamedDataPoints();
    Manager().SetNamedDataPoint("Load", "ms", 12.25f);
    struct Row
    {
        std::string line;
        std::string reply;
    };
    const std::string unwritable = folder / "missing/perflog.json";
    const std::vector<Row> rows = {
        {"perf get_named_dp_value Load", "12.250000"},
        {"perf get_named_dp_value Missing", "null"},
        {"perf get_named_dp_value", "null"},
        {"perf", "Error: incorrect number of arguements in command 'perf'"},
        {"perf Start", "Error: unknown perf command 'Start'"},
        // A failed write is reported (the plain reply would claim the dump).
        {"perf dump " + unwritable, "Error: could not write performance statistics to file '" + unwritable + "'."},
        {"perf clean_named_dps", ""},
        {"perf get_named_dp_value Load", "null"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.line);
        EXPECT_EQ(Run(row.line), row.reply);
    }
    EXPECT_FALSE(std::filesystem::exists(unwritable));
}

TEST_F(PerfConsoleFixture, WithoutAPerformanceManagerPerfRepliesItsError)
{
    Console();
    // Kept alive: the engine's parts hold the manager's address.
    const auto kept = std::move(product.controller->mPerformanceManager);
    EXPECT_EQ(Run("perf start"), "Error: no access to perf manager.");
    product.controller->mPerformanceManager = kept;
}
