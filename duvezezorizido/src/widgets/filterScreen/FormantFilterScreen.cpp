/*
 * Turns a vowel position, a frequency shift and a Q into the decibel curve of four summed
 * band-passes. Create builds the screen from its XML node and then reads the attributes. After
 * that OnOtherParamChanged stores parameter changes in three fields and marks the curve dirty, and
 * ComputeResponse reads those fields when the base class next rebuilds the curve.
 */
#include "duvezezorizido/src/widgets/filterScreen/FormantFilterScreen.h"

#include "duvezezorizido/src/DeclarativeUI/ParametersAttributes.h"

#include <algorithm>
#include <cmath>

namespace Vellmar::DuveZezorizIdo {
namespace {

constexpr int kFormantVowels = 5;
constexpr int kFormantCount = 4;
// Per vowel and formant: frequency (Hz), gain (dB), bandwidth (Hz).
constexpr double kFormantFrequencies[kFormantVowels][kFormantCount] = {
    {650, 1080, 2650, 2900}, {400, 1620, 2400, 2800}, {290, 1870, 2800, 3250},
    {400, 800, 2600, 2800},  {202, 1400, 2200, 3800}};
constexpr double kFormantGains[kFormantVowels][kFormantCount] = {
    {0, -6, -7, -8}, {0, -12, -9, -12}, {0, -15, -18, -20}, {0, -10, -12, -12}, {0, -12, -19, -20}};
constexpr double kFormantBandwidths[kFormantVowels][kFormantCount] = {
    {80, 90, 120, 130}, {40, 80, 100, 120}, {40, 90, 100, 120}, {40, 80, 100, 120}, {40, 60, 100, 120}};

double FormantLerp(double a, double b, double t) { return a + (b - a) * t; }

// A second-order band-pass's magnitude at x = f / centre, reaching g at x = 1.
double FormantBandPass(double x, double g, double q)
{
    // At x = 1, u is 0 and the root becomes 1 / q, which cancels q and leaves g. A q of 0 ends in
    // 0 times infinity, so the result is no number.
    const double u = 1.0 - x * x;
    return x * g / (q * std::sqrt(x * x / (q * q) + u * u));
}

} // namespace

// The titles must keep the order of FormantRole, because RoleId looks a parameter up by its
// position.
FormantFilterScreen::FormantFilterScreen(const std::string& name,
                                         DeclarativeUI::IParameterControllerGenerator* generator,
                                         const std::vector<int32_t>& paramIds, const std::vector<std::string>& titles)
    : IFilterScreen(name, generator, {"FreqShift", "FreqShift_Cont", "Q", "Q_Cont", "Vowel"}, paramIds, titles)
{
}

std::unique_ptr<FormantFilterScreen> FormantFilterScreen::Create(const xml_tools::Node* node, const std::string& name,
                                                                 DeclarativeUI::SShared& shared)
{
    const ParametersAttributes parameters(node, name, shared, "param");
    auto screen = std::make_unique<FormantFilterScreen>(name, shared.parameterControllerGenerator,
                                                        parameters.paramIds, parameters.paramTitles);
    screen->ReadAttributes(node, shared);
    return screen;
}

void FormantFilterScreen::ComputeResponse(const std::vector<float>& frequencyList, std::vector<float>& out)
{
    const double v = std::clamp(static_cast<double>(vowel), 0.0, static_cast<double>(kFormantVowels - 1));
    const int d = static_cast<int>(std::floor(v));
    // At the last vowel this wraps to vowel 0, but t is 0 there, so nothing of it is blended in. A
    // position of 2.5 gives d = 2, n = 3, t = 0.5 and a first formant of (290 + 400) / 2 = 345 Hz.
    const int n = (d + 1) % kFormantVowels;
    const double t = v - d;
    double centre[kFormantCount], gain[kFormantCount], formantQ[kFormantCount];
    for (int k = 0; k < kFormantCount; ++k) {
        const double f = FormantLerp(kFormantFrequencies[d][k], kFormantFrequencies[n][k], t);
        gain[k] = std::pow(10.0, FormantLerp(kFormantGains[d][k], kFormantGains[n][k], t) * 0.05);
        const double bandwidth = FormantLerp(kFormantBandwidths[d][k], kFormantBandwidths[n][k], t);
        centre[k] = freqShift * f;
        // Uses the unshifted f, so a shift moves the centres and leaves each formant's Q alone.
        formantQ[k] = q * f / bandwidth;
    }
    for (size_t i = 0; i < frequencyList.size() && i < out.size(); ++i) {
        double sum = 0.0;
        for (int k = 0; k < kFormantCount; ++k)
            sum += FormantBandPass(frequencyList[i] / centre[k], gain[k], formantQ[k]);
        // A sum of 1.049 gives 0.41 + 15 = 15.41 dB.
        out[i] = static_cast<float>(20.0 * std::log10(sum) + 15.0);
    }
}

void FormantFilterScreen::OnOtherParamChanged(int32_t paramId, bool& isDirty)
{
    // Stays null for the two _Cont parameters, which therefore never cause a rebuild.
    float* target = nullptr;
    float value = 0.0f;
    if (paramId == RoleId(kFreqShift)) {
        target = &freqShift;
        value = ReadMapped(paramId);
    } else if (paramId == RoleId(kQ)) {
        target = &q;
        value = ReadMapped(paramId);
    } else if (paramId == RoleId(kVowel)) {
        target = &vowel;
        value = ReadNormalized(paramId) * 4.0f;
    }
    if (target != nullptr && *target != value) {
        *target = value;
        isDirty = true;
    }
}

} // namespace Vellmar::DuveZezorizIdo
