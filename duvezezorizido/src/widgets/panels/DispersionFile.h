#pragma once

#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

// The per-voice values of one dispersable parameter, by its name.
struct DispersionValues
{
    std::string name;
    std::vector<float> values;
};

// One line per parameter: the name, " : ", then each value with six decimals
// (FormatFixedC, whatever the host's locale), joined by ", "; every line ends
// with "\n".
std::string FormatDispersionText(const std::vector<DispersionValues>& parameters);

// The lines of an imported text that hold " : ": the text before the first
// one is the name, the pieces after it split at ", " are the values (leading
// white space skipped, trailing text ignored, "C" locale). A line with a
// piece that is no number is left out, so it changes nothing; so are lines
// without " : ". Line ends "\n" and "\r\n".
std::vector<DispersionValues> ParseDispersionText(const std::string& text);

// The imported values laid over the current ones, as many as the panel has
// voices: the result always has count entries (current ones, zero-filled,
// where the import holds fewer).
std::vector<float> FitDispersionValues(const std::vector<float>& imported, std::vector<float> current, size_t count);

} // namespace Vellmar::DuveZezorizIdo
