#pragma once

#include <string_view>

namespace Vellmar {

// Names the calling thread for debuggers and profilers. The system keeps 15
// bytes: a longer name is cut at the last whole UTF-8 character that fits.
// Failures leave the thread unnamed and are not reported.
void SetThreadName(std::string_view name);

} // namespace Vellmar
