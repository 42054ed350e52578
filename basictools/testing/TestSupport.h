#pragma once

// Helpers for tests: their own folders, environment and working directory,
// captured standard output and log lines, thrown messages. Header-only, for
// *_test.cpp files.

#include "basictools/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/resources/Resources.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <mutex>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace testsupport {

// A fresh folder under the system's temporary folder, removed with its content.
class TempFolder
{
public:
    TempFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "kestrolyn-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("mkdtemp failed");
        path = pattern;
    }
    ~TempFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // Creates the folders and an empty or given file; returns its full path.
    std::string MakeFile(const std::string& relativePath, const std::string& content = {}) const
    {
        const std::filesystem::path file = std::filesystem::path(path) / relativePath;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << content;
        return file.string();
    }
    std::string MakeFolder(const std::string& relativePath) const
    {
        const std::filesystem::path folder = std::filesystem::path(path) / relativePath;
        std::filesystem::create_directories(folder);
        return folder.string();
    }
    // The full path of a name inside the folder (nothing is created).
    std::string operator/(const std::string& name) const { return path + "/" + name; }

    std::string path; // no trailing "/"
};

// The whole content of a file, byte for byte; empty when it cannot be read.
inline std::string ReadFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Sets (or, given nullopt, unsets) a variable and restores it afterwards.
class ScopedEnvironment
{
public:
    ScopedEnvironment(const char* variable, std::optional<std::string> value)
        : name(variable)
    {
        if (const char* old = std::getenv(variable))
            previous = old;
        Apply(value);
    }
    ~ScopedEnvironment() { Apply(previous); }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    void Apply(const std::optional<std::string>& value)
    {
        if (value)
            setenv(name.c_str(), value->c_str(), 1);
        else
            unsetenv(name.c_str());
    }

    std::string name;
    std::optional<std::string> previous;
};

// Switches the C library's number format (LC_NUMERIC) to a locale with a
// comma as its decimal point while it lives, as hosts built on some GUI
// toolkits do for the whole process; restores the previous one afterwards.
// Name() is empty when the machine has no such locale (scripts/setup.sh
// generates de_DE.UTF-8). Not thread-safe: setlocale is process-wide.
class ScopedCommaDecimalLocale
{
public:
    ScopedCommaDecimalLocale()
        : previous(std::setlocale(LC_NUMERIC, nullptr))
    {
        for (const char* candidate : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "nl_NL.UTF-8", "it_IT.UTF-8"})
            if (std::setlocale(LC_NUMERIC, candidate) != nullptr && std::string(std::localeconv()->decimal_point) == ",")
            {
                name = candidate;
                return;
            }
        std::setlocale(LC_NUMERIC, previous.c_str());
    }
    ~ScopedCommaDecimalLocale() { std::setlocale(LC_NUMERIC, previous.c_str()); }
    ScopedCommaDecimalLocale(const ScopedCommaDecimalLocale&) = delete;
    ScopedCommaDecimalLocale& operator=(const ScopedCommaDecimalLocale&) = delete;

    const std::string& Name() const { return name; }

private:
    std::string previous;
    std::string name;
};

// Skips the test when the machine has no comma-decimal locale.
#define KESTROLYN_SKIP_WITHOUT_COMMA_LOCALE(scopedLocale)                                                           \
    if ((scopedLocale).Name().empty())                                                                              \
    GTEST_SKIP() << "no comma-decimal locale on this machine (scripts/setup.sh generates de_DE.UTF-8)"

class ScopedWorkingDirectory
{
public:
    explicit ScopedWorkingDirectory(const std::string& folder)
        : previous(std::filesystem::current_path())
    {
        std::filesystem::current_path(folder);
    }
    ~ScopedWorkingDirectory()
    {
        std::error_code ignored;
        std::filesystem::current_path(previous, ignored);
    }
    ScopedWorkingDirectory(const ScopedWorkingDirectory&) = delete;
    ScopedWorkingDirectory& operator=(const ScopedWorkingDirectory&) = delete;

private:
    std::filesystem::path previous;
};

// The process-wide resources folder, put back as it was when the guard goes:
// a test that points it at its own files leaves the next tests the folder
// they started with.
class ScopedResourcesFolder
{
public:
    ScopedResourcesFolder() : previous(Vellmar::Resources::GetInstance().GetResourcesFolder()) {}
    explicit ScopedResourcesFolder(const std::string& folder) : ScopedResourcesFolder()
    {
        Vellmar::Resources::GetInstance().SetResourcesFolder(folder);
    }
    ~ScopedResourcesFolder() { Vellmar::Resources::GetInstance().SetResourcesFolder(previous); }
    ScopedResourcesFolder(const ScopedResourcesFolder&) = delete;
    ScopedResourcesFolder& operator=(const ScopedResourcesFolder&) = delete;

private:
    std::string previous;
};

// Makes every write past the given size fail with EFBIG while it lives (the
// file-size limit of the process, with its signal ignored), so tests can make
// a write fail even as the superuser, whom permissions do not bind.
class ScopedFileSizeLimit
{
public:
    explicit ScopedFileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &previous);
        previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = previous;
        limited.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~ScopedFileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &previous);
        std::signal(SIGXFSZ, previousHandler);
    }
    ScopedFileSizeLimit(const ScopedFileSizeLimit&) = delete;
    ScopedFileSizeLimit& operator=(const ScopedFileSizeLimit&) = delete;

private:
    rlimit previous{};
    void (*previousHandler)(int) = SIG_DFL;
};

// Redirects what the standard output stream receives into a string while it lives.
class CoutCapture
{
public:
    CoutCapture() : previous(std::cout.rdbuf(text.rdbuf())) {}
    ~CoutCapture() { std::cout.rdbuf(previous); }
    CoutCapture(const CoutCapture&) = delete;
    CoutCapture& operator=(const CoutCapture&) = delete;

    std::string Text() const { return text.str(); }
    void Clear() { text.str({}); }

private:
    std::ostringstream text;
    std::streambuf* previous;
};

// Redirects what the process writes to its standard error file (fd 2,
// libraries' own prints included) into a temporary file while it lives.
class StderrCapture
{
public:
    StderrCapture()
    {
        std::fflush(stderr);
        saved = dup(2);
        const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(file, 2);
        ::close(file);
    }
    ~StderrCapture() { Restore(); }
    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;

    // Ends the capture; returns everything written meanwhile.
    std::string Text()
    {
        Restore();
        return ReadFile(path);
    }

private:
    void Restore()
    {
        if (saved < 0)
            return;
        std::fflush(stderr);
        dup2(saved, 2);
        ::close(saved);
        saved = -1;
    }

    TempFolder folder;
    std::string path = folder / "stderr.txt";
    int saved = -1;
};

// Collects the finished log lines it is given.
struct LineSink : CLog::Output
{
    void WriteLine(const std::string& line) override { lines.push_back(line); }
    std::vector<std::string> lines;
};

// Writes the text as "log.conf" in the folder and loads it into the logger;
// returns the file's path.
inline std::string LoadLogConfiguration(const TempFolder& folder, const std::string& text,
                                        const std::string& outputFileOverride = {}, bool verbose = false)
{
    const std::string path = folder.MakeFile("log.conf", text);
    CLog& log = CLog::GetInstance();
    std::lock_guard<std::mutex> lock(log.Mutex());
    log.LoadConfiguration(path, outputFileOverride, verbose);
    return path;
}

// Switches logging on through a "log.conf" of its own and collects the
// finished lines; switches it off again afterwards.
class LogCapture : public LineSink
{
public:
    explicit LogCapture(const std::string& categoryLevels)
    {
        Configure("LogInRelease 1\nLogOutputColors 0\n" + categoryLevels);
        CLog::GetInstance().SetOutput(this);
    }
    ~LogCapture() override
    {
        CLog::GetInstance().SetOutput(nullptr);
        Configure("LogInRelease 0\n");
    }

    // False with a logger that a "log.conf" cannot switch on.
    static bool Active(std::string_view category, int level) { return CLog::GetInstance().IsActive(category, level); }

    // The captured lines holding the text, written at the level.
    std::vector<std::string> Matching(int level, const std::string& text) const
    {
        std::vector<std::string> found;
        const std::string levelField = std::string(" | ") + CLog::LevelName(level);
        for (const std::string& line : lines)
            if (line.find(text) != std::string::npos && line.find(levelField) != std::string::npos)
                found.push_back(line);
        return found;
    }

private:
    void Configure(const std::string& text) { LoadLogConfiguration(folder, text); }

    TempFolder folder;
};

// The message part of a CException text, which ends with "(<source>:<line>)".
inline std::string MessageOf(const Vellmar::CException& exception)
{
    const std::string text = exception.what();
    return text.substr(0, text.rfind('('));
}

// The "(<source>:<line>)" that ends a CException text.
inline std::string SourceOf(const Vellmar::CException& exception)
{
    const std::string text = exception.what();
    return text.substr(text.rfind('('));
}

// The message of the CException the function throws; a test failure when it throws none.
template <typename Function>
std::string ThrownMessage(Function&& function)
{
    try {
        function();
    } catch (const Vellmar::CException& exception) {
        return MessageOf(exception);
    }
    ADD_FAILURE() << "no CException thrown";
    return {};
}

// The source that a "(<source>:<line>)" names, without its line; empty for
// any other text. For errors whose line moves with the code.
inline std::string SourceNameOf(const std::string& located)
{
    const size_t colon = located.rfind(':');
    if (located.size() < 3 || located.front() != '(' || colon == std::string::npos)
        return {};
    return located.substr(1, colon - 1);
}

// The source of the CException the function throws; a test failure when it throws none.
template <typename Function>
std::string ThrownSource(Function&& function)
{
    try {
        function();
    } catch (const Vellmar::CException& exception) {
        return SourceOf(exception);
    }
    ADD_FAILURE() << "no CException thrown";
    return {};
}

} // namespace testsupport
