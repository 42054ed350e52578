/*
 * Turns raw feedback bytes into samples, keeps a bounded history of them and reduces that history
 * to a range with weights and a mean. ReadWindow decodes, Append or Push stores with the oldest
 * sample first, and ComputeRange relies on that order to weigh samples by age. The functions hold
 * no state: the caller owns the history and passes its capacity each time.
 */
#include "duvezezorizido/src/widgets/sliders/features/FeedbackSamples.h"

#include <cmath>
#include <cstring>

namespace Vellmar::DuveZezorizIdo::FeedbackSamples {

std::vector<float> ReadWindow(const char* data, size_t length, uint64_t offset, uint64_t size, FeedbackDataType type)
{
    std::vector<float> samples;
    if (!data || length == 0)
        return samples;
    // A window the data does not hold (the sum overflowing included) is
    // skipped: reading other bytes would show another destination's values.
    if (offset > length || size > length - offset)
        return samples;
    const char* window = data + offset;
    const size_t windowLength = static_cast<size_t>(size);
    if (type == FeedbackDataType::Float) {
        // Integer division drops a partial float at the end: 10 bytes give 2 samples. Copying with
        // memcpy also avoids any alignment demand on the window's address.
        const size_t count = windowLength / sizeof(float);
        samples.resize(count);
        if (count > 0)
            std::memcpy(samples.data(), window, count * sizeof(float));
        // A NaN would turn the mean and the range of every later paint into NaN.
        std::erase_if(samples, [](float sample) { return !std::isfinite(sample); });
    } else {
        samples.reserve(windowLength);
        for (size_t i = 0; i < windowLength; ++i)
            samples.push_back(static_cast<float>(static_cast<unsigned char>(window[i])) * 0.003921569f);
    }
    return samples;
}

void Append(std::vector<float>& history, const std::vector<float>& samples, uint64_t capacity)
{
    history.insert(history.end(), samples.begin(), samples.end());
    // With 3 old and 4 new samples and a capacity of 5, the 2 oldest go. A capacity of 0 empties
    // the history.
    if (history.size() > capacity)
        history.erase(history.begin(), history.end() - static_cast<std::ptrdiff_t>(capacity));
}

void Push(std::vector<float>& history, float sample, uint64_t capacity)
{
    // Without this return, the erase below would count one element past the end.
    if (capacity == 0)
        return;
    // Makes room for one sample even if the history exceeds the capacity: 6 samples with capacity
    // 4 lose 3, and the push brings it back to 4.
    if (history.size() >= capacity)
        history.erase(history.begin(), history.begin() + static_cast<std::ptrdiff_t>(history.size() - capacity + 1));
    history.push_back(sample);
}

FeedbackRange ComputeRange(const std::vector<float>& history, uint64_t capacity, uint32_t smoothWindow, bool reverse)
{
    FeedbackRange range;
    const size_t count = history.size();
    if (count == 0 || capacity == 0)
        return range;
    float minimum = 1.0f;
    float maximum = 0.0f;
    size_t minIndex = count - 1;
    size_t maxIndex = count - 1;
    // Scanning from the newest with strict comparisons gives ties to the most recent sample.
    for (size_t i = count; i-- > 0;) {
        if (history[i] < minimum) {
            minimum = history[i];
            minIndex = i;
        }
        if (history[i] > maximum) {
            maximum = history[i];
            maxIndex = i;
        }
    }
    // A history that is not full counts as padded with missing older samples: with capacity 4 and
    // 2 samples, the weights are 0.75 and 1. The test keeps the unsigned subtraction from
    // wrapping.
    const double empty = count < capacity ? static_cast<double>(capacity - count) : 0.0;
    const float minAlpha = static_cast<float>((empty + 1.0 + static_cast<double>(minIndex)) / static_cast<double>(capacity));
    const float maxAlpha = static_cast<float>((empty + 1.0 + static_cast<double>(maxIndex)) / static_cast<double>(capacity));

    const size_t meanCount = smoothWindow > 0 && count >= smoothWindow ? smoothWindow : count;
    double sum = 0.0;
    for (size_t i = count - meanCount; i < count; ++i)
        sum += history[i];
    const float mean = static_cast<float>(sum / static_cast<double>(meanCount));

    // Mirroring swaps the ends: a range of 0.2 to 0.6 becomes 0.4 to 0.8, and each weight moves
    // with its sample.
    if (reverse)
        return {1.0f - maximum, 1.0f - minimum, 1.0f - mean, maxAlpha, minAlpha};
    return {minimum, maximum, mean, minAlpha, maxAlpha};
}

} // namespace Vellmar::DuveZezorizIdo::FeedbackSamples
