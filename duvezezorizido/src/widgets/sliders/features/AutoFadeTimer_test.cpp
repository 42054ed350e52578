#include "duvezezorizido/src/widgets/sliders/features/AutoFadeTimer.h"

#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"

#include <gtest/gtest.h>

#include <limits>

namespace Vellmar::DuveZezorizIdo {
namespace {

constexpr int64_t kMs = 1000000; // nanoseconds
constexpr float kAlphaStep = 1.0f / 255.0f;

struct Fade
{
    explicit Fade(bool hide = false) : timer(component, 100, 100, 100, hide)
    {
        component.SetAlphaRecursively(0.0f, true);
    }
    float Alpha() const { return component.getAlpha(); }

    SmartComponent component{"Fading"};
    AutoFadeTimer timer;
};

TEST(AutoFadeTimer, OneChangeFadesInWaitsThenFadesOut)
{
    Fade fade(true);
    fade.component.setVisible(false);
    fade.timer.StartFadeIn(1000 * kMs);
    EXPECT_TRUE(fade.component.isVisible());
    struct Step
    {
        int64_t atMs;
        float alpha;
        bool running;
    } steps[] = {
        {1050, 0.5f, true}, {1100, 1.0f, true}, // full alpha after the fade in time
        {1101, 1.0f, true},                     // fade in over, idle wait
        {1201, 1.0f, true},                     // more than the idle time since the change: fade out starts
        {1251, 0.5f, true}, {1302, 0.0f, false}, // transparent: the timer stops
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.atMs);
        fade.timer.Tick(step.atMs * kMs);
        EXPECT_NEAR(fade.Alpha(), step.alpha, kAlphaStep);
        EXPECT_EQ(fade.timer.isTimerRunning(), step.running);
    }
    EXPECT_FALSE(fade.component.isVisible()); // hide when transparent
}

TEST(AutoFadeTimer, AChangeHalfwayThroughTheFadeOutFadesInFromHalfAlpha)
{
    Fade fade;
    fade.timer.StartFadeIn(0);
    fade.timer.Tick(101 * kMs);
    fade.timer.Tick(202 * kMs);
    ASSERT_TRUE(fade.timer.IsFadingOut());
    fade.timer.OnChange(252 * kMs);
    EXPECT_TRUE(fade.timer.IsFadingIn());
    fade.timer.Tick(252 * kMs);
    EXPECT_NEAR(fade.Alpha(), 0.5f, kAlphaStep);
    fade.timer.Tick(277 * kMs);
    EXPECT_NEAR(fade.Alpha(), 0.75f, kAlphaStep);
}

// The fade out is measured in nanoseconds, not whole milliseconds: a change
// 25.5 ms into a 100 ms fade out moves the fade in start 74.5 ms back.
TEST(AutoFadeTimer, AFadeOutTurnsIntoAFadeInAtTheExactAlpha)
{
    Fade fade;
    fade.timer.StartFadeIn(0);
    fade.timer.Tick(101 * kMs);
    fade.timer.Tick(202 * kMs);
    ASSERT_TRUE(fade.timer.IsFadingOut());
    fade.timer.OnChange(202 * kMs + 25500000);
    struct Step
    {
        int64_t atNs;
        float alpha;
    } steps[] = {
        {202 * kMs + 25500000, 0.74f}, // 74 whole ms of the fade in
        {202 * kMs + 25500000 + 10 * kMs, 0.84f},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.atNs);
        fade.timer.Tick(step.atNs);
        EXPECT_NEAR(fade.Alpha(), step.alpha, kAlphaStep);
    }
}

// Idle time compared in nanoseconds: 100.5 ms after the last change is past
// an idle time of 100 ms.
TEST(AutoFadeTimer, TheIdleTimeIsComparedInNanoseconds)
{
    Fade fade;
    fade.timer.StartFadeIn(0);
    fade.timer.Tick(101 * kMs); // opaque, idle ticks from now
    fade.timer.OnChange(150 * kMs);
    fade.timer.Tick(250 * kMs);
    EXPECT_FALSE(fade.timer.IsFadingOut());
    fade.timer.Tick(250 * kMs + 500000);
    EXPECT_TRUE(fade.timer.IsFadingOut());
}

TEST(AutoFadeTimer, ForcedFadeInStaysUntilReleased)
{
    Fade fade;
    fade.timer.ForceFadeIn(1, 0);
    fade.timer.Tick(101 * kMs);
    for (int64_t atMs = 300; atMs < 5000; atMs += 700)
        fade.timer.Tick(atMs * kMs);
    EXPECT_FALSE(fade.timer.IsFadingOut());
    EXPECT_NEAR(fade.Alpha(), 1.0f, kAlphaStep);

    fade.timer.ForceFadeIn(0, 5000 * kMs);
    fade.timer.Tick(5001 * kMs); // the last change was at 0: the idle time is over
    EXPECT_TRUE(fade.timer.IsFadingOut());
}

TEST(AutoFadeTimer, AnIdleTimeBeyondTheTimersRangeTicksAtTheLongestPeriod)
{
    SmartComponent component("Lasting");
    AutoFadeTimer timer(component, 100, 3000000000, 100, false);
    timer.StartFadeIn(0);
    timer.Tick(101 * kMs);
    EXPECT_EQ(timer.getTimerInterval(), std::numeric_limits<int>::max());
    timer.Tick(2000000000 * kMs); // not yet idle long enough
    EXPECT_FALSE(timer.IsFadingOut());
}

TEST(AutoFadeTimer, ZeroFadeTimesCompleteAtOnce)
{
    SmartComponent component("Instant");
    AutoFadeTimer timer(component, 0, 0, 0, false);
    timer.StartFadeIn(0);
    timer.Tick(0);
    EXPECT_FLOAT_EQ(component.getAlpha(), 1.0f);
    // The idle wait keeps ticking: a zero period would stop the timer here.
    EXPECT_TRUE(timer.isTimerRunning());
    timer.Tick(1 * kMs);
    timer.Tick(1 * kMs);
    EXPECT_FLOAT_EQ(component.getAlpha(), 0.0f);
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
