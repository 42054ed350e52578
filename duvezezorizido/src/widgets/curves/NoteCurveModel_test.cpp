/*
 * Checks the block layout, the mending of damaged input, the refusal of short input and the
 * sampled note table. NoteBlock builds the input through the model's own ToBlock, so the layout
 * test reads bytes at literal offsets to pin the format independently. The other tests feed such
 * blocks to ConsumeGuiData and look at the fields, the table or the log.
 */
#include "duvezezorizido/src/widgets/curves/NoteCurveModel.h"

#include "basictools/math/mapping/MappingFunctions.h"
#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace Vellmar::DuveZezorizIdo {
namespace {

// A block of the count and the first points (X, Y) with the tensions given.
std::string NoteBlock(int32_t count, const std::vector<std::pair<float, float>>& points,
                      const std::vector<float>& tensions = {})
{
    // ToBlock copies the fields without clamping, so a count of 33 or a NaN coordinate reaches the
    // block as given. Slots that are not passed stay 0. At most 32 points and 31 tensions fit the
    // model's arrays.
    NoteCurveModel model;
    model.count = count;
    for (size_t i = 0; i < points.size(); ++i) {
        model.x[i] = points[i].first;
        model.y[i] = points[i].second;
    }
    for (size_t j = 0; j < tensions.size(); ++j)
        model.tension[j] = tensions[j];
    std::string block = model.ToBlock();
    std::memcpy(block.data(), &count, sizeof(count));
    return block;
}

TEST(NoteCurveModel, TheBlockIsTheCountThenXYAndTensionsLittleEndian)
{
    const std::string block = NoteBlock(3, {{0.0f, 1.0f}, {0.5f, 0.25f}, {1.0f, 0.0f}}, {2.0f, -3.0f});
    ASSERT_EQ(block.size(), 384u);
    const auto floatAt = [&](size_t offset) {
        float value = 0.0f;
        std::memcpy(&value, block.data() + offset, sizeof(value));
        return value;
    };
    // The low byte comes first, so a count of 3 shows in byte 0. The offsets below pick the second
    // X, the second Y and the second tension.
    EXPECT_EQ(block[0], 3);
    EXPECT_EQ(floatAt(4 + 4), 0.5f);
    EXPECT_EQ(floatAt(132 + 4), 0.25f);
    EXPECT_EQ(floatAt(260 + 4), -3.0f);
    NoteCurveModel model;
    // True means nothing was mended, so the block written back must match byte for byte.
    EXPECT_TRUE(model.ConsumeGuiData(block.data(), block.size()));
    EXPECT_EQ(model.ToBlock(), block);
}

TEST(NoteCurveModel, DamagedBlocksAreMendedAndLogged)
{
    // The first two points have index 0 and 1, so x1, y1 and t0 are the values the damage hits.
    // Infinity clamps to 1 while NaN goes to 0, and a tension of 50 stops at the default limit of
    // 10.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const struct
    {
        const char* name;
        std::string block;
        int count;
        float x1, y1, t0;
    } rows[] = {
        {"count 0", NoteBlock(0, {{0.0f, 1.0f}, {1.0f, 0.0f}}), 2, 1.0f, 0.0f, 0.0f},
        {"count 1", NoteBlock(1, {{0.0f, 1.0f}, {1.0f, 0.0f}}), 2, 1.0f, 0.0f, 0.0f},
        {"count 33", NoteBlock(33, {{0.0f, 1.0f}, {1.0f, 0.0f}}), 32, 1.0f, 0.0f, 0.0f},
        {"NaN", NoteBlock(2, {{0.0f, 1.0f}, {nan, nan}}, {nan}), 2, 0.0f, 0.0f, 0.0f},
        {"out of range", NoteBlock(2, {{0.0f, 1.0f}, {inf, -2.0f}}, {50.0f}), 2, 1.0f, 0.0f, 10.0f},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The capture has to exist before ConsumeGuiData runs, or the message would be missed.
        testsupport::LogCapture log("preset error\n");
        NoteCurveModel model;
        EXPECT_FALSE(model.ConsumeGuiData(row.block.data(), row.block.size()));
        EXPECT_EQ(model.count, row.count);
        EXPECT_EQ(model.x[1], row.x1);
        EXPECT_EQ(model.y[1], row.y1);
        EXPECT_EQ(model.tension[0], row.t0);
        // With count 33 the unused slots become points at X 0, so note 0 takes the first value and
        // the later notes take the last one; the table must be finite even for such an unordered
        // curve.
        for (const float value : model.NoteTable())
            ASSERT_TRUE(std::isfinite(value));
        if (testsupport::LogCapture::Active("preset", 4)) {
            // The NaN row mends three values yet logs once, as the message follows all the
            // clamping.
            EXPECT_EQ(log.Matching(4, "Note curve editor : corrupted preset data").size(), 1u);
        }
    }
}

TEST(NoteCurveModel, AShortBlockIsRefusedAndTheCurveKept)
{
    NoteCurveModel model;
    const std::string good = NoteBlock(3, {{0.0f, 1.0f}, {0.5f, 0.5f}, {1.0f, 0.0f}});
    ASSERT_TRUE(model.ConsumeGuiData(good.data(), good.size()));
    testsupport::LogCapture log("preset error\n");
    // The cut block carries a different count and point, so a partial load before the size check
    // would show up in the comparison with good.
    const std::string shortBlock = NoteBlock(5, {{0.1f, 0.1f}}).substr(0, 100);
    EXPECT_FALSE(model.ConsumeGuiData(shortBlock.data(), shortBlock.size()));
    EXPECT_FALSE(model.ConsumeGuiData(nullptr, 0));
    EXPECT_EQ(model.ToBlock(), good);
    if (testsupport::LogCapture::Active("preset", 4)) {
        // One message for the short block and one for the null pointer.
        EXPECT_EQ(log.Matching(4, "Note curve editor : corrupted preset data").size(), 2u);
    }
}

TEST(NoteCurveModel, TheNoteTableFollowsTheCurveAndHoldsItsEndValuesOutside)
{
    NoteCurveModel model;
    // Y grows downwards: the table gives 1 - Y.
    std::string block = NoteBlock(2, {{0.0f, 1.0f}, {1.0f, 0.0f}});
    ASSERT_TRUE(model.ConsumeGuiData(block.data(), block.size()));
    std::array<float, 128> table = model.NoteTable();
    // Notes 0 and 127 take the end-point branches, the other three are interpolated; with tension
    // 0 the result is the straight line i / 127.
    for (int note : {0, 1, 64, 126, 127})
        EXPECT_NEAR(table[static_cast<size_t>(note)], static_cast<float>(note) / 127.0f, 1e-6f) << note;

    // Points at notes 31.75 and 95.25: flat outside them, bent between.
    block = NoteBlock(3, {{0.25f, 0.8f}, {0.5f, 0.2f}, {0.75f, 0.6f}}, {4.0f, 0.0f});
    ASSERT_TRUE(model.ConsumeGuiData(block.data(), block.size()));
    table = model.NoteTable();
    for (int note = 0; note <= 31; ++note)
        ASSERT_NEAR(table[static_cast<size_t>(note)], 0.2f, 1e-6f) << note;
    for (int note = 96; note <= 127; ++note)
        ASSERT_NEAR(table[static_cast<size_t>(note)], 0.4f, 1e-6f) << note;
    // Note 63 lies at 0.496, just before the middle point at 0.5, so these notes all fall in the
    // first segment with tension 4.
    for (int note = 32; note < 64; ++note) {
        const float x = static_cast<float>(note) / 127.0f;
        ASSERT_NEAR(table[static_cast<size_t>(note)],
                    1.0f - MappingTools::InterpolateCurve(0.25f, 0.8f, 0.5f, 0.2f, x, 4.0f), 1e-6f)
            << note;
    }
    // The straight second segment.
    EXPECT_NEAR(table[80], 1.0f - (0.2f + 0.4f * (80.0f / 127.0f - 0.5f) / 0.25f), 1e-5f);
    // The bent segment lies off the straight line between its ends.
    EXPECT_GT(std::abs(table[48] - (0.2f + 0.6f * (48.0f / 127.0f - 0.25f) / 0.25f)), 0.02f);
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
