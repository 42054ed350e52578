#include "duvezezorizido/src/widgets/envelopes/ADSREnvelope.h"

#include "duvezezorizido/src/widgets/BoundWidgetFakes_test.h"

#include <gtest/gtest.h>

#include <string>

namespace Vellmar::DuveZezorizIdo {
namespace {

using widgettest::BoundTree;

// A 300 x 100 shape of attack 1, decay 2, sustain 3, release 4 (and what the
// extra roles bind), with a one-slot sustain plateau and no top margin.
struct ADSREnvelopeShape
{
    explicit ADSREnvelopeShape(const std::string& extra = "", const std::string& settings = "")
        : tree(R"(<adsrenvelope title="Env" x="0" y="0" w="300" h="100" point-size="0" linear-time="0" )"
               R"(sustain-style="line" sustain-size="1" )" + settings + ">"
               + R"(<multiple_params title="attack" param="1"/><multiple_params title="decay" param="2"/>)"
                 R"(<multiple_params title="sustain" param="3"/><multiple_params title="release" param="4"/>)"
               + extra + "</adsrenvelope>")
    {
    }
    std::string Build() { return tree.Build(); }
    ADSREnvelope& view() { return tree.As<ADSREnvelope>("Env"); }
    void Set(int id, float value)
    {
        tree.parameters.params[id].value = value;
        if (built)
            view().UpdateViewFromModel(id);
    }

    BoundTree tree;
    bool built = false;
};

TEST(ADSREnvelope, CornersFollowTheTimesAndLevels)
{
    struct Row
    {
        const char* name;
        std::string extra;
        std::string settings;
        float values[6]; // ids 1 to 6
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
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ADSREnvelopeShape shape(row.extra, row.settings);
        for (int id = 1; id <= 6; ++id)
            shape.Set(id, row.values[id - 1]);
        ASSERT_EQ(shape.Build(), "");
        shape.view().UpdateViewFromModel(-1);
        for (size_t i = 0; i < 5; ++i) {
            EXPECT_NEAR(shape.view().GetCorners()[i].x, row.corners[i][0], 0.01f) << "corner " << i;
            EXPECT_NEAR(shape.view().GetCorners()[i].y, row.corners[i][1], 0.01f) << "corner " << i;
        }
    }
}

TEST(ADSREnvelope, TheDrawingFollowsAParameterAsItMoves)
{
    ADSREnvelopeShape shape("", R"(hl-color="FFFF0000" fill-below="0" line-thickness="2")");
    shape.Set(1, 0.1f);
    shape.Set(2, 0.2f);
    shape.Set(3, 0.5f);
    shape.Set(4, 0.2f);
    ASSERT_EQ(shape.Build(), "");
    shape.built = true;
    shape.view().UpdateViewFromModel(-1);
    const juce::Image before = widgettest::PaintedImage(shape.view());
    // The top of a short attack is drawn; its plateau at half height too.
    EXPECT_GT(before.getPixelAt(7, 1).getAlpha(), 0);
    EXPECT_GT(before.getPixelAt(70, 50).getAlpha(), 0);

    shape.Set(3, 0.9f);
    const juce::Image after = widgettest::PaintedImage(shape.view());
    EXPECT_EQ(after.getPixelAt(70, 50).getAlpha(), 0) << "the plateau left half height";
    EXPECT_GT(after.getPixelAt(70, 10).getAlpha(), 0);
}

TEST(ADSREnvelope, ABentStageKeepsItsEndsAndAStraightCurveIsALine)
{
    EXPECT_FLOAT_EQ(ADSREnvelope::CurveY(100.0f, 0.0f, 0.0f, 0.25f), 75.0f);
    for (float c : {-4.0f, 3.0f}) {
        SCOPED_TRACE(c);
        EXPECT_FLOAT_EQ(ADSREnvelope::CurveY(100.0f, 0.0f, c, 0.0f), 100.0f);
        EXPECT_NEAR(ADSREnvelope::CurveY(100.0f, 0.0f, c, 1.0f), 0.0f, 1e-4f);
    }
    // A positive curve stays near the start longer.
    EXPECT_GT(ADSREnvelope::CurveY(100.0f, 0.0f, 3.0f, 0.5f), 50.0f);
    EXPECT_LT(ADSREnvelope::CurveY(100.0f, 0.0f, -3.0f, 0.5f), 50.0f);
}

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
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
