/*
 * Drives a text slider through its mouse, key and paint entry points, and checks the shown text,
 * the editor state and the value that reaches a fake parameter. Parameter values are normalized,
 * so on the fixture's 0..10 mapping a typed 7 must arrive as 0.7. Typing needs a fixed order: a
 * press focuses the slider, a first key and OpenEditor open the editor, and ApplyTypedValue or
 * SetEditing(false) closes it. The tests call these steps directly and don't wait for a message
 * loop. The last tests read pixels from a rendered image.
 */
#include "duvezezorizido/src/widgets/sliders/views/TextSlider.h"

#include "duvezezorizido/src/widgets/sliders/SliderTestSupport_test.h"
#include "duvezezorizido/src/widgets/sliders/views/SliderViewsTestSupport_test.h"

#include <gtest/gtest.h>

using namespace Vellmar::DuveZezorizIdo;

namespace {
Vellmar::MappingTools::RangedPotardMapping Linear(float min, float max)
{
    return Vellmar::MappingTools::RangedPotardMapping(min, max, 1, 1.0f);
}

// A text slider over parameter 1, linear 0..10 unless the row says otherwise.
struct TextSliderTest : ::testing::Test
{
    // Fills in the fake parameter before building the view, so the mapping, items and value are in
    // place when the slider first reads them. The value is normalized: 0.25 stands for 2.5 on this
    // mapping.
    TextSlider& Build(const std::string& element, float value = 0.0f, std::vector<std::string> items = {},
                      const ISliderAttribute& attributes = ISliderAttribute())
    {
        test.generator.params.mappings[1] = Linear(0.0f, 10.0f);
        test.generator.params.items[1] = std::move(items);
        test.generator.params.values[1] = value;
        return test.Build(element, 100, 20, attributes);
    }
    std::string Shown() const { return test.view->GetTextDrawable().GetText(); }
    // The slider focused by a press, the first character typed on the
    // slider and the editor's (asynchronous) change message delivered, the
    // others typed into the open editor.
    void Type(const std::string& characters)
    {
        // HandleMouseEvent takes the parameter id by reference, so it needs a variable and not a
        // literal.
        int32_t id = 1;
        test.view->HandleMouseEvent(kSliderPress, viewtest::MouseAt(*test.view, {5.0f, 5.0f}), id);
        for (size_t i = 0; i < characters.size(); ++i) {
            const juce::KeyPress key(characters[i], {}, static_cast<juce::juce_wchar>(characters[i]));
            if (i == 0) {
                test.view->keyPressed(key);
                test.view->OpenEditor();
            } else {
                test.view->GetEditor().keyPressed(key);
            }
        }
    }
    float Value() { return test.generator.params.values[1]; }
    viewtest::ViewUnderTest<TextSlider> test;
};
} // namespace

// The shown text comes from one of several sources. An exact entry in text-for-value replaces the
// number at 0.5 but not at 0.25. With display-mapping off the normalized value itself is shown,
// and reversing turns 0.25 into 0.750. The unit attribute wins over the parameter's "dB", and the
// unit also follows an item name. The parameter's own text stands alone: in the last two rows
// neither the requested unit nor the prefix is added.
TEST_F(TextSliderTest, DisplayedTexts)
{
    ISliderAttribute reversed;
    reversed.reverse = true;
    struct Row
    {
        const char* element;
        float value;
        std::vector<std::string> items;
        bool reverse;
        const char* text;
    } rows[] = {
        {"<textslider display-unit='1'/>", 0.25f, {}, false, "2.500 dB"},
        {"<textslider display-unit='1' text-prefix='Gain '/>", 0.25f, {}, false, "Gain 2.500 dB"},
        {"<textslider display-unit='1' unit='u' precision-displayed='1'/>", 0.25f, {}, false, "2.5 u"},
        {"<textslider text-for-value='0.5;Center'/>", 0.5f, {}, false, "Center"},
        {"<textslider text-for-value='0.5;Center'/>", 0.25f, {}, false, "2.500"},
        {"<textslider display-mapping='0'/>", 0.25f, {}, false, "0.250"},
        {"<textslider display-mapping='0'/>", 0.25f, {}, true, "0.750"},
        {"<textslider/>", 1.0f, {"Off", "On"}, false, "On"},
        {"<textslider display-unit='1' unit='x'/>", 1.0f, {"Off", "On"}, false, "On x"},
        {"<textslider display-param-text='1' display-unit='1'/>", 0.25f, {}, false, "own text"},
        {"<textslider display-tooltip='1' text-prefix='P '/>", 0.25f, {}, false, "own text"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.element << " v=" << row.value);
        // A new view for each row keeps attributes such as a prefix or unit from carrying over to
        // the next element.
        viewtest::ViewUnderTest<TextSlider> slider;
        slider.generator.params.mappings[1] = Linear(0.0f, 10.0f);
        slider.generator.params.items[1] = row.items;
        slider.generator.params.values[1] = row.value;
        slider.generator.params.units[1] = "dB";
        slider.generator.params.valueTexts[1] = "own text";
        ISliderAttribute attributes;
        attributes.reverse = row.reverse;
        slider.Build(row.element, 100, 20, attributes);
        EXPECT_EQ(slider.view->GetTextDrawable().GetText(), row.text);
    }
}

TEST_F(TextSliderTest, AttributeErrors)
{
    EXPECT_EQ(test.Error("<textslider text-for-value='0.5'/>"),
              "text-for-value attribute malformed in View. Should be 'value_in_float;text'.");
    EXPECT_EQ(testsupport::SourceNameOf(test.thrownSource), "duvezezorizido/src/widgets/sliders/views/TextSlider");
    // A second view keeps this error apart from the first, whose recorded source was checked just
    // above.
    viewtest::ViewUnderTest<TextSlider> arrows;
    EXPECT_EQ(arrows.Error("<textslider display-arrows='1'/>"), "Attribute (arrows-color) required not defined");
}

TEST_F(TextSliderTest, ValueMarkerKeepsTheUpperHalfForTheText)
{
    TextSlider& slider = Build("<textslider value-marker='1'/>");
    // The slider is 20 pixels high, so the text keeps 10.5 of them and the rest is left to the
    // marker text at the bottom.
    EXPECT_FLOAT_EQ(slider.GetTextDrawable().GetBounds().getHeight(), 10.5f);
}

TEST_F(TextSliderTest, TypedValueOfAContinuousParameter)
{
    TextSlider& slider = Build("<textslider/>");
    Type("7");
    EXPECT_TRUE(slider.IsEditing());
    EXPECT_EQ(slider.GetEditor().getText(), "7");
    EXPECT_TRUE(slider.ApplyTypedValue());
    // The typed 7 is a mapped value and is stored as 7 / 10.
    EXPECT_NEAR(Value(), 0.7f, 1e-6f);
    EXPECT_FALSE(slider.IsEditing());
    // Applying a value drops the focus along with the editor, so typing another value takes a new
    // press.
    EXPECT_FALSE(slider.IsFocusedForTyping());
}

// The "a" is refused as a character that is not allowed. "1.2345" already has six characters, so
// the final 6 is refused by the length limit although it is a digit. The text is read from the
// open editor without applying it, so the filtering must happen while typing.
TEST_F(TextSliderTest, EditorRefusesLettersAndASeventhCharacter)
{
    TextSlider& slider = Build("<textslider/>");
    Type("1.2345a6");
    EXPECT_EQ(slider.GetEditor().getText(), "1.2345");
}

// A typed number goes to an item index and from there to a normalized value. In 1, 2, 4, 8 a typed
// 3 selects 4 at index 2, hence 2 / 3; in 1, 4, 2 a typed 4 is index 1 of 3, hence 0.5. For "Off",
// "On" a typed 5 gives index 5 and a normalized 5, which ends as 1. The start value 0.1 matches no
// row's result, so the refused row shows that nothing was written.
TEST_F(TextSliderTest, TypedValueSelectsAnItem)
{
    struct Row
    {
        std::vector<std::string> items;
        const char* typed;
        bool applied;
        float value;
    } rows[] = {
        {{"1", "2", "4", "8"}, "3", true, 2.0f / 3.0f},
        {{"1", "2", "4", "8"}, "9", true, 1.0f},
        {{"8", "4", "2", "1"}, "3", true, 2.0f / 3.0f},
        {{"1", "4", "2"}, "3", false, 0.1f}, // no item equals 3: the editor stays open
        {{"1", "4", "2"}, "4", true, 0.5f},
        {{"Off", "On"}, "1", true, 1.0f},
        {{"Off", "On"}, "5", true, 1.0f}, // past the last item: the slider clamps the step
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << testing::PrintToString(row.items) << " typed " << row.typed);
        viewtest::ViewUnderTest<TextSlider> slider;
        slider.generator.params.items[1] = row.items;
        slider.generator.params.values[1] = 0.1f;
        slider.Build("<textslider/>", 100, 20);
        int32_t id = 1;
        slider.view->HandleMouseEvent(kSliderPress, viewtest::MouseAt(*slider.view, {5.0f, 5.0f}), id);
        // Sends the first character alone, so the strings in the rows must be one character long.
        slider.view->keyPressed(juce::KeyPress(row.typed[0], {}, static_cast<juce::juce_wchar>(row.typed[0])));
        slider.view->OpenEditor();
        EXPECT_EQ(slider.view->ApplyTypedValue(), row.applied);
        EXPECT_EQ(slider.view->IsEditing(), !row.applied);
        EXPECT_NEAR(slider.generator.params.values[1], row.value, 1e-6f);
    }
}

// Replaces keeping the value and the editor open on a text without a
// number: Return reads it as 0, sets it and closes the editor.
TEST_F(TextSliderTest, ReturnOnATextWithoutANumberSetsZero)
{
    // Each of these texts uses allowed characters, so the editor accepts them, but none holds a
    // digit. The value starts at 0.4 again in each round, so the 0 must come from applying the
    // text.
    for (const char* typed : {"-", ".", "-."}) {
        SCOPED_TRACE(typed);
        TextSlider& slider = Build("<textslider/>", 0.4f);
        Type(typed);
        ASSERT_TRUE(slider.IsEditing());
        EXPECT_TRUE(slider.ApplyTypedValue());
        EXPECT_FLOAT_EQ(Value(), 0.0f);
        EXPECT_FALSE(slider.IsEditing());
    }
    // Of the items, 0 is the first.
    TextSlider& slider = Build("<textslider/>", 1.0f, {"Off", "On"});
    Type("-");
    EXPECT_TRUE(slider.ApplyTypedValue());
    EXPECT_FLOAT_EQ(Value(), 0.0f);
    EXPECT_FALSE(slider.IsEditing());
}

// Without an open editor there is no typed text to read, so the call reports false and must not
// mistake the empty text for a 0, which would overwrite 0.4.
TEST_F(TextSliderTest, ReturnWhileNotEditingDoesNothing)
{
    TextSlider& slider = Build("<textslider/>", 0.4f);
    EXPECT_FALSE(slider.ApplyTypedValue());
    EXPECT_FLOAT_EQ(Value(), 0.4f);
}

TEST_F(TextSliderTest, OtherKeysCloseAndEscapeCancels)
{
    TextSlider& slider = Build("<textslider/>", 0.4f);
    Type("3");
    ASSERT_TRUE(slider.IsEditing());
    slider.SetEditing(false); // Escape in the editor
    EXPECT_FALSE(slider.IsEditing());
    // Closing also empties the editor, so an abandoned 3 can't show up in the next edit.
    EXPECT_EQ(slider.GetEditor().getText(), "");
    EXPECT_FLOAT_EQ(Value(), 0.4f);

    int32_t id = 1;
    slider.HandleMouseEvent(kSliderPress, viewtest::MouseAt(slider, {5.0f, 5.0f}), id);
    EXPECT_TRUE(slider.IsFocusedForTyping());
    // A key that can't begin a number gives up the focus without opening the editor, so a digit
    // typed afterwards needs a new press first.
    slider.keyPressed(juce::KeyPress('x', {}, 'x'));
    EXPECT_FALSE(slider.IsFocusedForTyping());
    EXPECT_FALSE(slider.IsEditing());
}

TEST_F(TextSliderTest, NotKeyboardEditableNeverFocuses)
{
    TextSlider& slider = Build("<textslider kbd-editable='0'/>");
    int32_t id = 1;
    slider.HandleMouseEvent(kSliderPress, viewtest::MouseAt(slider, {5.0f, 5.0f}), id);
    EXPECT_FALSE(slider.IsFocusedForTyping());
}

// The rows at 133 and 134 ms fix the shortest hold that opens the editor. The unmoved 400 ms row
// arrives with the dragged flag set and must still open it, so the slider can't rely on that flag.
// The moved row has the same flag and duration, and differs by a real move of 7 pixels.
TEST_F(TextSliderTest, OnlyALongPressOpensTheEditor)
{
    // JUCE reports a press held still for more than 300 ms as dragged; only a
    // real move keeps the editor shut.
    struct Row
    {
        int heldMs;
        bool moved;
        bool opens;
    } rows[] = {{100, false, false}, {133, false, false}, {134, false, true}, {400, false, true}, {400, true, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.heldMs << (row.moved ? " ms, moved" : " ms"));
        viewtest::ViewUnderTest<TextSlider> slider;
        slider.Build("<textslider show-text-editor-on-click='1'/>", 100, 20);
        int32_t id = 1;
        slider.view->HandleMouseEvent(kSliderPress, viewtest::MouseAt(*slider.view, {5.0f, 5.0f}), id);
        // Press and release times are carried in the event, so the hold is exact and the test
        // doesn't have to wait.
        const juce::Time pressed(1000);
        const juce::Time released(1000 + row.heldMs);
        const juce::Point<float> at(5.0f, row.moved ? 12.0f : 5.0f);
        if (row.moved)
            slider.view->mouseDrag(viewtest::MouseAt(*slider.view, at, pressed, released));
        // The event is built by hand because its last argument, the dragged flag, has to follow
        // JUCE's rule for long presses.
        slider.view->mouseUp(juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at, {}, 0.0f, 0.0f,
                                              0.0f, 0.0f, 0.0f, &*slider.view, &*slider.view, released,
                                              {5.0f, 5.0f}, pressed, 1, row.moved || row.heldMs > 300));
        EXPECT_EQ(slider.view->IsEditing(), row.opens);
    }
}

// A press and drag that carry the editor as their event component must neither begin a gesture nor
// write a value. The same press coming from the slider then begins one, which shows that the
// origin of the event makes the difference and not the setup. The closing mouseUp ends that
// gesture.
TEST_F(TextSliderTest, PressesFromTheEditorNeverDrag)
{
    TextSlider& slider = Build("<textslider/>", 0.4f);
    slidertest::RecordingPointer pointer;
    slider.pointerControl = &pointer;
    slider.mouseDown(viewtest::MouseAt(slider.GetEditor(), {2.0f, 2.0f}));
    slider.mouseDrag(viewtest::MouseAt(slider.GetEditor(), {2.0f, 30.0f}));
    EXPECT_EQ(test.generator.params.gestures, 0);
    EXPECT_TRUE(test.generator.params.writes.empty());
    slider.mouseDown(viewtest::MouseAt(slider, {2.0f, 2.0f}));
    EXPECT_EQ(test.generator.params.gestures, 1);
    slider.mouseUp(viewtest::MouseAt(slider, {2.0f, 2.0f}));
}

TEST_F(TextSliderTest, SpanAlongTheBottom)
{
    TextSlider& slider = Build("<textslider/>");
    juce::Image image(juce::Image::ARGB, 100, 20, true);
    {
        juce::Graphics g(image);
        // 0.2 of 20: 4 pixels high above the last row, from the middle to the right.
        slider.PaintValueSpan(g, 0.0f, 1.0f, juce::Colours::red, juce::Colour(kTransparentWhite), false);
    }
    // SpanBar gives x from 50 to 99 and y from 15 to 19 for this size. The first pixel lies
    // inside, the second left of the middle, the third above the bar.
    EXPECT_EQ(image.getPixelAt(75, 17).getARGB(), 0xFFFF0000u);
    EXPECT_EQ(image.getPixelAt(25, 17).getAlpha(), 0);
    EXPECT_EQ(image.getPixelAt(75, 10).getAlpha(), 0);
}

namespace {
// A lookup that reports no assignments, so the overlay in the next test depends on the flags set
// in the record.
struct NoLearnAssignments : IMidiAssignmentLookup
{
    std::vector<std::pair<int, int>> GetAssignmentsForParam(int32_t, bool, bool) const override { return {}; }
    bool CheckAssignmentTableSize(int, int) const override { return true; }
};
} // namespace

TEST_F(TextSliderTest, LearnOverlayFramesTheSelectedTargetAndTintsTheText)
{
    TextSlider& slider = Build("<textslider/>");
    NoLearnAssignments assignments;
    // The record is taken by reference, because the flags must be set on the slider's own record
    // for rendering to see them.
    MidiAssignable& record = slider.GetMidiAssignable(1);
    record.manager = &assignments;
    record.assignable = true;
    record.midiLearnOn = true;
    record.selectedForLearn = true;
    record.view = &slider;
    const juce::Image image = test.Render();
    // The 2-pixel black frame one pixel inside the edge, under the learn tint.
    const auto near = [](juce::Colour actual, juce::Colour wanted) {
        // Two steps per channel are allowed for rounding when translucent colours are blended.
        const auto close = [](int a, int b) { return std::abs(a - b) <= 2; };
        return close(actual.getAlpha(), wanted.getAlpha()) && close(actual.getRed(), wanted.getRed())
               && close(actual.getGreen(), wanted.getGreen()) && close(actual.getBlue(), wanted.getBlue());
    };
    // Row 1 is the first row of the frame. Black under a tint of about half opacity comes out
    // opaque at roughly (69, 22, 113), so a tint drawn below the frame would leave plain black and
    // fail here. The pixel at (50, 10) is away from the frame and shows the tint alone.
    EXPECT_TRUE(near(image.getPixelAt(50, 1), juce::Colour(0xFF000000u).overlaidWith(juce::Colour(0x808A2BE2u))));
    EXPECT_TRUE(near(image.getPixelAt(50, 10), juce::Colour(0x808A2BE2u)));
}
