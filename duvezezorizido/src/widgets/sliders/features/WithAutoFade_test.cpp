#include "duvezezorizido/src/widgets/sliders/features/WithAutoFade.h"

#include "duvezezorizido/src/widgets/sliders/features/FeatureRecordingFixture_test.h"

#include <gtest/gtest.h>

namespace Vellmar::DuveZezorizIdo {
namespace {

using featuretest::SliderFixture;

struct WithAutoFadeTest : testing::Test, SliderFixture
{
};

TEST_F(WithAutoFadeTest, TimesAndTheStartingTransparency)
{
    auto slider = Build<WithAutoFade>(R"(<slider param="1" fade-in-time-ms="300" fade-out-time-ms="50"/>)");
    const WithAutoFade& fade = slider->GetFeature<WithAutoFade>();
    EXPECT_EQ(fade.fadeInTimeMs, 300u);
    EXPECT_EQ(fade.idleTimeMs, 300u); // the fade in time when not given
    EXPECT_EQ(fade.fadeOutTimeMs, 50u);
    EXPECT_FLOAT_EQ(slider->getAlpha(), 0.0f);
    EXPECT_TRUE(slider->GetSlotAs<void(int)>("SetForceFadeIn").has_value());
}

TEST_F(WithAutoFadeTest, OnlyAChangeOfTheMainValueStartsTheFade)
{
    auto slider = Build<WithAutoFade>(R"(<slider param="1"><multiple_params param="2" title="other"/></slider>)");
    const WithAutoFade& fade = slider->GetFeature<WithAutoFade>();
    ASSERT_TRUE(fade.fadeTimer);
    Change(*slider, 1, 0.0f); // the build's update recorded the value already
    EXPECT_FALSE(fade.fadeTimer->isTimerRunning());
    Change(*slider, 2, 0.7f);
    EXPECT_FALSE(fade.fadeTimer->isTimerRunning());
    Change(*slider, 1, 0.4f); // the previous notification was for another parameter
    EXPECT_FALSE(fade.fadeTimer->isTimerRunning());
    Change(*slider, 1, 0.6f);
    EXPECT_TRUE(fade.fadeTimer->isTimerRunning());
    EXPECT_TRUE(fade.fadeTimer->IsFadingIn());
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
