/*
 * Computes the coefficients of the chorus filter sections and returns them with the state at zero.
 * Each design maps an analogue prototype through the bilinear transform and scales it so that the
 * constant denominator term is 1, which the Process methods rely on.
 */
#include "engine/fx/ensemble/BbdFilters.h"

#include <cmath>

namespace Vellmar::dsp {

BbdFirstOrderSection DesignBbdHighPass(float c)
{
    const float d = static_cast<float>(1.0 / (static_cast<double>(c) + 1.0));
    BbdFirstOrderSection section;
    section.b0 = d * c;
    // b1 = -b0 puts the zero at DC, so a constant input settles to 0.
    section.b1 = -d * c;
    section.a1 = (1.0f - c) * d;
    return section;
}

BbdFirstOrderSection DesignBbdLowPass(float e)
{
    // This equals e / (1 + e), which makes a1 (e - 1) / (e + 1) and the gain at DC 1; e must not
    // be 0.
    const float h = 1.0f / (1.0f / e + 1.0f);
    BbdFirstOrderSection section;
    section.b0 = h;
    section.b1 = h;
    section.a1 = h - h / e;
    return section;
}

template <size_t N>
PoleCascade<N> DesignBilinearLowPass(double gain, const std::array<double, N>& poles, double angularHz,
                                     double sampleRate)
{
    // s = g (1 - z^-1) / (1 + z^-1); multiplied through by (1 + z^-1)^N the term Am s^m
    // contributes Am g^m (1 - z^-1)^m (1 + z^-1)^(N - m).
    const double g = angularHz / std::tan(angularHz / (2.0 * sampleRate));
    std::array<double, N + 1> denominator{};
    std::array<double, N + 1> binomial{};
    double gPower = 1.0;
    for (size_t m = 0; m <= N; ++m) {
        // Coefficients of (1 - z^-1)^m (1 + z^-1)^(N - m).
        std::array<double, N + 1> product{};
        product[0] = 1.0;
        for (size_t f = 0; f < N; ++f) {
            // The first m factors are (1 - z^-1), the rest (1 + z^-1). j runs downwards so that
            // product[j - 1] still holds the value from before this factor.
            const double sign = f < m ? -1.0 : 1.0;
            for (size_t j = f + 1; j > 0; --j)
                product[j] += sign * product[j - 1];
        }
        const double weight = m == 0 ? 1.0 : poles[m - 1] * gPower;
        for (size_t j = 0; j <= N; ++j)
            denominator[j] += weight * product[j];
        // With m = 0 the product is (1 + z^-1)^N, the numerator: 1, 4, 6, 4, 1 for N = 4.
        if (m == 0)
            binomial = product;
        gPower *= g;
    }
    PoleCascade<N> section;
    const double a0 = denominator[0];
    for (size_t j = 0; j <= N; ++j) {
        section.b[j] = static_cast<float>(gain * binomial[j] / a0);
        section.a[j] = static_cast<float>(denominator[j] / a0);
    }
    return section;
}

// The template body is not in the header, so another order needs its own instantiation here.
template PoleCascade<4> DesignBilinearLowPass<4>(double, const std::array<double, 4>&, double, double);
template PoleCascade<5> DesignBilinearLowPass<5>(double, const std::array<double, 5>&, double, double);

PoleCascade<2> DesignBbdNoiseBandPass(float w0, float alphaScale)
{
    const float alpha = std::sin(w0) * alphaScale;
    const float norm = 1.0f / (1.0f + alpha);
    PoleCascade<2> section;
    section.b = {alpha * norm, 0.0f, -alpha * norm};
    section.a = {1.0f, -2.0f * std::cos(w0) * norm, (1.0f - alpha) * norm};
    return section;
}

}  // namespace Vellmar::dsp
