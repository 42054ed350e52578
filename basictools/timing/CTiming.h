#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Vellmar {

// Scoped timer of one-off steps: measures from construction to destruction on
// the monotonic clock and then logs "<label> : <elapsed> <unit>" through CLog
// in its category at its level, when that category is active. Belongs to the
// thread that declared it; takes no lock of its own.
class CTiming
{
public:
    explicit CTiming(std::string label, int level = 1, std::string_view category = "timing", bool milliseconds = true);
    CTiming(const CTiming&) = delete;
    CTiming& operator=(const CTiming&) = delete;
    virtual ~CTiming();

    // "ms" in milliseconds mode, "micros" otherwise.
    virtual const char* GetUnitName() const;

    // Whole milliseconds or microseconds since construction (integer
    // division). The first call freezes the interval; later calls and the
    // destructor report the same value.
    int64_t GetElapsed();

protected:
    static int64_t NowNanoseconds();

    std::string label;
    std::string category;
    int level;
    bool milliseconds;
    int64_t start; // nanoseconds of the monotonic clock
    int64_t stop = 0; // 0 while the timer runs
};

} // namespace Vellmar
