/*
 * Times named code sections and prints their statistics from a background thread. Start and Stop
 * turn counter ticks into nanoseconds, and Record adds them to one of two buffers, picked by an
 * index that the loggers share with the instance. The thread's loop clears the idle buffer, makes
 * it the current one, waits a moment and prints the one just retired, so recording takes no lock.
 * Settings are taken when the instance is built, from the environment first and then from a
 * configuration file. A section with a positive reference duration is reported as a percentage of
 * it, the others as durations.
 */
#include "basictools/perf/PerfLogger.h"

#include "basictools/resources/Resources.h"
#include "basictools/system/ModuleLocation.h"
#include "basictools/system/Paths.h"
#include "basictools/text/CNumberText.h"
#include "basictools/timing/ThreadName.h"
#include "basictools/timing/TimeStampCounter.h"

#include <algorithm>
#include <cfloat>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <limits>
#include <optional>
#include <sstream>

namespace Vellmar {

namespace {

// Indexed by `displayUnit`. Each unit is a thousand times the one before, which DurationText
// relies on.
constexpr const char* unitNames[] = {"ns", "us", "ms"};
constexpr char escape = 27;

void PrintError(const std::string& text)
{
    std::cout << "PerfLogger error: " + text << std::endl;
}

// x nanoseconds-per-unit; empty after a reported error.
std::optional<int64_t> ToNanoseconds(double x, const std::string& unit)
{
    auto tooBig = [&] {
        std::ostringstream text;
        text << x << unit << " is too big for a measure duration.";
        PrintError(text.str());
    };
    constexpr double limit = 9223372036854775808.0; // 2^63
    // The cast to int64_t below is undefined outside this range. Writing the upper test as a
    // negation makes NaN fail it too; -2^63 itself is still representable.
    if (!(x < limit) || x < -limit) {
        tooBig();
        return std::nullopt;
    }
    int64_t factor = 0;
    if (unit == "ns")
        factor = 1;
    else if (unit == "us")
        factor = 1000;
    else if (unit == "ms")
        factor = 1000000;
    else if (unit == "s")
        factor = 1000000000;
    else {
        PrintError("PERF_HISTO_MIN and PERF_HISTO_MAX must have one of these units: %, ns, us, ms, s.");
        return std::nullopt;
    }
    const int64_t whole = static_cast<int64_t>(x);
    // Dividing the limits instead of multiplying the value finds the overflow before it happens.
    // For seconds the largest whole value is 9223372036.
    if (std::numeric_limits<int64_t>::max() / factor < whole || std::numeric_limits<int64_t>::min() / factor > whole) {
        tooBig();
        return std::nullopt;
    }
    return whole * factor;
}

// "log.conf" in the resource folders (misses not logged), else beside the
// module, else two folders above it.
PerfLoggerConf::KeyTable ReadConfigurationKeys()
{
    std::string path;
    std::string found;
    // On success `found` is used as a prefix as it stands; unlike for the two paths below, no
    // slash is put in between.
    if (Resources::GetInstance().FindFile("log.conf", found, false)) {
        path = found + "log.conf";
    } else {
        const std::string folder = GetFolderFromPath(GetDyLibFullPath());
        path = folder + "/log.conf";
        if (!std::ifstream(path).is_open())
            path = GetFolderFromPath(GetFolderFromPath(folder)) + "/log.conf";
    }
    std::ifstream file(path);
    // Without a readable file the table is empty, and then the environment alone decides.
    return file.is_open() ? PerfLoggerConf::ReadKeys(file) : PerfLoggerConf::KeyTable{};
}

// An odd spare space goes to the left: \"7\" in a width of 4 becomes two spaces, 7, one space.
// Text that is already too wide is returned uncut.
std::string Centred(const std::string& text, size_t width)
{
    if (text.size() >= width)
        return text;
    const size_t spare = width - text.size();
    return std::string((spare + 1) / 2, ' ') + text + std::string(spare / 2, ' ');
}

// A glyph may take several bytes in UTF-8, so it is repeated as a string; the count is in glyphs,
// not in bytes.
std::string Repeated(const std::string& glyph, size_t count)
{
    std::string text;
    for (size_t i = 0; i < count; ++i)
        text += glyph;
    return text;
}

} // namespace

// Configuration --------------------------------------------------------------

PerfLoggerConf::KeyTable PerfLoggerConf::ReadKeys(std::istream& file)
{
    KeyTable keys;
    std::string word;
    // The extraction stops before the line end, so getline takes only what is left of the same
    // line. A key alone on its line therefore gets an empty value and does not swallow the next
    // line.
    while (file >> word) {
        std::string rest;
        std::getline(file, rest);
        if (word[0] == '#' || word[0] == '/' || word.size() < 5 || word.rfind("PERF_", 0) != 0)
            continue;
        std::erase(rest, '\r');
        const size_t first = rest.find_first_not_of(" \t");
        rest.erase(0, first == std::string::npos ? rest.size() : first);
        std::string value;
        // Quotes allow spaces, # and / inside a value; without a closing quote the value runs to
        // the end of the line. An unquoted value ends at the first of those characters, so `4 #
        // rows` gives 4.
        if (!rest.empty() && rest[0] == '"') {
            const size_t close = rest.find('"', 1);
            value = rest.substr(1, close == std::string::npos ? std::string::npos : close - 1);
        } else {
            value = rest.substr(0, rest.find_first_of(" \t#/"));
        }
        // When a key is repeated, the last line wins.
        keys[word] = value;
    }
    return keys;
}

void PerfLoggerConf::Apply(const KeyTable& fileKeys)
{
    // A variable that is set in the environment hides the file's key even when it is empty, and an
    // empty value then selects the default.
    auto value = [&](const char* key) -> std::string {
        if (const char* environment = std::getenv(key))
            return environment;
        auto it = fileKeys.find(key);
        return it != fileKeys.end() ? it->second : std::string();
    };
    // Logging has to be asked for with exactly \"1\", while colours stay on unless the value is
    // \"0\".
    enabled = value("PERF_LOGGER") == "1";
    colours = value("PERF_LOGGER_COLOR") != "0";
    histogramSection = value("PERF_HISTO");
    if (histogramSection.empty())
        return;

    const std::string height = value("PERF_HISTO_HEIGHT");
    // atoi gives 0 for text without a number; SwitchHistogramOn later raises the height and the
    // bar count to at least 1.
    histogram.height = height.empty() ? 4 : std::atoi(height.c_str());
    const std::string bars = value("PERF_HISTO_NB_BARS");
    histogram.barCount = bars.empty() ? 10 : std::atoi(bars.c_str());

    const std::string charset = value("PERF_HISTO_CHARSET");
    if (charset.empty() || charset == "FillBlock")
        histogram.charset = FillBlock;
    else if (charset == "Shaded")
        histogram.charset = Shaded;
    else if (charset == "Ascii")
        histogram.charset = Ascii;
    else {
        PrintError("unknown PERF_HISTO_CHARSET : " + charset);
        histogram.charset = FillBlock;
    }

    const std::string minimum = value("PERF_HISTO_MIN");
    const std::string maximum = value("PERF_HISTO_MAX");
    if (minimum.empty() || maximum.empty()) {
        PrintError("PERF_HISTO_MIN and PERF_HISTO_MAX are required if PERF_HISTO is not empty.");
        // Both kinds of limits get a usable range here, as only the section's reference tells
        // which kind will be used.
        histogram.minimumRatio = 0.0f;
        histogram.maximumRatio = 1.0f;
        histogram.minimumNs = 0;
        histogram.maximumNs = 1000000;
        return;
    }
    char* end = nullptr;
    const double minimumValue = Vellmar::ParseDoubleC(minimum.c_str(), &end);
    // The parser leaves `end` at the first character after the number, so the remainder is the
    // unit. It is copied before `end` is used again for the maximum.
    const std::string minimumUnit = end;
    double maximumValue = Vellmar::ParseDoubleC(maximum.c_str(), &end);
    const std::string maximumUnit = end;
    if (minimumUnit == "%") {
        if (maximumUnit != "%") {
            PrintError("PERF_HISTO_MIN and PERF_HISTO_MAX must have the same unit.");
            maximumValue = 100.0;
        }
        histogram.minimumRatio = static_cast<float>(minimumValue * 0.01);
        histogram.maximumRatio = static_cast<float>(maximumValue * 0.01);
    } else {
        // Each limit falls back on its own, the minimum to 0 and the maximum to 1 ms. Limits in
        // the wrong order are left for SwitchHistogramOn to swap.
        histogram.minimumNs = ToNanoseconds(minimumValue, minimumUnit).value_or(0);
        histogram.maximumNs = ToNanoseconds(maximumValue, maximumUnit).value_or(1000000);
    }
}

// Logger ---------------------------------------------------------------------

void PerfLogger::Logger::Stats::Reset(bool ratio)
{
    *this = Stats{};
    ratioMode = ratio;
    // The minima start at the largest value, so that the first sample replaces them.
    minimumNs = std::numeric_limits<int64_t>::max();
    minimum = DBL_MAX;
}

double PerfLogger::Logger::CalibratedMicrosecondsPerTick()
{
    // The counter's rate is the machine's: measured over 10 ms by the first
    // logger of the process, read by every later one (thread-safe first use).
    static const double microsecondsPerTick = [] {
        using namespace std::chrono;
        // Counter and clock are read in the same order at both ends, so the small delay between
        // the two reads largely cancels out.
        const uint64_t ticks0 = ReadTimeStampCounter();
        const auto time0 = steady_clock::now();
        std::this_thread::sleep_for(milliseconds(10));
        const uint64_t ticks1 = ReadTimeStampCounter();
        const auto time1 = steady_clock::now();
        // The elapsed time is measured because a sleep may last longer than asked. If 30,000,000
        // ticks pass in 10,000 us, a tick is about 0.00033 us.
        const double elapsedUs = static_cast<double>(duration_cast<microseconds>(time1 - time0).count());
        // A counter that did not advance gives a rate of 0, and then ticks add nothing to a
        // measured duration.
        return ticks1 > ticks0 ? elapsedUs / static_cast<double>(ticks1 - ticks0) : 0.0;
    }();
    return microsecondsPerTick;
}

PerfLogger::Logger::Logger(std::vector<std::string> names, bool enabled, const std::atomic<int32_t>* bufferIndex)
    : bufferIndex(bufferIndex), microsecondsPerTick(CalibratedMicrosecondsPerTick()), enabled(enabled)
{
    measures.reserve(names.size());
    for (std::string& sectionName : names)
        measures.push_back(Measure{std::move(sectionName)});
    // Both buffers get one slot per section here, so Record can index them without allocating.
    for (std::vector<Stats>& buffer : stats) {
        buffer.resize(measures.size());
        for (Stats& s : buffer)
            s.Reset(false);
    }
}

void PerfLogger::Logger::Start(size_t index)
{
    measures[index].start = ReadTimeStampCounter();
}

// A start of 0 means that the section is not running. Time already gathered in `pendingNs` is
// added to the running span, or recorded alone if there is none; with neither, nothing is
// recorded. At 3 GHz, 6000 ticks are 2 us, recorded as 2000 ns.
int64_t PerfLogger::Logger::Stop(size_t index)
{
    Measure& measure = measures[index];
    int64_t value = 0;
    if (measure.start != 0) {
        const double ticks = static_cast<double>(ReadTimeStampCounter() - measure.start);
        value = measure.pendingNs + static_cast<int64_t>(ticks * microsecondsPerTick * 1000.0);
    } else if (measure.pendingNs != 0) {
        value = measure.pendingNs;
    } else {
        return 0;
    }
    Record(index, value);
    return value;
}

void PerfLogger::Logger::Record(size_t index, int64_t nanoseconds)
{
    Measure& measure = measures[index];
    if (enabled) {
        // The index is read once, so a sample's statistics and its bin go to the same buffer even
        // if the buffers are switched meanwhile. The acquire pairs with the release in
        // SwitchBuffers and makes the cleared contents visible.
        const int32_t buffer = bufferIndex->load(std::memory_order_acquire);
        Stats& s = stats[buffer][index];
        const bool histogramSectionHere = histogramOn && index == histogramSection;
        int bin = -1;
        // The counters change meaning with the mode. With a reference, `firstCount` counts the
        // samples above it and `secondCount` all samples; without one, `firstCount` counts all
        // samples.
        if (measure.referenceNs > 0) {
            if (nanoseconds > measure.referenceNs)
                ++s.firstCount;
            const double r = static_cast<double>(nanoseconds) / static_cast<double>(measure.referenceNs);
            s.minimum = std::min(s.minimum, r);
            s.maximum = std::max(s.maximum, r);
            s.sum += r;
            ++s.secondCount;
            if (histogramSectionHere) {
                const double low = histogram.minimumRatio;
                const double high = histogram.maximumRatio;
                // The range is half open: a ratio equal to the upper limit counts as above. With
                // limits 0 and 1 and 10 bars, 0.25 gives 2.5 and so bin 2.
                bin = r < low ? belowBin
                      : r >= high ? aboveBin
                                  : static_cast<int>((r - low) * histogram.barCount / (high - low));
            }
        } else {
            s.minimumNs = std::min(s.minimumNs, nanoseconds);
            s.maximumNs = std::max(s.maximumNs, nanoseconds);
            s.sumNs += nanoseconds;
            ++s.firstCount;
            if (histogramSectionHere) {
                const int64_t low = histogram.minimumNs;
                const int64_t high = histogram.maximumNs;
                // The offset is multiplied in 128 bits, since a long duration times the bar count
                // may not fit in 64.
                bin = nanoseconds < low ? belowBin
                      : nanoseconds >= high
                          ? aboveBin
                          : static_cast<int>(static_cast<__int128>(nanoseconds - low) * histogram.barCount / (high - low));
            }
        }
        if (bin >= 0)
            ++bins[buffer][bin];
    }
    // Cleared even when logging is disabled, so that the next Stop does not count this span again.
    measure.start = 0;
    measure.pendingNs = 0;
}

// Ratios and durations cannot share one set of statistics, so crossing between the two modes drops
// what the current buffer holds for the section. Changing one positive reference to another keeps
// it. The other buffer takes the new mode from `referenceNs` when ResetBuffer clears it.
void PerfLogger::Logger::SetReference(size_t index, int64_t nanoseconds)
{
    Measure& measure = measures[index];
    const int32_t buffer = bufferIndex->load(std::memory_order_acquire);
    if (measure.referenceNs > 0 && nanoseconds <= 0)
        stats[buffer][index].Reset(false);
    else if (measure.referenceNs <= 0 && nanoseconds > 0)
        stats[buffer][index].Reset(true);
    measure.referenceNs = nanoseconds;
}

void PerfLogger::Logger::SetName(std::string text)
{
    std::lock_guard<std::mutex> lock(mutex);
    name = std::move(text);
}

// Returns a copy made under the lock, so the caller holds no reference to a string that SetName
// may be replacing.
std::string PerfLogger::Logger::GetName() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return name;
}

// Takes no lock itself. It is meant for the idle buffer, before SwitchBuffers publishes its index.
void PerfLogger::Logger::ResetBuffer(int32_t buffer)
{
    for (size_t i = 0; i < measures.size(); ++i)
        stats[buffer][i].Reset(measures[i].referenceNs > 0);
    bins[buffer].fill(0);
}

size_t PerfLogger::Logger::GetLongestNameLength() const
{
    std::lock_guard<std::mutex> lock(mutex);
    size_t longest = 0;
    for (const Measure& measure : measures)
        longest = std::max(longest, measure.name.size());
    return longest;
}

// Whole units only, with the rest cut off: 1234567 ns is \"1234\" in us and \"1\" in ms.
std::string PerfLogger::Logger::DurationText(int64_t nanoseconds) const
{
    for (int32_t step = 0; step < displayUnit; ++step)
        nanoseconds /= 1000;
    return std::to_string(nanoseconds);
}

// Sections without samples in this buffer are left out, and the result tells whether anything was
// written. PrintReports calls this with the instance's mutex held, so the lock order is instance
// first, then logger.
bool PerfLogger::Logger::PrintReport(std::ostream& out, int32_t buffer, size_t nameWidth, bool colours) const
{
    std::lock_guard<std::mutex> lock(mutex);
    bool printed = false;
    const int width = static_cast<int>(nameWidth);
    for (size_t i = 0; i < measures.size(); ++i) {
        const Stats& s = stats[buffer][i];
        if (s.ratioMode && s.secondCount > 0) {
            const double maximumPercent = s.maximum * 100.0;
            std::string colour;
            if (colours) {
                // The worst sample picks the colour, not the average, so a single overrun of the
                // reference turns the line red. Below 10% there is no colour.
                if (maximumPercent >= 100.0)
                    colour = std::string(1, escape) + "[1;31m";
                else if (maximumPercent >= 40.0)
                    colour = std::string(1, escape) + "[1;33m";
                else if (maximumPercent >= 10.0)
                    colour = std::string(1, escape) + "[1;32m";
            }
            const std::string reset = colours ? std::string(1, escape) + "[0m" : std::string();
            // A width applies only to the next item written. The colour codes are written before
            // it is set, so they do not count as padding and the columns stay aligned.
            out << std::fixed << std::setprecision(1) << std::setfill(' ') << colour << std::left << std::setw(width)
                << measures[i].name << reset << std::right << "| Avg: " << std::setw(4) << s.sum / s.secondCount * 100.0
                << "%, Min: " << std::setw(4) << s.minimum * 100.0 << "%, Max: " << colour << std::setw(4)
                << maximumPercent << reset << "%. >100%: " << s.firstCount << ", N: " << s.secondCount << ".\n";
            printed = true;
        } else if (!s.ratioMode && s.firstCount > 0) {
            const int64_t average = s.sumNs / static_cast<int64_t>(s.firstCount);
            const char* unit = unitNames[displayUnit];
            out << std::setfill(' ') << std::left << std::setw(width) << measures[i].name << std::right
                << "| Avg: " << DurationText(average) << unit << ", Min: " << DurationText(s.minimumNs) << unit
                << ", Max: " << DurationText(s.maximumNs) << unit << ", N: " << s.firstCount << ".\n";
            printed = true;
        }
    }
    if (histogramOn && PrintHistogram(out, buffer))
        printed = true;
    return printed;
}

bool PerfLogger::Logger::PrintHistogram(std::ostream& out, int32_t buffer) const
{
    static const std::vector<std::string> fillBlock = {" ", "\u2581", "\u2582", "\u2583", "\u2584",
                                                       "\u2585", "\u2586", "\u2587", "\u2588"};
    static const std::vector<std::string> shaded = {" ", "\u2591", "\u2592", "\u2593", "\u2588"};
    static const std::vector<std::string> ascii = {" ", "_", ".", ":", "!", "|"};
    const std::vector<std::string>& levels = histogram.charset == Shaded ? shaded
                                             : histogram.charset == Ascii ? ascii
                                                                          : fillBlock;
    const int levelCount = static_cast<int>(levels.size());

    const Bins& counts = bins[buffer];
    const int32_t peak = *std::max_element(counts.begin(), counts.end());
    // Besides skipping an empty chart, this keeps `rows` at 1 or more, so the division below
    // cannot be by zero.
    if (peak <= 0)
        return false;
    const std::string& sectionName = measures[histogramSection].name;
    if (!sectionName.empty())
        out << sectionName << ":\n";
    // There are no more rows than the highest count, so each row stands for at least one sample. A
    // peak of 10 with a height of 4 gives 4 rows of 2 samples; what exceeds the top row is not
    // drawn.
    const int32_t rows = std::min(peak, histogram.height);
    const int32_t step = peak / rows;

    const bool ratio = stats[buffer][histogramSection].ratioMode;
    const int32_t bars = histogram.barCount;
    auto ratioLabel = [](double fraction) { return std::to_string(std::llround(fraction * 100.0)); };
    // The lower limit of bar j: with 0 to 1000000 ns and 10 bars, bar 3 starts at 300000 ns. The
    // width is taken in 128 bits because the limits may lie far apart and the product grows with
    // j.
    auto label = [&](int32_t j) {
        if (ratio) {
            const double low = histogram.minimumRatio;
            const double high = histogram.maximumRatio;
            return ratioLabel(low + (high - low) * j / bars);
        }
        const __int128 span = static_cast<__int128>(histogram.maximumNs) - histogram.minimumNs;
        return DurationText(static_cast<int64_t>(histogram.minimumNs + span * j / bars));
    };
    const std::string minimumLabel = ratio ? ratioLabel(histogram.minimumRatio) : DurationText(histogram.minimumNs);
    const std::string maximumLabel = ratio ? ratioLabel(histogram.maximumRatio) : DurationText(histogram.maximumNs);
    const std::string unit = ratio ? "%" : unitNames[displayUnit];
    const size_t cellWidth = std::max(minimumLabel.size(), maximumLabel.size());
    // Leaves room for the peak with its bar sign and for the unit with a space and a bar sign,
    // whichever is wider.
    const int margin = static_cast<int>(std::max(std::to_string(peak).size() + 1, unit.size() + 2));

    // One character cell of a column: empty above its count, full below it, and a partial glyph in
    // the row where the count ends. In the bottom row a count above zero shows at least the lowest
    // mark: 1 sample with a step of 10 and 6 levels would otherwise round down to blank.
    auto cell = [&](int32_t count, int32_t row) {
        const int32_t rest = count - step * row;
        int level = 0;
        if (rest <= 0)
            level = 0;
        else if (rest >= step)
            level = levelCount - 1;
        else
            level = std::max(static_cast<int>(static_cast<int64_t>(levelCount) * rest / step), row == 0 ? 1 : 0);
        return Repeated(levels[level], cellWidth);
    };
    for (int32_t row = rows - 1; row >= 0; --row) {
        out << std::right << std::setfill(' ') << std::setw(margin)
            << (row == rows - 1 ? std::to_string(peak) + "|" : std::string("|"));
        out << cell(counts[belowBin], row);
        for (int32_t j = 0; j < bars; ++j)
            out << ' ' << cell(counts[j], row);
        out << ' ' << cell(counts[aboveBin], row) << "|\n";
    }
    out << std::right << std::setw(margin) << unit + " |";
    // Shifts the scale by about half a cell, so that each label sits under the gap to the left of
    // its bar, where the bar's range starts. With cells 3 wide the first label is centred on
    // column 3, the gap after the cell for samples below the range.
    out << std::string(cellWidth % 2 == 1 ? (cellWidth + 1) / 2 : cellWidth / 2 + 1, ' ');
    for (int32_t j = 0; j < bars; ++j)
        out << Centred(label(j), cellWidth) << ' ';
    // The trailing spaces make up for the shift, so the closing bar sign lines up with the rows
    // above.
    out << Centred(maximumLabel, cellWidth) << std::string((cellWidth + 1) / 2, ' ') << "|\n";
    return true;
}

void PerfLogger::Logger::SwitchHistogramOn(size_t index, const PerfLoggerConf::Histogram& settings)
{
    histogramSection = index;
    histogramOn = true;
    histogram = settings;
    // Bins 20 and 21 are reserved: at most 20 bars.
    histogram.barCount = std::clamp(histogram.barCount, 1, 20);
    histogram.height = std::max(histogram.height, 1);
    // Record and the labels need the upper limit above the lower one, since Record divides by
    // their difference. Swapped limits are put in order and equal ones are widened.
    if (histogram.minimumRatio > histogram.maximumRatio)
        std::swap(histogram.minimumRatio, histogram.maximumRatio);
    else if (histogram.minimumRatio == histogram.maximumRatio)
        histogram.maximumRatio = histogram.minimumRatio + 1.0f;
    if (histogram.minimumNs > histogram.maximumNs)
        std::swap(histogram.minimumNs, histogram.maximumNs);
    else if (histogram.minimumNs == histogram.maximumNs)
        histogram.maximumNs = histogram.minimumNs + 1;
    // Only the current buffer is cleared here; the other one is cleared when SwitchBuffers next
    // brings it in.
    bins[bufferIndex->load(std::memory_order_acquire)].fill(0);
}

// Instance -------------------------------------------------------------------

PerfLogger::PerfLogger()
{
    Apply(ReadConfigurationKeys());
}

PerfLogger::~PerfLogger()
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        // Set under the mutex so that the thread cannot miss the wake-up between testing the flag
        // and going to sleep. The lock is released before the join, because the thread needs the
        // same mutex to finish its pass.
        stopRequested = true;
    }
    wake.notify_all();
    if (thread.joinable())
        thread.join();
}

PerfLogger::Logger* PerfLogger::RegisterLogger(std::vector<std::string> names)
{
    // Holds the instance while the logger is being built and registered.
    Ref keep;
    PerfLogger& self = *keep;
    std::optional<size_t> histogramIndex;
    if (!self.histogramSection.empty()) {
        auto it = std::find(names.begin(), names.end(), self.histogramSection);
        if (it != names.end())
            histogramIndex = static_cast<size_t>(it - names.begin());
    }
    // Built before the lock is taken, as the first logger of the process sleeps for its
    // calibration. Its names are moved away here, which is why the histogram section is looked up
    // above.
    auto* logger = new Logger(std::move(names), self.enabled, &self.bufferIndex);
    std::lock_guard<std::mutex> lock(self.mutex);
    self.loggers.push_back(logger);
    if (self.loggers.size() == 1)
        self.StartThread();
    // The mutex is still held, so a thread just started cannot report this logger before its
    // histogram is set up.
    if (histogramIndex)
        logger->SwitchHistogramOn(*histogramIndex, self.histogram);
    return logger;
}

void PerfLogger::UnregisterLogger(Logger* logger)
{
    if (logger == nullptr)
        return;
    {
        PerfLogger& self = GetInstance();
        std::lock_guard<std::mutex> lock(self.mutex);
        // Reports are printed under the same mutex, so once the logger is off the list no report
        // can still be using it. The deletion follows outside the lock, since the mutex may go
        // away with the instance.
        std::erase(self.loggers, logger);
    }
    delete logger; // its Ref may destroy the instance
}

// Called with the mutex held, when the list gets its first logger. A thread that is still running
// from earlier loggers is kept. No thread is started when logging is disabled or the period is 0.
void PerfLogger::StartThread()
{
    if (thread.joinable()) {
        if (!stopRequested)
            return;
        thread.join();
    }
    if (enabled && reportPeriodMs != 0) {
        stopRequested = false;
        thread = std::thread(&PerfLogger::Run, this);
    }
}

void PerfLogger::SwitchBuffers()
{
    std::lock_guard<std::mutex> lock(mutex);
    const int32_t next = 1 - bufferIndex.load();
    // Clearing comes before publishing the index; the other way round, samples recorded right
    // after the switch would be wiped.
    for (Logger* logger : loggers)
        logger->ResetBuffer(next);
    bufferIndex.store(next, std::memory_order_release);
}

bool PerfLogger::PrintReports(std::ostream& out)
{
    std::lock_guard<std::mutex> lock(mutex);
    size_t width = 0;
    // One width for all loggers, so that their columns line up in the common report.
    for (const Logger* logger : loggers)
        width = std::max(width, logger->GetLongestNameLength());
    // The buffer retired by the last switch, so SwitchBuffers has to run first.
    const int32_t previous = 1 - bufferIndex.load();
    bool printed = false;
    for (const Logger* logger : loggers)
        if (logger->PrintReport(out, previous, width, colours))
            printed = true;
    if (printed)
        out << '\n';
    return printed;
}

void PerfLogger::Run()
{
    SetThreadName("PerfLogger");
    while (!stopRequested) {
        SwitchBuffers();
        // Values being recorded into the previous buffer complete meanwhile.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // The report is collected in a string under the lock and written to the console after it,
        // so slow output does not hold up registering a logger.
        std::ostringstream report;
        if (PrintReports(report))
            std::cout << report.str() << std::flush;
        std::unique_lock<std::mutex> lock(mutex);
        // Waits out the period with the mutex released. The predicate ignores spurious wake-ups
        // and ends the wait at once when the destructor asks for a stop.
        wake.wait_for(lock, std::chrono::milliseconds(reportPeriodMs), [this] { return stopRequested.load(); });
    }
}

} // namespace Vellmar
