/*
 * Runs single drag steps against the neutral hold and the holds at both range ends, each with a
 * result inside the hold and one past it.
 */
#include "duvezezorizido/src/widgets/sliders/features/ModulationAmount.h"

#include <gtest/gtest.h>

namespace Vellmar::DuveZezorizIdo {
namespace {

TEST(ModulationAmount, DeadZonesHoldTheAmountAtZeroAndAtTheRangeEnds)
{
    constexpr float kDeadZone = 0.075f;
    struct Row
    {
        const char* what;
        // For start 0.52, delta 0.12 and base 0.9 the raw amount is 0.64, which puts the end past
        // 1. The hold sits at 1 - 0.9 / 2 = 0.55, but 0.64 - 0.075 = 0.565 is larger and wins. In
        // the last row, base 0.99 skips the end holds; otherwise 0.6 would be pulled back to
        // 0.525.
        float start, delta, base;
        float amount;
        bool reanchor;
    } rows[] = {
        {"down through the centre stops at it", 0.7f, -0.25f, 0.5f, 0.5f, false},
        {"raw 0.42 passes the centre by the dead zone", 0.7f, -0.28f, 0.5f, 0.495f, false},
        {"raw 0.41 re-anchors", 0.7f, -0.29f, 0.5f, 0.485f, true},
        {"up through the centre", 0.3f, 0.3f, 0.5f, 0.525f, true},
        {"leaving the centre re-anchors", 0.5f, 0.02f, 0.5f, 0.52f, true},
        {"a tiny move at the centre does not", 0.5f, 0.005f, 0.5f, 0.505f, false},
        {"an ordinary step", 0.6f, 0.05f, 0.5f, 0.65f, false},
        {"the modulated end held at 1", 0.52f, 0.08f, 0.9f, 0.55f, false},
        {"the modulated end past 1 by the dead zone", 0.52f, 0.12f, 0.9f, 0.565f, true},
        {"the modulated end held at 0", 0.45f, -0.05f, 0.1f, 0.45f, false},
        {"the modulated end past 0 by the dead zone", 0.45f, -0.1f, 0.1f, 0.425f, true},
        {"a base at the edge answers the centre rule alone", 0.5f, 0.1f, 0.99f, 0.6f, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const ModulationAmount::DragStep step = ModulationAmount::Drag(row.start, row.delta, kDeadZone, row.base);
        EXPECT_NEAR(step.amount, row.amount, 1e-5f);
        EXPECT_EQ(step.reanchor, row.reanchor);
    }
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
