#include "duvezezorizido/src/widgets/sliders/IUncontrolledSlider.h"

#include "duvezezorizido/src/widgets/sliders/SliderTestSupport_test.h"

#include <gtest/gtest.h>

namespace Vellmar::DuveZezorizIdo {
namespace {

struct StoredSlider : IUncontrolledSlider
{
    StoredSlider() : IUncontrolledSlider("Uncontrolled") { setBounds(0, 0, 100, 40); }
    float GetValue() override { return stored; }
    void SetValue(float value) override { stored = value; }
    float stored = 0.0f;
};

void DragBy(StoredSlider& slider, juce::Point<float> delta)
{
    const juce::Point<float> from(50, 20);
    slider.mouseDown(slidertest::MouseAt(slider, from, from));
    slider.mouseDrag(slidertest::MouseAt(slider, from + delta, from));
    slider.mouseUp(slidertest::MouseAt(slider, from + delta, from));
}

TEST(IUncontrolledSlider, VerticalDragChangesTheValue)
{
    StoredSlider slider;
    slider.stored = 0.2f;
    DragBy(slider, {0, -50});
    EXPECT_NEAR(slider.stored, 0.7f, 1e-5f);
    DragBy(slider, {0, -50});
    EXPECT_FLOAT_EQ(slider.stored, 1.0f);
    DragBy(slider, {80, 0}); // horizontal movement alone
    EXPECT_FLOAT_EQ(slider.stored, 1.0f);
}

TEST(IUncontrolledSlider, BipolarStopsAtMinusOneAndGrowsFromTheCentre)
{
    StoredSlider slider;
    slider.bipolar = true;
    DragBy(slider, {0, 100});
    EXPECT_FLOAT_EQ(slider.stored, -1.0f);
    DragBy(slider, {0, 30});
    EXPECT_FLOAT_EQ(slider.stored, -1.0f);
    EXPECT_EQ(slider.GetBarRect(-1.0f), juce::Rectangle<float>(0.0f, 0.0f, 50.0f, 40.0f));
    EXPECT_EQ(slider.GetBarRect(0.5f), juce::Rectangle<float>(50.0f, 0.0f, 25.0f, 40.0f));
}

TEST(IUncontrolledSlider, PaintsTheValueReadAtEachPaint)
{
    StoredSlider slider;
    slider.orientation = 1;
    juce::Image image(juce::Image::ARGB, 100, 40, true);
    {
        juce::Graphics g(image);
        slider.paint(g);
    }
    EXPECT_EQ(image.getPixelAt(50, 39).getAlpha(), 0); // value 0: empty bar
    slider.stored = 0.5f;
    {
        juce::Graphics g(image);
        slider.paint(g);
    }
    EXPECT_EQ(image.getPixelAt(50, 30).getARGB(), 0xFF00FFFFu);
    EXPECT_EQ(image.getPixelAt(50, 10).getAlpha(), 0);
}

// The foreground lies over the bar; the highlight is left to
// paintOverChildren.
TEST(IUncontrolledSlider, TheBarLiesUnderTheForegroundAndTheHighlight)
{
    StoredSlider slider;
    slider.stored = 1.0f;
    const auto paintAt = [&slider](int x, int y) {
        juce::Image image(juce::Image::ARGB, 100, 40, true);
        juce::Graphics g(image);
        slider.paint(g);
        return image.getPixelAt(x, y);
    };
    EXPECT_EQ(paintAt(50, 20).getARGB(), 0xFF00FFFFu);
    slider.SetHighlighted(true);
    EXPECT_EQ(paintAt(50, 20).getARGB(), 0xFF00FFFFu);
    slider.SetHighlighted(false);
    slider.GetCurrentDrawables().GetForeground().SetColour(0x80FF0000u);
    const juce::Colour covered = paintAt(50, 20);
    EXPECT_GT(covered.getRed(), 100);
    EXPECT_LT(covered.getGreen(), 200);

    // A value shown as text is drawn over the bar.
    slider.GetCurrentDrawables().GetForeground().SetColour(0x00FFFFFFu);
    slider.GetCurrentDrawables().SetTextColour(0xFFFF0000u);
    slider.SetText("888888888888");
    juce::Image image(juce::Image::ARGB, 100, 40, true);
    {
        juce::Graphics g(image);
        slider.paint(g);
    }
    int red = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 100; ++x)
            if (image.getPixelAt(x, y).getRed() > 200 && image.getPixelAt(x, y).getGreen() < 100)
                ++red;
    EXPECT_GT(red, 0);
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
