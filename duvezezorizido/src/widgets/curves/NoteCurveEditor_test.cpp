/*
 * Checks the note curve editor in a tree built from XML, with fake parameters that hold the
 * feedback values, the curve block and the note table. NoteCurveBlock makes the bytes of a curve,
 * and NoteCurveTree stores them on parameter 129 before Build, because the editor reads its curve
 * while it is initialized. Tests then act as the user by calling OnPointDragged, or as the host by
 * changing a fake and calling UpdateViewFromModel. What the editor sent is decoded again with
 * NoteCurveModel, and the fade is stepped by calling timerCallback directly, so no test waits for
 * real time.
 */
#include "duvezezorizido/src/widgets/curves/NoteCurveEditor.h"

#include "duvezezorizido/src/widgets/BoundWidgetFakes_test.h"
#include "duvezezorizido/src/widgets/WidgetsTestSupport_test.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {
namespace {

struct NoteCurvePoint
{
    float x;
    float y;
    float tension;
};

// The curve may hold at most kMaxPoints entries, since they are stored by index without a check.
std::string NoteCurveBlock(int count, const std::vector<NoteCurvePoint>& curve)
{
    NoteCurveModel model;
    for (size_t i = 0; i < curve.size(); ++i) {
        model.x[i] = curve[i].x;
        model.y[i] = curve[i].y;
        if (i < model.tension.size())
            model.tension[i] = curve[i].tension;
    }
    std::string block = model.ToBlock();
    // Overwrites the count at the start of the finished block. This allows counts that do not
    // match the points, such as 0 or 33, which the mending test needs.
    std::memcpy(block.data(), &count, sizeof(count));
    return block;
}

// A 635 x 216 editor built from XML, points of 16 px (the vertical span is
// 200 px): feedback of note k on parameter k + 1, the curve block on 129,
// the note table on 130, `total` parameters in all.
struct NoteCurveTree : widgettest::BoundTree
{
    static std::string Params(int total)
    {
        std::string text;
        for (int i = 1; i <= total; ++i)
            text += R"(<multiple_params param=")" + std::to_string(i) + R"("/>)";
        return text;
    }
    explicit NoteCurveTree(const std::string& block, int total = 130, const std::string& extra = "")
        : widgettest::BoundTree(R"(<notecurveeditor title="Notes" x="0" y="0" w="635" h="216" max-points="32")"
                                R"( segment-color="FFFF8000" widgets-scale="0.25" )"
                                + extra + ">" + Params(total) + "</notecurveeditor>")
    {
        // Larger than the editor, so its 635 x 216 pixels fit inside the root.
        root.setBounds(0, 0, 700, 300);
        // Parameter ids are one above the positions: the curve's position 128 is parameter 129.
        parameters.params[129].data.emplace(block.begin(), block.end());
    }
    NoteCurveEditor& Editor() { return As<NoteCurveEditor>("Notes"); }
    // Returns an empty string both for a parameter that was never written and for one written with
    // no bytes.
    std::string Data(int32_t id)
    {
        const auto& data = parameters.params[id].data;
        return data ? std::string(data->begin(), data->end()) : std::string();
    }
};

// Y grows downwards, so these points stand for the levels 0.75, 0.5 and 0. The first segment alone
// is bent.
const std::string kThreePoints = NoteCurveBlock(3, {{0.0f, 0.25f, 5.0f}, {0.5f, 0.5f, 0.0f}, {1.0f, 1.0f, 0.0f}});

TEST(NoteCurveEditor, TheParameterCountDependsOnSendingTheTable)
{
    // Sending is on by default and needs 130 parameters; with it off, 129 are enough. The 0.9 row
    // passes with 129 because the attribute is truncated to 0.
    const struct
    {
        int total;
        const char* send;
        const char* error;
    } rows[] = {
        {128, "", "Note curve editor - Wrong number of parameters"},
        {129, "", "Note curve editor - Wrong number of parameters"},
        {129, R"(send-to-processor="1")", "Note curve editor - Wrong number of parameters"},
        {128, R"(send-to-processor="0")", "Note curve editor - Wrong number of parameters"},
        {129, R"(send-to-processor="0")", ""},
        {129, R"(send-to-processor="0.9")", ""},
        {130, "", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.total) + " " + row.send);
        NoteCurveTree tree(kThreePoints, row.total, row.send);
        EXPECT_EQ(tree.Build(), row.error);
        if (*row.error != '\0') {
            EXPECT_EQ(testsupport::SourceNameOf(tree.thrownSource), "duvezezorizido/src/widgets/NoteCurveEditor");
        }
    }
}

TEST(NoteCurveEditor, TheCurveIsBuiltFromItsDataParameter)
{
    NoteCurveTree tree(kThreePoints);
    ASSERT_EQ(tree.Build(), "");
    NoteCurveEditor& editor = tree.Editor();
    EXPECT_TRUE(editor.bipolar) << "bipolar unless the node turns it off";
    EXPECT_TRUE(editor.sendToProcessor);
    ASSERT_EQ(editor.GetActivePointCount(), 3);
    // x = trunc(635 X), y = trunc(8 + 200 Y), downwards.
    EXPECT_EQ(editor.Point(1).GetCentre(), juce::Point<int>(317, 108));
    EXPECT_EQ(editor.Point(2).GetCentre(), juce::Point<int>(635, 208));
    // Back in real units, although ReadTension hands the base a value in 0..1.
    EXPECT_FLOAT_EQ(editor.Segment(0).tension, 5.0f);
    EXPECT_FLOAT_EQ(editor.Segment(1).tension, 0.0f);
}

TEST(NoteCurveEditor, ADragSendsTheWholeBlockAndTheTableOfTheDrawnCurve)
{
    NoteCurveTree tree(kThreePoints);
    ASSERT_EQ(tree.Build(), "");
    NoteCurveEditor& editor = tree.Editor();
    // Cleared first, so the table read further down can only come from this drag.
    tree.parameters.params[130].data.reset();
    // The centre goes from (317, 108) to (400, 58). With 8 pixels kept free above and a span of
    // 200, row 58 is Y = (58 - 8) / 200 = 0.25.
    editor.OnPointDragged(editor.Point(1), 1, {400, 58}, widgettest::DragEventAt(editor, 317, 108, 400, 58));

    const std::string block = tree.Data(129);
    ASSERT_EQ(block.size(), NoteCurveModel::kBlockSize);
    NoteCurveModel sent;
    ASSERT_TRUE(sent.ConsumeGuiData(block.data(), block.size()));
    EXPECT_EQ(sent.count, 3);
    EXPECT_NEAR(sent.x[1], 400.0f / 635.0f, 1e-6f);
    EXPECT_NEAR(sent.y[1], 0.25f, 1e-6f);
    EXPECT_NEAR(sent.tension[0], 5.0f, 1e-5f) << "the tension travels in real units";
    // Slots past the third point are sent as zero.
    EXPECT_EQ(sent.x[3], 0.0f);

    const std::string table = tree.Data(130);
    ASSERT_EQ(table.size(), 512u);
    std::vector<float> notes(128);
    std::memcpy(notes.data(), table.data(), table.size());
    // Table values grow upwards, so Y is flipped: 1 - 0.25 = 0.75 here and 1 - 1 = 0 at the last
    // note.
    EXPECT_FLOAT_EQ(notes[0], 0.75f) << "the first point's value";
    EXPECT_FLOAT_EQ(notes[127], 0.0f) << "the last point's value";
    // Straight between points 1 and 2: from 0.75 at X 400/635 to 0 at 1.
    const float x1 = 400.0f / 635.0f;
    // X 400/635 is note 80, so these notes all lie on the second segment, whose tension is 0. Note
    // 100 is 20/47 of the way along and gives 0.75 * 27/47, about 0.431.
    for (const int note : {90, 100, 120}) {
        const float at = static_cast<float>(note) / 127.0f;
        EXPECT_NEAR(notes[static_cast<size_t>(note)], 0.75f * (1.0f - (at - x1) / (1.0f - x1)), 1e-5f) << note;
    }
    // The table must also equal the one computed from the block just sent, so the two parameters
    // describe the same curve.
    const auto expected = sent.NoteTable();
    for (size_t i = 0; i < 128; ++i)
        EXPECT_FLOAT_EQ(notes[i], expected[i]) << i;
}

TEST(NoteCurveEditor, WithoutSendingTheTableOnlyTheCurveIsWritten)
{
    // All 130 parameters exist here, so an empty table shows the effect of the attribute and not
    // of a missing entry.
    NoteCurveTree tree(kThreePoints, 130, R"(send-to-processor="0")");
    ASSERT_EQ(tree.Build(), "");
    NoteCurveEditor& editor = tree.Editor();
    editor.OnPointDragged(editor.Point(1), 1, {400, 58}, widgettest::DragEventAt(editor, 317, 108, 400, 58));
    EXPECT_EQ(tree.Data(129).size(), NoteCurveModel::kBlockSize);
    EXPECT_EQ(tree.Data(130), "");
}

TEST(NoteCurveEditor, AReceivedBlockIsMendedOrRefused)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct
    {
        const char* name;
        std::string block;
        int points;
        float x1;
        float y1;
    } rows[] = {
        {"count 0", NoteCurveBlock(0, {{0.0f, 0.1f, 0.0f}, {1.0f, 0.2f, 0.0f}}), 2, 1.0f, 0.2f},
        {"count 1", NoteCurveBlock(1, {{0.0f, 0.1f, 0.0f}, {1.0f, 0.3f, 0.0f}}), 2, 1.0f, 0.3f},
        {"count 33", NoteCurveBlock(33, {{0.0f, 0.1f, 0.0f}, {0.01f, 0.3f, 0.0f}}), 32, 0.01f, 0.3f},
        {"100 bytes kept", std::string(100, '\x7f'), 3, 0.5f, 0.5f},
        {"NaN", NoteCurveBlock(3, {{0.0f, 0.1f, 0.0f}, {nan, nan, nan}, {1.0f, 0.0f, 0.0f}}), 3, 0.0f, 0.0f},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        NoteCurveTree tree(kThreePoints);
        ASSERT_EQ(tree.Build(), "");
        NoteCurveEditor& editor = tree.Editor();
        // Same order as a host change: the data is in place before the editor is told to read it.
        tree.parameters.params[129].data.emplace(row.block.begin(), row.block.end());
        editor.UpdateViewFromModel(129);
        EXPECT_EQ(editor.GetActivePointCount(), row.points);
        EXPECT_EQ(editor.GetModel().count, row.points);
        EXPECT_FLOAT_EQ(editor.xs[1], row.x1);
        EXPECT_FLOAT_EQ(editor.ys[1], row.y1);
        // In the NaN row the bad tension belongs to point 1, and this looks at the segment before
        // it.
        EXPECT_TRUE(std::isfinite(editor.GetModel().tension[0]));
    }
}

TEST(NoteCurveEditor, PlayedNotesStartMarkersThatFadeIn20Ticks)
{
    NoteCurveTree tree(kThreePoints);
    ASSERT_EQ(tree.Build(), "");
    NoteCurveEditor& editor = tree.Editor();
    const struct
    {
        int note;
        float value;
        int counter;
        // Three notes on the 216-pixel height: 1.0 fills it, 0.5 starts a fade with height 0
        // because the value is truncated first, and 0 starts nothing.
        int height;
    } rows[] = {{10, 1.0f, 20, 216}, {11, 0.5f, 20, 0}, {12, 0.0f, 0, 0}};
    for (const auto& row : rows) {
        tree.parameters.params[row.note + 1].value = row.value;
        editor.UpdateViewFromModel(row.note + 1);
    }
    for (const auto& row : rows) {
        SCOPED_TRACE(row.note);
        EXPECT_EQ(editor.GetFadeCounter(row.note), row.counter);
        EXPECT_EQ(editor.GetMarkerHeight(row.note), row.height);
    }
    EXPECT_TRUE(editor.IsFading());
    // The counter starts at 20, so 19 ticks leave 1 and the timer still runs. The next tick
    // reaches 0 and stops it.
    for (int tick = 0; tick < 19; ++tick)
        editor.timerCallback();
    EXPECT_EQ(editor.GetFadeCounter(10), 1);
    EXPECT_TRUE(editor.IsFading());
    editor.timerCallback();
    EXPECT_EQ(editor.GetFadeCounter(10), 0);
    EXPECT_FALSE(editor.IsFading());
}

TEST(NoteCurveEditor, TheOctaveGridAndAFullMarkerAreDrawn)
{
    NoteCurveTree tree(kThreePoints);
    ASSERT_EQ(tree.Build(), "");
    NoteCurveEditor& editor = tree.Editor();
    // Note 64 listens on parameter 65. A value of 1 gives the full height and a fresh counter of
    // 20, the brightest state.
    tree.parameters.params[64 + 1].value = 1.0f;
    editor.UpdateViewFromModel(64 + 1);
    juce::Image image(juce::Image::ARGB, 635, 216, true);
    {
        // The scope ends the Graphics object before the pixels are read, so that pending drawing
        // has reached the image.
        juce::Graphics g(image);
        editor.PaintDrawables(g);
    }
    // Note 12's dashed line at floor(635 x 12 / 127) = 60: dashes of 2 and gaps of 2.
    EXPECT_GT(image.getPixelAt(60, 40).getAlpha(), 0);
    EXPECT_GT(image.getPixelAt(60, 41).getAlpha(), 0);
    EXPECT_EQ(image.getPixelAt(60, 42).getAlpha(), 0);
    EXPECT_EQ(image.getPixelAt(61, 41).getAlpha(), 0);
    // Note 64's marker: solid in its centre column, full height.
    const int x = 635 * 64 / 127;
    EXPECT_EQ(image.getPixelAt(x, 5).getAlpha(), 255);
    EXPECT_EQ(image.getPixelAt(x + 6, 5).getAlpha(), 0);
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
