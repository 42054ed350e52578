#pragma once

#include "basictools/CSingleton.h"

#include <atomic>
#include <cstdint>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <string_view>

// Process-wide logger of each deliverable. A message passes when logging is on
// (log in release or standard output redirected) and its level is at least the
// level configured for its category (3 for a category met for the first time).
// Levels: 0 debug, 1 info, 2 notice, 3 warning, 4 error, 5 except, 6 assert.
class CLog : public Vellmar::CSingleton<CLog>
{
public:
    // Additional line sink (the editor's log view). Receives each finished line
    // with its end-of-line, on the writing thread.
    class Output
    {
    public:
        virtual void WriteLine(const std::string& line) = 0;
        virtual ~Output() = default;
    };

    // The whole configuration, built by the reader and swapped in one piece.
    struct Settings
    {
        std::map<std::string, int, std::less<>> categoryLevels;
        std::string outputFilePath;
        int rotationCount = 0;
        bool extendedFileName = true;
        bool logInRelease = false;
        bool outputColours = true;
        bool stdoutRedirected = false;
        bool csvFormat = false;
        std::ofstream outputFile;
    };

    ~CLog() override;

    // Any thread; with logging off costs two flag tests.
    bool IsActive(std::string_view category, int level);
    // Writes one line built from the stream's text.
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

    // The caller holds Mutex(). Reads "log.conf" into fresh settings and swaps them in.
    void LoadConfiguration(const std::string& configurationPath, const std::string& outputFileOverride, bool verbose);
    // Takes the mutex itself.
    void SetCategoryLevel(std::string_view category, int level);
    static int ParseLevel(std::string_view name);
    static const char* LevelName(int level);
    // Installs one sink, or removes the current one when given null.
    void SetOutput(Output* output);

    std::mutex& Mutex() { return mutex; }
    const Settings& GetSettings() const { return settings; }

protected:
    friend class Vellmar::CSingleton<CLog>;
    CLog();

private:
    int consoleOwned = 0;
    std::atomic<Output*> output{nullptr};
    uint8_t categoryWidth = 11;
    Settings settings;
    int64_t startTime = 0; // 100 ns ticks since 1970-01-01 UTC
    std::mutex mutex;
};

// Logs the message at level 4 under the category.
void LogCategoryError(const std::string& category, const std::string& message);

// First plug-in instance: reads "log.conf" found through the resource folders.
void InitLogging();
