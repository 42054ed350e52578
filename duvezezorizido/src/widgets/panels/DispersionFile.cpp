/*
 * Turns per-voice parameter values into lines of text and back, and fits imported values to a
 * voice count. The writer and the parser use the same two separator constants, so text written by
 * one splits at the same places in the other. The functions keep no state between calls.
 */
#include "duvezezorizido/src/widgets/panels/DispersionFile.h"

#include "basictools/text/CNumberText.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace Vellmar::DuveZezorizIdo {
namespace {

constexpr const char* kDispersionNameSeparator = " : ";
constexpr const char* kDispersionValueSeparator = ", ";

// False when the piece does not begin with a number, or with one that is
// not finite ("nan", "inf", or out of the float range): no voice takes it.
bool ParseDispersionValue(const std::string& piece, float& value)
{
    char* end = nullptr;
    value = ParseFloatC(piece.c_str(), &end);
    // A piece passes as soon as a number starts it: "3.5xyz" gives 3.5, while "none" leaves end at
    // the start and fails.
    return end != piece.c_str() && std::isfinite(value);
}

} // namespace

std::string FormatDispersionText(const std::vector<DispersionValues>& parameters)
{
    std::string text;
    for (const DispersionValues& parameter : parameters) {
        text += parameter.name + kDispersionNameSeparator;
        for (size_t i = 0; i < parameter.values.size(); ++i) {
            if (i > 0)
                text += kDispersionValueSeparator;
            text += FormatFixedC(static_cast<double>(parameter.values[i]), 6);
        }
        text += "\n";
    }
    return text;
}

std::vector<DispersionValues> ParseDispersionText(const std::string& text)
{
    std::vector<DispersionValues> lines;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = std::min(text.find('\n', start), text.size());
        std::string line = text.substr(start, end - start);
        // For a last line without "\n", end is text.size(), so start lands one past it and the
        // loop stops.
        start = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const size_t separator = line.find(kDispersionNameSeparator);
        if (separator == std::string::npos)
            continue;
        DispersionValues parsed;
        parsed.name = line.substr(0, separator);
        const std::string values = line.substr(separator + std::string(kDispersionNameSeparator).size());
        bool valid = true;
        size_t from = 0;
        // With nothing after the separator the loop never runs, and the line is kept with an empty
        // value list.
        while (valid && from < values.size()) {
            // The min turns npos into the end of the text, so the last piece needs no separator
            // after it. In "1.5, 2" the first piece ends at 3, from moves to 5, and the second
            // piece ends at 6, the size.
            const size_t comma = std::min(values.find(kDispersionValueSeparator, from), values.size());
            float value = 0.0f;
            valid = ParseDispersionValue(values.substr(from, comma - from), value);
            parsed.values.push_back(value);
            from = comma == values.size() ? comma : comma + std::string(kDispersionValueSeparator).size();
        }
        if (valid)
            lines.push_back(std::move(parsed));
    }
    return lines;
}

std::vector<float> FitDispersionValues(const std::vector<float>& imported, std::vector<float> current, size_t count)
{
    // Resizing first gives copy_n room for up to count values.
    current.resize(count, 0.0f);
    std::copy_n(imported.begin(), std::min(imported.size(), count), current.begin());
    return current;
}

} // namespace Vellmar::DuveZezorizIdo
