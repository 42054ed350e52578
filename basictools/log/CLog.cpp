/*
 * Filters messages by category level, formats them as table or CSV lines and writes them to
 * std::cout and an optional sink. With redirection on, std::cout feeds a relay that forwards to
 * the log file, so other output to std::cout lands there too. writeMutex covers writing and the
 * sink, while tableMutex covers the category levels.
 */
#include "basictools/log/CLog.h"

#include <chrono>
#include <filesystem>
#include <iomanip>
#include <iostream>

#include <unistd.h>

namespace {

// The index is the level, so the order matters: 3 is a warning and 4 an error, as the colour
// choice in Write expects.
constexpr const char* levelNames[] = {"debug", "info", "notice", "warning", "error", "except", "assert"};
constexpr char escape = 27;

int64_t NowTicks()
{
    using namespace std::chrono;
    // Counts in units of 100 ns, so 10000 ticks make one millisecond, the divisor FormatLine uses.
    return duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count() / 100;
}

// Unbuffered forwarder that serialises every insertion into the standard
// output, so that lines from several threads (the logger, the performance
// reports) cannot corrupt the file buffer it forwards to. It is never freed:
// a stream may still hold it while the logger goes away.
class StdoutRelay : public std::streambuf
{
public:
    void SetTarget(std::streambuf* target)
    {
        std::lock_guard<std::mutex> lock(relayMutex);
        current = target;
    }

protected:
    int_type overflow(int_type c) override
    {
        std::lock_guard<std::mutex> lock(relayMutex);
        // An eof argument carries no character to store; not_eof turns it into a value that
        // reports success.
        if (traits_type::eq_int_type(c, traits_type::eof()))
            return traits_type::not_eof(c);
        // Without a target the character is dropped but reported as written, so the stream does
        // not enter a failed state.
        return current != nullptr ? current->sputc(traits_type::to_char_type(c)) : c;
    }

    std::streamsize xsputn(const char* text, std::streamsize count) override
    {
        std::lock_guard<std::mutex> lock(relayMutex);
        return current != nullptr ? current->sputn(text, count) : count;
    }

    int sync() override
    {
        std::lock_guard<std::mutex> lock(relayMutex);
        return current != nullptr ? current->pubsync() : 0;
    }

private:
    std::mutex relayMutex;
    std::streambuf* current = nullptr;
};

StdoutRelay& Relay()
{
    static StdoutRelay* relay = new StdoutRelay();
    return *relay;
}

// The module's unload (or the process's exit) destroys a logger that still exists.
struct DestroyLoggerAtUnload
{
    ~DestroyLoggerAtUnload() { CLog::DestroyInstance(); }
} destroyLoggerAtUnload;

} // namespace

CLog::CLog() : startTime(NowTicks())
{
    // Resets error flags, since a stream with a failure recorded earlier would ignore every later
    // write.
    std::cout.clear();
}

CLog::~CLog()
{
    std::lock_guard<std::recursive_mutex> lock(writeMutex);
    // Must happen while the log file still exists, because the relay forwards into that file's
    // buffer.
    RestoreStdout();
}

bool CLog::IsCategoryActive(std::string_view category, int level)
{
    {
        // The usual case is a known category, which many threads can look up at once under the
        // shared lock.
        std::shared_lock<std::shared_mutex> lock(tableMutex);
        auto it = settings.categoryLevels.find(category);
        if (it != settings.categoryLevels.end())
            return level >= it->second;
    }
    std::unique_lock<std::shared_mutex> lock(tableMutex);
    // Another thread may have added the category between the two locks; try_emplace then keeps
    // that entry. A new category gets level 3, so a notice (2) is refused and a warning (3)
    // passes.
    auto it = settings.categoryLevels.try_emplace(std::string(category), 3).first;
    return level >= it->second;
}

std::string CLog::FormatLine(std::string_view category, int level, std::string_view message) const
{
    const int64_t elapsedMs = (NowTicks() - startTime) / 10000;
    const long thread = static_cast<long>(gettid());
    std::ostringstream line;
    if (settings.csvFormat) {
        line << elapsedMs << ',' << thread << ',' << category << ',' << LevelName(level) << ",\"";
        for (char c : message) {
            // Doubles quotes inside the quoted CSV field: say "hi" is written as "say ""hi""".
            if (c == '"')
                line << '"';
            line << c;
        }
        line << "\"\n";
    } else {
        // setw applies to the next item only and sets a minimum, so a longer category is not cut
        // but shifts the columns after it.
        line << std::left << "| " << std::setw(9) << static_cast<int32_t>(elapsedMs) << " | T" << std::setw(5) << thread
             << " | " << std::setw(categoryWidth) << category << " | " << std::setw(7) << LevelName(level) << " | "
             << message << '\n';
    }
    return std::move(line).str();
}

void CLog::Write(std::string_view category, int level, const std::ostringstream& message)
{
    std::lock_guard<std::recursive_mutex> lock(writeMutex);
    const std::string line = FormatLine(category, level, message.view());
    // Lines bound for the file are written without colour codes.
    if (settings.outputFile.is_open()) {
        std::cout.write(line.data(), static_cast<std::streamsize>(line.size()));
        std::cout.flush();
    } else if (settings.logInRelease) {
        std::string text;
        if (settings.outputColours) {
            if (level == 3)
                text = std::string(1, escape) + "[1;33m";
            else if (level == 4)
                text = std::string(1, escape) + "[1;31m";
        }
        text += line;
        if (settings.outputColours)
            text += std::string(1, escape) + "[0m";
        std::cout.write(text.data(), static_cast<std::streamsize>(text.size()));
        std::cout.flush();
    }
    // The sink gets the plain line even if neither branch above wrote anything. WriteLine runs
    // with writeMutex held; the mutex is recursive, so a sink that logs on the same thread does
    // not block itself.
    if (output != nullptr)
        output->WriteLine(line);
}

void CLog::SetCategoryLevel(std::string_view category, int level)
{
    std::lock_guard<std::mutex> lock(mutex);
    // Joined into one string first, so the relay receives it as a single insertion that other
    // threads cannot split.
    std::cout << "[LOG] Setting category " + std::string(category) + " to level " + LevelName(level) + "\n";
    std::unique_lock<std::shared_mutex> tableLock(tableMutex);
    settings.categoryLevels.insert_or_assign(std::string(category), level);
}

int CLog::ParseLevel(std::string_view name)
{
    // The match is exact and case-sensitive: "error" gives 4, while "Warning" is reported as
    // unknown and also gives 4.
    for (int i = 0; i < 7; ++i)
        if (name == levelNames[i])
            return i;
    std::cout << "Log level " + std::string(name) + " not existing.\n";
    return 4;
}

const char* CLog::LevelName(int level)
{
    return level >= 0 && level < 7 ? levelNames[level] : "";
}

void CLog::SetOutput(Output* sink)
{
    // Waits for a Write in progress, so once this returns no other thread is still passing a line
    // to the former sink.
    std::lock_guard<std::recursive_mutex> lock(writeMutex);
    output = sink;
}

std::map<std::string, int, std::less<>> CLog::GetCategoryLevels() const
{
    std::shared_lock<std::shared_mutex> lock(tableMutex);
    return settings.categoryLevels;
}

void CLog::RedirectStdout()
{
    StdoutRelay& relay = Relay();
    relay.SetTarget(settings.outputFile.rdbuf());
    // A repeated call only changes the target. Saving the relay itself as the previous buffer
    // would make it forward to itself after a restore.
    if (std::cout.rdbuf() != &relay)
        previousStdout = std::cout.rdbuf(&relay);
}

void CLog::RestoreStdout()
{
    if (previousStdout == nullptr)
        return;
    StdoutRelay& relay = Relay();
    // Done even if std::cout has been given another buffer since, so that any stream still holding
    // the relay reaches the earlier output and not the log file.
    relay.SetTarget(previousStdout);
    if (std::cout.rdbuf() == &relay)
        std::cout.rdbuf(previousStdout);
    previousStdout = nullptr;
}

void LogCategoryError(const std::string& category, const std::string& message)
{
    CLog::Log(category, 4, message);
}

std::string CLog::GetLogFolder()
{
    std::filesystem::path folder;
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (!settings.outputFilePath.empty())
            folder = std::filesystem::path(settings.outputFilePath).parent_path();
    }
    // Also reached for a bare file name: "app.log" has no parent path, so the temporary folder is
    // returned.
    if (folder.empty())
        folder = std::filesystem::temp_directory_path();
    return folder.string();
}
