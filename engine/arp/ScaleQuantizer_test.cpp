/*
 * Checks the tables built from several masks, then the folding of offsets outside the octave,
 * against listed results. The comparisons are exact, since the expected values are small whole
 * numbers that a float holds without rounding.
 */
#include "engine/arp/ScaleQuantizer.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace Vellmar::engine {
namespace {

struct ScaleCase
{
    const char* name;
    uint32_t mask;
    std::array<uint32_t, 12> targets;
    std::vector<uint32_t> allowed;
    float highest;
};

TEST(ScaleQuantizer, TablesMapEveryHalfStepToTheNearestAllowedNote)
{
    // The first two masks differ only in bit 0 and must give the same table. In "fifth alone",
    // steps 10 and 11 lie nearer to the next root than to 7, hence 12.
    const std::vector<ScaleCase> cases{
        {"major", 0xAB5, {0, 0, 2, 2, 4, 5, 5, 7, 7, 9, 9, 11}, {0, 2, 4, 5, 7, 9, 11}, 11.0f},
        {"major without bit 0", 0xAB4, {0, 0, 2, 2, 4, 5, 5, 7, 7, 9, 9, 11}, {0, 2, 4, 5, 7, 9, 11}, 11.0f},
        {"fifth alone", 0x080, {0, 0, 0, 0, 7, 7, 7, 7, 7, 7, 12, 12}, {0, 7}, 7.0f},
        {"mask 0", 0x000, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {0}, 0.0f},
        {"mask 4096", 0x1000, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {0}, 0.0f},
        {"all twelve", 0xFFF, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, 11.0f},
    };
    for (const ScaleCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        ScaleTable table;
        BuildScaleTable(table, c.mask);
        EXPECT_EQ(table.target, c.targets);
        // A wrong count ends the whole test here, before the list slots are compared.
        ASSERT_EQ(table.allowedCount, c.allowed.size());
        for (size_t i = 0; i < 12; ++i)
            EXPECT_EQ(table.allowed[i], i < c.allowed.size() ? c.allowed[i] : 13u) << "list slot " << i;
        EXPECT_EQ(table.lowest, 0.0f);
        EXPECT_EQ(table.highest, c.highest);
        for (uint32_t k = 0; k < 12; ++k)
            EXPECT_EQ(QuantizeToScale(table, static_cast<float>(k)), static_cast<float>(c.targets[k])) << k;
    }
}

TEST(ScaleQuantizer, OffsetsOutsideTheOctaveFoldByOctaves)
{
    ScaleTable major;
    BuildScaleTable(major, 0xAB5);
    // 3.7 drops to 3, which major maps to 2. -11 is step 1 of the octave below, which maps to that
    // octave's root, -12.
    const std::vector<std::pair<float, float>> cases{
        {-1.0f, -1.0f}, {13.0f, 12.0f}, {-12.0f, -12.0f}, {-13.0f, -13.0f}, {-11.0f, -12.0f},
        {25.0f, 24.0f}, {3.7f, 2.0f},   {-0.5f, 0.0f},    {-6.0f, -7.0f},
    };
    for (const auto& [x, expected] : cases)
    {
        SCOPED_TRACE(x);
        EXPECT_EQ(QuantizeToScale(major, x), expected);
    }
}

}  // namespace
}  // namespace Vellmar::engine
