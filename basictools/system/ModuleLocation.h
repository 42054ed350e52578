#pragma once

#include <string>

// Full file path of the module (shared library or executable) that contains
// this code, so each deliverable sees its own file. Failures are printed to
// the standard error stream; the host's path or an empty text is returned.
std::string GetDyLibFullPath();
// Full file path of the process's executable; empty on failure.
std::string GetHostFullPath();
