/*
 * Checks the four-band EQ view by building it from markup against fake parameters, then reading
 * back its mappings, paths and parameter writes. Tests set parameter values on the fixture first
 * and build second, so the widget starts from those values. Later changes to a fake's value are
 * followed by a refresh, which makes the view read the bands again. The mouse tests also show the
 * tree before dragging, because their events go through the native window peer rather than
 * straight to the widget. Pixel expectations rest on the fixture's fixed size and margins.
 */
#include "duvezezorizido/src/widgets/equalisers/DeprecatedParamEQ.h"

#include "duvezezorizido/src/widgets/BoundWidgetFakes_test.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {
namespace {

// Parameters 1..14: band 1 frequency, gain, on; band 2 frequency, gain, Q,
// on; band 3 the same; band 4 frequency, gain, on.
constexpr int kBand1Frequency = 1, kBand1Gain = 2, kBand1On = 3;
constexpr int kBand2Frequency = 4, kBand2Gain = 5, kBand2Q = 6, kBand2On = 7;
// Both tables are indexed from 0 while bands count from 1, so band 2's switch is kOnIds[1],
// parameter 7.
constexpr int kOnIds[] = {3, 7, 11, 14};
constexpr int kGainIds[] = {2, 5, 9, 13};

// A 335 x 99 EQ at the root's origin in a part slot of "Ivoryne": with the
// grid, margins 35 left, 14 bottom, 10 right and 5 top make a plot of 290 x 80.
struct EqTree : widgettest::FakeParametersHolder, widgettest::Tree
{
    // The attributes are pasted into the tag as they are, so each caller begins its text with a
    // space to keep it apart from the color attribute.
    explicit EqTree(const std::string& attributes = "", int slot = 1, const std::string& instrument = "Ivoryne")
        : widgettest::Tree(R"(<param-eq title="EQ" x="0" y="0" w="335" h="99" multi-param="PARAM_IDX")"
                           R"( param-idx-min="1" param-idx-max="14" color="#FFE0E0E0")"
                               + attributes + "/>",
                           nullptr, slot)
    {
        // The builder needs the parameter source, the constant and the instrument name before
        // Build runs. PARAM_IDX appears in the tag as the multi-param value, so it has to be
        // defined here.
        builder.shared.parameterControllerGenerator = &parameters;
        builder.shared.constants["PARAM_IDX"] = "0";
        builder.instrumentResourcesPath = instrument;
        // A stored gain of 0.5 stands for 0 dB, so a band that is switched on leaves the curve
        // flat until a test changes its gain.
        for (const int id : kGainIds)
            parameters.params[id].value = 0.5f;
    }
    // Takes band numbers 1 to 4 and sets their switches before building. It returns Build's error
    // text, which is empty on success, so callers assert on it before they touch the widget.
    std::string BuildWithBands(std::initializer_list<int> onBands)
    {
        for (const int band : onBands)
            parameters.params[kOnIds[band - 1]].value = 1.0f;
        return Build();
    }
    DeprecatedParamEQ& eq() { return As<DeprecatedParamEQ>("EQ"); }
    widgettest::FakeParameter& param(int id) { return parameters.params[id]; }
    // One call with one id is enough after several values have changed, since an update for one
    // bound parameter reads all four bands again.
    void Refresh() { eq().UpdateViewFromModel(1); }
    // A press at (x, y) of the root, moved to (x + dx, y + dy) and released, through the window.
    void Drag(int x, int y, int dx, int dy, juce::ModifierKeys::Flags button)
    {
        // A component has a peer only once it is on the desktop, so Show must come before Drag.
        // The assertion leaves this helper only; the calling test carries on.
        juce::ComponentPeer* peer = root.getPeer();
        ASSERT_NE(peer, nullptr);
        const auto send = [&](int px, int py, bool held) {
            peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse,
                                   {static_cast<float>(px), static_cast<float>(py)},
                                   held ? juce::ModifierKeys(button) : juce::ModifierKeys(),
                                   juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                   time += 50);
        };
        // The pointer first moves to the spot with no button held, so that the press that follows
        // is a separate event. The drag then takes two moves, which lets callers check that
        // several moves still form one gesture. The last move takes the pointer to (399, 299),
        // outside the 335 x 99 widget.
        send(x, y, false);
        send(x, y, true);
        send(x + dx / 2, y + dy / 2, true);
        send(x + dx, y + dy, true);
        send(x + dx, y + dy, false);
        send(399, 299, false);
    }

    // Kept across calls, so the events of a second Drag are later than those of the first; each
    // event adds 50 ms.
    juce::int64 time = juce::Time::currentTimeMillis();
};

// Collects the start and line end points of a path. Other element types are skipped, because x1
// and y1 of a curve are a control point and a close element adds no point.
std::vector<juce::Point<float>> EqPathPoints(const juce::Path& path)
{
    std::vector<juce::Point<float>> points;
    for (juce::Path::Iterator it(path); it.next();)
        if (it.elementType == juce::Path::Iterator::startNewSubPath || it.elementType == juce::Path::Iterator::lineTo)
            points.emplace_back(it.x1, it.y1);
    return points;
}

TEST(DeprecatedParamEQ, TheTagMakesTheOlderEqOnlyInAPartSlotOfIvoryne)
{
    struct Row
    {
        int slot;
        const char* instrument;
        bool older;
    };
    const Row rows[] = {{1, "Ivoryne", true}, {0, "Ivoryne", false}, {2, "Other", false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.slot) + " " + row.instrument);
        EqTree tree("", row.slot, row.instrument);
        bool buildChildren = true;
        const auto create = [&] {
            // Calls the builder directly instead of through Build, so the test can see the
            // widget's type and the exception itself.
            return tree.builder.CreateWidget(tree.document->root->first_node(), "param-eq", "EQ", buildChildren);
        };
        if (row.older) {
            EXPECT_NE(dynamic_cast<DeprecatedParamEQ*>(create().get()), nullptr);
        } else {
            // Elsewhere the tag is the five-point editor, which needs eighteen.
            EXPECT_THROW(create(), CException);
        }
    }
}

// The limits must be given together or not at all, and a range of 12 to 20 fails because 20 is
// less than twice 12. The last row is the accepted case, with an empty error text.
TEST(DeprecatedParamEQ, SettingsThatBreakTheAxesOrGridsRefuseTheWidget)
{
    const std::pair<const char*, const char*> rows[] = {
        {R"( min-freq="20")", "One of the attributes (freq-min or freq-max) is not defined"},
        {R"( max-freq="20000")", "One of the attributes (freq-min or freq-max) is not defined"},
        {R"( min-freq="0" max-freq="20000")", "param-eq: min-freq must be above 0 and max-freq at least twice it"},
        {R"( min-freq="-5" max-freq="20000")", "param-eq: min-freq must be above 0 and max-freq at least twice it"},
        {R"( min-freq="12" max-freq="20")", "param-eq: min-freq must be above 0 and max-freq at least twice it"},
        {R"( freq-lines="0")", "param-eq: dB-lines and freq-lines must be at least 1"},
        {R"( dB-lines="0")", "param-eq: dB-lines and freq-lines must be at least 1"},
        {R"( min-freq="20" max-freq="20000" freq-lines="3" dB-lines="1")", ""},
    };
    for (const auto& [attributes, error] : rows) {
        SCOPED_TRACE(attributes);
        EqTree tree(attributes);
        EXPECT_EQ(tree.Build(), error);
        // rfind with position 0 is a starts-with test, so only the rows with one missing limit
        // also check the source name.
        if (std::string(error).rfind("One of", 0) == 0) {
            EXPECT_EQ(testsupport::SourceNameOf(tree.thrownSource),
                      "duvezezorizido/src/widgets/ivoryne1/DeprecatedParamEQ");
        }
    }
}

// Inputs below 0 give the same result as 0, and a lower max-freq caps the top. 0.05 gives 75.0525,
// halfway between 20 and 130.105. A band's own range affects that band alone, and a reversed one
// (1000 to 100) is ignored, leaving the usual 20000 at 1.0.
TEST(DeprecatedParamEQ, NormalizedFrequenciesFollowTheTableWithinTheAxis)
{
    struct Row
    {
        const char* attributes;
        double v;
        int band;
        double hz;
    };
    const Row rows[] = {
        {"", 0.5, 1, 2018.0},
        {"", 0.0, 1, 20.0},
        {"", 1.0, 1, 20000.0},
        {"", 0.05, 1, 75.0525},
        {R"( min-freq="20" max-freq="20000")", 0.0, 1, 130.105},
        {R"( min-freq="20" max-freq="20000")", -0.5, 1, 130.105},
        {R"( min-freq="12" max-freq="10000")", 1.0, 1, 10000.0},
        {R"( min1="100" max1="1000")", 1.0, 1, 1000.0},
        {R"( min1="100" max1="1000")", 0.0, 1, 100.0},
        {R"( min1="100" max1="1000")", 0.0, 2, 20.0},
        {R"( min1="1000" max1="100")", 1.0, 1, 20000.0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.attributes) + " " + std::to_string(row.v));
        EqTree tree(row.attributes);
        ASSERT_EQ(tree.Build(), "");
        EXPECT_NEAR(tree.eq().BandFrequency(row.v, row.band), row.hz, 0.01);
    }
    EqTree tree;
    ASSERT_EQ(tree.Build(), "");
    // FrequencyToX returns a whole pixel, so the round trip cannot be exact. One pixel of the 290
    // wide plot is about 0.0034 of its width, well inside the 0.01 allowed.
    for (const double v : {0.1, 0.5, 0.75}) {
        const int x = tree.eq().FrequencyToX(tree.eq().NormToFrequency(v));
        EXPECT_NEAR(tree.eq().XToBandNorm(x, 2), v, 0.01) << "the mouse's inverse at " << v;
    }
}

// Eleven frequency lines give twelve labels, evenly spaced by ratio: 20 x 1000^(1/11) is about
// 37.47. Values are cut down to one decimal, not rounded, hence 37.4, and for negative gains
// -13.33 becomes -13.4. A zero decimal is dropped, as in 462 and 3K.
TEST(DeprecatedParamEQ, TheGridsAreLabelledAsTheAxesRead)
{
    EqTree tree(R"( min-freq="20" max-freq="20000" dB-lines="3")");
    ASSERT_EQ(tree.Build(), "");
    EXPECT_EQ(tree.eq().FrequencyGridLabels(),
              (std::vector<std::string>{"20Hz", "37.4", "70.2", "131.5", "246.5", "462", "865.7", "1.6K", "3K",
                                        "5.6K", "10.6K", "20K"}));
    EXPECT_EQ(tree.eq().GainGridLabels(), (std::vector<std::string>{"-40 db", "-26.7 db", "-13.4 db", "0 db",
                                                                    "13.3 db", "26.6 db", "40 db"}));
    // Steps of 40 div 3 = 13 dB over a plot 80 high whose 0 dB row is 45.
    EXPECT_EQ(tree.eq().GainGridRows(), (std::vector<int>{84, 71, 58, 45, 32, 19, 6}));
}

TEST(DeprecatedParamEQ, FlatGainsDrawAFlatLineAtZeroDb)
{
    EqTree tree;
    ASSERT_EQ(tree.BuildWithBands({1, 2, 3, 4}), "");
    const auto line = EqPathPoints(tree.eq().GetResponsePath());
    // Guards the front() call below and keeps the loop over the points from passing on an empty
    // path.
    ASSERT_GT(line.size(), 200u);
    EXPECT_EQ(line.front(), juce::Point<float>(35.0f, 45.0f));
    for (const juce::Point<float>& p : line)
        EXPECT_FLOAT_EQ(p.y, 45.0f);
    const auto area = EqPathPoints(tree.eq().GetAreaPath());
    // The area runs across the whole component, 0 to 335, not just the plot, and its ends lie at y
    // 40, five pixels above the line's 0 dB row.
    EXPECT_EQ(area.front(), juce::Point<float>(0.0f, 40.0f));
    EXPECT_EQ(area.back(), juce::Point<float>(335.0f, 40.0f));
}

TEST(DeprecatedParamEQ, APeakAtFullGainRisesTwentyDbAtItsFrequency)
{
    EqTree tree;
    tree.param(kBand2Frequency).value = 0.5f;
    tree.param(kBand2Gain).value = 1.0f;
    tree.param(kBand2Q).value = 0.0f;
    ASSERT_EQ(tree.BuildWithBands({2}), "");
    // Gain maps as (value - 0.5) x 40 dB, so 1.0 gives 20 dB and 0.0 gives -20 dB.
    EXPECT_NEAR(tree.eq().BandGainDb(2), 20.0, 1e-9);
    EXPECT_NEAR(tree.eq().ResponseDb(2018.0), 20.0, 0.01);
    EXPECT_LT(tree.eq().ResponseDb(20.0), 1.0) << "far from the peak";
    // A quarter of the plot above the 0 dB row (45): row 25 at its x.
    const int x = tree.eq().FrequencyToX(2018.0);
    // Without this flag the test would pass even if no path point fell in the peak's pixel column.
    bool found = false;
    for (const juce::Point<float>& p : EqPathPoints(tree.eq().GetResponsePath()))
        if (static_cast<int>(p.x) == x) {
            EXPECT_NEAR(p.y, 25.0f, 0.5f);
            found = true;
        }
    EXPECT_TRUE(found);
    // Band 2 off: no band on, a flat response.
    tree.param(kBand2On).value = 0.0f;
    tree.Refresh();
    EXPECT_NEAR(tree.eq().ResponseDb(2018.0), 0.0, 1e-9);
}

TEST(DeprecatedParamEQ, ShelvesLiftTheirSideOfTheSpectrum)
{
    EqTree tree;
    tree.param(kBand1Frequency).value = 0.3f;
    tree.param(kBand1Gain).value = 1.0f;
    ASSERT_EQ(tree.BuildWithBands({1}), "");
    // 20 Hz lies deep inside the low shelf and takes its full gain, while 15000 Hz is far above it
    // and stays near 0 dB.
    EXPECT_NEAR(tree.eq().ResponseDb(20.0), 20.0, 0.5);
    EXPECT_NEAR(tree.eq().ResponseDb(15000.0), 0.0, 0.5);
    tree.param(kBand1Gain).value = 0.0f;
    tree.Refresh();
    EXPECT_NEAR(tree.eq().ResponseDb(20.0), -20.0, 0.5);
}

TEST(DeprecatedParamEQ, ADragMovesItsBandInOneGesture)
{
    EqTree tree;
    tree.param(kBand2Frequency).value = 0.5f;
    ASSERT_EQ(tree.BuildWithBands({1, 2}), "");
    tree.Show();
    const juce::Point<int> handle = tree.eq().HandlePosition(2);
    // The gain expected below holds only if the drag starts on the 0 dB row: 20 of 80 pixels add
    // 0.25 to 0.5.
    ASSERT_EQ(handle.y, 45);
    // Up by a quarter of the plot: gain 0.75; the frequency stays about where it was.
    tree.Drag(handle.x, handle.y, 0, -20, juce::ModifierKeys::leftButtonModifier);
    EXPECT_FLOAT_EQ(tree.param(kBand2Gain).value, 0.75f);
    EXPECT_NEAR(tree.param(kBand2Frequency).value, 0.5f, 0.01f);
    // Q takes part in the gesture although a left drag does not edit it, so all three parameters
    // must begin and end once.
    for (const int id : {kBand2Frequency, kBand2Gain, kBand2Q}) {
        EXPECT_EQ(tree.param(id).begins, 1) << id;
        EXPECT_EQ(tree.param(id).ends, 1) << id;
    }
    EXPECT_EQ(tree.eq().GetSelectedBand(), -1);
    EXPECT_TRUE(tree.param(kBand1Gain).writes.empty());
}

TEST(DeprecatedParamEQ, ARightDragRaisesAPeaksQAndLeavesAShelfAlone)
{
    EqTree tree;
    tree.param(kBand2Frequency).value = 0.5f;
    tree.param(kBand2Q).value = 0.3f;
    ASSERT_EQ(tree.BuildWithBands({1, 2}), "");
    tree.Show();
    const juce::Point<int> peak = tree.eq().HandlePosition(2);
    tree.Drag(peak.x, peak.y, 0, -20, juce::ModifierKeys::rightButtonModifier);
    // Q moves relative to its value at the press: 0.3 + 20/80 = 0.55.
    EXPECT_NEAR(tree.param(kBand2Q).value, 0.55f, 1e-5f);
    EXPECT_TRUE(tree.param(kBand2Gain).writes.empty());
    const juce::Point<int> shelf = tree.eq().HandlePosition(1);
    tree.Drag(shelf.x, shelf.y, 0, -20, juce::ModifierKeys::rightButtonModifier);
    EXPECT_TRUE(tree.param(kBand1Frequency).writes.empty());
    EXPECT_TRUE(tree.param(kBand1Gain).writes.empty());
}

TEST(DeprecatedParamEQ, AClickAwayFromEveryHandleOfABandThatIsOnChangesNothing)
{
    EqTree tree;
    tree.param(kBand2Frequency).value = 0.5f;
    ASSERT_EQ(tree.BuildWithBands({2}), "");
    tree.Show();
    const juce::Point<int> handle = tree.eq().HandlePosition(2);
    // 3 x point-size = 30 squared pixels: 5 pixels away is inside, 6 outside.
    tree.Drag(handle.x + 6, handle.y, 0, -20, juce::ModifierKeys::leftButtonModifier);
    EXPECT_TRUE(tree.param(kBand2Gain).writes.empty());
    EXPECT_EQ(tree.param(kBand2Gain).begins, 0);
    // Band 1 is off: its handle takes no click.
    const juce::Point<int> off = tree.eq().HandlePosition(1);
    tree.Drag(off.x, off.y, 0, -20, juce::ModifierKeys::leftButtonModifier);
    EXPECT_TRUE(tree.param(kBand1Gain).writes.empty());
    tree.Drag(handle.x + 5, handle.y, 0, -20, juce::ModifierKeys::leftButtonModifier);
    EXPECT_FALSE(tree.param(kBand2Gain).writes.empty());
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
