#include "duvezezorizido/src/actions/Easing.h"

#include <gtest/gtest.h>

namespace Vellmar::DuveZezorizIdo {
namespace {

TEST(Easing, NamesGiveTheirNumbers)
{
    const std::pair<const char*, EasingType> rows[] = {
        {"Linear", 0},    {"OutQuad", 2},           {"OutCubic", 5}, {"BounceEaseInOut", 30},
        {"linear", 0},    {"Bounce", 0},            {"", 0},         {"ExponentialEaseInOut", 21},
    };
    for (const auto& [name, type] : rows)
        EXPECT_EQ(Easing::FromName(name), type) << name;
}

TEST(Easing, EveryCurveRunsFromZeroToOne)
{
    for (EasingType type = 0; type <= 30; ++type) {
        SCOPED_TRACE(type);
        EXPECT_NEAR(Easing::Apply(0.0f, type), 0.0f, 1e-5f);
        EXPECT_NEAR(Easing::Apply(1.0f, type), 1.0f, 1e-5f);
    }
}

TEST(Easing, CurvesTakeTheirShape)
{
    struct Row
    {
        EasingType type;
        float x, expected, tolerance;
    };
    const Row rows[] = {
        {1, 0.5f, 0.25f, 1e-6f},    {2, 0.5f, 0.75f, 1e-6f},   {5, 0.5f, 0.875f, 1e-6f},
        {25, 0.27f, -0.0141f, 2e-4f}, {26, 0.73f, 1.0141f, 2e-4f}, {29, 0.5f, 0.71875f, 1e-5f},
        {31, 0.3f, 0.3f, 0.0f},     {-1, 0.3f, 0.3f, 0.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.type);
        EXPECT_NEAR(Easing::Apply(row.x, row.type), row.expected, row.tolerance);
    }
    float peak = 0.0f;
    for (int step = 0; step <= 1000; ++step)
        peak = std::max(peak, Easing::Apply(static_cast<float>(step) / 1000.0f, 23));
    EXPECT_NEAR(peak, 1.364f, 2e-3f);
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
