/*
 * Tests the clip lamp against a fake parameter model, both built from XML and constructed
 * directly. VuMeterClipTree does the XML build, and the tests then change its model with Set to
 * drive the lamp. Resets run on real timers, so the tests turn the message loop while they wait. A
 * subclass with a plain white state image serves to measure where the glow margins leave paint.
 */
#include "duvezezorizido/src/widgets/meters/VuMeterClip.h"

#include "duvezezorizido/src/widgets/ParameterFakes_test.h"
#include "duvezezorizido/src/widgets/WidgetsTestSupport_test.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

namespace Vellmar::DuveZezorizIdo {
namespace {

using widgettest::EventOn;
using widgettest::FakeGenerator;
using widgettest::Tree;

struct VuMeterClipTree
{
    explicit VuMeterClipTree(const std::string& xml) : tree(xml)
    {
        // Four items make the reset mode step in thirds: 1/3 selects index 1 and 2/3 index 2.
        generator.model.params[9].items = 4;
        tree.builder.shared.parameterControllerGenerator = &generator;
        error = tree.Build();
    }
    VuMeterClip& Clip() { return tree.As<VuMeterClip>("Clip"); }
    // Declared before the tree, so it is destroyed after the tree whose shared state points to it.
    FakeGenerator generator;
    Tree tree;
    std::string error;
};

// Turns the message loop until the condition holds or two seconds pass.
bool VuMeterClipWaitFor(const std::function<bool()>& condition)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    // Turns of 2 ms let timer callbacks run between checks; the check after the loop decides the
    // result.
    while (!condition() && std::chrono::steady_clock::now() < end)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(2);
    return condition();
}

// A level (1), the peak (2) and the reset mode (9) by title.
const char* const kVuMeterClipXml =
    R"(<vumeterclip title="Clip" x="0" y="0" w="40" h="20">)"
    R"(<multiple_params title="Level" param="1"/><multiple_params title="Peak" param="2"/>)"
    R"(<multiple_params title="Reset Mode" param="9"/></vumeterclip>)";

// A clip whose state image is one opaque white image.
class VuMeterClipPainted : public VuMeterClip
{
public:
    VuMeterClipPainted() : VuMeterClip("Painted", &generator, {1}, -1, -1) { setBounds(0, 0, 40, 20); }
    juce::Image GetCurrentDrawable(bool) const override
    {
        juce::Image image(juce::Image::ARGB, 40, 20, true);
        image.clear(image.getBounds(), juce::Colours::white);
        return image;
    }
    // Columns (or rows) of the drawn image that hold paint.
    juce::Range<int> PaintedSpan(bool alongX)
    {
        juce::Image canvas(juce::Image::ARGB, 40, 20, true);
        {
            // The inner scope ends the Graphics before the pixels are read, so that the drawing is
            // complete.
            juce::Graphics g(canvas);
            PaintDrawables(g);
        }
        int first = -1;
        int last = -1;
        const int length = alongX ? 40 : 20;
        for (int i = 0; i < length; ++i) {
            // Samples the middle row or column, which stays inside the image under the margins
            // tested. Pixels of about half alpha or less do not count as paint.
            const juce::Colour pixel = alongX ? canvas.getPixelAt(i, 10) : canvas.getPixelAt(20, i);
            if (pixel.getAlpha() > 128) {
                first = first < 0 ? i : first;
                last = i;
            }
        }
        // The range is half-open: paint on 10 to 29 gives {10, 30}, and no paint gives {-1, 0}.
        return {first, last + 1};
    }
    // Static, because the base constructor takes its address before non-static members of this
    // class exist.
    static inline FakeGenerator generator;
};

} // namespace

TEST(VuMeterClip, BuiltFromXmlWithItsTitledParameters)
{
    VuMeterClipTree built(kVuMeterClipXml);
    ASSERT_EQ(built.error, "");
    VuMeterClip& clip = built.Clip();
    EXPECT_EQ(clip.GetPeakParamId(), 2);
    EXPECT_EQ(clip.GetResetModeParamId(), 9);
    EXPECT_TRUE(clip.IsToggle());

    // Any parameter's change reads the peak.
    built.generator.model.params[2].value = 0.9995f;
    built.generator.model.Set(1, 0.2f);
    EXPECT_TRUE(clip.IsClipped());
    EXPECT_TRUE(clip.GetState());
    // Mode 1: no auto reset; it stays lit until clicked.
    built.generator.model.Set(9, 1.0f / 3.0f);
    EXPECT_EQ(clip.GetResetMode(), 1);
    EXPECT_FALSE(clip.IsAutoReset());
    // A drop below full scale would start the hold here, but mode 1 has switched the auto reset
    // off.
    built.generator.model.Set(2, 0.1f);
    EXPECT_FALSE(clip.IsResetPending());
    EXPECT_TRUE(clip.GetState());
    clip.mouseDown(EventOn(clip));
    clip.mouseUp(EventOn(clip));
    EXPECT_FALSE(clip.IsClipped());
    EXPECT_FALSE(clip.GetState());
    // Lit again, then reset through the slot.
    built.generator.model.Set(2, 1.0f);
    ASSERT_TRUE(clip.GetState());
    const auto reset = clip.GetSlotAs<void()>("ResetClip");
    ASSERT_TRUE(reset);
    (*reset)();
    EXPECT_FALSE(clip.GetState());
    // The view's own slots stay reachable.
    EXPECT_TRUE(clip.GetSlotAs<void(int)>("SwitchParam"));
}

TEST(VuMeterClip, ResetModesChooseTheHold)
{
    const struct
    {
        int mode;
        int resetMs;
    } cases[] = {{0, 200}, {1, 0}, {2, 1500}, {3, 3000}};
    for (const auto& row : cases) {
        SCOPED_TRACE(row.mode);
        EXPECT_EQ(VuMeterClip::ResetTimeOfMode(row.mode), row.resetMs);
    }
    EXPECT_EQ(VuMeterClip::ResetTimeOfMode(7), 0);

    // From mode 1 to 2 while lit the timer starts with the former 0 ms (1 ms):
    // dark almost at once; the next hold lasts 1500 ms.
    VuMeterClipTree built(kVuMeterClipXml);
    ASSERT_EQ(built.error, "");
    VuMeterClip& clip = built.Clip();
    built.generator.model.Set(9, 1.0f / 3.0f);
    // Lit with the auto reset off, so the mode change on the next line is what starts the timer.
    built.generator.model.Set(2, 1.0f);
    built.generator.model.Set(9, 2.0f / 3.0f);
    EXPECT_TRUE(clip.IsAutoReset());
    EXPECT_EQ(clip.GetResetTimeMs(), 1500);
    EXPECT_EQ(clip.GetResetPeriodMs(), 1);
    EXPECT_TRUE(VuMeterClipWaitFor([&] { return !clip.GetState(); }));
    built.generator.model.Set(2, 1.0f);
    EXPECT_FALSE(clip.IsResetPending());
    built.generator.model.Set(2, 0.5f);
    // The drop starts the hold with the stored 1500, and the lamp stays lit meanwhile.
    EXPECT_EQ(clip.GetResetPeriodMs(), 1500);
    EXPECT_TRUE(clip.GetState());
    // A new full-scale peak stops the running hold and keeps it lit.
    built.generator.model.Set(2, 1.0f);
    EXPECT_FALSE(clip.IsResetPending());
    EXPECT_TRUE(clip.GetState());
}

TEST(VuMeterClip, ResetTimeWithoutResetModeWatchesTheFirstParameter)
{
    VuMeterClipTree built(R"(<vumeterclip title="Clip" param="3" reset-time="500.7" x="0" y="0" w="40" h="20"/>)");
    ASSERT_EQ(built.error, "");
    VuMeterClip& clip = built.Clip();
    EXPECT_EQ(clip.GetPeakParamId(), -1);
    EXPECT_EQ(clip.GetResetTimeMs(), 500);
    EXPECT_TRUE(clip.IsAutoReset());
    // Reading reset-time has started the timer with the initial 0 ms, raised to 1; it is left to
    // run out before the lamp is tested.
    ASSERT_TRUE(VuMeterClipWaitFor([&] { return !clip.IsResetPending(); }));
    built.generator.model.Set(3, 0.9995f);
    EXPECT_TRUE(clip.GetState());
    // This drop starts the timer with the stored 500, which was cut from 500.7.
    built.generator.model.Set(3, 0.2f);
    EXPECT_EQ(clip.GetResetPeriodMs(), 500);
    EXPECT_TRUE(VuMeterClipWaitFor([&] { return !clip.GetState(); }));
    EXPECT_FALSE(clip.IsResetPending());
}

TEST(VuMeterClip, GlowMarginSqueezesTheStateImage)
{
    VuMeterClipPainted clip;
    EXPECT_EQ(clip.PaintedSpan(true), juce::Range<int>(0, 40));
    clip.glowMarginVertical = 0.25f;
    EXPECT_EQ(clip.PaintedSpan(true), juce::Range<int>(10, 30));
    EXPECT_EQ(clip.PaintedSpan(false), juce::Range<int>(0, 20));
    // Cleared first, because a vertical margin above 0 would keep GlowTransform from looking at
    // the horizontal one.
    clip.glowMarginVertical = 0.0f;
    clip.glowMarginHorizontal = 0.25f;
    EXPECT_EQ(clip.PaintedSpan(false), juce::Range<int>(5, 15));

    VuMeterClipTree built(R"(<vumeterclip title="Clip" param="1" glow-margin-vertical="0.25" x="0" y="0" w="40" h="20"/>)");
    ASSERT_EQ(built.error, "");
    EXPECT_FLOAT_EQ(built.Clip().glowMarginVertical, 0.25f);
    EXPECT_FLOAT_EQ(built.Clip().glowMarginHorizontal, 0.0f);
}

} // namespace Vellmar::DuveZezorizIdo
