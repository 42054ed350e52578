/*
 * Measures figures in newly started copies of the running benchmark program, so that memory and
 * threads left by earlier work in this process do not count. The parent starts itself again with a
 * benchmark filter and passes a result file's path in an environment variable; the child's figures
 * come back through that file as name and value pairs. Repeated runs are reduced to a median per
 * name, which then feeds the benchmark counters.
 */
#include "product/plugin/hosttests/FreshProcess.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace KestrolynHostTests {

double ResidentBytes()
{
    // The first two fields of statm are total and resident size, both in pages, hence the
    // multiplication by the page size.
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE));
}

int ThreadCount()
{
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key)
    {
        if (key == "Threads:")
        {
            int count = 0;
            status >> count;
            return count;
        }
        // Drops the rest of the line, so that the next read starts at a key and not at a value.
        status.ignore(1 << 16, '\n');
    }
    return 0;
}

std::string FreshProcessResultPath(const char* resultVariable)
{
    // An unset variable gives an empty path, which tells the parent's process from a started
    // child.
    const char* path = std::getenv(resultVariable);
    return path != nullptr ? path : "";
}

bool RunFreshProcess(const char* resultVariable, const std::string& benchmarkFilter, size_t expected,
                     FreshProcessFigures& figures, std::string& error)
{
    const std::filesystem::path resultPath = std::filesystem::temp_directory_path()
        / ("kestrolyn-fresh-process-" + std::to_string(getpid()) + ".txt");
    const std::string prefix = std::string(resultVariable) + "=";
    const std::string variable = prefix + resultPath.string();
    std::vector<char*> environment;
    // An inherited entry for the same variable is left out, so the child finds just the path
    // appended below.
    for (char** entry = environ; *entry != nullptr; ++entry)
        if (std::string(*entry).rfind(prefix, 0) != 0)
            environment.push_back(*entry);
    environment.push_back(const_cast<char*>(variable.c_str()));
    environment.push_back(nullptr);
    char program[] = "/proc/self/exe";
    std::string filter = "--benchmark_filter=" + benchmarkFilter;
    char* arguments[] = {program, filter.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, program, &actions, nullptr, arguments, environment.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
    {
        error = "the fresh process did not start";
        return false;
    }
    int status = 0;
    waitpid(child, &status, 0);
    std::ifstream result(resultPath);
    FreshProcessFigures values;
    std::string name;
    while (result >> name)
    {
        if (name == "error")
        {
            // An "error" entry takes the rest of its line as the message and ends the reading.
            std::getline(result, error);
            break;
        }
        result >> values[name];
    }
    result.close();
    // Runs from one parent share this path, so a file left here could pass for the next child's
    // result.
    std::filesystem::remove(resultPath);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || values.size() != expected)
    {
        if (error.empty())
            error = "the fresh process failed";
        return false;
    }
    figures = std::move(values);
    return true;
}

FreshProcessFigures MedianFigures(const std::vector<FreshProcessFigures>& runs)
{
    FreshProcessFigures median;
    if (runs.empty())
        return median;
    for (const auto& [name, ignored] : runs.front())
    {
        std::vector<double> values;
        for (const FreshProcessFigures& run : runs)
            if (const auto found = run.find(name); found != run.end())
                values.push_back(found->second);
        std::sort(values.begin(), values.end());
        // With an even count this is the upper middle value: of four sorted values, the third.
        median[name] = values[values.size() / 2];
    }
    return median;
}

bool MeasureFreshProcesses(const char* resultVariable, const std::string& benchmarkFilter, size_t expected,
                           int runs, FreshProcessFigures& median, std::string& error)
{
    // This first run must succeed but is not measured: runs = 5 starts six processes.
    FreshProcessFigures figures;
    if (!RunFreshProcess(resultVariable, benchmarkFilter, expected, figures, error))
        return false;
    std::vector<FreshProcessFigures> measured;
    for (int run = 0; run < runs; ++run)
    {
        if (!RunFreshProcess(resultVariable, benchmarkFilter, expected, figures, error))
            return false;
        measured.push_back(figures);
    }
    median = MedianFigures(measured);
    return true;
}

void SetResidentCounters(benchmark::State& state, FreshProcessFigures& figures, int instances)
{
    state.counters["mb_one_instance"] = figures["first_mb"];
    state.counters["mb_sixteen_instances"] = figures["sixteen_mb"];
    // The first instance's cost is left out: 40 MB for one and 190 MB for 16 give 150 / 15 = 10 MB
    // each. Needs instances above 1.
    state.counters["mb_per_instance"] = (figures["sixteen_mb"] - figures["first_mb"]) / (instances - 1);
}

} // namespace KestrolynHostTests
