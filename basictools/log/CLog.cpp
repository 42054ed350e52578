#include "basictools/log/CLog.h"

#include <chrono>
#include <iostream>

// Minimal logger core; configuration reading and file output follow.

namespace {
constexpr const char* levelNames[] = {"debug", "info", "notice", "warning", "error", "except", "assert"};
}

CLog::CLog()
{
    using namespace std::chrono;
    startTime = duration_cast<microseconds>(system_clock::now().time_since_epoch()).count() * 10;
    std::cout.clear();
}

CLog::~CLog() = default;

bool CLog::IsActive(std::string_view category, int level)
{
    if (!settings.logInRelease && !settings.stdoutRedirected)
        return false;
    std::lock_guard<std::mutex> lock(mutex);
    auto it = settings.categoryLevels.find(category);
    if (it == settings.categoryLevels.end())
        it = settings.categoryLevels.emplace(std::string(category), 3).first;
    return level >= it->second;
}

void CLog::Write(std::string_view category, int level, const std::ostringstream& message)
{
    std::ostringstream line;
    line << "| " << std::string(category) << " | " << LevelName(level) << " | " << message.str() << '\n';
    std::cout << line.str() << std::flush;
    if (Output* sink = output.load())
        sink->WriteLine(line.str());
}

void CLog::LoadConfiguration(const std::string&, const std::string&, bool) {}

void CLog::SetCategoryLevel(std::string_view category, int level)
{
    std::lock_guard<std::mutex> lock(mutex);
    settings.categoryLevels[std::string(category)] = level;
}

int CLog::ParseLevel(std::string_view name)
{
    for (int i = 0; i < 7; ++i)
        if (name == levelNames[i])
            return i;
    return 4;
}

const char* CLog::LevelName(int level)
{
    return level >= 0 && level < 7 ? levelNames[level] : "";
}

void CLog::SetOutput(Output* sink) { output.store(sink); }

void LogCategoryError(const std::string& category, const std::string& message)
{
    CLog::Log(category, 4, message);
}

void InitLogging() {}
