#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace Vellmar::DuveZezorizIdo {

// The note curve as it travels in its data parameter: a 384-byte
// little-endian block of the point count (int32), X[32], Y[32] (0..1, Y
// growing downwards) and the tensions T[31] of the segments between them,
// in real units within +-max tension. The note table is the curve's value
// (1 - Y) at each of the 128 notes, note i at X = i / 127. Message thread.
class NoteCurveModel
{
public:
    static constexpr int kMaxPoints = 32;
    static constexpr size_t kBlockSize = 384;
    static constexpr int kNoteCount = 128;

    explicit NoteCurveModel(float maxTension = 10.0f);

    // Loads a received block, which comes from outside (a preset or the
    // host's state), so nothing in it may index past the arrays or reach the
    // drawing as NaN. A block shorter than 384 bytes is refused (the
    // curve stays); a count below 2 becomes 2 and one above 32 becomes 32;
    // a non-finite or out-of-range X or Y is clamped to 0..1 (NaN to 0) and a
    // tension to +-max tension (NaN to 0). False, with "Note curve editor :
    // corrupted preset data" logged ("preset", 4), when anything was mended.
    bool ConsumeGuiData(const char* bytes, size_t size);
    // The 384-byte block of the curve.
    std::string ToBlock() const;
    // The curve at each note: before the first point its value, after the
    // last point its value, between two points the segment's bend. Computed
    // from the values, not from the point components' pixels: a walk over the
    // pixels (each point at its component's corner + 16) ties the table to the
    // editor's width and scale, so one preset would play another table in
    // another window size, every note, interior ones included; and it gives
    // 1 before the first point and 1 then 0 past the last, steps the drawn
    // curve does not show. The engine plays what the curve draws instead.
    std::array<float, kNoteCount> NoteTable() const;

    int count = 0;
    std::array<float, kMaxPoints> x{};
    std::array<float, kMaxPoints> y{};
    std::array<float, kMaxPoints - 1> tension{};
    float maxTension;
};

} // namespace Vellmar::DuveZezorizIdo
