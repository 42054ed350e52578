#pragma once

// Reading numbers from stored texts (preferences, descriptions, mappings,
// action files) as the C library reads them in the "C" locale, whatever
// locale the process runs under: a host that sets a comma-decimal locale
// must not change what "0.25" means. Any thread; no allocation.

#include <string>

namespace Vellmar {

// strtod in the "C" locale: leading white space, a sign, then the longest
// numeric prefix (decimal with "." as the point, hexadecimal, "inf", "nan").
// *end, when given, receives the first character not read, or text itself
// when no number begins there (the value is then 0). Sets errno to ERANGE
// on overflow and underflow, as strtod does.
double ParseDoubleC(const char* text, char** end = nullptr);
// The same as strtof: float32 range and rounding.
float ParseFloatC(const char* text, char** end = nullptr);
// atof in the "C" locale: 0 when the text does not begin with a number.
double AtofC(const char* text);
// std::stof in the "C" locale: throws std::invalid_argument "invalid stof
// argument" when no number begins the text and std::out_of_range "stof
// argument out of range" beyond float32 (the texts the description formats
// expect); the rest of the text after the number is ignored.
float StofC(const std::string& text);

} // namespace Vellmar
