/*
 * Exercises the filter screen base through a small derived screen whose response the test
 * dictates, so expected heights and frequencies can be worked out by hand. A fixture joins fake
 * parameters, an XML node with the attributes under test and that screen, sized 100 by 50. The
 * tests change a parameter, a response or the size, then call the update or rebuild step
 * themselves and read the outcome through the getters. The order matters: a new response shows in
 * the geometry only after a rebuild.
 */
#include "duvezezorizido/src/widgets/filterScreen/IFilterScreen.h"

#include "duvezezorizido/src/widgets/BoundWidgetFakes_test.h"

#include "basictools/xml/XMLUtils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {
namespace {

// A screen whose response is given by the test; its own role "Other".
class ScriptedFilterScreen : public IFilterScreen
{
public:
    // The ids and titles are parallel lists, so the first id is bound to the first title. Leaving
    // a title out leaves its role undeclared.
    ScriptedFilterScreen(DeclarativeUI::IParameterControllerGenerator* generator, const std::vector<int32_t>& ids,
                         const std::vector<std::string>& titles)
        : IFilterScreen("Scripted", generator, {"Other"}, ids, titles)
    {
    }
    std::vector<float> response; // repeated over the points; empty: 0 dB
    std::vector<int32_t> others;

protected:
    // Values go by index and ignore the frequencies: with {0, 70}, even points get 0 dB and odd
    // points 70 dB. The empty case is tested first because a modulo by a size of zero is
    // undefined.
    void ComputeResponse(const std::vector<float>&, std::vector<float>& out) override
    {
        for (size_t i = 0; i < out.size(); ++i)
            out[i] = response.empty() ? 0.0f : response[i % response.size()];
    }
    // Keeps the ids in order of arrival, so a test can see exactly which ones the base passed on.
    void OnOtherParamChanged(int32_t paramId, bool& isDirty) override
    {
        others.push_back(paramId);
        isDirty = true;
    }
};

// Ids: 1 Cutoff, 2 Cutoff_Cont, 3 Resonance, 4 Resonance_Cont, 5 Other.
struct ScriptedScreenFixture : widgettest::FakeParametersHolder, widgettest::Tree
{
    // The parameters and the tree are base classes, so they exist before the screen that uses them
    // and outlive it.
    explicit ScriptedScreenFixture(const std::string& attributes = "",
                                   std::vector<int32_t> ids = {1, 2, 3, 4, 5},
                                   std::vector<std::string> titles = {"Cutoff", "Cutoff_Cont", "Resonance",
                                                                      "Resonance_Cont", "Other"})
        : widgettest::Tree("<scripted " + attributes + "/>"),
          screen(&parameters, ids, titles)
    {
        // The attributes are read before the first sizing, so the frequencies are laid out over
        // the axis the test asked for.
        screen.ReadAttributes(document->root->first_node(), builder.shared);
        screen.setSize(100, 50);
    }
    ScriptedFilterScreen screen;
};

TEST(IFilterScreen, TheCutoffMappingIsTheExponentialOneUnlessAControlGivesItsOwn)
{
    struct Row
    {
        const char* attributes;
        std::vector<int32_t> ids;
        std::vector<std::string> titles;
        float value;
        float cutoff;
    };
    const float e6 = std::exp(6.0f);
    // At 0.5 the exponential curve gives 20 + 19980 * 19.09 / 402.43, about 967.6 Hz. The first
    // row declares no cutoff, so its last column is not compared.
    const Row rows[] = {
        {"", {3}, {"Resonance"}, 0.5f, 20.0f + 19980.0f * (std::exp(3.0f) - 1.0f) / (e6 - 1.0f)},
        {R"(default-cutoff-mapping="true")", {1, 2}, {"Cutoff", "Cutoff_Cont"}, 0.5f,
         20.0f + 19980.0f * (std::exp(3.0f) - 1.0f) / (e6 - 1.0f)},
        {"", {1, 2}, {"Cutoff", "Cutoff_Cont"}, 0.5f, 550.0f}, // Cutoff_Cont's 100..1000
        {"", {1}, {"Cutoff"}, 0.5f, 0.5f},                      // Cutoff's own: none, linear
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.attributes + std::to_string(row.ids.size()));
        widgettest::FakeParameters parameters;
        // Only id 2 carries a mapping, so the last two rows differ by whether Cutoff_Cont is
        // declared: 100..1000 gives 550 at 0.5, while Cutoff alone stays at 0.5.
        parameters.params[2].mapping.emplace(100.0f, 1000.0f, 1, 1.0f);
        widgettest::Tree tree(std::string("<scripted ") + row.attributes + "/>");
        ScriptedFilterScreen screen(&parameters, row.ids, row.titles);
        screen.ReadAttributes(tree.document->root->first_node(), tree.builder.shared);
        parameters.params[1].value = row.value;
        parameters.params[3].value = row.value;
        screen.UpdateAfterChildrenLoading();
        if (screen.RoleId(IFilterScreen::kCutoff) != -1)
            EXPECT_NEAR(screen.GetCutoff(), row.cutoff, 0.01f);
        else
            EXPECT_FLOAT_EQ(screen.GetCutoff(), 1.0f) << "an undeclared cutoff is never read";
    }
}

TEST(IFilterScreen, OnlyOtherRolesReachTheDerivedScreen)
{
    ScriptedScreenFixture f;
    // The -1 stands for an undeclared role and must not be forwarded either.
    for (const int32_t id : {1, 2, 3, 4, 5, -1})
        f.screen.UpdateViewFromModel(id);
    EXPECT_EQ(f.screen.others, std::vector<int32_t>{5});
}

TEST(IFilterScreen, PointsOutsideTheAxisLeaveTheScreenNoNumberAndMinusInfinityBelowPlusInfinityAbove)
{
    ScriptedScreenFixture f;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Out-of-range values land at fixed heights, not at their scaled ones: 70 dB would scale to
    // 53.6 but is expected at 60, and -100 dB would scale to -7.1 but is expected at -10. The two
    // limits themselves, 60 and -80, stay exactly on the edges at 50 and 0.
    f.screen.response = {0.0f, -100.0f, 70.0f, nan, inf, -inf, 60.0f, -80.0f};
    f.screen.RebuildCurve();
    const auto& points = f.screen.GetCurvePoints();
    ASSERT_EQ(points.size(), 200u);
    // Height 50 over -80..60 dB; -10 below the screen, 60 above it.
    const float expected[] = {80.0f / 140.0f * 50.0f, -10.0f, 60.0f, -10.0f, 60.0f, -10.0f, 50.0f, 0.0f};
    for (size_t k = 0; k < 8; ++k) {
        SCOPED_TRACE(k);
        EXPECT_FLOAT_EQ(points[k].x, static_cast<float>(k));
        EXPECT_NEAR(points[k].y, expected[k], 1e-4);
    }
    // One non-finite response must not leak into the triangle strip's vertices.
    for (const float v : f.screen.GetCurveStrip())
        EXPECT_TRUE(std::isfinite(v));
}

TEST(IFilterScreen, TheAdaptiveTopRisesAbovePeaksAndNeverFallsUnderItsFloor)
{
    struct Row
    {
        const char* attributes;
        float afterLowPeak;
    };
    // The default range: asking for -80..60 again is ignored, so 73 stays.
    const Row rows[] = {{R"(adaptative-y-axis="true")", 73.0f},
                        {R"(adaptative-y-axis="true" dB-scale-min="-60")", 60.0f}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.attributes);
        ScriptedScreenFixture f(row.attributes);
        // A peak of 70 gives a top of 73, three above it. The later peak of 20 would give 23,
        // which is under the floor of 60, so the floor is what gets asked for.
        f.screen.response = {0.0f, 70.0f};
        f.screen.RebuildCurve();
        EXPECT_FLOAT_EQ(f.screen.GetMagnitudeAxis().maxValue, 73.0f);
        f.screen.response = {20.0f};
        f.screen.RebuildCurve();
        EXPECT_FLOAT_EQ(f.screen.GetMagnitudeAxis().maxValue, 73.0f) << "no re-adaptation without a change";
        // A changed resonance arms the adaptation again; the rebuild after it is what applies the
        // new top.
        f.parameters.params[3].value = 0.7f;
        f.screen.UpdateViewFromModel(3);
        f.screen.RebuildCurve();
        EXPECT_FLOAT_EQ(f.screen.GetMagnitudeAxis().maxValue, row.afterLowPeak);
    }
}

// Width 150 gives 300 points over two decades, with point i at 10^(2 + 2i/300). Point 150 is
// therefore 1000 Hz, and the last point stops near 9848 Hz, just short of the maximum.
TEST(IFilterScreen, AResizeSetsTwoFrequenciesAPixelOverTheAxis)
{
    ScriptedScreenFixture f(R"(freq-min="100" freq-max="10000")");
    f.screen.setSize(150, 50);
    const std::vector<float>& frequencies = f.screen.GetFrequencies();
    ASSERT_EQ(frequencies.size(), 300u);
    EXPECT_FLOAT_EQ(frequencies[0], 100.0f);
    EXPECT_NEAR(frequencies[150], 1000.0f, 0.01f);
    EXPECT_NEAR(frequencies[299], std::pow(10.0f, 2.0f + 299.0f / 300.0f * 2.0f), 0.5f);
    EXPECT_TRUE(f.screen.IsDirty());
}

TEST(IFilterScreen, SlotsComeFromTheScreenTheComponentAndTheViewAndAnUnknownNameFromNone)
{
    ScriptedScreenFixture fixture;
    // Each side's own name, then one that no side knows (it recursed for ever).
    for (const char* name : {"SetAlphaColor", "SetEnabled", "SwitchParam"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(fixture.screen.CreateSlot(name));
    }
    EXPECT_FALSE(fixture.screen.CreateSlot("NoSuchSlot"));
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
