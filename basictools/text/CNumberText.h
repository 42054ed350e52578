#pragma once

// Reading and printing numbers of stored texts (preferences, descriptions,
// mappings, action files, styles) and of typed or shown values as the C
// library does in the "C" locale, whatever locale the process runs under: a
// host that sets a comma-decimal locale must not change what "0.25" means or
// how 0.25 prints. Any thread; only the std::string forms allocate.

#include <cstddef>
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
// expect); the rest of the text after the number is ignored. *end, when
// given, receives the count of characters read. errno is kept.
float StofC(const std::string& text, std::size_t* end = nullptr);
// std::stod in the "C" locale, with "stod" in its failure texts.
double StodC(const std::string& text, std::size_t* end = nullptr);
// std::stof and std::stod as the C++ library has them, in the "C" locale:
// the same exceptions with the library's own texts ("stof", "stod").
float StdStofC(const std::string& text, std::size_t* end = nullptr);
double StdStodC(const std::string& text, std::size_t* end = nullptr);

// std::snprintf in the "C" locale: "." is the decimal point of every
// floating conversion ("%f", "%.*f", "%g", "%e"), and no grouping. Returns
// what snprintf returns. No allocation.
int SnprintfC(char* buffer, std::size_t size, const char* format, ...) __attribute__((format(printf, 3, 4)));
// printf's "%.*f" of value in the "C" locale, whatever its length ("nan",
// "-nan", "inf", "-inf" as printf writes them); a negative precision is 6,
// so that FormatFixedC(v) is std::to_string(v) of a double in the "C" locale.
std::string FormatFixedC(double value, int precision = 6);

} // namespace Vellmar
