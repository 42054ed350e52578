/*
 * Checks the voice lights through a widget tree built from XML, with fake parameters in place of a
 * model. The fixture writes a parameter, calls the view's update itself and then reads back both
 * the lit flags and the children's real foreground colours. No test waits for the timer: the end
 * of a light period is triggered by a direct call.
 */
#include "duvezezorizido/src/widgets/envelopes/VoiceModulator.h"

#include "duvezezorizido/src/graphics/ADrawable.h"
#include "duvezezorizido/src/widgets/BoundWidgetFakes_test.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace Vellmar::DuveZezorizIdo {
namespace {

using widgettest::BoundTree;

// These match the fg-color and active-color in the fixture's XML, with full alpha added in front.
constexpr uint32_t kVoiceLightOff = 0xFF202020u;
constexpr uint32_t kVoiceLightOn = 0xFFFF0000u;

// Lights "C0" to "C7" (foreground 0xFF202020) under a shown modulator bound
// to parameter 1 alone, or to parameters 11 to 18 (list mode).
struct VoiceLights
{
    explicit VoiceLights(bool list, int children = 8) : tree(Xml(list, children))
    {
        // Build keeps its error text for the tests to assert on. Show must follow, since the
        // modulator ignores updates while it is not showing.
        error = tree.Build();
        tree.Show();
    }
    static std::string Xml(bool list, int children)
    {
        std::string xml = std::string(R"(<voicemodulator title="VM" x="0" y="0" w="160" h="20" active-color="#FF0000")")
                          + (list ? ">" : R"( param="1">)");
        // The eight listed ids do not depend on the number of children, so a list without any
        // children can be built too.
        if (list)
            for (int id = 11; id <= 18; ++id)
                xml += R"(<multiple_params param=")" + std::to_string(id) + R"("/>)";
        for (int k = 0; k < children; ++k)
            xml += R"(<label title="C)" + std::to_string(k) + R"(" x=")" + std::to_string(20 * k)
                   + R"(" y="0" w="20" h="20" fg-color="#202020"/>)";
        return xml + "</voicemodulator>";
    }
    VoiceModulator& view() { return tree.As<VoiceModulator>("VM"); }
    void Set(int id, float value)
    {
        // Writing the value notifies nobody here; the direct call below is what makes the view
        // read it.
        tree.parameters.params[id].value = value;
        view().UpdateViewFromModel(id);
    }
    uint32_t Colour(int k)
    {
        return tree.Widget("C" + std::to_string(k)).GetCurrentDrawables().GetForeground().GetColour();
    }
    std::vector<int> Lit()
    {
        std::vector<int> lit;
        for (int k = 0; k < 8; ++k)
            if (view().IsLit(static_cast<size_t>(k)))
                lit.push_back(k);
        return lit;
    }

    BoundTree tree;
    std::string error;
};

TEST(VoiceModulator, OneParameterPicksTheChildItsValueNames)
{
    struct Case
    {
        float value;
        int child;
    };
    // 3.5 rounds away from zero.
    const Case cases[] = {{0.0f, 0}, {1.0f, 7}, {0.5f, 4}, {0.2f, 1}};
    // The same fixture serves all cases, so each step also proves that the child lit before has
    // gone out. For 0.2 the position is 0.2 * 7 = 1.4, which rounds to child 1.
    VoiceLights lights(false);
    ASSERT_EQ(lights.error, "");
    for (const Case& c : cases) {
        lights.Set(1, c.value);
        EXPECT_EQ(lights.Lit(), std::vector<int>{c.child}) << c.value;
        EXPECT_EQ(lights.Colour(c.child), kVoiceLightOn) << c.value;
    }
    // Child 0 was lit by the first case, so this shows that its own colour came back and not just
    // that its flag was cleared.
    EXPECT_EQ(lights.Colour(0), kVoiceLightOff) << "turned off again";
}

// A value from outside the unit range lights the child of its bound: NaN and
// values below 0 the first, values above 1 the last.
TEST(VoiceModulator, OneParameterOutsideTheUnitRangeLightsTheChildOfItsBound)
{
    const std::pair<float, int> cases[] = {
        {std::numeric_limits<float>::quiet_NaN(), 0}, {std::numeric_limits<float>::infinity(), 7},
        {-std::numeric_limits<float>::infinity(), 0}, {1e30f, 7}, {-1.0f, 0}, {0.0f, 0}, {1.0f, 7}};
    VoiceLights lights(false);
    ASSERT_EQ(lights.error, "");
    for (const auto& [value, child] : cases) {
        lights.Set(1, value);
        EXPECT_EQ(lights.Lit(), std::vector<int>{child}) << value;
    }
}

TEST(VoiceModulator, ListedParametersLightTheirChildrenUntilTheLightPeriodEnds)
{
    VoiceLights lights(true);
    ASSERT_EQ(lights.error, "");
    // Ids 11, 13 and 14 lie 0, 2 and 3 above the first id, which gives the children expected
    // below. Id 14 comes last on purpose: it makes child 3 the last lit one.
    lights.Set(11, 1.0f);
    lights.Set(13, 1.0f);
    lights.Set(14, 1.0f);
    EXPECT_EQ(lights.Lit(), (std::vector<int>{0, 2, 3}));
    EXPECT_EQ(lights.Colour(2), kVoiceLightOn);
    // Voice 2 ends: not the last lit, its light goes out.
    lights.Set(13, 0.0f);
    EXPECT_EQ(lights.Lit(), (std::vector<int>{0, 3}));
    EXPECT_EQ(lights.Colour(2), kVoiceLightOff);
    // The last lit one stays on for another period.
    lights.Set(14, 0.0f);
    EXPECT_EQ(lights.Lit(), (std::vector<int>{0, 3}));
    // Runs the timer's callback directly, which puts out child 0 as well, although its parameter
    // is still 1.
    lights.view().EndLightPeriod();
    EXPECT_TRUE(lights.Lit().empty());
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(lights.Colour(k), kVoiceLightOff) << k;
}

TEST(VoiceModulator, FaultyInputsLightNothing)
{
    {
        SCOPED_TRACE("no children");
        VoiceLights lights(true, 0);
        ASSERT_EQ(lights.error, "");
        // With no children the flags are empty, so the update returns before it can divide by
        // their count.
        lights.Set(12, 1.0f);
        EXPECT_EQ(lights.view().GetLastLit(), -1);
        VoiceLights single(false, 0);
        single.Set(1, 0.5f);
        EXPECT_EQ(single.view().GetLastLit(), -1);
    }
    {
        SCOPED_TRACE("an id below the first");
        VoiceLights lights(true);
        // Without the check on the first id, 5 - 11 would give a negative index.
        lights.view().UpdateViewFromModel(5);
        EXPECT_TRUE(lights.Lit().empty());
    }
    {
        SCOPED_TRACE("hidden");
        VoiceLights lights(true);
        lights.view().setVisible(false);
        // Id 12 would light child 1 if the modulator were showing.
        lights.Set(12, 1.0f);
        EXPECT_TRUE(lights.Lit().empty());
    }
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
