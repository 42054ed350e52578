/*
 * Drives a built multiband compressor screen with synthetic mouse events and model changes, then
 * checks its handle rectangles, the values that reach the parameter model and the pixels of its
 * level grid. CompFixture sets the value mappings and switches the outer bands on before it builds
 * the screen; its Drag plays a whole gesture from hover to release. With the full role list a
 * parameter's id is its role plus one, so role 7 is id 8; the test that declares only two roles
 * numbers them 1 and 2. Each test builds its own fixture, so no state passes between them.
 */
#include "ombrelcommon/src/gui/effects/MultiBandCompScreen.h"
#include "ombrelcommon/src/gui/effects/FXScreenTestSupport_test.h"

#include <gtest/gtest.h>

#include <set>

namespace Vellmar::DuveZezorizIdo::OmbrelCommon {
namespace {

using fxtest::ScreenFixture;

constexpr int kCompLinear = static_cast<int>(MappingTools::PotardMappingType::Linear);

// Ids 1..15 in role order.
std::string CompNode(const std::vector<std::string>& roles = MultiBandCompScreen::RoleNames())
{
    // Ids follow the order of the list, so a shorter list gives the same role another id:
    // low-above-thresh is id 3 in the full list but id 1 when it comes first.
    return fxtest::ScreenNode("multibandcompscreen", roles);
}

// Makes a single-click event with the widget as both event component and originator, so positions
// are in the widget's own coordinates. The press position has to be repeated in each drag event,
// because JUCE measures the drag distance from it.
juce::MouseEvent CompMouseEvent(juce::Component& widget, juce::Point<float> at, juce::Point<float> down,
                                bool right = false)
{
    const auto button = right ? juce::ModifierKeys::rightButtonModifier : juce::ModifierKeys::leftButtonModifier;
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at, juce::ModifierKeys(button), 0.0f,
                            0.0f, 0.0f, 0.0f, 0.0f, &widget, &widget, juce::Time::getCurrentTime(), down,
                            juce::Time::getCurrentTime(), 1, false);
}

// A screen 300 x 200 over ids 1..15, thresholds on -60..0 dB, ratios 1..10.
struct CompFixture
{
    // The default is the full role list, which the ids set in the other constructor assume.
    CompFixture() : CompFixture(CompNode()) {}
    // Mappings and switch values must be in the generator before Build, so that the screen finds
    // them while it is being created.
    explicit CompFixture(const std::string& node) : fixture(node)
    {
        // Odd ids up to 11 are thresholds and even ids up to 12 are ratios. On the linear -60..0
        // range a normalized 0.5 is -30 dB and 0.9 is -6 dB.
        for (const int32_t id : {1, 3, 5, 7, 9, 11})
            fixture.generator.mappings[id] = MappingTools::RangedPotardMapping(-60.0f, 0.0f, kCompLinear, 1.0f);
        for (const int32_t id : {2, 4, 6, 8, 10, 12})
            fixture.generator.mappings[id] = MappingTools::RangedPotardMapping(1.0f, 10.0f, kCompLinear, 1.0f);
        // Both outer bands start switched on, so a test sees three equal columns unless it turns
        // one off.
        for (const int32_t id : {13, 14})
            fixture.generator.model.params[id].value = 1.0f;
        // The cast yields null when Build returns null, which is why tests that change the
        // declarations assert on the pointer first.
        screen = dynamic_cast<MultiBandCompScreen*>(fixture.Build(300, 200));
    }
    // The move comes first because the press and drag act on the role that is hovered. Negative dy
    // drags upwards, which raises a value.
    void Drag(juce::Point<float> down, float dy, bool right = false)
    {
        screen->mouseMove(CompMouseEvent(*screen, down, down));
        screen->mouseDown(CompMouseEvent(*screen, down, down, right));
        // Offsets are totals from the press point, not increments: dy = -60 sends -15, -30, -45
        // and -60. A screen that added them up would overshoot.
        for (int step = 1; step <= 4; ++step)
            screen->mouseDrag(CompMouseEvent(*screen, down + juce::Point<float>(0.0f, dy * step / 4), down, right));
        screen->mouseUp(CompMouseEvent(*screen, down + juce::Point<float>(0.0f, dy), down, right));
    }
    ScreenFixture fixture;
    // Not owned here; null after a failed build.
    MultiBandCompScreen* screen = nullptr;
};

// A role's index is band * 4 + side * 2 + kind, with kind 0 for the threshold and 1 for the ratio:
// high-above-ratio is 2 * 4 + 1 * 2 + 1 = 11. The switches and the mode follow from 12 on.
TEST(MultiBandCompScreen, TheFactoryBuildsItAndTheRolesAreInBandSideKindOrder)
{
    const std::vector<std::string>& roles = MultiBandCompScreen::RoleNames();
    ASSERT_EQ(roles.size(), 15u);
    EXPECT_EQ(roles[0], "low-below-thresh");
    EXPECT_EQ(roles[3], "low-above-ratio");
    EXPECT_EQ(roles[4], "mid-below-thresh");
    EXPECT_EQ(roles[11], "high-above-ratio");
    EXPECT_EQ(roles[14], "mode");
    CompFixture comp;
    ASSERT_NE(comp.screen, nullptr) << comp.fixture.error;
    // A title without a side matches no role, so the binding throws; the fixture reports that as a
    // null widget and an error text.
    ScreenFixture unknown(fxtest::ScreenNode("multibandcompscreen", {"low-thresh"}));
    EXPECT_EQ(unknown.Build(), nullptr);
    EXPECT_EQ(unknown.error, "Screen : unsupported parameter low-thresh");
}

// A band takes 100 of the 300 px and its handles keep 10 px free on both sides, hence x 10 and
// width 80. With the low band off the middle one covers 0..200, giving x 10 and width 180; with
// both off it covers all 300 and is 280 wide. Mode on hides the lower handles and leaves the upper
// ones in place.
TEST(MultiBandCompScreen, TheHandlesSitOnTheScreenScaleAndTheMiddleBandWidensOverABandThatIsOff)
{
    struct Row
    {
        const char* name;
        float lowOn, highOn, mode;
        // x and width of each band's lower and upper handle; width 0: hidden.
        float x[3][2];
        float w[3][2];
    };
    const Row rows[] = {
        {"all on", 1, 1, 0, {{10, 10}, {110, 110}, {210, 210}}, {{80, 80}, {80, 80}, {80, 80}}},
        {"low off", 0, 1, 0, {{0, 0}, {10, 10}, {210, 210}}, {{0, 0}, {180, 180}, {80, 80}}},
        {"both off", 0, 0, 0, {{0, 0}, {10, 10}, {0, 0}}, {{0, 0}, {280, 280}, {0, 0}}},
        {"mode on", 1, 1, 1, {{0, 10}, {0, 110}, {0, 210}}, {{0, 80}, {0, 80}, {0, 80}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CompFixture comp;
        ASSERT_NE(comp.screen, nullptr);
        comp.fixture.Set(13, row.lowOn);
        comp.fixture.Set(14, row.highOn);
        comp.fixture.Set(15, row.mode);
        // Ids 1, 3, ... 11 are the six thresholds, so both handles of a band end up at the same
        // height.
        for (int32_t id = 1; id <= 12; id += 2)
            comp.fixture.Set(id, 0.5f);
        for (size_t b = 0; b < 3; ++b)
            for (size_t s = 0; s < 2; ++s) {
                const juce::Rectangle<float>& r = comp.screen->Handle(b, s);
                EXPECT_NEAR(r.getX(), row.x[b][s], 1e-3) << b << s;
                EXPECT_NEAR(r.getWidth(), row.w[b][s], 1e-3) << b << s;
                // A hidden handle is an empty rectangle, so its height and y are not compared. For
                // a visible one (-30 + 65) / 70 = 0.5 puts the centre at 100 of 200 px, hence 92
                // to 108.
                if (row.w[b][s] > 0) {
                    // -30 dB on -65..5: the middle, 16 px high.
                    EXPECT_NEAR(r.getY(), 92.0f, 1e-3);
                    EXPECT_NEAR(r.getHeight(), 16.0f, 1e-3);
                }
            }
    }
    CompFixture comp;
    // The display scale is the threshold range widened by 5 dB at both ends, which leaves room to
    // show a handle at -60 or 0 dB.
    EXPECT_FLOAT_EQ(comp.screen->displayMapping.minValue, -65.0f);
    EXPECT_FLOAT_EQ(comp.screen->displayMapping.maxValue, 5.0f);
}

TEST(MultiBandCompScreen, ModeOnIgnoresLowerSideChanges)
{
    CompFixture comp;
    comp.fixture.Set(15, 1.0f);
    comp.fixture.Set(5, 0.5f);
    const juce::Rectangle<float> before = comp.screen->Handle(1, 1);
    // Written straight into the model, so the screen is not told. If the call for id 5 laid the
    // handles out again, the new value 0.9 would move the upper handle and the comparison would
    // fail.
    comp.fixture.generator.model.params[7].value = 0.9f;
    comp.screen->UpdateViewFromModel(5); // a lower-side role
    EXPECT_EQ(comp.screen->Handle(1, 1), before);
    comp.screen->UpdateViewFromModel(7);
    EXPECT_NE(comp.screen->Handle(1, 1), before);
}

// A threshold drag over the full height covers the full value range, so 60 of 200 px is 0.3. In
// the first row the lower one goes from 0.3 to 0.6, passes the upper at 0.5 and takes it along; in
// the second the upper one falls from 0.6 to 0.3 and pulls the lower down.
TEST(MultiBandCompScreen, AThresholdDraggedPastTheBandsOtherThresholdPushesItAlong)
{
    struct Row
    {
        const char* name;
        float lower, upper;
        size_t side;    // the dragged handle
        float dy;       // pixels, y downwards
        float expected; // both thresholds
    };
    const Row rows[] = {
        {"lower above the upper", 0.3f, 0.5f, 0, -60.0f, 0.6f},
        {"upper under the lower", 0.5f, 0.6f, 1, 60.0f, 0.3f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CompFixture comp;
        comp.fixture.Set(1, row.lower);
        comp.fixture.Set(3, row.upper);
        // Taken after both thresholds are set, since the press has to land on the handle. The
        // handles do not overlap in either row, so the centre picks the intended one.
        const juce::Rectangle<float> handle = comp.screen->Handle(0, row.side);
        comp.Drag(handle.getCentre(), row.dy);
        EXPECT_NEAR(comp.fixture.generator.model.Value(row.side == 0 ? 1 : 3), row.expected, 1e-5);
        // The other threshold of the pair must follow to the same value, which keeps lower <=
        // upper.
        EXPECT_NEAR(comp.fixture.generator.model.Value(row.side == 0 ? 3 : 1), row.expected, 1e-5);
    }
}

// Ratios move more slowly than thresholds: 600 px for the whole range, and ten times as many with
// the right button. From 0.2, an upward drag of 60 px gives 0.3 or 0.21.
TEST(MultiBandCompScreen, ARatioDragOfSixtyPixelsMovesItsValueByATenthOrAHundredthWithTheRightButton)
{
    for (const bool right : {false, true}) {
        SCOPED_TRACE(right);
        CompFixture comp;
        comp.fixture.Set(7, 0.5f); // mid-above-thresh: the handle spans y 92..108
        comp.fixture.Set(8, 0.2f);
        // The point lies in the middle band's column and above its upper handle, which is the
        // ratio region of that side: role 7, id 8.
        comp.screen->mouseMove(CompMouseEvent(*comp.screen, {150.0f, 40.0f}, {150.0f, 40.0f}));
        EXPECT_EQ(comp.screen->HoveredRole(), 7);
        comp.Drag({150.0f, 40.0f}, -60.0f, right);
        EXPECT_NEAR(comp.fixture.generator.model.Value(8), right ? 0.21f : 0.3f, 1e-5);
        EXPECT_NEAR(comp.fixture.generator.model.Value(7), 0.5f, 1e-6) << "the threshold stays";
    }
}

TEST(MultiBandCompScreen, ADoubleClickResetsTheHoveredParameter)
{
    CompFixture comp;
    // The default is set apart from the current 0.8, so that a reset shows in the value.
    comp.fixture.generator.model.params[6].defaultValue = 0.25f;
    comp.fixture.Set(5, 0.5f);
    comp.fixture.Set(6, 0.8f);
    // Below the middle band's lower handle at y 92..108, so the hovered role is mid-below-ratio,
    // id 6.
    const juce::Point<float> below(150.0f, 180.0f);
    comp.screen->mouseMove(CompMouseEvent(*comp.screen, below, below));
    ASSERT_EQ(comp.screen->HoveredRole(), 5);
    comp.screen->mouseDoubleClick(CompMouseEvent(*comp.screen, below, below));
    EXPECT_FLOAT_EQ(comp.fixture.generator.model.Value(6), 0.25f);
}

TEST(MultiBandCompScreen, TheMainParameterLineIsTheHoveredRolesParameter)
{
    CompFixture comp;
    // Starts with one stale entry, so the empty result proves that the call clears the list
    // instead of adding to it.
    std::vector<ParamTooltipInfo> lines(1);
    ASSERT_EQ(comp.screen->HoveredRole(), MultiBandCompScreen::kNoRole);
    comp.screen->CollectMainParamInfo(lines);
    EXPECT_TRUE(lines.empty()) << "a line while no role is hovered";
    // Ids 1..15 in role order: the line's id is the hovered role's.
    std::set<int32_t> hovered;
    for (const juce::Point<float> at : {juce::Point<float>(150.0f, 180.0f), juce::Point<float>(50.0f, 180.0f),
                                        juce::Point<float>(250.0f, 20.0f)}) {
        SCOPED_TRACE(at.toString());
        comp.screen->mouseMove(CompMouseEvent(*comp.screen, at, at));
        const int32_t role = comp.screen->HoveredRole();
        // The exact roles are not fixed here, only that each point hits one and, by the set at the
        // end, that the three differ.
        ASSERT_NE(role, MultiBandCompScreen::kNoRole);
        hovered.insert(role);
        comp.screen->CollectMainParamInfo(lines);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].paramId, role + 1);
        EXPECT_EQ(lines[0].title, comp.screen->GetTooltipTitle(role + 1));
    }
    EXPECT_EQ(hovered.size(), 3u);
}

// Replaces the stated case of an undeclared role read through the first
// bound parameter: a role without parameter is absent.
TEST(MultiBandCompScreen, ARoleWithoutParameterIsNeverReadNorWritten)
{
    // Only low-above-thresh (id 1) and mid-below-thresh (id 2) are declared.
    CompFixture comp(CompNode({"low-above-thresh", "mid-below-thresh"}));
    ASSERT_NE(comp.screen, nullptr) << comp.fixture.error;
    // Here id 1 is low-above-thresh and id 2 mid-below-thresh. No switch or mode is declared
    // either, so the bands count as on and the mid band's lower handle is visible.
    comp.fixture.Set(1, 0.5f);
    comp.fixture.Set(2, 0.5f);
    // Emptied after the setup, so that whatever it holds later comes from the gestures.
    comp.fixture.generator.model.journal.clear();
    EXPECT_TRUE(comp.screen->Handle(0, 0).isEmpty()) << "low-below-thresh has no parameter";
    EXPECT_FALSE(comp.screen->Handle(0, 1).isEmpty());
    EXPECT_FALSE(comp.screen->Handle(1, 0).isEmpty());
    // Above the low band's upper handle: its ratio has no parameter.
    const juce::Point<float> above(50.0f, 20.0f);
    comp.screen->mouseMove(CompMouseEvent(*comp.screen, above, above));
    EXPECT_EQ(comp.screen->HoveredRole(), MultiBandCompScreen::kNoRole);
    // Drag hovers, presses and moves with no role under the pointer; neither it nor the double
    // click may leave a journal entry.
    comp.Drag(above, -60.0f);
    comp.screen->mouseDoubleClick(CompMouseEvent(*comp.screen, above, above));
    EXPECT_TRUE(comp.fixture.generator.model.journal.empty());
    EXPECT_FLOAT_EQ(comp.fixture.generator.model.Value(1), 0.5f);
    // The low band's upper threshold moved over the mid band's lower one:
    // nothing reaches the undeclared lower threshold of its own band.
    comp.Drag(comp.screen->Handle(0, 1).getCentre(), 40.0f);
    // With start position 0, rfind can match only at the beginning, so this is a prefix test: "1="
    // passes, while "2=" or "11=" does not.
    for (const std::string& entry : comp.fixture.generator.model.journal)
        EXPECT_EQ(entry.rfind("1=", 0), 0u) << entry;
}

TEST(MultiBandCompScreen, TheLevelGridHasALineEveryTenUnitsOrOneBlendedFill)
{
    CompFixture comp;
    // Lines take the border colour and the foreground is only mixed in by the fill. Pure blue and
    // pure red let the pixel checks tell them apart.
    comp.screen->GetCurrentDrawables().GetBorder().SetColour(0xFF0000FFu);
    comp.screen->GetCurrentDrawables().GetForeground().SetColour(0xFFFF0000u);
    {
        juce::Image image(juce::Image::RGB, 100, 140, true);
        juce::Graphics g(image);
        // 140 px for 70 units is 2 px a unit. The line for -60 lies 5 units above the bottom, at y
        // 130, and being 2 px thick it begins at row 129.
        comp.screen->DrawLevelGrid(g, comp.screen->displayMapping, {0.0f, 0.0f, 100.0f, 140.0f}, 2.0f);
        // -65..5 over 140 rows: -60 at row 130, 0 at row 10, every 20 rows.
        std::vector<int> lines;
        // A line is counted where blue begins below a row that is not blue, so one that is two
        // rows thick gives a single entry, its top row.
        for (int y = 0; y < 140; ++y)
            if (image.getPixelAt(50, y).getBlue() > 200 && (y == 0 || image.getPixelAt(50, y - 1).getBlue() <= 200))
                lines.push_back(y);
        EXPECT_EQ(lines, (std::vector<int>{9, 29, 49, 69, 89, 109, 129}));
    }
    {
        // 70 units as 7 steps over 10 rows of 2 px: n 7 >= 5 lines, e = 5/7.
        juce::Image image(juce::Image::RGB, 100, 10, true);
        juce::Graphics g(image);
        comp.screen->DrawLevelGrid(g, comp.screen->displayMapping, {0.0f, 0.0f, 100.0f, 10.0f}, 2.0f);
        // The foreground's share is (2/7)^5, about 0.002, so the fill stays almost the border
        // colour. The share grows as more lines would fit.
        const juce::Colour expected =
            juce::Colour(0xFF0000FFu).interpolatedWith(juce::Colour(0xFFFF0000u), std::pow(1.0f - 5.0f / 7.0f, 5.0f));
        EXPECT_EQ(image.getPixelAt(50, 5).getARGB(), expected.getARGB());
    }
}

// Leading blanks, a plus sign and 0x are accepted and reading stops at the first character that is
// no hex digit, so "12zz" is 0x12. "1FFFFFFFF" needs 33 bits and is refused, as are a negative
// number and text without digits.
TEST(MultiBandCompScreen, TheAlphaColourSlotTakesTheLeadingHexNumberAndIgnoresUnreadableText)
{
    struct Row
    {
        const char* text;
        std::optional<uint32_t> colour;
    };
    const Row rows[] = {
        {"FF00FF00", 0xFF00FF00u}, {"  0x80ff0000", 0x80FF0000u}, {"12zz", 0x12u}, {"+ff", 0xFFu},
        {"zz", std::nullopt},      {"1FFFFFFFF", std::nullopt},  {"", std::nullopt}, {"-1", std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(MultiBandCompScreen::ReadHexColour(row.text), row.colour);
        CompFixture comp;
        // A value that no row produces, so a refused text is seen to leave the earlier colour
        // alone.
        comp.screen->alphaColour = 0x11223344u;
        comp.screen->SetAlphaColour(row.text);
        EXPECT_EQ(comp.screen->alphaColour, row.colour.value_or(0x11223344u));
    }
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo::OmbrelCommon
