/*
 * Simulates a clipping overdrive stage sample by sample: an input high-pass, two reactive stages,
 * a diode pair solved in closed form, and a tone filter. Prepare derives the rate-dependent
 * constants, SetDrive and SetTone turn them into what the audio loops need, and the loops only
 * read these. Signal memory lives in State objects owned by the caller, one per channel. Process
 * is the scalar form; ProcessPair does the same arithmetic for two channels at once and adds the
 * dry and wet mix.
 */
#include "engine/fx/overdrive/OverdriveCircuit.h"

#include <cmath>

#include <emmintrin.h>

namespace Vellmar::dsp {

// Approximates the solution w of w + ln(w) = x. Both polynomials start from the same value and
// slope at 0, the lower one falls to about 0 at -7, and the upper one reaches about 17.004 at 20,
// which is also 20 - ln(20). The pieces therefore meet without a step that would be heard as
// distortion.
float WrightOmega(float x)
{
    if (x < -7.0f)
        return 0.0f;
    if (x <= 0.0f)
        return 0.56714326f +
               x * (0.36189625f + x * (0.08612126f + x * (0.008224752f + x * (0.000116507035f + x * -1.7108663e-5f))));
    if (x <= 20.0f)
        return 0.56714326f +
               x * (0.36189625f + x * (0.07086761f + x * (-0.004629406f + x * (0.00014539552f + x * -1.6799623e-6f))));
    return x - std::log(x);
}

namespace {

// WrightOmega of four values, each exactly as the scalar form.
__m128 WrightOmega4(__m128 x)
{
    // Evaluates from the highest coefficient inwards, in the same order as the scalar polynomials,
    // so that the rounding matches.
    auto horner = [x](float c1, float c2, float c3, float c4, float c5) {
        __m128 y = _mm_mul_ps(x, _mm_set1_ps(c5));
        y = _mm_mul_ps(x, _mm_add_ps(_mm_set1_ps(c4), y));
        y = _mm_mul_ps(x, _mm_add_ps(_mm_set1_ps(c3), y));
        y = _mm_mul_ps(x, _mm_add_ps(_mm_set1_ps(c2), y));
        y = _mm_mul_ps(x, _mm_add_ps(_mm_set1_ps(c1), y));
        return _mm_add_ps(_mm_set1_ps(0.56714326f), y);
    };
    const __m128 low = horner(0.36189625f, 0.08612126f, 0.008224752f, 0.000116507035f, -1.7108663e-5f);
    const __m128 high = horner(0.36189625f, 0.07086761f, -0.004629406f, 0.00014539552f, -1.6799623e-6f);
    // Both polynomials are computed for all four lanes and the comparison masks pick one per lane.
    // The limits repeat the scalar ones: 0 takes the lower piece, and -7 itself is not yet forced
    // to zero.
    const __m128 useLow = _mm_cmple_ps(x, _mm_setzero_ps());
    __m128 y = _mm_or_ps(_mm_and_ps(useLow, low), _mm_andnot_ps(useLow, high));
    y = _mm_andnot_ps(_mm_cmplt_ps(x, _mm_set1_ps(-7.0f)), y);
    const __m128 beyond = _mm_cmpgt_ps(x, _mm_set1_ps(20.0f));
    // SSE2 has no logarithm, so lanes above 20 are redone one by one. The test skips the store and
    // reload when no lane is that large.
    if (_mm_movemask_ps(beyond) != 0) {
        alignas(16) float values[4];
        alignas(16) float results[4];
        _mm_store_ps(values, x);
        _mm_store_ps(results, y);
        for (int k = 0; k < 4; ++k)
            if (values[k] > 20.0f)
                results[k] = values[k] - std::log(values[k]);
        y = _mm_load_ps(results);
    }
    return y;
}

}  // namespace

// Needs a rate above zero, as several constants divide by a. The d, e, m, n and p groups are the
// parts of the tone coefficients that do not depend on the knob, kept so that SetTone needs no
// rate.
void OverdriveCircuit::Prepare(float sampleRate)
{
    const float a = 2.0f * sampleRate;
    h0 = 0.01377f * a / (1.0f + 0.013797f * a);
    h1 = (1.0f - 0.013797f * a) / (1.0f + 0.013797f * a);
    const float rA = 1e6f / a;
    kA = rA / (rA + 10000.0f);
    const float rB = 21276596.0f / a;
    kB = 2.0f * rB / (rB + 4700.0f);
    kB2 = 0.5f / rB;
    rC = 1.9607843e10f / a;

    d0 = (1.0648e-4f * a + 4.9324f) * a + 11000.0f;
    d1 = (0.012100001f * a + 58.3f) * a;
    d2 = (-60.5f - 0.012100001f * a) * a;
    m0 = 57.2f * a;
    m1 = -55.0f * a;
    n0 = 0.484f * a + 10000.0f;
    n2 = 10000.0f - 0.484f * a;
    p0 = 22000.0f - 2.1296e-4f * a * a;
    p1 = 0.024200002f * a * a;
    e0 = (1.0648e-4f * a - 4.9324f) * a + 11000.0f;
    e1 = (0.012100001f * a - 58.3f) * a;
    e2 = (60.5f - 0.012100001f * a) * a;

    // Both setters use constants computed above, rC among them, so the stored drive and tone are
    // applied again after a rate change.
    SetDrive(drive);
    SetTone(tone);
}

// Relies on rC from Prepare. A drive of 0 gives rG 51000 and a drive of 1 gives 551000.
void OverdriveCircuit::SetDrive(float d)
{
    drive = d;
    rG = 500000.0f * d + 51000.0f;
    kC = rG / (rC + rG);
    const float r = rC * kC + 0.568f;
    p = r * 5.04e-9f;
    // Has the form ln(z) + z with z = r * 5.5620887e-8, whose omega is z itself. Multiplied by the
    // 0.09061344 of Process this equals p, so the pair contributes practically nothing at a = 0.
    // Computing it here also keeps this logarithm out of the audio loop.
    q = std::log(r * 5.5620887e-8f) + r * 5.5620887e-8f;
    kD = rC * kC * 0.5f / r;
}

void OverdriveCircuit::SetTone(float v)
{
    tone = v;
    // Reciprocal of the leading denominator coefficient. Scaling the other coefficients by it lets
    // the filter run without a division per sample.
    const float c = 1.0f / ((d2 * v + d1) * v + d0);
    const float m = (m1 * v + m0) * v;
    toneFilter.b0 = (m + n0) * c;
    toneFilter.b1 = 20000.0f * c;
    toneFilter.b2 = (n2 - m) * c;
    // The (v - 1) * v product vanishes at both ends of the knob, so at 0 and at 1 this is simply
    // p0 * c.
    toneFilter.a1 = ((v - 1.0f) * p1 * v + p0) * c;
    toneFilter.a2 = ((e2 * v + e1) * v + e0) * c;
}

float OverdriveCircuit::Process(State& s, float x, float inputGain) const
{
    // Input high-pass.
    const float u = inputGain * h0 * x;
    // The state carries the negated input, so a constant input cancels itself over time and only
    // changes get through.
    const float t = u + s.highPass;
    s.highPass = -(t * h1 + u);

    // First reactive stage.
    const float sum = s.stageA + t;
    const float w = sum * kA;
    const float vA = sum - w;
    // w is taken from the old state and the new input, so the state may only change after it has
    // been computed.
    s.stageA = s.stageA - 2.0f * w;

    // Second reactive stage, into the gain resistor.
    const float pB = (s.stageB + vA) * kB;
    s.stageB = s.stageB - pB;
    const float qB = pB * kB2 * rG;

    // Diode pair: the junction current solved through omega.
    const float a = (qB - s.clip) * kC - qB;
    float g;
    float current;
    // The branches mirror each other: omega sees q + 22.071781 * |a| either way, and p and the
    // current take the sign of a, which makes the clipping symmetric. As 0.09061344 * 22.071781 is
    // 2, the current of a large a grows towards 2a less a logarithm.
    if (a < 0.0f)
    {
        g = a - p;
        current = -0.09061344f * WrightOmega(q - 22.071781f * a);
    }
    else
    {
        g = p + a;
        current = 0.09061344f * WrightOmega(q + 22.071781f * a);
    }
    const float r = (a - (g - current)) * kD - a;
    s.clip = 2.0f * r - s.clip;
    // The signal after the first stage is added back, so the clipped part lies on top of an
    // unclipped one.
    const float y = r + vA;

    // Tone filter, transposed direct form II.
    const float z = toneFilter.b0 * y + s.tone1;
    // Uses the previous tone2, so tone2 has to be updated after it.
    s.tone1 = toneFilter.b1 * y - toneFilter.a1 * z + s.tone2;
    s.tone2 = toneFilter.b2 * y - toneFilter.a2 * z;
    return z;
}

// Gives both channels the same steps as Process. The four channel pointers are dereferenced
// without a test, so they must be valid when count is above 0; with count 0 the states come back
// unchanged.
void OverdriveCircuit::ProcessPair(State& left, State& right, const float* const inputs[2], float* const outputs[2],
                                   uint32_t count, float inputGain, float wetGain, float dryGain) const
{
    // Lanes: left, right, and copies of both (so that every lane stays a real channel).
    auto lanes = [](float l, float r) { return _mm_setr_ps(l, r, l, r); };
    // The states are held in registers during the loop and written back only at the end, so left
    // and right are out of date in between.
    __m128 sH = lanes(left.highPass, right.highPass);
    __m128 sA = lanes(left.stageA, right.stageA);
    __m128 sB = lanes(left.stageB, right.stageB);
    __m128 sC = lanes(left.clip, right.clip);
    __m128 sT1 = lanes(left.tone1, right.tone1);
    __m128 sT2 = lanes(left.tone2, right.tone2);
    const __m128 gainH0 = _mm_set1_ps(inputGain * h0);
    const __m128 vH1 = _mm_set1_ps(h1);
    const __m128 vKA = _mm_set1_ps(kA);
    const __m128 two = _mm_set1_ps(2.0f);
    const __m128 vKB = _mm_set1_ps(kB);
    const __m128 vKB2 = _mm_set1_ps(kB2);
    const __m128 vRG = _mm_set1_ps(rG);
    const __m128 vKC = _mm_set1_ps(kC);
    const __m128 vP = _mm_set1_ps(p);
    const __m128 vQ = _mm_set1_ps(q);
    const __m128 slope = _mm_set1_ps(22.071781f);
    const __m128 scale = _mm_set1_ps(0.09061344f);
    const __m128 vKD = _mm_set1_ps(kD);
    const __m128 b0 = _mm_set1_ps(toneFilter.b0);
    const __m128 b1 = _mm_set1_ps(toneFilter.b1);
    const __m128 b2 = _mm_set1_ps(toneFilter.b2);
    const __m128 a1 = _mm_set1_ps(toneFilter.a1);
    const __m128 a2 = _mm_set1_ps(toneFilter.a2);
    // Only the sign bit is set, so an xor with it negates a lane.
    const __m128 signMask = _mm_set1_ps(-0.0f);
    const __m128 wet = _mm_set1_ps(wetGain);
    const __m128 dry = _mm_set1_ps(dryGain);
    const float* in0 = inputs[0];
    const float* in1 = inputs[1];
    float* out0 = outputs[0];
    float* out1 = outputs[1];
    for (uint32_t k = 0; k < count; ++k) {
        // Both inputs are loaded before either output is written, so the buffers may be processed
        // in place.
        const __m128 x = lanes(in0[k], in1[k]);
        const __m128 u = _mm_mul_ps(gainH0, x);
        const __m128 t = _mm_add_ps(u, sH);
        sH = _mm_xor_ps(_mm_add_ps(_mm_mul_ps(t, vH1), u), signMask);

        const __m128 sum = _mm_add_ps(sA, t);
        const __m128 w = _mm_mul_ps(sum, vKA);
        const __m128 vA = _mm_sub_ps(sum, w);
        sA = _mm_sub_ps(sA, _mm_mul_ps(two, w));

        const __m128 pB = _mm_mul_ps(_mm_add_ps(sB, vA), vKB);
        sB = _mm_sub_ps(sB, pB);
        const __m128 qB = _mm_mul_ps(_mm_mul_ps(pB, vKB2), vRG);

        const __m128 a = _mm_sub_ps(_mm_mul_ps(_mm_sub_ps(qB, sC), vKC), qB);
        const __m128 negative = _mm_cmplt_ps(a, _mm_setzero_ps());
        const __m128 g = _mm_or_ps(_mm_and_ps(negative, _mm_sub_ps(a, vP)), _mm_andnot_ps(negative, _mm_add_ps(vP, a)));
        const __m128 step = _mm_mul_ps(slope, a);
        // Selects per lane what the scalar code branches on: q - slope * a for a negative a, q +
        // slope * a otherwise.
        const __m128 argument =
            _mm_or_ps(_mm_and_ps(negative, _mm_sub_ps(vQ, step)), _mm_andnot_ps(negative, _mm_add_ps(vQ, step)));
        // Masking the sign bit with negative flips the current only in lanes where a is below
        // zero.
        const __m128 current = _mm_xor_ps(_mm_mul_ps(scale, WrightOmega4(argument)), _mm_and_ps(negative, signMask));
        const __m128 r = _mm_sub_ps(_mm_mul_ps(_mm_sub_ps(a, _mm_sub_ps(g, current)), vKD), a);
        sC = _mm_sub_ps(_mm_mul_ps(two, r), sC);
        const __m128 y = _mm_add_ps(r, vA);

        const __m128 z = _mm_add_ps(_mm_mul_ps(b0, y), sT1);
        sT1 = _mm_add_ps(_mm_sub_ps(_mm_mul_ps(b1, y), _mm_mul_ps(a1, z)), sT2);
        sT2 = _mm_sub_ps(_mm_mul_ps(b2, y), _mm_mul_ps(a2, z));

        alignas(16) float mixed[4];
        // The dry part is the raw input x, taken before inputGain, so the drive level does not
        // change it.
        _mm_store_ps(mixed, _mm_add_ps(_mm_mul_ps(z, wet), _mm_mul_ps(dry, x)));
        out0[k] = mixed[0];
        out1[k] = mixed[1];
    }
    alignas(16) float lane[4];
    // Lanes 2 and 3 are duplicates, so reading the first two restores both channels.
    auto unpack = [&lane](__m128 v, float& l, float& r) {
        _mm_store_ps(lane, v);
        l = lane[0];
        r = lane[1];
    };
    unpack(sH, left.highPass, right.highPass);
    unpack(sA, left.stageA, right.stageA);
    unpack(sB, left.stageB, right.stageB);
    unpack(sC, left.clip, right.clip);
    unpack(sT1, left.tone1, right.tone1);
    unpack(sT2, left.tone2, right.tone2);
}

}  // namespace Vellmar::dsp
