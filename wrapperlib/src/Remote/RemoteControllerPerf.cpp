// perf: recordings and dumps of the instance's performance manager.

#include "wrapperlib/src/Remote/RemoteController.h"

#include "basictools/text/CNumberText.h"
#include "duvezezorizido/src/Performance/IPerformanceManager.h"
#include "wrapperlib/src/VST3/BaseController.h"

namespace Vellmar::WrapperLib {

namespace {
constexpr const char* kDefaultRecordingName = "FromVrc";
constexpr const char* kDefaultDumpFile = "perflog.json";
} // namespace

std::string RemoteController::Perf(const Tokens& tokens)
{
    Performance::IPerformanceManager* manager = controller != nullptr ? controller->GetPerformanceManager() : nullptr;
    if (manager == nullptr)
        return "Error: no access to perf manager.";
    if (tokens.size() < 2)
        return "Error: incorrect number of arguements in command 'perf'";
    const std::string& action = tokens[1];
    if (action == "start")
    {
        manager->StartRecording(tokens.Get(2).empty() ? kDefaultRecordingName : tokens[2].c_str());
        return "Started recording performance statistics.";
    }
    if (action == "stop")
    {
        manager->StopRecording();
        return "Stopped recording performance statistics.";
    }
    if (action == "dump")
    {
        const std::string file = tokens.Get(2).empty() ? kDefaultDumpFile : tokens[2];
        DuveZezorizIdo::Performance::DumpOptions options{true, true, true, false, true};
        // The file-name word counts too: "perf dump no_named_dps" writes "no_named_dps".
        for (size_t i = 2; i < tokens.size(); ++i)
        {
            if (tokens[i] == "no_named_dps")
                options.named = false;
            else if (tokens[i] == "only_named_dps")
                options = {false, false, true, options.ignoreRecording, options.clearRecording};
        }
        // The client reads the reply, not the log: a file that was not written
        // is not reported as dumped.
        if (!manager->DumpStatistics(file.c_str(), options))
            return "Error: could not write performance statistics to file '" + file + "'.";
        return "Dumped performance statistics to file '" + file + "'.";
    }
    if (action == "clean_named_dps")
    {
        manager->ClearNamedDataPoints();
        return {};
    }
    if (action == "get_named_dp_value")
    {
        char unit[2] = {};
        float value = 0.0f;
        if (!manager->GetNamedDataPoint(tokens.Get(2).c_str(), unit, value))
            return "null";
        return FormatFixedC(value);
    }
    return "Error: unknown perf command '" + action + "'";
}

} // namespace Vellmar::WrapperLib
