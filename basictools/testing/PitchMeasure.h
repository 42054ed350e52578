#pragma once

// Fundamental frequency of a steady tone, for tests: the lag of the largest
// autocorrelation between the given bounds, refined between its neighbours.
// Header-only, for *_test.cpp files.

#include <cstddef>
#include <vector>

namespace testsupport {

inline double MeasurePitch(const std::vector<float>& signal, double sampleRate, double lowestHz, double highestHz)
{
    double mean = 0.0;
    for (float x : signal)
        mean += x;
    mean /= static_cast<double>(signal.size());
    auto correlation = [&](size_t lag) {
        double sum = 0.0;
        for (size_t i = 0; i + lag < signal.size(); ++i)
            sum += (signal[i] - mean) * (signal[i + lag] - mean);
        return sum;
    };
    const size_t shortest = static_cast<size_t>(sampleRate / highestHz);
    const size_t longest = static_cast<size_t>(sampleRate / lowestHz);
    size_t best = shortest;
    for (size_t lag = shortest; lag <= longest; ++lag)
        if (correlation(lag) > correlation(best))
            best = lag;
    const double before = correlation(best - 1), at = correlation(best), after = correlation(best + 1);
    const double shift = 0.5 * (before - after) / (before - 2.0 * at + after);
    return sampleRate / (static_cast<double>(best) + shift);
}

} // namespace testsupport
