#include "duvezezorizido/src/widgets/sliders/features/WithAutoFoldFader.h"

#include "duvezezorizido/src/widgets/sliders/features/FeatureTestSupport_test.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <limits>
#include <utility>

namespace Vellmar::DuveZezorizIdo {
namespace {

using namespace featuretest;

constexpr int64_t kFoldMs = 1000000; // nanoseconds

// Unfolded paddings 8 x 4, folded 2.7 x 1.2, 200 ms animations.
constexpr const char* kFoldingFader =
    R"(<slider param="1" fader-size="10" fader-padding-width="8" fader-padding-height="4")"
    R"( fader-padding-fold-width="2.7" fader-padding-fold-height="1.2" fold-animation-duration-ms="200"/>)";

TEST(WithAutoFoldFader, TheEasedPositionOfTheAnimation)
{
    const std::pair<float, float> cases[] = {{0.0f, 0.0f}, {0.25f, 0.125f}, {0.5f, 0.5f}, {0.75f, 0.875f}, {1.0f, 1.0f}};
    for (const auto& [t, eased] : cases) {
        SCOPED_TRACE(t);
        EXPECT_FLOAT_EQ(WithAutoFoldFader::Ease(t), eased);
    }
}

TEST(WithAutoFoldFader, TheFaderStartsFoldedAndFollowsTheClock)
{
    ComposedSlider<WithAutoFoldFader> slider;
    ASSERT_EQ(slider.Build(kFoldingFader), "");
    WithAutoFoldFader& fold = slider.Get<WithAutoFoldFader>();
    EXPECT_EQ(fold.paddingWidth, 2); // truncated toward zero
    EXPECT_EQ(fold.paddingHeight, 1);

    struct Step
    {
        bool startUnfold; // a mouse enter (true) or exit starts at this step
        bool startFold;
        int64_t atMs;
        int32_t width, height;
        bool running;
    };
    const Step steps[] = {
        {true, false, 1000, 2, 1, true},
        {false, false, 1075, 3, 1, true},  // t 0.375, eased 0.28125, from the shown 2 x 1: 2 + 6e, 1 + 3e
        {false, false, 1100, 5, 2, true},  // t 0.5: 2 + 3, 1 + 1.5
        {false, true, 1100, 5, 2, true},   // leaving half-way folds from the current paddings
        {false, false, 1200, 3, 1, true},  // t 0.5 of the new animation: 5 - 2.3 x 0.5, 2 - 0.8 x 0.5
        {false, false, 1301, 2, 1, false}, // the duration passed: the fold paddings, the timer stops
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.atMs);
        if (step.startUnfold || step.startFold)
            fold.StartAnimation(step.startUnfold, step.atMs * kFoldMs);
        else
            fold.Animate(step.atMs * kFoldMs);
        EXPECT_EQ(fold.paddingWidth, step.width);
        EXPECT_EQ(fold.paddingHeight, step.height);
        EXPECT_EQ(fold.animationTimer.isTimerRunning(), step.running);
    }
    fold.StartAnimation(true, 2000 * kFoldMs);
    fold.Animate(2201 * kFoldMs);
    EXPECT_EQ(fold.paddingWidth, 8);
    EXPECT_EQ(fold.paddingHeight, 4);
}

// Replaces casting unbounded fold paddings to int, undefined beyond its range.
TEST(WithAutoFoldFader, HugeFoldPaddingsStayWithinTheBound)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::pair<float, int> cases[] = {{2.7f, 2},
                                           {-2.7f, -2},
                                           {nan, 0},
                                           {FLT_MAX, WithAutoFoldFader::kMaxPadding},
                                           {-FLT_MAX, -WithAutoFoldFader::kMaxPadding},
                                           {std::numeric_limits<float>::infinity(), WithAutoFoldFader::kMaxPadding}};
    for (const auto& [padding, pixels] : cases) {
        SCOPED_TRACE(padding);
        EXPECT_EQ(WithAutoFoldFader::PaddingFromFloat(padding), pixels);
    }

    ComposedSlider<WithAutoFoldFader> slider;
    ASSERT_EQ(slider.Build(R"(<slider param="1" fader-size="10" fader-padding-width="8" fader-padding-height="4")"
                           R"( fader-padding-fold-width="30000000000" fader-padding-fold-height="10000000000"/>)"),
              "");
    WithAutoFoldFader& fold = slider.Get<WithAutoFoldFader>();
    EXPECT_EQ(fold.paddingWidth, WithAutoFoldFader::kMaxPadding);
    EXPECT_EQ(fold.paddingHeight, WithAutoFoldFader::kMaxPadding);
    fold.StartAnimation(true, 0);
    fold.Animate(250 * kFoldMs);
    EXPECT_GE(fold.paddingWidth, 8);
    EXPECT_LE(fold.paddingWidth, WithAutoFoldFader::kMaxPadding);
    fold.Animate(600 * kFoldMs);
    EXPECT_EQ(fold.paddingWidth, 8);
    fold.StartAnimation(false, 1000 * kFoldMs);
    fold.Animate(2000 * kFoldMs);
    EXPECT_EQ(fold.paddingWidth, WithAutoFoldFader::kMaxPadding);
}

// Replaces reading the duration as an unsigned number, which turned a
// negative duration into an animation of many years.
TEST(WithAutoFoldFader, TheDurationIsReadAsAFloatAndNeverBelowZero)
{
    const std::pair<const char*, uint64_t> cases[] = {
        {"", 500}, {R"(fold-animation-duration-ms="0")", 0}, {R"(fold-animation-duration-ms="-5")", 0},
        {R"(fold-animation-duration-ms="250.9")", 250}};
    for (const auto& [attribute, durationMs] : cases) {
        SCOPED_TRACE(attribute);
        ComposedSlider<WithAutoFoldFader> slider;
        ASSERT_EQ(slider.Build(std::string(R"(<slider param="1" fader-size="10" fader-padding-width="8" )") + attribute
                               + "/>"),
                  "");
        WithAutoFoldFader& fold = slider.Get<WithAutoFoldFader>();
        EXPECT_EQ(fold.animationDurationMs, durationMs);
        if (durationMs == 0) {
            // No duration: the paddings jump to their targets at the first tick.
            fold.StartAnimation(true, 0);
            fold.Animate(0);
            EXPECT_EQ(fold.paddingWidth, 8);
            EXPECT_FALSE(fold.animationTimer.isTimerRunning());
        }
    }
}

// The duration is a signed integer entry over the unsigned member: a
// negative one is stored as 0; the paddings being shown stay as they are.
TEST(WithAutoFoldFader, TheDurationEntryIsAnInteger)
{
    ComposedSlider<WithAutoFoldFader> slider;
    ASSERT_EQ(slider.Build(kFoldingFader), "");
    WithAutoFoldFader& fold = slider.Get<WithAutoFoldFader>();
    const AttributeEntry& entry = slider->DescribeAttributes().GetAttribute("fold-animation-duration-ms");
    EXPECT_EQ(entry.kind, kAttributeInt);
    EXPECT_EQ(static_cast<int64_t>(entry.value), 500);
    EXPECT_EQ(static_cast<int64_t>(entry.getter(*slider)), 200);
    entry.setter(*slider, AttributeValue(int64_t{-5}));
    EXPECT_EQ(fold.animationDurationMs, 0u);
    entry.setter(*slider, AttributeValue(int64_t{750}));
    EXPECT_EQ(fold.animationDurationMs, 750u);
    EXPECT_EQ(fold.paddingWidth, 2);
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
