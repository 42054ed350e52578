/*
 * Builds the places where the hosted bundle may sit and picks the first one present, touching the
 * disk only in that last step.
 */
#include "aaxshell/src/ModuleSearch.h"

#include "basictools/log/CLog.h"

#include <filesystem>

namespace AAXShell {

std::string ModuleRelativePath(const std::string& pluginName, const std::string& extension)
{
    const std::string bundle = pluginName + ".vst3";
    // For the name Synth this gives Synth.vst3/Contents/x86_64-linux/Synth.so; any extension other
    // than "vst" gives Synth.vst3.
    if (extension == "vst")
        return bundle + "/Contents/x86_64-linux/" + pluginName + ".so";
    return bundle;
}

std::vector<std::string> VST3FolderCandidates(const std::string& relativePath, const std::string& homeFolder)
{
    std::vector<std::string> candidates;
    if (!homeFolder.empty())
        candidates.push_back(homeFolder + "/.vst3/" + relativePath);
    candidates.push_back("/usr/local/lib/vst3/" + relativePath);
    candidates.push_back("/usr/lib/vst3/" + relativePath);
    return candidates;
}

std::string FirstExistingCandidate(const std::vector<std::string>& candidates)
{
    for (const std::string& candidate : candidates)
    {
        std::error_code error;
        // The overload with an error code does not throw: a path that cannot be examined counts as
        // missing and the search goes on.
        if (std::filesystem::exists(candidate, error))
            return candidate;
        CLog::Log("fakehost", 3, "VST file not found on ", candidate);
    }
    return {};
}

} // namespace AAXShell
