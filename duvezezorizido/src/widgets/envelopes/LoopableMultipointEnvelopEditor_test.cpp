/*
 * Builds a four-point loop envelope editor from XML over fake parameters and checks how its loop
 * follows model changes, pin drags, double clicks and point insertions or removals. LoopRig fills
 * the parameters first; a test may still adjust them, then calls Build on the tree and works
 * through Editor(). Set stands for a change coming from the model, direct calls on the editor
 * stand for the user, and the checks compare the editor's indices with the values left in the
 * parameters. Indices travel as index / 3, because max-points is 4.
 */
#include "duvezezorizido/src/widgets/envelopes/LoopableMultipointEnvelopEditor.h"

#include "duvezezorizido/src/DeclarativeUI/UIBuilderTestSupport_test.h"
#include "duvezezorizido/src/graphics/VellmarImageManager.h"
#include "duvezezorizido/src/widgets/BoundWidgetFakes_test.h"
#include "duvezezorizido/src/widgets/WidgetsTestSupport_test.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {
namespace {

// A 400 x 200 editor of 4 points at x 0, 100, 200 and 400 built from XML over
// parameters 1 .. 15: X and Y of each point, three tensions, then the count,
// "Loop Start", "Sustain Point" and "Display Sust Point" (4 items each).
struct LoopRig
{
    // These ids equal the 1-based place of their multiple_params element in the XML. Point i has
    // its X at id 1 + 2 * i and its Y at 2 + 2 * i, the tensions are 9 to 11 and the point count
    // is 12.
    static constexpr int kStart = 13;
    static constexpr int kSustain = 14;
    static constexpr int kDisplay = 15;

    // Fills the parameters but does not build the editor, so that a test can still change a value
    // or show the tree before Build reads them. start and sustain are point indices 0 .. 3.
    LoopRig(int start, int sustain, bool loop, const std::string& settings = "")
        : tree(Xml(settings))
    {
        auto& params = tree.parameters.params;
        const float xs[] = {0.0f, 0.25f, 0.5f, 1.0f};
        // X goes to ids 1, 3, 5 and 7. The Y values keep their default, which puts the points on
        // level 0 unless a test sets them.
        for (int i = 0; i < 4; ++i)
            params[1 + 2 * i].value = xs[i];
        params[12].name = "EnvelopLastActivePointIndex";
        params[kStart].name = "Env Loop Start";
        params[kSustain].name = "Env Sustain Point";
        params[kDisplay].name = "Env Display Sust Point";
        for (const int id : {12, kStart, kSustain})
            params[id].items = {"0", "1", "2", "3"};
        // Holds the index of the last active point, not the number of points: 1.0 is index 3 and
        // so four points, while 2 / 3 is index 2 and so three.
        params[12].value = 1.0f;
        params[kStart].value = static_cast<float>(start) / 3.0f;
        params[kSustain].value = static_cast<float>(sustain) / 3.0f;
        params[kDisplay].value = loop ? 1.0f : 0.0f;
    }
    static std::string Xml(const std::string& settings)
    {
        // The extra settings go inside the opening tag, after the fixed attributes, so they must
        // be written as attributes and must not repeat one given here. The opaque green segment
        // colour is what the colour tests expect later.
        std::string xml = R"(<loopablemultisegment title="Env" x="0" y="0" w="400" h="200" segment-color="FF00FF00" )"
                          R"(widgets-scale="0.25" max-points="4" )" + settings + ">";
        // The order of these elements gives the parameters their roles, so it has to stay the
        // order of the ids.
        for (int i = 1; i <= 15; ++i)
            xml += R"(<multiple_params param=")" + std::to_string(i) + R"("/>)";
        return xml + "</loopablemultisegment>";
    }
    LoopableMultipointEnvelopEditor& Editor() { return tree.As<LoopableMultipointEnvelopEditor>("Env"); }
    float Value(int id) { return tree.parameters.params[id].value; }
    // Writes the fake parameter directly and then notifies the editor, as a change from the model
    // would arrive. What the parameter holds afterwards is therefore this value unless the editor
    // wrote a corrected one back.
    void Set(int id, int index)
    {
        tree.parameters.params[id].value = static_cast<float>(index) / 3.0f;
        Editor().UpdateViewFromModel(id);
    }
    widgettest::BoundTree tree;
};

TEST(LoopableMultipointEnvelopEditor, TheLoopIsReadFromItsNamedParameters)
{
    LoopRig rig(1, 2, true);
    ASSERT_EQ(rig.tree.Build(), "");
    LoopableMultipointEnvelopEditor& editor = rig.Editor();
    ASSERT_EQ(editor.GetActivePointCount(), 4);
    EXPECT_TRUE(editor.IsLoopDisplayed());
    EXPECT_EQ(editor.GetLoopStart(), 1);
    EXPECT_EQ(editor.GetLoopEnd(), 2);
    EXPECT_EQ(editor.Pin(0).getName().toStdString(), "EnvStartPin");
    // Point 1 has x 0.25, which is 100 of the 400 pixels, and point 2 has 0.5, which is 200. The
    // start pin extends to the right of its point and the end pin to the left of its own, so both
    // lie inside the loop.
    EXPECT_EQ(editor.Pin(0).getX(), 100) << "the start pin's left edge on point 1";
    EXPECT_EQ(editor.Pin(1).getRight(), 200) << "the end pin's right edge on point 2";
    EXPECT_TRUE(editor.Pin(1).isVisible());
}

// Each row: the loop before, the "Sustain Point" received, the loop after and
// the indices then held by the two parameters.
TEST(LoopableMultipointEnvelopEditor, ASustainPointFromTheModelKeepsAValidLoop)
{
    // The received end wins where it can and the start gives way: an end of 1 on a start of 1
    // moves the start to 0, or leaves both on one point with support-empty-loop. The end itself is
    // corrected when it is 0 with the start already at 0, which gives 1, and when it is the last
    // point without loop-on-last-point, where 3 becomes 2.
    const struct
    {
        const char* name;
        const char* settings;
        int start;
        int end;
        int received;
        int loopStart;
        int loopEnd;
    } rows[] = {
        // The start goes before the first point.
        {"end 0 with the start at 1", "", 1, 2, 0, -1, 0},
        {"end 0 with empty loops", R"(support-empty-loop="1")", 1, 2, 0, 0, 0},
        {"end on the start", "", 1, 2, 1, 0, 1},
        {"end 0 with the start at 0", "", 0, 2, 0, 0, 1},
        {"end on the last point", "", 0, 1, 3, 0, 2},
        {"end on the last point allowed", R"(loop-on-last-point="1")", 0, 1, 3, 0, 3},
        {"end inside", "", 0, 1, 2, 0, 2},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        LoopRig rig(row.start, row.end, true, row.settings);
        ASSERT_EQ(rig.tree.Build(), "");
        LoopableMultipointEnvelopEditor& editor = rig.Editor();
        // Makes sure that building left the row's loop alone, so that the changes checked below
        // come from the received sustain point.
        ASSERT_EQ(editor.GetLoopStart(), row.start);
        rig.Set(LoopRig::kSustain, row.received);
        EXPECT_EQ(editor.GetLoopStart(), row.loopStart);
        EXPECT_EQ(editor.GetLoopEnd(), row.loopEnd);
        // The loop start -1 reaches its parameter as 0, inside the normalized range.
        EXPECT_FLOAT_EQ(rig.Value(LoopRig::kStart), static_cast<float>(std::max(row.loopStart, 0)) / 3.0f);
        // The corrected end is written back to the parameter that delivered it: a received 3 that
        // becomes 2 leaves 2 / 3 there, so model and editor agree again.
        EXPECT_FLOAT_EQ(rig.Value(LoopRig::kSustain), static_cast<float>(row.loopEnd) / 3.0f);
        if (row.loopStart < 0)
            EXPECT_EQ(editor.Pin(0).getX(), -1) << "no point: centre x -1";
        else
            EXPECT_GE(editor.Pin(0).getX(), 0);
    }
}

TEST(LoopableMultipointEnvelopEditor, ALoopStartBeyondTheEndMovesTheEnd)
{
    // The loop starts as 0 .. 1 and the start is then set to 2, past the end. The start is kept
    // and the end becomes start + 1 = 3. loop-on-last-point is not set here, so this path is not
    // held to the limit that applies to a received end.
    LoopRig rig(0, 1, true);
    ASSERT_EQ(rig.tree.Build(), "");
    rig.Set(LoopRig::kStart, 2);
    EXPECT_EQ(rig.Editor().GetLoopStart(), 2);
    EXPECT_EQ(rig.Editor().GetLoopEnd(), 3) << "the end follows, even onto the last point";
    EXPECT_FLOAT_EQ(rig.Value(LoopRig::kSustain), 1.0f);
}

TEST(LoopableMultipointEnvelopEditor, PinsSnapToPointsInsideTheLoopRules)
{
    // Unlike a start received from the model, a dragged pin does not push the other one along: it
    // stops at the nearest index the rules allow. From the loop 1 .. 2, a start pin dragged to
    // point 2 stays on 1 unless empty loops are supported.
    const struct
    {
        const char* settings;
        int pin;
        int towards;
        int loopStart;
        int loopEnd;
    } rows[] = {
        {"", 0, 2, 1, 2},                         // the start stays before the end
        {R"(support-empty-loop="1")", 0, 2, 2, 2}, // both on one point
        {"", 1, 3, 1, 2},                         // the end never on the last point
        {R"(loop-on-last-point="1")", 1, 3, 1, 3},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.pin) + " " + row.settings);
        LoopRig rig(1, 2, true, row.settings);
        ASSERT_EQ(rig.tree.Build(), "");
        LoopableMultipointEnvelopEditor& editor = rig.Editor();
        const int xs[] = {0, 100, 200, 400};
        // A drag counts only between a press and a release of the pin, so this one, sent before
        // any press, must leave the loop as it was built.
        editor.OnPinDragged(row.pin, {xs[row.towards], 0});
        EXPECT_EQ(editor.GetLoopEnd(), 2) << "a pin not pressed is ignored";
        editor.OnPinPressed(row.pin);
        // Three pixels short of the target point, to show that the position snaps to a point: x
        // 197 counts as point 2 at 200.
        editor.OnPinDragged(row.pin, {xs[row.towards] - 3, 0});
        // The return value names the pin that was being dragged, which proves that the press was
        // remembered until the release.
        EXPECT_EQ(editor.OnPinReleased(row.pin), row.pin);
        EXPECT_EQ(editor.GetLoopStart(), row.loopStart);
        EXPECT_EQ(editor.GetLoopEnd(), row.loopEnd);
        EXPECT_FLOAT_EQ(rig.Value(LoopRig::kStart), static_cast<float>(row.loopStart) / 3.0f);
        EXPECT_FLOAT_EQ(rig.Value(LoopRig::kSustain), static_cast<float>(row.loopEnd) / 3.0f);
    }
}

TEST(LoopableMultipointEnvelopEditor, ADoubleClickSetsTheSustainPointOnlyInTheSustainDisplay)
{
    for (const bool loop : {true, false}) {
        SCOPED_TRACE(loop);
        LoopRig rig(0, 1, loop);
        ASSERT_EQ(rig.tree.Build(), "");
        LoopableMultipointEnvelopEditor& editor = rig.Editor();
        const juce::MouseEvent click = widgettest::EventAt(editor, 200, 100, 2);
        // The sustain point starts at 1. In the sustain display the click moves it to 2, and in
        // the loop display it stays at 1, because there the pins set the loop end.
        editor.OnPointDoubleClick(editor.Point(2), 2, click);
        EXPECT_EQ(editor.GetLoopEnd(), loop ? 1 : 2);
        // Neither the first nor, without loop-on-last-point, the last point.
        editor.OnPointDoubleClick(editor.Point(3), 3, click);
        editor.OnPointDoubleClick(editor.Point(0), 0, click);
        EXPECT_EQ(editor.GetLoopEnd(), loop ? 1 : 2);
        // The refused clicks must leave the parameter alone too: it holds 2 / 3 from the accepted
        // click, or the initial 1 / 3 in the loop display.
        EXPECT_FLOAT_EQ(rig.Value(LoopRig::kSustain), (loop ? 1.0f : 2.0f) / 3.0f);
    }
}

TEST(LoopableMultipointEnvelopEditor, PinsShowOnlyWhileTheLoopIsShownAndEditable)
{
    LoopRig rig(1, 2, true);
    ASSERT_EQ(rig.tree.Build(), "");
    LoopableMultipointEnvelopEditor& editor = rig.Editor();
    // Hiding is not enough, since the pins must also stop taking the mouse; this is why both
    // visibility and the enabled state are checked.
    editor.SetStatus(1);
    EXPECT_FALSE(editor.Pin(0).isVisible());
    EXPECT_FALSE(editor.Pin(1).isEnabled());
    editor.SetStatus(3);
    EXPECT_TRUE(editor.Pin(0).isVisible());
    EXPECT_TRUE(editor.Pin(1).isEnabled());
    // The status is still 3 here, so the pins now disappear because of the display parameter
    // alone. Both conditions have to hold for them to show.
    rig.tree.parameters.params[LoopRig::kDisplay].value = 0.0f;
    editor.UpdateViewFromModel(LoopRig::kDisplay);
    EXPECT_FALSE(editor.IsLoopDisplayed());
    EXPECT_FALSE(editor.Pin(0).isVisible());
}

TEST(LoopableMultipointEnvelopEditor, InsertedAndRemovedPointsMoveTheLoop)
{
    {
        // Three points at x 0, 100 and 400; a point inserted inside the loop moves only its end.
        LoopRig rig(0, 1, true);
        // Index 2 is the last active point, so there are three. The third one sits at x 400
        // although its parameter says 0.5, because the last point is held at the right edge unless
        // constrained-last-point is 0.
        rig.tree.parameters.params[12].value = 2.0f / 3.0f;
        ASSERT_EQ(rig.tree.Build(), "");
        LoopableMultipointEnvelopEditor& editor = rig.Editor();
        ASSERT_EQ(editor.GetActivePointCount(), 3);
        // x 50 lies between points 0 and 1, so the new point takes index 1 and the old point 1
        // becomes 2. The loop end moves with its point from 1 to 2, while the start on point 0
        // keeps its index.
        EXPECT_EQ(editor.CreatePointComponents(50, 100, 0.5f, 0.5f, true), 1);
        EXPECT_EQ(editor.GetLoopStart(), 0);
        EXPECT_EQ(editor.GetLoopEnd(), 2);
        EXPECT_FLOAT_EQ(rig.Value(LoopRig::kSustain), 2.0f / 3.0f);
        // The pin has to be placed again after the insertion, with its right edge on the centre of
        // the point that now carries the loop end.
        EXPECT_EQ(editor.Pin(1).getRight(), editor.Point(2).getX() + editor.Point(2).getWidth() / 2);
    }
    {
        // A point removed in front of the loop moves both ends back.
        LoopRig rig(2, 3, true, R"(loop-on-last-point="1")");
        ASSERT_EQ(rig.tree.Build(), "");
        LoopableMultipointEnvelopEditor& editor = rig.Editor();
        // Points 2 and 3 carry the loop and become 1 and 2. The end was on the last point before
        // and is so again afterwards, which is why this rig needs loop-on-last-point.
        editor.DeletePoint(1, true);
        EXPECT_EQ(editor.GetActivePointCount(), 3);
        EXPECT_EQ(editor.GetLoopStart(), 1);
        EXPECT_EQ(editor.GetLoopEnd(), 2);
        EXPECT_FLOAT_EQ(rig.Value(LoopRig::kStart), 1.0f / 3.0f);
        EXPECT_FLOAT_EQ(rig.Value(LoopRig::kSustain), 2.0f / 3.0f);
    }
}

// A 16-pixel opaque red "sus.png" in a resources folder of its own.
struct SustainImageFolder
{
    // The image manager is a shared instance, so it is dropped first; otherwise it could outlive
    // the previous test with that test's state. The resources member is already constructed when
    // this body runs, so the folder exists for MakeFile.
    SustainImageFolder()
    {
        VellmarImageManager::DestroyInstance();
        juce::Image image(juce::Image::ARGB, 16, 16, true);
        image.clear(image.getBounds(), juce::Colour(0xFFFF0000u));
        juce::MemoryOutputStream stream;
        juce::PNGImageFormat().writeImageToStream(image, stream);
        // The size is passed explicitly because PNG data contains zero bytes, at which a string
        // built from the pointer alone would end.
        resources.folder.MakeFile("sus.png",
                                  std::string(static_cast<const char*>(stream.getData()), stream.getDataSize()));
    }
    // Runs before the resources member is destroyed, so the manager is gone before its folder.
    ~SustainImageFolder() { VellmarImageManager::DestroyInstance(); }
    guitest::ResourcesFolder resources;
};

// Leaves some room around pure red for scaling and blending at the edges. A transparent pixel
// reads as black and so does not count as red.
bool LoopRigIsRed(const juce::Image& image, int x, int y)
{
    const juce::Colour c = image.getPixelAt(x, y);
    return c.getRed() > 240 && c.getGreen() < 16 && c.getBlue() < 16;
}

TEST(LoopableMultipointEnvelopEditor, TheSustainImageMarksTheSustainPointInTheSustainDisplayOnly)
{
    SustainImageFolder images;
    // The loop display is off, so the end index 2 acts as the sustain point and its image is
    // expected on point 2, at x 200.
    LoopRig rig(0, 2, false, R"(sustain-point-img="sus.png")");
    ASSERT_EQ(rig.tree.Build(), "");
    LoopableMultipointEnvelopEditor& editor = rig.Editor();
    ASSERT_FALSE(editor.IsLoopDisplayed());
    // Every level 0: the point centres sit at y 192.
    const auto rendered = [&editor] { return editor.createComponentSnapshot(editor.getLocalBounds(), false); };
    // The image is a snapshot, so it must be rendered again after each change before pixels are
    // compared.
    juce::Image image = rendered();
    EXPECT_TRUE(LoopRigIsRed(image, 200, 192)) << "the sustain point";
    EXPECT_FALSE(LoopRigIsRed(image, 100, 192));
    EXPECT_TRUE(editor.Point(2).sustainMark);

    // A double click moves the sustain point and its mark.
    editor.OnPointDoubleClick(editor.Point(1), 1, widgettest::EventAt(editor, 100, 192, 2));
    image = rendered();
    EXPECT_TRUE(LoopRigIsRed(image, 100, 192));
    EXPECT_FALSE(LoopRigIsRed(image, 200, 192));

    rig.tree.parameters.params[LoopRig::kDisplay].value = 1.0f;
    editor.UpdateViewFromModel(LoopRig::kDisplay);
    ASSERT_TRUE(editor.IsLoopDisplayed());
    // The default loop colour is the same red, but DrawLoop stops its fill at the end pin's right
    // edge, here x 100, so it does not cover the probed pixel.
    image = rendered();
    EXPECT_FALSE(LoopRigIsRed(image, 100, 192)) << "the loop display shows pins, no mark";
    // The flag itself must be cleared on the points, not merely left out of the painting.
    for (int i = 0; i < editor.GetActivePointCount(); ++i)
        EXPECT_FALSE(editor.Point(i).sustainMark) << i;

    // The sustain index 1 outlives the loop display, so the mark returns to x 100 without another
    // click.
    rig.tree.parameters.params[LoopRig::kDisplay].value = 0.0f;
    editor.UpdateViewFromModel(LoopRig::kDisplay);
    EXPECT_TRUE(LoopRigIsRed(rendered(), 100, 192)) << "back in the sustain display";
}

// Each row: the settings, the count received and the times and levels then
// shown; the point parameters hold x 0, 0.25, 0.5, 1 and y 0.1 .. 0.4.
TEST(LoopableMultipointEnvelopEditor, ANewPointCountKeepsTheFirstPointsAndReadsNewOnes)
{
    // constrained-last-point is off in these rows so that the new last point keeps its own time
    // instead of being held at the right edge. xs and ys need one entry for each point active
    // after the change, as the loop below indexes them by curve point.
    const struct
    {
        const char* name;
        const char* settings;
        int from;
        int to;
        std::vector<float> xs;
        std::vector<float> ys;
    } rows[] = {
        {"shrink by two", R"(constrained-last-point="0")", 4, 2, {0.0f, 0.25f}, {0.1f, 0.2f}},
        {"shrink by one", R"(constrained-last-point="0")", 4, 3, {0.0f, 0.25f, 0.5f}, {0.1f, 0.2f, 0.3f}},
        {"shrink relative times", R"(constrained-last-point="0" x-relative="1")", 4, 3, {0.0f, 0.25f, 0.5f},
         {0.1f, 0.2f, 0.3f}},
        {"shrink rates", R"(constrained-last-point="0" x-relative="1" using-rates="1")", 4, 2, {0.0f, 0.25f},
         {0.1f, 0.2f}},
        {"grow from the parameters", R"(constrained-last-point="0")", 2, 4, {0.0f, 0.25f, 0.5f, 1.0f},
         {0.1f, 0.2f, 0.3f, 0.4f}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        LoopRig rig(1, 2, true, row.settings);
        for (int i = 0; i < 4; ++i)
            rig.tree.parameters.params[2 + 2 * i].value = 0.1f * static_cast<float>(i + 1);
        rig.tree.parameters.params[12].value = static_cast<float>(row.from - 1) / 3.0f;
        ASSERT_EQ(rig.tree.Build(), "");
        LoopableMultipointEnvelopEditor& editor = rig.Editor();
        ASSERT_EQ(editor.GetActivePointCount(), row.from);
        // Forgets what was written while building, so that the check below sees just the writes
        // caused by the new count.
        for (auto& [id, parameter] : rig.tree.parameters.params)
            parameter.writes.clear();
        // Taken from the built editor and not from the rig's 1 and 2: a row that starts with two
        // points has no point 2, and what matters is that the count change leaves the loop alone.
        const int loopStart = editor.GetLoopStart();
        const int loopEnd = editor.GetLoopEnd();
        // The parameter carries the last index: a new count of 2 is sent as index 1, which is 1 /
        // 3.
        rig.Set(12, row.to - 1);
        ASSERT_EQ(editor.GetActivePointCount(), row.to);
        const std::vector<juce::Point<float>> curve = editor.GetCurvePoints();
        for (size_t i = 0; i < curve.size(); ++i) {
            EXPECT_NEAR(curve[i].x, row.xs[i], 1e-5f) << i;
            EXPECT_NEAR(curve[i].y, row.ys[i], 1e-5f) << i;
        }
        // Ids 1 to 11 are the times, levels and tensions. A count from the model must not write
        // them, or growing again could not bring the hidden points back.
        for (int id = 1; id <= 11; ++id)
            EXPECT_TRUE(rig.tree.parameters.params[id].writes.empty()) << "point parameter " << id;
        EXPECT_EQ(editor.GetLoopStart(), loopStart);
        EXPECT_EQ(editor.GetLoopEnd(), loopEnd);
    }
}

// A click right of the last point adds a new last point: with zero-last-y it
// lies at level 0, on screen only.
TEST(LoopableMultipointEnvelopEditor, APointAddedAfterTheLastLiesAtZeroWithZeroLastY)
{
    const struct
    {
        const char* settings;
        bool shown;
        bool zero;
    } rows[] = {
        {R"(constrained-last-point="0" zero-last-y="1")", true, true},
        {R"(constrained-last-point="0" zero-last-y="1")", false, false},
        {R"(constrained-last-point="0")", true, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.settings) + (row.shown ? " shown" : ""));
        // Three points at x 0, 100 and 200.
        LoopRig rig(0, 1, true, row.settings);
        rig.tree.parameters.params[12].value = 2.0f / 3.0f;
        // Show has to come before Build so that the editor is already on screen when the point is
        // added; the assertion on isShowing confirms the state the row asks for.
        if (row.shown)
            rig.tree.Show();
        ASSERT_EQ(rig.tree.Build(), "");
        LoopableMultipointEnvelopEditor& editor = rig.Editor();
        ASSERT_EQ(editor.isShowing(), row.shown);
        // x 300 is right of the last point at 200, so the new point gets index 3. y 50 is in the
        // upper half of the 200 pixels, which gives a level above 0.5 when nothing forces it to 0.
        ASSERT_EQ(editor.CreatePointComponents(300, 50, 0.5f, 0.5f, true), 3);
        ASSERT_EQ(editor.GetActivePointCount(), 4);
        const float level = editor.GetCurvePoints()[3].y;
        if (row.zero) {
            EXPECT_EQ(level, 0.0f);
            // The zero reaches the model as well as the display: id 8 is 2 + 2 * 3, the Y of point
            // 3.
            EXPECT_EQ(rig.Value(8), 0.0f) << "the level parameter of point 3";
            EXPECT_EQ(editor.Point(3).GetCentre().y, 192);
        } else {
            EXPECT_GT(level, 0.5f);
            EXPECT_NEAR(rig.Value(8), level, 1e-5f);
        }
    }
}

TEST(LoopableMultipointEnvelopEditor, PointsWithoutAColourTakeTheSegmentColourOnceLoaded)
{
    for (const bool unset : {true, false}) {
        SCOPED_TRACE(unset);
        // 00FFFFFF, a fully transparent white, counts as no colour and is replaced by the green
        // segment colour. The opaque blue is a real colour and must survive.
        LoopRig rig(0, 1, true, unset ? R"(pt-color="00FFFFFF")" : R"(pt-color="FF0000FF")");
        ASSERT_EQ(rig.tree.Build(), "");
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(rig.Editor().Point(i).colour, juce::Colour(unset ? 0xFF00FF00u : 0xFF0000FFu)) << i;
    }
}

TEST(LoopableMultipointEnvelopEditor, AfterAnInsertionTheLastPointTakesTheSegmentColourWhenItHasNone)
{
    for (const bool unset : {true, false}) {
        SCOPED_TRACE(unset);
        // Three points at x 0, 100 and 400.
        LoopRig rig(0, 1, true, unset ? R"(pt-color="00FFFFFF")" : R"(pt-color="FF0000FF")");
        rig.tree.parameters.params[12].value = 2.0f / 3.0f;
        ASSERT_EQ(rig.tree.Build(), "");
        LoopableMultipointEnvelopEditor& editor = rig.Editor();
        // The loaded points unset again, so that only the insertion colours.
        const juce::Colour given(unset ? 0x00FFFFFFu : 0xFF0000FFu);
        // Loading has already replaced the unset colour, so without this reset the check on point
        // 3 would pass even if the insertion coloured nothing.
        for (int i = 0; i < 3; ++i)
            editor.Point(i).colour = given;
        // x 150 lies between the points at 100 and 400, so the new point gets index 2 and the
        // former last point moves to 3.
        ASSERT_EQ(editor.CreatePointComponents(150, 100, 0.5f, 0.5f, true), 2);
        EXPECT_EQ(editor.Point(3).colour, juce::Colour(unset ? 0xFF00FF00u : 0xFF0000FFu));
        EXPECT_EQ(editor.Point(1).colour, given) << "only the last point takes it";
    }
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
