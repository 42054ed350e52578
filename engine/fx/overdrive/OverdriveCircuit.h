#pragma once

#include <cstdint>

namespace Vellmar::dsp {

// Approximation of the Wright omega function (w with w + ln w = x): 0 below
// -7, two quintic pieces up to 20, x - ln x beyond.
float WrightOmega(float x);

// Sample-by-sample model of a pedal overdrive circuit, single precision: an
// input high-pass, two reactive stages, a clipping stage on a symmetric pair
// of exponential diode junctions whose resistance follows the drive control,
// and a tone filter. Coefficients are computed by Prepare, SetDrive and
// SetTone; Process runs one sample of one channel's state. No allocation.
class OverdriveCircuit
{
public:
    struct State
    {
        float highPass = 0.0f;  // sH
        float stageA = 0.0f;    // sA
        float stageB = 0.0f;    // sB
        float clip = 0.0f;      // sC
        float tone1 = 0.0f;     // sT1
        float tone2 = 0.0f;     // sT2
    };

    struct ToneCoefficients
    {
        float b0 = 0.0f;
        float b1 = 0.0f;
        float b2 = 0.0f;
        float a1 = 0.0f;
        float a2 = 0.0f;
    };

    // Sample-rate coefficients and tone constants; keeps the drive and tone
    // the circuit was set to (recomputing them at the new rate).
    void Prepare(float sampleRate);
    // Drive control 0..1: gain resistor 51 kOhm + 500 kOhm x drive.
    void SetDrive(float drive);
    // Tone control 0..1.
    void SetTone(float tone);

    float GetDrive() const { return drive; }
    float GetTone() const { return tone; }
    const ToneCoefficients& GetToneCoefficients() const { return toneFilter; }

    // One sample; inputGain scales x before the high-pass.
    float Process(State& state, float x, float inputGain) const;
    // Both channels of a block side by side, each exactly as Process: output[k] = z x
    // wetGain + dryGain x input[k] with z the circuit's sample (in place allowed).
    void ProcessPair(State& left, State& right, const float* const inputs[2], float* const outputs[2],
                     uint32_t count, float inputGain, float wetGain, float dryGain) const;

private:
    // sample-rate coefficients
    float h0 = 0.0f;
    float h1 = 0.0f;
    float kA = 0.0f;
    float kB = 0.0f;
    float kB2 = 0.0f;
    float rC = 0.0f;
    float d0 = 0.0f, d1 = 0.0f, d2 = 0.0f;
    float m0 = 0.0f, m1 = 0.0f;
    float n0 = 0.0f, n2 = 0.0f;
    float p0 = 0.0f, p1 = 0.0f;
    float e0 = 0.0f, e1 = 0.0f, e2 = 0.0f;

    // drive-dependent values
    float drive = 0.0f;
    float rG = 0.0f;
    float kC = 0.0f;
    float p = 0.0f;
    float q = 0.0f;
    float kD = 0.0f;

    float tone = 0.0f;
    ToneCoefficients toneFilter;
};

}  // namespace Vellmar::dsp
