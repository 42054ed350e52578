/*
 * Drives both editor variants through XML, fake parameters and synthetic mouse events, then checks
 * parameter values, tool state and cursors. RegenRig owns the parameters and the widget tree: a
 * test fills the parameters through the constructor, builds the tree, and only then fetches the
 * editor. After that it either stores a value and notifies the editor, or sends a press, drags and
 * a release, and reads the points back from the parameters. Expected random targets come from a
 * default-seeded generator that has to draw in the same order as the editor's.
 */
#include "duvezezorizido/src/widgets/envelopes/MsegRegenDrawingFeature.h"

#include "duvezezorizido/src/widgets/BoundWidgetFakes_test.h"
#include "duvezezorizido/src/widgets/WidgetsTestSupport_test.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {
namespace {

using BasicRegen = MsegRegenDrawingFeature<BasicMultiPointEnvelopEditor>;
using LoopableRegen = MsegRegenDrawingFeature<LoopableMultipointEnvelopEditor>;

// A 400 x 200 editor of max-points m built from XML over parameters 1 .. :
// X and Y of each point (ids 2i + 1, 2i + 2), m - 1 tensions, the count,
// "Regen On", "Env Regen Amount", "Drawing Tool" (4 items), snapping (off)
// and, for the loopable tag, "Loop Start", "Sustain Point" and "Display Sust Point".
struct RegenRig
{
    // Needs at least one initial point and at least two as maxPoints: size() - 1 is unsigned, and
    // m - 1 is a divisor. More initial points than maxPoints would spill into the ids of the
    // tensions and the count.
    RegenRig(const std::string& tag, int maxPoints, const std::vector<juce::Point<float>>& initial,
             const std::string& settings = "", int loopStart = 0, int loopEnd = 1)
        : m(maxPoints), tree(Xml(tag, maxPoints, settings))
    {
        auto& params = tree.parameters.params;
        for (size_t i = 0; i < initial.size(); ++i) {
            params[XId(static_cast<int>(i))].value = initial[i].x;
            params[YId(static_cast<int>(i))].value = initial[i].y;
        }
        // At 0.5 the segments run straight, which the edge levels expected after drawing depend
        // on.
        for (int j = 0; j + 1 < m; ++j)
            params[2 * m + 1 + j].value = 0.5f;
        std::vector<std::string> items;
        for (int i = 0; i < m; ++i)
            items.push_back(std::to_string(i));
        params[CountId()].name = "EnvelopLastActivePointIndex";
        params[CountId()].items = items;
        // The parameter holds the last active index, not the count, scaled to 0..1. With 4 of 12
        // points it is 3 / 11, about 0.273, and Count() turns that back into round(0.273 * 11) + 1
        // = 4.
        params[CountId()].value = static_cast<float>(initial.size() - 1) / static_cast<float>(m - 1);
        params[RegenOnId()].name = "Regen On";
        params[AmountId()].name = "Env Regen Amount";
        params[ToolId()].name = "Drawing Tool";
        params[ToolId()].items = {"Off", "Step", "Rise", "Fall"};
        params[SnapId()].name = "Env Snap To Grid"; // makes the editor read "grid-size"
        // The loop parameters are filled in for both tags, but the basic tag's XML does not list
        // their ids, so they never reach that editor.
        params[StartId()].name = "Env Loop Start";
        params[StartId()].items = items;
        params[StartId()].value = static_cast<float>(loopStart) / static_cast<float>(m - 1);
        params[SustainId()].name = "Env Sustain Point";
        params[SustainId()].items = items;
        params[SustainId()].value = static_cast<float>(loopEnd) / static_cast<float>(m - 1);
        params[DisplayId()].name = "Env Display Sust Point";
        params[DisplayId()].value = 1.0f;
    }
    // Settings are pasted into the opening tag as they are, so they must be complete attributes
    // such as link-first-last="1".
    static std::string Xml(const std::string& tag, int maxPoints, const std::string& settings)
    {
        std::string xml = "<" + tag + R"( title="Env" x="0" y="0" w="400" h="200" segment-color="FF00FF00" )"
                          + R"(widgets-scale="0.25" grid-size="4" max-points=")" + std::to_string(maxPoints)
                          + "\" " + settings + ">";
        // The loopable tag takes three more ids. With 4 points the basic editor is given 1 to 16
        // and the loopable one 1 to 19.
        const int last = tag.find("loopable") != std::string::npos ? 3 * maxPoints + 7 : 3 * maxPoints + 4;
        for (int i = 1; i <= last; ++i)
            xml += R"(<multiple_params param=")" + std::to_string(i) + R"("/>)";
        return xml + "</" + tag + ">";
    }
    // Point ids do not depend on m, while the ids from the count onwards move with it. With m = 4
    // the points take 1 to 8, the tensions 9 to 11 and the count 12.
    static int XId(int i) { return 2 * i + 1; }
    static int YId(int i) { return 2 * i + 2; }
    int CountId() const { return 3 * m; }
    int RegenOnId() const { return 3 * m + 1; }
    int AmountId() const { return 3 * m + 2; }
    int ToolId() const { return 3 * m + 3; }
    int SnapId() const { return 3 * m + 4; }
    int StartId() const { return 3 * m + 5; }
    int SustainId() const { return 3 * m + 6; }
    int DisplayId() const { return 3 * m + 7; }

    template <typename Widget>
    Widget& Editor()
    {
        return tree.As<Widget>("Env");
    }
    float& Value(int id) { return tree.parameters.params[id].value; }
    // The value is stored before the call because the notification carries just the id, and the
    // editor reads the value back through its controller. Writing through Value() alone tells the
    // editor nothing.
    void Set(IViewControlled& view, int id, float value)
    {
        Value(id) = value;
        view.UpdateViewFromModel(id);
    }
    // Four items span 0..1 in three steps, so tool 2 is stored as 2/3 and must come back as item
    // index 2.
    void SetTool(IViewControlled& view, int tool) { Set(view, ToolId(), static_cast<float>(tool) / 3.0f); }
    int Count() { return static_cast<int>(std::lround(Value(CountId()) * static_cast<float>(m - 1))) + 1; }
    // Stops at the active count, so values left in the ids of inactive points cannot affect a
    // comparison.
    std::vector<float> Levels()
    {
        std::vector<float> levels;
        for (int i = 0; i < Count(); ++i)
            levels.push_back(Value(YId(i)));
        return levels;
    }

    int m;
    widgettest::BoundTree tree;
};

// Both positions are relative to the widget. The last argument marks the event as dragged once the
// pointer has left the place of the press.
juce::MouseEvent Mouse(juce::Component& widget, juce::Point<float> down, juce::Point<float> at,
                       juce::ModifierKeys::Flags button)
{
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at, juce::ModifierKeys(button), 0.0f,
                            0.0f, 0.0f, 0.0f, 0.0f, &widget, &widget, juce::Time::getCurrentTime(), down,
                            juce::Time::getCurrentTime(), 1, down != at);
}

// A press at from, drags through the points, a release at the last one.
void Stroke(juce::Component& widget, juce::Point<float> from, const std::vector<juce::Point<float>>& through,
            juce::ModifierKeys::Flags button)
{
    // An empty list makes this a plain click.
    widget.mouseDown(Mouse(widget, from, from, button));
    juce::Point<float> at = from;
    for (const juce::Point<float> next : through) {
        at = next;
        widget.mouseDrag(Mouse(widget, from, at, button));
    }
    // The release carries no button, so the editor has to know from its own state which gesture is
    // ending.
    widget.mouseUp(Mouse(widget, from, at, juce::ModifierKeys::noModifiers));
}

const std::vector<juce::Point<float>> kRamp{{0.0f, 0.2f}, {1.0f / 3.0f, 0.4f}, {2.0f / 3.0f, 0.6f}, {1.0f, 0.8f}};

// The targets a fresh standard generator gives for these levels.
std::vector<float> FreshTargets(const std::vector<float>& levels, std::mt19937& generator)
{
    // The generator is passed by reference so that a second call continues the sequence. Each
    // level takes one draw, in point order, and targets are not clamped: a level of 0.8 can aim as
    // high as 1.8.
    std::uniform_real_distribution<float> offset(-1.0f, 1.0f);
    std::vector<float> targets;
    for (const float level : levels)
        targets.push_back(level + offset(generator));
    return targets;
}

TEST(MsegRegenDrawingFeature, RegenOnDrawsTargetsTheAmountBlendsTowards)
{
    RegenRig rig("regen-drawing_multisegment", 4, kRamp);
    ASSERT_EQ(rig.tree.Build(), "");
    BasicRegen& editor = rig.Editor<BasicRegen>();
    ASSERT_TRUE(editor.isVisible());
    const std::vector<float> base = rig.Levels();
    ASSERT_EQ(base.size(), 4u);

    rig.Set(editor, rig.AmountId(), 0.7f);
    EXPECT_EQ(rig.Levels(), base) << "no amount applies before a regeneration";
    rig.Set(editor, rig.RegenOnId(), 0.5f);
    EXPECT_FALSE(editor.Tools().IsRegenerating()) << "0.5 is not on";

    rig.Set(editor, rig.RegenOnId(), 1.0f);
    ASSERT_TRUE(editor.Tools().IsRegenerating());
    std::mt19937 generator;
    const std::vector<float> targets = FreshTargets(base, generator);
    EXPECT_EQ(editor.Tools().GetTargetLevels(), targets);

    // Each amount blends from the stored base, not from the previous result. A base of 0.2 with a
    // target of 1.0 gives 0.6 at 0.5, and a target of -0.5 is clamped to 0 at full amount. Ending
    // on 0.0 shows that the base comes back even after such clamping.
    for (const float amount : {1.0f, 0.5f, 0.0f}) {
        SCOPED_TRACE(amount);
        rig.Set(editor, rig.AmountId(), amount);
        const std::vector<float> levels = rig.Levels();
        for (size_t i = 0; i < base.size(); ++i)
            EXPECT_NEAR(levels[i], std::clamp(base[i] + (targets[i] - base[i]) * amount, 0.0f, 1.0f), 1e-5f);
    }

    rig.Set(editor, rig.AmountId(), 1.0f);
    const std::vector<float> frozen = rig.Levels();
    rig.Set(editor, rig.RegenOnId(), 0.0f);
    rig.Set(editor, rig.AmountId(), 0.0f);
    EXPECT_EQ(rig.Levels(), frozen) << "off freezes the envelope where the amount left it";

    // The amount is still 0 at this point, and the base is compared exactly with the frozen
    // levels. The local generator has already made four draws, so these targets match only if the
    // editor did not reseed.
    rig.Set(editor, rig.RegenOnId(), 1.0f);
    EXPECT_EQ(editor.Tools().GetBaseLevels(), frozen) << "on again starts from the current levels";
    EXPECT_EQ(editor.Tools().GetTargetLevels(), FreshTargets(frozen, generator)) << "the sequence goes on";
}

TEST(MsegRegenDrawingFeature, EveryInstanceDrawsTheSameSequence)
{
    std::vector<std::vector<float>> drawn;
    // Each pass builds a new rig. A generator shared between instances would carry on in the
    // second pass and give different targets.
    for (int instance = 0; instance < 2; ++instance) {
        RegenRig rig("regen-drawing_loopablemultisegment", 4, kRamp, R"(link-first-last="1")", 1, 2);
        ASSERT_EQ(rig.tree.Build(), "");
        LoopableRegen& editor = rig.Editor<LoopableRegen>();
        rig.Set(editor, rig.RegenOnId(), 1.0f);
        drawn.push_back(editor.Tools().GetTargetLevels());
        ASSERT_EQ(drawn.back().size(), 4u);
        // The last target is compared with the first point's base level, not with its target. The
        // link must still leave both ends equal once the amount is applied.
        EXPECT_EQ(drawn.back()[3], editor.Tools().GetBaseLevels()[0]) << "linked: the last aims at the first level";
        rig.Set(editor, rig.AmountId(), 1.0f);
        const std::vector<float> levels = rig.Levels();
        EXPECT_EQ(levels.front(), levels.back());
        EXPECT_EQ(editor.GetLoopStart(), 1) << "the loop stays";
        EXPECT_EQ(editor.GetLoopEnd(), 2);
    }
    EXPECT_EQ(drawn[0], drawn[1]);
}

TEST(MsegRegenDrawingFeature, HiddenChangesGoToTheEditor)
{
    RegenRig rig("regen-drawing_multisegment", 4, kRamp);
    ASSERT_EQ(rig.tree.Build(), "");
    BasicRegen& editor = rig.Editor<BasicRegen>();
    editor.setVisible(false);
    // The value is stored, yet regeneration must not start, because the editor is hidden when the
    // notification arrives.
    rig.Set(editor, rig.RegenOnId(), 1.0f);
    EXPECT_FALSE(editor.Tools().IsRegenerating());
    editor.setVisible(true);
    // This stores the same 1.0 again; it is the notification to a visible editor that starts
    // regeneration.
    rig.Set(editor, rig.RegenOnId(), 1.0f);
    ASSERT_TRUE(editor.Tools().IsRegenerating());
    const std::vector<float> before = rig.Levels();
    // Regeneration is still on here, so visibility alone is what keeps the amount from moving the
    // levels.
    editor.setVisible(false);
    rig.Set(editor, rig.AmountId(), 1.0f);
    EXPECT_EQ(rig.Levels(), before);
}

// A flat envelope at half height; one press at (150, 60) in column 1 of a
// 4-column grid. The editor's own press inserts a point there first, so the
// column's edges take the curve through it: y 73 at x 100, y 68 at x 200.
TEST(MsegRegenDrawingFeature, EachToolPaintsItsShapeInTheColumn)
{
    // The flags tell which inner corner of the column takes the pointer's level; the other drops
    // to the bottom. Tool 2 rises from the bottom left to the pointer at the right, and tool 3 is
    // its mirror image.
    const struct
    {
        int tool;
        bool leftAtPointer;
        bool rightAtPointer;
    } rows[] = {{1, true, true}, {2, false, true}, {3, true, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.tool);
        RegenRig rig("regen-drawing_multisegment", 12, {{0.0f, 0.5f}, {1.0f, 0.5f}});
        ASSERT_EQ(rig.tree.Build(), "");
        BasicRegen& editor = rig.Editor<BasicRegen>();
        rig.SetTool(editor, row.tool);
        ASSERT_EQ(editor.Tools().GetTool(), row.tool);
        Stroke(editor, {150.0f, 60.0f}, {}, juce::ModifierKeys::leftButtonModifier);
        // Two end points and four for the column. The point that the press inserted at x 150 lies
        // inside the column and must be gone.
        ASSERT_EQ(rig.Count(), 6);
        const float pointer = editor.PixelToY(60);
        const float bottom = std::clamp(editor.PixelToY(200), 0.0f, 1.0f);
        // Column 1 covers pixels 100 to 200, or 0.25 to 0.5. Each edge has two points at the same
        // x: the outer one holds the old curve and the inner one the tool's shape, so the level
        // jumps there.
        const float xs[] = {0.0f, 0.25f, 0.25f, 0.5f, 0.5f, 1.0f};
        // The edge levels lie on straight lines through the inserted point. From (0, 100) to (150,
        // 60) the line is at 100 - 40 * 100 / 150 = 73 at x 100; from (150, 60) to (400, 100) it
        // is at 60 + 40 * 50 / 250 = 68 at x 200.
        const float ys[] = {0.5f,
                            editor.PixelToY(73),
                            row.leftAtPointer ? pointer : bottom,
                            row.rightAtPointer ? pointer : bottom,
                            editor.PixelToY(68),
                            0.5f};
        for (int i = 0; i < 6; ++i) {
            SCOPED_TRACE(i);
            EXPECT_NEAR(rig.Value(RegenRig::XId(i)), xs[i], 0.01f);
            EXPECT_NEAR(rig.Value(RegenRig::YId(i)), ys[i], 0.01f);
        }
        EXPECT_EQ(editor.Tools().GetLastColumn(), -1) << "the release forgets the column";
        EXPECT_TRUE(editor.getMouseCursor() == editor.GetDrawingCursor());
        rig.SetTool(editor, 0);
        EXPECT_TRUE(editor.getMouseCursor() == juce::MouseCursor(juce::MouseCursor::CrosshairCursor));
    }
}

// Neighbouring columns share their edge point; the last column keeps the
// envelope's end.
TEST(MsegRegenDrawingFeature, AStrokeAcrossColumnsGivesEachFourPoints)
{
    RegenRig rig("regen-drawing_multisegment", 16, {{0.0f, 0.5f}, {1.0f, 0.5f}});
    ASSERT_EQ(rig.tree.Build(), "");
    BasicRegen& editor = rig.Editor<BasicRegen>();
    rig.SetTool(editor, 1);
    // The first drag stays in column 1 and repaints it, so that column ends at y 80 rather than at
    // the 60 of the press. The next two drags enter columns 2 and 3.
    Stroke(editor, {150.0f, 60.0f}, {{170.0f, 80.0f}, {250.0f, 80.0f}, {350.0f, 120.0f}},
           juce::ModifierKeys::leftButtonModifier);
    // Index 0 is the start and 1 the outer left edge of column 1. Each column then adds two inner
    // points and one at its right edge, shared with the next column; for column 3 that is the
    // envelope's end at index 10.
    ASSERT_EQ(rig.Count(), 11);
    const float inner[] = {editor.PixelToY(80), editor.PixelToY(80), editor.PixelToY(120)};
    for (int c = 0; c < 3; ++c) {
        SCOPED_TRACE(c);
        // The inner pairs sit at indices 2 and 3, 5 and 6, 8 and 9, with the shared edge points at
        // 4 and 7 between them.
        const int left = 2 + 3 * c;
        EXPECT_NEAR(rig.Value(RegenRig::XId(left)), 0.25f * static_cast<float>(c + 1), 0.01f);
        EXPECT_NEAR(rig.Value(RegenRig::XId(left + 1)), 0.25f * static_cast<float>(c + 2), 0.01f);
        EXPECT_NEAR(rig.Value(RegenRig::YId(left)), inner[c], 0.01f);
        EXPECT_NEAR(rig.Value(RegenRig::YId(left + 1)), inner[c], 0.01f);
    }
    EXPECT_NEAR(rig.Value(RegenRig::YId(10)), 0.5f, 0.01f) << "the end point stays";
}

// Painted from column 2 back into column 1: the column painted first keeps
// its flat top, the shared edge taking neither of its inner points.
TEST(MsegRegenDrawingFeature, AStrokeBackIntoTheColumnBeforeKeepsThatColumnsShape)
{
    RegenRig rig("regen-drawing_multisegment", 16, {{0.0f, 0.5f}, {1.0f, 0.5f}});
    ASSERT_EQ(rig.tree.Build(), "");
    BasicRegen& editor = rig.Editor<BasicRegen>();
    rig.SetTool(editor, 1);
    // The press paints column 2, from 0.5 to 0.75, and the drag then paints column 1, from 0.25 to
    // 0.5, so the two meet at 0.5.
    Stroke(editor, {250.0f, 60.0f}, {{150.0f, 120.0f}}, juce::ModifierKeys::leftButtonModifier);
    // The level with which the envelope leaves (last point at x) or reaches (first point at x) a place.
    const auto levelAt = [&rig](float x, bool leaving) {
        float level = -1.0f;
        for (int i = 0; i < rig.Count(); ++i)
            if (std::abs(rig.Value(RegenRig::XId(i)) - x) < 0.01f && (leaving || level < 0.0f))
                level = rig.Value(RegenRig::YId(i));
        return level;
    };
    const float first = editor.PixelToY(60);
    const float second = editor.PixelToY(120);
    EXPECT_NEAR(levelAt(0.25f, true), second, 0.01f);
    EXPECT_NEAR(levelAt(0.5f, false), second, 0.01f);
    EXPECT_NEAR(levelAt(0.5f, true), first, 0.01f);
    EXPECT_NEAR(levelAt(0.75f, false), first, 0.01f);
}

TEST(MsegRegenDrawingFeature, TheRightButtonErasesThePointsInItsRange)
{
    // The five points sit at pixels 0, 100, 200, 300 and 400. A range from 90 to 310 takes the
    // three inner ones, while 100 to 200 takes the points exactly on its ends as well. The last
    // row presses right on a point but has no width, so nothing goes.
    const struct
    {
        const char* name;
        float from;
        float to;
        std::vector<float> xsLeft;
    } rows[] = {
        {"inner points", 90.0f, 310.0f, {0.0f, 1.0f}},
        {"both ends included", 100.0f, 200.0f, {0.0f, 0.75f, 1.0f}},
        {"never point 0", 0.0f, 120.0f, {0.0f, 0.5f, 0.75f, 1.0f}},
        {"leftwards", 310.0f, 290.0f, {0.0f, 0.25f, 0.5f, 1.0f}},
        {"no range", 100.0f, 100.0f, {0.0f, 0.25f, 0.5f, 0.75f, 1.0f}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        RegenRig rig("regen-drawing_multisegment", 8,
                     {{0.0f, 0.5f}, {0.25f, 0.5f}, {0.5f, 0.5f}, {0.75f, 0.5f}, {1.0f, 0.5f}},
                     R"(cursor-color="FF00FF00")");
        ASSERT_EQ(rig.tree.Build(), "");
        BasicRegen& editor = rig.Editor<BasicRegen>();
        // The drag runs at y 50 to 60 while the points lie at half height, so x alone decides what
        // is erased.
        const juce::Point<float> from{row.from, 50.0f};
        editor.mouseDown(Mouse(editor, from, from, juce::ModifierKeys::rightButtonModifier));
        const juce::Point<float> to{row.to, 60.0f};
        editor.mouseDrag(Mouse(editor, from, to, juce::ModifierKeys::rightButtonModifier));
        const juce::Rectangle<int> range = editor.Tools().GetEraseRect();
        // The shade has to be checked before the release, which clears the range. The image starts
        // transparent, so the pixel shows the cursor colour's green at the shade's own alpha of 38
        // out of 255. The row without a range has no pixel to sample.
        if (range.getWidth() > 0) {
            juce::Image image(juce::Image::ARGB, 400, 200, true);
            juce::Graphics g(image);
            editor.PaintHighlightOverlay(g);
            const juce::Colour shade = image.getPixelAt(range.getCentreX(), 100);
            EXPECT_EQ(shade.getAlpha(), 38);
            EXPECT_EQ(shade.getGreen(), 255);
            EXPECT_EQ(shade.getRed(), 0);
        }
        editor.mouseUp(Mouse(editor, from, to, juce::ModifierKeys::noModifiers));
        ASSERT_EQ(rig.Count(), static_cast<int>(row.xsLeft.size()));
        for (size_t i = 0; i < row.xsLeft.size(); ++i)
            EXPECT_NEAR(rig.Value(RegenRig::XId(static_cast<int>(i))), row.xsLeft[i], 0.01f) << i;
        EXPECT_EQ(editor.Tools().GetEraseRect().getWidth(), 0);
    }
}

// Erasing or painting over the loop keeps a loop inside the points, written
// to its parameters.
TEST(MsegRegenDrawingFeature, TheLoopStaysValidWhenItsPointsAreErasedOrPainted)
{
    // Erasing point 1 from a loop 1..3 moves the end down to 2 and the start back to 0. Erasing
    // points 1 and 2 of a loop 1..2 leaves 0..1, where index 1 is the former point 3. The paint
    // row's expected loop is not compared, as its zeros only fill the fields.
    const struct
    {
        const char* name;
        int start;
        int end;
        float from;
        float to;
        int tool;
        int loopStart;
        int loopEnd;
    } rows[] = {
        {"erase the loop start", 1, 3, 90.0f, 110.0f, 0, 0, 2},
        {"erase before the loop", 2, 3, 90.0f, 110.0f, 0, 1, 2},
        {"erase the whole loop", 1, 2, 90.0f, 210.0f, 0, 0, 1},
        {"paint before the loop", 2, 3, 150.0f, 150.0f, 1, 0, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        RegenRig rig("regen-drawing_loopablemultisegment", 12,
                     {{0.0f, 0.5f}, {0.25f, 0.5f}, {0.5f, 0.5f}, {0.75f, 0.5f}, {1.0f, 0.5f}}, "", row.start,
                     row.end);
        ASSERT_EQ(rig.tree.Build(), "");
        LoopableRegen& editor = rig.Editor<LoopableRegen>();
        ASSERT_EQ(editor.GetLoopStart(), row.start);
        ASSERT_EQ(editor.GetLoopEnd(), row.end);
        if (row.tool != 0) {
            rig.SetTool(editor, row.tool);
            Stroke(editor, {row.from, 60.0f}, {}, juce::ModifierKeys::leftButtonModifier);
        } else {
            Stroke(editor, {row.from, 60.0f}, {{row.to, 60.0f}}, juce::ModifierKeys::rightButtonModifier);
        }
        const int count = rig.Count();
        // These bounds hold for each row, painting included: the start lies strictly before the
        // end, and both name active points.
        EXPECT_GE(editor.GetLoopStart(), 0);
        EXPECT_LT(editor.GetLoopStart(), editor.GetLoopEnd());
        EXPECT_LT(editor.GetLoopEnd(), count);
        if (row.tool == 0) {
            EXPECT_EQ(editor.GetLoopStart(), row.loopStart);
            EXPECT_EQ(editor.GetLoopEnd(), row.loopEnd);
        }
        // Loop indices are stored divided by m - 1, which is 11 for 12 points, so a start of 1 is
        // stored as 1/11. This shows that the new loop reached the parameters and not just the
        // editor.
        EXPECT_NEAR(rig.Value(rig.StartId()) * 11.0f, static_cast<float>(editor.GetLoopStart()), 1e-4f);
        EXPECT_NEAR(rig.Value(rig.SustainId()) * 11.0f, static_cast<float>(editor.GetLoopEnd()), 1e-4f);
    }
}

TEST(MsegRegenDrawingFeature, TheCentresFollowThePoints)
{
    RegenRig rig("regen-drawing_loopablemultisegment", 12, kRamp, "", 1, 2);
    ASSERT_EQ(rig.tree.Build(), "");
    LoopableRegen& editor = rig.Editor<LoopableRegen>();
    // The size assertion returns from the lambda alone, which keeps the loop from indexing past a
    // short list; the test body itself carries on.
    const auto check = [&] {
        const std::vector<juce::Point<int>>& centres = editor.Tools().GetCentres();
        ASSERT_EQ(static_cast<int>(centres.size()), editor.GetActivePointCount());
        for (int i = 0; i < editor.GetActivePointCount(); ++i)
            EXPECT_EQ(centres[static_cast<size_t>(i)], editor.Point(i).GetCentre()) << i;
    };
    // The first check covers the list built on loading, and the later ones cover what the listener
    // callbacks made of it.
    check();
    rig.SetTool(editor, 2);
    Stroke(editor, {250.0f, 40.0f}, {{260.0f, 30.0f}}, juce::ModifierKeys::leftButtonModifier);
    check();
    // The drawing tool is still selected here, so this also exercises the right button erasing
    // while a tool is active.
    Stroke(editor, {90.0f, 40.0f}, {{210.0f, 40.0f}}, juce::ModifierKeys::rightButtonModifier);
    check();
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
