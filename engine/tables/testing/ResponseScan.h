#pragma once

// Test helpers: extremes and crossings of a frequency response given as a function.

#include <algorithm>
#include <cstddef>
#include <functional>
#include <vector>

namespace Vellmar::dsp::scan {

// Largest value of response over [from, to]: a scan at the given step, each local maximum
// refined by ternary search within one step either side.
inline double PeakOver(const std::function<double(double)>& response, double from, double to, double step) {
    std::vector<double> grid;
    for (double f = from; f < to; f += step) {
        grid.push_back(f);
    }
    grid.push_back(to);
    std::vector<double> values;
    values.reserve(grid.size());
    for (double f : grid) {
        values.push_back(response(f));
    }
    double peak = values.front();
    for (std::size_t i = 0; i < grid.size(); ++i) {
        peak = std::max(peak, values[i]);
        const bool risesTo = i == 0 || values[i] >= values[i - 1];
        const bool fallsFrom = i + 1 == grid.size() || values[i] >= values[i + 1];
        if (!risesTo || !fallsFrom) {
            continue;
        }
        double lo = std::max(from, grid[i] - step);
        double hi = std::min(to, grid[i] + step);
        for (int iteration = 0; iteration < 60; ++iteration) {
            const double m1 = lo + (hi - lo) / 3.0;
            const double m2 = hi - (hi - lo) / 3.0;
            if (response(m1) < response(m2)) {
                lo = m1;
            } else {
                hi = m2;
            }
        }
        peak = std::max(peak, response(0.5 * (lo + hi)));
    }
    return peak;
}

// Where response, falling through [lo, hi], crosses level (bisection).
inline double FallingCrossing(const std::function<double(double)>& response, double level, double lo, double hi) {
    for (int iteration = 0; iteration < 60; ++iteration) {
        const double mid = 0.5 * (lo + hi);
        if (response(mid) > level) {
            lo = mid;
        } else {
            hi = mid;
        }
    }
    return 0.5 * (lo + hi);
}

}  // namespace Vellmar::dsp::scan
