#include "engine/dsp/Smoother.h"

#include <algorithm>
#include <cmath>

namespace Vellmar::dsp {

void SmootherSRL::UpdateCoefficients()
{
    const float samplesPerTime = time * sampleRate;
    step = static_cast<float>(static_cast<double>(range) * stepsPerCall / static_cast<double>(samplesPerTime));
}

void SmootherSRL::ProcessBlock(float* destination, std::uint32_t count)
{
    if (count == 0)
        return;
    if (current == target) {
        std::fill_n(destination, count, target);
        return;
    }
    const float distance = target - current;
    const float start = current;
    const bool reachesTarget = std::fabs(distance) < static_cast<float>(count) * step;
    if (distance > 0.0f) {
        if (!reachesTarget) {
            for (std::uint32_t k = 0; k < count; ++k)
                destination[k] = start + static_cast<float>(k + 1) * step;
        } else {
            for (std::uint32_t k = 0; k < count; ++k)
                destination[k] = std::min(start + static_cast<float>(k + 1) * step, target);
        }
    } else {
        if (!reachesTarget) {
            for (std::uint32_t k = 0; k < count; ++k)
                destination[k] = start - static_cast<float>(k + 1) * step;
        } else {
            for (std::uint32_t k = 0; k < count; ++k)
                destination[k] = std::max(start - static_cast<float>(k + 1) * step, target);
        }
    }
    current = destination[count - 1];
}

SmootherLPF::SmootherLPF(double timeSeconds) : Smoother(timeSeconds > 1e-12 ? timeSeconds : 1e-12) {}

void SmootherLPF::UpdateCoefficients()
{
    const double c = std::exp(-5.0 * stepsPerCall / (sampleRate * time));
    oneMinusC = 1.0 - c;
    inverseOneMinusC = 1.0 / oneMinusC;
    coefficientPow4 = (c * c) * (c * c);
}

void SmootherLPF::SetSnapThresholdFor(double value)
{
    snapThreshold = std::max(std::fabs(value) * 1e-12, 1e-20);
}

void SmootherLPF::SetTarget(double value)
{
    if (Equals(value, target))
        return;
    target = value;
    SetSnapThresholdFor(value);
}

double SmootherLPF::RenderGlide(float* destination, std::uint32_t count, double base, double increment, double deviation,
                                double lag) const
{
    const double c = 1.0 - oneMinusC;
    const double limit = c * snapThreshold * inverseOneMinusC;
    double decay[4];
    double power = deviation;
    for (double& lane : decay) {
        power *= c;
        lane = power;
    }

    double last = base;
    const std::uint32_t wholeGroups = count / 4;
    for (std::uint32_t group = 0; group < wholeGroups; ++group) {
        double values[4];
        for (int lane = 0; lane < 4; ++lane) {
            double offset = decay[lane] + lag;
            if (!(std::fabs(offset) >= limit))
                offset = 0.0;
            values[lane] = base + static_cast<double>(group * 4 + lane + 1) * increment + offset;
            decay[lane] *= coefficientPow4;
        }
        for (int lane = 0; lane < 4; ++lane)
            destination[group * 4 + lane] = static_cast<float>(values[lane]);
        last = values[3];
    }
    for (std::uint32_t k = wholeGroups * 4, lane = 0; k < count; ++k, ++lane) {
        double offset = decay[lane] + lag;
        if (!(std::fabs(offset) >= limit))
            offset = 0.0;
        last = base + static_cast<double>(k + 1) * increment + offset;
        destination[k] = static_cast<float>(last);
    }
    return last;
}

void SmootherLPF::ProcessBlock(float* destination, std::uint32_t count)
{
    if (count == 0)
        return;
    if (current == target) {
        std::fill_n(destination, count, static_cast<float>(target));
        return;
    }
    current = RenderGlide(destination, count, target, 0.0, current - target, 0.0);
}

void SmootherInterpLPF::SetSegments(std::int32_t count)
{
    segments = std::max(count, 1);
    inverseSegments = 1.0 / segments;
}

void SmootherInterpLPF::SetTarget(double value)
{
    if (Equals(value, movingTarget))
        return;
    target = value;
    counter = 0;
    increment = (value - movingTarget) * inverseSegments;
    SetSnapThresholdFor(value);
}

void SmootherInterpLPF::SetCurrentAndTarget(double currentValue, double targetValue)
{
    current = currentValue;
    movingTarget = currentValue;
    if (currentValue == targetValue) {
        target = currentValue;
        counter = segments - 1;
        increment = 0.0;
    } else {
        target = targetValue;
        counter = 0;
        increment = (targetValue - currentValue) * inverseSegments;
        SetSnapThresholdFor(targetValue);
    }
}

void SmootherInterpLPF::SetValue(double value)
{
    increment = 0.0;
    counter = segments - 1;
    movingTarget = value;
    target = value;
    current = value;
}

void SmootherInterpLPF::ProcessBlock(float* destination, std::uint32_t count)
{
    if (count == 0)
        return;
    if (current == target) {
        std::fill_n(destination, count, static_cast<float>(target));
        return;
    }
    if (counter < segments - 1) {
        const double lag = -increment * (1.0 - oneMinusC) * inverseOneMinusC;
        current = RenderGlide(destination, count, movingTarget, increment, current - movingTarget - lag, lag);
        counter += static_cast<std::int32_t>(count);
    } else {
        current = RenderGlide(destination, count, target, 0.0, current - target, 0.0);
    }
    movingTarget = target;
}

}  // namespace Vellmar::dsp
