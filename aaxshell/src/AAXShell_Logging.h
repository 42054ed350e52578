#pragma once

// Starting the AAX module's own logging from its "log.conf", found through
// its own resource search list (the description pass and every instance).

#include <string>

namespace AAXShell {

// The found "log.conf" path, or empty when there is none (logging then
// stays as it was).
std::string StartLogging();

} // namespace AAXShell
