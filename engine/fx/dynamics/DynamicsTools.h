#pragma once

#include <cstdint>

namespace Vellmar::dsp {

// Records and helpers shared by the dynamics effects. Allocation-free.
class DynamicsTools
{
public:
    // One-pole smoother with separate attack and release coefficients; the
    // owner picks the coefficient per sample and advances
    // state += (target - state) x coefficient. All zero at construction.
    struct SmootherAR
    {
        float attackCoefficient = 0.0f;
        float releaseCoefficient = 0.0f;
        float state[2] = {0.0f, 0.0f};  // one value per channel

        // 1 - exp(-1 / (ms x 0.001 x sampleRate)); exactly 1 for ms <= 0.
        void SetAttackTime(float ms, float sampleRate) { attackCoefficient = TimeToCoefficient(ms, sampleRate); }
        void SetReleaseTime(float ms, float sampleRate) { releaseCoefficient = TimeToCoefficient(ms, sampleRate); }
        void ClearState() { state[0] = state[1] = 0.0f; }
    };

    // One-pole smoother with a fixed time constant.
    struct SmootherFixed
    {
        float time = 10.0f;  // seconds
        float coefficient = 0.0f;
        float sampleRate = 48000.0f;  // Hz the coefficient belongs to
        float state[2] = {0.0f, 0.0f};

        // Stores the rate, coefficient = 1 - exp(-1 / (time x sampleRate))
        // (1 for time <= 0), clears the state.
        void Init(float rate);
        void ClearState() { state[0] = state[1] = 0.0f; }
    };

    // 1 - exp(-1 / (ms x 0.001 x sampleRate)) for ms > 0, else 1.
    static float TimeToCoefficient(float ms, float sampleRate);
};

}  // namespace Vellmar::dsp
