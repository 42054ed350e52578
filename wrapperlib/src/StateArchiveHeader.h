#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace Vellmar::WrapperLib {

// The host-state text is a preset text archive; these find where it begins
// in the bytes a host hands back. No allocation; any thread.

// The first 25 characters of every preset text.
inline constexpr std::string_view kArchiveHeaderText = "22 serialization::archive";

// True only when more than 25 bytes remain and they begin with the header.
bool StartsWithArchiveHeader(std::string_view remaining);

// Where to read the archive from: the offset of the only occurrence of the
// header; of the second when there are several (the search goes on one
// character after each match's start); 0 when there is none, logged as
// "No VST3 State found in IBstream" (category "preset", level 4).
std::size_t FindArchiveHeaderOffset(std::string_view bytes);

// A MIDI controller model name saved in an older state, as the current
// model list names it ("Pendrel 61" becomes "Pendrel"); other names unchanged.
std::string UpgradeMidiControllerName(const std::string& savedName);

} // namespace Vellmar::WrapperLib
