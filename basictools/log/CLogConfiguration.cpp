// The configuration reader of CLog: "log.conf", the output file and the first
// plug-in instance. Deliverables without it keep their logger switched off.
#include "basictools/log/CLog.h"
#include "basictools/log/CLogModuleOptions.h"

#include "basictools/resources/Resources.h"
#include "basictools/system/KnownFolders.h"
#include "basictools/text/stlutils.h"

#include <atomic>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <vector>

namespace {
// LoadConfiguration looks at this switch just after it has read a "log.conf", so a change takes
// effect with the next file read and leaves an output file already open where it is.
std::atomic<bool> gFolderPlaceholders{false};
} // namespace

void SetLogFolderPlaceholders(bool replace) { gFolderPlaceholders.store(replace); }

// Works in a single pass: it takes the first "${", looks for its closing brace, picks the folder
// by the exact, case-sensitive name and splices it in. The inserted folder is not scanned again,
// and a second placeholder stays as written. The text is changed only by the last step, so a false
// result leaves it as it was.
bool ReplaceFolderPlaceholder(std::string& text, const std::string& confFolder)
{
    const size_t begin = text.find("${");
    if (begin == std::string::npos)
        return true;
    // Searching from the "${" skips an earlier brace: "}x${CONF_DIR}/a.log" still finds the right
    // pair.
    const size_t end = text.find('}', begin);
    // An unclosed "${" counts as ordinary text, not as a failure.
    if (end == std::string::npos)
        return true;
    // The name keeps its delimiters: for "${CONF_DIR}/aax.log", begin is 0 and end is 10, which
    // gives the 11 characters "${CONF_DIR}".
    const std::string name = text.substr(begin, end + 1 - begin);
    std::string folder;
    if (name == "${CONF_DIR}")
        folder = confFolder;
    else if (name == "${DESKTOP_DIR}" || name == "${DOWNLOADS_DIR}") {
        if (!GetKnownFolderPath(name == "${DESKTOP_DIR}" ? KnownFolder::Desktop : KnownFolder::Downloads, folder))
            return false;
    } else if (name == "${USER_DIR}") {
        const char* home = std::getenv("HOME");
        // An empty HOME is refused like an unset one; otherwise "${USER_DIR}/a.log" would turn
        // into "/a.log" at the root of the file system.
        if (home == nullptr || *home == '\0')
            return false;
        folder = home;
    } else
        return false;
    text.replace(begin, end + 1 - begin, folder);
    return true;
}

namespace {

bool StartsWith(const std::string& text, std::string_view prefix)
{
    // Starting the backward search at position 0 lets it match there only, so the rest of the text
    // is not scanned.
    return text.rfind(prefix, 0) == 0;
}

void PrintLine(const std::string& text)
{
    // The flush of std::endl matters around a redirection: the line has left the stream before
    // std::cout is given another buffer.
    std::cout << text << std::endl;
}

} // namespace

CLog::Settings CLog::ReadConfiguration(std::istream& file)
{
    Settings fresh;
    // Acts on the category lines below it only: "gui error", "DebugAllFlag 1", "midi notice" gives
    // gui 4 and midi 0. Once it is 1 or more, level names are not parsed, so an unknown one is not
    // reported either.
    int debugAll = 0;
    std::string line;
    while (std::getline(file, line)) {
        // getline takes the "\n" but leaves the "\r" of a CRLF file, and "info\r" would not match
        // any level name.
        std::erase_if(line, [](char c) { return c == '\n' || c == '\r'; });
        // Comment marks count in the first column only; " # a comment" goes on to the word count
        // and is reported as malformed.
        if (line.find_first_not_of(" \t") == std::string::npos || StartsWith(line, "//") || StartsWith(line, "#"))
            continue;
        const std::vector<std::string> words = stlutils::Split(line, " \t");
        // Two words exactly, so a value cannot contain a blank: an OutputFile path with a space in
        // it makes the whole line malformed.
        if (words.size() != 2) {
            if (!StartsWith(words[0], "PERF_"))
                PrintLine("## WARNING : this line is ignored as not well-formed " + line);
            continue;
        }
        const std::string& key = words[0];
        const std::string& value = words[1];
        if (StartsWith(key, "PERF_"))
            continue;
        const bool known = key == "OutputFile" || key == "ExtendedFilename" || key == "LogRotate" ||
                           key == "LogInRelease" || key == "LogOutputColors" || key == "DebugAllFlag" ||
                           key == "CsvFormat";
        if (!known) {
            const int level = debugAll < 1 ? ParseLevel(value) : 0;
            // The first line for a category wins: "gui info" followed by "gui error" leaves gui at
            // 1.
            fresh.categoryLevels.try_emplace(key, level);
            continue;
        }
        PrintLine("## " + key + " : " + value);
        // Text that is not a number gives 0, which turns a switch off: "LogInRelease yes" leaves
        // the console output off.
        const int number = std::atoi(value.c_str());
        if (key == "OutputFile") {
            fresh.outputFilePath = value;
        } else if (key == "ExtendedFilename") {
            // Together with the LogRotate branch this makes rotation win in either order: a
            // rotation count read earlier blocks the key here, and one read later clears the flag
            // again.
            if (fresh.rotationCount == 0)
                fresh.extendedFileName = number > 0;
        } else if (key == "LogRotate") {
            fresh.rotationCount = number;
            if (number > 0)
                fresh.extendedFileName = false;
        } else if (key == "LogInRelease") {
            fresh.logInRelease = number > 0;
        } else if (key == "LogOutputColors") {
            fresh.outputColours = number > 0;
        } else if (key == "DebugAllFlag") {
            // stoi throws on text such as "yes" and on a number out of range; catching it here
            // lets the rest of the file still be read.
            try {
                debugAll = std::stoi(value);
            } catch (const std::exception&) {
                debugAll = 0;
            }
        } else {
            fresh.csvFormat = number > 0;
        }
    }
    return fresh;
}

std::string CLog::DateSuffix(int64_t ticks)
{
    // The division drops the part below a second: 9999999 further ticks still give the same
    // suffix.
    const std::time_t seconds = static_cast<std::time_t>(ticks / 10000000);
    char buffer[64] = {};
    if (ctime_r(&seconds, buffer) == nullptr)
        return {};
    std::string text = buffer; // "Fri Jan  5 14:03:22 2024\n"
    std::erase(text, '\n');
    for (char& c : text) {
        if (c == ' ')
            c = '_';
        else if (c == ':')
            c = '-';
    }
    // Traced: "Fri_Jan__5_14-03-22_2024" gives the year "2024"; cutting the last five characters
    // and the weekday leaves "_Jan__5_14-03-22", and the result is "_2024_Jan__5_14-03-22". The
    // double underscore comes from ctime_r padding a one-digit day with a blank.
    const std::string year = text.substr(text.rfind('_') + 1);
    const std::string withoutYear = text.substr(0, text.size() >= 5 ? text.size() - 5 : 0);
    const size_t firstBlank = withoutYear.find('_');
    return "_" + year + (firstBlank != std::string::npos ? withoutYear.substr(firstBlank) : std::string());
}

void CLog::ReplaceSettings(Settings&& fresh)
{
    // Both locks are taken in one step, which avoids a deadlock whatever order another thread
    // takes them in.
    std::scoped_lock lock(writeMutex, tableMutex);
    // Must come before the swap: the old output file moves into the caller's object and is closed
    // when that is destroyed, so std::cout may not point at it any longer.
    RestoreStdout();
    std::swap(settings, fresh);
    logInRelease.store(settings.logInRelease, std::memory_order_relaxed);
    stdoutRedirected.store(settings.stdoutRedirected, std::memory_order_relaxed);
}

// An empty path or a file that cannot be opened keeps the present settings, yet the output file is
// still opened again at the end. The override is applied after reading, so it wins over OutputFile
// but still gets the rotation index or date suffix.
void CLog::LoadConfiguration(const std::string& configurationPath, const std::string& outputFileOverride, bool verbose)
{
    if (configurationPath.empty()) {
        PrintLine("#### Log conf file empty.");
    } else {
        std::cout << std::left;
        std::ifstream file(configurationPath);
        if (!file.is_open()) {
            if (verbose)
                PrintLine("Conf file " + configurationPath + " not found.");
        } else {
            Settings fresh = ReadConfiguration(file);
            if (gFolderPlaceholders.load()) {
                // A placeholder that cannot be replaced stays as written.
                const size_t slash = configurationPath.rfind('/');
                ReplaceFolderPlaceholder(fresh.outputFilePath,
                                         slash == std::string::npos ? std::string() : configurationPath.substr(0, slash));
            }
            ReplaceSettings(std::move(fresh));
        }
    }
    if (!outputFileOverride.empty())
        settings.outputFilePath = outputFileOverride;
    if (settings.outputFile.is_open()) {
        // Kept settings: the file in use is closed and opened again.
        std::scoped_lock lock(writeMutex);
        // The standard output gets its earlier buffer back before the close, so nothing is printed
        // into a closed file in between.
        RestoreStdout();
        settings.outputFile.close();
        settings.stdoutRedirected = false;
        stdoutRedirected.store(false, std::memory_order_relaxed);
    }
    OpenOutputFile();
}

void CLog::OpenOutputFile()
{
    std::string path = settings.outputFilePath;
    if (!path.empty()) {
        if (path.find_first_of("/\\") == std::string::npos) {
            std::string desktop;
            GetKnownFolderPath(KnownFolder::Desktop, desktop);
            path = desktop + "/" + path;
        }
        // Rotation comes first, so a name gets either an index before its extension or a date
        // after it, not both.
        if (settings.rotationCount > 0) {
            const int64_t count = settings.rotationCount;
            // A dot followed by a separator belongs to a folder: "dir.d/log" has no extension, so
            // the index goes at the end, as in "dir.d/log_1".
            size_t point = path.rfind('.');
            if (point == std::string::npos || path.find_first_of("/\\", point) != std::string::npos)
                point = path.size();
            const std::string counterPath = path.substr(0, point) + "_N" + path.substr(point);
            // Stays 0 when the counter file is missing, empty or not a number. The inner block
            // closes that file before it is written again below.
            int64_t index = 0;
            {
                std::ifstream counter(counterPath);
                int64_t value = 0;
                // Reduced first: the largest counter value has no successor.
                if (counter >> value)
                    index = ((value % count + count) % count + 1) % count;
            }
            // Stores the index now in use, not the next one; the temporary stream is closed at the
            // end of the statement.
            std::ofstream(counterPath, std::ios::trunc) << index;
            path.insert(point, "_" + std::to_string(index));
        } else if (settings.extendedFileName) {
            path += DateSuffix(startTime);
        }
    }
    // Opened before writeMutex is taken, so a slow file system does not hold up the threads that
    // are logging.
    std::ofstream file;
    if (!path.empty())
        file.open(path, std::ios::out | std::ios::trunc);
    std::scoped_lock lock(writeMutex);
    // Stored even when the open failed; stdoutRedirected then stays false.
    settings.outputFilePath = path;
    if (!file.is_open())
        return;
    settings.outputFile = std::move(file);
    settings.stdoutRedirected = true;
    stdoutRedirected.store(true, std::memory_order_relaxed);
    // This line still goes to the earlier standard output; the one after RedirectStdout is the
    // first line of the file.
    PrintLine("#### Redirect stdout to file " + path);
    RedirectStdout();
    PrintLine("#### Stdout redirected to file " + path);
}

std::mutex& FirstCtorLastDtor::Mutex()
{
    static std::mutex instanceMutex;
    return instanceMutex;
}

void InitLogging()
{
    // Held during the whole load, so a second instance built at the same time waits until the
    // logger is configured. The logger's own mutex is taken inside this one.
    std::lock_guard<std::mutex> lock(FirstCtorLastDtor::Mutex());
    if (FirstCtorLastDtor::Id == 0) {
        std::string folder;
        if (Vellmar::Resources::GetInstance().FindFile("log.conf", folder, true)) {
            CLog& log = CLog::GetInstance();
            std::lock_guard<std::mutex> logLock(log.Mutex());
            log.LoadConfiguration(folder + "log.conf", "", true);
        }
    }
    // Counts the instance even when no "log.conf" was found, so later instances do not search for
    // it again.
    ++FirstCtorLastDtor::Id;
}

void ReleaseLogging()
{
    std::lock_guard<std::mutex> lock(FirstCtorLastDtor::Mutex());
    // The comparison uses the count before the decrement: 2 becomes 1 and keeps the logger, 1
    // becomes 0 and destroys it. Without a "log.conf" there may be no logger to destroy.
    if (FirstCtorLastDtor::Id-- <= 1 && CLog::HasInstance())
        CLog::DestroyInstance();
}
