/*
 * Checks the peak display's texts, its reset modes and its attribute errors on widgets built from
 * XML over a fake parameter model. Set on the model changes a value and updates the display, while
 * writing a value field directly does not, which separates an update from a re-read. No test waits
 * for the timer; Refresh is called in place of its tick.
 */
#include "duvezezorizido/src/widgets/meters/VuMeterPeakDisplay.h"

#include "duvezezorizido/src/widgets/ParameterFakes_test.h"
#include "duvezezorizido/src/widgets/WidgetsTestSupport_test.h"

#include <gtest/gtest.h>

namespace Vellmar::DuveZezorizIdo {
namespace {

using widgettest::EventOn;
using widgettest::FakeGenerator;
using widgettest::Tree;

struct PeakTree
{
    explicit PeakTree(const std::string& xml) : tree(xml)
    {
        // Four items make parameter 9 a list whose normalised value 2/3 is index 2.
        generator.model.params[9].items = 4;
        // Must be set before Build, which creates the widget that uses the generator.
        tree.builder.shared.parameterControllerGenerator = &generator;
        error = tree.Build();
    }
    // Declared before the tree, so it is destroyed after the widgets that hold its controllers.
    FakeGenerator generator;
    Tree tree;
    std::string error;
};

// Two peak parameters (1, 2) and the reset mode (9) as the node's "param".
const char* const kPeakXml = R"(<vumeterpeak title="Peak" param="9" reset-time="700" x="0" y="0" w="60" h="20">)"
                             R"(<multiple_params title="Left" param="1"/><multiple_params title="Right" param="2"/>)"
                             "</vumeterpeak>";

} // namespace

TEST(VuMeterPeakDisplay, PeakTexts)
{
    // 20 * log10(0.5) is -6.02 and 20 * log10(0.999) is -0.009, hence "-6.0" and "-0.0".
    const struct
    {
        float peak;
        bool db;
        const char* text;
    } cases[] = {
        {0.0f, true, "-inf"}, {1.0f, true, "CLIP"},        {0.5f, true, "-6.0 dB\n"},
        {0.999f, true, "-0.0 dB\n"}, {0.5f, false, "-6.0\n"}, {0.1f, true, "-20.0 dB\n"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(VuMeterPeakDisplay::PeakText(row.peak, row.db), row.text);
    }
}

TEST(VuMeterPeakDisplay, BuiltFromXmlWithItsResetMode)
{
    PeakTree built(kPeakXml);
    ASSERT_EQ(built.error, "");
    auto& display = built.tree.As<VuMeterPeakDisplay>("Peak");
    EXPECT_EQ(display.GetValueParamIds(), (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(display.GetResetModeParamId(), 9);
    EXPECT_EQ(display.GetResetTimeMs(), 700);
    EXPECT_EQ(display.GetText(), "-inf");

    // Without a reset mode only full scale shows at once.
    built.generator.model.Set(1, 0.5f);
    EXPECT_EQ(display.GetText(), "-inf");
    EXPECT_FALSE(display.IsRefreshPending());
    built.generator.model.Set(2, 1.0f);
    EXPECT_EQ(display.GetText(), "CLIP");

    // Mode 2: a falling peak is shown after 1500 ms; the tick takes the larger value.
    built.generator.model.Set(9, 2.0f / 3.0f);
    EXPECT_TRUE(display.IsAutoRefresh());
    EXPECT_EQ(display.GetResetTimeMs(), 1500);
    // 0.25 is below 0.999, so it only starts the timer and the old text stays.
    built.generator.model.Set(2, 0.25f);
    EXPECT_TRUE(display.IsRefreshPending());
    EXPECT_EQ(display.GetText(), "CLIP");
    // The larger of 0.5 and 0.25 is taken, which gives -6.0 dB.
    display.Refresh();
    EXPECT_EQ(display.GetText(), "-6.0 dB\n");

    // Mode 0 stops the refresh; a double click still shows the peak.
    built.generator.model.Set(9, 0.0f);
    EXPECT_FALSE(display.IsAutoRefresh());
    EXPECT_EQ(display.GetResetTimeMs(), 0);
    EXPECT_FALSE(display.IsRefreshPending());
    // Written past the display, so only the re-read on the double click can see it. Parameter 2
    // still holds 0.25, the larger value, and 0.25 is -12.04 dB.
    built.generator.model.params[1].value = 0.1f;
    display.mouseDoubleClick(EventOn(display));
    EXPECT_EQ(display.GetText(), "-12.0 dB\n");
}

TEST(VuMeterPeakDisplay, MalformedResetTimeFailsTheBuild)
{
    PeakTree built(R"(<vumeterpeak title="Peak" param="1" reset-time="1.5e3" x="0" y="0" w="60" h="20"/>)");
    EXPECT_NE(built.error.find("reset-time is not a decimal integer: 1.5e3"), std::string::npos) << built.error;
    // Without a parameter list, "param" itself becomes the only value and there is no reset mode.
    PeakTree plain(R"(<vumeterpeak title="Peak" param="1" display-dB="0" x="0" y="0" w="60" h="20"/>)");
    ASSERT_EQ(plain.error, "");
    auto& display = plain.tree.As<VuMeterPeakDisplay>("Peak");
    EXPECT_EQ(display.GetValueParamIds(), (std::vector<int32_t>{1}));
    EXPECT_EQ(display.GetResetModeParamId(), -1);
    EXPECT_FALSE(display.displayDb);
}

} // namespace Vellmar::DuveZezorizIdo
