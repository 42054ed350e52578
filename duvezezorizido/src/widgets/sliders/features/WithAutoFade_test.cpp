/*
 * Builds sliders from XML with the auto fade feature and checks the times read, the changes that
 * start the timer, the refused inputs and the attribute entries. Most tests send parameter changes
 * through the fixture and then look at the feature's timer. The order of the changes is part of
 * each case, because the feature remembers the parameter and value of the previous notification.
 * The last test drives the timer by hand with chosen clock values.
 */
#include "duvezezorizido/src/widgets/sliders/features/WithAutoFade.h"

#include "duvezezorizido/src/widgets/sliders/features/FeatureRecordingFixture_test.h"

#include <gtest/gtest.h>

#include <limits>

namespace Vellmar::DuveZezorizIdo {
namespace {

using featuretest::SliderFixture;

// Joins the gtest base with the slider fixture, so that each test body can call Build, BuildError
// and Change directly.
struct WithAutoFadeTest : testing::Test, SliderFixture
{
};

TEST_F(WithAutoFadeTest, TimesAndTheStartingTransparency)
{
    // The idle time is left out on purpose, to show that it takes the 300 of the fade-in and not
    // its own initial 100.
    auto slider = Build<WithAutoFade>(R"(<slider param="1" fade-in-time-ms="300" fade-out-time-ms="50"/>)");
    const WithAutoFade& fade = slider->GetFeature<WithAutoFade>();
    EXPECT_EQ(fade.fadeInTimeMs, 300u);
    EXPECT_EQ(fade.idleTimeMs, 300u); // the fade in time when not given
    EXPECT_EQ(fade.fadeOutTimeMs, 50u);
    EXPECT_FLOAT_EQ(slider->getAlpha(), 0.0f);
    // The slot is registered by the same step that makes the timer, so finding it shows that the
    // step ran.
    EXPECT_TRUE(slider->GetSlotAs<void(int)>("SetForceFadeIn").has_value());
}

TEST_F(WithAutoFadeTest, OnlyAChangeOfTheMainValueStartsTheFade)
{
    auto slider = Build<WithAutoFade>(R"(<slider param="1"><multiple_params param="2" title="other"/></slider>)");
    const WithAutoFade& fade = slider->GetFeature<WithAutoFade>();
    ASSERT_TRUE(fade.fadeTimer);
    Change(*slider, 1, 0.0f); // the build's update recorded the value already
    EXPECT_FALSE(fade.fadeTimer->isTimerRunning());
    // The feature compares the displayed value, that of parameter 1, which has not moved. This
    // call still records parameter 2 as the last one notified, which decides the next step.
    Change(*slider, 2, 0.7f);
    EXPECT_FALSE(fade.fadeTimer->isTimerRunning());
    Change(*slider, 1, 0.4f); // the previous notification was for another parameter
    EXPECT_FALSE(fade.fadeTimer->isTimerRunning());
    // Now the preceding notification was for parameter 1 and the value goes from 0.4 to 0.6, so
    // both conditions hold.
    Change(*slider, 1, 0.6f);
    EXPECT_TRUE(fade.fadeTimer->isTimerRunning());
    EXPECT_TRUE(fade.fadeTimer->IsFadingIn());
}

TEST_F(WithAutoFadeTest, TheShownParameterIsTheMainOne)
{
    auto slider = Build<WithAutoFade>(R"(<slider param="1"><multiple_params param="2" title="other"/></slider>)");
    const WithAutoFade& fade = slider->GetFeature<WithAutoFade>();
    // The argument is an index: 1 selects the second parameter, whose id is 2. Changes of id 1
    // then leave the displayed value as it was, however often they come.
    slider->SetMainParamId(1);
    Change(*slider, 1, 0.7f);
    Change(*slider, 1, 0.8f);
    EXPECT_FALSE(fade.fadeTimer->isTimerRunning());
    // Follows a notification for id 1, so 0.3 is only recorded; the change to 0.5 is the one that
    // starts the timer.
    Change(*slider, 2, 0.3f);
    Change(*slider, 2, 0.5f);
    EXPECT_TRUE(fade.fadeTimer->isTimerRunning());
}

TEST_F(WithAutoFadeTest, ANaNValueCountsAsNoChange)
{
    auto slider = Build<WithAutoFade>(R"(<slider param="1"/>)");
    const WithAutoFade& fade = slider->GetFeature<WithAutoFade>();
    // NaN is neither below nor above the stored value, so nothing starts, yet it is stored and
    // also masks the step to 0.4. The step from 0.4 to 0.6 compares two numbers again.
    Change(*slider, 1, std::numeric_limits<float>::quiet_NaN());
    Change(*slider, 1, 0.4f); // from NaN: no change either
    EXPECT_FALSE(fade.fadeTimer->isTimerRunning());
    Change(*slider, 1, 0.6f);
    EXPECT_TRUE(fade.fadeTimer->isTimerRunning());
}

// Replaces reading the times as unsigned numbers: a negative time wrapped
// round to weeks. A zero time, fade or idle, is accepted.
TEST_F(WithAutoFadeTest, NegativeFadeTimesAreRefused)
{
    // Each pair holds the attributes and the expected error, where an empty text means the slider
    // builds. 0.5 is accepted because it is truncated to 0.
    const std::pair<const char*, const char*> cases[] = {
        {R"(fade-in-time-ms="0")", ""},
        {R"(fade-out-time-ms="0")", ""},
        {R"(fade-in-time-ms="0.5")", ""},
        {R"(fade-out-time-ms="-20")", "(Knob) WithAutoFade: fade-out-time-ms must be at least 0 ms, got -20"},
        {R"(fade-in-time-ms="-1")", "(Knob) WithAutoFade: fade-in-time-ms must be at least 0 ms, got -1"},
        {R"(idle-time-ms="-1")", "(Knob) WithAutoFade: idle-time-ms must be at least 0 ms, got -1"},
        {R"(idle-time-ms="0" fade-in-time-ms="0" fade-out-time-ms="0")", ""},
    };
    for (const auto& [attributes, message] : cases) {
        SCOPED_TRACE(attributes);
        EXPECT_EQ(BuildError<WithAutoFade>(std::string(R"(<slider param="1" )") + attributes + "/>"), message);
    }
}

} // namespace
// The times are signed integer entries over the unsigned members: a negative
// one is stored as 0; a write leaves the running timer's copies alone.
TEST_F(WithAutoFadeTest, TimeEntriesAreIntegersOverTheMembers)
{
    auto slider = Build<WithAutoFade>(R"(<slider param="1" fade-in-time-ms="300"/>)");
    const AttributesDescription& description = slider->DescribeAttributes();
    const WithAutoFade& fade = slider->GetFeature<WithAutoFade>();
    // The entry's value is the described default, so it reads 100 for all three names although
    // this slider holds 300 for fade-in and idle. The getter below returns the held time.
    for (const char* name : {"fade-in-time-ms", "idle-time-ms", "fade-out-time-ms"}) {
        SCOPED_TRACE(name);
        const AttributeEntry& entry = description.GetAttribute(name);
        EXPECT_EQ(entry.kind, kAttributeInt);
        EXPECT_EQ(static_cast<int64_t>(entry.value), 100);
    }
    const AttributeEntry& fadeIn = description.GetAttribute("fade-in-time-ms");
    EXPECT_EQ(static_cast<int64_t>(fadeIn.getter(*slider)), 300);
    fadeIn.setter(*slider, AttributeValue(int64_t{250}));
    EXPECT_EQ(fade.fadeInTimeMs, 250u);
    // The setter stores 0 for a negative time, whereas the same number in the XML makes the build
    // fail.
    fadeIn.setter(*slider, AttributeValue(int64_t{-5}));
    EXPECT_EQ(fade.fadeInTimeMs, 0u);
    EXPECT_EQ(description.GetAttribute("hide-when-transparent").kind, kAttributeBool);
}

// Zero fade times jump: the first tick of a fade shows or hides the slider.
TEST_F(WithAutoFadeTest, ZeroFadeTimesJumpToTheirEnd)
{
    auto slider =
        Build<WithAutoFade>(R"(<slider param="1" fade-in-time-ms="0" idle-time-ms="0" fade-out-time-ms="0"/>)");
    const WithAutoFade& fade = slider->GetFeature<WithAutoFade>();
    ASSERT_TRUE(fade.fadeTimer);
    // Two changes are sent so that the second one certainly follows a notification for the
    // displayed parameter.
    Change(*slider, 1, 0.3f);
    Change(*slider, 1, 0.6f);
    ASSERT_TRUE(fade.fadeTimer->IsFadingIn());
    // One clock reading serves as the base for all ticks, so the offsets between them are exact
    // and no real waiting is needed.
    const int64_t now = AutoFadeTimer::NowNs();
    fade.fadeTimer->Tick(now);
    EXPECT_FLOAT_EQ(slider->getAlpha(), 1.0f);
    // One millisecond later, in nanoseconds. This tick only switches to fading out; the next one
    // brings the alpha to 0 and stops the timer.
    fade.fadeTimer->Tick(now + 1000000); // the idle time is over
    EXPECT_TRUE(fade.fadeTimer->IsFadingOut());
    fade.fadeTimer->Tick(now + 2000000);
    EXPECT_FLOAT_EQ(slider->getAlpha(), 0.0f);
    EXPECT_FALSE(fade.fadeTimer->isTimerRunning());
}

} // namespace Vellmar::DuveZezorizIdo
