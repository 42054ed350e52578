#pragma once

// Soft clip of the voice filter's output stage: a curve over -3.5 .. 3.5 read by the
// InterpolateTable rule (scale 5.571429), the floor below it.

namespace Vellmar::dsp {

inline constexpr float kClipStart = -3.5f;
inline constexpr float kClipEnd = 3.5f;
inline constexpr float kClipScale = 5.571429f;
inline constexpr float kClipFloor = -1.01967f;
inline constexpr float kClipTable[43] = {
    -1.01967f,  -1.01967f,  -1.01963f,  -1.01957f,  -1.0195f,   -1.01942f,  -1.01932f,  -1.01921f,  -1.01899f,
    -1.01822f,  -1.01686f,  -1.01477f,  -1.01017f,  -1.00229f,  -0.986837f, -0.959048f, -0.909159f, -0.821604f,
    -0.675749f, -0.456999f, -0.167369f, 0.158348f,  0.464958f,  0.71128f,   0.88982f,   1.00965f,   1.09122f,
    1.14931f,   1.19299f,   1.22872f,   1.26041f,   1.28942f,   1.31717f,   1.34441f,   1.37116f,   1.39753f,
    1.42393f,   1.45031f,   1.47669f,   1.50307f,   1.52944f,   1.52944f,   1.52944f};

// The curve on interval i (points i to i + 3, i = 0 to 39) as a polynomial in the fraction f:
// ((((q f + p) f + r) f + s) f + t) f + b, each coefficient taken from the points as the
// four-point blend takes it, so the polynomial gives the blend's result to the bit. Row i
// holds q, p, r, s, t, b, 0, 0.
struct ClipPolynomialTable
{
    static constexpr int kIntervals = 40;
    alignas(32) float rows[kIntervals][8];
};

inline constexpr ClipPolynomialTable kClipPolynomial = [] {
    ClipPolynomialTable table{};
    for (int i = 0; i < ClipPolynomialTable::kIntervals; ++i)
    {
        const float a = kClipTable[i], b = kClipTable[i + 1], c = kClipTable[i + 2], d = kClipTable[i + 3];
        float* row = table.rows[i];
        row[0] = (c - b) * 3.0f + a - d;
        row[1] = (d - a) * 2.5f - (c - b) * 7.5f;
        row[2] = (c - b) * 4.5f - (d - a) * 1.5f;
        row[3] = (c + a) * 0.5f - b;
        row[4] = (c - a) * 0.5f;
        row[5] = b;
    }
    return table;
}();

}  // namespace Vellmar::dsp
