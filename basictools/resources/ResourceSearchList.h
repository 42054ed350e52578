#pragma once

// The folders a module's resource locator derives from its own file.

#include <string>
#include <vector>

namespace Vellmar {

// The search list of a module whose file is modulePath: its folder, their
// "resources" subfolders, the working directory, the working copy's
// "data/resources" and the product folder under the data root. Without a
// module path the module's entries are relative to the working directory.
std::vector<std::string> BuildResourceSearchList(const std::string& modulePath, const std::string& programDataFolder,
                                                 const std::string& productName);

} // namespace Vellmar
