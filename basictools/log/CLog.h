#pragma once

#include "basictools/CSingleton.h"

#include <atomic>
#include <cstdint>
#include <fstream>
#include <iosfwd>
#include <map>
#include <mutex>
#include <ostream>
#include <shared_mutex>
#include <sstream>
#include <streambuf>
#include <string>
#include <string_view>

// Process-wide logger of each deliverable. A message passes when logging is on
// (log in release or standard output redirected) and its level is at least the
// level configured for its category (3 for a category met for the first time).
// Levels: 0 debug, 1 info, 2 notice, 3 warning, 4 error, 5 except, 6 assert.
//
// The core (this header, CLog.cpp) carries no configuration reader: without
// CLogConfiguration.cpp linked in, nothing can switch logging on.
class CLog : public Vellmar::CSingleton<CLog>
{
public:
    // Additional line sink (the editor's log view). Receives each finished line
    // with its end-of-line, on the writing thread, serialised with the other
    // outputs; SetOutput(nullptr) returns only once no Write is using the sink.
    class Output
    {
    public:
        virtual void WriteLine(const std::string& line) = 0;
        virtual ~Output() = default;
    };

    // The whole configuration, built by the reader and swapped in as a whole.
    struct Settings
    {
        std::map<std::string, int, std::less<>> categoryLevels;
        std::string outputFilePath; // after opening: the decorated path used
        int rotationCount = 0;
        bool extendedFileName = true;
        bool logInRelease = false; // console output switch
        bool outputColours = true;
        bool stdoutRedirected = false; // set when the output file was opened
        bool csvFormat = false;
        std::ofstream outputFile;
    };

    ~CLog() override;

    // Any thread, the audio thread included. With logging off it costs the two
    // flag loads; otherwise it may add the category (level 3) and allocate.
    bool IsActive(std::string_view category, int level)
    {
        if (!logInRelease.load(std::memory_order_relaxed) && !stdoutRedirected.load(std::memory_order_relaxed))
            return false;
        return IsCategoryActive(category, level);
    }

    // Any thread. Writes one line built from the stream's text to the file or
    // the console, and to the sink.
    void Write(std::string_view category, int level, const std::ostringstream& message);

    // Values are inserted one after the other (no separators) only when the
    // category is active at the level.
    template <typename... Values>
    static void Log(std::string_view category, int level, const Values&... values)
    {
        CLog& log = GetInstance();
        if (!log.IsActive(category, level))
            return;
        std::ostringstream stream;
        (stream << ... << values);
        log.Write(category, level, stream);
    }

    // Source-locating forms (CLogForms.cpp; the CLOG_ macros below fill in
    // the location). A source file's name is the part of its path after the
    // last "/" or "\"; a function's own name the part after the last ":".
    static std::string_view SourceFileName(std::string_view path);
    static std::string_view FunctionName(std::string_view qualifiedName);

    // Inserts the trace prefix "<file name>:<line> [<function's own name>] ".
    struct Location
    {
        std::string_view file;
        int line;
        std::string_view function;
    };
    // Inserts "\n[LOG] ## <name> = <value>"; the value is formatted only when
    // the line is written. Lives for the statement that makes it.
    template <typename T>
    struct NamedValue
    {
        std::string_view name;
        const T& value;
    };
    template <typename T>
    static NamedValue<T> Named(std::string_view name, const T& value)
    {
        return {name, value};
    }

    // Failed condition, level 4: "Condition failed  => <condition>\nin file :
    // <file name>:<line>\n" followed by the values (message pieces, Named
    // values, a Location). Only logs; the caller goes on.
    template <typename... Values>
    static void LogConditionFailed(std::string_view category, std::string_view condition, std::string_view file,
                                   int line, const Values&... values)
    {
        Log(category, 4, "Condition failed  => ", condition, "\nin file : ", SourceFileName(file), ":", line, "\n",
            values...);
    }

    // Assertion report. When the category passes level 4, writes at level 4
    // "assert fail  => <expression>\nat file : <file name>:<line>\n" followed
    // by the message pieces. Then, when the category passes level 5 ("except"
    // configured), throws std::logic_error carrying the expression text;
    // otherwise returns whether it passes level 6. False while logging is off.
    template <typename... Values>
    static bool LogAssertion(std::string_view category, std::string_view expression, std::string_view file, int line,
                             const Values&... message)
    {
        CLog& log = GetInstance();
        if (log.IsActive(category, 4)) {
            std::ostringstream stream;
            stream << "assert fail  => " << expression << "\nat file : " << SourceFileName(file) << ':' << line << '\n';
            (stream << ... << message);
            log.Write(category, 4, stream);
        }
        if (log.IsActive(category, 5))
            ThrowAssertion(expression);
        return log.IsActive(category, 6);
    }

    // Configuration reader (CLogConfiguration.cpp). The caller holds Mutex().
    // Reads "log.conf" into fresh settings, swaps them in, then opens the output
    // file (the override, when not empty, replaces its path).
    void LoadConfiguration(const std::string& configurationPath, const std::string& outputFileOverride, bool verbose);
    // Parses "log.conf" text into fresh settings; echoes the known keys and
    // reports malformed lines on the standard output.
    static Settings ReadConfiguration(std::istream& file);
    // The suffix of an extended log file name for a logger created at the time
    // (100 ns ticks since 1970-01-01 UTC, shown in local time),
    // e.g. "_2024_Jan__5_14-03-22".
    static std::string DateSuffix(int64_t ticks);

    // Takes Mutex() itself; adds the category when absent.
    void SetCategoryLevel(std::string_view category, int level);
    // Exact level name to number; any other text is reported and gives 4.
    static int ParseLevel(std::string_view name);
    // Empty for a level outside 0..6.
    static const char* LevelName(int level);
    // Installs one sink, or removes the current one when given null.
    void SetOutput(Output* output);

    std::mutex& Mutex() { return mutex; }
    // The caller holds Mutex(); the category levels are read with GetCategoryLevels.
    const Settings& GetSettings() const { return settings; }
    // The folder of the output file, else the system's temporary folder: where
    // diagnostic dumps go. Takes Mutex() itself.
    std::string GetLogFolder();
    // Snapshot of the category table (IsActive may extend it at any time).
    std::map<std::string, int, std::less<>> GetCategoryLevels() const;

protected:
    friend class Vellmar::CSingleton<CLog>;
    CLog();

private:
    bool IsCategoryActive(std::string_view category, int level);
    [[noreturn]] static void ThrowAssertion(std::string_view expression);
    std::string FormatLine(std::string_view category, int level, std::string_view message) const;
    // Configuration reader side.
    void ReplaceSettings(Settings&& fresh);
    void OpenOutputFile();
    // writeMutex held: points the standard output at the open file, or gives
    // it back its earlier buffer.
    void RedirectStdout();
    void RestoreStdout();

    // There is no console window to own on this platform: console output is
    // the process's standard output.
    Output* output = nullptr; // guarded by writeMutex
    uint8_t categoryWidth = 11;
    Settings settings; // changed under mutex + writeMutex; categoryLevels also under tableMutex
    int64_t startTime = 0; // 100 ns ticks since 1970-01-01 UTC
    std::mutex mutex;
    // Mirrors of the two switches, read without a lock.
    std::atomic<bool> logInRelease{false};
    std::atomic<bool> stdoutRedirected{false};
    mutable std::shared_mutex tableMutex; // categoryLevels
    std::recursive_mutex writeMutex;      // outputs, sink, write-side settings (a sink may log)
    std::streambuf* previousStdout = nullptr; // guarded by writeMutex
};

// Logs the message at level 4 under the category.
void LogCategoryError(const std::string& category, const std::string& message);

// Plug-in instance count of the process (CLogConfiguration.cpp).
struct FirstCtorLastDtor
{
    static std::mutex& Mutex();
    static inline int Id = 0; // guarded by Mutex()
};

// Each plug-in instance's construction: the first instance of the process
// (count 0) reads "log.conf" found through the resource folders; then counts
// the instance.
void InitLogging();
// Each plug-in instance's destruction: uncounts it; the last one destroys the
// logger, so that the next first instance reads "log.conf" again.
void ReleaseLogging();

std::ostream& operator<<(std::ostream& stream, const CLog::Location& location);

template <typename T>
std::ostream& operator<<(std::ostream& stream, const CLog::NamedValue<T>& named)
{
    return stream << "\n[LOG] ## " << named.name << " = " << named.value;
}

// The source-locating log calls. Each formats its pieces only when the
// category passes the level.
//   CLOG_TRACE(category, level, values...)  "<file>:<line> [<function>] " + values
//   CLOG_IN(category, values...)            "In : " + trace prefix + values, level 0
//   CLOG_OUT(category, values...)           "Out : " + trace prefix + values, level 0
//   CLOG_CHECK(condition, category, values...)
//       evaluates to the condition; when false, logs the failed-condition form
//   CLOG_ASSERT(condition, category, message...)
//       evaluates to the condition; when false, makes the assertion report
//   CLOG_VALUE(expression)  a reported value named by its own text
#define CLOG_HERE (CLog::Location{__FILE__, __LINE__, __func__})
#define CLOG_VALUE(expression) CLog::Named(#expression, (expression))
#define CLOG_TRACE(category, level, ...) CLog::Log((category), (level), CLOG_HERE __VA_OPT__(, ) __VA_ARGS__)
#define CLOG_IN(category, ...) CLog::Log((category), 0, "In : ", CLOG_HERE __VA_OPT__(, ) __VA_ARGS__)
#define CLOG_OUT(category, ...) CLog::Log((category), 0, "Out : ", CLOG_HERE __VA_OPT__(, ) __VA_ARGS__)
#define CLOG_CHECK(condition, category, ...)                                                                           \
    (static_cast<bool>(condition)                                                                                      \
         ? true                                                                                                        \
         : (CLog::LogConditionFailed((category), #condition, __FILE__, __LINE__ __VA_OPT__(, ) __VA_ARGS__), false))
#define CLOG_ASSERT(condition, category, ...)                                                                          \
    (static_cast<bool>(condition)                                                                                      \
         ? true                                                                                                        \
         : (CLog::LogAssertion((category), #condition, __FILE__, __LINE__ __VA_OPT__(, ) __VA_ARGS__), false))
