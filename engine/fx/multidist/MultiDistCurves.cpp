/*
 * Evaluates the distortion's transfer curves, their integrals for anti-aliasing, and the level
 * compensation for a given drive. Curve works in float through a switch; Antiderivative treats
 * types 0, 7 and 15 separately and takes the others from tables of pieces, in double, which the
 * Antiderivatives constructor fills. Both sides write out the same breakpoints and bends, so a
 * change to a curve has to be made in both. The integrals have to be continuous, because
 * anti-aliasing divides the difference of two of them by the input step.
 */
#include "engine/fx/multidist/MultiDistCurves.h"

#include "engine/fx/TransferCurves.h"
#include "engine/dsp/FiniteGuard.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Vellmar::dsp::multidist {

namespace {

constexpr float kTwoPi = 6.2831855f;
constexpr float kTwoPiSquared = 39.47842f;

// S(y): rational approximation of sin y on -pi/2..pi/2, given y and its square
// (the curve takes the square of 2 pi x as (2 pi)^2 x^2, which rounds otherwise).
float Sine(float y, float y2)
{
    return y * (1.151134e10f - ((479249.0f * y2 - 52785430.0f) * y2 + 1.6406359e9f) * y2) /
           (((18361.0f * y2 + 3177720.0f) * y2 + 2.779207e8f) * y2 + 1.151134e10f);
}

// Integral over v of ExpCurveSegment(x0, y0, x1, y1, v, k), one antiderivative.
double SegmentIntegral(double x0, double y0, double x1, double y1, double k, double v)
{
    // A positive bend is evaluated as its mirror image: reflecting v within the segment and
    // swapping y0 and y1 gives the same curve with -k, and the reflection flips the sign of the
    // integral. The inner call has a negative k, so the recursion is one level deep. k must not be
    // 0, as the last line divides by it.
    if (k > 0.0)
        return -SegmentIntegral(x0, y1, x1, y0, -k, x0 + x1 - v);
    if (x0 == x1)
        return 0.5 * (y0 + y1) * v;
    const double t = (v - x0) / (x1 - x0);
    // Integrates y0 + (y1 - y0) (e^(kt) - 1) / (e^k - 1), where t runs from 0 at x0 to 1 at x1. It
    // also holds for x1 < x0, as type 7 uses it below zero.
    return y0 * v + (y1 - y0) / std::expm1(k) * ((x1 - x0) / k * std::exp(k * t) - v);
}

// One piece of a piecewise curve: a quadratic c0 + c1 v + c2 v^2, an
// exponential segment, or sin(2 pi v).
struct Piece
{
    enum Kind
    {
        kPolynomial,
        kSegment,
        kSine,
    };

    double lower;  // the piece holds for v >= lower up to the next piece
    Kind kind;
    double p[5];   // polynomial: c0, c1, c2; segment: x0, y0, x1, y1, k

    double Raw(double v) const
    {
        switch (kind)
        {
        case kPolynomial: return ((p[2] / 3.0 * v + p[1] * 0.5) * v + p[0]) * v;
        case kSegment: return SegmentIntegral(p[0], p[1], p[2], p[3], p[4], v);
        case kSine: return -std::cos(static_cast<double>(kTwoPi) * v) / static_cast<double>(kTwoPi);
        }
        return 0.0;
    }
};

// Lower bound for a first piece. The constructor joins pieces at the bounds of the later ones, so
// it never passes this infinity to Raw.
constexpr double kFar = -std::numeric_limits<double>::infinity();

Piece Poly(double lower, double c0, double c1 = 0.0, double c2 = 0.0) { return {lower, Piece::kPolynomial, {c0, c1, c2, 0, 0}}; }
Piece Seg(double x0, double y0, double x1, double y1, double k, double lower)
{
    return {lower, Piece::kSegment, {x0, y0, x1, y1, k}};
}
Piece Seg(double x0, double y0, double x1, double y1, double k) { return Seg(x0, y0, x1, y1, k, x0 < x1 ? x0 : x1); }

// A piecewise antiderivative whose constants make it continuous and 0 at 0.
// Even curves are described over a = |x| from 0, the others over x.
class PiecewiseAntiderivative
{
public:
    static constexpr int32_t kMaxPieces = 18;

    PiecewiseAntiderivative() = default;
    // Pieces have to be listed by rising lower bound, at most kMaxPieces of them; type 8 has the
    // longest list with 17.
    PiecewiseAntiderivative(bool even_, std::initializer_list<Piece> list) : even(even_)
    {
        for (const Piece& piece : list)
            pieces[count++] = piece;
        // The anchor is the last piece that starts at or below 0, and its constant sets F(0) = 0.
        // The other constants follow outwards in both directions, each making two neighbours equal
        // at their joint. For type 2, with 2v up to 0.5 and 1 above, the second constant is 0 +
        // 0.25 - 0.5 = -0.25, so F(1) = 0.75.
        int32_t anchor = 0;
        while (anchor + 1 < count && pieces[anchor + 1].lower <= 0.0)
            ++anchor;
        constants[anchor] = -pieces[anchor].Raw(0.0);
        for (int32_t j = anchor + 1; j < count; ++j)
        {
            const double b = pieces[j].lower;
            constants[j] = constants[j - 1] + pieces[j - 1].Raw(b) - pieces[j].Raw(b);
        }
        for (int32_t j = anchor - 1; j >= 0; --j)
        {
            const double b = pieces[j + 1].lower;
            constants[j] = constants[j + 1] + pieces[j + 1].Raw(b) - pieces[j].Raw(b);
        }
    }

    double operator()(double x) const
    {
        // A curve that only changes sign with x has an even antiderivative, so |x| is enough for
        // it.
        const double v = even ? std::fabs(x) : x;
        int32_t j = 0;
        while (j + 1 < count && v >= pieces[j + 1].lower)
            ++j;
        return constants[j] + pieces[j].Raw(v);
    }

private:
    bool even = true;
    int32_t count = 0;
    Piece pieces[kMaxPieces] = {};
    double constants[kMaxPieces] = {};
};

// Type 8's steps: level n / 16 from a_n = (17 n / 135.995 - (1 - 0.9411765)) / 2,
// full scale from a = (1 + 0.9411765) / 2.
PiecewiseAntiderivative StaircaseAntiderivative()
{
    PiecewiseAntiderivative result;
    Piece list[17];
    list[0] = Poly(0.0, 0.0);
    // These bounds solve case 8 of Curve for a, from (2a + 0.0588235) * 135.995 = 17 n. For n = 1
    // that is a = 0.03309, where the level steps up to 1/16.
    for (int n = 1; n < 16; ++n)
        list[n] = Poly((17.0 * n / 135.995 - (1.0 - 0.9411765)) * 0.5, n / 16.0);
    list[16] = Poly((1.0 + 0.9411765) * 0.5, 1.0);
    return PiecewiseAntiderivative(true, {list[0], list[1], list[2], list[3], list[4], list[5], list[6], list[7], list[8],
                                          list[9], list[10], list[11], list[12], list[13], list[14], list[15], list[16]});
}

PiecewiseAntiderivative RippleAntiderivative()
{
    constexpr double kStep = 0.05625;
    constexpr double kRise = 0.09375;
    constexpr double kBend = 3.6384306;
    // Ten equal pieces climb to (0.5625, 0.9375) with bends of alternating sign: a negative one
    // rises steeply at first, a positive one towards its end. Piece 1 runs from (0.05625, 0.09375)
    // to (0.1125, 0.1875).
    auto ripple = [&](int i) { return Seg(kStep * i, kRise * i, kStep * (i + 1), kRise * (i + 1), i % 2 == 0 ? -kBend : kBend); };
    return PiecewiseAntiderivative(true, {ripple(0), ripple(1), ripple(2), ripple(3), ripple(4), ripple(5), ripple(6),
                                          ripple(7), ripple(8), ripple(9), Seg(0.5625, 0.9375, 1, 1, -15.788583),
                                          Poly(1.0, 1.0)});
}

struct Antiderivatives
{
    PiecewiseAntiderivative byType[kCurveTypeCount];
    // Type 7 below zero: G(u) over one period u in (-0.5, 0], G(0) = 0.
    double negativeFirstAtZero = 0.0;
    double negativeFirstAtQuarter = 0.0;
    double negativeSecondAtQuarter = 0.0;
    double negativePeriod = 0.0;  // G(-0.5)

    Antiderivatives()
    {
        // The middle quadratic is case 1 of Curve multiplied out: (3 - (2 - 3a)^2) / 3 = -1/3 + 4a
        // - 3a^2. Both give 0.91667 at a = 0.5.
        byType[1] = {true, {Poly(0.0, 0.0, 2.0), Poly(0.33333334, -1.0 / 3.0, 4.0, -3.0), Poly(0.6666667, 1.0)}};
        byType[2] = {true, {Poly(0.0, 0.0, 2.0), Poly(0.5, 1.0)}};
        byType[3] = {true, {Seg(0, 0, 1, 1, -4.5781655), Poly(1.0, 1.0)}};
        // The two sides of this curve differ in shape, so its pieces cover the whole axis.
        byType[4] = {false,
                     {Poly(kFar, -0.5821325), Seg(-1, -0.5821325, -0.9375, -0.6023055, 2),
                      Seg(-0.9375, -0.6023055, -0.25, -1, 1.2114142), Seg(-0.25, -1, 0, 0, 0.7714677),
                      Poly(0.0, 0.0, 5.4193144), Seg(0.058495, 0.3170028, 0.718663, 1, -2.2265773),
                      Seg(0.718663, 1, 1, 0.9052924, -0.34447402), Poly(1.0, 0.9052924)}};
        byType[5] = {false,
                     {Poly(kFar, -1.0), Seg(-0.5, -1, -0.125, -0.5, -2.6771033), Poly(-0.125, 0.0, 4.0),
                      Poly(0.0, 0.0, 1.3333334), Seg(0.375, 0.5, 0.625, 1, -3.3231502), Poly(0.625, 1.0)}};
        byType[6] = RippleAntiderivative();
        byType[8] = StaircaseAntiderivative();
        byType[9] = {true,
                     {Seg(0, 0, 0.125, 0.25, -4.72403), Seg(0.125, 0.25, 0.25, 0, 4.72403),
                      Seg(0.25, 0, 1, 1, -13.693368), Poly(1.0, 1.0)}};
        byType[10] = {true,
                      {Seg(0, 0, 0.06552262, 0.29668674, -1.9456403),
                       Seg(0.06552262, 0.29668674, 0.079563186, 0.49246988, 4.524576),
                       Seg(0.079563186, 0.49246988, 0.3978159, 0.935241, -1.4062476),
                       Seg(0.3978159, 0.935241, 0.5444617, 1, -0.6786957), Poly(0.5444617, 1.0)}};
        byType[11] = {true,
                      {Seg(0, 0, 0.125, 0.25, -2.999285), Poly(0.125, 0.25), Poly(0.1875, -0.125, 2.0),
                       Poly(0.5625, 1.0)}};
        byType[12] = {true,
                      {Poly(0.0, 0.0, 2.0), Poly(0.1875, 0.75, -2.0), Poly(0.25, -0.75, 4.0),
                       Seg(0.375, 0.75, 1, 1, -10.496884), Poly(1.0, 1.0)}};
        byType[13] = {false,
                      {Poly(kFar, 1.0), Poly(-0.75, -2.0, -4.0), Poly(-0.25, 0.0, 4.0), Poly(0.25, 2.0, -4.0),
                       Poly(0.75, -1.0)}};
        // Integrates the exact sine, whereas Curve uses the rational approximation. The flat ends
        // continue the sine's values at -0.75 and 0.75.
        byType[14] = {false, {Poly(kFar, 1.0), Piece{-0.75, Piece::kSine, {}}, Poly(0.75, -1.0)}};

        // These three have to be set before negativePeriod, since NegativeWithinPeriod reads them.
        negativeFirstAtZero = First(0.0);
        negativeFirstAtQuarter = First(-0.25);
        negativeSecondAtQuarter = Second(-0.25);
        negativePeriod = NegativeWithinPeriod(-0.5);
    }

    static double First(double u) { return SegmentIntegral(0, 0, -0.25, -1, -4.7152257, u); }
    static double Second(double u) { return SegmentIntegral(-0.25, -1, -0.5, 0, 4.7152257, u); }

    double NegativeWithinPeriod(double u) const
    {
        if (u > -0.25)
            return First(u) - negativeFirstAtZero;
        return negativeFirstAtQuarter - negativeFirstAtZero + Second(u) - negativeSecondAtQuarter;
    }

    // Type 7: a triangle between 0 and 1 above zero (each quarter period adds
    // 1/8), a pair of bent segments between 0 and -1 below.
    double Ramps(double x) const
    {
        if (x > 0.0)
        {
            // Counts whole quarter periods, then adds the part of the current one. For x = 0.3, n
            // is 1 and u is 0.05 on a falling side, giving 0.125 + 0.05 - 0.005 = 0.17.
            const double n = std::floor(4.0 * x);
            const double u = x - 0.25 * n;
            const bool rising = std::fmod(n, 2.0) == 0.0;
            return 0.125 * n + (rising ? 2.0 * u * u : u - 2.0 * u * u);
        }
        // Whole periods of 0.5 are split off towards zero: x = -0.7 gives one period and u = -0.2,
        // so the result is G(-0.5) + G(-0.2).
        const double periods = -std::trunc(2.0 * x);
        return periods * negativePeriod + NegativeWithinPeriod(x + 0.5 * periods);
    }
};

// Built by a constructor at run time, so Antiderivative must not be called from a static
// initializer in another source file, which may run earlier.
const Antiderivatives kAntiderivatives;

float Rational(float x) { return 2.0501223f * x / (std::fabs(0.83233666f * x) * 2.055593f + 0.5536444f); }

}  // namespace

float Curve(int32_t type, float x)
{
    const float a = std::fabs(x);
    const float s = x >= 0.0f ? 1.0f : -1.0f;
    switch (type)
    {
    case 0: return Rational(x);
    case 1:
        if (a > 0.6666667f)
            return s;
        if (a >= 0.33333334f)
        {
            const float d = 2.0f - std::fabs(3.0f * x);
            return s * (3.0f - d * d) * 0.33333334f;
        }
        return 2.0f * x;
    case 2: return a <= 0.5f ? 2.0f * x : s;
    case 3: return a >= 1.0f ? s : s * ExpCurveSegment(0.0f, 0.0f, 1.0f, 1.0f, a, -4.5781655f);
    case 4:
        if (x < -1.0f)
            return -0.5821325f;
        if (x < -0.9375f)
            return ExpCurveSegment(-1.0f, -0.5821325f, -0.9375f, -0.6023055f, x, 2.0f);
        if (x < -0.25f)
            return ExpCurveSegment(-0.9375f, -0.6023055f, -0.25f, -1.0f, x, 1.2114142f);
        if (x < 0.0f)
            return ExpCurveSegment(-0.25f, -1.0f, 0.0f, 0.0f, x, 0.7714677f);
        if (x < 0.058495f)
            return 5.4193144f * x;
        if (x < 0.718663f)
            return ExpCurveSegment(0.058495f, 0.3170028f, 0.718663f, 1.0f, x, -2.2265773f);
        if (x < 1.0f)
            return ExpCurveSegment(0.718663f, 1.0f, 1.0f, 0.9052924f, x, -0.34447402f);
        return 0.9052924f;
    case 5:
        if (x < -0.5f)
            return -1.0f;
        if (x < -0.125f)
            return ExpCurveSegment(-0.5f, -1.0f, -0.125f, -0.5f, x, -2.6771033f);
        if (x < 0.0f)
            return 4.0f * x;
        if (x < 0.375f)
            return 1.3333334f * x;
        if (x >= 0.625f)
            return 1.0f;
        return ExpCurveSegment(0.375f, 0.5f, 0.625f, 1.0f, x, -3.3231502f);
    case 6:
        for (int32_t i = 0; i < 10; ++i)
        {
            const auto p = static_cast<float>(i);
            if (a < 0.05625f * (p + 1.0f))
            {
                const float k = (i % 2 == 0) ? -3.6384306f : 3.6384306f;
                return s * ExpCurveSegment(0.05625f * p, 0.09375f * p, 0.05625f * (p + 1.0f), 0.09375f * (p + 1.0f), a, k);
            }
        }
        if (a < 1.0f)
            return s * ExpCurveSegment(0.5625f, 0.9375f, 1.0f, 1.0f, a, -15.788583f);
        return s;
    case 7:
        // A triangle of period 0.5: x = 0.3 gives 2 * |0.6 - 1| = 0.8.
        if (x > 0.0f)
            return 2.0f * std::fabs(2.0f * x - std::floor(2.0f * x + 0.5f));
        {
            const float u = (2.0f * x - std::trunc(2.0f * x)) * 0.5f;
            if (u > -0.25f)
                return ExpCurveSegment(0.0f, 0.0f, -0.25f, -1.0f, u, -4.7152257f);
            return ExpCurveSegment(-0.25f, -1.0f, -0.5f, 0.0f, u, 4.7152257f);
        }
    case 8:
    {
        const float v = 2.0f * a - 0.9411765f;
        float q = 1.0f;
        if (v < 1.0f)
        {
            // At a = 0.5 the scaled value is about 143.99, and integer division by 17 gives step
            // 8, so q is 0 and the output 0.5. With v below 1 the scaled value stays under 272,
            // which leaves full scale to q = 1.
            const int32_t steps = dsp::ToIndex((v + 1.0f) * 135.995f, std::numeric_limits<int32_t>::min(), 272);
            q = static_cast<float>(steps / 17) * 0.125f - 1.0f;
        }
        return 0.5f * s * q + 0.5f * s;
    }
    case 9:
        if (a < 0.125f)
            return s * ExpCurveSegment(0.0f, 0.0f, 0.125f, 0.25f, a, -4.72403f);
        if (a < 0.25f)
            return s * ExpCurveSegment(0.125f, 0.25f, 0.25f, 0.0f, a, 4.72403f);
        if (a < 1.0f)
            return s * ExpCurveSegment(0.25f, 0.0f, 1.0f, 1.0f, a, -13.693368f);
        return s;
    case 10:
        if (a < 0.06552262f)
            return s * ExpCurveSegment(0.0f, 0.0f, 0.06552262f, 0.29668674f, a, -1.9456403f);
        if (a < 0.079563186f)
            return s * ExpCurveSegment(0.06552262f, 0.29668674f, 0.079563186f, 0.49246988f, a, 4.524576f);
        if (a < 0.3978159f)
            return s * ExpCurveSegment(0.079563186f, 0.49246988f, 0.3978159f, 0.935241f, a, -1.4062476f);
        if (a < 0.5444617f)
            return s * ExpCurveSegment(0.3978159f, 0.935241f, 0.5444617f, 1.0f, a, -0.6786957f);
        return s;
    case 11:
        if (a < 0.125f)
            return s * ExpCurveSegment(0.0f, 0.0f, 0.125f, 0.25f, a, -2.999285f);
        if (a < 0.1875f)
            return s * 0.25f;
        if (a < 0.5625f)
            return s * (2.0f * a - 0.125f);
        return s;
    case 12:
        if (a < 0.1875f)
            return s * 2.0f * a;
        if (a < 0.25f)
            return s * (0.375f - 2.0f * (a - 0.1875f));
        if (a < 0.375f)
            return s * (4.0f * (a - 0.25f) + 0.25f);
        if (a < 1.0f)
            return s * ExpCurveSegment(0.375f, 0.75f, 1.0f, 1.0f, a, -10.496884f);
        return s;
    case 13:
        if (x > 0.75f)
            return -1.0f;
        if (x < -0.75f)
            return 1.0f;
        return 4.0f * std::fabs(x + 0.25f - std::floor(x + 0.75f)) - 1.0f;
    case 14:
    {
        if (x > 0.75f)
            return -1.0f;
        if (x < -0.75f)
            return 1.0f;
        // Sine holds for a quarter turn either way, so beyond -0.25..0.25 the argument is shifted
        // by half a period and the sign flipped. x = 0.5 gives d = 0 and output 0; x = 0.75 gives
        // about -1.
        if (x > 0.25f) {
            const float d = x - 0.5f;
            return -Sine(kTwoPi * d, kTwoPiSquared * (d * d));
        }
        if (x >= -0.25f)
            return Sine(kTwoPi * x, kTwoPiSquared * (x * x));
        const float y = kTwoPi * x + 3.1415927f;
        return -Sine(y, y * y);
    }
    // A sawtooth of period 0.5 that crosses 0 at x = 0 and drops from 1 to -1 at x = 0.25 and
    // 0.75.
    case 15: return 2.0f * ((2.0f * x - 1.0f) - std::floor(2.0f * x - 0.5f));
    default: return x;
    }
}

float Antiderivative(int32_t type, float x)
{
    const double v = x;
    switch (type)
    {
    case 0:
    {
        const double a = std::fabs(v);
        // The derivative for a > 0 is 1.1982394 a / (a + 0.32358977), which is Rational with
        // numerator and denominator divided by the factor of |x|.
        return static_cast<float>(1.1982394 * (a - 0.32358977 * std::log(std::fabs(3.0903327 * v) + 1.0)));
    }
    case 7: return static_cast<float>(kAntiderivatives.Ramps(v));
    case 15:
    {
        const double n = std::floor(2.0 * v - 0.5);
        // w runs from 0 to 0.5 over one tooth, and the integral of 4w - 1 is 0 at both ends, so
        // the result stays continuous across the jumps.
        const double w = v - (0.25 + 0.5 * n);
        return static_cast<float>(2.0 * w * w - w);
    }
    default:
        if (type < 0 || type >= kCurveTypeCount)
            return 0.0f;
        return static_cast<float>(kAntiderivatives.byType[type](v));
    }
}

float CompensationDb(int32_t type, float driveDb)
{
    if (type < 0 || type >= kCurveTypeCount)
        return 0.0f;
    // A drive of 7.5 dB reads position (7.5 + 60) / 3 = 22.5, between entries 22 and 23. Drive
    // plus input staging spans -60 to 120 dB before modulation, which is positions 0 to 60.
    const std::array<float, kCompensationEntries>& table = kCompensationDb[static_cast<size_t>(type)];
    // 3 dB steps from -60 dB.
    return InterpolateTable(table, (driveDb + 60.0f) * 0.33333334f);
}

}  // namespace Vellmar::dsp::multidist
