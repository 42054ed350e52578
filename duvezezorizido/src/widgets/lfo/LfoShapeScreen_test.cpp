/*
 * Builds the LFO screen from a small XML text over fake parameters and checks its curve samples,
 * drawing uniforms, painted pixels and parameter writes. A fixture turns slot names into parameter
 * ids and pushes changed values through the view's update and rebuild, so each check reads a
 * current curve. Expected curves come from the view's own wave tables: the tests pin how waveforms
 * are mixed, warped and smoothed, not the waveforms themselves. Values set on a fake parameter
 * before the build are picked up by the refresh that follows it. The drag tests go through a real
 * window, which must be shown first.
 */
#include "duvezezorizido/src/widgets/lfo/LfoShapeScreen.h"

#include "duvezezorizido/src/widgets/BoundWidgetFakes_test.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {
namespace {

using widgettest::BoundTree;

// A 200 x 100 screen at (50, 50) of the root; slot i binds id i + 1 when
// its name is listed.
struct LfoScreen
{
    // The extra attributes are spliced unescaped into the opening tag, so they must be complete
    // name="value" pairs and must not repeat one already given there. The opaque red foreground is
    // what the colour and pixel checks look for.
    explicit LfoScreen(const std::vector<std::string>& names, const std::string& attributes = "")
        : tree(R"(<lfoscreen title="Lfo" x="50" y="50" w="200" h="100" fg-color="FFFF0000" )" + attributes + ">"
               + Params(names) + "</lfoscreen>")
    {
    }
    static std::string Params(const std::vector<std::string>& names)
    {
        std::string text;
        for (const std::string& name : names) {
            const auto& slots = LfoShapeScreen::SlotNames();
            // Slot ids run from 1 to 12, so 40 gives an unknown name such as "Other" an id that no
            // slot shares, while "Shape" becomes 1 and "ValueFeedback" 12.
            int id = 40;
            for (size_t i = 0; i < slots.size(); ++i)
                if (name == slots[i])
                    id = static_cast<int>(i) + 1;
            text += R"(<multiple_params title=")" + name + R"(" param=")" + std::to_string(id) + R"("/>)";
        }
        return text;
    }
    // Returns the error text of the tree, empty on success. The view is touched only after a
    // success, and the refresh comes before the rebuild so that values set beforehand are already
    // in the curve.
    std::string Build()
    {
        std::string error = tree.Build();
        if (error.empty()) {
            view().RefreshAllParams();
            view().RebuildIfDirty();
        }
        return error;
    }
    LfoShapeScreen& view() { return tree.As<LfoShapeScreen>("Lfo"); }
    widgettest::FakeParameter& param(LfoShapeScreen::Slot slot) { return tree.parameters.params[int(slot) + 1]; }
    // Plays the part of a change from the model: the fake gets the value first because the view is
    // then told just the id, and the rebuild runs here since no render pass does it.
    void Set(LfoShapeScreen::Slot slot, float value)
    {
        param(slot).value = value;
        view().UpdateViewFromModel(static_cast<int32_t>(slot) + 1);
        view().RebuildIfDirty();
    }
    // Reads a wave table as an endless period of 200 samples: index 210 gives sample 10. Adding
    // 200 before the remainder keeps indices down to -200 valid.
    float Table(LfoShapeScreen::Waveform w, int i) { return view().waveTables[w][static_cast<size_t>((i + 200) % 200)]; }

    // A press at (x, y) of the root moved through the offsets and released,
    // through the window.
    void DragInWindow(int x, int y, const std::vector<juce::Point<int>>& moves)
    {
        // The window exists only after the tree has been shown. A failed assertion here leaves
        // this helper alone; the calling test carries on.
        juce::ComponentPeer* peer = tree.root.getPeer();
        ASSERT_NE(peer, nullptr);
        // Each event is stamped 500 ms after the one before, so the times keep rising through the
        // whole gesture.
        const auto send = [&](juce::Point<int> at, bool down) {
            peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, at.toFloat(),
                                   down ? juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier)
                                        : juce::ModifierKeys(),
                                   juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                   time += 500);
        };
        const juce::Point<int> start(x, y);
        send(start, false);
        send(start, true);
        // The moves are offsets from the press point, not from one another: {16, 0} then {36, 0}
        // travels 36 px in total.
        for (juce::Point<int> move : moves)
            send(start + move, true);
        send(start + (moves.empty() ? juce::Point<int>() : moves.back()), false);
        // Ends with the pointer, button up, outside the screen's area of 50 to 250 by 50 to 150.
        send({395, 295}, false);
    }

    BoundTree tree;
    juce::int64 time = juce::Time::currentTimeMillis();
};

TEST(LfoShapeScreen, CreationRefusesTooManyParametersUnknownWaveformsAndMarkers)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> params;
        std::string attributes;
        const char* message;
    };
    // The twelve slot names plus one more make thirteen, the smallest count over the limit.
    std::vector<std::string> thirteen(LfoShapeScreen::SlotNames().begin(), LfoShapeScreen::SlotNames().end());
    thirteen.push_back("Other");
    const Case cases[] = {
        {"thirteen parameters", thirteen, "", "[LfoShapeScreen] Too many parameters."},
        {"unknown waveform", {"Shape"}, R"(waveforms="Sine,Bogus")", "Lfo: waveforms: 'Bogus' not found."},
        {"unknown marker", {"Shape"}, R"(feedback-type="dot")", "[FunctionEditor] Unknown feedback type dot"},
    };
    // The message is searched for inside the error, so text around it does not matter.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LfoScreen screen(c.params, c.attributes);
        EXPECT_NE(screen.Build().find(c.message), std::string::npos) << c.message;
    }

    LfoScreen ignored({"Shape", "Other"}, R"(feedback-type="")");
    ASSERT_EQ(ignored.Build(), "");
    EXPECT_EQ(ignored.view().slotIds[LfoShapeScreen::kShape], 1);
    EXPECT_EQ(ignored.view().feedbackType, 3);
    LfoScreen bar({"Shape"}, R"(feedback-type="vertical-bar")");
    ASSERT_EQ(bar.Build(), "");
    EXPECT_EQ(bar.view().feedbackType, 2);
}

TEST(LfoShapeScreen, TheShapeMorphsNeighbouringWaveformsWithTheirQuarterShift)
{
    LfoScreen screen({"Shape", "Symmetry"});
    // Symmetry 0.5 leaves the period unwarped, so the samples below can be compared index by
    // index.
    screen.param(LfoShapeScreen::kSymmetry).value = 0.5f;
    ASSERT_EQ(screen.Build(), "");
    LfoShapeScreen& view = screen.view();
    ASSERT_EQ(view.curveTable.size(), 200u);

    // Four waveforms leave three gaps, so the position is the value times 3: 0.5 gives 1.5, equal
    // parts of the entries 1 and 2.
    screen.Set(LfoShapeScreen::kShape, 0.5f); // Triangle to Square half-way, no shift
    EXPECT_FLOAT_EQ(view.shapePosition, 1.5f);
    for (int i : {0, 30, 99, 150})
        EXPECT_NEAR(view.curveTable[static_cast<size_t>(i)],
                    0.5f * screen.Table(LfoShapeScreen::kTriangle, i) + 0.5f * screen.Table(LfoShapeScreen::kSquare, i),
                    1e-5f)
            << i;
    EXPECT_FLOAT_EQ(view.sampleHoldWeight, 0.0f);

    // Position 0.75 mixes 0.25 of the sine with 0.75 of the triangle, both read 50 of 200 samples
    // ahead. Index 160 reaches 210 and wraps to 10.
    screen.Set(LfoShapeScreen::kShape, 0.25f); // Sine to Triangle, a quarter period on
    EXPECT_FLOAT_EQ(view.shapePosition, 0.75f);
    for (int i : {0, 30, 160})
        EXPECT_NEAR(view.curveTable[static_cast<size_t>(i)],
                    0.25f * screen.Table(LfoShapeScreen::kSine, i + 50)
                        + 0.75f * screen.Table(LfoShapeScreen::kTriangle, i + 50),
                    1e-5f)
            << i;

    // Position 3 is the last entry, so sample-and-hold has full weight. The curve is still drawn
    // because "draw-snh" was not turned off.
    screen.Set(LfoShapeScreen::kShape, 1.0f);
    EXPECT_FLOAT_EQ(view.shapePosition, 3.0f);
    EXPECT_FLOAT_EQ(view.sampleHoldWeight, 1.0f);
    EXPECT_TRUE(view.DrawsCurve());
    // The points: (x, y upwards inside the margins), then 128 zeros.
    ASSERT_EQ(view.curvePoints.size(), 2u * 200u + 128u);
    // The trailing zeros are padding and are not counted as points.
    EXPECT_EQ(view.pointCount, 200);
    // With a height of 100 and margins of 10, the usable height is 80: a sample of -1 lands at 10,
    // 0 at 50 and 1 at 90.
    EXPECT_FLOAT_EQ(view.curvePoints[2 * 10 + 1], (view.curveTable[10] + 1.0f) * 0.5f * 80.0f + 10.0f);
    EXPECT_FLOAT_EQ(view.curvePoints.back(), 0.0f);
}

// A single waveform leaves no gap to morph across, so a shape of 0.8 still gives position 0.
TEST(LfoShapeScreen, SymmetryWarpsThePeriodAndOneWaveformIgnoresTheShape)
{
    LfoScreen screen({"Shape", "Symmetry"}, R"(waveforms="Saw")");
    screen.param(LfoShapeScreen::kSymmetry).value = 0.25f;
    screen.param(LfoShapeScreen::kShape).value = 0.8f;
    ASSERT_EQ(screen.Build(), "");
    LfoShapeScreen& view = screen.view();
    EXPECT_FLOAT_EQ(view.shapePosition, 0.0f);
    // The first half of the period fills the first quarter of the width.
    EXPECT_NEAR(view.curveTable[25], screen.Table(LfoShapeScreen::kSaw, 50), 1e-5f);
    // At symmetry 0.25 the midpoint of the period, sample 100, sits at sample 50 of the curve.
    EXPECT_NEAR(view.curveTable[50], screen.Table(LfoShapeScreen::kSaw, 100), 1e-5f);
    screen.Set(LfoShapeScreen::kSymmetry, 0.5f);
    for (int i : {0, 25, 120})
        EXPECT_NEAR(view.curveTable[static_cast<size_t>(i)], screen.Table(LfoShapeScreen::kSaw, i), 1e-5f);
}

TEST(LfoShapeScreen, SmoothingStartsFromZeroAtTheLeftEdge)
{
    LfoScreen screen({"Shape", "Smooth"}, R"(waveforms="Saw")");
    ASSERT_EQ(screen.Build(), "");
    LfoShapeScreen& view = screen.view();
    EXPECT_NEAR(view.curveTable[0], 1.0f, 1e-6f) << "Smooth 0 draws the raw shape";
    screen.Set(LfoShapeScreen::kSmooth, 0.5f);
    // The decay per sample is exp(-1/50), about 0.980. Starting from zero, the first output is
    // about 0.0198 although the saw starts at 1; each later one moves the same fraction towards
    // its input.
    const float k = std::exp(-1.0f / (0.25f * 200.0f));
    EXPECT_NEAR(view.curveTable[0], 1.0f - k, 1e-5f);
    EXPECT_NEAR(view.curveTable[1], view.curveTable[0] + (screen.Table(LfoShapeScreen::kSaw, 1) - view.curveTable[0]) * (1.0f - k),
                1e-5f);
}

TEST(LfoShapeScreen, TheUniformsFollowTheSettingsAndThePhaseFeedback)
{
    LfoScreen screen({"Shape", "Phase", "PhaseFeedback", "Unipolar"}, R"(draw-glow="0" feedback-color="FF00FF00")");
    ASSERT_EQ(screen.Build(), "");
    LfoShapeScreen& view = screen.view();
    LfoShapeScreen::ShaderUniforms u = view.Uniforms(2.5f);
    EXPECT_FLOAT_EQ(u.time, 2.5f);
    EXPECT_FLOAT_EQ(u.glowSize, 0.0f);
    EXPECT_EQ(u.lineWidth, 3);
    EXPECT_EQ(u.bipolar, 1);
    EXPECT_EQ(u.colour.getARGB(), 0xFFFF0000u);
    EXPECT_EQ(u.feedbackColour.getARGB(), 0xFF00FF00u);
    EXPECT_FLOAT_EQ(u.feedbackWidth, 100.0f);
    EXPECT_FLOAT_EQ(u.feedbackX0, 0.0f) << "no running phase";
    EXPECT_FLOAT_EQ(u.marginBottom, 10.0f);
    EXPECT_EQ(u.curveFeedback, 0);
    EXPECT_FALSE(view.FeedbackPoint().has_value());

    // Phases 0.75 and 0.25 lie half a period apart, which puts the marker at 0.5 of the 200 px
    // width, x = 100.
    screen.Set(LfoShapeScreen::kPhase, 0.75f);
    screen.Set(LfoShapeScreen::kPhaseFeedback, 0.25f);
    screen.Set(LfoShapeScreen::kUnipolar, 1.0f);
    u = view.Uniforms(0.0f);
    EXPECT_FLOAT_EQ(u.feedbackX0, 100.0f);
    EXPECT_FLOAT_EQ(u.feedbackX1, 100.0f);
    EXPECT_EQ(u.bipolar, 0);
    ASSERT_TRUE(view.FeedbackPoint().has_value());
    EXPECT_FLOAT_EQ(view.FeedbackPoint()->x, 100.0f);
    // The curve has one sample per pixel here, so the point at x = 100 takes its height from
    // sample 100.
    EXPECT_NEAR(view.FeedbackPoint()->y, (view.curveTable[100] + 1.0f) * 0.5f * 80.0f + 10.0f, 1e-4f);
    // Unipolar puts the zero line just under the top margin, y upwards.
    EXPECT_FLOAT_EQ(view.ZeroLine().getCentreY(), 10.0f - 3.0f);
}

TEST(LfoShapeScreen, WithoutSampleAndHoldDrawingOnlyTheCurveGoes)
{
    LfoScreen screen({"Shape", "PhaseFeedback", "ValueFeedback"}, R"(draw-snh="0" fade-color="FF0000FF")");
    // Full sample-and-hold weight together with draw-snh="0" is the one combination that hides the
    // curve.
    screen.param(LfoShapeScreen::kShape).value = 1.0f;
    screen.param(LfoShapeScreen::kPhaseFeedback).value = 0.5f;
    screen.param(LfoShapeScreen::kValueFeedback).value = 0.75f;
    ASSERT_EQ(screen.Build(), "");
    LfoShapeScreen& view = screen.view();
    EXPECT_FALSE(view.DrawsCurve());
    ASSERT_TRUE(view.FeedbackPoint().has_value());
    // Bipolar: ((2 v - 1) usable + height) / 2.
    EXPECT_FLOAT_EQ(view.FeedbackPoint()->y, (0.5f * 80.0f + 100.0f) / 2.0f);

    // The fade overlay is switched on by calling the view's named slot.
    auto display = view.GetSlotAs<void()>("DisplayFadeCurve");
    ASSERT_TRUE(display.has_value());
    (*display)();
    EXPECT_TRUE(view.showFade);
    // The image starts out transparent, and the overlay is blue while the curve is red, so the two
    // channels tell them apart.
    juce::Image image(juce::Image::ARGB, 200, 100, true);
    {
        juce::Graphics g(image);
        view.PaintGeometry(g);
    }
    EXPECT_GT(image.getPixelAt(190, 50).getBlue(), 200) << "the fade overlay";
    EXPECT_EQ(image.getPixelAt(10, 50).getRed(), 0) << "no curve";
}

TEST(LfoShapeScreen, WithoutAnOpenGLPassItsOwnPaintingDrawsTheCurveInTheForeground)
{
    LfoScreen screen({"Shape"}, R"(bg-color="FF000000" waveforms="Square")");
    ASSERT_EQ(screen.Build(), "");
    const juce::Image image = widgettest::PaintedImage(screen.view());
    // The square's top edge (y upwards 90) is red; the foreground is no fill.
    EXPECT_GT(image.getPixelAt(50, 10).getRed(), 200);
    // In the second half the square is low, so this pixel high up should stay near the black
    // background.
    EXPECT_LT(image.getPixelAt(150, 30).getRed(), 60);
}

TEST(LfoShapeScreen, ADragPastTheDeadZoneEditsOneAxisInOneGesture)
{
    struct Case
    {
        const char* name;
        std::vector<juce::Point<int>> moves;
        float symmetry; // -1: not written
        float shape;
    };
    // The move that leaves the dead zone becomes the new origin and edits nothing. 36 px right
    // therefore counts as 20, giving 0.5 + 20/600, about 0.533. Up is negative y and raises the
    // value. In the slanting case the 6 px of rise are dropped, and 884 px up would pass 1, so the
    // value is held there.
    const Case cases[] = {
        {"10 px", {{5, 0}, {10, 0}}, -1.0f, -1.0f},
        {"12 px up", {{0, -6}, {0, -12}}, -1.0f, -1.0f},
        {"16 px then 20 right", {{16, 0}, {36, 0}}, 0.5f + 20.0f / 600.0f, -1.0f},
        {"16 px then 30 up", {{0, -16}, {0, -46}}, -1.0f, 0.5f + 30.0f / 600.0f},
        {"locked right, slanting", {{16, 0}, {28, -6}}, 0.5f + 12.0f / 600.0f, -1.0f},
        {"held at 1", {{0, -16}, {0, -900}}, -1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh screen for each case starts the gesture counters at zero.
        LfoScreen screen({"Shape", "Symmetry", "ShapeEdit", "SymmetryEdit"});
        screen.param(LfoShapeScreen::kShapeEdit).value = 0.5f;
        screen.param(LfoShapeScreen::kSymmetryEdit).value = 0.5f;
        ASSERT_EQ(screen.Build(), "");
        screen.tree.Show();
        // This point of the root is the centre of the screen.
        screen.DragInWindow(150, 100, c.moves);
        const auto check = [&](LfoShapeScreen::Slot slot, float expected) {
            widgettest::FakeParameter& p = screen.param(slot);
            if (expected < 0.0f) {
                EXPECT_EQ(p.begins, 0);
                EXPECT_NEAR(p.value, 0.5f, 1e-6f);
                return;
            }
            EXPECT_NEAR(p.value, expected, 1e-5f);
            EXPECT_EQ(p.begins, 1);
            EXPECT_EQ(p.ends, 1);
        };
        check(LfoShapeScreen::kSymmetryEdit, c.symmetry);
        check(LfoShapeScreen::kShapeEdit, c.shape);
        // The drag writes the edit parameter and leaves the displayed Shape parameter alone.
        EXPECT_TRUE(screen.param(LfoShapeScreen::kShape).writes.empty());
    }

    // An axis without its parameter edits nothing.
    LfoScreen shapeOnly({"Shape", "ShapeEdit"});
    ASSERT_EQ(shapeOnly.Build(), "");
    shapeOnly.tree.Show();
    // The horizontal travel locks to the symmetry axis, which has no edit parameter here, and must
    // not spill over into ShapeEdit.
    shapeOnly.DragInWindow(150, 100, {{16, 0}, {60, 0}});
    EXPECT_TRUE(shapeOnly.param(LfoShapeScreen::kShapeEdit).writes.empty());
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
