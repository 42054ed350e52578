/*
 * Takes a start time at construction, fixes the stop time at the first reading, and logs the
 * difference on destruction if the category is active.
 */
#include "basictools/timing/CTiming.h"

#include "basictools/log/CLog.h"

#include <chrono>

namespace Vellmar {

// The start member is declared after the strings and so is initialised after them, which keeps
// their copying out of the interval.
CTiming::CTiming(std::string label, int level, std::string_view category, bool milliseconds)
    : label(std::move(label)), category(category), level(level), milliseconds(milliseconds), start(NowNanoseconds())
{
}

CTiming::~CTiming()
{
    const int64_t elapsed = GetElapsed();
    // Inside the destructor the virtual GetUnitName() resolves to this class's own version, even
    // for a derived timer.
    if (CLog::GetInstance().IsActive(category, level))
        CLog::Log(category, level, label, " : ", static_cast<int32_t>(elapsed), " ", GetUnitName());
}

const char* CTiming::GetUnitName() const
{
    return milliseconds ? "ms" : "micros";
}

int64_t CTiming::GetElapsed()
{
    if (stop == 0)
        stop = NowNanoseconds();
    return (stop - start) / (milliseconds ? 1000000 : 1000);
}

int64_t CTiming::NowNanoseconds()
{
    using namespace std::chrono;
    return duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
}

} // namespace Vellmar
