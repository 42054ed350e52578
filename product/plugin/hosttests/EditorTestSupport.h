// What the editor's host tests read of the built bundle (its presets and its
// description) and write into the build tree (pictures).
#pragma once

#include "product/plugin/hosttests/EditorScreen.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace KestrolynHostTests {

// The bundle's resources folder.
std::string BundleResources();

// The parameter names every factory preset of the bundle sets (the name and
// value pairs of the presets' text archives), united.
std::set<std::string> PresetParameterNames();

struct DescribedParameter
{
    std::string name;
    std::string parentGroup; // "parent_group_name"
    std::string group;       // "group_name", often empty
};

// The parameters of the bundle's description, in order.
std::vector<DescribedParameter> DescribedParameters();

// "<group>: <count> missing (first, second, ...)" a line per group, the first
// few names of each.
std::string ListByGroup(const std::map<std::string, std::vector<std::string>>& groups, size_t shown = 6);

// Writes the snapshot as a PNG into the build tree's "screenshots" folder;
// false when it could not.
bool WriteScreenshot(const Snapshot& snapshot, const std::string& fileName);

} // namespace KestrolynHostTests
