#pragma once

#include <cmath>
#include <cstdint>

namespace Vellmar::dsp {

// Value smoothers: a module gives a new value as a target and reads a glide towards it,
// one value per call of Next or a block at a time. Owner protocol: in Prepare set the
// sample rate (and the steps per call) and call UpdateCoefficients; between blocks call
// SetValue on reset, else SetTarget; in Process call Next or the block form. Nothing here
// allocates; a smoother belongs to one module and one thread.
template <typename T>
class Smoother
{
public:
    virtual ~Smoother() = default;

    // Seconds of one glide.
    void SetTime(T seconds) { time = seconds; }
    // 1 when Next runs once per sample, n when it runs once per block of n samples.
    void SetStepsPerCall(std::uint32_t steps) { stepsPerCall = steps; }
    void SetSampleRate(T hz) { sampleRate = hz; }

    T GetTime() const { return time; }
    std::uint32_t GetStepsPerCall() const { return stepsPerCall; }
    T GetSampleRate() const { return sampleRate; }
    T GetTarget() const { return target; }
    T GetCurrent() const { return current; }
    bool IsGliding() const { return current != target; }

    // Recomputes the step or coefficient from time, steps per call and sample rate.
    virtual void UpdateCoefficients() = 0;

    // Advances one step and returns the new current value.
    virtual float Next() = 0;
    // Starts or redirects a glide; the current value is untouched.
    virtual void SetTarget(T value) { target = value; }
    virtual void SetCurrentAndTarget(T currentValue, T targetValue)
    {
        target = targetValue;
        current = currentValue;
    }
    // Jumps: current and target become value.
    virtual void SetValue(T value)
    {
        target = value;
        current = value;
    }
    // Another name of SetValue.
    void Reset(T value) { SetValue(value); }

protected:
    explicit Smoother(T timeSeconds = T(0)) : time(timeSeconds) {}
    Smoother(const Smoother&) = default;
    Smoother& operator=(const Smoother&) = default;

    T target = 0;
    T current = 0;
    T time;
    std::uint32_t stepsPerCall = 1;
    T sampleRate = 0;
};

// Linear glide with a limited slope: the value travels at most range per time.
class SmootherSRL : public Smoother<float>
{
public:
    explicit SmootherSRL(float timeSeconds = 0.1f, float rangePerTime = 1.0f) : Smoother(timeSeconds), range(rangePerTime) {}

    void SetRange(float rangePerTime) { range = rangePerTime; }
    float GetRange() const { return range; }
    // Largest change per call, valid after UpdateCoefficients.
    float GetStep() const { return step; }

    // step = range x steps per call / (time x sample rate).
    void UpdateCoefficients() override;

    float Next() override
    {
        if (current == target)
            return current;
        const float distance = target - current;
        if (distance > step)
            current += step;
        else if (distance > -step)
            current = target;
        else
            current -= step;
        return current;
    }

    // Writes count successive values (the values count calls of Next would give, the ramp
    // computed as current + k x step) and advances the smoother to the last of them.
    void ProcessBlock(float* destination, std::uint32_t count);

private:
    float range;
    float step = 0.0f;
};

// One-pole glide in double precision: each step covers the fraction 1 - c of the remaining
// distance, c = exp(-5 x steps per call / (sample rate x time)), so one time covers all but
// e^-5 of a jump. A step smaller than the snap threshold lands exactly on the target.
class SmootherLPF : public Smoother<double>
{
public:
    // A time not above 1e-12 s becomes 1e-12 s.
    explicit SmootherLPF(double timeSeconds = 0.01);

    // c, valid after UpdateCoefficients.
    double GetCoefficient() const { return 1.0 - oneMinusC; }
    double GetSnapThreshold() const { return snapThreshold; }

    void UpdateCoefficients() override;

    float Next() override
    {
        const double stepValue = (target - current) * oneMinusC;
        if (StepIsSnapped(stepValue))
            current = target;
        else
            current += stepValue;
        return static_cast<float>(current);
    }
    // Ignored when value equals the target (a NaN counts as equal); else sets the target and
    // a snap threshold of max(|value| x 1e-12, 1e-20).
    void SetTarget(double value) override;

    // Writes count successive values, the closed form of count calls of Next, and advances
    // the smoother to the last of them. Any count; groups of four are the fast path.
    virtual void ProcessBlock(float* destination, std::uint32_t count);

protected:
    static bool Equals(double a, double b) { return !(a < b) && !(a > b); }
    bool StepIsSnapped(double stepValue) const { return !(std::fabs(stepValue) >= snapThreshold); }
    void SetSnapThresholdFor(double value);

    // Writes base + k x increment + d_k for k = 1..count, with d_k = deviation c^k + lag
    // replaced by 0 below the snap limit: a one-pole following a ramp. Returns the last value.
    double RenderGlide(float* destination, std::uint32_t count, double base, double increment, double deviation, double lag) const;

    double oneMinusC = 0.0;
    double inverseOneMinusC = 0.0;
    double coefficientPow4 = 0.0;
    double snapThreshold = 1e-12;
};

// One-pole that follows a target which itself moves in equal steps over N samples.
class SmootherInterpLPF : public SmootherLPF
{
public:
    explicit SmootherInterpLPF(double timeSeconds = 0.01) : SmootherLPF(timeSeconds) {}

    // N, normally the block size; values below 1 count as 1.
    void SetSegments(std::int32_t count);
    std::int32_t GetSegments() const { return segments; }
    // Where the linear approach currently is.
    double GetMovingTarget() const { return movingTarget; }
    bool IsRamping() const { return counter < segments - 1; }

    float Next() override
    {
        if (counter < segments - 1) {
            movingTarget += increment;
            ++counter;
        } else {
            movingTarget = target;
        }
        const double stepValue = (movingTarget - current) * oneMinusC;
        if (StepIsSnapped(stepValue))
            current = movingTarget;
        else
            current += stepValue;
        return static_cast<float>(current);
    }
    // Ignored when value equals the moving target; else restarts the ramp from the moving
    // target towards value.
    void SetTarget(double value) override;
    void SetCurrentAndTarget(double currentValue, double targetValue) override;
    void SetValue(double value) override;

    // Closed form of count calls of Next while a ramp runs; completes the ramp (the owner
    // sets N to its block size).
    void ProcessBlock(float* destination, std::uint32_t count) override;

private:
    std::int32_t segments = 1;
    double inverseSegments = 1.0;
    std::int32_t counter = 0;
    double increment = 0.0;
    double movingTarget = 0.0;
};

}  // namespace Vellmar::dsp
