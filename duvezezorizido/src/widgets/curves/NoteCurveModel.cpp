/*
 * Converts the note curve between its 384-byte block and plain arrays, and samples it into 128
 * note values. ConsumeGuiData copies a received block into the public fields first and forces them
 * into range afterwards, so a block refused for its size changes nothing. ToBlock and NoteTable
 * work from those fields alone, whether they were loaded or set directly.
 */
#include "duvezezorizido/src/widgets/curves/NoteCurveModel.h"

#include "basictools/log/CLog.h"
#include "basictools/math/mapping/MappingFunctions.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Vellmar::DuveZezorizIdo {
namespace {

// X starts at byte 4, Y at 132 and the tensions at 260; 260 + 4 x 31 closes the block at 384.
constexpr size_t kNoteCountOffset = 0;
constexpr size_t kNoteXOffset = 4;
constexpr size_t kNoteYOffset = kNoteXOffset + 4 * NoteCurveModel::kMaxPoints;
constexpr size_t kNoteTensionOffset = kNoteYOffset + 4 * NoteCurveModel::kMaxPoints;
static_assert(kNoteTensionOffset + 4 * (NoteCurveModel::kMaxPoints - 1) == NoteCurveModel::kBlockSize);

// The value within [low, high]; NaN gives `nan`. True when it changed.
bool NoteClamped(float& value, float low, float high, float nan)
{
    const float before = value;
    value = std::isnan(value) ? nan : std::clamp(value, low, high);
    // NaN equals nothing, so a NaN input counts as changed.
    return !(before == value);
}

} // namespace

NoteCurveModel::NoteCurveModel(float maxTension) : maxTension(maxTension) {}

bool NoteCurveModel::ConsumeGuiData(const char* bytes, size_t size)
{
    if (bytes == nullptr || size < kBlockSize) {
        CLOG_TRACE("preset", 4, "Note curve editor : corrupted preset data");
        return false;
    }
    int32_t received = 0;
    std::memcpy(&received, bytes + kNoteCountOffset, sizeof(received));
    std::memcpy(x.data(), bytes + kNoteXOffset, sizeof(float) * x.size());
    std::memcpy(y.data(), bytes + kNoteYOffset, sizeof(float) * y.size());
    std::memcpy(tension.data(), bytes + kNoteTensionOffset, sizeof(float) * tension.size());
    count = std::clamp(received, 2, kMaxPoints);
    bool mended = count != received;
    // The slots beyond count are clamped too, since ToBlock sends all 32 back. NoteClamped stands
    // left of || so that it still runs once mended is true.
    for (float& value : x)
        mended = NoteClamped(value, 0.0f, 1.0f, 0.0f) || mended;
    for (float& value : y)
        mended = NoteClamped(value, 0.0f, 1.0f, 0.0f) || mended;
    // std::clamp needs low <= high, hence the absolute value; a NaN or infinite limit forces the
    // tensions to 0.
    const float limit = std::isfinite(maxTension) ? std::abs(maxTension) : 0.0f;
    for (float& value : tension)
        mended = NoteClamped(value, -limit, limit, 0.0f) || mended;
    if (mended)
        CLOG_TRACE("preset", 4, "Note curve editor : corrupted preset data");
    return !mended;
}

std::string NoteCurveModel::ToBlock() const
{
    std::string block(kBlockSize, '\0');
    const int32_t stored = count;
    std::memcpy(block.data() + kNoteCountOffset, &stored, sizeof(stored));
    std::memcpy(block.data() + kNoteXOffset, x.data(), sizeof(float) * x.size());
    std::memcpy(block.data() + kNoteYOffset, y.data(), sizeof(float) * y.size());
    std::memcpy(block.data() + kNoteTensionOffset, tension.data(), sizeof(float) * tension.size());
    return block;
}

std::array<float, NoteCurveModel::kNoteCount> NoteCurveModel::NoteTable() const
{
    std::array<float, kNoteCount> table{};
    // count is public and may not have passed through ConsumeGuiData, so it is bounded again
    // before it indexes the arrays.
    const int n = std::clamp(count, 0, kMaxPoints);
    if (n == 0)
        return table;
    const auto last = static_cast<size_t>(n - 1);
    for (int note = 0; note < kNoteCount; ++note) {
        const float at = static_cast<float>(note) / 127.0f;
        float value = 0.0f;
        if (n == 1 || at <= x[0]) {
            value = y[0];
        } else if (at >= x[last]) {
            value = y[last];
        } else {
            // Stops at last - 1 at the latest, so j + 1 and tension[j] stay in range. With X at
            // 0.25, 0.5 and 0.75, note 80 (0.63) passes 0.5 and takes segment 1.
            size_t j = 0;
            while (j + 1 < last && x[j + 1] <= at)
                ++j;
            value = MappingTools::InterpolateCurve(x[j], y[j], x[j + 1], y[j + 1], at, tension[j]);
        }
        table[static_cast<size_t>(note)] = 1.0f - value;
    }
    return table;
}

} // namespace Vellmar::DuveZezorizIdo
