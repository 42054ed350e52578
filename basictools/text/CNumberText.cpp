#include "basictools/text/CNumberText.h"

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <locale.h>
#include <stdexcept>

namespace Vellmar {

namespace {

// The "C" locale object, made once per process and never freed (readers on
// any thread may use it until the module unloads).
locale_t CLocale()
{
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

} // namespace

double ParseDoubleC(const char* text, char** end)
{
    return strtod_l(text, end, CLocale());
}

float ParseFloatC(const char* text, char** end)
{
    return strtof_l(text, end, CLocale());
}

double AtofC(const char* text)
{
    return ParseDoubleC(text, nullptr);
}

float StofC(const std::string& text)
{
    const char* begin = text.c_str();
    char* end = nullptr;
    const int previousErrno = errno;
    errno = 0;
    const float value = ParseFloatC(begin, &end);
    const bool outOfRange = errno == ERANGE;
    errno = previousErrno;
    if (end == begin)
        throw std::invalid_argument("invalid stof argument");
    if (outOfRange)
        throw std::out_of_range("stof argument out of range");
    return value;
}

} // namespace Vellmar
