#pragma once

#include <cstdint>

namespace Vellmar::dsp {

// Glide of the tape echo's motor: double-precision one-pole that ends with a
// snap once the remaining distance is below its first step. Plain values, no
// allocation; one owner thread.
class TapeEchoSmootherDouble
{
public:
    virtual ~TapeEchoSmootherDouble() = default;

    virtual double Next() = 0;
    // Stores the target; derived glides also start the glide there.
    virtual void SetTarget(double value) { target = value; }
    virtual void UpdateCoefficients() = 0;

    // Seconds, at least 1e-12.
    void SetTime(double seconds) { time = seconds > 1e-12 ? seconds : 1e-12; }
    void SetSampleRate(double hz) { rate = hz; }
    void SetStepsPerCall(int32_t steps) { stepsPerCall = steps; }
    // Jump: current and target become value.
    void SetValue(double value) { target = current = value; }

    double GetTarget() const { return target; }
    double GetCurrent() const { return current; }
    double GetTime() const { return time; }
    double GetCoefficient() const { return coefficient; }
    double GetSnapThreshold() const { return snapThreshold; }

protected:
    explicit TapeEchoSmootherDouble(double seconds) { SetTime(seconds); }
    TapeEchoSmootherDouble(const TapeEchoSmootherDouble&) = default;
    TapeEchoSmootherDouble& operator=(const TapeEchoSmootherDouble&) = default;

    double target = 0.0;
    double current = 0.0;
    double time = 1e-12;
    int32_t stepsPerCall = 1;
    double rate = 0.0;
    double coefficient = 0.0;
    double snapThreshold = 1e-6;
};

class TapeEchoSmootherLPFDouble : public TapeEchoSmootherDouble
{
public:
    explicit TapeEchoSmootherLPFDouble(double seconds = 1.0) : TapeEchoSmootherDouble(seconds) {}
    TapeEchoSmootherLPFDouble(const TapeEchoSmootherLPFDouble&) = default;
    TapeEchoSmootherLPFDouble& operator=(const TapeEchoSmootherLPFDouble&) = default;

    // current += (target - current) c while the distance is at least the snap
    // threshold, else current = target.
    double Next() override;
    // A new target computes the first step and makes it (at least 1e-6) the
    // snap threshold; the current value is unchanged.
    void SetTarget(double value) override;
    // c = 1 - exp(-5 n / (time x rate)).
    void UpdateCoefficients() override;
};

}  // namespace Vellmar::dsp
