/*
 * Drives a real logger with small configuration texts and checks which messages pass, how lines
 * are laid out, which file receives them and when the logger is created and destroyed. Each test
 * starts without a logger; Load writes a configuration in the test's folder and loads it, after
 * which console text is read from a CoutCapture and finished lines from a sink. Tests that call
 * LoadConfiguration themselves take Mutex() first, as it requires. Log files are read back only
 * after DestroyInstance, which has closed them by then.
 */
#include "basictools/log/CLog.h"

#include "basictools/resources/Resources.h"
#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <optional>
#include <regex>
#include <thread>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

const std::string esc(1, '\x1b');

using testsupport::CoutCapture;
using testsupport::LineSink;
using testsupport::ReadFile;
using testsupport::ScopedEnvironment;
using testsupport::TempFolder;

class CLogTest : public ::testing::Test
{
protected:
    void SetUp() override { CLog::DestroyInstance(); }
    void TearDown() override
    {
        // A sink local to the test is already gone, so the logger must forget it before it is
        // destroyed. Asking HasInstance first keeps GetInstance from creating a logger just for
        // that.
        if (CLog::HasInstance())
            CLog::GetInstance().SetOutput(nullptr);
        CLog::DestroyInstance();
    }

    // Loads a configuration written from the text.
    void Load(const std::string& text, const std::string& overridePath = {})
    {
        testsupport::LoadLogConfiguration(folder, text, overridePath, true);
    }

    CoutCapture out; // outlives the logger of each test
    TempFolder folder;
};

} // namespace

TEST_F(CLogTest, OffWithoutConfiguration)
{
    CLog& log = CLog::GetInstance();
    for (int level = 0; level <= 6; ++level) {
        EXPECT_FALSE(log.IsActive("gui", level));
        EXPECT_FALSE(log.IsActive("audio_engine", level));
    }
    // While logging is off, IsActive returns before it reaches the category table, so the
    // questions above added nothing.
    EXPECT_TRUE(log.GetCategoryLevels().empty());

    {
        std::lock_guard<std::mutex> lock(log.Mutex());
        // A missing file is reported only in the verbose call, an empty path in any case: three
        // loads, two lines of output.
        log.LoadConfiguration(folder / "missing.conf", "", true);
        log.LoadConfiguration(folder / "missing.conf", "", false);
        log.LoadConfiguration("", "", false);
    }
    EXPECT_EQ(out.Text(), "Conf file " + (folder / "missing.conf") + " not found.\n#### Log conf file empty.\n");
    EXPECT_FALSE(log.IsActive("gui", 6));
    // With no path configured, no output file was created.
    EXPECT_TRUE(fs::is_empty(folder.path));
}

TEST_F(CLogTest, ConfiguredAndUnlistedCategories)
{
    Load("LogInRelease 1\ngui info\n");
    // Only the known keys are echoed; the category line is taken silently.
    EXPECT_EQ(out.Text(), "## LogInRelease : 1\n");
    CLog& log = CLog::GetInstance();
    EXPECT_TRUE(log.IsActive("gui", 1));
    EXPECT_FALSE(log.IsActive("gui", 0));
    // Has to come before the first question about midi, because IsActive adds an unlisted category
    // with level 3.
    EXPECT_EQ(log.GetCategoryLevels().count("midi"), 0u);
    EXPECT_TRUE(log.IsActive("midi", 3));
    EXPECT_FALSE(log.IsActive("midi", 2));
    EXPECT_EQ(log.GetCategoryLevels().at("midi"), 3);
}

TEST_F(CLogTest, ReaderLines)
{
    struct Case
    {
        const char* text;
        std::map<std::string, int, std::less<>> levels;
        std::string output;
    };
    // Each row is one rule of the reader. An unknown level name is reported and gives 4, a
    // repeated category keeps its first level, and category names are case-sensitive. The row with
    // tabs, "\r\n", a blank line and no final newline must be read without a warning.
    const Case cases[] = {
        {"gui verbose\n", {{"gui", 4}}, "Log level verbose not existing.\n"},
        {"gui Warning\n", {{"gui", 4}}, "Log level Warning not existing.\n"},
        {"#gui debug\n// gui debug\n", {}, ""},
        {" # a comment\n", {}, "## WARNING : this line is ignored as not well-formed  # a comment\n"},
        {"gui\n", {}, "## WARNING : this line is ignored as not well-formed gui\n"},
        {"gui info\ngui error\n", {{"gui", 1}}, ""},
        {"DebugAllFlag 1\ngui error\n", {{"gui", 0}}, "## DebugAllFlag : 1\n"},
        {"gui error\nDebugAllFlag 1\nmidi notice\n", {{"gui", 4}, {"midi", 0}}, "## DebugAllFlag : 1\n"},
        {"DebugAllFlag yes\ngui error\n", {{"gui", 4}}, "## DebugAllFlag : yes\n"},
        {"PERF_HISTO_MIN 10 us\nPERF_LOGGER 1\n", {}, ""},
        {"gui\tinfo\r\n  \t \nmidi   debug", {{"gui", 1}, {"midi", 0}}, ""},
        {"GUI info\ngui warning\n", {{"GUI", 1}, {"gui", 3}}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The capture keeps growing from row to row, so it is emptied before each.
        out.Clear();
        std::istringstream file(c.text);
        const CLog::Settings settings = CLog::ReadConfiguration(file);
        EXPECT_EQ(settings.categoryLevels, c.levels);
        EXPECT_EQ(out.Text(), c.output);
    }
}

TEST_F(CLogTest, ReaderKeys)
{
    // LogRotate stands before ExtendedFilename here, and the later "1" must not bring the date
    // suffix back.
    std::istringstream file("LogRotate 2\nExtendedFilename 1\nCsvFormat 1\nLogOutputColors 0\n"
                            "OutputFile /tmp/x.txt\nLogInRelease 0\n");
    CLog::Settings settings = CLog::ReadConfiguration(file);
    EXPECT_EQ(out.Text(), "## LogRotate : 2\n## ExtendedFilename : 1\n## CsvFormat : 1\n## LogOutputColors : 0\n"
                          "## OutputFile : /tmp/x.txt\n## LogInRelease : 0\n");
    EXPECT_EQ(settings.rotationCount, 2);
    EXPECT_FALSE(settings.extendedFileName);
    EXPECT_TRUE(settings.csvFormat);
    EXPECT_FALSE(settings.outputColours);
    EXPECT_FALSE(settings.logInRelease);
    EXPECT_EQ(settings.outputFilePath, "/tmp/x.txt");
    EXPECT_TRUE(settings.categoryLevels.empty());

    // The same two keys in the other order must give the same result.
    std::istringstream reversed("ExtendedFilename 1\nLogRotate 2\n");
    settings = CLog::ReadConfiguration(reversed);
    EXPECT_FALSE(settings.extendedFileName);

    // An empty file shows the defaults: extended names and colours on, no rotation.
    std::istringstream defaults("");
    settings = CLog::ReadConfiguration(defaults);
    EXPECT_TRUE(settings.extendedFileName);
    EXPECT_TRUE(settings.outputColours);
    EXPECT_EQ(settings.rotationCount, 0);
}

TEST_F(CLogTest, LevelNames)
{
    // The position in the array is the level number.
    const char* names[] = {"debug", "info", "notice", "warning", "error", "except", "assert"};
    for (int level = 0; level < 7; ++level) {
        EXPECT_EQ(CLog::ParseLevel(names[level]), level);
        EXPECT_STREQ(CLog::LevelName(level), names[level]);
    }
    // The seven valid names were parsed without a message; the two texts below each add one.
    EXPECT_EQ(out.Text(), "");
    EXPECT_EQ(CLog::ParseLevel("Warning"), 4);
    EXPECT_EQ(CLog::ParseLevel(""), 4);
    EXPECT_EQ(out.Text(), "Log level Warning not existing.\nLog level  not existing.\n");
}

TEST_F(CLogTest, PlainLayout)
{
    Load("LogInRelease 1\nLogOutputColors 0\n");
    LineSink sink;
    CLog::GetInstance().SetOutput(&sink);
    // midi is not listed and therefore has level 3: this message just passes, while the one at
    // level 2 further down is dropped.
    CLog::Log("midi", 3, "hello ", 42);
    CLog::Log("a_very_long_category", 4, "x");
    CLog::Log("midi", 2, "hidden");
    ASSERT_EQ(sink.lines.size(), 2u);

    const std::string tid = std::to_string(gettid());
    std::smatch fields;
    // The category column is 11 wide: "midi" takes 4 and is padded with 7 blanks, and one more
    // blank stands before the bar.
    const std::regex layout("\\| ([0-9]+ *) \\| T([0-9]+ *) \\| midi {7} \\| warning \\| hello 42\n");
    ASSERT_TRUE(std::regex_match(sink.lines[0], fields, layout)) << sink.lines[0];
    // The time column is padded to 9 characters and the thread id to at least 5.
    EXPECT_EQ(fields[1].length(), 9);
    EXPECT_EQ(fields[2].str(), tid + std::string(tid.size() < 5 ? 5 - tid.size() : 0, ' '));
    // Column widths are minimums: a longer category is written whole, not cut. "error" gets two
    // blanks to match the 7 characters of "warning".
    EXPECT_TRUE(sink.lines[1].ends_with(" | a_very_long_category | error   | x\n")) << sink.lines[1];
    // The console receives the very lines the sink got, after the two echoed keys.
    EXPECT_EQ(out.Text(), "## LogInRelease : 1\n## LogOutputColors : 0\n" + sink.lines[0] + sink.lines[1]);
}

TEST_F(CLogTest, CsvLayoutQuotesOnlyTheMessage)
{
    Load("LogInRelease 1\nCsvFormat 1\n");
    LineSink sink;
    CLog::GetInstance().SetOutput(&sink);
    CLog::Log("gui", 4, "say \"hi\"");
    ASSERT_EQ(sink.lines.size(), 1u);
    // A quote inside the message is doubled and the message enclosed in quotes, so say "hi" ends
    // in three of them. The other fields are neither quoted nor padded.
    const std::regex layout("[0-9]+," + std::to_string(gettid()) + ",gui,error,\"say \"\"hi\"\"\"\n");
    EXPECT_TRUE(std::regex_match(sink.lines[0], layout)) << sink.lines[0];
}

TEST_F(CLogTest, ConsoleColours)
{
    struct Case
    {
        int level;
        std::string before;
        std::string after;
    };
    // Only warnings and errors among these levels open a colour, bold yellow and bold red, but the
    // reset sequence follows every line while colours are on.
    const Case cases[] = {
        {4, esc + "[1;31m", esc + "[0m"},
        {3, esc + "[1;33m", esc + "[0m"},
        {2, "", esc + "[0m"},
        {6, "", esc + "[0m"},
    };
    // The category is set to debug so that the row with level 2 passes.
    Load("LogInRelease 1\nc debug\n");
    LineSink sink;
    CLog::GetInstance().SetOutput(&sink);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        out.Clear();
        sink.lines.clear();
        CLog::Log("c", c.level, "m");
        ASSERT_EQ(sink.lines.size(), 1u);
        // The colour sequences enclose the line on the console only; the sink gets the plain text.
        EXPECT_EQ(out.Text(), c.before + sink.lines[0] + c.after);
    }

    // The sink is not part of the settings, so it stays installed across this second load and
    // still receives the line.
    Load("LogInRelease 1\nLogOutputColors 0\nc debug\n");
    out.Clear();
    sink.lines.clear();
    CLog::Log("c", 4, "m");
    ASSERT_EQ(sink.lines.size(), 1u);
    EXPECT_EQ(out.Text(), sink.lines[0]);
}

TEST_F(CLogTest, SetCategoryLevel)
{
    Load("LogInRelease 1\n");
    // Drops the echo of the configuration, so that only the message of SetCategoryLevel is
    // compared.
    out.Clear();
    CLog& log = CLog::GetInstance();
    log.SetCategoryLevel("gui", CLog::ParseLevel("error"));
    EXPECT_EQ(out.Text(), "[LOG] Setting category gui to level error\n");
    EXPECT_FALSE(log.IsActive("gui", 3));
    EXPECT_TRUE(log.IsActive("gui", 4));
    // The level can be lowered again as well as raised.
    log.SetCategoryLevel("gui", 0);
    EXPECT_TRUE(log.IsActive("gui", 0));
}

TEST_F(CLogTest, NewConfigurationReplacesTheWholeState)
{
    Load("LogInRelease 1\ngui debug\n");
    CLog& log = CLog::GetInstance();
    EXPECT_TRUE(log.IsActive("midi", 3));
    // Without LogInRelease in the new text the switch falls back to its default, off: fresh
    // settings do not inherit anything from the earlier ones.
    Load("gui error\n");
    // Level 6 passes any category level, so false here can only come from the switches.
    EXPECT_FALSE(log.IsActive("gui", 6));
    Load("LogInRelease 1\n");
    // Both the configured gui and the midi entry added by IsActive are gone; asked again, gui
    // starts over at level 3 and refuses 2.
    EXPECT_TRUE(log.GetCategoryLevels().empty());
    EXPECT_FALSE(log.IsActive("gui", 2));
}

TEST_F(CLogTest, OutputFileReceivesTheLines)
{
    const std::string path = folder / "x.txt";
    // Kept to check that destroying the logger gives std::cout back the buffer it had before the
    // redirection.
    std::streambuf* console = std::cout.rdbuf();
    {
        Load("ExtendedFilename 0\nOutputFile " + path + "\n");
        // Only the announcement is printed on the console; the confirmation that follows it is
        // already in the file.
        EXPECT_EQ(out.Text(), "## ExtendedFilename : 0\n## OutputFile : " + path + "\n#### Redirect stdout to file " + path + "\n");
        CLog& log = CLog::GetInstance();
        EXPECT_TRUE(log.GetSettings().stdoutRedirected);
        EXPECT_EQ(log.GetSettings().outputFilePath, path);
        // LogInRelease is not set: an open output file is enough to switch logging on.
        EXPECT_TRUE(log.IsActive("midi", 3));
        CLog::Log("midi", 4, "to the file");

        CLog::DestroyInstance();
        EXPECT_EQ(std::cout.rdbuf(), console);
        EXPECT_EQ(out.Text().find("to the file"), std::string::npos);
    }
    const std::string text = ReadFile(path);
    // The confirmation is the first line of the file, and the bar after it opens the first log
    // line.
    EXPECT_EQ(text.rfind("#### Stdout redirected to file " + path + "\n|", 0), 0u) << text;
    EXPECT_TRUE(text.ends_with("| error   | to the file\n")) << text;
}

TEST_F(CLogTest, BareFileNameGoesToTheDesktop)
{
    // The per-user folders lie under the data root.
    ScopedEnvironment root("KESTROLYN_DATA_ROOT", folder.path);
    fs::create_directory(folder / "Desktop");

    // The name has no separator in it, so it is placed in the Desktop folder.
    Load("ExtendedFilename 0\nOutputFile x.txt\n");
    EXPECT_EQ(CLog::GetInstance().GetSettings().outputFilePath, folder / "Desktop/x.txt");
    EXPECT_TRUE(fs::exists(folder / "Desktop/x.txt"));

    // Extended names are on by default, so the date suffix is added, after the extension and not
    // before it.
    Load("OutputFile x.txt\n");
    const std::string name = fs::path(CLog::GetInstance().GetSettings().outputFilePath).filename();
    // The class [_1-3] covers the tens of the day, where a one-digit day has an underscore.
    EXPECT_TRUE(std::regex_match(name, std::regex("x\\.txt_20[0-9]{2}_[A-Z][a-z]{2}_[_1-3][0-9]_[0-9]{2}-[0-9]{2}-[0-9]{2}")))
        << name;
    EXPECT_TRUE(fs::exists(folder / "Desktop/" + name));
}

TEST_F(CLogTest, DateSuffixFollowsTheCalendarLayout)
{
    ScopedEnvironment tz("TZ", "UTC");
    // ctime_r need not look at TZ again by itself, so the changed zone is made known explicitly.
    tzset();
    EXPECT_EQ(CLog::DateSuffix(int64_t{1704463402} * 10000000), "_2024_Jan__5_14-03-22");
    // One tick less than the next full second must still show second 22. The two-digit day leaves
    // a single underscore after the month.
    EXPECT_EQ(CLog::DateSuffix(int64_t{1705327402} * 10000000 + 9999999), "_2024_Jan_15_14-03-22");
    tzset();
}

TEST_F(CLogTest, RotationCyclesThroughTheIndices)
{
    const std::string conf = "LogRotate 3\nOutputFile " + (folder / "x.txt") + "\n";
    // With 3 files the fourth run comes back to index 0.
    const char* expected[] = {"x_0.txt", "x_1.txt", "x_2.txt", "x_0.txt"};
    // Each load advances the counter: the first finds no counter file and takes 0, the following
    // ones take 1, 2 and again 0.
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        Load(conf);
        CLog::Log("gui", 4, "run ", i);
        EXPECT_EQ(CLog::GetInstance().GetSettings().outputFilePath, folder / expected[i]);
        // The counter file holds the index in use, so it reads "0" after the first run.
        EXPECT_EQ(ReadFile(folder / "x_N.txt"), std::to_string(i % 3));
    }
    CLog::DestroyInstance();
    // The fourth run opened x_0.txt again and emptied it: run 3 is there, run 0 is not, and
    // x_2.txt was left alone.
    EXPECT_NE(ReadFile(folder / "x_0.txt").find("run 3\n"), std::string::npos);
    EXPECT_EQ(ReadFile(folder / "x_0.txt").find("run 0\n"), std::string::npos);
    EXPECT_NE(ReadFile(folder / "x_2.txt").find("run 2\n"), std::string::npos);

    // A counter without a number in it restarts the cycle at 0, as does the deleted file further
    // down.
    for (const char* counter : {"garbage", ""}) {
        SCOPED_TRACE(counter);
        folder.MakeFile("x_N.txt", counter);
        Load(conf);
        EXPECT_EQ(CLog::GetInstance().GetSettings().outputFilePath, folder / "x_0.txt");
    }
    fs::remove(folder / "x_N.txt");
    Load(conf);
    EXPECT_EQ(CLog::GetInstance().GetSettings().outputFilePath, folder / "x_0.txt");

    // A dot in a folder name is no extension point.
    fs::create_directory(folder / "dir.d");
    // The name has no extension, so its counter is just "log_N"; the stored 0 makes 1 the next
    // index.
    folder.MakeFile("dir.d/log_N", "0");
    Load("LogRotate 2\nOutputFile " + (folder / "dir.d/log") + "\n");
    EXPECT_EQ(CLog::GetInstance().GetSettings().outputFilePath, folder / "dir.d/log_1");
}

// A counter at either end of its range still gives the next index modulo n.
TEST_F(CLogTest, RotationCountersAtTheEndsOfTheirRangeGiveTheNextIndex)
{
    const std::string conf = "LogRotate 3\nOutputFile " + (folder / "x.txt") + "\n";
    struct Row
    {
        const char* counter;
        const char* file;
    };
    // The last two rows both stand for 2 modulo 3: -1 % 3 is -1, adding 3 gives 2, and the next
    // index is 3 % 3 = 0, the same as for 5.
    const Row rows[] = {
        {"9223372036854775807", "x_2.txt"},   // 2^63 - 1 = 1 modulo 3
        {"-9223372036854775808", "x_2.txt"},  // -2^63 = 1 modulo 3
        {"-1", "x_0.txt"},
        {"5", "x_0.txt"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.counter);
        folder.MakeFile("x_N.txt", row.counter);
        Load(conf);
        EXPECT_EQ(CLog::GetInstance().GetSettings().outputFilePath, folder / row.file);
    }
    CLog::DestroyInstance();
}

TEST_F(CLogTest, OverrideOpensAnotherFileAndClosesTheFirst)
{
    Load("ExtendedFilename 0\nOutputFile " + (folder / "first.txt") + "\n");
    CLog& log = CLog::GetInstance();
    {
        std::lock_guard<std::mutex> lock(log.Mutex());
        // The missing file keeps the settings, so first.txt is closed and opened again, this time
        // empty.
        log.LoadConfiguration(folder / "missing.conf", "", false);
    }
    CLog::Log("gui", 4, "still first");
    {
        std::lock_guard<std::mutex> lock(log.Mutex());
        // The empty path keeps the settings too, but the override replaces the output path.
        // ExtendedFilename 0 still holds, so the name gets no date.
        log.LoadConfiguration("", folder / "second_Log.txt", false);
    }
    CLog::Log("gui", 4, "now second");
    EXPECT_EQ(log.GetSettings().outputFilePath, folder / "second_Log.txt");
    CLog::DestroyInstance();

    const std::string first = ReadFile(folder / "first.txt");
    const std::string second = ReadFile(folder / "second_Log.txt");
    EXPECT_NE(first.find("still first"), std::string::npos);
    EXPECT_EQ(first.find("now second"), std::string::npos);
    // First and last match are the same place: the line stands there once, because reopening
    // emptied the file before writing it again.
    EXPECT_EQ(first.find("#### Stdout redirected"), first.rfind("#### Stdout redirected"));
    EXPECT_NE(second.find("now second"), std::string::npos);
}

// Without a readable configuration the file in use is opened again from its start.
TEST_F(CLogTest, KeptSettingsReopenTheirFile)
{
    const std::string path = folder / "x.txt";
    // Covers the two ways to have no configuration: a file that does not exist and an empty path.
    for (const std::string& configuration : {folder / "missing.conf", std::string()}) {
        SCOPED_TRACE(configuration);
        Load("ExtendedFilename 0\nOutputFile " + path + "\n");
        CLog& log = CLog::GetInstance();
        CLog::Log("gui", 4, "before");
        {
            std::lock_guard<std::mutex> lock(log.Mutex());
            log.LoadConfiguration(configuration, "", false);
        }
        CLog::Log("gui", 4, "after");
        // Without rotation and date suffix the path stays the same, so it is the same file that is
        // emptied; that is why "before" is lost and "after" is found.
        EXPECT_EQ(log.GetSettings().outputFilePath, path);
        CLog::DestroyInstance();
        const std::string text = ReadFile(path);
        EXPECT_TRUE(text.starts_with("#### Stdout redirected to file " + path + "\n")) << text;
        EXPECT_EQ(text.find("before"), std::string::npos);
        EXPECT_NE(text.find("after"), std::string::npos);
    }
}

TEST_F(CLogTest, ThreadedWritersKeepLinesWhole)
{
    const std::string path = folder / "x.txt";
    Load("ExtendedFilename 0\nOutputFile " + path + "\n");
    CLog& log = CLog::GetInstance();
    constexpr int threadCount = 4;
    constexpr int linesPerThread = 400;
    std::atomic<bool> done{false};
    // Changes the category table all the while the writers consult it. The "level" names repeat
    // after 50, while each "fresh" name adds a new entry through IsActive.
    std::thread levels([&] {
        for (int i = 0; !done; ++i) {
            log.SetCategoryLevel("level" + std::to_string(i % 50), i % 7);
            log.IsActive("fresh" + std::to_string(i), 3);
        }
    });
    std::vector<std::thread> writers;
    for (int t = 0; t < threadCount; ++t)
        writers.emplace_back([t] {
            // The cat0 to cat3 categories are unlisted and so have level 3, which lets every one
            // of these messages pass.
            for (int i = 0; i < linesPerThread; ++i)
                CLog::Log("cat" + std::to_string(t), 3, "message ", t, " ", i, " end");
        });
    for (std::thread& w : writers)
        w.join();
    // Raised only after the writers have ended, so the table keeps changing as long as lines are
    // written.
    done = true;
    levels.join();
    CLog::DestroyInstance();

    std::ifstream file(path);
    std::string line;
    // Skips the redirection line at the top of the file.
    std::getline(file, line);
    int count = 0;
    const std::regex layout("\\| [0-9]+ *\\| T[0-9]+ *\\| cat[0-3] {8}\\| warning \\| message [0-3] [0-9]+ end");
    while (std::getline(file, line)) {
        // SetCategoryLevel reports to the same file; its lines may fall between the others but not
        // inside them.
        if (line.starts_with("[LOG] Setting category "))
            continue;
        ASSERT_TRUE(std::regex_match(line, layout)) << line;
        ++count;
    }
    // 4 threads with 400 lines each: none of the 1600 may be missing or broken.
    EXPECT_EQ(count, threadCount * linesPerThread);
}

TEST_F(CLogTest, RemovedSinkReceivesNothingMore)
{
    Load("LogInRelease 1\nLogOutputColors 0\n");
    // Counts the lines that arrive after its removal has been confirmed. The members are atomic
    // because the writer thread uses them while the test thread sets or reads them.
    struct CheckingSink : CLog::Output
    {
        void WriteLine(const std::string&) override
        {
            if (removed)
                lateLines++;
        }
        std::atomic<bool> removed{false};
        std::atomic<int> lateLines{0};
    } sink;
    CLog& log = CLog::GetInstance();
    log.SetOutput(&sink);
    std::atomic<bool> stop{false};
    std::thread writer([&] {
        while (!stop)
            CLog::Log("gui", 4, "line");
    });
    // Gives the writer time to be in the middle of its work when the sink is taken away.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    log.SetOutput(nullptr);
    // Set only after SetOutput has returned. From then on no Write may be using the sink, so a
    // single line counted would break that promise.
    sink.removed = true;
    // Leaves time for a late line to show up while the writer is still running.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    stop = true;
    writer.join();
    EXPECT_EQ(sink.lateLines, 0);
}

TEST_F(CLogTest, LogCategoryErrorWritesLevelFour)
{
    Load("LogInRelease 1\nLogOutputColors 0\ngui error\n");
    LineSink sink;
    CLog::GetInstance().SetOutput(&sink);
    LogCategoryError("gui", "broken");
    ASSERT_EQ(sink.lines.size(), 1u);
    EXPECT_TRUE(sink.lines[0].ends_with("| gui         | error   | broken\n"));
}

TEST_F(CLogTest, FirstInstanceReadsTheConfiguration)
{
    folder.MakeFile("log.conf", "LogInRelease 1\nLogOutputColors 0\ngui info\n");
    // InitLogging looks for "log.conf" through the resource folders, so they are pointed at the
    // test's own folder.
    Vellmar::Resources::GetInstance().SetResourcesFolder(folder.path);
    InitLogging();
    CLog& log = CLog::GetInstance();
    EXPECT_TRUE(log.IsActive("gui", 1));
    EXPECT_NE(out.Text().find("## LogInRelease : 1\n"), std::string::npos);

    // Later instances leave the configuration alone.
    log.SetCategoryLevel("gui", 4);
    InitLogging();
    // Had the second call read the file again, gui would be back at info and level 1 would pass.
    EXPECT_FALSE(log.IsActive("gui", 1));

    // The count goes from 2 to 1 here, which keeps the logger; the second release takes it to 0
    // and destroys it.
    ReleaseLogging();
    EXPECT_TRUE(CLog::HasInstance());
    ReleaseLogging();
    EXPECT_FALSE(CLog::HasInstance());
    EXPECT_EQ(FirstCtorLastDtor::Id, 0);

    // The next first instance reads the file again into a new logger.
    InitLogging();
    // The level 4 set above went with the old logger, so the level from the file holds again.
    EXPECT_TRUE(CLog::GetInstance().IsActive("gui", 1));
    ReleaseLogging();
    EXPECT_FALSE(CLog::HasInstance());
    // The resource folders are process-wide too; dropping them keeps this test's folder out of
    // later tests.
    Vellmar::Resources::DestroyInstance();
}
