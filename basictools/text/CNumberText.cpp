#include "basictools/text/CNumberText.h"

#include <cerrno>
#include <clocale>
#include <cstdarg>
#include <cstdio>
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

// Makes the "C" locale this thread's locale while it lives (printf has no
// form that takes a locale); other threads are not affected.
class ScopedThreadCLocale
{
public:
    ScopedThreadCLocale()
        : previous(uselocale(CLocale()))
    {
    }
    ~ScopedThreadCLocale() { uselocale(previous); }
    ScopedThreadCLocale(const ScopedThreadCLocale&) = delete;
    ScopedThreadCLocale& operator=(const ScopedThreadCLocale&) = delete;

private:
    locale_t previous;
};

// std::stof and std::stod in the "C" locale, with the given failure texts.
template <typename T, T (*Parse)(const char*, char**)>
T StoC(const std::string& text, std::size_t* end, const std::string& invalid, const std::string& outOfRangeText)
{
    const char* begin = text.c_str();
    char* stop = nullptr;
    const int previousErrno = errno;
    errno = 0;
    const T value = Parse(begin, &stop);
    const bool outOfRange = errno == ERANGE;
    errno = previousErrno;
    if (stop == begin)
        throw std::invalid_argument(invalid);
    if (outOfRange)
        throw std::out_of_range(outOfRangeText);
    if (end != nullptr)
        *end = static_cast<std::size_t>(stop - begin);
    return value;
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

float StofC(const std::string& text, std::size_t* end)
{
    return StoC<float, ParseFloatC>(text, end, "invalid stof argument", "stof argument out of range");
}

double StodC(const std::string& text, std::size_t* end)
{
    return StoC<double, ParseDoubleC>(text, end, "invalid stod argument", "stod argument out of range");
}

float StdStofC(const std::string& text, std::size_t* end)
{
    return StoC<float, ParseFloatC>(text, end, "stof", "stof");
}

double StdStodC(const std::string& text, std::size_t* end)
{
    return StoC<double, ParseDoubleC>(text, end, "stod", "stod");
}

int SnprintfC(char* buffer, std::size_t size, const char* format, ...)
{
    const ScopedThreadCLocale locale;
    std::va_list arguments;
    va_start(arguments, format);
    const int length = std::vsnprintf(buffer, size, format, arguments);
    va_end(arguments);
    return length;
}

std::string FormatFixedC(double value, int precision)
{
    // Enough for every double at precision 6 ("%f" of -DBL_MAX is 316 characters).
    char text[400];
    const int length = SnprintfC(text, sizeof(text), "%.*f", precision, value);
    if (length < 0)
        return {};
    if (static_cast<std::size_t>(length) < sizeof(text))
        return std::string(text, static_cast<std::size_t>(length));
    std::string longer(static_cast<std::size_t>(length) + 1, '\0');
    SnprintfC(longer.data(), longer.size(), "%.*f", precision, value);
    longer.resize(static_cast<std::size_t>(length));
    return longer;
}

} // namespace Vellmar
