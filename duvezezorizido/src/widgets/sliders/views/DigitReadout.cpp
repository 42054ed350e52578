/*
 * Turns a value or item name into digit text, then into image frame numbers. FromValue rounds to
 * the decimals that fit and records the point separately, since the text holds no point when one
 * is shown. Frames must get the same settings as FromValue, because both derive the number of
 * digit places from them.
 */
#include "duvezezorizido/src/widgets/sliders/views/DigitReadout.h"

#include "basictools/text/CNumberText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace Vellmar::DuveZezorizIdo {

namespace {
std::string PrintFixed(double value)
{
    // The longest finite double needs 317 characters: a sign, 309 integer digits, the point and
    // six decimals.
    char buffer[512];
    SnprintfC(buffer, sizeof buffer, "%f", value);
    return buffer;
}
} // namespace

DigitReadout DigitReadout::FromValue(double value, const Settings& settings)
{
    DigitReadout readout;
    const int positions = settings.digitCount;
    const int digits = settings.signedDigits ? positions - 1 : positions;
    double x = settings.signedDigits ? value : std::abs(value);
    if (!std::isfinite(x))
        x = 0.0;
    // Taken before rounding, so -0.04 does not count as zero even if it is shown as zeros.
    readout.zero = x == 0.0;

    // Rounding may add an integer digit (9.96 to 10.0); the layout is then
    // worked out again for the rounded value, so the point does not split it.
    std::string printed;
    int integerDigits = 1;
    int decimals = 0;
    // With three signed positions, 9.96 first gets one decimal and becomes 10.0. The point has
    // moved, so the second pass leaves no decimals and the text ends as "10".
    for (int pass = 0; pass < 2; ++pass) {
        printed = PrintFixed(x);
        const size_t point = printed.find('.');
        readout.pointShown = point != std::string::npos && static_cast<int>(point) < positions;
        integerDigits = point == std::string::npos ? 1 : static_cast<int>(point);
        // The minus sign counts in the point's index: "-2.500000" has it at 2 but holds one
        // integer digit.
        if (x < 0.0)
            integerDigits -= 1;
        decimals = settings.floatPrecision > 0 ? settings.floatPrecision : digits - integerDigits;
        const double scale = std::pow(10.0, decimals);
        const double rounded = std::round(x * scale) / scale;
        const bool sameWidth = PrintFixed(rounded).find('.') == point;
        x = rounded;
        if (sameWidth)
            break;
    }
    printed = PrintFixed(x);
    if (readout.pointShown) {
        const size_t newPoint = printed.find('.');
        if (newPoint != std::string::npos)
            printed.erase(newPoint, 1);
    }
    const int keep = std::max(0, integerDigits + decimals + (x < 0.0 ? 1 : 0));
    // A small negative can round to -0.0, which prints with a sign; writing the zeros directly
    // drops it.
    if (x == 0.0)
        readout.text.assign(static_cast<size_t>(std::max(0, integerDigits + decimals)), '0');
    else
        readout.text = printed.substr(0, std::min(printed.size(), static_cast<size_t>(keep)));

    // For -2.5 in three signed positions the text is "-25" and the point position 3 - 1 = 2. When
    // integer digits fill every place, no point is shown.
    if (integerDigits < digits)
        readout.pointPosition = positions - decimals;
    else
        readout.pointShown = false;
    return readout;
}

DigitReadout DigitReadout::FromItem(const std::string& itemName)
{
    DigitReadout readout;
    readout.text = itemName;
    // Compares the exact text, so "0.0" is not zero.
    readout.zero = itemName == "0";
    return readout;
}

std::vector<int> DigitReadout::Frames(const Settings& settings) const
{
    const int positions = settings.digitCount;
    std::vector<int> frames;
    if (text.empty() || positions <= 0)
        return frames;
    if (zero && settings.zeroWithMinusSign) {
        frames.assign(static_cast<size_t>(positions), settings.blankFrame);
        // Integer division picks the middle: index 1 of 3, index 2 of 4.
        frames[static_cast<size_t>(positions / 2)] = settings.minusFrame;
        return frames;
    }
    const int digits = settings.signedDigits ? positions - 1 : positions;
    // The sign is held back so that it does not use up a digit place, then put directly before the
    // first digit.
    const bool negative = settings.signedDigits && text.front() == '-';
    for (size_t i = negative ? 1 : 0; i < text.size() && static_cast<int>(frames.size()) < digits; ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9')
            frames.push_back(c - 47);
        else if (c == '-')
            frames.push_back(settings.minusFrame);
        else
            frames.push_back(settings.blankFrame);
    }
    if (negative)
        frames.insert(frames.begin(), settings.minusFrame);
    // Padding on the left keeps the digits right-aligned: "5" in three positions gives 12, 12, 6
    // with the default frames.
    while (static_cast<int>(frames.size()) < positions)
        frames.insert(frames.begin(), settings.blankFrame);
    return frames;
}

} // namespace Vellmar::DuveZezorizIdo
