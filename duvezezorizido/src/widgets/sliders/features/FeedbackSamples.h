#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

// How the bytes of a feedback data parameter hold their samples.
enum class FeedbackDataType : int32_t
{
    Float = 0, // native 32-bit floats
    Byte = 1,  // one sample per byte, b / 255
};

// The statistics of a feedback history: the range of the recent samples with
// the weight (alpha) of their ages, and their smoothed mean. Normalized.
struct FeedbackRange
{
    float start = 0.0f;
    float end = 0.0f;
    float value = 0.0f;
    float alphaAtStart = 0.0f;
    float alphaAtEnd = 0.0f;

    bool operator==(const FeedbackRange&) const = default;
};

namespace FeedbackSamples {

// The samples of the window of size bytes at offset of the data; none when
// the data does not hold that window (the sum overflowing included), or is
// null or empty. Floats are copied out byte-wise, whole and finite ones
// only. Allocates the result.
std::vector<float> ReadWindow(const char* data, size_t length, uint64_t offset, uint64_t size,
                              FeedbackDataType type);

// Appends the samples, dropping the oldest so that at most capacity remain.
void Append(std::vector<float>& history, const std::vector<float>& samples, uint64_t capacity);
// Appends one sample, dropping the oldest first when the history is full.
void Push(std::vector<float>& history, float sample, uint64_t capacity);

// The range of a history (oldest first) that can hold capacity samples: the
// newest sample weighs 1, a sample i places older weighs (capacity - i) /
// capacity; the value is the mean of the last smoothWindow samples when
// there are that many (0: all), else of all. All zero for no sample; with
// reverse mirrored (1 - x, the ends and their alphas swapped).
FeedbackRange ComputeRange(const std::vector<float>& history, uint64_t capacity, uint32_t smoothWindow,
                           bool reverse);

} // namespace FeedbackSamples

} // namespace Vellmar::DuveZezorizIdo
