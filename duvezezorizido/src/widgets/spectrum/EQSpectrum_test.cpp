/*
 * Builds small XML screens holding one filter-overlay spectrum widget, feeds it fake parameters
 * and checks what it reads, computes, draws and writes back. Text helpers assemble the node of a
 * form, and EqTree turns that node into a screen whose parameters have known linear mappings, so
 * expected values can be worked out by hand. Tests set a parameter's normalized value directly,
 * then trigger a computation, a timer tick, a drawing or a mouse event and look at the overlay,
 * the painted pixels or the recorded parameter writes. Mouse input goes either through the
 * window's peer or straight to the widget's handlers. Geometry is in a 400 by 200 widget: overlay
 * heights count up from the bottom, mouse and image heights down from the top.
 */
#include "duvezezorizido/src/widgets/spectrum/EQSpectrum.h"

#include "duvezezorizido/src/widgets/BoundWidgetFakes_test.h"
#include "duvezezorizido/src/widgets/filterScreen/FilterScreenTree_test.h"
#include "duvezezorizido/src/widgets/spectrum/SpectrumTestSupport_test.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {
namespace {

using spectrumtest::SpectrumTree;
using Form = EQSpectrum::FilterCurveType;

// A parameter mapped this way holds hz / kTopHz as its normalized value, so 11025 Hz is stored as
// 0.5.
constexpr float kTopHz = 22050.0f; // frequencies map 0 .. 22050 Hz linearly

// The title is pasted into the XML unescaped, so it must hold no quotes or markup characters.
// Three of the forms find their parameters by this title, which makes its exact spelling matter.
std::string Named(const std::string& title, int id)
{
    return R"(<multiple_params title=")" + title + R"(" param=")" + std::to_string(id) + R"("/>)";
}

// The order fixes the ids used throughout: frequencies are 10, 13 and 16, gains 11, 14 and 17,
// curves and Q 12, 15 and 18. Handle h of this form belongs to ids 10 + 3h onwards, so the bell is
// handle 1.
const char* const kEqNames[] = {"Low Shelf Frequency",  "Low Shelf Gain",  "Low Shelf Curve",
                                "Bell Frequency",       "Bell Gain",       "Bell Q",
                                "High Shelf Frequency", "High Shelf Gain", "High Shelf Curve"};
// The low pass comes first here, so id 10 is its frequency and id 12 the high pass frequency, with
// the resonances at 11 and 13.
const char* const kFilterNames[] = {"Low Pass Frequency", "Low Pass Resonance", "High Pass Frequency",
                                    "High Pass Resonance"};
// The order is reversed against the force-filter names: id 10 is the high pass and id 11 the low
// pass.
const char* const kHpLpNames[] = {"High Pass Frequency", "Low Pass Frequency"};

// Band parameter b of a form has id 10 + b.
template <size_t N>
std::string Bands(const char* const (&names)[N], size_t leftOut = N)
{
    // The default leftOut equals N, which no index reaches, so nothing is skipped. Leaving a name
    // out does not shift the others: without name 3 the ids run 10, 11, 12, 14 and so on.
    std::string text;
    for (size_t b = 0; b < N; ++b)
        if (b != leftOut)
            text += Named(names[b], 10 + static_cast<int>(b));
    return text;
}

// The width of 400 gives 400 columns, and so 400 values a curve; the height of 200 makes one pixel
// half a percent of the range. One stream is declared here already, so a case that needs another
// stream count writes its own node.
std::string EqNode(const std::string& attributes, const std::string& params)
{
    return R"(<eq_spectrum title="E" x="0" y="0" w="400" h="200" nb-spectrum-streams="1" min-frequency="20" )" +
           attributes + ">" + params + "</eq_spectrum>";
}

// Attributes passed in are placed after the form's own, inside the same tag. They must not repeat
// one that is already there.
std::string FormNode(Form form, const std::string& attributes = "")
{
    const std::string stream = Named("Spectrum Stream 1", 1);
    switch (form) {
    case Form::ForceEq:
        return EqNode(R"(filter-curve-type="force-eq" )" + attributes, stream + Bands(kEqNames));
    case Form::ForceFilter:
        return EqNode(R"(filter-curve-type="force-filter" )" + attributes, stream + Bands(kFilterNames));
    case Form::SimpleHpLp:
        return EqNode(R"(filter-curve-type="simple-hp-lp" )" + attributes, stream + Bands(kHpLpNames));
    // Stands for the Feedback form. Its parameters are told apart by position, not by title: the
    // stream, then the two feedbacks, then the resolution, which is why arbitrary titles do here.
    default:
        return EqNode(R"(filter-curve-type="feedback" nb-filter-feedbacks="2" )" + attributes,
                      Named("s", 1) + Named("f1", 20) + Named("f2", 21) + Named("r", 30));
    }
}

// A built screen of a form on the desktop: frequencies over 0 .. 22050 Hz,
// gains over -24 .. +24 dB, the resolution over 0 .. 1000.
struct EqTree : SpectrumTree
{
    // The mappings and float lists are set up before Build, so the widget finds them when it is
    // created.
    explicit EqTree(Form form, const std::string& attributes = "") : SpectrumTree(FormNode(form, attributes))
    {
        // Maps normalized 0 to low and 1 to high in a straight line, which lets the tests convert
        // by a plain division.
        const auto linear = [this](int id, float low, float high) {
            parameters.params[id].mapping.emplace(low, high, 1, 1.0f);
        };
        // The frequency ids differ by form because the name tables differ in order. The last
        // choice also covers Feedback, whose declaration uses neither id.
        const std::vector<int> hz = form == Form::ForceEq ? std::vector<int>{10, 13, 16}
                                    : form == Form::ForceFilter ? std::vector<int>{10, 12}
                                                                : std::vector<int>{10, 11};
        for (const int id : hz)
            linear(id, 0.0f, kTopHz);
        if (form == Form::ForceEq)
            for (const int id : {11, 14, 17})
                linear(id, -24.0f, 24.0f);
        // With this range the 400 columns of the widget are written to the resolution parameter as
        // 400 / 1000 = 0.4.
        linear(30, 0.0f, 1000.0f);
        // Engages the optional float list while leaving it empty: the feedback parameters carry
        // curves, but no values have arrived yet.
        parameters.params[20].floats.emplace();
        parameters.params[21].floats.emplace();
    }
    EQSpectrum& eq() { return As<EQSpectrum>("E"); }
    spectrumtest::SpectrumParam& param(int id) { return parameters.params[id]; }
    // Assigns the value behind the widget's back: no write is recorded and the view is not told.
    // Tests can therefore still expect an empty write list afterwards, and must trigger a
    // recomputation themselves.
    void SetHz(int id, float hz) { param(id).value = hz / kTopHz; }
    // The inverse of the -24 to +24 dB mapping: 0 dB gives 24 / 48 = 0.5 and +6 dB gives 30 / 48 =
    // 0.625.
    void SetDb(int id, float db) { param(id).value = (db + 24.0f) / 48.0f; }
    float EdgeHz(size_t column) { return eq().GetBandEdges()[column]; }
    // The handle's centre in mouse coordinates of the root.
    juce::Point<int> HandleInRoot(int handle)
    {
        // The handle's height counts up from the widget's bottom while the mouse's counts down
        // from the top, so it is subtracted from the height: 150 up in a widget 200 high is 50
        // down. The position follows the current parameter values, so set those first.
        const juce::Point<float> at = eq().GetHandlePosition(handle);
        return {eq().getX() + juce::roundToInt(at.x),
                eq().getY() + juce::roundToInt(static_cast<float>(eq().getHeight()) - at.y)};
    }

    // Goes through the window's peer, so JUCE itself finds the component under the pointer and
    // derives drags and click counts from the positions and times. The root needs a peer, so Show
    // must have been called.
    void Send(float x, float y, juce::ModifierKeys held)
    {
        root.getPeer()->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, {x, y}, held,
                                         juce::MouseInputSource::defaultPressure,
                                         juce::MouseInputSource::defaultOrientation, time);
    }
    // A press at p of the root, dragged by (dx, dy) in two moves and released;
    // the window's own mouse source.
    void DragInWindow(juce::Point<int> p, int dx, int dy, bool right = false)
    {
        const juce::ModifierKeys held(right ? juce::ModifierKeys::rightButtonModifier
                                            : juce::ModifierKeys::leftButtonModifier);
        const auto x = static_cast<float>(p.x), y = static_cast<float>(p.y);
        // The long pause keeps this press from being counted as a second click of an earlier
        // gesture.
        time += 1000;
        // The pointer arrives with no button held, so that the press which follows is a new one at
        // p and not the continuation of a drag.
        Send(x, y, {});
        Send(x, y, held);
        time += 100;
        Send(x + static_cast<float>(dx) / 2.0f, y + static_cast<float>(dy) / 2.0f, held);
        time += 100;
        Send(x + static_cast<float>(dx), y + static_cast<float>(dy), held);
        Send(x + static_cast<float>(dx), y + static_cast<float>(dy), {});
        time += 1000;
        // Parks the pointer below the 200 high widget, away from its handles, so that the next
        // gesture does not start from a hovered one.
        Send(395.0f, 295.0f, {});
    }
    // Two clicks at p within the double-click time.
    void DoubleClickInWindow(juce::Point<int> p, bool right = false)
    {
        const juce::ModifierKeys held(right ? juce::ModifierKeys::rightButtonModifier
                                            : juce::ModifierKeys::leftButtonModifier);
        const auto x = static_cast<float>(p.x), y = static_cast<float>(p.y);
        time += 1000;
        Send(x, y, {});
        // Press and release are 50 ms apart, so the two presses are 100 ms apart at the same
        // point, close enough for JUCE to report a double-click.
        for (int click = 0; click < 2; ++click) {
            time += 50;
            Send(x, y, held);
            time += 50;
            Send(x, y, {});
        }
        time += 1000;
        Send(395.0f, 295.0f, {});
    }
    // The clock of the simulated mouse. It is moved on by hand, so the spacing of clicks does not
    // depend on how fast the test runs.
    juce::int64 time = juce::Time::currentTimeMillis();
};

// Builds the four forms with default attributes and checks which parameter ids end up as band and
// resolution parameters.
TEST(EQSpectrum, EachFormTakesItsParametersFromTheDeclaration)
{
    struct Case
    {
        Form form;
        size_t filters;
        std::vector<int32_t> bands;
        int32_t resolution;
    };
    const Case cases[] = {
        {Form::Feedback, 2, {}, 30},
        {Form::ForceEq, 1, {10, 11, 12, 13, 14, 15, 16, 17, 18}, -1},
        {Form::ForceFilter, 1, {10, 11, 12, 13}, -1},
        {Form::SimpleHpLp, 1, {10, 11}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.form));
        EqTree tree(c.form);
        ASSERT_EQ(tree.Build(), "");
        EQSpectrum& eq = tree.eq();
        EXPECT_EQ(eq.GetFilterCurveType(), c.form);
        EXPECT_EQ(eq.GetFilterCount(), c.filters);
        EXPECT_EQ(eq.GetBandIds(), c.bands);
        EXPECT_EQ(eq.GetResolutionId(), c.resolution);
        EXPECT_EQ(eq.GetStreamCount(), 1u);
        EXPECT_EQ(eq.GetAlphaMappingOrder(), 4.0f);
        EXPECT_EQ(eq.GetFilterCurve(0).colour, 0xFFFFE4C4u);
        EXPECT_EQ(eq.GetFilterCurve(0).thickness, 4.0f);
        EXPECT_EQ(eq.GetFilterMinDb(), -30.0f);
        EXPECT_EQ(eq.GetFilterMaxDb(), 20.0f);
        EXPECT_EQ(eq.GetControlPointColour(), 0xFFFFFFFFu);
        EXPECT_EQ(eq.GetPointStyle(), EQSpectrum::PointStyle::DoubleCircle);
        EXPECT_TRUE(eq.ResetsFrequency());
        // Without an edited-band parameter no handle is selected until one is pressed.
        EXPECT_EQ(eq.GetEditedHandle(), -1);
        // The list holds one default pair a curve even though no fill was declared; pairs from the
        // attribute are appended after these.
        EXPECT_EQ(eq.GetFillPairs().size(), c.filters);
    }
    // The form's name in another letter case makes no widget, and throws nothing.
    SpectrumTree other(EqNode(R"(filter-curve-type="Force-EQ")", Named("Spectrum Stream 1", 1) + Bands(kEqNames)));
    const xml_tools::Node* node = other.document->root->first_node("eq_spectrum");
    ASSERT_NE(node, nullptr);
    std::unique_ptr<EQSpectrum> none;
    // Create is called directly, since the point is to tell a null result from an exception.
    EXPECT_NO_THROW(none = EQSpectrum::Create(node, "E", other.builder.shared));
    EXPECT_EQ(none, nullptr);
}

// Build returns the text of the refusal, or an empty string when it succeeds, so the comparison
// covers both that the declaration fails and which check catches it first.
TEST(EQSpectrum, DeclarationsTheFormCannotTakeAreRefusedByText)
{
    const std::string stream = Named("Spectrum Stream 1", 1);
    struct Case
    {
        const char* name;
        std::string node;
        std::string message;
    };
    // The parameter count is checked before the names. Force-eq needs 1 stream + 9 bands = 10
    // parameters, or 11 with an edited band. A count of "-1" reads as 18446744073709551615; adding
    // 9 in 64 bits would wrap to 8, and the 10 parameters given would then seem enough. Cases
    // about names supply a sufficient count so that they get past this first check: "band left
    // out" has the 3 parameters asked for, but two of them are streams.
    const Case cases[] = {
        {"no stream count",
         R"(<eq_spectrum title="E" w="400" h="200" filter-curve-type="force-eq">)" + stream + Bands(kEqNames) +
             "</eq_spectrum>",
         "E: Attribute (nb-spectrum-streams) required not defined"},
        {"no form", EqNode("", stream + Bands(kEqNames)), "E: Attribute (filter-curve-type) required not defined"},
        {"no feedback count", EqNode(R"(filter-curve-type="feedback")", Named("s", 1) + Named("r", 30)),
         "E: Attribute (nb-filter-feedbacks) required not defined"},
        {"feedback short", EqNode(R"(filter-curve-type="feedback" nb-filter-feedbacks="2")",
                                  Named("s", 1) + Named("f", 20) + Named("r", 30)),
         "E: not enough stream/feedback parameters provided. nb-spectrum-streams = 1 . nb-filter-feedbacks = 2"},
        {"force-eq short", EqNode(R"(filter-curve-type="force-eq")", stream + Bands(kEqNames, 3)),
         "E: not enough spectrum stream + force EQ parameters provided."},
        {"force-eq short of the edited band",
         EqNode(R"(filter-curve-type="force-eq" edited-band-param="1")", stream + Bands(kEqNames)),
         "E: not enough spectrum stream + force EQ parameters provided."},
        // Counts near the largest unsigned value are summed without wrapping.
        {"stream count that wraps",
         R"(<eq_spectrum title="E" w="400" h="200" nb-spectrum-streams="-1" filter-curve-type="force-eq">)" + stream
             + Bands(kEqNames) + "</eq_spectrum>",
         "E: not enough spectrum stream + force EQ parameters provided."},
        {"feedback count that wraps", EqNode(R"(filter-curve-type="feedback" nb-filter-feedbacks="-1")",
                                             Named("s", 1) + Named("f", 20) + Named("r", 30)),
         "E: not enough stream/feedback parameters provided. nb-spectrum-streams = 1 . nb-filter-feedbacks = "
         "18446744073709551615"},
        {"force-filter short", EqNode(R"(filter-curve-type="force-filter")", stream + Bands(kFilterNames, 0)),
         "E: not enough spectrum stream + force Filter parameters provided."},
        {"hp-lp short", EqNode(R"(filter-curve-type="simple-hp-lp")", stream + Bands(kHpLpNames, 0)),
         "E: not enough spectrum stream + Hp Lp parameters provided."},
        {"one name missing",
         EqNode(R"(filter-curve-type="force-eq" edited-band-param="1")",
                stream + Bands(kEqNames) + R"(<multiple_params param="19"/>)"),
         "E: Each parameter must be named."},
        {"force-eq unknown", EqNode(R"(filter-curve-type="force-eq")", stream + Bands(kEqNames) + Named("Gain", 19)),
         "E: unknown parameter for force-eq mode."},
        {"hp-lp unknown",
         EqNode(R"(filter-curve-type="simple-hp-lp")", stream + Bands(kHpLpNames) + Named("Edited_Band", 19)),
         "E: unknown parameter for simple-hp-lp mode."},
        {"force-filter unknown",
         EqNode(R"(filter-curve-type="force-filter")", stream + Bands(kFilterNames) + Named("Bell Q", 19)),
         "E: unknown parameter for force-filter mode."},
        {"stream number too big", EqNode(R"(filter-curve-type="simple-hp-lp")",
                                         Named("Spectrum Stream 2", 1) + Bands(kHpLpNames)),
         "E: no spectrum stream 2 among the 1 of nb-spectrum-streams."},
        {"band left out",
         EqNode(R"(filter-curve-type="simple-hp-lp")", stream + Named("High Pass Frequency", 10) + Named("Spectrum Stream 01", 2)),
         "E: parameter Low Pass Frequency missing for simple-hp-lp mode."},
        {"fill pair not numbers",
         EqNode(R"(filter-curve-type="simple-hp-lp" fill-between-filters="1,x")", stream + Bands(kHpLpNames)),
         "E: Attribute fill-between-filters is no pair of numbers: 1,x"},
        {"thickness not a number",
         EqNode(R"(filter-curve-type="feedback" nb-filter-feedbacks="2" filter-curve-thickness-2="3px")",
                Named("s", 1) + Named("f1", 20) + Named("f2", 21) + Named("r", 30)),
         "E: Attribute filter-curve-thickness-2 is no number: 3px"},
        {"filling alpha above 255",
         EqNode(R"(filter-curve-type="simple-hp-lp" filter-use-filling-alpha="256")", stream + Bands(kHpLpNames)),
         "attribute filter-use-filling-alpha too big: 256 (max 255)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The node is the case's own, so a plain SpectrumTree is built instead of an EqTree.
        SpectrumTree tree(c.node);
        tree.parameters.params[20].floats.emplace();
        tree.parameters.params[21].floats.emplace();
        EXPECT_EQ(tree.Build(), c.message);
    }
}

// Curve numbers in attribute names and in the pair list count from 1, while the widget's indices
// count from 0. An attribute without a number reaches the first curve, as the thickness shows.
TEST(EQSpectrum, ReadsPerCurveAttributesAndFillPairs)
{
    EqTree tree(Form::Feedback, R"(filter-color-1="FF00FF00" filter-color-2="FF0000FF" filter-curve-thickness="3" )"
                                R"(filter-curve-thickness-2="6.5" filter-use-filling-alpha-2="7" )"
                                R"(fill-between-filters="1,2" fill-between-filters-color="80FF0000" )"
                                R"(filter-min-db="-40" filter-max-db="10" point-style="simple-circle" )"
                                R"(reset-frequency="0" enable-right-click-control="1")");
    ASSERT_EQ(tree.Build(), "");
    EQSpectrum& eq = tree.eq();
    EXPECT_EQ(eq.GetFilterCurve(0).colour, 0xFF00FF00u);
    EXPECT_EQ(eq.GetFilterCurve(1).colour, 0xFF0000FFu);
    EXPECT_EQ(eq.GetFilterCurve(0).thickness, 3.0f);
    EXPECT_EQ(eq.GetFilterCurve(1).thickness, 6.5f);
    EXPECT_EQ(eq.GetFilterCurve(1).fillingAlpha, 7);
    EXPECT_EQ(eq.GetFillColour(), 0x80FF0000u);
    using Pairs = std::vector<std::pair<uint64_t, uint64_t>>;
    // The first two entries are the defaults of the two curves, both {0, 0}; the declared "1,2"
    // follows them as {0, 1}.
    EXPECT_EQ(eq.GetFillPairs(), (Pairs{{0, 0}, {0, 0}, {0, 1}}));
    EXPECT_EQ(eq.GetFilterMinDb(), -40.0f);
    EXPECT_EQ(eq.GetFilterMaxDb(), 10.0f);
    EXPECT_EQ(eq.GetPointStyle(), EQSpectrum::PointStyle::SimpleCircle);
    EXPECT_FALSE(eq.ResetsFrequency());
    EXPECT_TRUE(eq.IsRightClickControlEnabled());
}

// The column whose band edge is nearest the frequency.
size_t ColumnNear(EqTree& tree, float hz)
{
    // A plain scan over the 400 columns; the strict comparison keeps the lower column on a tie.
    // The band edges must exist, so the tree has to be built first.
    size_t column = 0;
    for (size_t i = 0; i < 400; ++i)
        if (std::abs(tree.EdgeHz(i) - hz) < std::abs(tree.EdgeHz(column) - hz))
            column = i;
    return column;
}

// Places one section exactly on a column's frequency and compares the response there, so the
// expected value is the one at the section's own frequency, with no error from the column grid.
TEST(EQSpectrum, ComputedResponsesHaveTheirStatedValues)
{
    struct Case
    {
        const char* name;
        Form form;
        std::vector<std::pair<int, float>> values; // normalized values by id
        int placedId;                              // its frequency goes to the column near placedHz
        float placedHz;
        float expectedDb; // at that column; NAN: flat 0 dB everywhere
    };
    // Gains: 0.5 is 0 dB, 0.625 is +6 dB, 0.75 is +12 dB.
    const Case cases[] = {
        {"eq: all gains 0 dB", Form::ForceEq,
         {{11, 0.5f}, {12, 0.3f}, {14, 0.5f}, {15, 0.9f}, {17, 0.5f}, {18, 1.0f}}, 13, 1000.0f, NAN},
        {"eq: bell +6 dB at its frequency", Form::ForceEq, {{11, 0.5f}, {14, 0.625f}, {15, 0.4f}, {17, 0.5f}}, 13,
         1000.0f, 6.0f},
        {"eq: low shelf +12 dB reads +6 dB at its frequency", Form::ForceEq,
         {{11, 0.75f}, {12, 0.0f}, {14, 0.5f}, {17, 0.5f}}, 10, 300.0f, 6.0f},
        {"eq: high shelf -12 dB reads -6 dB at its frequency", Form::ForceEq,
         {{11, 0.5f}, {14, 0.5f}, {17, 0.25f}, {18, 0.0f}}, 16, 8000.0f, -6.0f},
        {"filter: both cutoffs at their ends", Form::ForceFilter, {{10, 1.0f}, {11, 0.7f}, {12, 0.0f}, {13, 0.7f}},
         -1, 0.0f, NAN},
        {"filter: low pass resonance 0 at its cutoff", Form::ForceFilter, {{11, 0.0f}, {12, 0.0f}}, 10, 2000.0f,
         -6.0206f},
        {"filter: low pass resonance 1 at its cutoff", Form::ForceFilter, {{11, 1.0f}, {12, 0.0f}}, 10, 2000.0f,
         28.787f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EqTree tree(c.form);
        ASSERT_EQ(tree.Build(), "");
        EQSpectrum& eq = tree.eq();
        // The layout has already sized the point table to the width, before any response is
        // computed.
        ASSERT_EQ(eq.GetFilterCurve(0).points.size(), 400u);
        // Spreads the three sections far apart, so that a shelf under test is not disturbed by the
        // others. The section under test is moved again below.
        if (c.form == Form::ForceEq) {
            tree.SetHz(10, 30.0f);
            tree.SetHz(13, 1000.0f);
            tree.SetHz(16, 20000.0f);
        }
        for (const auto& [id, value] : c.values)
            tree.param(id).value = value;
        // Looks the column up first and then stores that column's own edge as the frequency. The
        // nominal figure, such as 1000 Hz, merely picks the column.
        const size_t column = c.placedId == -1 ? 0 : ColumnNear(tree, c.placedHz);
        if (c.placedId != -1)
            tree.param(c.placedId).value = tree.EdgeHz(column) / kTopHz;
        if (c.form == Form::ForceEq)
            eq.ComputeEqResponse();
        else
            eq.ComputeFilterResponse();
        const std::vector<float>& values = eq.GetFilterCurve(0).values;
        ASSERT_EQ(values.size(), 400u);
        // NAN is unequal to everything including itself, so the marker for a flat response can be
        // recognised by isnan but not by a comparison.
        if (std::isnan(c.expectedDb)) {
            for (size_t i = 0; i < values.size(); ++i)
                ASSERT_NEAR(values[i], 0.0f, 1e-4f) << i;
        } else {
            EXPECT_NEAR(values[column], c.expectedDb, 0.01f);
        }
    }
}

// Lines, labels, grid and spectrum are switched off or made transparent, so a pixel away from the
// curve can be expected to have alpha 0.
TEST(EQSpectrum, FeedbackCurvesAreDrawnWhenTheyFillTheWidthBelowTheirLimit)
{
    EqTree tree(Form::Feedback, R"(filter-color-1="FF00FF00" filter-color-2="FF0000FF" display-vertical-lines="0" )"
                                R"(display-frequency-labels="0" display-amplitude-labels="0" display-spectrum="0" )"
                                R"(grid-color="00000000")");
    ASSERT_EQ(tree.Build(), "");
    EQSpectrum& eq = tree.eq();
    // The layout told the engine the width, without a notification.
    ASSERT_FALSE(tree.param(30).writes.empty());
    EXPECT_FLOAT_EQ(tree.param(30).writes.back(), 0.4f);
    EXPECT_FALSE(tree.param(30).notified.back());
    struct Case
    {
        const char* name;
        std::vector<float> values;
        bool valid;
        bool drawn;
    };
    // Runs from 59 to 61 dB, so that the average sits at 60 while the first values lie below it.
    std::vector<float> rising(400);
    for (size_t i = 0; i < rising.size(); ++i)
        rising[i] = 59.0f + 2.0f * static_cast<float>(i) / 399.0f; // averages 60
    // Valid and drawn are separate results. A list of 399 values stays valid but does not fill the
    // 400 columns, so it is not drawn; an empty list is not valid either.
    const Case cases[] = {
        {"flat -6 dB", std::vector<float>(400, -6.0f), true, true},
        {"averaging 60 dB", rising, false, false},
        {"one value short", std::vector<float>(399, -6.0f), true, false},
        {"empty", {}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tree.param(20).floats = c.values;
        eq.UpdateViewFromModel(20);
        EXPECT_EQ(eq.GetFilterCurve(0).values, c.values);
        EXPECT_EQ(eq.GetFilterCurve(0).valid, c.valid);
        const EQSpectrum::Overlay overlay = eq.BuildOverlay();
        // The second feedback gets no values in this test, so at most the first curve can appear.
        ASSERT_EQ(overlay.curves.size(), c.drawn ? 1u : 0u);
        if (!c.drawn)
            continue;
        // The default range is -30 to 20 dB, so -6 dB lies (-6 + 30) / 50 = 0.48 of the height up,
        // or 96 pixels.
        for (const auto& p : eq.GetFilterCurve(0).points)
            ASSERT_FLOAT_EQ(p.y, 0.48f * 200.0f);
        const juce::Image image = widgettest::PaintedImage(eq);
        // A height of 96 from the bottom is row 104 from the top. The line is 4 thick and covers
        // about rows 102 to 106, so row 97 is clear of it.
        EXPECT_EQ(image.getPixelAt(200, 104).getARGB(), 0xFF00FF00u);
        EXPECT_EQ(image.getPixelAt(200, 97).getAlpha(), 0);
    }
}

TEST(EQSpectrum, DragsMoveEachFormsHandleThroughTheWindow)
{
    {
        EqTree tree(Form::ForceEq);
        ASSERT_EQ(tree.Build(), "");
        tree.Show();
        // The three frequencies are set far apart, so the press at the bell cannot fall within
        // another handle's reach.
        tree.SetHz(13, 1000.0f);
        tree.SetDb(14, 0.0f);
        tree.SetHz(10, 100.0f);
        tree.SetHz(16, 10000.0f);
        const juce::Point<int> bell = tree.HandleInRoot(1);
        tree.DragInWindow(bell, 30, -50);
        // Selection outlives the drag: after the release the handle is still the edited one,
        // though no longer the dragged one.
        EXPECT_EQ(tree.eq().GetEditedHandle(), 1);
        EXPECT_EQ(tree.eq().GetDraggedHandle(), -1);
        // The handle follows the mouse from where it was grabbed.
        const float column = static_cast<float>(tree.eq().FrequencyToPosition(1000.0f));
        // The press falls on a whole pixel while the handle may sit between two, so the column is
        // cut to an integer before the 30 pixels are added.
        const int expected = static_cast<int>(column) + 30;
        EXPECT_NEAR(tree.param(13).value, tree.EdgeHz(static_cast<size_t>(expected)) / kTopHz, 1e-6f);
        // Moving 50 of 200 pixels up adds a quarter of the range, from 0.5 to 0.75, which is +12
        // dB. The tolerance is half a pixel, for rounding the handle to whole mouse coordinates.
        EXPECT_NEAR(tree.param(14).value, 0.75f, 0.5f / 200.0f + 1e-6f);
        EXPECT_TRUE(tree.param(14).notified.back());
        EXPECT_TRUE(tree.param(10).writes.empty());
    }
    {
        // A right drag moves the curve parameter down with the mouse.
        EqTree tree(Form::ForceEq, R"(enable-right-click-control="1")");
        ASSERT_EQ(tree.Build(), "");
        tree.Show();
        tree.SetHz(13, 1000.0f);
        tree.SetDb(14, 0.0f);
        tree.param(15).value = 0.5f;
        tree.DragInWindow(tree.HandleInRoot(1), 0, 40, true);
        // 40 pixels down are 40 / 200 = 0.2 of the height, added to the starting 0.5. The
        // frequency stays unwritten, since a right drag edits the curve parameter instead.
        EXPECT_NEAR(tree.param(15).value, 0.7f, 1e-5f);
        EXPECT_TRUE(tree.param(13).writes.empty());
    }
    {
        EqTree tree(Form::ForceFilter);
        ASSERT_EQ(tree.Build(), "");
        tree.Show();
        tree.SetHz(10, 2000.0f);
        tree.param(11).value = 0.0f;
        // Sends the high pass handle to the low end, away from the low pass handle that is
        // dragged.
        tree.SetHz(12, 0.0f);
        // Half way up the upper half: resonance 0.5.
        tree.DragInWindow(tree.HandleInRoot(0), 0, -50);
        EXPECT_NEAR(tree.param(11).value, 0.5f, 1e-5f);
    }
    {
        EqTree tree(Form::SimpleHpLp);
        ASSERT_EQ(tree.Build(), "");
        tree.Show();
        tree.SetHz(10, 200.0f);
        tree.SetHz(11, 2000.0f);
        // The high pass dragged past the low pass stops at its frequency.
        tree.DragInWindow(tree.HandleInRoot(0), 150, 0);
        EXPECT_FLOAT_EQ(tree.param(10).value, tree.param(11).value);
        EXPECT_EQ(tree.eq().GetEditedHandle(), 0);
        // The first drag left both frequencies equal. Moving the high pass back separates the
        // handles, so that the low pass can be grabbed and then pushed past it from the other
        // side; 150 pixels are more than the gap.
        tree.SetHz(10, 200.0f);
        tree.DragInWindow(tree.HandleInRoot(1), -150, 0);
        EXPECT_FLOAT_EQ(tree.param(11).value, tree.param(10).value);
        EXPECT_EQ(tree.eq().GetEditedHandle(), 1);
    }
}

// The left button resets the frequency and the gain or resonance of the handle under the mouse,
// the right button the curve parameter. The kept list shows that the other parameters are not even
// written.
TEST(EQSpectrum, DoubleClicksResetTheHandlesParameters)
{
    struct Case
    {
        const char* name;
        Form form;
        std::string attributes;
        int handle;
        bool right;
        std::vector<int> reset;
        std::vector<int> kept;
    };
    const Case cases[] = {
        {"eq bell", Form::ForceEq, "", 1, false, {13, 14}, {15, 10, 11}},
        {"eq bell keeping its frequency", Form::ForceEq, R"(reset-frequency="0")", 1, false, {14}, {13, 15}},
        {"eq bell right", Form::ForceEq, R"(enable-right-click-control="1")", 1, true, {15}, {13, 14}},
        {"filter high pass", Form::ForceFilter, "", 1, false, {12, 13}, {10, 11}},
        {"hp-lp low pass", Form::SimpleHpLp, "", 1, false, {11}, {10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EqTree tree(c.form, c.attributes);
        ASSERT_EQ(tree.Build(), "");
        tree.Show();
        // The starting value differs from the default, so a reset is visible in the value. The
        // loop covers the ids of the largest form; ids a smaller form does not use have no effect.
        for (int id = 10; id <= 18; ++id) {
            tree.param(id).value = 0.55f;
            tree.param(id).defaultValue = 0.25f;
        }
        tree.SetHz(10, 150.0f);
        // Picks the frequency id of handle 1 in each form, which has to lie away from the
        // frequency at id 10, or the double-click could hit the wrong handle.
        tree.SetHz(c.form == Form::ForceEq ? 13 : c.form == Form::ForceFilter ? 12 : 11, 3000.0f);
        tree.SetHz(16, 15000.0f);
        // Taken before the click, because resetting the frequency moves the handle.
        const juce::Point<int> at = tree.HandleInRoot(c.handle);
        std::map<int, float> before;
        for (const int id : c.reset)
            before[id] = tree.param(id).value;
        tree.DoubleClickInWindow(at, c.right);
        for (const int id : c.reset) {
            EXPECT_EQ(tree.param(id).value, 0.25f) << id;
            EXPECT_TRUE(tree.param(id).notified.back()) << id;
        }
        for (const int id : c.kept)
            EXPECT_TRUE(tree.param(id).writes.empty()) << id;
    }
    // A parameter that may not be reset keeps its value.
    EqTree tree(Form::SimpleHpLp);
    ASSERT_EQ(tree.Build(), "");
    tree.Show();
    tree.SetHz(10, 150.0f);
    tree.SetHz(11, 3000.0f);
    // The write list is the proof here: a parameter that refuses the reset receives no write at
    // all.
    tree.param(11).resettable = false;
    tree.DoubleClickInWindow(tree.HandleInRoot(1));
    EXPECT_TRUE(tree.param(11).writes.empty());
}

TEST(EQSpectrum, TheEditedBandParameterFollowsTheSelection)
{
    SpectrumTree tree(EqNode(R"(filter-curve-type="force-eq" edited-band-param="1")",
                             Named("Spectrum Stream 1", 1) + Bands(kEqNames) + Named("Edited_Band", 19)));
    // The edited-band parameter is not part of FormNode, so this tree is put together by hand and
    // gets the frequency mappings that EqTree would have given it.
    for (const int id : {10, 13, 16})
        tree.parameters.params[id].mapping.emplace(0.0f, kTopHz, 1, 1.0f);
    tree.parameters.params[19].items = {"Low", "Bell", "High"};
    tree.parameters.params[10].value = 100.0f / kTopHz;
    tree.parameters.params[13].value = 1000.0f / kTopHz;
    tree.parameters.params[16].value = 10000.0f / kTopHz;
    ASSERT_EQ(tree.Build(), "");
    EQSpectrum& eq = tree.As<EQSpectrum>("E");
    EXPECT_EQ(eq.GetEditedBandId(), 19);
    // Binding the parameter selects handle 0 straight away instead of leaving the selection at -1.
    EXPECT_EQ(eq.GetEditedHandle(), 0);
    const juce::Point<float> high = eq.GetHandlePosition(2);
    eq.mouseDown(widgettest::EventAt(eq, high.x, 200.0f - high.y));
    EXPECT_EQ(eq.GetEditedHandle(), 2);
    // With three items, handle 2 becomes 2 / 2 = 1.0. The write carries no notification.
    EXPECT_EQ(tree.parameters.params[19].writes, std::vector<float>{1.0f});
    EXPECT_FALSE(tree.parameters.params[19].notified.back());
    // A press on no handle keeps the edited one and writes it again.
    eq.mouseDown(widgettest::EventAt(eq, 5.0f, 5.0f));
    EXPECT_EQ(eq.GetDraggedHandle(), -1);
    EXPECT_EQ(tree.parameters.params[19].writes, (std::vector<float>{1.0f, 1.0f}));
    // With three items at 0, 0.5 and 1, the value 0.4 lies nearest to the middle one, so handle 1
    // becomes the edited one. This is the opposite direction, from the model to the view.
    tree.parameters.params[19].value = 0.4f;
    eq.UpdateViewFromModel(19);
    EXPECT_EQ(eq.GetEditedHandle(), 1);
}

TEST(EQSpectrum, ColourFadesStepTowardsTheirTargets)
{
    EqTree tree(Form::Feedback, R"(fill-between-filters-fadein="100" pull-period-ms="10" filter-color-1="FF00FF00" )"
                                R"(fill-between-filters-color="FFFF0000")");
    ASSERT_EQ(tree.Build(), "");
    EQSpectrum& eq = tree.eq();
    // The fade-in time divided by the pull period gives the steps: 100 / 10 = 10.
    EXPECT_EQ(eq.GetFilterCurve(0).fade.duration, 10);
    EXPECT_EQ(eq.GetFilterCurve(0).fade.easing, 1);
    // Both curves need a full 400 values, or the overlay would leave them out whatever their
    // colour.
    tree.param(20).floats = std::vector<float>(400, 0.0f);
    tree.param(21).floats = std::vector<float>(400, 0.0f);
    eq.UpdateViewFromModel(20);
    eq.UpdateViewFromModel(21);
    const auto display = [&eq](int index, int show) {
        filterscreentest::CallScreenSlot<void(int, int)>(eq, "DisplayFilter", index, show);
    };
    // Hidden at once, transparent.
    display(1, 0);
    // Hiding does not fade: the alpha drops to 0 at once while the green stays, so a later fade-in
    // changes the opacity and not the hue.
    EXPECT_EQ(eq.GetFilterCurve(0).fade.current, 0x0000FF00u);
    EXPECT_TRUE(eq.BuildOverlay().curves.size() == 1); // the second curve only
    display(1, 1);
    EXPECT_EQ(eq.GetFilterCurve(0).fade.step, 0);
    uint32_t colour = 0;
    // BuildOverlay advances the fades by one step, so it must run exactly once a round. A fade of
    // 10 steps draws positions 0 to 10, which takes 11 drawings; the tenth is still short of the
    // target.
    for (int drawing = 1; drawing <= 11; ++drawing) {
        const EQSpectrum::Overlay overlay = eq.BuildOverlay();
        ASSERT_FALSE(overlay.curves.empty());
        colour = overlay.curves[0].colour.getARGB();
        if (drawing == 10) {
            EXPECT_NE(colour, 0xFF00FF00u);
        }
    }
    EXPECT_EQ(colour, 0xFF00FF00u);
    EXPECT_FALSE(eq.GetFilterCurve(0).fade.IsRunning());
    // Removing one of two pairs hides the fill of the other until one is added.
    const auto fill = [&eq](const std::string& pair, int on) {
        filterscreentest::CallScreenSlot<void(const std::string&, int)>(eq, "FillBetweenFilters", pair, on);
    };
    // The two default {0, 0} pairs and the new {0, 1} make three. Switching "1,1" off removes one
    // of the defaults and leaves two.
    fill("1,2", 1);
    fill("1,1", 0);
    EXPECT_EQ(eq.GetFillPairs().size(), 2u);
    EXPECT_EQ(eq.GetFillFade().current >> 24, 0u);
    const EQSpectrum::Overlay hidden = eq.BuildOverlay();
    // A hidden fill stays in the overlay with a transparent colour, so the number of fills does
    // not tell whether they can be seen.
    ASSERT_EQ(hidden.fills.size(), 2u);
    EXPECT_EQ(hidden.fills.back().a, 0u);
    EXPECT_EQ(hidden.fills.back().b, 1u);
    EXPECT_EQ(hidden.fills.back().colour.getAlpha(), 0);
    fill("2,1", 1); // already there, in the other order
    EXPECT_EQ(eq.GetFillPairs().size(), 2u);
    fill("2,2", 1);
    // Adding a pair that was not there starts the fade-in again; the repeated "2,1" just before
    // left the list as it was.
    EXPECT_EQ(eq.GetFillFade().step, 0);
    fill("3,1", 1); // names no curve
    EXPECT_EQ(eq.GetFillPairs().size(), 3u);
}

// Covers a normal band, crossed frequencies and equal ones. Equal frequencies also give three
// points, since the two upper corners fall together, but the top stays at full height.
TEST(EQSpectrum, ThePassBandIsATriangleWhenTheFrequenciesCross)
{
    // The slopes run out to a tenth of the width beyond the handles.
    EqTree tree(Form::SimpleHpLp, R"(padding-ratio="0.1")");
    ASSERT_EQ(tree.Build(), "");
    EQSpectrum& eq = tree.eq();
    struct Case
    {
        float hp, lp;
        size_t points;
    };
    for (const Case c : {Case{200.0f, 2000.0f, 4}, Case{1000.0f, 700.0f, 3}, Case{1000.0f, 1000.0f, 3}}) {
        SCOPED_TRACE(c.hp);
        tree.SetHz(10, c.hp);
        tree.SetHz(11, c.lp);
        const EQSpectrum::Overlay overlay = eq.BuildOverlay();
        ASSERT_EQ(overlay.passBand.size(), c.points);
        const juce::Point<float> h0 = eq.GetHandlePosition(0), h1 = eq.GetHandlePosition(1);
        EXPECT_EQ(overlay.passBand.front().y, 0.0f);
        EXPECT_EQ(overlay.passBand.back().y, 0.0f);
        if (c.hp > c.lp) {
            // The apex lies on both slopes, below the handles: nothing passes.
            const auto apex = overlay.passBand[1];
            const auto p0 = overlay.passBand[0], p3 = overlay.passBand[2];
            // Cross products test that the apex is in line with the foot of each slope and its
            // handle; they are 0 for points on one line, with 0.5 allowed for rounding.
            EXPECT_NEAR((apex.y - p0.y) * (h0.x - p0.x), (h0.y - p0.y) * (apex.x - p0.x), 0.5f);
            EXPECT_NEAR((apex.y - p3.y) * (h1.x - p3.x), (h1.y - p3.y) * (apex.x - p3.x), 0.5f);
            EXPECT_LT(apex.y, h0.y);
        } else {
            EXPECT_EQ(overlay.passBand[1].x, h0.x);
            // The top of the band, where the handles sit too, is at 0.8 of the height: 0.8 * 200 =
            // 160, or 40 from the top for the mouse.
            EXPECT_EQ(overlay.passBand[1].y, 160.0f);
        }
        EXPECT_FALSE(overlay.passBandStrip.empty());
    }
}

TEST(EQSpectrum, TooltipLinesNameTheEditedFrequency)
{
    EqTree tree(Form::SimpleHpLp);
    ASSERT_EQ(tree.Build(), "");
    EQSpectrum& eq = tree.eq();
    tree.param(11).name = "LP";
    tree.param(11).unit = "Hz";
    tree.param(11).valueText = "2.00 kHz";
    tree.SetHz(10, 200.0f);
    tree.SetHz(11, 2000.4f);
    // Starts with three entries to show that the collecting methods replace the contents instead
    // of appending to them.
    std::vector<ParamTooltipInfo> lines(3);
    eq.CollectParamInfo(lines);
    EXPECT_TRUE(lines.empty());
    // Before this press no handle was edited, which is why the list came back empty. The press
    // selects the low pass, parameter 11.
    eq.mouseDown(widgettest::EventAt(eq, eq.GetHandlePosition(1).x, 40.0f));
    ASSERT_EQ(eq.GetEditedHandle(), 1);
    eq.CollectParamInfo(lines);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].paramId, 11);
    // The text is made from the mapped value, 2000.4, rounded to whole hertz and followed by the
    // unit.
    EXPECT_EQ(lines[0].text, "2000 Hz");
    eq.CollectMainParamInfo(lines);
    ASSERT_EQ(lines.size(), 1u);
    // The main line takes the parameter's own value text instead of formatting the frequency.
    EXPECT_EQ(lines[0].text, "2.00 kHz");
}

TEST(EQSpectrum, PaintsHandlesAndTheLegendWithoutOpenGL)
{
    EqTree tree(Form::ForceEq, R"(filter-control-points-color="FF0000FF" filter-legend-color="FFFFFF00" )"
                               R"(display-vertical-lines="0" display-frequency-labels="0" display-spectrum="0" )"
                               R"(filter-color="FF00FF00" grid-color="00000000")");
    ASSERT_EQ(tree.Build(), "");
    EQSpectrum& eq = tree.eq();
    for (const int id : {11, 14, 17})
        tree.SetDb(id, 0.0f);
    tree.SetHz(10, 100.0f);
    tree.SetHz(13, 1000.0f);
    tree.SetHz(16, 10000.0f);
    // Called directly, because the tree is not shown and the timer leaves the response alone until
    // it is.
    eq.ComputeEqResponse();
    const juce::Image image = widgettest::PaintedImage(eq);
    // The flat response at 0 dB, 0.6 of the height up.
    EXPECT_EQ(image.getPixelAt(60, 80).getARGB(), 0xFF00FF00u);
    // The bell's outer ring, radius 14, left of its centre at mid height.
    const int x = static_cast<int>(eq.GetHandlePosition(1).x);
    EXPECT_EQ(image.getPixelAt(x - 14, 100).getARGB(), 0xFF0000FFu);
    // Three pixels inside the ring nothing is drawn, which shows that the outer circle is a line
    // and not a disc.
    EXPECT_EQ(image.getPixelAt(x - 11, 100).getAlpha(), 0);
    // Legend labels at the right edge: 12 dB steps below 20 dB.
    const std::vector<std::pair<int, float>> legend = eq.LegendLevels();
    std::vector<int> levels;
    for (const auto& level : legend)
        levels.push_back(level.first);
    // The neighbouring steps, 24 and -36, fall outside the range of -30 to 20 dB.
    EXPECT_EQ(levels, (std::vector<int>{12, 0, -12, -24}));
    bool labelled = false;
    // The label for 12 dB is (12 + 30) / 50 = 0.84 of the height up, so near row 32. Much red with
    // little blue picks out the yellow text from the green curve and the blue handles; the search
    // ends at the first such pixel.
    for (int px = 350; px < 400 && !labelled; ++px)
        for (int py = 25; py < 40 && !labelled; ++py)
            labelled = image.getPixelAt(px, py).getRed() > 128 && image.getPixelAt(px, py).getBlue() < 64;
    EXPECT_TRUE(labelled);
}

TEST(EQSpectrum, TheTimerRecomputesAChangedResponseWhileShowing)
{
    EqTree tree(Form::ForceEq);
    ASSERT_EQ(tree.Build(), "");
    EQSpectrum& eq = tree.eq();
    for (const int id : {11, 14, 17})
        tree.SetDb(id, 0.0f);
    tree.SetHz(10, 100.0f);
    tree.SetHz(13, 1000.0f);
    tree.SetHz(16, 10000.0f);
    // The response counts as changed from the start, so the first tick on a visible screen
    // computes it.
    EXPECT_TRUE(eq.IsResponseDirty());
    eq.timerCallback(); // not showing: kept for later
    EXPECT_TRUE(eq.IsResponseDirty());
    EXPECT_TRUE(eq.GetFilterCurve(0).values.empty());
    tree.Show();
    eq.timerCallback();
    EXPECT_FALSE(eq.IsResponseDirty());
    ASSERT_EQ(eq.GetFilterCurve(0).values.size(), 400u);
    EXPECT_NEAR(eq.GetFilterCurve(0).values[200], 0.0f, 1e-4f);
    // A band parameter's change marks it again.
    tree.SetDb(14, 6.0f);
    // Setting the value alone does not reach the widget; this call is what marks the response as
    // changed, and the next tick computes it.
    eq.UpdateViewFromModel(14);
    EXPECT_TRUE(eq.IsResponseDirty());
    eq.timerCallback();
    const size_t bell = ColumnNear(tree, 1000.0f);
    // The nearest column is rarely exactly at 1000 Hz, so the peak may read slightly below its 6
    // dB.
    EXPECT_NEAR(eq.GetFilterCurve(0).values[bell], 6.0f, 0.2f);
}

TEST(EQSpectrum, AClickKeepsTheAutomaticRangeAndADisabledScreenIgnoresDrags)
{
    EqTree tree(Form::SimpleHpLp, R"(db-auto-scale="1")");
    ASSERT_EQ(tree.Build(), "");
    EQSpectrum& eq = tree.eq();
    tree.SetHz(10, 200.0f);
    tree.SetHz(11, 2000.0f);
    // Sets a range by hand, so that any change the press makes to it can be seen in GetMinDb.
    filterscreentest::CallScreenSlot<void(int, int)>(eq, "SetdBScale", -60, 0);
    const juce::Point<float> lp = eq.GetHandlePosition(1);
    eq.mouseDown(widgettest::EventAt(eq, lp.x, 40.0f));
    EXPECT_EQ(eq.GetMinDb(), -60.0f);
    EXPECT_EQ(eq.GetDraggedHandle(), 1);
    // The handle was grabbed before the widget was disabled. The ignored drag does not let go of
    // it, so the same gesture works again once disabled widgets are told to react.
    eq.setEnabled(false);
    eq.mouseDrag(widgettest::DragEventAt(eq, lp.x, 40.0f, lp.x + 50.0f, 40.0f));
    EXPECT_TRUE(tree.param(11).writes.empty());
    eq.reactToMouseWhenDisabled = true;
    eq.mouseDrag(widgettest::DragEventAt(eq, lp.x, 40.0f, lp.x + 50.0f, 40.0f));
    // Exactly one write, from the second drag event.
    EXPECT_EQ(tree.param(11).writes.size(), 1u);
    eq.mouseUp(widgettest::EventAt(eq, lp.x + 50.0f, 40.0f));
    EXPECT_EQ(eq.GetDraggedHandle(), -1);
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
