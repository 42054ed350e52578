/*
 * Checks the drag arithmetic, the wrap rules and the mode choice with tables of plain inputs, so
 * no slider or mouse event is needed. The first test runs the steps in the order a drag needs
 * them: offset, movement, then the wrap of start plus movement. The calls keep no state between
 * rows, so a row can be added or moved without affecting the others.
 */
#include "duvezezorizido/src/widgets/sliders/SliderDrag.h"

#include <gtest/gtest.h>

namespace Vellmar::DuveZezorizIdo {
namespace {

const juce::ModifierKeys kDragLeft(juce::ModifierKeys::leftButtonModifier);
// The left button stays set, so a fine mode seen with these modifiers comes from Ctrl and not from
// the right button.
const juce::ModifierKeys kDragCtrl(juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier);
const juce::ModifierKeys kDragRight(juce::ModifierKeys::rightButtonModifier);

TEST(SliderDrag, StepsOfBothFamilies)
{
    struct Row
    {
        const char* name;
        SliderDrag drag;
        float start;
        float anchor;
        float pointer;
        bool horizontal;
        float expected;
    };
    // The circular row below 0 by hand: anchor 100 and pointer 187.5 give -87.5 px, which at 250
    // px per range is -0.35; 0.1 becomes -0.25 and wraps to 0.75.
    const Row rows[] = {
        // The legacy slider: pixels for the whole range.
        {"legacy knob, 25 px up at 250", SliderDrag::PixelsPerRange(250.0f), 0.5f, 100.0f, 75.0f, false, 0.6f},
        {"legacy fine, 40 px up at 4000", SliderDrag::PixelsPerRange(4000.0f), 0.5f, 100.0f, 60.0f, false, 0.51f},
        {"legacy fader, 30 px left at 200", SliderDrag::PixelsPerRange(200.0f), 0.5f, 50.0f, 20.0f, true, 0.35f},
        {"legacy circular past 1", SliderDrag::PixelsPerRange(250.0f, SliderWrap::kCircular), 0.9f, 100.0f, 50.0f,
         false, 0.1f},
        {"legacy circular below 0", SliderDrag::PixelsPerRange(250.0f, SliderWrap::kCircular), 0.1f, 100.0f,
         187.5f, false, 0.75f},
        {"legacy without circular leaves the range", SliderDrag::PixelsPerRange(250.0f), 0.9f, 100.0f, 50.0f,
         false, 1.1f},
        // The slider base: range per pixel.
        {"base, 50 px right at 0.004", SliderDrag::RangePerPixel(0.004f), 0.3f, 10.0f, 60.0f, true, 0.5f},
        {"base fine, 40 px up at 0.00025", SliderDrag::RangePerPixel(0.00025f), 0.5f, 150.0f, 110.0f, false,
         0.51f},
        {"base inverted, 50 px right", SliderDrag::RangePerPixel(-0.004f), 0.5f, 10.0f, 60.0f, true, 0.3f},
        {"base value-wrap past 1", SliderDrag::RangePerPixel(0.004f, SliderWrap::kModulo), 0.9f, 100.0f, 25.0f,
         false, 0.2f},
        {"base value-wrap below 0", SliderDrag::RangePerPixel(0.004f, SliderWrap::kModulo), 0.1f, 100.0f, 187.5f,
         false, 0.75f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const float offset = SliderDrag::AxisOffset(row.anchor, row.pointer, row.horizontal);
        // The wrap takes the whole sum, not the movement alone. The tolerance is needed because
        // 0.9 + 0.2 is rounded in float, and fmod carries that rounding into the expected 0.1.
        EXPECT_NEAR(row.drag.Wrap(row.start + row.drag.Movement(offset)), row.expected, 1e-6f);
    }
}

TEST(SliderDrag, TheTwoWrapRulesDifferAtTheBounds)
{
    struct Row
    {
        float value;
        float circular;
        float modulo;
    };
    const Row rows[] = {
        {1.0f, 1.0f, 0.0f}, // the legacy rule keeps the top, the base's wraps it to 0
        {0.0f, 0.0f, 0.0f},
        {-1.0f, 1.0f, -0.0f},
        {2.5f, 0.5f, 0.5f},
        {-0.25f, 0.75f, 0.75f},
        {0.4f, 0.4f, 0.4f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.value);
        // For -1 the remainder is 0, so the circular rule gives 1 - 0 = 1, the top and not the
        // bottom.
        EXPECT_FLOAT_EQ(SliderDrag::Wrap(row.value, SliderWrap::kCircular), row.circular);
        // For -1 fmod gives -0, which is not below 0, so no 1 is added; the comparison treats -0
        // and 0 as equal.
        EXPECT_FLOAT_EQ(SliderDrag::Wrap(row.value, SliderWrap::kModulo), row.modulo);
        // Exact equality holds because kNone returns the value untouched, even 2.5.
        EXPECT_EQ(SliderDrag::Wrap(row.value, SliderWrap::kNone), row.value);
    }
}

TEST(SliderDrag, ModeFollowsTheMouseFirstThenFineTune)
{
    struct Row
    {
        const char* name;
        bool followMouse;
        bool fineTune;
        juce::ModifierKeys mods;
        SliderDragMode expected;
    };
    // The last row meets the fine condition too, so it fails if the follow-mouse check is moved
    // below that one.
    const Row rows[] = {
        {"plain", false, true, kDragLeft, SliderDragMode::kNormal},
        {"ctrl", false, true, kDragCtrl, SliderDragMode::kFine},
        {"right button", false, true, kDragRight, SliderDragMode::kFine},
        {"ctrl without fine tune", false, false, kDragCtrl, SliderDragMode::kNormal},
        {"follow mouse beats ctrl", true, true, kDragCtrl, SliderDragMode::kFollowMouse},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(SliderDrag::ChooseMode(row.followMouse, row.fineTune, row.mods), row.expected);
    }
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
