#pragma once

#include <string>
#include <utility>

namespace Vellmar::WrapperLib {

// The process-wide accessibility switch and its state file (first line "1"
// for on). Any thread.
bool IsAccessibilityEnabled();
void SetAccessibilityEnabled(bool enabled);
// (value, readable): value is true only for a first line of exactly "1".
std::pair<bool, bool> ReadAccessibilityState(const std::string& path);
// Writes "1" or "0" (creating the folder) and sets the process-wide switch.
// False when the file cannot be written; the switch is set either way.
bool WriteAccessibilityState(const std::string& path, bool enabled);

} // namespace Vellmar::WrapperLib
