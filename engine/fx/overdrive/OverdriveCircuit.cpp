#include "engine/fx/overdrive/OverdriveCircuit.h"

#include <cmath>

namespace Vellmar::dsp {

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

    SetDrive(drive);
    SetTone(tone);
}

void OverdriveCircuit::SetDrive(float d)
{
    drive = d;
    rG = 500000.0f * d + 51000.0f;
    kC = rG / (rC + rG);
    const float r = rC * kC + 0.568f;
    p = r * 5.04e-9f;
    q = std::log(r * 5.5620887e-8f) + r * 5.5620887e-8f;
    kD = rC * kC * 0.5f / r;
}

void OverdriveCircuit::SetTone(float v)
{
    tone = v;
    const float c = 1.0f / ((d2 * v + d1) * v + d0);
    const float m = (m1 * v + m0) * v;
    toneFilter.b0 = (m + n0) * c;
    toneFilter.b1 = 20000.0f * c;
    toneFilter.b2 = (n2 - m) * c;
    toneFilter.a1 = ((v - 1.0f) * p1 * v + p0) * c;
    toneFilter.a2 = ((e2 * v + e1) * v + e0) * c;
}

float OverdriveCircuit::Process(State& s, float x, float inputGain) const
{
    // Input high-pass.
    const float u = inputGain * h0 * x;
    const float t = u + s.highPass;
    s.highPass = -(t * h1 + u);

    // First reactive stage.
    const float sum = s.stageA + t;
    const float w = sum * kA;
    const float vA = sum - w;
    s.stageA = s.stageA - 2.0f * w;

    // Second reactive stage, into the gain resistor.
    const float pB = (s.stageB + vA) * kB;
    s.stageB = s.stageB - pB;
    const float qB = pB * kB2 * rG;

    // Diode pair: the junction current solved through omega.
    const float a = (qB - s.clip) * kC - qB;
    float g;
    float current;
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
    const float y = r + vA;

    // Tone filter, transposed direct form II.
    const float z = toneFilter.b0 * y + s.tone1;
    s.tone1 = toneFilter.b1 * y - toneFilter.a1 * z + s.tone2;
    s.tone2 = toneFilter.b2 * y - toneFilter.a2 * z;
    return z;
}

}  // namespace Vellmar::dsp
