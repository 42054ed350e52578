/*
 * Computes the two fold curves for single samples, the anti-aliased form of the triangle fold, and
 * the level compensation read from a table by drive. The anti-aliased fold takes the difference of
 * the antiderivative at two inputs, and the antiderivative takes its constant from an array
 * computed at compile time. The clamp on those inputs keeps the period number inside that array.
 */
#include "engine/fx/wavefolder/FoldKernels.h"

#include "engine/fx/TransferCurves.h"
#include "engine/dsp/FiniteGuard.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace Vellmar::dsp::fold {

namespace {

// Gives 0, -1, 8, -17 for k = 0 to 3.
constexpr std::array<double, kIntegrationConstantCount> MakeIntegrationConstants()
{
    std::array<double, kIntegrationConstantCount> constants{};
    for (int32_t k = 0; k < kIntegrationConstantCount; ++k)
        constants[static_cast<size_t>(k)] = FoldIntegrationConstant(k);
    return constants;
}

constexpr std::array<double, kIntegrationConstantCount> kIntegrationConstants = MakeIntegrationConstants();

}  // namespace

const std::array<float, kCompensationEntries> kTriangleCompensationDb = {
    54.09378f,  54.09378f,  52.44221f,  50.021572f, 47.687492f, 44.96165f,  41.972496f, 38.977962f, 35.977962f,
    32.977962f, 29.983469f, 26.988976f, 23.994478f, 20.994478f, 17.994478f, 14.994478f, 11.994478f, 9.0f,
    6.0f,       3.0f,       0.0f,       -2.907606f, -4.768297f, -6.044392f, -6.917093f, -7.156478f, -7.167767f,
    -6.937239f, -6.561754f, -6.057872f, -5.479785f, -4.869221f, -4.224886f, -3.524777f, -2.841913f, -2.182495f,
    -1.511259f, -0.829122f, -0.119285f, 0.611195f,  1.351924f,  1.351924f,
};

const std::array<float, kCompensationEntries> kSineCompensationDb = {
    53.75399f,  51.71443f,  49.24967f,  46.880257f, 44.0501f,   41.055565f, 38.05557f,  35.055573f, 32.055584f,
    29.061117f, 26.07219f,  23.072338f, 20.072693f, 17.073534f, 14.075528f, 11.080253f, 8.096968f,  5.123456f,
    2.191466f,  -0.651196f, -3.298322f, -5.524099f, -7.005865f, -8.069799f, -8.726571f, -8.899051f, -8.893007f,
    -8.682241f, -8.287504f, -7.784388f, -7.237547f, -6.624962f, -5.970093f, -5.274723f, -4.608511f, -3.942327f,
    -3.273043f, -2.589215f, -1.880698f, -1.149163f, -0.408865f, -0.408865f,
};

float SineFold(float x) { return std::sin(x * 1.5707964f); }

float TriangleFold(float v)
{
    // k numbers the segment: v = 1.5 gives k = 1 and 2 - 1.5 = 0.5. For negative odd k fmod
    // returns -1, hence the test against zero.
    const float k = std::floor((v + 1.0f) * 0.5f);
    const bool odd = std::fmod(k, 2.0f) != 0.0f;
    return odd ? 2.0f * k - v : v - 2.0f * k;
}

double TriangleFoldAntiderivative(double x)
{
    const double k = std::floor(x * 0.5 + 0.5);
    // The constants depend on k squared, so |k| serves both signs. At the input limit of 998 k is
    // 499, the last entry.
    const int32_t index = dsp::ToIndex(std::fabs(k), 0, static_cast<int32_t>(kIntegrationConstantCount) - 1);
    const double c = kIntegrationConstants[static_cast<size_t>(index)];
    const bool odd = (index % 2) != 0;
    return odd ? c + 2.0 * k * x - x * x * 0.5 : c + x * x * 0.5 - 2.0 * k * x;
}

float TriangleFoldAntiAliased(float a, float b)
{
    a = std::clamp(a, -kAntiderivativeLimit, kAntiderivativeLimit);
    b = std::clamp(b, -kAntiderivativeLimit, kAntiderivativeLimit);
    // Inputs 1.5 and 0.5 give (0.875 - 0.125) / 1 = 0.75, the mean of the fold between them.
    // Nearly equal inputs would divide rounding noise by almost zero.
    if (std::fabs(a - b) > kAntiAliasThreshold)
    {
        // Double keeps the small difference of large terms: near 998 they approach a million,
        // where float steps are 0.0625.
        const double da = a;
        const double db = b;
        return static_cast<float>((TriangleFoldAntiderivative(da) - TriangleFoldAntiderivative(db)) / (da - db));
    }
    return TriangleFold((a + b) * 0.5f);
}

float CompensationDb(bool sineFold, float driveDb)
{
    // 0 dB reads entry 20; 1.5 dB reads position 20.5, halfway between two entries.
    const std::array<float, kCompensationEntries>& table = sineFold ? kSineCompensationDb : kTriangleCompensationDb;
    // 3 dB steps from -60 dB.
    return InterpolateTable(table, (driveDb + 60.0f) / 3.0f);
}

}  // namespace Vellmar::dsp::fold
