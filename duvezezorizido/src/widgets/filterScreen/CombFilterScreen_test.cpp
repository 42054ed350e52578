/*
 * Checks the comb screen from its formula up to its pixels: response values, parameter and
 * converter input, curve and fill vertices, mouse drags, axis settings, and both software and
 * OpenGL drawing. CombTree supplies fake parameters and a 300 x 100 screen. Build has to succeed
 * before the screen is used, and Set then changes a parameter and notifies the screen. Curve data
 * is read after a rebuild or a paint. Drag tests store start values without a notification, since
 * a drag reads the parameter itself.
 */
#include "duvezezorizido/src/widgets/filterScreen/CombFilterScreen.h"

#include "duvezezorizido/src/actions/converters/DiscreteParamConverter.h"
#include "basictools/xml/xml_tools.h"

#include "duvezezorizido/src/graphics/GLTestWindow_test.h"
#include "duvezezorizido/src/widgets/BoundWidgetFakes_test.h"
#include "duvezezorizido/src/widgets/filterScreen/FilterScreenTree_test.h"

#include <gtest/gtest.h>
#include <juce_opengl/juce_opengl.h>

#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {
namespace {

// Ids: 1 Freq, 2 Freq_Cont, 3 Gain, 4 Gain_Cont, 5 FeedFwd, 6 Cutoff, 7 Resonance.
std::string CombDeclarations(bool controls = true)
{
    std::string text = R"(<multiple_params title="Freq" param="1"/><multiple_params title="Gain" param="3"/>)"
                       R"(<multiple_params title="FeedFwd" param="5"/>)";
    // Without these two the drag roles have no parameter, and their RoleId is -1.
    if (controls)
        text += R"(<multiple_params title="Freq_Cont" param="2"/><multiple_params title="Gain_Cont" param="4"/>)";
    return text;
}

// A 300 x 100 comb screen at the root's origin, drawn in software.
struct CombTree : widgettest::FakeParametersHolder, widgettest::Tree
{
    // The attributes are pasted right behind the bg-color value, so a non-empty string has to
    // begin with a space.
    explicit CombTree(const std::string& declarations = CombDeclarations(), const std::string& attributes = "")
        : widgettest::Tree(R"(<filterscreen_comb title="Comb" x="0" y="0" w="300" h="100" fg-color="#FFFF0000")"
                           R"( bg-color="#00000000")"
                           + attributes + ">" + declarations + "</filterscreen_comb>")
    {
        // Needed before Build, because creating the screen takes the generator from the shared
        // data.
        builder.shared.parameterControllerGenerator = &parameters;
        // Freq over 10..1000 Hz, gain over 0..1.
        parameters.params[1].mapping.emplace(10.0f, 1000.0f, 1, 1.0f);
        parameters.params[2].mapping.emplace(10.0f, 1000.0f, 1, 1.0f);
        parameters.params[5].items = {"Feed-back", "Feed-forward"};
    }
    CombFilterScreen& screen() { return As<CombFilterScreen>("Comb"); }
    widgettest::FakeParameter& param(int id) { return parameters.params[id]; }
    // Storing the value alone does not reach the screen; the second step makes it read the
    // parameter again.
    void Set(int id, float value)
    {
        param(id).value = value;
        screen().UpdateViewFromModel(id);
    }
    // Press at (x, y) of the root, moves through the points, release, sent to the window.
    void Drag(int x, int y, const std::vector<juce::Point<int>>& moves)
    {
        // There is a peer only once the tree is shown. The assertion leaves this function but not
        // the calling test, so callers check the writes themselves.
        juce::ComponentPeer* peer = root.getPeer();
        ASSERT_NE(peer, nullptr);
        const auto send = [&](int px, int py, bool held) {
            peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse,
                                   {static_cast<float>(px), static_cast<float>(py)},
                                   held ? juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier)
                                        : juce::ModifierKeys(),
                                   juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                   time += 50);
        };
        // Hovers at the start point first, so the press lands on a component that the mouse has
        // already entered.
        send(x, y, false);
        send(x, y, true);
        for (const juce::Point<int>& p : moves)
            send(p.x, p.y, true);
        // Releases at the last point of the drag, so moves must not be empty.
        send(moves.back().x, moves.back().y, false);
        // Parks the mouse outside the 300 x 100 screen, so no hover is left on it.
        send(399, 299, false);
    }

    // Grows by 50 ms with each event and is kept between drags, so event times keep rising.
    juce::int64 time = juce::Time::currentTimeMillis();
};

using gltest::GLWindow;

// The vector has one element before the call, because CombResponse fills existing elements and
// adds none.
double CombDb(float freq, float gain, bool forward, float f)
{
    std::vector<float> out(1, 0.0f);
    CombFilterScreen::CombResponse(freq, gain, forward, {f}, out);
    return out[0];
}

TEST(CombFilterScreen, GainOneHalfPeaksAndDipsAtMultiplesAndHalfwayOfTheFrequency)
{
    struct Row
    {
        bool forward;
        float f;
        double db;
    };
    // With gain 0.5 the extremes are 20 log10 of 1 / (1 - 0.5) and 1 / (1 + 0.5) for feed-back,
    // and of 1 + 0.5 and 1 - 0.5 for feed-forward. The forms mirror each other: 6.02 and -3.52
    // against 3.52 and -6.02.
    const Row rows[] = {
        {false, 100.0f, 6.0206}, {false, 300.0f, 6.0206}, {false, 50.0f, -3.5218}, {false, 250.0f, -3.5218},
        {true, 100.0f, 3.5218},  {true, 300.0f, 3.5218},  {true, 50.0f, -6.0206},  {true, 250.0f, -6.0206},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.forward) + " " + std::to_string(row.f));
        EXPECT_NEAR(CombDb(100.0f, 0.5f, row.forward, row.f), row.db, 1e-3);
    }
}

// The effect's mode has both combs among other items: a converter gives the
// screen the role's index, 1 for the feed-forward item and 0 otherwise.
TEST(CombFilterScreen, AConverterOfAModeParameterChoosesTheFormThroughSetFeedFwd)
{
    // Declares no "FeedFwd", so the form can reach the screen through the slot alone.
    CombTree tree(R"(<multiple_params title="Freq" param="1"/><multiple_params title="Gain" param="3"/>)");
    tree.param(8).items = {"Low Pass", "High Pass", "Band Pass", "Comb", "Feed-Forward Comb"};
    ASSERT_EQ(tree.Build(), "");
    tree.Set(1, 0.5f);
    tree.Set(3, 0.5f);
    // One child for each of the five items, in their order: only the last one, "Feed-Forward
    // Comb", gives 1.
    const std::unique_ptr<xml_tools::XmlDocument> document = xml_tools::CreateDocumentFromString(
        R"(<discrete_param_converter title="Form" type="int" param="8" dest="Comb" slot="SetFeedFwd">)"
        R"(<child int="0"/><child int="0"/><child int="0"/><child int="0"/><child int="1"/>)"
        R"(</discrete_param_converter>)",
        false);
    const std::unique_ptr<DiscreteParamConverter> converter =
        DiscreteParamConverter::Create(document->root, "Form", tree.builder.shared);
    CombFilterScreen& screen = tree.screen();
    const float freq = screen.GetFreq();
    bool forward = false;
    // The order covers a change to feed-forward, a change back, a step between two feed-back items
    // that must not mark the curve, and both changes again.
    for (const int item : {4, 3, 0, 4, 1}) {
        SCOPED_TRACE(item);
        // Clears the mark of the step before, so IsDirty below speaks for this item only.
        screen.RebuildCurveIfNeeded();
        // Five items span 0..1 in four steps: item 3 is 0.75 and item 4 is 1.
        tree.param(8).value = static_cast<float>(item) / 4.0f;
        converter->UpdateViewFromModel(8);
        EXPECT_EQ(screen.IsFeedForward(), item == 4);
        EXPECT_EQ(screen.IsDirty(), (item == 4) != forward) << "a changed form rebuilds the curve";
        // Updated after the check, which compares the new item with the form before it.
        forward = item == 4;
        // The feed-forward comb dips where the feed-back one peaks between its multiples.
        const double halfway = tree.screen().ResponseOver({1.5f * freq})[0];
        EXPECT_NEAR(halfway, item == 4 ? -6.02 : -3.52, 0.05);
    }
    screen.SetFeedForwardIndex(1);
    EXPECT_TRUE(screen.IsFeedForward());
    // The screen is feed-forward at this point, so the switch back shows that 7 is handled as
    // feed-back and not ignored.
    screen.SetFeedForwardIndex(7);
    EXPECT_FALSE(screen.IsFeedForward()) << "any index but 1 is the feed-back form";
}

TEST(CombFilterScreen, ParametersReachTheCombThroughTheirMappings)
{
    CombTree tree;
    ASSERT_EQ(tree.Build(), "");
    tree.Set(1, 0.5f);
    // Halfway through 10..1000 Hz: 10 + 0.5 x 990.
    EXPECT_FLOAT_EQ(tree.screen().GetFreq(), 505.0f);
    tree.Set(3, 0.5f);
    EXPECT_FLOAT_EQ(tree.screen().GetGain(), 0.5f);
    tree.param(5).value = 1.0f;
    tree.screen().UpdateViewFromModel(5);
    EXPECT_TRUE(tree.screen().IsFeedForward());
    tree.param(5).value = 0.0f;
    tree.screen().UpdateViewFromModel(5);
    EXPECT_FALSE(tree.screen().IsFeedForward());

    CombTree withQ(CombDeclarations(), R"( with-q="true")");
    ASSERT_EQ(withQ.Build(), "");
    // Full scale shows the difference: the gain is 1 x 0.99, where the mapping would give 1.
    withQ.Set(3, 1.0f);
    EXPECT_FLOAT_EQ(withQ.screen().GetGain(), 0.99f);
}

// The title belongs to no role of this screen, so creation throws and Build returns a text instead
// of an empty string.
TEST(CombFilterScreen, AnUnsupportedTitleRefusesTheScreen)
{
    CombTree tree(R"(<multiple_params title="Drive" param="1"/>)");
    EXPECT_NE(tree.Build(), "");
}

TEST(CombFilterScreen, TheFrequenciesSpanTheAxisTwoAPixelBelowItsTop)
{
    CombTree tree;
    ASSERT_EQ(tree.Build(), "");
    const std::vector<float>& f = tree.screen().GetFrequencies();
    // Two points for each of the 300 pixels.
    ASSERT_EQ(f.size(), 600u);
    EXPECT_FLOAT_EQ(f.front(), 20.0f);
    // The axis spans three decades, 20 to 20000 Hz, so the middle point is 20 x 10^1.5, about
    // 632.5 Hz.
    EXPECT_NEAR(f[300], std::pow(10.0, std::log10(20.0) + 0.5 * 3.0), 1e-2);
    // The last point is 599/600 of the way along, near 19771 Hz; the top itself is not sampled.
    EXPECT_LT(f.back(), 20000.0f);
}

TEST(CombFilterScreen, TheCurveFollowsTheResponseOnTheMagnitudeAxis)
{
    CombTree tree;
    ASSERT_EQ(tree.Build(), "");
    tree.Set(1, 0.0f); // 10 Hz
    tree.Set(3, 0.5f);
    tree.screen().RebuildCurveIfNeeded();
    const auto& points = tree.screen().GetCurvePoints();
    ASSERT_EQ(points.size(), 600u);
    const std::vector<float>& f = tree.screen().GetFrequencies();
    for (const size_t i : {size_t{0}, size_t{123}, size_t{599}}) {
        const double db = CombDb(10.0f, 0.5f, false, f[i]);
        // Heights run from the bottom of the 100 pixels over -80..60 dB, so 0 dB lies at 57.1.
        EXPECT_NEAR(points[i].y, (db + 80.0) / 140.0 * 100.0, 1e-3);
    }
    EXPECT_FALSE(tree.screen().GetCurveStrip().empty());
    const auto& fill = tree.screen().GetFillPolygon();
    // Two floats for each curve point and six more that close the shape; the last of them returns
    // to the height of the first point.
    ASSERT_EQ(fill.size(), 2 * 600u + 6);
    EXPECT_FLOAT_EQ(fill[fill.size() - 6], 600.0f);
    EXPECT_FLOAT_EQ(fill.back(), points.front().y);
}

// A response that is no number is drawn below the screen, an infinite peak
// above it; the line strip stays finite.
TEST(CombFilterScreen, ResponsesThatAreNoFiniteNumberAreDrawnOffTheScreen)
{
    CombTree tree;
    ASSERT_EQ(tree.Build(), "");
    // Frequency 0 (nothing received yet): every point is no number.
    EXPECT_EQ(filterscreentest::ExpectNonFiniteResponsesDrawnOffTheScreen(tree.screen()),
              tree.screen().GetFrequencies().size());
    // Gain 1 feed-back: the peaks at multiples of the frequency are infinite.
    tree.Set(1, 0.0f);
    // The first frequency, 20 Hz, is a multiple of 10 Hz. With gain 1 the squared magnitude there
    // is 1 / (2 - 2), so at least one point is infinite.
    tree.Set(3, 1.0f);
    EXPECT_GE(filterscreentest::ExpectNonFiniteResponsesDrawnOffTheScreen(tree.screen()), 1u);
}

// Mend: a screen narrower than 2 pixels has no frequencies, so no vertex.
TEST(CombFilterScreen, AScreenUnderTwoPixelsWideAddsNoVertex)
{
    for (const int width : {0, 1}) {
        SCOPED_TRACE(width);
        CombTree tree;
        ASSERT_EQ(tree.Build(), "");
        tree.Set(1, 0.5f);
        tree.Set(3, 0.5f);
        // Resized after the parameters are set, so the missing vertices come from the width and
        // not from an unset comb.
        tree.screen().setSize(width, 100);
        tree.screen().RebuildCurveIfNeeded();
        EXPECT_TRUE(tree.screen().GetFrequencies().empty());
        EXPECT_TRUE(tree.screen().GetCurveStrip().empty());
        EXPECT_TRUE(tree.screen().GetFillPolygon().empty());
        // Painting has to cope with the empty vectors as well, and leaves the pixel transparent.
        const juce::Image image = widgettest::PaintedImage(tree.screen());
        EXPECT_EQ(image.getPixelAt(0, 50).getAlpha(), 0);
    }
}

TEST(CombFilterScreen, WithoutOpenGLThePaintingDrawsTheCurve)
{
    CombTree tree;
    ASSERT_EQ(tree.Build(), "");
    // A precondition: with OpenGL in charge the image below would not have to contain the curve.
    ASSERT_TRUE(tree.screen().PaintsInSoftware());
    tree.Set(1, 0.5f);
    tree.Set(3, 0.5f);
    const juce::Image image = widgettest::PaintedImage(tree.screen());
    // Left of 505 Hz the response is a smooth feed-back comb curve near 0 dB.
    const auto& points = tree.screen().GetCurvePoints();
    ASSERT_FALSE(points.empty());
    // Points are measured from the bottom and image rows from the top, hence the subtraction.
    // Point 20 belongs to pixel column 10, at two points per pixel.
    const int row = 100 - static_cast<int>(std::lround(points[20].y));
    const juce::Colour onCurve = image.getPixelAt(10, row);
    EXPECT_GT(onCurve.getRed(), 200);
    EXPECT_GT(onCurve.getAlpha(), 200);
    // Row 2 stands for about 57 dB, far above the curve, where neither line nor fill is drawn.
    EXPECT_EQ(image.getPixelAt(10, 2).getAlpha(), 0);
}

// Mend: without "Freq_Cont" and "Gain_Cont" a drag used to edit the first
// entry (an id of -1 addresses it), here the declared "Cutoff"; it now reads
// and writes nothing.
TEST(CombFilterScreen, DragsOnUndeclaredControlsReadAndWriteNothing)
{
    // "Cutoff" comes first, so a write that wrongly went to the first entry would show up on id 6.
    CombTree tree(R"(<multiple_params title="Cutoff" param="6"/><multiple_params title="Resonance" param="7"/>)"
                  + CombDeclarations(false));
    ASSERT_EQ(tree.Build(), "");
    CombFilterScreen& screen = tree.screen();
    ASSERT_EQ(screen.RoleId(CombFilterScreen::kCutoff), 6);
    EXPECT_EQ(screen.RoleId(CombFilterScreen::kFreqCont), -1);
    EXPECT_EQ(screen.RoleId(CombFilterScreen::kGainCont), -1);
    // Starts in the middle of the range, so a stray step in either direction would change it.
    tree.param(6).value = 0.5f;
    // Moves along both axes, far enough to lock each of them; the last point lies above the top
    // edge of the screen.
    screen.BeginDragAt(100, 50);
    screen.DragTo(130, 50);
    screen.DragTo(160, 50);
    screen.DragTo(160, 10);
    screen.DragTo(160, -30);
    screen.EndDrag();
    for (const int id : {1, 3, 5, 6, 7})
        EXPECT_TRUE(tree.param(id).writes.empty()) << id;
    EXPECT_FLOAT_EQ(tree.param(6).value, 0.5f);
}

TEST(CombFilterScreen, ADragLocksToAnAxisAfterTheDeadZoneAndStepsBySevenHundredFiftieths)
{
    CombTree tree;
    ASSERT_EQ(tree.Build(), "");
    CombFilterScreen& screen = tree.screen();
    tree.param(2).value = 0.5f;
    // Close to the top, so that a few pixels of vertical drag run into the limit.
    tree.param(4).value = 0.999f;
    screen.BeginDragAt(100, 50);
    // 10 pixels across and 3 up are still inside the dead zone, so nothing is written.
    screen.DragTo(110, 47);
    EXPECT_TRUE(tree.param(2).writes.empty());
    screen.DragTo(116, 47);
    ASSERT_EQ(tree.param(2).writes.size(), 1u);
    // The step that locks the axis writes the value it found, so leaving the dead zone causes no
    // jump.
    EXPECT_FLOAT_EQ(tree.param(2).writes.back(), 0.5f);
    screen.DragTo(119, 43); // dx 3, dy 4: stays horizontal
    // The lock changes only when the other axis clearly leads: 4 against 3 is not enough here,
    // while 4 against 2 turns it below.
    EXPECT_TRUE(screen.IsLockedHorizontal());
    EXPECT_NEAR(tree.param(2).value, 0.5f + 3.0f / 750.0f, 1e-6);
    screen.DragTo(121, 39); // dx 2, dy 4: turns vertical
    EXPECT_TRUE(screen.IsLockedVertical());
    EXPECT_FLOAT_EQ(tree.param(4).value, 1.0f); // 0.999 + 4/750 clamped
    screen.DragTo(125, 36); // dx 4, dy 3: stays vertical
    EXPECT_TRUE(screen.IsLockedVertical());
    // A ratio of 5 to 3 is enough to turn back, where 4 to 3 just before was not.
    screen.DragTo(130, 33); // dx 5, dy 3: turns horizontal
    EXPECT_TRUE(screen.IsLockedHorizontal());
    screen.EndDrag();
    EXPECT_FALSE(screen.IsLockedHorizontal() || screen.IsLockedVertical());
    // A drag writes the two controls only; the parameters that shape the curve are left alone.
    for (const int id : {1, 3, 5})
        EXPECT_TRUE(tree.param(id).writes.empty()) << id;
}

TEST(CombFilterScreen, AMouseDragThroughTheWindowWritesTheBoundControl)
{
    CombTree tree;
    ASSERT_EQ(tree.Build(), "");
    // Gives the root its window peer, which Drag needs to send events.
    tree.Show();
    tree.param(2).value = 0.5f;
    // The first move, 8 pixels, stays in the dead zone, the second locks the axis, and the third
    // changes the value to 0.54.
    tree.Drag(100, 50, {{108, 50}, {120, 50}, {150, 50}});
    ASSERT_FALSE(tree.param(2).writes.empty());
    // Locked at 120 with the value unchanged, then 30 pixels right.
    EXPECT_NEAR(tree.param(2).value, 0.5f + 30.0f / 750.0f, 1e-6);
    EXPECT_TRUE(tree.param(4).writes.empty());
    // The release at the end of Drag clears the lock, as EndDrag does in the test above.
    EXPECT_FALSE(tree.screen().IsLockedHorizontal());
}

TEST(CombFilterScreen, TheAdaptiveAxisRisesAboveAPeakButNotBelowItsFloor)
{
    CombTree tree(CombDeclarations(), R"( adaptative-y-axis="true")");
    ASSERT_EQ(tree.Build(), "");
    tree.Set(1, 0.0f);
    tree.Set(3, 0.9f); // feed-back peaks of 20 log10(1 / 0.1) = 20 dB
    tree.screen().RebuildCurve();
    // The 20 dB peak is well below the default maximum of 60, which therefore stays.
    EXPECT_FLOAT_EQ(tree.screen().GetMagnitudeAxis().maxValue, 60.0f);

    // With the maximum set to 10 the same peak no longer fits, so the axis rises to about 3 dB
    // above it; the minimum keeps its setting.
    CombTree low(CombDeclarations(), R"( adaptative-y-axis="true" dB-scale-max="10" dB-scale-min="-40")");
    ASSERT_EQ(low.Build(), "");
    low.Set(1, 0.0f);
    low.Set(3, 0.9f);
    low.screen().RebuildCurve();
    EXPECT_NEAR(low.screen().GetMagnitudeAxis().maxValue, 23.0f, 0.1f);
    EXPECT_FLOAT_EQ(low.screen().GetMagnitudeAxis().minValue, -40.0f);
}

TEST(CombFilterScreen, TheDbRangeAndFillSettingsFollowTheirRules)
{
    struct Row
    {
        const char* attributes;
        float minDb, maxDb;
        uint8_t alpha;
    };
    // Equal limits leave no range, so both defaults return. The alpha amount is held within 0..1
    // and scaled to 255: 1.5 gives 255, -0.2 gives 0, and the default 102 is 0.4 of 255.
    const Row rows[] = {
        {"", -80.0f, 60.0f, 102},
        {R"( dB-scale-min="-20" dB-scale-max="-20")", -80.0f, 60.0f, 102},
        {R"( dB-scale-min="-30" dB-scale-max="20" pretty-alpha-amount="1.5")", -30.0f, 20.0f, 255},
        {R"( pretty-alpha-amount="-0.2")", -80.0f, 60.0f, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.attributes);
        CombTree tree(CombDeclarations(), row.attributes);
        ASSERT_EQ(tree.Build(), "");
        EXPECT_FLOAT_EQ(tree.screen().GetMagnitudeAxis().minValue, row.minDb);
        EXPECT_FLOAT_EQ(tree.screen().GetMagnitudeAxis().maxValue, row.maxDb);
        EXPECT_EQ(tree.screen().FillTopAlpha(), row.alpha);
    }
    CombTree tree;
    ASSERT_EQ(tree.Build(), "");
    EXPECT_EQ(tree.screen().GetFillColour(), 0x00FFFFFFu);
    tree.screen().SetFillColour("FF00FF00");
    EXPECT_EQ(tree.screen().GetFillColour(), 0xFF00FF00u);
    // A text that is no hex number brings back the default colour and does not keep the green set
    // before.
    tree.screen().SetFillColour("zz");
    EXPECT_EQ(tree.screen().GetFillColour(), 0x00FFFFFFu);
}

TEST(CombFilterScreen, TheOpenGLPassDrawsTheCurveOverItsFadingFill)
{
    GLWindow window;
    ASSERT_TRUE(window.Ready()) << "no OpenGL context on the test display";
    CombTree tree;
    ASSERT_EQ(tree.Build(), "");
    CombFilterScreen& screen = tree.screen();
    screen.setSize(GLWindow::kSize, GLWindow::kSize);
    tree.Set(1, 0.5f); // gain 0: a flat 0 dB line at 80 / 140 of the height, y = 36.6
    std::map<std::string, juce::Colour> seen;
    // Clears, renders and reads back within one call, because the pixels have to be read while the
    // window's context is in use. It runs twice, without and with a render context.
    const auto draw = [&] {
        GLWindow::Clear();
        screen.RenderOwnOpenGL();
        // Rows count from the bottom: 36 holds the 0 dB line, 30 lies in the fill, 5 is below the
        // end of the fade at 0.15 x 64 = 9.6, and 50 is above the curve.
        seen["curve"] = GLWindow::Pixel(32, 36);
        seen["fill"] = GLWindow::Pixel(32, 30);
        seen["under the fill"] = GLWindow::Pixel(32, 5);
        seen["above"] = GLWindow::Pixel(32, 50);
    };
    ASSERT_TRUE(window.Run(draw));
    for (const auto& [place, colour] : seen)
        EXPECT_EQ(colour.getRed(), 0) << place << ": nothing without a render context";

    RenderContext context;
    screen.SetRenderContext(&context);
    ASSERT_TRUE(window.Run(draw));
    // Rendering rebuilt the curve first, which cleared the mark left by the size and frequency
    // changes.
    EXPECT_FALSE(screen.IsDirty());
    EXPECT_GT(seen["curve"].getRed(), 200);
    EXPECT_EQ(seen["curve"].getGreen(), 0);
    // Alpha 102 at the top fading to 0 at 0.15 of the height, over black.
    EXPECT_NEAR(seen["fill"].getRed(), 102.0 * (30.5 - 9.6) / (64.0 - 9.6), 6.0);
    EXPECT_EQ(seen["under the fill"].getRed(), 0);
    EXPECT_EQ(seen["above"].getRed(), 0);
    // The context is declared after the tree and destroyed before it, so the screen has to let go
    // of the pointer here.
    screen.SetRenderContext(nullptr);
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
