/*
 * Drives a built function editor through mouse, key, menu, slot and parameter calls and checks
 * three views of the same curve: the live breakpoints, the bytes stored in parameter 1 and what is
 * handed to drawing. Parameters and choice lists are filled before Build, since the editor starts
 * from them. Gestures are sent as down, drag and up to the widget concerned: the editor itself, a
 * breakpoint, a segment handle or a loop pin. Expected pixels come from the fixture's 512 x 200
 * drawing, so a tolerance of 0.002 in x or 0.005 in y is about one pixel.
 */
#include "duvezezorizido/src/widgets/functions/FunctionEditor.h"

#include "duvezezorizido/src/graphics/ADrawable.h"
#include "duvezezorizido/src/graphics/OpenGLRenderedSmartComponent.h"
#include "duvezezorizido/src/widgets/functions/FunctionEditorTestSupport_test.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {
namespace {

using functiontest::Blob;
using functiontest::EditorFixture;
using functiontest::MouseAt;

// Texts for a choice parameter, counting up from first. Their number matters: it sets how a
// parameter value between 0 and 1 maps to an index.
std::vector<std::string> Items(int count, int first = 0)
{
    std::vector<std::string> items;
    for (int i = 0; i < count; ++i)
        items.push_back(std::to_string(first + i));
    return items;
}

// The loop roles (ids 2 and 3, 32 places each) and the bipolar, snap and
// draw-mode roles (ids 4, 5, 6).
const char* const kLoopRoles = R"(<multiple_params title="sustain-point" param="2"/>)"
                               R"(<multiple_params title="loopstart-point" param="3"/>)"
                               R"(<multiple_params title="bipolar" param="4"/>)"
                               R"(<multiple_params title="snap-to-grid" param="5"/>)"
                               R"(<multiple_params title="draw-mode" param="6"/>)";

// Adds the loop, bipolar, snap and draw-mode roles. The base constructor has already made the
// tree, so the choice lists are in place before a test calls Build.
struct LoopFixture : EditorFixture
{
    explicit LoopFixture(const std::string& settings, std::vector<char> stored)
        : EditorFixture(settings, kLoopRoles, std::move(stored))
    {
        tree.parameters.params[2].items = Items(32);
        tree.parameters.params[3].items = Items(32);
        tree.parameters.params[6].items = Items(4);
    }
};

// The curvature 0.5 stands for a straight segment. The 388 bytes are 4 + 12 x 32, so the list has
// room to grow to 32 breakpoints.
std::vector<char> Flat(const std::vector<float>& xs, float y = 0.5f)
{
    std::vector<FunctionPoints::Triple> entries;
    for (float x : xs)
        entries.push_back({x, y, 0.5f});
    return Blob(static_cast<uint32_t>(xs.size()), entries, 388);
}

// Reads the live model, not the stored bytes, so it also shows the state in the middle of a
// gesture.
std::vector<float> Xs(FunctionPoints& points)
{
    std::vector<float> xs;
    for (const FunctionPoint& bp : points)
        xs.push_back(bp.x);
    return xs;
}

TEST(FunctionEditor, AClickOnTheBackgroundMakesABreakpointThatFollowsTheDrag)
{
    EditorFixture f(R"(edge-continuity="0")", "", Flat({0.0f, 1.0f}));
    ASSERT_EQ(f.Build(), "");
    f.tree.Show();
    ParamDataFunctionEditor& editor = f.editor();
    // Pixel (138, 110), on the flat line halfway between the two ends.
    const juce::Point<float> down(f.Px(0.25f), f.Py(0.5f));
    editor.mouseDown(MouseAt(editor, down.x, down.y));
    // The breakpoint exists as soon as the button goes down; the drag then moves that same one.
    ASSERT_EQ(f.points().size(), 3u);
    EXPECT_FLOAT_EQ(f.points()[1].x, 0.25f);
    editor.mouseDrag(MouseAt(editor, f.Px(0.5f), f.Py(0.75f), {}, down));
    editor.mouseUp(MouseAt(editor, f.Px(0.5f), f.Py(0.75f)));
    EXPECT_NEAR(f.points()[1].x, 0.5f, 0.002f);
    EXPECT_NEAR(f.points()[1].y, 0.75f, 0.005f);
    const std::vector<FunctionPoints::Triple> stored = f.Stored();
    ASSERT_EQ(stored.size(), 3u);
    EXPECT_NEAR(stored[1].x, 0.5f, 0.002f);

    // At the limit no breakpoint is made.
    EditorFixture full(R"(edge-continuity="0" points-limit="2")", "", Flat({0.0f, 1.0f}));
    ASSERT_EQ(full.Build(), "");
    full.editor().mouseDown(MouseAt(full.editor(), down.x, down.y));
    EXPECT_EQ(full.points().size(), 2u);
}

// Built, the editor shows both loop pins, whatever its mode.
TEST(FunctionEditor, TheBuiltEditorShowsItsPins)
{
    EditorFixture f;
    ASSERT_EQ(f.Build(), "");
    EXPECT_TRUE(f.editor().GetPin(0).isVisible());
    EXPECT_TRUE(f.editor().GetPin(1).isVisible());
}

// A 10-pixel editor whose points (16 pixels) give it a margin of 8 has no
// drawing area: a click makes no breakpoint and there is no curve to draw.
TEST(FunctionEditor, AnEditorNoWiderThanTwiceItsMarginDrawsNothingAndTakesNoPoint)
{
    // One size leaves no width and the other no height: 10 - 2 x 8 is negative.
    for (const char* size : {R"(w="10" h="220")", R"(w="532" h="10")"}) {
        SCOPED_TRACE(size);
        widgettest::BoundTree tree(std::string(R"(<paramdata-functioneditor title="Fn" x="0" y="0" )") + size
                                   + R"( point-size="16" edge-continuity="0">)"
                                     R"(<multiple_params title="function-data" param="1"/></paramdata-functioneditor>)");
        tree.parameters.params[1].data = functiontest::Blob(2, {{0.0f, 0.5f, 0.5f}, {1.0f, 0.5f, 0.5f}}, 4 + 12 * 32);
        tree.root.setBounds(0, 0, 600, 300);
        ASSERT_EQ(tree.Build(), "");
        ParamDataFunctionEditor& editor = tree.As<ParamDataFunctionEditor>("Fn");
        const size_t before = editor.GetPoints().size();
        editor.mouseDown(MouseAt(editor, 5.0f, 5.0f));
        editor.mouseUp(MouseAt(editor, 5.0f, 5.0f));
        EXPECT_EQ(editor.GetPoints().size(), before);
        const std::vector<float>& line = editor.GetCurvePolyline();
        EXPECT_EQ(line.size(), 128u) << "only the spare floats";
        // Scaling by an empty width or height could leave infinities or NaN in the buffer, which
        // this loop would catch.
        for (const float value : line)
            EXPECT_TRUE(std::isfinite(value));
    }
}

TEST(FunctionEditor, ShiftWrapsTheLastBreakpointAndCarriesTheLoopEnd)
{
    LoopFixture f("", Flat({0.1f, 0.5f, 0.95f}));
    ASSERT_EQ(f.Build(), "");
    ParamDataFunctionEditor& editor = f.editor();
    editor.SetFunctionMode(FunctionEditor::kEnvelope);
    editor.SetLoopEnd(2);
    ASSERT_TRUE(editor.CreateSlot("Shift"));
    // One step is a sixteenth, 0.0625. The last breakpoint goes to 0.95 + 0.0625 = 1.0125, wraps
    // to 0.0125 and becomes the first, while 0.1 becomes 0.1625.
    editor.ShiftPoints(1);
    EXPECT_NEAR(f.points()[0].x, 0.0125f, 1e-5f);
    EXPECT_NEAR(f.points()[1].x, 0.1625f, 1e-5f);
    // The loop end belongs to a breakpoint, not to a position in the list: it was index 2 and
    // follows the wrapped breakpoint to index 0.
    EXPECT_EQ(editor.GetLoopEnd(), 0);
    EXPECT_FLOAT_EQ(f.tree.parameters.params[2].value, 0.0f);
    EXPECT_NEAR(f.Stored()[0].x, 0.0125f, 1e-5f);

    EditorFixture plain(R"(edge-continuity="0")");
    ASSERT_EQ(plain.Build(), "");
    EXPECT_FALSE(plain.editor().CreateSlot("Shift")) << "a plain function has no shift";
}

TEST(FunctionEditor, LoopIndicesKeepTheirOrder)
{
    LoopFixture f("", Flat({0.0f, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f}));
    ASSERT_EQ(f.Build(), "");
    ParamDataFunctionEditor& editor = f.editor();
    editor.SetFunctionMode(FunctionEditor::kLoopableEnvelope);
    editor.SetLoopEnd(3);
    editor.SetLoopStart(1);
    // A start beyond the end swaps the two: asking for 5 with the end at 3 gives a loop from 3 to
    // 5.
    editor.SetLoopStart(5);
    EXPECT_EQ(editor.GetLoopStart(), 3);
    EXPECT_EQ(editor.GetLoopEnd(), 5);
    // An index is stored as index / (count - 1), so with 32 choices index 5 becomes 5/31.
    EXPECT_FLOAT_EQ(f.tree.parameters.params[2].value, 5.0f / 31.0f);
    EXPECT_FLOAT_EQ(f.tree.parameters.params[3].value, 3.0f / 31.0f);
    // An end placed before the start pushes the start back: with the start at 3, an end of 2
    // leaves it at 1.
    editor.SetLoopEnd(2);
    EXPECT_EQ(editor.GetLoopStart(), 1) << "the start stays before the end";

    // Without "support-empty-loop" the start pin stops one breakpoint before the end.
    editor.SetLoopEnd(4);
    editor.SetLoopStart(1);
    LooperPin& pin = editor.GetPin(0);
    pin.mouseDown(MouseAt(pin, 1.0f, 1.0f));
    // The distance from the pin's left edge to breakpoint 4, the loop end itself. The drag aims
    // right at it, yet the start has to stop at 3.
    const int toEnd = static_cast<int>(f.points()[4].pixelX) - pin.getX();
    pin.mouseDrag(MouseAt(pin, 1.0f + static_cast<float>(toEnd), 1.0f, {}, juce::Point<float>(1.0f, 1.0f)));
    pin.mouseUp(MouseAt(pin, 1.0f, 1.0f));
    EXPECT_EQ(editor.GetLoopStart(), 3);
    EXPECT_EQ(editor.GetLoopEnd(), 4);
}

TEST(FunctionEditor, AResizeKeepsTheNormalizedPlaces)
{
    LoopFixture f("", Flat({0.25f, 0.5f, 0.75f}, 0.4f));
    ASSERT_EQ(f.Build(), "");
    ParamDataFunctionEditor& editor = f.editor();
    editor.SetFunctionMode(FunctionEditor::kLoopableEnvelope);
    editor.SetLoopEnd(2);
    editor.SetLoopStart(1);
    // The drawing shrinks to half in both directions. The middle breakpoint must land at 10 + 0.5
    // x 256 = 138 and 10 + 0.6 x 100 = 70 with its normalized place unchanged.
    editor.setSize(276, 120); // a 256 x 100 drawing
    const FunctionPoint& middle = f.points()[1];
    EXPECT_FLOAT_EQ(middle.x, 0.5f);
    EXPECT_FLOAT_EQ(middle.pixelX, 10.0f + 128.0f);
    EXPECT_FLOAT_EQ(middle.pixelY, 10.0f + 60.0f);
    EXPECT_EQ(middle.point->GetCentre(), juce::Point<int>(138, 70));
    // The container covers the whole editor, margins included, so breakpoint pixels need no offset
    // inside it.
    EXPECT_EQ(editor.GetPointContainer().getBounds(), juce::Rectangle<int>(0, 0, 276, 120));
    EXPECT_EQ(editor.GetPin(0).getX(), 138) << "the start pin's left edge on the loop start";
    EXPECT_EQ(editor.GetPin(1).getRight(), 10 + 192) << "the end pin's right edge on the loop end";
    EXPECT_EQ(editor.GetPin(0).getWidth(), 7) << "0.07 of the drawing height";
    EXPECT_TRUE(editor.GetPin(0).isVisible());
}

// The middle breakpoint starts on a grid line, 10 + 8 x 32 = 266, so both short drags stay within
// the snap tolerance and differ only through the modifier.
TEST(FunctionEditor, ShiftHeldDragsWithoutTheGridItsParameterSnapsTo)
{
    LoopFixture f(R"(edge-continuity="0")", Flat({0.0f, 0.5f, 1.0f}));
    f.tree.parameters.params[5].value = 1.0f; // snap on
    ASSERT_EQ(f.Build(), "");
    f.tree.Show();
    DraggablePoint& point = *f.points()[1].point;
    const auto drag = [&](float dx, juce::ModifierKeys mods) {
        const juce::Point<float> down(5.0f, 5.0f);
        point.mouseDown(MouseAt(point, down.x, down.y, mods));
        point.mouseDrag(MouseAt(point, down.x + dx, down.y, mods, down));
        // Read before the release, while the modifier still decides about snapping.
        const float x = f.points()[1].pixelX;
        point.mouseUp(MouseAt(point, down.x + dx, down.y, mods));
        return x;
    };
    // One column is 32 pixels; the snap tolerance is 8.
    const float start = f.points()[1].pixelX;
    EXPECT_FLOAT_EQ(drag(5.0f, juce::ModifierKeys(juce::ModifierKeys::shiftModifier)), start + 5.0f);
    EXPECT_TRUE(f.points().snap) << "the parameter again after the release";
    // The first drag left the breakpoint 5 pixels to the right. Moving back by 3 leaves it 2
    // pixels off the line, within the tolerance, so it snaps.
    EXPECT_FLOAT_EQ(drag(-3.0f, {}), start) << "back onto the grid line";
}

TEST(FunctionEditor, DraggingASegmentHandleBendsAndStoresIt)
{
    EditorFixture f(R"(edge-continuity="0")", "", Flat({0.0f, 1.0f}, 0.2f));
    ASSERT_EQ(f.Build(), "");
    f.tree.Show();
    // A rising segment: drag its handle up.
    f.Store(Blob(2, {{0.0f, 0.0f, 0.5f}, {1.0f, 1.0f, 0.5f}}, 388));
    // Taken after Store, which makes the editor reload its breakpoints.
    BendableSegment& handle = *f.points()[0].segment;
    const juce::Point<float> down(5.0f, 5.0f);
    handle.mouseDown(MouseAt(handle, down.x, down.y));
    handle.mouseDrag(MouseAt(handle, down.x, down.y - 30.0f, {}, down));
    handle.mouseUp(MouseAt(handle, down.x, down.y - 30.0f));
    const float tension = f.points()[0].Tension();
    EXPECT_NE(tension, 0.0f);
    // Tension runs linearly into the stored curvature: 0 gives 0.5, 1000 gives 1 and -1000 gives
    // 0.
    EXPECT_FLOAT_EQ(f.points()[0].curvature, (1000.0f + tension) * 0.0005f);
    EXPECT_FLOAT_EQ(f.Stored()[0].curvature, f.points()[0].curvature);
}

// The base fixture declares just the breakpoint role, so both loop modes must be refused while the
// plain one needs nothing more.
TEST(FunctionEditor, ModesNeedTheirLoopRoles)
{
    EditorFixture f;
    ASSERT_EQ(f.Build(), "");
    try {
        f.editor().SetFunctionMode(FunctionEditor::kEnvelope);
        FAIL() << "no throw";
    } catch (const CException& error) {
        // Searched for as a part, since the exception text may carry more than the message.
        EXPECT_NE(std::string(error.what()).find("[FunctionEditor] Must declare parameter sustain-point to use the "
                                                 "envelope mode"),
                  std::string::npos);
    }
    EXPECT_THROW(f.editor().SetFunctionMode(FunctionEditor::kLoopableEnvelope), CException);
    EXPECT_NO_THROW(f.editor().SetFunctionMode(FunctionEditor::kPlainFunction));
}

TEST(FunctionEditor, BuildErrorsNameTheEditor)
{
    const struct
    {
        const char* settings;
        const char* error;
    } rows[] = {
        {R"(feedback-type="spiral")", "[FunctionEditor] Unknown feedback type spiral"},
        // A second playhead without its roles.
        {R"(stereo-feedback="1")", "Mandatory param feedback-phase-additional not found "},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.settings);
        EditorFixture f(row.settings);
        // The whole text is compared here, including the space that ends the second message.
        EXPECT_EQ(f.Build(), row.error);
        EXPECT_EQ(testsupport::SourceNameOf(f.tree.thrownSource), "duvezezorizido/src/widgets/FunctionEditor");
    }
}

// With no stored breakpoint the editor makes its own curve, whose shape depends on the reset
// value, the bipolar switch and whether the edges are joined.
TEST(FunctionEditor, DefaultCurves)
{
    struct Row
    {
        const char* settings;
        float bipolar;
        std::vector<std::pair<float, float>> expected;
    };
    // A joined curve needs one breakpoint at the centre; an open one needs both ends. A reset
    // value of 0 sits at half height when bipolar and at the bottom otherwise. The MIDI curve
    // rises from corner to corner instead of lying flat.
    const Row rows[] = {
        {R"(reset-value="0")", 1.0f, {{0.5f, 0.5f}}},
        {R"(reset-value="0")", 0.0f, {{0.5f, 0.0f}}},
        {R"(reset-value="0.75" edge-continuity="0")", 0.0f, {{0.0f, 0.75f}, {1.0f, 0.75f}}},
        {R"(midi-curve="1" edge-continuity="0")", 0.0f, {{0.0f, 0.0f}, {1.0f, 1.0f}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.settings);
        LoopFixture f(row.settings, Blob(0, {}, 388));
        // Set before Build, because the default curve is made there.
        f.tree.parameters.params[4].value = row.bipolar;
        ASSERT_EQ(f.Build(), "");
        ASSERT_EQ(f.points().size(), row.expected.size());
        for (size_t i = 0; i < row.expected.size(); ++i) {
            EXPECT_NEAR(f.points()[i].x, row.expected[i].first, 0.002f);
            EXPECT_NEAR(f.points()[i].y, row.expected[i].second, 0.005f);
        }
    }
}

TEST(FunctionEditor, PresetPathsStayUnderTheRoot)
{
    struct Row
    {
        const char* root;
        const char* relative;
        std::optional<std::string> expected;
    };
    // One separator ends up between root and relative path, whichever side brings it. A root
    // ending in a colon gets none, and an empty root leaves the relative path as it is. Refusal
    // goes by whole components: ".." is rejected anywhere, even after a folder, while a name that
    // merely begins with two dots passes.
    const Row rows[] = {
        {"/presets", "", "/presets"},
        {"/presets", "Bank/A.xml", "/presets/Bank/A.xml"},
        {"/presets/", "A.xml", "/presets/A.xml"},
        {"/presets", "/A.xml", "/presets/A.xml"},
        {"C:", "A.xml", "C:A.xml"},
        {"", "A.xml", "A.xml"},
        // Mended: no component may climb out of the root.
        {"/presets", "../A.xml", std::nullopt},
        {"/presets", "Bank/../../A.xml", std::nullopt},
        {"/presets", "..", std::nullopt},
        {"/presets", "Bank/..A.xml", "/presets/Bank/..A.xml"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.root) + " + " + row.relative);
        EXPECT_EQ(FunctionEditor::JoinPresetPath(row.root, row.relative), row.expected);
    }
    EditorFixture f("", R"(<multiple_params title="current-preset-path" param="7"/>)");
    f.tree.builder.shared.resourcesFolder = "/presets";
    // Filled with a visible character so that leftovers would show. The path takes 19 of the 24
    // bytes and the other 5 must be zeroed.
    f.tree.parameters.params[7].data = std::vector<char>(24, 'x');
    ASSERT_EQ(f.Build(), "");
    f.editor().SetCurrentPresetRelativeToPresetRootFolder("Bank/A.xml");
    std::vector<char> expected(24, '\0');
    const std::string text = "/presets/Bank/A.xml";
    std::copy(text.begin(), text.end(), expected.begin());
    EXPECT_EQ(*f.tree.parameters.params[7].data, expected);
    // A refused path has to leave the earlier bytes untouched, not clear them.
    f.editor().SetCurrentPresetRelativeToPresetRootFolder("../A.xml");
    EXPECT_EQ(*f.tree.parameters.params[7].data, expected) << "nothing written";
}

TEST(FunctionEditor, GridChoicesAndLineColours)
{
    EditorFixture f(R"(grid-color="FF000000")", R"(<multiple_params title="horizontal-grid" param="8"/>)");
    f.tree.parameters.params[8].items = {"8", "12", "16", "24", "32"};
    // With five choices, 0.5 falls in the third fifth and so picks index 2.
    f.tree.parameters.params[8].value = 0.5f; // "16"
    ASSERT_EQ(f.Build(), "");
    ParamDataFunctionEditor& editor = f.editor();
    EXPECT_EQ(editor.GetHorizontalDivisions(), 16u);
    const auto alpha = [&](uint32_t i) { return editor.GridLineColour(i).getAlpha(); };
    // With 16 columns each fourth line is full and the others are faint. With 32 there is a middle
    // level: multiples of 8 are full, other multiples of 4 are at 172 and the rest at 89.
    EXPECT_EQ(alpha(0), 255);
    EXPECT_EQ(alpha(4), 255);
    EXPECT_EQ(alpha(1), 89);
    f.Set(8, 0.9f); // "32"
    EXPECT_EQ(editor.GetHorizontalDivisions(), 32u);
    EXPECT_EQ(alpha(8), 255);
    EXPECT_EQ(alpha(4), 172);
    EXPECT_EQ(alpha(12), 172);
    EXPECT_EQ(alpha(2), 89);
    f.Set(8, 0.0f);
    EXPECT_EQ(alpha(3), 255) << "below 12 every line is full";

    // Mended: a grid of no column is refused at creation.
    EditorFixture zero("", R"(<multiple_params title="horizontal-grid" param="8"/>)");
    zero.tree.parameters.params[8].items = {"0", "16"};
    EXPECT_NE(zero.Build().find("must be a positive number"), std::string::npos);
}

TEST(FunctionEditor, DuplicatingNeedsRoomForTwiceTheBreakpoints)
{
    // The limit is 32 breakpoints: 16 double to exactly 32, while 17 would need 34 and the curve
    // stays as it was.
    for (const auto& [count, expected] : {std::pair<size_t, size_t>{16, 32}, {17, 17}}) {
        SCOPED_TRACE(count);
        std::vector<float> xs;
        // Steps of a twentieth keep even the seventeenth breakpoint, at 0.8, inside the drawing.
        for (size_t i = 0; i < count; ++i)
            xs.push_back(static_cast<float>(i) / 20.0f);
        EditorFixture f("", "", Flat(xs));
        ASSERT_EQ(f.Build(), "");
        f.editor().DuplicateCurve();
        EXPECT_EQ(f.points().size(), expected);
        EXPECT_EQ(f.Stored().size(), expected);
    }
}

TEST(FunctionEditor, ShaderUniformsFollowTheSettingsAndThePlayhead)
{
    EditorFixture f(R"(curve-color="FF336699" stereo-feedback="1")",
                    R"(<multiple_params title="feedback-phase" param="10"/>)"
                    R"(<multiple_params title="feedback-next-segment-index" param="11"/>)"
                    R"(<multiple_params title="feedback-phase-additional" param="12"/>)"
                    R"(<multiple_params title="feedback-next-segment-index-additional" param="13"/>)",
                    Flat({0.25f, 0.75f}));
    // One choice more than the 32 breakpoints, because index 0 means that no segment is playing.
    f.tree.parameters.params[11].items = Items(33);
    f.tree.parameters.params[13].items = Items(33);
    ASSERT_EQ(f.Build(), "");
    ParamDataFunctionEditor& editor = f.editor();
    // The clock is given in nanoseconds and the time comes out in seconds. Later frames add what
    // has passed since the last one, so the second call at 5.25 s adds 0.25.
    FunctionTracerUniforms u = editor.ComputeShaderUniforms(5'000'000'000);
    EXPECT_NEAR(u.time, 5.0f, 1e-4f) << "the first frame adds the whole clock";
    EXPECT_EQ(u.looped, 1);
    EXPECT_FLOAT_EQ(u.thickness, 2.4f);
    EXPECT_FLOAT_EQ(u.glowSize, 6.0f);
    EXPECT_FLOAT_EQ(u.feedbackWidth, 53.2f);
    EXPECT_FLOAT_EQ(u.marginBottom, 8.6f);
    EXPECT_FLOAT_EQ(u.colour[2], 0x99 / 255.0f);
    EXPECT_EQ(u.curveFeedback, 0) << "segment index 0 hides the playhead";
    EXPECT_EQ(u.stereo, 1);
    f.Set(10, 0.5f);
    f.Set(11, 1.5f / 33.0f); // item 1: the segment ending at breakpoint 1
    f.Set(12, 0.75f);
    f.Set(13, 2.5f / 33.0f); // item 2: the wrap segment, folded back past the right edge
    u = editor.ComputeShaderUniforms(5'250'000'000);
    EXPECT_NEAR(u.time, 5.25f, 1e-4f);
    EXPECT_EQ(u.curveFeedback, 1);
    EXPECT_EQ(u.fillFeedback, 1);
    // The phase is a fraction of the segment, not of the drawing. Halfway from 0.25 to 0.75 is
    // 0.5, pixel 266.
    EXPECT_FLOAT_EQ(u.feedbackX0, std::floor(f.Px(0.5f)));
    // The wrap segment runs from 0.75 to 1.25, so phase 0.75 lies at 0.75 + 0.75 x 0.5 = 1.125.
    // Folded back this is 0.125, pixel 74.
    EXPECT_FLOAT_EQ(u.feedbackX1, std::floor(f.Px(0.125f)));
}

TEST(FunctionEditor, ThePolylineDrawnIsTheModelsSampling)
{
    EditorFixture f(R"(edge-continuity="0")", "", Flat({0.0f, 1.0f}, 0.25f));
    ASSERT_EQ(f.Build(), "");
    const std::vector<float>& line = f.editor().GetCurvePolyline();
    // A straight line: its two ends, then the 128 zero floats the upload reads.
    ASSERT_EQ(line.size(), 4u + 128u);
    EXPECT_FLOAT_EQ(line[0], 10.0f);
    // Heights in the line count from the bottom edge, as OpenGL does: 220 - 160 = 60. The software
    // painting below uses the pixel row 160 for the same point.
    EXPECT_FLOAT_EQ(line[1], 220.0f - f.Py(0.25f));
    EXPECT_FLOAT_EQ(line[2], 522.0f);
    EXPECT_FLOAT_EQ(line[4], 0.0f);
    // Painted in software from the same pairs.
    juce::Image image = widgettest::PaintedImage(f.editor());
    EXPECT_EQ(image.getPixelAt(266, static_cast<int>(f.Py(0.25f))).getRed(), 255);
}

TEST(FunctionEditor, DrawModeInsertsABlockInTheClickedColumn)
{
    LoopFixture f(R"(edge-continuity="0")", Flat({0.0f, 1.0f}, 0.2f));
    // Of the four choices 0.4 picks index 1, since 0.4 x 4 = 1.6.
    f.tree.parameters.params[6].value = 0.4f; // block
    ASSERT_EQ(f.Build(), "");
    ParamDataFunctionEditor& editor = f.editor();
    const juce::Point<float> down(f.Px(0.30f), f.Py(0.8f));
    editor.mouseDown(MouseAt(editor, down.x, down.y));
    // The click lies in column 4 of 16 (0.30 x 16 = 4.8), which spans 0.25 to 0.3125. A block puts
    // two breakpoints on both edges, so the level can jump there; the inner pair, indices 2 and 3,
    // carries the clicked level.
    EXPECT_EQ(Xs(f.points()), (std::vector<float>{0.0f, 0.25f, 0.25f, 0.3125f, 0.3125f, 1.0f}));
    EXPECT_NEAR(f.points()[2].y, 0.8f, 1e-5f);
    // 0.29 x 16 = 4.64 is still column 4, so the existing block is reused.
    editor.mouseDrag(MouseAt(editor, f.Px(0.29f), f.Py(0.6f), {}, down));
    EXPECT_EQ(f.points().size(), 6u) << "the same column only changes its level";
    EXPECT_NEAR(f.points()[2].y, 0.6f, 1e-5f);
    EXPECT_NEAR(f.points()[3].y, 0.6f, 1e-5f);
    // 0.40 x 16 = 6.4 has left column 4, and one more block of four breakpoints takes the count
    // from 6 to 10.
    editor.mouseDrag(MouseAt(editor, f.Px(0.40f), f.Py(0.6f), {}, down));
    EXPECT_EQ(f.points().size(), 10u) << "the next column gets its block too";
    editor.mouseUp(MouseAt(editor, f.Px(0.40f), f.Py(0.6f)));
    EXPECT_EQ(f.Stored().size(), 10u);
}

TEST(FunctionEditor, DrawModeWithoutADrawingAreaDrawsNothing)
{
    LoopFixture f(R"(edge-continuity="0")", Flat({0.0f, 1.0f}, 0.2f));
    f.tree.parameters.params[6].value = 0.4f; // block
    ASSERT_EQ(f.Build(), "");
    ParamDataFunctionEditor& editor = f.editor();
    // Shrunk after Build, so the width left for drawing is 20 - 2 x 10 = 0 and no column can be
    // derived from a click.
    editor.setSize(20, 220); // twice the margin
    editor.mouseDown(MouseAt(editor, 10.0f, 100.0f));
    editor.mouseDrag(MouseAt(editor, 10.0f, 90.0f, {}, juce::Point<float>(10.0f, 100.0f)));
    editor.mouseUp(MouseAt(editor, 10.0f, 90.0f));
    EXPECT_EQ(Xs(f.points()), (std::vector<float>{0.0f, 1.0f}));
}

TEST(FunctionEditor, ARubberBandSelectsAndDeleteKeepsTheEnds)
{
    EditorFixture f(R"(edge-continuity="0")", "", Flat({0.0f, 0.3f, 0.6f, 1.0f}));
    ASSERT_EQ(f.Build(), "");
    f.tree.Show();
    ParamDataFunctionEditor& editor = f.editor();
    // The command modifier is Ctrl on Windows and Linux and Cmd on macOS. Held with the left
    // button it starts a selection where a plain click would make a breakpoint.
    const juce::ModifierKeys ctrl(juce::ModifierKeys::commandModifier | juce::ModifierKeys::leftButtonModifier);
    const juce::Point<float> down(0.0f, 0.0f);
    editor.mouseDown(MouseAt(editor, 0.0f, 0.0f, ctrl));
    editor.mouseDrag(MouseAt(editor, 532.0f, 220.0f, ctrl, down));
    // Checked before the release: the selection follows the band while it is being dragged.
    EXPECT_EQ(editor.GetSelectedPoints().size(), 4u);
    EXPECT_FALSE(editor.GetSelectedSegments().empty());
    editor.mouseUp(MouseAt(editor, 532.0f, 220.0f, ctrl));
    EXPECT_TRUE(editor.keyPressed(juce::KeyPress(juce::KeyPress::deleteKey)));
    // The ends were selected too, but an open curve must keep them, so just the two inner
    // breakpoints go.
    EXPECT_EQ(Xs(f.points()), (std::vector<float>{0.0f, 1.0f}));
    EXPECT_TRUE(editor.GetSelectedPoints().empty());
    // In JUCE, returning false lets the key travel on to other components, so an unused delete is
    // not swallowed.
    EXPECT_FALSE(editor.keyPressed(juce::KeyPress(juce::KeyPress::deleteKey))) << "nothing selected";
}

TEST(FunctionEditor, DeletingTheOnlyBreakpointRestoresTheDefaultCurve)
{
    EditorFixture f(R"(reset-value="0.25")", "", Flat({0.1f}, 0.9f));
    ASSERT_EQ(f.Build(), "");
    f.tree.Show();
    ParamDataFunctionEditor& editor = f.editor();
    const juce::ModifierKeys ctrl(juce::ModifierKeys::commandModifier | juce::ModifierKeys::leftButtonModifier);
    editor.mouseDown(MouseAt(editor, 0.0f, 0.0f, ctrl));
    editor.mouseDrag(MouseAt(editor, 532.0f, 220.0f, ctrl, juce::Point<float>(0.0f, 0.0f)));
    ASSERT_EQ(editor.GetSelectedPoints().size(), 1u);
    EXPECT_TRUE(editor.keyPressed(juce::KeyPress(juce::KeyPress::backspaceKey)));
    ASSERT_EQ(f.points().size(), 1u);
    // The old breakpoint at (0.1, 0.9) is gone. A joined curve may lose its last breakpoint
    // because the default one, centred at the reset value, takes its place.
    EXPECT_NEAR(f.points()[0].x, 0.5f, 0.002f);
    EXPECT_NEAR(f.points()[0].y, 0.25f, 0.005f);
    EXPECT_TRUE(editor.GetSelectedPoints().empty());
    // The ends of a plain function survive a double click.
    EditorFixture plain(R"(edge-continuity="0")", "", Flat({0.0f, 0.5f, 1.0f}));
    ASSERT_EQ(plain.Build(), "");
    DraggablePoint& first = *plain.points()[0].point;
    first.mouseDoubleClick(MouseAt(first, 5.0f, 5.0f));
    // Fetched after the double click on the first one, which removes nothing; the double click on
    // this one does delete it.
    DraggablePoint& middle = *plain.points()[1].point;
    middle.mouseDoubleClick(MouseAt(middle, 5.0f, 5.0f));
    EXPECT_EQ(Xs(plain.points()), (std::vector<float>{0.0f, 1.0f}));
}

TEST(FunctionEditor, DraggingOneOfThreeSelectedPointsMovesThemAll)
{
    EditorFixture f("", "", Flat({0.1f, 0.3f, 0.5f, 0.7f, 0.9f}));
    ASSERT_EQ(f.Build(), "");
    f.tree.Show();
    ParamDataFunctionEditor& editor = f.editor();
    const juce::ModifierKeys ctrl(juce::ModifierKeys::commandModifier | juce::ModifierKeys::leftButtonModifier);
    // The band runs from 0.2 to 0.8 over the full height and so takes in the breakpoints at 0.3,
    // 0.5 and 0.7, indices 1 to 3.
    const juce::Point<float> down(f.Px(0.2f), 0.0f);
    editor.mouseDown(MouseAt(editor, down.x, down.y, ctrl));
    editor.mouseDrag(MouseAt(editor, f.Px(0.8f), 220.0f, ctrl, down));
    editor.mouseUp(MouseAt(editor, f.Px(0.8f), 220.0f, ctrl));
    ASSERT_EQ(editor.GetSelectedPoints().size(), 3u);
    std::vector<float> before;
    for (const FunctionPoint& bp : f.points())
        before.push_back(bp.pixelY);
    DraggablePoint& point = *f.points()[2].point;
    point.mouseDown(MouseAt(point, 5.0f, 5.0f));
    // Down by 40 pixels. From row 110 this ends at 150, well inside the drawing, so no limit
    // distorts the comparison.
    point.mouseDrag(MouseAt(point, 5.0f, 45.0f, {}, juce::Point<float>(5.0f, 5.0f)));
    point.mouseUp(MouseAt(point, 5.0f, 45.0f));
    for (size_t i = 0; i < 5; ++i)
        EXPECT_FLOAT_EQ(f.points()[i].pixelY, before[i] + (i >= 1 && i <= 3 ? 40.0f : 0.0f)) << i;
}

TEST(FunctionEditor, APointMenuOffersTheLoopEntriesByPosition)
{
    LoopFixture f("", Flat({0.0f, 0.2f, 0.4f, 0.6f, 0.8f}));
    ASSERT_EQ(f.Build(), "");
    ParamDataFunctionEditor& editor = f.editor();
    editor.SetFunctionMode(FunctionEditor::kLoopableEnvelope);
    editor.SetLoopEnd(3);
    editor.SetLoopStart(1);
    std::vector<std::string> offered;
    // Held by reference in the callback, so changing it later alters the reply to the next click;
    // 0 dismisses the menu.
    int answer = 0;
    editor.runMenu = [&](juce::PopupMenu& menu) {
        offered.clear();
        for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
            offered.push_back(it.getItem().text.toStdString());
        return answer;
    };
    const juce::ModifierKeys right(juce::ModifierKeys::rightButtonModifier);
    const auto rightClick = [&](int i) {
        DraggablePoint& point = *f.points()[static_cast<size_t>(i)].point;
        point.mouseDown(MouseAt(point, 5.0f, 5.0f, right));
        point.mouseUp(MouseAt(point, 5.0f, 5.0f, right));
    };
    // The loop runs from 1 to 3. A breakpoint before it can become the start, one after it can
    // become the end, and one inside can become either.
    rightClick(0);
    EXPECT_EQ(offered, (std::vector<std::string>{"Delete point", "Set loop start"}));
    rightClick(2);
    EXPECT_EQ(offered, (std::vector<std::string>{"Delete point", "Set loop start", "Set loop end"}));
    // The reply is the entry's id, not its place: "Set loop end" is 4 even where it is the second
    // entry offered.
    answer = 4;
    rightClick(4);
    EXPECT_EQ(offered, (std::vector<std::string>{"Delete point", "Set loop end"}));
    EXPECT_EQ(editor.GetLoopEnd(), 4);
}

TEST(FunctionEditor, SlotsRecolourClearAndMirror)
{
    EditorFixture f(R"(edge-continuity="1")", "", Flat({0.25f, 0.5f, 0.75f}, 0.2f));
    ASSERT_EQ(f.Build(), "");
    ParamDataFunctionEditor& editor = f.editor();
    // Slots are looked up by name and signature, and the result is a pointer, hence the checks
    // before some calls.
    const auto text = [&](const std::string& name) { return editor.GetSlotAs<void(const std::string&)>(name); };
    const auto plain = [&](const std::string& name) { return editor.GetSlotAs<void()>(name); };
    ASSERT_TRUE(text("SetCurveColor"));
    (*text("SetCurveColor"))("FF00FF00");
    for (const FunctionPoint& bp : f.points())
        EXPECT_EQ(bp.segment->colour.getARGB(), 0xFF00FF00u) << "the wrap segment too";
    (*text("SetPinColor"))("not a colour");
    // Text that is no colour does not throw; the pin takes whatever the shared parser makes of it.
    EXPECT_EQ(editor.pinColour.getARGB(), ParseHexColour("not a colour"));
    (*text("SetPointColor"))("FF123456");
    EXPECT_EQ(f.points()[1].point->colour.getARGB(), 0xFF123456u);

    ASSERT_TRUE(plain("MirrorVertical"));
    (*plain("MirrorVertical"))();
    EXPECT_NEAR(f.Stored()[0].y, 0.8f, 1e-5f);
    (*plain("MirrorHorizontal"))();
    // Mirroring sideways turns 0.75 into 0.25 and the reverse. The stored list must still run from
    // left to right, so the order is turned round as well.
    EXPECT_NEAR(f.Stored()[0].x, 0.25f, 1e-5f);
    EXPECT_NEAR(f.Stored()[2].x, 0.75f, 1e-5f);

    int resets = 0;
    DeclarativeUI::Signal<void()>* reset = editor.GetSignalAs<void()>("FunctionReset");
    ASSERT_NE(reset, nullptr);
    reset->connect([&resets] { ++resets; });
    // Id 1 is answered without looking at the menu, so this relies on the reset entry keeping that
    // id.
    editor.runMenu = [](juce::PopupMenu&) { return 1; }; // "Reset"
    editor.mouseDown(MouseAt(editor, 100.0f, 100.0f, juce::ModifierKeys(juce::ModifierKeys::rightButtonModifier)));
    // A joined curve resets to a single breakpoint, which the doubling below turns into two and
    // the clearing brings back to one.
    EXPECT_EQ(f.Stored().size(), 1u);
    EXPECT_EQ(resets, 1);
    ASSERT_TRUE(plain("Clear"));
    (*plain("DoubleCurve"))();
    EXPECT_EQ(f.Stored().size(), 2u);
    (*plain("Clear"))();
    EXPECT_EQ(f.Stored().size(), 1u);
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
