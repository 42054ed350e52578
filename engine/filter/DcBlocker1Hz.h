#pragma once

#include "engine/filter/LaneMath.h"

namespace Vellmar::dsp {

class FilterPairKernel;

// First-order 1 Hz high-pass of four lanes in double precision (two pairs of two), by the
// bilinear transform with the tangent replaced by its argument: a = pi / rate,
// b0 = 1 / (1 + a), b1 = -b0, a1 = (a - 1) / (a + 1); y = b0 x + s, s = b1 x - a1 y.
// Allocates nothing.
class DcBlocker1Hz
{
public:
    void SetSampleRate(float sampleRate)
    {
        const double a = 3.1415927410125732 / static_cast<double>(sampleRate);
        const double b0 = 1.0 / (1.0 + a);
        b0v = _mm_set1_pd(b0);
        b1v = _mm_set1_pd(-b0);
        a1v = _mm_set1_pd((a - 1.0) / (a + 1.0));
    }

    // Every lane's state.
    void SetState(double value) { low = high = _mm_set1_pd(value); }
    void SetLaneState(int lane, double value)
    {
        __m128d& pair = lane < 2 ? low : high;
        alignas(16) double values[2];
        _mm_store_pd(values, pair);
        values[lane & 1] = value;
        pair = _mm_load_pd(values);
    }
    // The state of one lane at rest for a constant input: the output is then exactly 0.
    void SetLaneRest(int lane, float input)
    {
        alignas(16) double b0[2];
        _mm_store_pd(b0, b0v);
        SetLaneState(lane, -(b0[0] * static_cast<double>(input)));
    }
    double GetLaneState(int lane) const
    {
        alignas(16) double values[2];
        _mm_store_pd(values, lane < 2 ? low : high);
        return values[lane & 1];
    }

    Lanes Process(Lanes input)
    {
        const __m128d x0 = _mm_cvtps_pd(input);
        const __m128d x1 = _mm_cvtps_pd(_mm_movehl_ps(input, input));
        const __m128d y0 = b0v * x0 + low;
        const __m128d y1 = b0v * x1 + high;
        low = b1v * x0 - a1v * y0;
        high = b1v * x1 - a1v * y1;
        return _mm_movelh_ps(_mm_cvtpd_ps(y0), _mm_cvtpd_ps(y1));
    }

private:
    friend class FilterPairKernel;

    __m128d b0v = _mm_setzero_pd();
    __m128d b1v = _mm_setzero_pd();
    __m128d a1v = _mm_setzero_pd();
    __m128d low = _mm_setzero_pd();   // states of lanes 0 and 1
    __m128d high = _mm_setzero_pd();  // states of lanes 2 and 3
};

}  // namespace Vellmar::dsp
