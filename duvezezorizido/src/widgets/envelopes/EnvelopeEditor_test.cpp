/*
 * Builds the envelope editor from XML on fake parameters and drives it with hand-made mouse
 * events. Helpers turn value coordinates into mouse positions, so the cases can be written in
 * envelope units instead of pixels. The tests then check the points, the writes and gestures
 * recorded by the fake parameters, the error texts from building, and the painted pixels. Values
 * put directly into the fakes reach the editor once UpdateViewFromModel is called.
 */
#include "duvezezorizido/src/widgets/envelopes/EnvelopeEditor.h"

#include "duvezezorizido/src/widgets/BoundWidgetFakes_test.h"
#include "duvezezorizido/src/widgets/WidgetsTestSupport_test.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {
namespace {

// An editor of 430 x 107 built from XML on parameters 1..11 (positions
// 0..10), so that one value unit is 100 pixels on both axes.
struct EnvelopeTree : widgettest::BoundTree
{
    // Parameter ids start at 1 while positions start at 0, so position p is backed by parameter p
    // + 1; Position below adds that one.
    static std::string Params(int count)
    {
        std::string text;
        for (int i = 1; i <= count; ++i)
            text += R"(<multiple_params param=")" + std::to_string(i) + R"("/>)";
        return text;
    }
    explicit EnvelopeTree(const std::string& attributes = "", int count = 11)
        : widgettest::BoundTree(R"(<envelopeeditor title="Env" x="0" y="0" w="430" h="107" line-color="FF00FF00" )"
                                + attributes + ">" + Params(count) + "</envelopeeditor>")
    {
        root.setBounds(0, 0, 440, 440);
    }
    EnvelopeEditor& Editor() { return As<EnvelopeEditor>("Env"); }
    widgettest::FakeParameter& Position(int position) { return parameters.params[position + 1]; }
    // Times and levels of positions 1..8 and the release switch.
    void SetEnvelope(const std::vector<float>& values)
    {
        // Index i of the list is position i, so the first value is the start level. A shorter list
        // leaves the remaining parameters alone: nine values set 0 to 8 and touch neither the
        // alternative release time nor the switch.
        for (size_t i = 0; i < values.size(); ++i)
            Position(static_cast<int>(i)).value = values[i];
        // Setting the fakes' values directly does not tell the editor, so it is made to read them
        // again.
        Editor().UpdateViewFromModel(-1);
    }
};

// The mouse position of a point in value units.
juce::Point<float> EnvelopeAt(float x, float y)
{
    // The inverse of PixelToValue at 430 x 107, using the full width and height. The value (0, 0)
    // lands at about (5.01, 103.97). The result stays fractional, so a press hits the intended
    // value without rounding to a whole pixel.
    return {(x + 0.05f) / 4.29f * 430.0f, (1.03f - y) / 1.06f * 107.0f};
}

juce::MouseEvent EnvelopeEvent(EnvelopeEditor& editor, juce::Point<float> at, juce::Point<float> down,
                               juce::ModifierKeys mods)
{
    // The last argument marks the event as dragged when the mouse has left its press position, so
    // a press or a release on the spot counts as a plain click.
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at, mods, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                            &editor, &editor, juce::Time::getCurrentTime(), down, juce::Time::getCurrentTime(), 1,
                            at != down);
}

// Press at one value point, drag to another, release.
void EnvelopeDrag(EnvelopeEditor& editor, juce::Point<float> from, juce::Point<float> to,
                  juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
{
    // The press position is passed to all three events, because a real mouse event keeps reporting
    // where its button went down.
    const juce::Point<float> down = EnvelopeAt(from.x, from.y);
    const juce::Point<float> up = EnvelopeAt(to.x, to.y);
    editor.mouseDown(EnvelopeEvent(editor, down, down, mods));
    editor.mouseDrag(EnvelopeEvent(editor, up, down, mods));
    editor.mouseUp(EnvelopeEvent(editor, up, down, mods));
}

TEST(EnvelopeEditor, AtZeroTheHandlesStackAndTheReleaseEndSitsAfterThePlateau)
{
    EnvelopeTree tree;
    ASSERT_EQ(tree.Build(), "");
    EnvelopeEditor& editor = tree.Editor();
    for (int k = 1; k <= 4; ++k)
        EXPECT_EQ(editor.PointValue(k), juce::Point<float>(0.0f, 0.0f)) << k;
    // With all times at 0, the plateau alone separates point 5 from the other four.
    EXPECT_EQ(editor.PointValue(5), juce::Point<float>(0.2f, 0.0f));
    EXPECT_EQ(EnvelopeEditor::ValueToPixel({0.0f, 0.0f}, 430, 107), juce::Point<int>(5, 103));
    // 0.25 / 4.29 * 429 + 0.5 = 25.5 gives column 25, and 0.03 / 1.06 * 106 + 0.5 = 3.5 gives row
    // 3.
    EXPECT_EQ(EnvelopeEditor::ValueToPixel({0.2f, 1.0f}, 430, 107), juce::Point<int>(25, 3));
    // The stage times 0.25, 0.5 and 0.25 add up to 0.25, 0.75 and 1.0. The plateau and the release
    // time of 0.5 then bring point 5 to 1.0 + 0.2 + 0.5 = 1.7.
    tree.SetEnvelope({0.1f, 0.25f, 1.0f, 0.5f, 0.6f, 0.25f, 0.6f, 0.5f, 0.0f});
    EXPECT_EQ(editor.PointValue(1), juce::Point<float>(0.0f, 0.1f));
    EXPECT_EQ(editor.PointValue(3), juce::Point<float>(0.75f, 0.6f));
    EXPECT_EQ(editor.PointValue(4), juce::Point<float>(1.0f, 0.6f));
    EXPECT_NEAR(editor.PointValue(5).x, 1.7f, 1e-5f);
}

TEST(EnvelopeEditor, APressPicksTheNearestPointWithinATenth)
{
    // With all parameters at 0, points 1 to 4 lie at (0, 0) and point 5 at (0.2, 0). The press at
    // (0.09, 0) is 0.0081 in squared distance from the stack but 0.0121 from point 5, so the stack
    // is picked.
    const struct
    {
        float x, y;
        int picked;
    } rows[] = {
        {0.0f, 0.11f, -1}, // 0.0121 > 0.01 from the stacked points
        {0.0f, 0.09f, 1},  // points 1 to 4 at the same place: the lowest number
        {0.2f, 0.05f, 5},
        {0.09f, 0.0f, 1},
        {0.1f, 0.11f, -1}, // 0.0221 from every point
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.x) + "," + std::to_string(row.y));
        // A new tree for each row makes the gesture counts start at zero.
        EnvelopeTree tree;
        ASSERT_EQ(tree.Build(), "");
        EnvelopeEditor& editor = tree.Editor();
        const juce::Point<float> at = EnvelopeAt(row.x, row.y);
        editor.mouseDown(EnvelopeEvent(editor, at, at, juce::ModifierKeys::leftButtonModifier));
        EXPECT_EQ(editor.GetSelectedPoint(), row.picked);
        int begins = 0;
        for (auto& [id, parameter] : tree.parameters.params)
            begins += parameter.begins;
        // Point 1 has a level but no time, so it opens one gesture; the other points open two. A
        // press that picks nothing must open none.
        EXPECT_EQ(begins, row.picked == -1 ? 0 : (row.picked == 1 ? 1 : 2));
        editor.mouseUp(EnvelopeEvent(editor, at, at, juce::ModifierKeys::leftButtonModifier));
        EXPECT_EQ(editor.GetSelectedPoint(), -1);
    }
}

TEST(EnvelopeEditor, ADragWritesTheStageTimeAndLevelFinerWithCtrlOrTheRightButton)
{
    // The offset of 0.2 is applied in full to the starting 0.5, which gives 0.7. In fine mode it
    // is divided by 5, matching the default fine precision of -5: 0.5 + 0.04 = 0.54.
    const struct
    {
        const char* name;
        juce::ModifierKeys mods;
        float time, level;
    } rows[] = {
        {"left", juce::ModifierKeys::leftButtonModifier, 0.7f, 0.7f},
        {"ctrl", juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier), 0.54f,
         0.54f},
        {"right", juce::ModifierKeys::rightButtonModifier, 0.54f, 0.54f},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EnvelopeTree tree;
        ASSERT_EQ(tree.Build(), "");
        tree.SetEnvelope({0.0f, 0.5f, 1.0f, 0.5f, 0.5f, 0.5f, 0.2f, 0.5f, 0.0f});
        // Point 3 at x = 1.0 (0.5 + 0.5), level 0.5, dragged by (0.2, 0.2).
        EnvelopeDrag(tree.Editor(), {1.0f, 0.5f}, {1.2f, 0.7f}, row.mods);
        EXPECT_NEAR(tree.Position(3).value, row.time, 1e-4f);
        EXPECT_NEAR(tree.Position(4).value, row.level, 1e-4f);
        // Point 3 is drawn at the first stage's 0.5 plus its own new time, which shows that the
        // view was refreshed although the write sends no notification.
        EXPECT_NEAR(tree.Editor().PointValue(3).x, 0.5f + row.time, 1e-4f);
        // Neither point 2 nor the release moved; gestures closed on both.
        EXPECT_TRUE(tree.Position(1).writes.empty());
        EXPECT_TRUE(tree.Position(7).writes.empty());
        EXPECT_EQ(tree.Position(3).begins, 1);
        EXPECT_EQ(tree.Position(4).ends, 1);
    }
}

TEST(EnvelopeEditor, ThePointFiveDragKeepsItsLockedLevelAndWritesTheShownReleaseTimeToSeven)
{
    // The first three stages and the plateau end at 0.5 + 0.25 + 0.25 + 0.2 = 1.2. With the switch
    // off the drag adds 0.1 to the release time 0.3 and gives 0.4. With it on the drag starts from
    // the shown 0.6 and gives 0.7.
    const struct
    {
        const char* attributes;
        float releaseSwitch;
        float time, level;
        float shownX;
    } rows[] = {
        {"", 0.0f, 0.4f, 0.3f, 1.2f + 0.4f},
        {R"(y5-locked="true")", 0.0f, 0.4f, 0.2f, 1.2f + 0.4f},
        // The switch shows parameter 9 (0.6): the drag starts from the shown
        // time and writes 7, while the display keeps following 9.
        {"", 1.0f, 0.7f, 0.3f, 1.2f + 0.6f},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.attributes) + " " + std::to_string(row.releaseSwitch));
        EnvelopeTree tree(row.attributes);
        ASSERT_EQ(tree.Build(), "");
        tree.SetEnvelope({0.0f, 0.5f, 1.0f, 0.25f, 0.5f, 0.25f, 0.5f, 0.3f, 0.2f, 0.6f, row.releaseSwitch});
        // The press position is taken from the editor, because point 5 is shown at 1.5 or 1.8
        // depending on the switch.
        const float x5 = tree.Editor().PointValue(5).x;
        EnvelopeDrag(tree.Editor(), {x5, 0.2f}, {x5 + 0.1f, 0.3f});
        EXPECT_NEAR(tree.Position(7).value, row.time, 1e-4f);
        EXPECT_NEAR(tree.Position(8).value, row.level, 1e-4f);
        EXPECT_TRUE(tree.Position(9).writes.empty());
        EXPECT_NEAR(tree.Editor().PointValue(5).x, row.shownX, 1e-4f);
    }
}

TEST(EnvelopeEditor, AttributesAndParameterCountsAreChecked)
{
    // Build returns the error text, or an empty string when it succeeds. The row with ten
    // parameters meets the constructor's count check, and the one with "yes" fails while the
    // attribute is read.
    const struct
    {
        const char* attributes;
        int count;
        const char* error;
        int precision, finePrecision;
    } rows[] = {
        {"", 11, "", -1, -5},
        {R"(mouse-precision="-2" mouse-precision-finetune="-10")", 11, "", -2, -10},
        // A precision of 0 would divide by zero: the defaults stay.
        {R"(mouse-precision="0" mouse-precision-finetune="0")", 11, "", -1, -5},
        {"", 10, "Envelope editor Env : wrong number of parameters, 11 needed", 0, 0},
        {R"(y5-locked="yes")", 11,
         "Invalid argument for attribute y5-locked in node envelopeeditor: required one of 0, false, 1, true "
         "instead of : yes",
         0, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.attributes);
        EnvelopeTree tree(row.attributes, row.count);
        ASSERT_EQ(tree.Build(), row.error);
        // A failed build leaves no editor to ask, so the zero precisions in the failing rows are
        // placeholders that nothing compares.
        if (*row.error != '\0')
            continue;
        EXPECT_EQ(tree.Editor().GetSettings().precision, row.precision);
        EXPECT_EQ(tree.Editor().GetSettings().finePrecision, row.finePrecision);
    }
}

TEST(EnvelopeEditor, WithAPrecisionOfZeroADragWritesNoNaN)
{
    EnvelopeTree tree(R"(mouse-precision="0")");
    ASSERT_EQ(tree.Build(), "");
    // A single value sets the start level, position 0, and leaves the other parameters at 0.
    tree.SetEnvelope({0.5f});
    EnvelopeDrag(tree.Editor(), {0.0f, 0.5f}, {0.0f, 0.6f});
    // Requires that the drag really wrote something, so the check below judges a written value. A
    // NaN would fail it, since no comparison with NaN holds.
    ASSERT_FALSE(tree.Position(0).writes.empty());
    EXPECT_NEAR(tree.Position(0).value, 0.6f, 1e-4f);
}

TEST(EnvelopeEditor, TheLineRunsThroughTheFiveHandles)
{
    EnvelopeTree tree;
    ASSERT_EQ(tree.Build(), "");
    // Point 5 ends up at x = 0.5 + 0.5 + 0.5 + 0.2 + 0.5 = 2.2 with level 0, which ValueToPixel
    // puts at (225, 103). The five handles are therefore spread out, and each sampled pixel
    // belongs to its own point.
    tree.SetEnvelope({0.0f, 0.5f, 1.0f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.0f});
    const juce::Image image = widgettest::PaintedImage(tree.Editor());
    for (int k = 1; k <= 5; ++k) {
        SCOPED_TRACE(k);
        // Uses the same conversion as the painting code, so the sampled pixel is the one the
        // handle is centred on.
        const juce::Point<int> at = EnvelopeEditor::ValueToPixel(tree.Editor().PointValue(k), 430, 107);
        EXPECT_GT(image.getPixelAt(at.x, at.y).getGreen(), 100);
    }
    // The fill fades out towards the bottom, under the line.
    EXPECT_GT(image.getPixelAt(100, 60).getAlpha(), image.getPixelAt(100, 104).getAlpha());
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
