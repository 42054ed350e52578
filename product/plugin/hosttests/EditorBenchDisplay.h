// The X display the editor's benchmarks draw on: an Xvfb of the program's own
// on a free display number, started once, ending by itself after the
// program's last connection.
#pragma once

#include <string>

namespace KestrolynHostTests {

// Starts the server (once) and points DISPLAY at it; empty when it runs,
// else what failed.
std::string UseOwnBenchDisplay();

} // namespace KestrolynHostTests
