/*
 * Builds two spline curves from fixed tables of 21 values. Each function passes SplineInterp1D the
 * knots, the first and last knot as the boundaries of one run, and the values, which pair with the
 * knots by index. The LFO curve computes its knots, while the sub shape curve reads them from a
 * table that starts and ends at the header's range constants.
 */
#include "engine/oscillator/OscillatorCurves.h"

namespace Vellmar::dsp {

namespace {

// Ultrasaw LFO curve values at its knots.
constexpr float kCurveAValues[21] = {
    -0.367426574f, -0.353761911f, -0.338279873f, -0.318469316f, -0.292815626f,  -0.259220839f, -0.21584174f,
    -0.16684933f,  -0.113227375f, -0.0583816841f, -5.61472953e-05f, 0.0553190075f, 0.110610835f,  0.163339689f,
    0.212010369f,  0.251854151f,  0.28497389f,    0.310233504f,    0.329009771f,  0.344235569f,  0.355778843f};

// Sub shape curve knots and values.
constexpr float kCurveBKnots[21] = {
    kSubShapeLow, -4.08232975f, -3.61085844f, -3.13938713f, -2.66791582f, -2.19644451f, -1.72497308f,
    -1.25350165f, -0.782030344f, -0.310558975f, 0.160912365f, 0.632383704f, 1.10385501f, 1.57532644f,
    2.04679775f,  2.51826906f,  2.98974037f,  3.46121192f,  3.93268323f,  4.4041543f,   kSubShapeHigh};
constexpr float kCurveBValues[21] = {
    -0.369792342f, -0.356780171f, -0.340415418f, -0.319506586f, -0.291061103f, -0.253497392f, -0.206878603f,
    -0.152485743f, -0.0951505005f, -0.0359491743f, 0.0232252926f, 0.0809456483f, 0.139835402f, 0.193601847f,
    0.242038399f,  0.280341893f,  0.310511559f,   0.332473963f,  0.349031508f,  0.362315923f,  0.372964323f};

}  // namespace

SplineInterp1D<float> MakeUltrasawLfoCurve()
{
    float knots[21];
    // Each knot is computed in double from its index and rounded once, so errors do not add up: i
    // = 10 gives 0, i = 20 gives 1.
    for (int i = 0; i < 21; ++i)
        knots[i] = static_cast<float>(-1.0 + 0.1 * i);
    const float boundaries[2] = {knots[0], knots[20]};
    return SplineInterp1D<float>(knots, 21, boundaries, 2, kCurveAValues);
}

SplineInterp1D<float> MakeSubShapeCurve()
{
    const float boundaries[2] = {kCurveBKnots[0], kCurveBKnots[20]};
    return SplineInterp1D<float>(kCurveBKnots, 21, boundaries, 2, kCurveBValues);
}

}  // namespace Vellmar::dsp
