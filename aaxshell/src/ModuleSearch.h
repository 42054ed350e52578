#pragma once

// Where the AAX module looks for the plug-in module it hosts.

#include <string>
#include <vector>

namespace AAXShell {

// The path below a folder of a candidate: for "vst3" the bundle folder
// "<name>.vst3", for "vst" that bundle's module file.
std::string ModuleRelativePath(const std::string& pluginName, const std::string& extension);

// The candidates after the one the resource search finds, in order: the
// user's VST3 folder under the home folder (skipped when it is empty), then
// the machine's two.
std::vector<std::string> VST3FolderCandidates(const std::string& relativePath, const std::string& homeFolder);

// The first candidate that exists, else the empty text; each one that does
// not is logged at level 3 under "fakehost" as "VST file not found on ".
std::string FirstExistingCandidate(const std::vector<std::string>& candidates);

} // namespace AAXShell
