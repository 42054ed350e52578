/*
 * Checks the equaliser widget from the outside, through a tree built from XML text with fake
 * parameters that record writes and gesture begins and ends. A test presets parameter values,
 * calls Build, then acts in one of three ways: it changes a value and notifies the band, sends
 * mouse events through a window, or calls the point callbacks directly. Results are read from the
 * response rows, the curve vertices, the point positions and the recorded writes. Setting a fake
 * value does not notify the widget, so the order of presetting, building and notifying matters.
 * Mouse tests also need the tree shown first, because their events go through its window peer.
 */
#include "duvezezorizido/src/widgets/equalisers/MultiBandEQ.h"

#include "duvezezorizido/src/widgets/BoundWidgetFakes_test.h"

#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {
namespace {

using widgettest::BoundTree;

// A straight mapping lets the tests turn units into normalized values with plain arithmetic. For
// 10..30000 Hz, 1000 Hz is 990 / 29990, about 0.033.
MappingTools::RangedPotardMapping LinearMapping(float minimum, float maximum)
{
    return MappingTools::RangedPotardMapping(minimum, maximum,
                                             static_cast<int>(MappingTools::PotardMappingType::Linear), 1.0f);
}

// Ids run on from firstId: Freq, Gain, then Q. Use 1 for the first band and 11 for the second,
// since the view's mapping setup and Changed both work out role and band from that spacing. The
// extra text is appended unchanged, so its ids must be picked by the caller and must not clash
// with these.
std::string BandParams(int firstId, bool withQ = true, const std::string& extra = "")
{
    std::string text = R"(<multiple_params title="Freq" param=")" + std::to_string(firstId) + R"("/>)"
                       + R"(<multiple_params title="Gain" param=")" + std::to_string(firstId + 1) + R"("/>)";
    // Leaving Q out makes the band keep its initial 0.7.
    if (withQ)
        text += R"(<multiple_params title="Q" param=")" + std::to_string(firstId + 2) + R"("/>)";
    return text + extra;
}

// A 301 x 101 display at (50, 50) of the root with the given bands; band
// parameters map linearly: Freq 10..30000 Hz, Gain -15..+15 dB, Q 0.1..2.
struct MultiBandEQView
{
    // Only prepares the tree. Build is a separate call so that a test can still preset values,
    // items or mappings that the widget reads while it is being created.
    explicit MultiBandEQView(const std::string& bands, const std::string& own = "")
        : tree(R"(<multibandeq title="EQ" x="50" y="50" w="301" h="101" fg-color="FFFF0000" bg-color="FF000000">)" + own + bands + "</multibandeq>")
    {
        // The last digit of the id picks the range: id 12 gives (12 - 1) % 10 = 1, a gain.
        // Remainder 5 gets the frequency range as well, so that a FreqControl on id 6 shares the
        // scale of Freq on id 1. Ids 30 and 35, used for EditedBand and Scale, give 9 and 4 and
        // keep the fake's own mapping.
        for (int id = 1; id <= 40; ++id) {
            const int role = (id - 1) % 10;
            if (role == 0 || role == 5)
                tree.parameters.params[id].mapping = LinearMapping(10.0f, 30000.0f);
            else if (role == 1)
                tree.parameters.params[id].mapping = LinearMapping(-15.0f, 15.0f);
            else if (role == 2)
                tree.parameters.params[id].mapping = LinearMapping(0.1f, 2.0f);
        }
    }
    std::string Build() { return tree.Build(); }
    MultiBandEQ& view() { return tree.As<MultiBandEQ>("EQ"); }
    widgettest::FakeParameter& param(int id) { return tree.parameters.params[id]; }
    // Inverse of the 10..30000 Hz mapping. It only stores the value, so after Build it needs a
    // call to Changed before the band follows. It does not suit a parameter whose mapping a test
    // has replaced.
    void SetHz(int id, float hz) { param(id).value = (hz - 10.0f) / 29990.0f; }
    // Inverse of the -15..+15 dB mapping: 0 dB is stored as 0.5 and -6 dB as 0.3.
    void SetDb(int id, float db) { param(id).value = (db + 15.0f) / 30.0f; }
    // Tells the owning band to read its parameter again. The band comes from the id, so 4 reaches
    // band 0 and 11 reaches band 1. Use it after Build and only for band parameters: id 30 would
    // ask for band 2.
    void Changed(int id) { view().GetBand(static_cast<size_t>((id - 1) / 10)).UpdateViewFromModel(id); }
    // The curve's level in dB at column x.
    float DbAt(size_t x)
    {
        // Row 0 is +15 dB and the last row, height - 1, is -15 dB. With 100 as the last row, a
        // response of 20 reads as 15 - 30 * 20 / 100 = 9 dB.
        const float rows = static_cast<float>(view().getHeight() - 1);
        return 15.0f - 30.0f * view().Response()[x] / rows;
    }

    // A press at (x, y) of the root, dragged by (dx, dy) in two moves and
    // released, through the window.
    void DragInWindow(int x, int y, int dx, int dy, bool right = false)
    {
        // The peer exists only once the tree has been shown, so call Show first. A failed
        // assertion here returns from this helper alone, and the calling test carries on with its
        // own checks.
        juce::ComponentPeer* peer = tree.root.getPeer();
        ASSERT_NE(peer, nullptr);
        const juce::ModifierKeys held(right ? juce::ModifierKeys::rightButtonModifier
                                            : juce::ModifierKeys::leftButtonModifier);
        // Time moves on by 500 ms per event, so timestamps keep rising within a drag and from one
        // drag to the next. An event that is not down carries no buttons, which is what turns the
        // last one at the drag's end into a release.
        const auto send = [&](float px, float py, bool down) {
            peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, {px, py},
                                   down ? held : juce::ModifierKeys(), juce::MouseInputSource::defaultPressure,
                                   juce::MouseInputSource::defaultOrientation, time += 500);
        };
        const auto fx = static_cast<float>(x);
        const auto fy = static_cast<float>(y);
        // Moves the pointer over the target before the button goes down, so the press is a change
        // of button state at a known place.
        send(fx, fy, false);
        send(fx, fy, true);
        // Stopping halfway yields two drag events, which lets the tests show that a gesture is
        // opened once per drag and not once per move.
        send(fx + static_cast<float>(dx) / 2.0f, fy + static_cast<float>(dy) / 2.0f, true);
        send(fx + static_cast<float>(dx), fy + static_cast<float>(dy), true);
        send(fx + static_cast<float>(dx), fy + static_cast<float>(dy), false);
        // Leaves the pointer outside the display, which covers 50..350 by 50..150 of the root, so
        // that no hover state lingers on a point.
        send(395.0f, 295.0f, false);
    }

    BoundTree tree;
    // Kept as a member so that a second drag on the same view continues from the first one's last
    // timestamp.
    juce::int64 time = juce::Time::currentTimeMillis();
};

// Build returns the error as text, so a refusal is checked by searching that text for the message.
// The message may be surrounded by other words.
TEST(MultiBandEQ, MalformedBandsAndAnEditedBandOfAnotherCountAreRefused)
{
    struct Case
    {
        const char* name;
        std::string bands;
        std::string own;
        const char* message;
    };
    // Freq, Gain, Q, Active, FreqControl and Other make six. A title the band does not know still
    // counts towards the limit of five, although it is bound to nothing.
    const std::string six = BandParams(1, true, R"(<multiple_params title="Active" param="4"/>)"
                                                R"(<multiple_params title="FreqControl" param="5"/>)"
                                                R"(<multiple_params title="Other" param="7"/>)");
    const Case cases[] = {
        {"lower-case type", R"(<band type="peak">)" + BandParams(1) + "</band>", "",
         "[MultiBandEQ] Unknown band type : peak."},
        {"no type", "<band>" + BandParams(1) + "</band>", "", "[MultiBandEQ] Unknown band type : ."},
        {"six parameters", R"(<band type="Peak">)" + six + "</band>", "",
         "[MultiBandEQ] Too many parameters for a band."},
        {"no Freq", R"(<band type="Peak"><multiple_params title="Gain" param="2"/></band>)", "",
         "[MultiBandEQ] Unable to find mandatory parameter(s) : Freq."},
        {"no Gain", R"(<band type="Peak"><multiple_params title="Freq" param="1"/></band>)", "",
         "[MultiBandEQ] Unable to find mandatory parameter(s) : Gain."},
        {"edited band of three values", R"(<band type="Peak">)" + BandParams(1) + "</band>",
         R"(<multiple_params title="EditedBand" param="30"/>)",
         "multibandeq EQ: the number of bands (1) must match the number of values in the EditedBand param (3)."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MultiBandEQView eq(c.bands, c.own);
        // Three items against one band trigger the count error. Only the last case binds id 30, so
        // the other cases are unaffected.
        eq.param(30).items = {"a", "b", "c"};
        EXPECT_NE(eq.Build().find(c.message), std::string::npos) << c.message;
    }
}

TEST(MultiBandEQ, TheGridFallsOnEachMultipleOfItsDecade)
{
    MultiBandEQView eq(R"(<band type="Peak">)" + BandParams(1) + "</band>");
    ASSERT_EQ(eq.Build(), "");
    // A wide view is used so that neighbouring grid frequencies land in separate columns. One
    // column is then a factor of about 1.008 in frequency, well below the smallest step between
    // lines, 90 to 100 Hz.
    eq.view().setSize(1001, 101);
    const std::vector<float>& table = eq.view().FrequencyTable();
    ASSERT_EQ(table.size(), 1001u);
    EXPECT_FLOAT_EQ(table.front(), 10.0f);
    EXPECT_NEAR(table.back(), 30000.0f, 0.5f);
    // 20..90, 100..900, 1000..9000, 10000..30000 Hz; decades at 100, 1000, 10000.
    EXPECT_EQ(eq.view().MinorGridColumns().size(), 29u);
    ASSERT_EQ(eq.view().DecadeGridColumns().size(), 3u);
    float decade = 100.0f;
    for (int x : eq.view().DecadeGridColumns()) {
        // A line belongs to the first column whose frequency reaches the decade. With 1000
        // logarithmic steps over 10..30000 Hz, 100 Hz falls at 287.6, so the line is in column
        // 288.
        EXPECT_GE(table[static_cast<size_t>(x)], decade);
        EXPECT_LT(table[static_cast<size_t>(x) - 1], decade);
        decade *= 10.0f;
    }
    // The 10 Hz at the left edge gets no line; the first one is 20 Hz, around column 87.
    EXPECT_NE(eq.view().MinorGridColumns().front(), 0);
}

TEST(MultiBandEQ, TheCurveIsTheProductOfTheActiveBands)
{
    struct Case
    {
        const char* name;
        const char* type;
        float db;
        float lowDb;  // at 10 Hz
        float highDb; // at 30 kHz
    };
    const Case cases[] = {
        {"low shelf +15", "LowShelf", 15.0f, 15.0f, 0.0f},
        {"high shelf -12", "HiShelf", -12.0f, 0.0f, -12.0f},
        {"flat peak", "Peak", 0.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MultiBandEQView eq(std::string(R"(<band type=")") + c.type + R"(">)" + BandParams(1) + "</band>");
        eq.SetHz(1, 1000.0f);
        eq.SetDb(2, c.db);
        // Inverse of the 0.1..2 mapping: Q 0.7 is stored as about 0.316.
        eq.param(3).value = (0.7f - 0.1f) / 1.9f;
        ASSERT_EQ(eq.Build(), "");
        EXPECT_NEAR(eq.view().GetBand(0).GetQ(), 0.7f, 1e-5f);
        // Columns 0 and 300 are the ends of the range, 10 Hz and 30 kHz. Both are far enough from
        // the 1000 Hz band for a shelf to have settled at its full gain or at 0 dB.
        EXPECT_NEAR(eq.DbAt(0), c.lowDb, 0.05f);
        EXPECT_NEAR(eq.DbAt(300), c.highDb, 0.05f);
    }

    // Two peaks add in dB; switching one off leaves the other alone.
    MultiBandEQView two(R"(<band type="Peak">)" + BandParams(1)
                        + R"(<multiple_params title="Active" param="4"/></band><band type="Peak">)" + BandParams(11)
                        + "</band>");
    two.SetHz(1, 1000.0f);
    two.SetDb(2, 6.0f);
    // A bound Active takes its state from the parameter, so it has to be switched on here. The
    // second band binds none and stays active by default.
    two.param(4).value = 1.0f;
    two.SetHz(11, 1000.0f);
    two.SetDb(12, 3.0f);
    ASSERT_EQ(two.Build(), "");
    // Column of 1000 Hz on the logarithmic axis: log10(1000) - log10(10) = 2 out of log10(3000) =
    // 3.477, times 300 is 172.6, rounded to 173. That column is really about 1012 Hz, hence the
    // tolerance on the peak level.
    const auto peakColumn = static_cast<size_t>(std::lround(300.0 * (3.0 - 1.0) / 3.4771214));
    EXPECT_NEAR(two.DbAt(peakColumn), 9.0f, 0.1f);
    EXPECT_TRUE(two.view().Point(0).isVisible());
    two.param(4).value = 0.0f;
    // The band recomputes and reports to the widget, which combines the bands again and hides the
    // point of the inactive one.
    two.Changed(4);
    EXPECT_NEAR(two.DbAt(peakColumn), 3.0f, 0.1f);
    EXPECT_FALSE(two.view().Point(0).isVisible());
}

TEST(MultiBandEQ, ABandWithAModeIsDrawnAsItsModesTypeAndAModeWithoutOneAsNoCurve)
{
    // The band's filter as the effect's "Mode" items name it.
    const std::string mode = R"(<multiple_params title="Mode" param="6"/>)";
    // With a Mode bound, the band needs no type attribute, as the drawn type comes from the list.
    // The list has six entries to match the six items, position by position.
    MultiBandEQView eq(R"(<band mode-types="None,None,None,LowShelf,Peak,HiShelf">)" + BandParams(1, true, mode) + "</band>");
    eq.param(6).items = {"Low Pass", "Band Pass", "High Pass", "Low Shelf", "Bell", "High Shelf"};
    // Six items spread over 0..1 in steps of 0.2, so 0.6 is item 3, whose entry is LowShelf.
    eq.param(6).value = 0.6f; // "Low Shelf"
    eq.SetHz(1, 1000.0f);
    eq.SetDb(2, 15.0f);
    eq.param(3).value = (0.7f - 0.1f) / 1.9f;
    ASSERT_EQ(eq.Build(), "");
    const auto peakColumn = static_cast<size_t>(std::lround(300.0 * (3.0 - 1.0) / 3.4771214));
    // At its own frequency a shelf has reached half its gain in dB, hence 7.5 for a gain of 15,
    // while the bell reaches all of it there. A mode drawn as None is flat whatever the gain says.
    const struct
    {
        const char* item;
        float value;
        Band::Type type;
        float lowDb, peakDb, highDb;
    } rows[] = {
        {"Low Shelf", 0.6f, Band::Type::LowShelf, 15.0f, 7.5f, 0.0f},
        {"Bell", 0.8f, Band::Type::Peak, 0.0f, 15.0f, 0.0f},
        {"High Shelf", 1.0f, Band::Type::HiShelf, 0.0f, 7.5f, 15.0f},
        {"Low Pass", 0.0f, Band::Type::None, 0.0f, 0.0f, 0.0f},
        {"High Pass", 0.4f, Band::Type::None, 0.0f, 0.0f, 0.0f},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.item);
        eq.param(6).value = row.value;
        eq.Changed(6);
        EXPECT_EQ(eq.view().GetBand(0).GetType(), row.type);
        EXPECT_NEAR(eq.DbAt(0), row.lowDb, 0.1f);
        EXPECT_NEAR(eq.DbAt(peakColumn), row.peakDb, 0.25f);
        EXPECT_NEAR(eq.DbAt(300), row.highDb, 0.1f);
        EXPECT_TRUE(eq.view().Point(0).isVisible()) << "its point still edits the band";
    }

    // Blanks around an entry are dropped, and a blank entry after the first becomes None, so later
    // entries keep their positions.
    EXPECT_EQ(Band::ModeTypesOfText("LowShelf, ,None, Peak"),
              (std::vector<Band::Type>{Band::Type::LowShelf, Band::Type::None, Band::Type::None, Band::Type::Peak}));
    // Five parameters besides the Mode; an unknown type in the list is refused.
    const std::string six = BandParams(1, true, R"(<multiple_params title="Active" param="4"/>)"
                                                R"(<multiple_params title="FreqControl" param="5"/>)" + mode);
    // Six parameters are accepted here because Mode is not counted in the limit of five.
    MultiBandEQView full(R"(<band type="Peak" mode-types="Peak">)" + six + "</band>");
    EXPECT_EQ(full.Build(), "");
    MultiBandEQView unknown(R"(<band mode-types="Peak,LowPass">)" + BandParams(1, true, mode) + "</band>");
    EXPECT_NE(unknown.Build().find("[MultiBandEQ] Unknown band type : LowPass."), std::string::npos);
}

TEST(MultiBandEQ, AResponseBelowTheFloorIsDrawnFarBelowTheBottom)
{
    // Four -15 dB shelves only reach -60 dB; the floor is -120 dB.
    const float rows = 100.0f;
    MultiBandEQView eq(R"(<band type="HiShelf">)" + BandParams(1) + "</band>");
    // Puts the shelf at the far left, so that at 30 kHz its full cut is in effect.
    eq.SetHz(1, 10.0f);
    eq.SetDb(2, -15.0f);
    ASSERT_EQ(eq.Build(), "");
    // A level of -15 dB lands on the last row: (1 - 0 / 30) * 100 = 100.
    EXPECT_NEAR(eq.view().Response()[300], (1.0f - (-15.0f + 15.0f) / 30.0f) * rows, 0.2f);
    // Values outside 0..1 are clamped to the ends, and 0.4 * 255 is 102.
    EXPECT_FLOAT_EQ(MultiBandEQ::AlphaByte(-0.5f), 0);
    EXPECT_FLOAT_EQ(MultiBandEQ::AlphaByte(0.4f), 102);
    EXPECT_FLOAT_EQ(MultiBandEQ::AlphaByte(7.0f), 255);
}

TEST(MultiBandEQ, NonFiniteResponsesAndNarrowWidgetsAddNoVertex)
{
    // A band at 0 Hz divides by zero in every column.
    MultiBandEQView broken(R"(<band type="LowShelf"><multiple_params title="Freq" param="31"/>)"
                           R"(<multiple_params title="Gain" param="2"/></band>)");
    // Replaces the 10..30000 Hz mapping that id 31 got from the view, because 0 Hz cannot be
    // reached with it. This must happen before Build, where the band first reads its value.
    broken.param(31).mapping = LinearMapping(0.0f, 1000.0f);
    broken.param(31).value = 0.0f;
    broken.SetDb(2, 6.0f);
    ASSERT_EQ(broken.Build(), "");
    ASSERT_EQ(broken.view().Response().size(), 301u);
    // The non-finite values stay in the response and are filtered out only when vertices are made.
    // The painting that follows checks that an empty curve can be drawn.
    EXPECT_FALSE(std::isfinite(broken.view().Response()[10]));
    EXPECT_TRUE(broken.view().CurveVertices().empty());
    (void)widgettest::PaintedImage(broken.view());

    MultiBandEQView healthy(R"(<band type="Peak">)" + BandParams(1) + "</band>");
    healthy.SetHz(1, 1000.0f);
    ASSERT_EQ(healthy.Build(), "");
    EXPECT_EQ(healthy.view().CurveVertices().size(), 301u);

    for (int width : {0, 1}) {
        SCOPED_TRACE(width);
        MultiBandEQView narrow(R"(<band type="Peak">)" + BandParams(1) + "</band>");
        ASSERT_EQ(narrow.Build(), "");
        // The view is built at 301 columns and then shrunk, so the table from the first size must
        // be cleared as well. A single column could not hold both ends of the frequency range.
        narrow.view().setSize(width, 101);
        EXPECT_TRUE(narrow.view().FrequencyTable().empty());
        EXPECT_TRUE(narrow.view().CurveVertices().empty());
        (void)widgettest::PaintedImage(narrow.view());
    }
}

TEST(MultiBandEQ, ScaleFlattensTheCurveButNotThePoints)
{
    MultiBandEQView eq(R"(<band type="LowShelf">)" + BandParams(1) + "</band>",
                       R"(<multiple_params title="Scale" param="35"/>)");
    eq.SetHz(1, 1000.0f);
    eq.SetDb(2, 12.0f);
    eq.param(3).value = (0.7f - 0.1f) / 1.9f;
    eq.param(35).value = 0.0f;
    ASSERT_EQ(eq.Build(), "");
    // At scale 0 the curve collapses onto half the height, 101 / 2 = 50.5, and not onto 50, the
    // row of 0 dB in the response.
    for (const juce::Point<float>& vertex : eq.view().CurveVertices())
        EXPECT_FLOAT_EQ(vertex.y, 50.5f);
    // The point stays at +12 dB: 10 % of the rows from the top.
    EXPECT_NEAR(eq.view().Point(0).GetCentre().y, 0.1f * 100.0f, 1);
    // No notification is sent: the vertices are computed on request with the current Scale. At
    // scale 1, +12 dB sits at (1 - 27 / 30) * 100 = 10.
    eq.param(35).value = 1.0f;
    EXPECT_NEAR(eq.view().CurveVertices().front().y, 10.0f, 0.1f);
}

TEST(MultiBandEQ, APeakBandsPointSitsOnTheCurveAtItsFrequency)
{
    // Centre y = (1 - (gain + 15) / 30) * (height - 1), the curve's own row at the band's frequency.
    const struct
    {
        float db;
        float y;
    } rows[] = {{-15.0f, 100.0f}, {-6.0f, 70.0f}, {0.0f, 50.0f}, {9.0f, 20.0f}, {15.0f, 0.0f}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.db);
        MultiBandEQView eq(R"(<band type="Peak">)" + BandParams(1) + "</band>");
        eq.SetHz(1, 1000.0f);
        eq.SetDb(2, row.db);
        eq.param(3).value = 0.5f;
        ASSERT_EQ(eq.Build(), "");
        MultiBandEQ& view = eq.view();
        const juce::Point<int> centre = view.Point(0).GetCentre();
        // The centre is in whole pixels, so it may differ from the computed row by up to one.
        EXPECT_NEAR(static_cast<float>(centre.y), row.y, 1.0f);
        const std::vector<float>& curve = view.Response();
        // Guards the indexing below. A negative x would become a huge unsigned number and fail
        // here too.
        ASSERT_LT(static_cast<size_t>(centre.x), curve.size());
        EXPECT_NEAR(static_cast<float>(centre.y), curve[static_cast<size_t>(centre.x)], 1.0f);
    }
}

TEST(MultiBandEQ, ADragWritesFrequencyAndGainInOneGesture)
{
    // FreqControl (id 6) is written; Freq (id 1) is only shown.
    MultiBandEQView eq(R"(<band type="Peak">)" + BandParams(1, true, R"(<multiple_params title="FreqControl" param="6"/>)")
                       + "</band>");
    eq.SetHz(1, 1000.0f);
    eq.SetDb(2, 0.0f);
    eq.param(3).value = 0.5f;
    ASSERT_EQ(eq.Build(), "");
    eq.tree.Show();
    MultiBandEQ& view = eq.view();
    const juce::Point<int> start = view.Point(0).GetCentre();
    // Adds the widget's offset of 50, as the point's centre is relative to the widget while the
    // drag starts in root coordinates.
    eq.DragInWindow(50 + start.x, 50 + start.y, 40, -30);

    EXPECT_TRUE(eq.param(1).writes.empty());
    ASSERT_FALSE(eq.param(6).writes.empty());
    ASSERT_FALSE(eq.param(2).writes.empty());
    const juce::Point<int> end = start + juce::Point<int>(40, -30);
    // The written frequency is that of the column under the dragged centre, so the table gives the
    // expected value.
    const float hz = view.FrequencyTable()[static_cast<size_t>(end.x)];
    EXPECT_NEAR(eq.param(6).writes.back(), (hz - 10.0f) / 29990.0f, 1e-5f);
    // From 0 dB at row 50, moving 30 rows up ends at row 20, a normalized gain of 0.8, or +9 dB.
    EXPECT_NEAR(eq.param(2).writes.back(), 1.0f - static_cast<float>(end.y) / 100.0f, 1e-5f);
    // The band takes the dragged frequency at once, although Freq itself was not written.
    EXPECT_NEAR(view.GetBand(0).GetFrequency(), hz, 0.01f);
    EXPECT_EQ(view.Point(0).GetCentre(), end);
    // The gesture covers both written parameters, and is opened and closed once for each despite
    // two moves.
    for (int id : {2, 6}) {
        EXPECT_EQ(eq.param(id).begins, 1) << id;
        EXPECT_EQ(eq.param(id).ends, 1) << id;
    }
    EXPECT_EQ(eq.param(3).begins, 0);
    EXPECT_TRUE(eq.param(3).writes.empty());

    // Freq's next change moves the band back.
    eq.SetHz(1, 1000.0f);
    // Freq still holds the old value, so being notified of it makes the band drop the dragged
    // frequency.
    eq.Changed(1);
    EXPECT_NEAR(view.GetBand(0).GetFrequency(), 1000.0f, 0.01f);
}

// Dragging down by 60 pixels changes the normalized Q by 0.1: up from 0.5 for a boost, down for a
// cut. In the cut case the point starts at row 70, so the drag ends below the widget and must
// still be followed there.
TEST(MultiBandEQ, ARightDragMovesQAgainstTheGainSign)
{
    struct Case
    {
        const char* name;
        float db;
        int dy;
        float q; // normalized after the drag
    };
    const Case cases[] = {
        {"boost, down", 6.0f, 60, 0.6f},
        {"cut, down", -6.0f, 60, 0.4f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MultiBandEQView eq(R"(<band type="Peak">)" + BandParams(1) + "</band>");
        eq.SetHz(1, 1000.0f);
        eq.SetDb(2, c.db);
        eq.param(3).value = 0.5f;
        ASSERT_EQ(eq.Build(), "");
        eq.tree.Show();
        const juce::Point<int> start = eq.view().Point(0).GetCentre();
        eq.DragInWindow(50 + start.x, 50 + start.y, 0, c.dy, true);
        ASSERT_FALSE(eq.param(3).writes.empty());
        EXPECT_NEAR(eq.param(3).writes.back(), c.q, 1e-4f);
        EXPECT_EQ(eq.param(3).begins, 1);
        EXPECT_EQ(eq.param(3).ends, 1);
        // A right drag leaves frequency and gain unwritten.
        EXPECT_TRUE(eq.param(1).writes.empty());
        EXPECT_TRUE(eq.param(2).writes.empty());
    }
}

TEST(MultiBandEQ, ABandWithoutQKeepsItAndIgnoresRightDragsAndTheWheel)
{
    MultiBandEQView eq(R"(<band type="Peak">)" + BandParams(1, false) + "</band>");
    eq.SetHz(1, 1000.0f);
    eq.SetDb(2, 6.0f);
    ASSERT_EQ(eq.Build(), "");
    eq.tree.Show();
    MultiBandEQ& view = eq.view();
    const juce::Point<int> start = view.Point(0).GetCentre();
    eq.DragInWindow(50 + start.x, 50 + start.y, 0, 40, true);
    juce::MouseWheelDetails wheel{};
    wheel.deltaY = 0.2f;
    // Calls the callback directly, so that the wheel reaches the band whatever lies under the
    // pointer.
    view.OnPointWheel(view.Point(0), 0, widgettest::EventAt(view.Point(0), 5.0f, 5.0f), wheel);
    EXPECT_FLOAT_EQ(view.GetBand(0).GetQ(), 0.7f);
    EXPECT_TRUE(view.GetBand(0).IsActive());
    EXPECT_TRUE(eq.param(1).writes.empty());
    EXPECT_TRUE(eq.param(2).writes.empty());
}

TEST(MultiBandEQ, TheWheelAndADoubleClickEditInTheirOwnGestures)
{
    MultiBandEQView eq(R"(<band type="Peak">)" + BandParams(1) + "</band>");
    eq.SetHz(1, 2000.0f);
    eq.SetDb(2, -6.0f);
    eq.param(3).value = 0.5f;
    ASSERT_EQ(eq.Build(), "");
    MultiBandEQ& view = eq.view();
    juce::MouseWheelDetails wheel{};
    wheel.deltaY = 0.1f;
    wheel.isReversed = false;
    // A cut turns the wheel the other way round.
    view.OnPointWheel(view.Point(0), 0, widgettest::EventAt(view.Point(0), 5.0f, 5.0f), wheel);
    ASSERT_EQ(eq.param(3).writes.size(), 1u);
    // The offset equals the wheel's deltaY with its sign turned for a cut: 0.5 - 0.1 = 0.4.
    EXPECT_NEAR(eq.param(3).writes.back(), 0.4f, 1e-5f);
    EXPECT_EQ(eq.param(3).begins, 1);
    EXPECT_EQ(eq.param(3).ends, 1);

    view.OnPointDoubleClick(view.Point(0), 0, widgettest::EventAt(view.Point(0), 5.0f, 5.0f));
    EXPECT_FLOAT_EQ(view.GetBand(0).GetGain(), 0.0f);
    // The double click resets the gain to 0 dB, normalized 0.5, and keeps the frequency.
    EXPECT_NEAR(view.GetBand(0).GetFrequency(), 2000.0f, 0.01f);
    ASSERT_FALSE(eq.param(2).writes.empty());
    EXPECT_NEAR(eq.param(2).writes.back(), 0.5f, 1e-6f);
}

TEST(MultiBandEQ, APressedPointBecomesTheEditedBand)
{
    MultiBandEQView eq(R"(<band type="Peak">)" + BandParams(1) + R"(</band><band type="Peak">)" + BandParams(11)
                           + "</band>",
                       R"(<multiple_params title="EditedBand" param="30"/>)");
    // The item count must equal the band count, or Build refuses the widget.
    eq.param(30).items = {"one", "two"};
    // Frequencies this far apart keep the two points from overlapping, so the press hits the
    // second one.
    eq.SetHz(1, 100.0f);
    eq.SetHz(11, 5000.0f);
    ASSERT_EQ(eq.Build(), "");
    eq.tree.Show();
    EXPECT_TRUE(eq.view().IsPointSelected(0));
    EXPECT_EQ(eq.view().Point(1).getName(), "EQ1");
    const juce::Point<int> second = eq.view().Point(1).GetCentre();
    // A drag of no distance shows that the press alone is enough to select the band.
    eq.DragInWindow(50 + second.x, 50 + second.y, 0, 0);
    ASSERT_FALSE(eq.param(30).writes.empty());
    // Band 1 of two is written as 1 / (2 - 1) = 1.
    EXPECT_FLOAT_EQ(eq.param(30).writes.back(), 1.0f);
    EXPECT_FALSE(eq.view().IsPointSelected(0));
    EXPECT_TRUE(eq.view().IsPointSelected(1));
}

TEST(MultiBandEQ, ColourTextsReadAsUnsigned32BitNumbers)
{
    struct Case
    {
        const char* text;
        uint32_t colour;
    };
    // Without alpha digits the alpha is 0, as in 80C0FF. A lone 0x gives 0: the zero counts as a
    // digit and reading stops at the x.
    const Case cases[] = {
        {"FF80C0FF", 0xFF80C0FFu}, {"80C0FF", 0x0080C0FFu}, {"  0x10", 0x10u},
        {"ff00ff00 and more", 0xFF00FF00u}, {"-1", 0xFFFFFFFFu}, {"+7f", 0x7Fu}, {"FFFFFFFF", 0xFFFFFFFFu}, {"0x", 0u},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MultiBandEQ::ColourOfText(c.text), c.colour) << c.text;
    // A blank after the sign ends the number before any digit, so it is refused like a text
    // without digits.
    for (const char* text : {"", "zz", "- 1", "x1", " "})
        EXPECT_THROW(MultiBandEQ::ColourOfText(text), std::invalid_argument) << text;
    // The size is checked before the sign is applied: 100000000 is 2^32, so its negative is out of
    // range as well and does not wrap to 0.
    for (const char* text : {"1FFFFFFFF", "-100000000", "FFFFFFFFFFFFFFFFFF"})
        EXPECT_THROW(MultiBandEQ::ColourOfText(text), std::out_of_range) << text;
}

TEST(MultiBandEQ, TheColourSlotsStoreGoodTextsAndLogBadOnes)
{
    MultiBandEQView eq(R"(<band type="Peak">)" + BandParams(1) + R"(</band><band type="Peak">)" + BandParams(11)
                       + "</band>");
    ASSERT_EQ(eq.Build(), "");
    MultiBandEQ& view = eq.view();
    auto alpha = view.GetSlotAs<void(const std::string&)>("SetAlphaColor");
    auto points = view.GetSlotAs<void(const std::string&)>("SetPointsColor");
    ASSERT_TRUE(alpha.has_value());
    ASSERT_TRUE(points.has_value());

    (*alpha)("FF80C0FF");
    EXPECT_EQ(view.alphaColour.getARGB(), 0xFF80C0FFu);
    (*alpha)("80C0FF");
    EXPECT_EQ(view.alphaColour.getARGB(), 0x0080C0FFu);
    view.Point(1).colour = juce::Colour(0xFF112233u);
    (*points)("FF112233 trailing words");
    EXPECT_EQ(view.pointStyle.colour.getARGB(), 0xFF112233u);
    EXPECT_EQ(view.Point(0).colour.getARGB(), 0xFF112233u);
    EXPECT_EQ(view.Point(1).colour.getARGB(), 0xFF112233u);

    testsupport::LogCapture log("gui error\n");
    // The texts fail in both ways, without digits and out of range. A refused text must not escape
    // as an exception and must leave the earlier colours in place.
    for (const char* text : {"zz", "1FFFFFFFF", ""}) {
        SCOPED_TRACE(text);
        EXPECT_NO_THROW((*alpha)(text));
        EXPECT_NO_THROW((*points)(text));
        EXPECT_EQ(view.alphaColour.getARGB(), 0x0080C0FFu);
        EXPECT_EQ(view.pointStyle.colour.getARGB(), 0xFF112233u);
        EXPECT_EQ(view.Point(0).colour.getARGB(), 0xFF112233u);
    }
    // The log is checked only if that channel and level are active. Three texts give three
    // refusals per slot, and the one out-of-range text appears once for each of the two slots.
    if (testsupport::LogCapture::Active("gui", 4)) {
        EXPECT_EQ(log.Matching(4, "SetAlphaColor refused").size(), 3u);
        EXPECT_EQ(log.Matching(4, "SetPointsColor refused").size(), 3u);
        EXPECT_EQ(log.Matching(4, "stoul argument out of range").size(), 2u);
    }
}

TEST(MultiBandEQ, TheFillTakesTheAlphaColourAndTheCurveTheForeground)
{
    MultiBandEQView eq(R"(<band type="LowShelf">)" + BandParams(1) + "</band>");
    eq.SetHz(1, 1000.0f);
    eq.SetDb(2, 15.0f);
    ASSERT_EQ(eq.Build(), "");
    MultiBandEQ& view = eq.view();
    // Any value other than 0x00FFFFFF gives the fill a colour of its own, so green can be told
    // apart from the red curve.
    view.alphaColour = juce::Colour(0xFF00FF00u);
    view.fillAlpha = 1.0f;
    const juce::Image image = widgettest::PaintedImage(view);
    // Column 20 is at +15 dB: the curve at the top, green fill fading to
    // nothing at the middle; column 290 sits on the 0 dB line.
    const juce::Colour stroke = image.getPixelAt(20, 0);
    EXPECT_GT(stroke.getRed(), 200);
    // With a straight fade from row 0 to row 50, row 10 keeps about 80 % of the green and row 48
    // about 4 %, which the two limits leave room for.
    const juce::Colour fill = image.getPixelAt(20, 10);
    EXPECT_GT(fill.getGreen(), 150);
    EXPECT_LT(fill.getRed(), 60);
    EXPECT_LT(image.getPixelAt(20, 48).getGreen(), 20);
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
