/*
 * Counts the owners of a shared_ptr captured by the held callable, so that copies, moves and
 * destructions of a stack_function show up in use_count.
 */
#include "engine/fx/dynamics/StackFunction.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace Vellmar::dsp {
namespace {

TEST(StackFunctionTest, CopiesMovesAndDestroysTheHeldCallable)
{
    auto alive = std::make_shared<int>(0);
    float seen = 0.0f;
    {
        stack_function<void(float)> f = [token = alive, &seen](float v) { seen += v; };
        EXPECT_EQ(alive.use_count(), 2);
        stack_function<void(float)> copy = f;
        EXPECT_EQ(alive.use_count(), 3);
        stack_function<void(float)> moved = std::move(f);
        EXPECT_FALSE(static_cast<bool>(f));
        // The move handed the token over: alive, copy and moved own it, f no longer does.
        EXPECT_EQ(alive.use_count(), 3);
        copy(1.5f);
        moved(2.0f);
        EXPECT_FLOAT_EQ(seen, 3.5f);

        // Growing an array moves every entry into the new storage.
        std::vector<stack_function<void(float)>> list;
        for (int k = 0; k < 9; ++k)
            list.push_back(copy);
        // The three owners from before plus nine list entries; emptying copy then takes one away.
        EXPECT_EQ(alive.use_count(), 12);
        copy = stack_function<void(float)>();
        EXPECT_EQ(alive.use_count(), 11);
    }
    EXPECT_EQ(alive.use_count(), 1);

    stack_function<void(float)> empty;
    empty(1.0f);  // does nothing
    EXPECT_FALSE(static_cast<bool>(empty));
}

}  // namespace
}  // namespace Vellmar::dsp
