#pragma once

#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

// The text and frame list of a read-out of digit images: strip frames 1 to 10
// are the digits 0 to 9, then the minus, blank and point frames. Pure
// computation, any thread.
struct DigitReadout
{
    // The most positions, and so decimals, a read-out shows: each paint
    // builds a text of up to this many digits.
    static constexpr int kMaxDigits = 64;

    struct Settings
    {
        int digitCount = 3;          // positions N
        bool signedDigits = true;    // one position reserved for the sign
        bool zeroWithMinusSign = true;
        int floatPrecision = 0;      // decimals; <= 0: as many as fit
        int minusFrame = 11;
        int blankFrame = 12;
        int pointFrame = 13;
    };

    std::string text;          // digits to show, with a leading "-" when negative
    bool zero = false;         // the value is zero
    bool pointShown = false;
    int pointPosition = 0;     // position (0..N) the point is drawn at

    // From the mapped value of a continuous parameter.
    static DigitReadout FromValue(double value, const Settings& settings);
    // From the current item name of a discrete parameter.
    static DigitReadout FromItem(const std::string& itemName);

    // The strip frames of the N positions, left to right; empty when there is
    // nothing to draw.
    std::vector<int> Frames(const Settings& settings) const;
};

} // namespace Vellmar::DuveZezorizIdo
