/*
 * Builds the envelope editor from markup with fake parameters, acts on it, and compares corners,
 * painted pixels and recorded writes with values worked out by hand. One fixture lays out a bare
 * shape without a top margin; the other places an editor with 20-pixel points at (50, 50) of a
 * root that can be shown in a window. Values run from the fake parameters through Build and
 * UpdateViewFromModel into the layout, and mouse events run back through points and curve handles
 * into the parameters' writes and gesture counts. The expected numbers follow from the fixtures'
 * size, point size and sustain style, so changing one of those shifts them in many tests.
 */
#include "duvezezorizido/src/widgets/envelopes/ADSREnvelope.h"

#include "duvezezorizido/src/DeclarativeUI/ViewComp.h"
#include "duvezezorizido/src/DeclarativeUI/ViewCompOpenGLTestSupport_test.h"
#include "duvezezorizido/src/actions/MouseBoundsScroll.h"
#include "duvezezorizido/src/widgets/BoundWidgetFakes_test.h"
#include "duvezezorizido/src/widgets/rolls/TimeRuler.h"

#include "basictools/resources/Resources.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <climits>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "TestPaths.h"

namespace Vellmar::DuveZezorizIdo {
namespace {

using widgettest::BoundTree;

// A 300 x 100 shape of attack 1, decay 2, sustain 3, release 4 (and what the
// extra roles bind), with a one-slot sustain plateau and no top margin.
struct ADSREnvelopeShape
{
    // The plateau attributes are added only when the caller's settings do not name sustain-style,
    // which keeps the attribute from appearing twice in one tag. With linear-time at 0 a time's
    // normalized value is directly the fraction of a slot it takes, so expected x positions can be
    // computed by hand.
    explicit ADSREnvelopeShape(const std::string& extra = "", const std::string& settings = "")
        : tree(R"(<adsrenvelope title="Env" x="0" y="0" w="300" h="100" point-size="0" linear-time="0" )"
               + std::string(settings.find("sustain-style") == std::string::npos ? R"(sustain-style="line" sustain-size="1" )" : "")
               + settings + ">"
               + R"(<multiple_params title="attack" param="1"/><multiple_params title="decay" param="2"/>)"
                 R"(<multiple_params title="sustain" param="3"/><multiple_params title="release" param="4"/>)"
               + extra + "</adsrenvelope>")
    {
    }
    std::string Build() { return tree.Build(); }
    // Looks the widget up in the built tree, so Build has to have succeeded before this is called.
    ADSREnvelope& view() { return tree.As<ADSREnvelope>("Env"); }
    // Before built is set this only stores the value, because there is no view to notify yet.
    // Afterwards it also tells the view which parameter moved, as a running program would. Values
    // given before Build therefore need no notification of their own.
    void Set(int id, float value)
    {
        tree.parameters.params[id].value = value;
        if (built)
            view().UpdateViewFromModel(id);
    }

    BoundTree tree;
    // Raised by the test itself after Build, not by Build. A test that leaves it false has to call
    // UpdateViewFromModel by hand after changing a value.
    bool built = false;
};

// The corners accumulate from left to right: each stage starts where the previous one ended, and
// the plateau sits between the end of the decay and the start of the release. An error in one
// stage's width therefore shows in every corner after it.
TEST(ADSREnvelope, CornersFollowTheTimesAndLevels)
{
    struct Row
    {
        const char* name;
        std::string extra;
        std::string settings;
        // Entry k belongs to parameter id k + 1. Ids 5 and 6 influence the layout only in rows
        // whose extra markup binds them to a role; elsewhere their values are ignored.
        float values[6]; // ids 1 to 6
        // Pixels with y downwards, so level 1 is y 0 and level 0 is y 100. In the "plain" row a
        // slot is 200 / 3 pixels: the attack ends at 0.3 x 66.7 = 20, the decay at 20 + 40 = 60,
        // and the release at 60 + 100 of plateau + 60 = 220.
        float corners[5][2];
    };
    // Without delay three time slots share the 200 pixels the plateau leaves
    // (a full time is 66.7 pixels); with it four share 225.
    const Row rows[] = {
        {"plain", "", "", {0.3f, 0.6f, 0.5f, 0.9f, 0.0f, 0.0f}, {{0, 100}, {0, 100}, {20, 0}, {60, 50}, {220, 100}}},
        {"zero times", "", "", {0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f}, {{0, 100}, {0, 100}, {0, 0}, {0, 0}, {100, 100}}},
        {"rates", "", R"(using-rates="1")", {1.0f, 0.7f, 0.25f, 0.4f, 0.0f, 0.0f},
         {{0, 100}, {0, 100}, {0, 0}, {20, 75}, {160, 100}}},
        {"delay and peak", R"(<multiple_params title="delay" param="5"/><multiple_params title="peak" param="6"/>)", "",
         {0.4f, 0.0f, 0.5f, 0.0f, 0.8f, 0.5f}, {{0, 100}, {45, 100}, {67.5f, 50}, {67.5f, 50}, {142.5f, 100}}},
        // An unbound initial peak sits at the bottom, not at the start level.
        {"start level without initial peak",
         R"(<multiple_params title="delay" param="5"/><multiple_params title="amplitudeStart" param="6"/>)", "",
         {0.3f, 0.6f, 0.5f, 0.9f, 0.4f, 0.8f},
         {{0, 20}, {22.5f, 100}, {39.375f, 0}, {73.125f, 50}, {198.75f, 100}}},
    };
    // With rates a larger value shortens the stage: decay 0.7 takes 0.3 of a slot, 20 pixels, and
    // release 0.4 takes 0.6 of one, 40 pixels, which gives 20 + 100 + 40 = 160. With a delay bound
    // the plateau is 300 / 4 = 75 pixels and a slot 225 / 4 = 56.25, so delay 0.8 ends at 45 and
    // attack 0.4 at 67.5.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ADSREnvelopeShape shape(row.extra, row.settings);
        for (int id = 1; id <= 6; ++id)
            shape.Set(id, row.values[id - 1]);
        ASSERT_EQ(shape.Build(), "");
        // No parameter here has the id -1, so this asks for a refresh that is not tied to a single
        // parameter, after the values were stored without notification.
        shape.view().UpdateViewFromModel(-1);
        // Without a delay role corners 0 and 1 fall on the same spot, so both are checked in every
        // row instead of skipping the unused one.
        for (size_t i = 0; i < 5; ++i) {
            EXPECT_NEAR(shape.view().GetCorners()[i].x, row.corners[i][0], 0.01f) << "corner " << i;
            EXPECT_NEAR(shape.view().GetCorners()[i].y, row.corners[i][1], 0.01f) << "corner " << i;
        }
    }
}

TEST(ADSREnvelope, TheDrawingFollowsAParameterAsItMoves)
{
    // Fill is switched off so that a pixel below the outline stays empty; otherwise the test could
    // not tell a moved plateau from the area painted under it.
    ADSREnvelopeShape shape("", R"(fg-color="FFFF0000" fill-below="0" line-thickness="2")");
    shape.Set(1, 0.1f);
    shape.Set(2, 0.2f);
    shape.Set(3, 0.5f);
    shape.Set(4, 0.2f);
    ASSERT_EQ(shape.Build(), "");
    // From here on Set notifies the view, which is what the second half of the test relies on: no
    // full refresh follows the change of the sustain.
    shape.built = true;
    shape.view().UpdateViewFromModel(-1);
    // Attack 0.1 ends at x 6.7 and decay 0.2 at x 20, so the plateau runs from x 20 to 120. Pixel
    // (7, 1) lies at the peak and (70, 50) in the middle of the plateau at level 0.5.
    const juce::Image before = widgettest::PaintedImage(shape.view());
    // The top of a short attack is drawn; its plateau at half height too.
    EXPECT_GT(before.getPixelAt(7, 1).getAlpha(), 0);
    EXPECT_GT(before.getPixelAt(70, 50).getAlpha(), 0);

    // Level 0.9 puts the plateau at y 10. The old place has to be empty as well as the new one
    // drawn, which shows that the outline is rebuilt and not added to the former one.
    shape.Set(3, 0.9f);
    const juce::Image after = widgettest::PaintedImage(shape.view());
    EXPECT_EQ(after.getPixelAt(70, 50).getAlpha(), 0) << "the plateau left half height";
    EXPECT_GT(after.getPixelAt(70, 10).getAlpha(), 0);
}

// A curve of 0 makes the exponential formula 0 / 0, so the straight line has to be a case of its
// own: a quarter of the way from 100 to 0 is 75.
TEST(ADSREnvelope, ABentStageKeepsItsEndsAndAStraightCurveIsALine)
{
    EXPECT_FLOAT_EQ(ADSREnvelope::CurveY(100.0f, 0.0f, 0.0f, 0.25f), 75.0f);
    // Both signs are tried because the end points must not depend on the bend. If they did,
    // neighbouring stages would no longer meet at their shared corner.
    for (float c : {-4.0f, 3.0f}) {
        SCOPED_TRACE(c);
        EXPECT_FLOAT_EQ(ADSREnvelope::CurveY(100.0f, 0.0f, c, 0.0f), 100.0f);
        EXPECT_NEAR(ADSREnvelope::CurveY(100.0f, 0.0f, c, 1.0f), 0.0f, 1e-4f);
    }
    // A positive curve stays near the start longer.
    EXPECT_GT(ADSREnvelope::CurveY(100.0f, 0.0f, 3.0f, 0.5f), 50.0f);
    // Half way, a curve of 3 has covered (e^1.5 - 1) / (e^3 - 1) = 0.18 of the height, giving y
    // 82, while a curve of -3 has covered 0.82 of it, giving y 18. The two are mirror images, so a
    // swapped sign fails both checks.
    EXPECT_LT(ADSREnvelope::CurveY(100.0f, 0.0f, -3.0f, 0.5f), 50.0f);
}

// The first tree omits the sustain role. The second binds the four required roles through the
// fixture, so its refusal can come only from the two feedback kinds being bound together.
TEST(ADSREnvelope, AMissingRequiredStageOrBothFeedbackKindsAreRefused)
{
    BoundTree missing(R"(<adsrenvelope title="Env" x="0" y="0" w="300" h="100">)"
                      R"(<multiple_params title="attack" param="1"/><multiple_params title="decay" param="2"/>)"
                      R"(<multiple_params title="release" param="4"/></adsrenvelope>)");
    EXPECT_NE(missing.Build().find("Env: Missing required parameter ."), std::string::npos);

    ADSREnvelopeShape both(R"(<multiple_params title="feedback_phase_position" param="5"/>)"
                           R"(<multiple_params title="feedback_value" param="6"/>)");
    EXPECT_NE(both.Build().find("(Env) can't use both feedback_value and feedback_phase_position"),
              std::string::npos);
    // The source name is compared as literal text. It carries neither the "envelopes" folder nor a
    // file extension, so it does not follow from this file's own path.
    EXPECT_EQ(testsupport::SourceNameOf(both.tree.thrownSource), "duvezezorizido/src/widgets/ADSREnvelope");
}


// A 300 x 100 editor at (50, 50) of the 400 x 300 root, three time slots of
// 100 pixels, no plateau, 20-pixel points: attack 0.3, decay 0.6, sustain
// 0.5, release 0.9 put points 2, 3 and 4 at (30, 10), (90, 55) and (180, 100).
struct ADSREnvelopeEditor
{
    // Without a sustain style of its own the editor draws no plateau: a
    // "line" of width 0 (the other styles keep a whole slot).
    static std::string SustainOf(const std::string& settings)
    {
        // The search is for the prefix "sustain-", so naming either sustain-style or sustain-size
        // in the settings hands the whole plateau over to the caller. Settings with a size but no
        // style therefore do not get the line style added.
        return settings.find("sustain-") == std::string::npos ? R"( sustain-style="line" sustain-size="0")" : "";
    }
    // The times are laid out by their normalized values unless settings name "linear-time".
    explicit ADSREnvelopeEditor(const std::string& extra = "", const std::string& settings = "",
                                const std::function<void(BoundTree&)>& beforeBuild = {})
        : tree(R"(<adsrenvelope title="Env" x="50" y="50" w="300" h="100" )" + settings + SustainOf(settings)
               + (settings.find("linear-time") == std::string::npos ? R"( linear-time="0")" : "")
               + R"( point-size="20" index="1">)"
               + R"(<multiple_params title="attack" param="1"/><multiple_params title="decay" param="2"/>)"
                 R"(<multiple_params title="sustain" param="3"/><multiple_params title="release" param="4"/>)"
               + extra + "</adsrenvelope>")
    {
        // With 100 pixels per slot the times add up to x 30, 90 and 180. Half a point is kept free
        // at the top, so levels span 90 pixels: the peak is at y 10 and sustain 0.5 at 100 - 45 =
        // 55.
        const float values[] = {0.3f, 0.6f, 0.5f, 0.9f};
        for (int id = 1; id <= 4; ++id)
            tree.parameters.params[id].value = values[id - 1];
        // Runs after the default values are stored and before the markup is built, so a test can
        // replace values, mappings or item lists that are read during construction.
        if (beforeBuild)
            beforeBuild(tree);
        // Kept instead of asserted, since a constructor cannot use the ASSERT macros. A test
        // checks the text first, as view() has no widget to return after a failed build.
        error = tree.Build();
    }
    ADSREnvelope& view() { return tree.As<ADSREnvelope>("Env"); }
    widgettest::FakeParameter& param(int id) { return tree.parameters.params[id]; }
    // A press at (x, y) of the root, dragged by (dx, dy) and released,
    // through the window.
    void DragInWindow(int x, int y, int dx, int dy, int keys = 0)
    {
        juce::ComponentPeer* peer = tree.root.getPeer();
        // An ASSERT leaves only this helper and the calling test runs on. Without a window, which
        // Show provides, no event is sent and the caller's own checks on the writes have to
        // notice.
        ASSERT_NE(peer, nullptr);
        // Times rise by 50 ms per event and go on rising over several drags on one editor, because
        // the counter is a member of the fixture. The sequence is hover, press, half the way, the
        // whole way, release, and a last move out of the editor.
        const auto send = [&](float px, float py, bool held) {
            peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, {px, py},
                                   held ? juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier | keys)
                                        : juce::ModifierKeys(keys),
                                   juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                   time += 50);
        };
        // Mouse events take their keys from the keyboard's current state.
        const juce::ModifierKeys keyboard = juce::ModifierKeys::currentModifiers;
        // This is one state shared by the whole process. It is put back at the end, or a simulated
        // Shift would still count as held in later tests; the only early exit lies before this
        // line.
        juce::ModifierKeys::currentModifiers = juce::ModifierKeys(keys);
        const float fx = static_cast<float>(x);
        const float fy = static_cast<float>(y);
        send(fx, fy, false);
        send(fx, fy, true);
        // The drag is split in two moves so that a point sees an intermediate position. A drag
        // that changes a value thus yields two writes, and tests either look at the last one or
        // expect exactly two.
        send(fx + static_cast<float>(dx) / 2.0f, fy + static_cast<float>(dy) / 2.0f, true);
        send(fx + static_cast<float>(dx), fy + static_cast<float>(dy), true);
        send(fx + static_cast<float>(dx), fy + static_cast<float>(dy), false);
        // (390, 290) lies outside the editor, which covers x 50 to 350 and y 50 to 150 of the
        // root, so the pointer does not stay over a point after the drag.
        send(390.0f, 290.0f, false);
        juce::ModifierKeys::currentModifiers = keyboard;
    }
    // The slot takes an editor number and a status. The number is one less than the index
    // attribute, so the fixture's index of 1 is addressed as 0.
    void Status(int value)
    {
        auto slot = view().GetSlotAs<void(int, int)>("adsrenvelope_status");
        ASSERT_TRUE(slot.has_value());
        (*slot)(0, value);
    }

    BoundTree tree;
    std::string error;
    juce::int64 time = juce::Time::currentTimeMillis();
};

// The drag goes through a real window, so the test also covers hit testing and the delivery of
// events to the points, not only the arithmetic of the handlers.
TEST(ADSREnvelope, EachDraggedPointWritesItsStageInOneGesture)
{
    struct Case
    {
        const char* name;
        // The press positions are the editor's points plus its offset of (50, 50): the attack's
        // end (30, 10) becomes (80, 60). The release point is pressed at y 145 although its centre
        // is at 150, because 150 is already below the editor's last pixel row.
        int x, y, dx, dy; // root pixels
        int timeId;
        float time;
        float sustain; // -1: not written
    };
    // The attack goes from 30 to 50 pixels, which is 0.5. The decay ends at 120 and started at 30,
    // which is 0.9, while its level moves from y 55 to y 20 and becomes 80 / 90. The release would
    // reach 140 pixels and is held at 1.0; the attack dragged to -30 is held at 0.
    const Case cases[] = {
        {"attack from point 1", 80, 60, 20, 20, 1, 0.5f, -1.0f},
        {"decay from point 2 and the sustain level", 140, 105, 30, -35, 2, 0.9f, 80.0f / 90.0f},
        {"release past a whole slot", 230, 145, 50, -20, 4, 1.0f, -1.0f},
        {"release shortened", 230, 145, -40, 0, 4, 0.5f, -1.0f},
        {"attack held at its start", 80, 60, -60, 0, 1, 0.0f, -1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ADSREnvelopeEditor editor;
        ASSERT_EQ(editor.error, "");
        editor.tree.Show();
        editor.DragInWindow(c.x, c.y, c.dx, c.dy);
        widgettest::FakeParameter& time = editor.param(c.timeId);
        ASSERT_FALSE(time.writes.empty());
        EXPECT_NEAR(time.writes.back(), c.time, 1e-5f);
        EXPECT_EQ(time.begins, 1);
        EXPECT_EQ(time.ends, 1);
        // A point may touch nothing but its own stage, and the sustain where the row says so. The
        // vertical part of the attack's drag has to be ignored, since no peak role is bound to
        // receive it.
        for (int other = 1; other <= 4; ++other)
            if (other != c.timeId && !(other == 3 && c.sustain >= 0.0f)) {
                EXPECT_TRUE(editor.param(other).writes.empty()) << other;
                EXPECT_EQ(editor.param(other).begins, 0) << other;
            }
        if (c.sustain >= 0.0f) {
            ASSERT_FALSE(editor.param(3).writes.empty());
            EXPECT_NEAR(editor.param(3).writes.back(), c.sustain, 1e-5f);
            EXPECT_EQ(editor.param(3).begins, 1);
            EXPECT_EQ(editor.param(3).ends, 1);
        }
    }
}

// A click without a move writes nothing and opens no gesture.
TEST(ADSREnvelope, APlainClickOnAPointOpensNoGesture)
{
    const struct
    {
        const char* name;
        int x, y;
    } rows[] = {{"point 1", 80, 60}, {"point 2", 140, 105}, {"point 4", 230, 145}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ADSREnvelopeEditor editor;
        ASSERT_EQ(editor.error, "");
        editor.tree.Show();
        // No displacement, so press and release happen at one spot. The counts of begins and ends
        // are checked beside the writes, because an empty gesture would pass a check on written
        // values alone.
        editor.DragInWindow(row.x, row.y, 0, 0);
        for (int id = 1; id <= 4; ++id) {
            EXPECT_TRUE(editor.param(id).writes.empty()) << id;
            EXPECT_EQ(editor.param(id).begins, 0) << id;
            EXPECT_EQ(editor.param(id).ends, 0) << id;
        }
    }
}

// Each value a drag writes is reported to the view's edit notification.
TEST(ADSREnvelope, EveryWrittenValueIsReportedAsEdited)
{
    ADSREnvelopeEditor editor;
    ASSERT_EQ(editor.error, "");
    std::vector<std::pair<int32_t, float>> edited;
    // Attached before the drag, so that no early value is missed. The callback receives the
    // parameter's id and the value as written.
    editor.view().onEditedValue = [&](int32_t id, float value) { edited.emplace_back(id, value); };
    editor.tree.Show();
    editor.DragInWindow(140, 105, 30, -35);
    std::vector<std::pair<int32_t, float>> written;
    for (const int id : {2, 3})
        for (const float value : editor.param(id).writes)
            written.emplace_back(id, value);
    ASSERT_FALSE(edited.empty());
    // The callback lists the values in the order they occurred, with decay and sustain
    // interleaved, while the other list is grouped by parameter. Sorting both compares the
    // contents, including how often a value occurs, without fixing an order between the two
    // parameters.
    std::sort(edited.begin(), edited.end());
    std::sort(written.begin(), written.end());
    EXPECT_EQ(edited, written);
}

// "sustain-size" sets the plateau of the "line" style alone; the other
// styles, and a line without the attribute, keep one whole slot.
TEST(ADSREnvelope, OnlyTheLineStyleReadsTheSustainSize)
{
    const auto releaseX = [](const std::string& settings) {
        ADSREnvelopeEditor editor("", settings);
        // An EXPECT is used because the ASSERT macros need a function without a return value, and
        // this lambda returns the extent.
        EXPECT_EQ(editor.error, "");
        return editor.view().GetLastPointPosition();
    };
    // With a one-slot plateau the release ends at 120 + 100 = 220; with none, a slot grows to 100
    // pixels and it ends at 180. The plateau therefore adds less than its own width, since it also
    // narrows the time slots.
    const double slot = releaseX(R"(sustain-style="line" sustain-size="1")");
    const double none = releaseX(R"(sustain-style="line" sustain-size="0")");
    EXPECT_GT(slot, none);
    for (const char* settings : {R"(sustain-style="none" sustain-size="0")", R"(sustain-style="img" sustain-size="0")",
                                 R"(sustain-style="line")"}) {
        SCOPED_TRACE(settings);
        EXPECT_DOUBLE_EQ(releaseX(settings), slot);
    }
}

// Only a sustain line draws the plateau; the other styles release straight
// from the sustain point.
TEST(ADSREnvelope, OnlyTheSustainLineDrawsAPlateau)
{
    const struct
    {
        const char* style;
        bool plateau;
    } rows[] = {{"line", true}, {"none", false}, {"img", false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.style);
        ADSREnvelopeShape shape("", std::string(R"(fg-color="FFFF0000" line-thickness="2" vertical-grid="1" )")
                                        + R"(horizontal-grid="1" sustain-style=")" + row.style + "\"");
        shape.Set(1, 0.3f);
        shape.Set(2, 0.6f);
        shape.Set(3, 0.5f);
        shape.Set(4, 0.9f);
        ASSERT_EQ(shape.Build(), "");
        shape.built = true;
        shape.view().UpdateViewFromModel(-1);
        // The sustain point is at (60, 50), the release point at (220, 100) either way.
        EXPECT_NEAR(shape.view().GetCorners()[4].x, 220.0f, 0.01f);
        // With a line the stroke passes (110, 50) on the plateau, which runs from x 60 to 160.
        // Without one it falls straight from (60, 50) to (220, 100) and is at y 50 + 50 x 50 / 160
        // = 65.6 when x is 110. An alpha above 200 tells the stroke from the fill.
        const juce::Image image = widgettest::PaintedImage(shape.view());
        // The stroke is opaque; the fill below it is faint.
        EXPECT_EQ(image.getPixelAt(110, 50).getAlpha() > 200, row.plateau);
        EXPECT_EQ(image.getPixelAt(110, 65).getAlpha() > 200, !row.plateau);
    }
}

// "linear-time" on (its default) lays the times out by their plain values,
// off by their normalized values: with a curved attack the shape's extent
// differs, and the plain layout is the mapping's.
TEST(ADSREnvelope, LinearTimeLaysTheTimesOutByTheirPlainValues)
{
    // Only the three time parameters get the mapping; the sustain is a level and has no influence
    // on the width. The mapping is installed before the build, so the extent can be read without
    // another refresh.
    const auto extent = [](const std::string& settings, int type, float order) {
        ADSREnvelopeEditor editor("", settings, [&](BoundTree& tree) {
            for (int id : {1, 2, 4})
                tree.parameters.params[id].mapping = MappingTools::RangedPotardMapping(0.0f, 10.0f, type, order);
        });
        EXPECT_EQ(editor.error, "");
        return editor.view().GetLastPointPosition();
    };
    const int linearType = static_cast<int>(MappingTools::PotardMappingType::Linear);
    const int cubicType = static_cast<int>(MappingTools::PotardMappingType::X);
    // A linear mapping gives the same layout either way.
    EXPECT_DOUBLE_EQ(extent(R"(linear-time="1")", linearType, 1.0f), extent(R"(linear-time="0")", linearType, 1.0f));
    // Normalized layout ignores the mapping, so a curved one must give exactly the extent of a
    // linear one. The next check shows that plain values do respond to it; without that check an
    // unread attribute would pass.
    EXPECT_DOUBLE_EQ(extent(R"(linear-time="0")", cubicType, 3.0f), extent(R"(linear-time="0")", linearType, 1.0f));
    EXPECT_NE(extent(R"(linear-time="1")", cubicType, 3.0f), extent(R"(linear-time="0")", cubicType, 3.0f));
}

TEST(ADSREnvelope, OnlyStatusThreeTakesClicks)
{
    // A single editor passes through the statuses, so a write that slipped through under an
    // earlier one stays in the record and still shows up in the final count.
    ADSREnvelopeEditor editor;
    ASSERT_EQ(editor.error, "");
    editor.tree.Show();
    for (int status : {0, 1, 2}) {
        SCOPED_TRACE(status);
        editor.Status(status);
        EXPECT_FALSE(editor.view().Point(3).isVisible());
        editor.DragInWindow(140, 105, 30, -35);
        EXPECT_TRUE(editor.param(2).writes.empty());
        EXPECT_TRUE(editor.param(3).writes.empty());
    }
    editor.Status(3);
    EXPECT_TRUE(editor.view().Point(3).isVisible());
    // A point whose role is not bound stays hidden even while the editor is editable, so it cannot
    // cover the start of the attack and take its clicks.
    EXPECT_FALSE(editor.view().Point(1).isVisible()) << "no delay";
    editor.DragInWindow(140, 105, 30, -35);
    // Exactly two writes, one for each of the two moves made with the button held. This also shows
    // that the three rejected drags left nothing behind.
    EXPECT_EQ(editor.param(2).writes.size(), 2u);
}

TEST(ADSREnvelope, APressedPointIsReportedAsTheEditedPoint)
{
    // Pressing point i reports (i - 1) / 3 to the parameter and i - 1 to the callback, so the four
    // points spread evenly over 0 to 1. Point 0, the fixed start of the shape, is not part of this
    // range.
    ADSREnvelopeEditor editor(R"(<multiple_params title="edited_point" param="7"/>)");
    ASSERT_EQ(editor.error, "");
    std::vector<int32_t> notified;
    editor.view().onEditedIndex = [&notified](int32_t index) { notified.push_back(index); };
    for (int i = 1; i <= 4; ++i) {
        DraggablePoint& point = editor.view().Point(i);
        // The press alone makes the report, without any move. The release follows directly so that
        // the next point does not start while the previous one is still held.
        point.mouseDown(widgettest::EventOn(point));
        point.mouseUp(widgettest::EventOn(point));
    }
    const std::vector<float> expected = {0.0f, 1.0f / 3.0f, 2.0f / 3.0f, 1.0f};
    ASSERT_EQ(editor.param(7).writes.size(), expected.size());
    for (size_t k = 0; k < expected.size(); ++k)
        EXPECT_FLOAT_EQ(editor.param(7).writes[k], expected[k]) << k;
    EXPECT_EQ(notified, (std::vector<int32_t>{0, 1, 2, 3})) << "the edited-index notification";
}

TEST(ADSREnvelope, FaultyFeedbackSettingsAreRefused)
{
    struct Case
    {
        std::string extra;
        std::string settings;
        bool discretePhase;
        const char* error; // empty: built
    };
    // The two rows that bind the phase use the same markup and differ only in whether the
    // parameter has a list of items. The refusal thus depends on the parameter bound to the role,
    // not on the attributes of the tag.
    const Case cases[] = {
        {"", R"(feedback-type="spinning")", false, "[ADSR] Unknown feedback type spinning"},
        {"", R"(feedback-type="vertical-bar")", false, ""},
        {R"(<multiple_params title="feedback_current_phase" param="8"/>)", "", false,
         "[ADSR] Feedback Current Phase must be discrete"},
        {R"(<multiple_params title="feedback_current_phase" param="8"/>)", "", true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        BoundTree tree(R"(<adsrenvelope title="Env" x="0" y="0" w="300" h="100" )" + c.settings + ">"
                       + R"(<multiple_params title="attack" param="1"/><multiple_params title="decay" param="2"/>)"
                         R"(<multiple_params title="sustain" param="3"/><multiple_params title="release" param="4"/>)"
                       + c.extra + "</adsrenvelope>");
        // The list has to be present before Build, because whether the phase is discrete is
        // checked while the widget is created.
        if (c.discretePhase)
            tree.parameters.params[8].items = {"Off", "Delay", "Attack", "Decay", "Sustain", "Release"};
        const std::string error = tree.Build();
        if (std::string(c.error).empty())
            EXPECT_EQ(error, "");
        else
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

// Attribute values are evaluated as expressions before they are checked: "0 - 2147483649" is
// reported as its result, and "0/0" as not a number. The index bounds are exactly those of a
// 32-bit int, tried one step outside on either side.
TEST(ADSREnvelope, AnIndexNoIntHoldsOrASizeNoScreenNeedsIsRefused)
{
    struct Case
    {
        std::string settings;
        const char* error;
    };
    const Case cases[] = {
        {R"(index="2147483648")", "attribute index too big: 2147483648 (max 2147483647)"},
        {R"(index="0 - 2147483649")", "attribute index too small: -2147483649 (min -2147483648)"},
        {R"(index="0/0")", "attribute index is not a number"},
        {R"(point-size="1001")", "attribute point-size too big: 1001.000000 (max 1000.000000)"},
        // The default follows the widgets' scale and meets the same bound.
        {R"(widgets-scale="16")", "attribute point-size too big: 1024.000000 (max 1000.000000)"},
        {R"(point-size="0/0")", "attribute point-size is not a number"},
        {R"(line-thickness="0/0")", "attribute line-thickness is not a number"},
        {R"(feedback-point-size="1000.5")", "attribute feedback-point-size too big: 1000.500000 (max 1000.000000)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        BoundTree tree(R"(<adsrenvelope title="Env" x="0" y="0" w="300" h="100" )" + c.settings + ">"
                       + R"(<multiple_params title="attack" param="1"/><multiple_params title="decay" param="2"/>)"
                         R"(<multiple_params title="sustain" param="3"/><multiple_params title="release" param="4"/>)"
                         "</adsrenvelope>");
        // The whole message is compared, not a part of it, so wording, number format and the
        // quoted limit are fixed here. The default point size of 64 times a scale of 16 gives the
        // 1024 in one of them.
        EXPECT_EQ(tree.Build(), c.error);
    }
}

TEST(ADSREnvelope, HostileSizesAndCountsLayTheShapeOutWithinTheEditor)
{
    // A full release over the 300 pixels (no delay: three slots), the other times 0.
    struct Row
    {
        std::string settings;
        float releaseEndX;
        int pointSide;
    };
    // The plateau is limited to the editor's width first and the slots share what remains. At
    // 10^30 the plateau takes 300 pixels, slots are 0 wide and the release ends at 300; with no
    // plateau a full release is one slot of 300 / 3 = 100.
    const Row rows[] = {
        // No plateau wider than the editor: the release has no room left.
        {R"(sustain-size="10^30" point-size="0")", 300.0f, 0},
        // A negative or not-a-number plateau is none: the release takes a full slot.
        {R"(sustain-size="0 - 10^30" point-size="0")", 100.0f, 0},
        {R"(sustain-size="0/0" point-size="0")", 100.0f, 0},
        // A negative point has no side.
        {R"(sustain-size="0" point-size="0 - 10^30")", 100.0f, 0},
        {R"(sustain-size="0" point-size="1000")", 100.0f, 1000},
        // A negative or not-a-number division count keeps one division.
        {R"(sustain-size="0" point-size="0" horizontal-grid="0 - 1/0" vertical-grid="0/0")", 100.0f, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.settings);
        BoundTree tree(R"(<adsrenvelope title="Env" x="0" y="0" w="300" h="100" linear-time="0" )"
                       R"(sustain-style="line" )"
                       + row.settings + ">"
                       + R"(<multiple_params title="attack" param="1"/><multiple_params title="decay" param="2"/>)"
                         R"(<multiple_params title="sustain" param="3"/><multiple_params title="release" param="4"/>)"
                         "</adsrenvelope>");
        tree.parameters.params[4].value = 1.0f;
        ASSERT_EQ(tree.Build(), "");
        ADSREnvelope& view = tree.As<ADSREnvelope>("Env");
        view.UpdateViewFromModel(-1);
        EXPECT_FLOAT_EQ(view.GetCorners()[4].x, row.releaseEndX);
        EXPECT_EQ(view.Point(4).getWidth(), row.pointSide);
        EXPECT_EQ(view.settings.horizontalGrid, 1);
        EXPECT_EQ(view.settings.verticalGrid, 1);
        // There is no pixel to compare. The call makes painting itself run with these extreme
        // sizes, where a huge or non-finite coordinate would otherwise reach the graphics code.
        widgettest::PaintedImage(view);
    }
    // The lowest index names no editor of the status slot.
    ADSREnvelopeShape lowest("", R"(index="0 - 2147483648")");
    ASSERT_EQ(lowest.Build(), "");
    EXPECT_EQ(lowest.view().settings.index, INT_MIN);
    (*lowest.view().GetSlotAs<void(int, int)>("adsrenvelope_status"))(INT_MAX, 0);
    EXPECT_EQ(lowest.view().GetStatus(), 3);
}

// Turning pixels back into a value divides by the slot's width, and the extent divides by the
// parent's width. These cases make such a divisor 0, so a write could only carry an infinite or
// undefined value.
TEST(ADSREnvelope, AnEditorWithoutRoomWritesNothingAndAnnouncesNoExtent)
{
    struct Case
    {
        const char* name;
        std::string settings;
        bool parentWithoutWidth;
    };
    const Case cases[] = {
        {"the plateau takes the whole width", R"(sustain-style="line" sustain-size="3")", false},
        {"points as high as the editor", R"(point-size="200")", false},
        {"a parent without width", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ADSREnvelopeEditor editor("", c.settings);
        ASSERT_EQ(editor.error, "");
        if (c.parentWithoutWidth)
            editor.tree.root.setSize(0, 300);
        std::vector<double> sent;
        editor.view().GetSignalAs<void(double)>("SendLastPtPosition")->connect([&](double e) { sent.push_back(e); });
        for (int i = 2; i <= 4; ++i) {
            DraggablePoint& point = editor.view().Point(i);
            // The events go straight to the points instead of through a window, which could not
            // deliver a click in a root without width. Point 1 is left out as no delay is bound.
            point.mouseDown(widgettest::EventOn(point, {0.0f, 0.0f}));
            point.mouseDrag(widgettest::DragEventAt(point, 0.0f, 0.0f, 30.0f, -20.0f));
            point.mouseUp(widgettest::EventOn(point, {30.0f, -20.0f}));
        }
        for (int id = 1; id <= 4; ++id) {
            EXPECT_TRUE(editor.param(id).writes.empty()) << id;
            // Begins and ends are compared with each other, not with 0: opening a gesture is
            // allowed here, but it must be closed again even though nothing was written.
            EXPECT_EQ(editor.param(id).begins, editor.param(id).ends) << id;
        }
        (*editor.view().GetSlotAs<void()>("LastPtPositionAsked"))();
        if (c.parentWithoutWidth) {
            EXPECT_EQ(editor.view().GetLastPointPosition(), 0.0);
            EXPECT_EQ(sent, std::vector<double>{0.0});
        }
        // For the cases that keep a parent width the number of messages is left open; whatever is
        // sent has to be a finite number.
        for (double e : sent)
            EXPECT_TRUE(std::isfinite(e));
    }
}

TEST(ADSREnvelope, TheAutoZoomFitsTheWidestEditableEditor)
{
    // Extents (x of point 4 + 10) / 400: 150 -> 0.4 and 290 -> 0.75; the
    // third editor is sent back (status 0) and has none.
    const auto editor = [](const char* title, int index, int firstId) {
        std::string xml = std::string(R"(<adsrenvelope title=")") + title + R"(" x="0" y="0" w="300" h="100" )"
                          + R"(point-size="20" linear-time="0" sustain-style="line" sustain-size="0" index=")"
                          + std::to_string(index) + R"(">)";
        const char* roles[] = {"attack", "decay", "sustain", "release"};
        for (int k = 0; k < 4; ++k)
            xml += std::string(R"(<multiple_params title=")") + roles[k] + R"(" param=")"
                   + std::to_string(firstId + k) + R"("/>)";
        return xml + "</adsrenvelope>";
    };
    BoundTree tree(editor("Env1", 1, 1) + editor("Env2", 2, 11) + editor("Env3", 3, 21));
    // At 100 pixels per slot the times add up to 150, 290 and 300 pixels. The third editor would
    // be the widest with (300 + 10) / 400 = 0.775, so a result of 0.75 proves that an editor sent
    // back is left out of the maximum.
    const float values[3][4] = {{0.5f, 0.5f, 0.5f, 0.5f}, {1.0f, 1.0f, 0.5f, 0.9f}, {1.0f, 1.0f, 0.5f, 1.0f}};
    // The ids start at 1, 11 and 21, matching the firstId values in the markup, so the three
    // editors share no parameter.
    for (int e = 0; e < 3; ++e)
        for (int k = 0; k < 4; ++k)
            tree.parameters.params[10 * e + 1 + k].value = values[e][k];
    ASSERT_EQ(tree.Build(), "");
    (*tree.As<ADSREnvelope>("Env3").GetSlotAs<void(int, int)>("adsrenvelope_status"))(2, 0);
    EXPECT_NEAR(tree.As<ADSREnvelope>("Env1").GetLastPointPosition(), 0.4, 1e-9);
    EXPECT_NEAR(tree.As<ADSREnvelope>("Env2").GetLastPointPosition(), 0.75, 1e-9);
    EXPECT_EQ(tree.As<ADSREnvelope>("Env3").GetLastPointPosition(), 0.0);

    const std::string zoomXml = R"(<multienvautozoom title="Zoom"><comp name="Env1"/><comp name="Env2"/>)"
                                R"(<comp name="Env3"/></multienvautozoom>)";
    const auto document = xml_tools::CreateDocumentFromString(zoomXml, false);
    std::unique_ptr<ISmartComponentListener> action = tree.builder.CreateAction(document->root, "multienvautozoom",
                                                                                 "Zoom");
    // Casting to a reference throws when the action does not have that base, which ends the test
    // at once instead of continuing with a null pointer.
    auto& zoom = dynamic_cast<Signals&>(*action);
    std::vector<double> sent;
    zoom.GetSignalAs<void(double)>("SendLastPtPosition")->connect([&](double e) { sent.push_back(e); });
    (*dynamic_cast<Slots&>(*action).GetSlotAs<void()>("LastPtPositionAsked"))();
    // One question leads to one answer for the whole group, not to one per editor.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_NEAR(sent[0], 0.75, 1e-9);
}

TEST(ADSREnvelope, ACurveHandleBendsItsStageInOneGestureAndADoubleClickStraightensIt)
{
    // Curves -10 .. 10; the attack rises from (0, 100) to (30, 10).
    ADSREnvelopeEditor editor(R"(<multiple_params title="att_curve" param="5"/>)", R"(allow-curve-edition="1")");
    ASSERT_EQ(editor.error, "");
    // The mapping and the value are set after the build, so the view is told explicitly.
    // Normalized 0.5 over -10 to 10 is a curve of 0, a straight stage, and that is why the handle
    // is expected half way between the corners, at (15, 55).
    editor.param(5).mapping = MappingTools::RangedPotardMapping(-10.0f, 10.0f, 1, 1.0f);
    editor.param(5).value = 0.5f;
    editor.view().UpdateViewFromModel(5);
    BendableSegment* segment = editor.view().Segment(0);
    // The pointer stays null for a stage whose curve role is not bound, even with curve edition
    // allowed, so callers have to check it before use.
    ASSERT_NE(segment, nullptr);
    EXPECT_EQ(editor.view().Segment(1), nullptr) << "no decay curve bound";
    EXPECT_EQ(segment->getBounds().getCentre(), juce::Point<int>(15, 55));
    EXPECT_FLOAT_EQ(editor.view().GetMaxTension(), 10.0f);

    // 50 pixels up on a rising stage: tension expm1(-1).
    segment->mouseDown(widgettest::DragEventAt(*segment, 25.0f, 25.0f, 25.0f, 25.0f));
    segment->mouseDrag(widgettest::DragEventAt(*segment, 25.0f, 25.0f, 25.0f, -25.0f));
    // The tension is e^-1 - 1 = -0.632, and mapped back to 0 to 1 it is (10 - 0.632) / 20 = 0.468.
    // A negative curve rises early, so dragging upwards on a rising stage does lift the curve.
    // Releasing adds no second write.
    segment->mouseUp(widgettest::DragEventAt(*segment, 25.0f, 25.0f, 25.0f, -25.0f));
    ASSERT_EQ(editor.param(5).writes.size(), 1u);
    EXPECT_NEAR(editor.param(5).writes[0], (std::expm1(-1.0f) + 10.0f) / 20.0f, 1e-5f);
    EXPECT_EQ(editor.param(5).begins, 1);
    EXPECT_EQ(editor.param(5).ends, 1);

    // Straight is a curve of 0, which is 0.5 in this symmetric range. The value to write depends
    // on the mapping and is not a fixed 0.
    segment->mouseDoubleClick(widgettest::EventOn(*segment));
    ASSERT_EQ(editor.param(5).writes.size(), 2u);
    EXPECT_FLOAT_EQ(editor.param(5).writes[1], 0.5f);
}

TEST(ADSREnvelope, EveryFewGridLinesAreDrawnAtFullAlpha)
{
    struct Case
    {
        int n;
        std::vector<float> alphas; // lines 0 to 8
    };
    // The spacing depends on the line count: 12 gives full lines at every third, 16 at every
    // fourth, 24 and 32 at every eighth. With 32 the lines half way between full ones get 0.675,
    // the mean of 0.35 and 1; 24 has no such middle step.
    const Case cases[] = {
        {8, {1, 1, 1, 1, 1, 1, 1, 1, 1}},
        {12, {1, 0.35f, 0.35f, 1, 0.35f, 0.35f, 1, 0.35f, 0.35f}},
        {16, {1, 0.35f, 0.35f, 0.35f, 1, 0.35f, 0.35f, 0.35f, 1}},
        {32, {1, 0.35f, 0.35f, 0.35f, 0.675f, 0.35f, 0.35f, 0.35f, 1}},
        {24, {1, 0.35f, 0.35f, 0.35f, 0.35f, 0.35f, 0.35f, 0.35f, 1}},
    };
    for (const Case& c : cases)
        for (int i = 0; i <= 8; ++i)
            EXPECT_FLOAT_EQ(ADSREnvelope::GridLineAlpha(i, c.n), c.alphas[static_cast<size_t>(i)]) << c.n << " " << i;

    ADSREnvelopeEditor editor("", R"(grid-color="#FFFFFF" horizontal-grid="4" vertical-grid="0" fill-below="0")");
    ASSERT_EQ(editor.error, "");
    EXPECT_EQ(editor.view().settings.horizontalGrid, 4);
    EXPECT_EQ(editor.view().settings.verticalGrid, 1) << "0 keeps one division";
    // Four divisions of 300 pixels put the first inner line at x 75. Row 95 is far below the curve
    // there, and the fill is off, so the pixel at x 60 between two lines has to be empty.
    const juce::Image image = widgettest::PaintedImage(editor.view());
    EXPECT_GT(image.getPixelAt(76, 95).getAlpha(), 0) << "the line of i = 1 at x = 75.5";
    EXPECT_EQ(image.getPixelAt(60, 95).getAlpha(), 0);
}

// A plain drag changes one stage and shifts everything after it. With Shift the next stage gives
// up what the dragged one gains, so their sum, and with it the following point, stays fixed.
TEST(ADSREnvelope, ShiftDragMovesTheBoundaryBetweenTwoStages)
{
    struct Case
    {
        const char* name;
        const char* settings;
        int x, y, dx; // root pixels
        int stageId;
        float stage;
        int nextId;
        float next; // -1: not written
    };
    // Point 2 at (30, 10) ends the attack, point 3 at (90, 55) the decay,
    // point 4 at (180, 100) the release; a slot is 100 pixels.
    const Case cases[] = {
        {"attack lengthened, decay shortened", R"(shift-drag-enable="1")", 80, 60, 20, 1, 0.5f, 2, 0.4f},
        {"the attack stops at the end of the decay", R"(shift-drag-enable="1")", 80, 60, 200, 1, 0.9f, 2, 0.0f},
        {"the attack cannot start before the editor", R"(shift-drag-enable="1")", 80, 60, -100, 1, 0.0f, 2, 0.9f},
        {"decay lengthened, release shortened", R"(shift-drag-enable="1")", 140, 105, 30, 2, 0.9f, 4, 0.6f},
        {"Shift without shift-drag-enable", "", 80, 60, 20, 1, 0.5f, 2, -1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ADSREnvelopeEditor editor("", c.settings);
        ASSERT_EQ(editor.error, "");
        editor.tree.Show();
        editor.DragInWindow(c.x, c.y, c.dx, 0, juce::ModifierKeys::shiftModifier);
        widgettest::FakeParameter& stage = editor.param(c.stageId);
        ASSERT_FALSE(stage.writes.empty());
        EXPECT_NEAR(stage.writes.back(), c.stage, 1e-4f);
        EXPECT_EQ(stage.begins, 1);
        EXPECT_EQ(stage.ends, 1);
        widgettest::FakeParameter& next = editor.param(c.nextId);
        // Without the setting Shift has no effect on the drag, and the next stage must not even
        // see a gesture. The check on the fixed point is skipped, because there the later points
        // do move.
        if (c.next < 0.0f) {
            EXPECT_TRUE(next.writes.empty());
            EXPECT_EQ(next.begins, 0);
            continue;
        }
        ASSERT_FALSE(next.writes.empty());
        EXPECT_NEAR(next.writes.back(), c.next, 1e-4f);
        EXPECT_EQ(next.begins, 1);
        EXPECT_EQ(next.ends, 1);
        // The point after the dragged one stays where it was.
        const bool attack = c.stageId == 1;
        // The tolerance of one pixel allows for points being placed on whole pixels, while the
        // written values are exact fractions.
        EXPECT_NEAR(editor.view().Point(attack ? 3 : 4).GetCentre().x, attack ? 90 : 180, 1);
    }
}

// The colours arrive as hexadecimal text with alpha first, through slots that other components can
// be connected to.
TEST(ADSREnvelope, TheColourSlotsRecolourEveryPointAndHandle)
{
    ADSREnvelopeEditor editor(R"(<multiple_params title="att_curve" param="5"/>)"
                              R"(<multiple_params title="dec_curve" param="6"/>)",
                              R"(allow-curve-edition="1" pt-dot-size="0.3")");
    ASSERT_EQ(editor.error, "");
    auto dots = editor.view().GetSlotAs<void(const std::string&)>("SetPointInnerDotColor");
    ASSERT_TRUE(dots.has_value());
    (*dots)("FF00FF00");
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(editor.view().Point(i).dotColour, juce::Colour(0xFF00FF00u)) << i;
        EXPECT_FLOAT_EQ(editor.view().Point(i).dotSize, 0.3f) << i;
    }
    // Made when first asked for.
    EXPECT_FALSE(editor.view().HasRegisteredSlot("SetSegmentPointColor"));
    // Asking for the slot creates it, so the check that it is not registered has to come before
    // this line and would fail after it.
    auto handles = editor.view().GetSlotAs<void(const std::string&)>("SetSegmentPointColor");
    ASSERT_TRUE(handles.has_value());
    (*handles)("FF0000FF");
    ASSERT_NE(editor.view().Segment(0), nullptr);
    ASSERT_NE(editor.view().Segment(1), nullptr);
    EXPECT_EQ(editor.view().Segment(0)->colour, juce::Colour(0xFF0000FFu));
    EXPECT_EQ(editor.view().Segment(1)->colour, juce::Colour(0xFF0000FFu));
    // A recolouring has to cope with a missing handle: only two of the three curve roles are bound
    // here, and the slot above was called nevertheless.
    EXPECT_EQ(editor.view().Segment(2), nullptr) << "no release curve";
}

TEST(ADSREnvelope, TheEditableCurveGlowsUnlessDrawGlowIsOff)
{
    // Both settings run through the same pixels, so the sampled distance is shown to be within
    // reach of the glow and outside the 2-pixel stroke.
    for (const bool glow : {true, false}) {
        SCOPED_TRACE(glow);
        ADSREnvelopeShape shape("", std::string(R"(fg-color="FFFF0000" fill-below="0" line-thickness="2" )")
                                        + (glow ? "" : R"(draw-glow="0")"));
        shape.Set(1, 0.1f);
        shape.Set(2, 0.2f);
        shape.Set(3, 0.5f);
        shape.Set(4, 0.2f);
        ASSERT_EQ(shape.Build(), "");
        shape.view().UpdateViewFromModel(-1);
        const juce::Image image = widgettest::PaintedImage(shape.view());
        // The plateau runs at y 50; 8 pixels above it only the glow reaches.
        EXPECT_GT(image.getPixelAt(70, 50).getAlpha(), 0);
        EXPECT_EQ(image.getPixelAt(70, 42).getAlpha() > 0, glow);
        // Sent back, the curve is plain.
        (*shape.view().GetSlotAs<void(int, int)>("adsrenvelope_status"))(-2, 0);
        // The shape fixture sets no index, so the default of -1 applies and its number in the slot
        // is -2. Status 0 removes the glow even where the setting asks for one.
        EXPECT_EQ(widgettest::PaintedImage(shape.view()).getPixelAt(70, 42).getAlpha(), 0);
    }
}

TEST(ADSREnvelope, TheSustainStyleImageShowsOnTheSustainPointOnly)
{
    // The unknown word "dots" falls back to 0 without an error, unlike an unknown feedback type,
    // which stops the build.
    const std::pair<const char*, int> styles[] = {{"none", 0}, {"img", 1}, {"line", 2}, {"dots", 0}};
    for (const auto& [style, number] : styles) {
        SCOPED_TRACE(style);
        ADSREnvelopeEditor editor("", std::string(R"(sustain-style=")") + style + R"(")");
        ASSERT_EQ(editor.error, "");
        EXPECT_EQ(editor.view().settings.sustainStyle, number);
        EXPECT_EQ(editor.view().Point(3).displayImage, number == 1);
        EXPECT_FALSE(editor.view().Point(2).displayImage);
    }
}

TEST(ADSREnvelope, TheWidgetEditorEditsTheDescribedSettings)
{
    ADSREnvelopeEditor editor;
    ASSERT_EQ(editor.error, "");
    const AttributesDescription& description = editor.view().DescribeAttributes();
    EXPECT_EQ(description.className, "adsrenvelope");
    AttributesHolder& holder = editor.view();
    for (const char* name : {"index", "sustain-style", "sustain-size", "using-rates", "linear-time", "default-color",
                             "hl-color", "draw-glow", "shift-drag-enable"}) {
        SCOPED_TRACE(name);
        ASSERT_NE(description.FindAttribute(name), nullptr);
    }
    // A getter reads this editor's current state, here the 1 and the false from the fixture's
    // markup, while an attribute's value member holds the default of the description. Linear-time
    // shows the difference, since its default is true.
    EXPECT_EQ(static_cast<int>(description.GetAttribute("index").getter(holder)), 1);
    EXPECT_FALSE(static_cast<bool>(description.GetAttribute("linear-time").getter(holder)));
    EXPECT_EQ(static_cast<juce::Colour>(description.GetAttribute("hl-color").value), juce::Colour(0x0000A8FFu));
    EXPECT_TRUE(static_cast<bool>(description.GetAttribute("draw-glow").value));
    // The setter works through the base class reference and has to reach the settings of this very
    // editor, which is why the member itself is read afterwards.
    description.GetAttribute("draw-glow").setter(holder, AttributeValue(false));
    EXPECT_FALSE(editor.view().settings.drawGlow);
    description.GetAttribute("shift-drag-enable").setter(holder, AttributeValue(true));
    EXPECT_TRUE(editor.view().settings.shiftDragEnable);
    description.GetAttribute("default-color").setter(holder, AttributeValue(juce::Colour(0xFF123456u)));
    EXPECT_EQ(editor.view().settings.defaultColour, juce::Colour(0xFF123456u));
}

TEST(ADSREnvelope, TheAnimatedFeedbackStylesHandTheOutlineAndUniformsToOpenGL)
{
    struct Case
    {
        const char* settings;
        int type;
        float feedbackWidth;
        float glow;
    };
    const Case cases[] = {
        {R"(feedback-type="smooth-scanner")", 0, 75.0f, 6.0f},
        {R"(feedback-type="hard-scanner" feedback-width="10")", 1, 10.0f, 6.0f},
        {R"(feedback-type="vertical-bar" draw-glow="0")", 2, 75.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        // In the attack (stage 2), half way: (15, 55) on the straight rise from (0, 100) to (30, 10).
        ADSREnvelopeEditor editor(R"(<multiple_params title="feedback_current_phase" param="8"/>)"
                                  R"(<multiple_params title="feedback_phase_position" param="9"/>)",
                                  std::string(c.settings) + R"( line-thickness="4" fg-color="FFFF8000" feedback-color="FF00FF00")",
                                  [](BoundTree& tree) {
                                      // Six items make five steps, so a phase value of 0.2 selects
                                      // item 1, "Attack". The list is given before the build, as
                                      // the phase role is refused for a parameter without discrete
                                      // items.
                                      tree.parameters.params[8].items = {"Off",     "Attack",  "Decay",
                                                                         "Sustain", "Release", "Done"};
                                      tree.parameters.params[8].value = 0.2f;
                                      tree.parameters.params[9].value = 0.5f;
                                  });
        ASSERT_EQ(editor.error, "");
        editor.view().UpdateViewFromModel(-1);
        const ADSREnvelope::TracerFrame frame = editor.view().TakeTracerFrame();
        ASSERT_GT(frame.pointCount, 5);
        // Two floats per point plus the 128 spare ones. The loop below requires the spare part to
        // be zero, so reading past the last point finds defined data.
        ASSERT_EQ(frame.vertices.size(), static_cast<size_t>(2 * frame.pointCount + 128));
        for (size_t k = static_cast<size_t>(2 * frame.pointCount); k < frame.vertices.size(); ++k)
            ASSERT_EQ(frame.vertices[k], 0.0f);
        // y up, x half the line (2 pixels) to the right: the start, the peak, the end of the release.
        EXPECT_FLOAT_EQ(frame.vertices[0], 2.0f);
        EXPECT_FLOAT_EQ(frame.vertices[1], 0.0f);
        bool peak = false;
        // The peak is searched for because its place in the list depends on how finely the attack
        // is sampled. (30, 10) becomes x 30 + 2 and y 100 - 10, so it is (32, 90) here.
        for (int k = 0; k < frame.pointCount; ++k)
            peak = peak || (frame.vertices[2 * k] == 32.0f && frame.vertices[2 * k + 1] == 90.0f);
        EXPECT_TRUE(peak);
        EXPECT_FLOAT_EQ(frame.vertices[2 * frame.pointCount - 2], 182.0f);
        EXPECT_FLOAT_EQ(frame.vertices[2 * frame.pointCount - 1], 0.0f);
        // The feedback position gets the flipped y but not the shift by half the line: it stays at
        // 15 while the outline around it is 2 pixels further right.
        EXPECT_NEAR(frame.feedback.x, 15.0f, 1e-4f);
        EXPECT_NEAR(frame.feedback.y, 45.0f, 1e-4f);
        // The larger of the line's 4 and the glow's 6 decides the width; with the glow switched
        // off it falls back to the line.
        EXPECT_EQ(ADSREnvelope::TracerLineWidth(frame), c.glow > 4.0f ? 6 : 4);

        std::map<std::string, ADSREnvelope::TracerUniform> uniforms;
        for (const ADSREnvelope::TracerUniform& u : ADSREnvelope::TracerUniforms(frame, 1.5f))
            uniforms[u.name] = u;
        const std::pair<const char*, float> numbers[] = {
            {"time", 1.5f},           {"looped", 0.0f},         {"thickness", 4.0f},
            {"glow_size", c.glow},    {"fill_under_curve", 1.0f}, {"alpha_fill", 1.0f},
            {"bipolar", 0.0f},        {"curve_feedback", 1.0f}, {"fill_feedback", 1.0f},
            {"feedback_width", c.feedbackWidth}, {"feedback_x0", 15.0f}, {"feedback_x1", 15.0f},
            {"feedback_type", static_cast<float>(c.type)}, {"stereo", 0.0f}, {"margin_bottom", 1.0f},
        };
        for (const auto& [name, value] : numbers) {
            SCOPED_TRACE(name);
            // Tested before the map is indexed, because operator[] would insert a missing name
            // with an empty value. That would blur the failure and also raise the total counted at
            // the end.
            ASSERT_EQ(uniforms.count(name), 1u);
            EXPECT_EQ(uniforms[name].size, 1);
            EXPECT_NEAR(uniforms[name].value[0], value, 1e-4f);
        }
        EXPECT_TRUE(uniforms["feedback_type"].integer);
        EXPECT_FALSE(uniforms["feedback_width"].integer);
        // The curve in the foreground colour.
        EXPECT_EQ(uniforms["color"].size, 4);
        EXPECT_EQ(uniforms["color"].value, (std::array<float, 4>{1.0f, 0x80 / 255.0f, 0.0f, 1.0f}));
        EXPECT_EQ(uniforms["feedback_color"].value, (std::array<float, 4>{0.0f, 1.0f, 0.0f, 1.0f}));
        // Fifteen numbers and two colours. A uniform added to the list without being checked above
        // makes this count fail.
        EXPECT_EQ(uniforms.size(), 17u);
        // Without an OpenGL pass the editor paints the same curve itself.
        EXPECT_GT(widgettest::PaintedImage(editor.view()).getPixelAt(30, 10).getAlpha(), 0);
    }
}

TEST(ADSREnvelope, APointDraggedPastTheVisibleEdgeScrollsTheRulerAndFollowsTheMouse)
{
    // The attack's end (point 2 at x 30) dragged right; a 1200-pixel ruler
    // seen through 40 pixels. The editor's drag x is 75 pixels per slot.
    ADSREnvelopeEditor editor;
    // The whole chain is exercised: the point reports the drag x, the action compares it with the
    // visible part of the ruler and scrolls, and on a timer tick it moves the point by what was
    // scrolled.
    ASSERT_EQ(editor.error, "");
    TimeRuler ruler("Ruler");
    ruler.setBounds(0, 0, 40, 20);
    ruler.SetMaxZoom(30);
    ruler.ZoomBy(30.0f);
    // Brings the left edge back to 0 after zooming, so the ruler positions expected below are the
    // scrolled distances themselves.
    ruler.ScrollBy(-ruler.getX());
    ASSERT_EQ(ruler.getWidth(), 1200);
    ASSERT_EQ(ruler.getX(), 0);
    // The action finds both components by name, so the ruler has to be registered before the
    // action is created.
    editor.tree.builder.shared.components["Ruler"] = &ruler;
    const auto document = xml_tools::CreateDocumentFromString(
        R"(<mouseboundsscroll title="Scroll" dragged-comp="Env" time-ruler="Ruler"/>)", false);
    std::unique_ptr<ISmartComponentListener> action =
        editor.tree.builder.CreateAction(document->root, "mouseboundsscroll", "Scroll");
    auto* scroll = dynamic_cast<MouseBoundsScroll*>(action.get());
    ASSERT_NE(scroll, nullptr);
    DraggablePoint& point = editor.view().Point(2);
    widgettest::FakeParameter& attack = editor.param(1);
    point.mouseDown(widgettest::EventOn(point, {10.0f, 10.0f}));
    // 20 pixels: attack 0.5, drag x 37, 7 past the visible 30.
    point.mouseDrag(widgettest::DragEventAt(point, 10.0f, 10.0f, 30.0f, 10.0f));
    EXPECT_NEAR(attack.writes.back(), 0.5f, 1e-5f);
    // The drag x is 0.5 x 75 = 37.5, cut to 37. After scrolling by 7 the visible limit lies at 37,
    // so the next drag to 52 is 15 past it and the ruler goes to -22.
    EXPECT_EQ(ruler.getX(), -7);
    EXPECT_TRUE(scroll->isTimerRunning());
    // 40 pixels: attack 0.7, drag x 52, 15 past: the ruler moves on.
    point.mouseDrag(widgettest::DragEventAt(point, 10.0f, 10.0f, 50.0f, 10.0f));
    EXPECT_NEAR(attack.writes.back(), 0.7f, 1e-5f);
    EXPECT_EQ(ruler.getX(), -22);
    // The mouse holds still past the edge: each tick the point goes on with the content.
    scroll->timerCallback();
    EXPECT_NEAR(attack.writes.back(), 0.85f, 1e-5f);
    EXPECT_EQ(editor.view().dragX, 63);
    EXPECT_LT(ruler.getX(), -22);
    for (int tick = 0; tick < 2; ++tick) {
        const float before = attack.writes.back();
        const int rulerBefore = ruler.getX();
        scroll->timerCallback();
        EXPECT_GT(attack.writes.back(), before) << tick;
        EXPECT_LT(ruler.getX(), rulerBefore) << tick;
    }
    // A whole attack: the point stays in view and the scrolling stops.
    EXPECT_FLOAT_EQ(attack.writes.back(), 1.0f);
    // One tick may still finish the movement, so the position is taken after it and compared with
    // the one after a further tick. With the attack at its limit the scrolling would otherwise run
    // on without end.
    scroll->timerCallback();
    const int settled = ruler.getX();
    scroll->timerCallback();
    EXPECT_EQ(ruler.getX(), settled);
    EXPECT_EQ(scroll->GetScrollStep(), 0);
    point.mouseUp(widgettest::EventOn(point, {50.0f, 10.0f}));
    EXPECT_FALSE(scroll->isTimerRunning());
    // The writes made by timer ticks belong to the drag's own gesture, which stays open until the
    // button is released.
    EXPECT_EQ(attack.begins, 1);
    EXPECT_EQ(attack.ends, 1);
}


TEST(ADSREnvelope, TheCurveIsColouredByStatusAndByTheDisabledColour)
{
    struct Case
    {
        const char* name;
        int status;
        bool disabled;
        juce::Colour curve;
    };
    // Statuses 1 and 3 use the foreground colour, faint and opaque, and status 2 the highlight
    // colour with a third alpha. Status 0 expects the built-in default colour, as the markup sets
    // none. Being disabled overrides the status.
    const Case cases[] = {
        {"sent back", 0, false, juce::Colour(0x4C6551D0u)},
        {"in front", 1, false, juce::Colour(0x4C00FF00u)},
        {"in front, highlighted", 2, false, juce::Colour(0x99FF0000u)},
        {"editable", 3, false, juce::Colour(0xFF00FF00u)},
        {"disabled", 3, true, juce::Colour(0xFF0000FFu)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ADSREnvelopeShape shape("", R"(hl-color="FFFF0000" fg-color="FF00FF00" fill-below="0" draw-glow="0" )"
                                    R"(line-thickness="2")");
        shape.Set(1, 0.1f);
        shape.Set(2, 0.2f);
        shape.Set(3, 0.5f);
        shape.Set(4, 0.2f);
        ASSERT_EQ(shape.Build(), "");
        ADSREnvelope& view = shape.view();
        view.disabledOverlayColour = 0xFF0000FFu;
        view.setEnabled(!c.disabled);
        (*view.GetSlotAs<void(int, int)>("adsrenvelope_status"))(-2, c.status);
        view.UpdateViewFromModel(-1);
        // On the plateau, at y 50.
        const juce::Colour pixel = widgettest::PaintedImage(view).getPixelAt(70, 50);
        // JUCE keeps ARGB pixels multiplied by their alpha. At an alpha of 0x4C, which is 76, a
        // stored step is about 3.4 in the colour read back, so a channel can be off by up to 2
        // without being wrong.
        EXPECT_NEAR(pixel.getAlpha(), c.curve.getAlpha(), 2) << pixel.toDisplayString(true);
        EXPECT_NEAR(pixel.getRed(), c.curve.getRed(), 2) << pixel.toDisplayString(true);
        EXPECT_NEAR(pixel.getGreen(), c.curve.getGreen(), 2) << pixel.toDisplayString(true);
        EXPECT_NEAR(pixel.getBlue(), c.curve.getBlue(), 2) << pixel.toDisplayString(true);
    }
}

// The render thread draws the envelope while the message thread moves its
// stages (run under ThreadSanitizer).
TEST(ADSREnvelope, TheAnimatedFeedbackIsDrawnThroughOpenGLThreaded)
{
    // The installed shader programs, while the test runs.
    struct ShaderResources
    {
        ShaderResources() { Resources::GetInstance().SetResourcesFolder(std::string(KESTROLYN_SHADER_FOLDER) + "/.."); }
        ~ShaderResources() { Resources::GetInstance().SetResourcesFolder(previous); }
        // Member initialisers run before the constructor's body, so this holds the folder that was
        // set before the test changed it. The destructor restores it on a failed ASSERT too, and
        // only after the window in the inner block is gone.
        const std::string previous = Resources::GetInstance().GetResourcesFolder();
    } shaders;
    {
        viewcomptest::OpenGLWindow<viewcomptest::ProbeView> window;
        widgettest::FakeParameters parameters;
        // 60 x 60, slots of 20 pixels: the decay ends at (12, 30), the release at (32, 60).
        const float values[] = {0.3f, 0.3f, 0.5f, 1.0f};
        for (int id = 1; id <= 4; ++id)
            parameters.params[id].value = values[id - 1];
        // Declared after the window and the parameters because it is a child of the one and reads
        // from the other; locals are destroyed in reverse order, so it goes first.
        ADSREnvelope envelope("Env", &parameters, {1, 2, 3, 4}, {"attack", "decay", "sustain", "release"});
        envelope.settings.pointSize = 0.0f;
        // The styles 0 to 2 are the ones drawn by OpenGL. With the default of 3 the envelope would
        // be painted in the ordinary way and the probes would show nothing of the render pass.
        envelope.settings.feedbackType = 1;
        envelope.GetCurrentDrawables().GetForeground().SetColour(0xFF00A8FFu);
        envelope.setBounds(0, 0, 60, 60);
        window.view.addAndMakeVisible(envelope);
        envelope.AttachToParentRenderContext();
        envelope.UpdateAfterChildrenLoading();
        ASSERT_TRUE(envelope.IsOpenGLRendered());
        // Half way down the release (22, 45), 2 pixels right for the line's half; empty space.
        window.view.probes = {{24, 60 - 45}, {50, 60 - 10}};
        // A false result means that no frame was drawn, so the pixels below would be meaningless.
        // It stops the test before they are read.
        ASSERT_TRUE(window.Frames(2)) << "no OpenGL frame under this display";
        const juce::Colour line(window.view.read[0].load());
        EXPECT_GT(line.getBlue(), 200) << line.toDisplayString(true);
        EXPECT_LT(line.getRed(), 60) << line.toDisplayString(true);
        EXPECT_EQ(window.view.read[1].load(), 0xFF000000u);
        // The release runs through 0 to 0.9 four times while frames are being drawn. The short
        // dispatch after each change lets the message thread do its part, so that publishing and
        // taking the outline overlap.
        for (int i = 0; i < 40; ++i) {
            parameters.params[4].value = static_cast<float>(i % 10) / 10.0f;
            envelope.UpdateViewFromModel(4);
            SmartComponent::TriggerOpenGLRepaint(&envelope);
            juce::MessageManager::getInstance()->runDispatchLoopUntil(2);
        }
        // One more finished frame after the loop shows that the render thread is still drawing and
        // was not blocked by the updates.
        EXPECT_TRUE(window.Frames(1));
        window.view.removeChildComponent(&envelope);
    }
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
