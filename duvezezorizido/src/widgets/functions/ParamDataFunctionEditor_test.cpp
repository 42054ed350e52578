/*
 * Runs the editor against stored byte blocks, in both directions. The fixture takes XML attributes
 * and the initial bytes of the data parameter; Build returns the error text, empty on success, and
 * has to succeed before the editor or its points are used. Tests then look at the loaded
 * breakpoints or, after an edit, at the bytes in the parameter.
 */
#include "duvezezorizido/src/widgets/functions/ParamDataFunctionEditor.h"

#include "duvezezorizido/src/widgets/functions/FunctionEditorTestSupport_test.h"

#include "duvezezorizido/src/graphics/OpenGLRenderedSmartComponent.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

namespace Vellmar::DuveZezorizIdo {
namespace {

using functiontest::Blob;
using functiontest::EditorFixture;

TEST(ParamDataFunctionEditor, StoredValuesLoadWithinTheCacheAndTheDataSize)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::vector<FunctionPoints::Triple> many;
    // More entries than either blob size below can hold, so that the bounds on reading, not the
    // supply, decide how many load.
    for (int i = 0; i < 80; ++i)
        many.push_back({static_cast<float>(i) / 80.0f, 0.5f, 0.5f});
    struct Row
    {
        const char* name;
        std::vector<char> stored;
        // Loaded breakpoints (x, y, tension); the default curve when empty.
        std::vector<std::array<float, 3>> expected;
    };
    // A blob of 388 bytes has room for the count and 32 entries (4 + 32 * 12), one of 868 bytes
    // for 72.
    const Row rows[] = {
        {"count 2", Blob(2, {{0, 0, 0.5f}, {1, 1, 0.5f}}, 388), {{0, 0, 0}, {1, 1, 0}}},
        {"curvature 1 is a step", Blob(2, {{0, 0, 1.0f}, {1, 1, 0.5f}}, 388), {{0, 0, 1000}, {1, 1, 0}}},
        {"count 0", Blob(0, {}, 388), {}},
        // Mended: reads stop at the data size (here 32 entries) instead of the count.
        {"count 500", Blob(500, many, 388), std::vector<std::array<float, 3>>(32)},
        // Mended: reads stop at 72 entries, the cache's size.
        {"count 80 in the largest value", Blob(80, many, 868), std::vector<std::array<float, 3>>(72)},
        {"short data", Blob(2, {{0, 0, 0.5f}}, 10), {}},
        {"no count", std::vector<char>(3, '\0'), {}},
        // Mended: an entry with a non-finite number is left out, the others load.
        {"NaN level", Blob(3, {{0, 0, 0.5f}, {0.5f, nan, 0.5f}, {1, 1, 0.5f}}, 388), {{0, 0, 0}, {1, 1, 0}}},
        {"NaN curvature", Blob(3, {{0, 0, 0.5f}, {0.5f, 0.5f, nan}, {1, 1, 0.5f}}, 388), {{0, 0, 0}, {1, 1, 0}}},
        {"every entry NaN", Blob(2, {{nan, 0, 0.5f}, {1, nan, 0.5f}}, 388), {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Edge continuity is off, so a value without usable entries is replaced by two breakpoints
        // at x = 0 and x = 1.
        EditorFixture f(R"(edge-continuity="0")", "", row.stored);
        ASSERT_EQ(f.Build(), "");
        FunctionPoints& points = f.points();
        if (row.expected.empty()) {
            // The default plain function, written back at once.
            ASSERT_EQ(points.size(), 2u);
            EXPECT_FLOAT_EQ(points[0].x, 0.0f);
            EXPECT_FLOAT_EQ(points[1].x, 1.0f);
            // Written back within the data size: the count, and the entries that fit.
            const std::vector<char>& written = *f.tree.parameters.params[1].data;
            // The size never changes, even for the 3-byte value, which cannot hold a count.
            ASSERT_EQ(written.size(), row.stored.size());
            if (written.size() >= 4) {
                uint32_t count = 0;
                std::memcpy(&count, written.data(), 4);
                EXPECT_EQ(count, 2u);
            }
            // 28 bytes are the count and two whole entries. The 10-byte value gets the count 2 but
            // has no room for an entry, so its positions are not checked.
            if (written.size() >= 28) {
                EXPECT_FLOAT_EQ(f.Stored()[1].x, 1.0f);
            }
            continue;
        }
        ASSERT_EQ(points.size(), row.expected.size());
        // The rows for 32 and 72 breakpoints carry zeroed placeholders: only their number is
        // compared.
        if (row.expected.size() > 2)
            continue;
        for (size_t i = 0; i < row.expected.size(); ++i) {
            EXPECT_FLOAT_EQ(points[i].x, row.expected[i][0]);
            EXPECT_FLOAT_EQ(points[i].y, row.expected[i][1]);
            EXPECT_FLOAT_EQ(points[i].Tension(), row.expected[i][2]);
        }
        // Holds for the rows with left-out entries too: the bad entry stays in the parameter until
        // an edit stores the list.
        EXPECT_EQ(f.tree.parameters.params[1].data, row.stored) << "a read writes nothing back";
    }
}

// x and y are normalized positions: finite values clamp to 0..1 on reading,
// an entry with a non-finite one is left out; the curvature stays as stored.
TEST(ParamDataFunctionEditor, StoredPositionsClampIntoTheUnitRange)
{
    constexpr float kInf = std::numeric_limits<float>::infinity();
    struct Row
    {
        float stored;
        std::optional<float> read; // none: no breakpoint
    };
    const Row rows[] = {{std::numeric_limits<float>::quiet_NaN(), std::nullopt},
                        {kInf, std::nullopt},
                        {-kInf, std::nullopt},
                        {1e30f, 1.0f},
                        {-1e30f, 0.0f},
                        {-1.0f, 0.0f},
                        {0.0f, 0.0f},
                        {1.0f, 1.0f},
                        {0.5f, 0.5f}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.stored);
        // The value is tried in x and then in y while the other coordinate stays at 0.5, so a
        // mix-up of the two would show.
        for (const bool isX : {true, false}) {
            const FunctionPoints::Triple entry =
                isX ? FunctionPoints::Triple{row.stored, 0.5f, 3.0f} : FunctionPoints::Triple{0.5f, row.stored, 3.0f};
            // 16 bytes are the count and exactly one entry.
            const std::vector<FunctionPoints::Triple> read = functiontest::Decoded(Blob(1, {entry}, 16));
            if (!row.read) {
                EXPECT_TRUE(read.empty());
                continue;
            }
            ASSERT_EQ(read.size(), 1u);
            EXPECT_EQ(isX ? read[0].x : read[0].y, *row.read);
            EXPECT_EQ(isX ? read[0].y : read[0].x, 0.5f);
            // 3 lies outside 0..1 on purpose: a clamp applied to the curvature as well would turn
            // it into 1.
            EXPECT_EQ(read[0].curvature, 3.0f);
        }
    }
    // Only the entry with the non-finite number goes.
    const std::vector<FunctionPoints::Triple> kept = functiontest::Decoded(
        Blob(3, {{0.0f, 0.25f, 0.5f}, {0.5f, kInf, 0.5f}, {1.0f, 0.75f, 0.5f}}, 40));
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].y, 0.25f);
    EXPECT_EQ(kept[1].y, 0.75f);
    // Loaded into the editor, the handles lie within it.
    EditorFixture f(R"(edge-continuity="0")", "", Blob(2, {{-1.0f, 1e30f, 0.5f}, {1e30f, -1e30f, 0.5f}}, 388));
    ASSERT_EQ(f.Build(), "");
    FunctionPoints& points = f.points();
    ASSERT_EQ(points.size(), 2u);
    // The first entry (-1, 1e30) clamps to the top left corner and the second (1e30, -1e30) to the
    // bottom right.
    const std::pair<float, float> expected[] = {{0.0f, 1.0f}, {1.0f, 0.0f}};
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(points[i].x, expected[i].first);
        EXPECT_EQ(points[i].y, expected[i].second);
        // A position that had not been clamped would put the handle's centre far outside the
        // container.
        EXPECT_TRUE(f.editor().GetPointContainer().getLocalBounds().contains(points[i].point->getBounds().getCentre()))
            << points[i].point->getBounds().toString();
    }
}

TEST(ParamDataFunctionEditor, AStepSegmentKeepsItsStartLevel)
{
    // A curvature of 1 is the full tension of 1000, at which the segment holds its start level and
    // jumps at the end.
    EditorFixture f(R"(edge-continuity="0")", "", Blob(2, {{0, 0, 1.0f}, {1, 1, 0.5f}}, 388));
    ASSERT_EQ(f.Build(), "");
    const std::vector<float>& line = f.editor().GetCurvePolyline();
    // Every column but the end stays at the bottom margin (y upwards).
    EXPECT_FLOAT_EQ(line[1], 10.0f);
    // Index 2 * 200 + 1 is the y of the 200th pair after the start, well inside the segment; a
    // straight line would have risen by then.
    EXPECT_FLOAT_EQ(line[2 * 200 + 1], 10.0f);
}

TEST(ParamDataFunctionEditor, OversizedDataOrLimitIsRefusedAtCreation)
{
    {
        // Mended: more than the 868 bytes of the cache.
        EditorFixture f("", "", Blob(0, {}, 869));
        // The constructor's exception reaches the test as the text that Build returns.
        EXPECT_NE(f.Build().find("function-data holds 869 bytes, more than 868"), std::string::npos);
    }
    {
        EditorFixture f(R"(points-limit="73")");
        EXPECT_NE(f.Build().find("points-limit 73 is above 72"), std::string::npos);
    }
    // Both limits are inclusive: 72 breakpoints and 868 bytes are still accepted.
    EditorFixture f(R"(points-limit="72")", "", Blob(0, {}, 868));
    EXPECT_EQ(f.Build(), "");
}

TEST(ParamDataFunctionEditor, ClearStoresOneMiddleBreakpointOfAPeriodicCurve)
{
    EditorFixture f(R"(reset-value="0.25")", "", Blob(2, {{0, 0, 0.5f}, {1, 1, 0.5f}}, 388));
    ASSERT_EQ(f.Build(), "");
    // No separate store follows, so the reset itself has to write the parameter. The attributes
    // leave edge continuity unset, and the default curve is then a single breakpoint at the reset
    // value.
    f.editor().ResetFunction(true);
    const std::vector<FunctionPoints::Triple> stored = f.Stored();
    ASSERT_EQ(stored.size(), 1u);
    // The tolerance of 0.01 is about five pixels of the 512 across and two of the 200 in height.
    EXPECT_NEAR(stored[0].x, 0.5f, 0.01f);
    EXPECT_NEAR(stored[0].y, 0.25f, 0.01f);
    EXPECT_FLOAT_EQ(stored[0].curvature, 0.5f);
    EXPECT_EQ(f.tree.parameters.params[1].data->size(), 388u) << "the whole data size is written";
}

TEST(ParamDataFunctionEditor, DraggingABreakpointStoresItsNewPlace)
{
    EditorFixture f(R"(edge-continuity="0")", "",
                    Blob(3, {{0, 0, 0.5f}, {0.5f, 0.5f, 0.5f}, {1, 1, 0.5f}}, 388));
    ASSERT_EQ(f.Build(), "");
    f.tree.Show();
    DraggablePoint& point = *f.points()[1].point;
    // Taken before the drag, because the expected position is this centre plus the pointer's
    // movement.
    const juce::Point<int> centre = point.GetCentre();
    point.mouseDown(functiontest::MouseAt(point, 10.0f, 10.0f));
    point.mouseDrag(functiontest::MouseAt(point, 10.0f + 64.0f, 10.0f - 50.0f, {}, juce::Point<float>(10.0f, 10.0f)));
    point.mouseUp(functiontest::MouseAt(point, 10.0f + 64.0f, 10.0f - 50.0f));
    const std::vector<FunctionPoints::Triple> stored = f.Stored();
    ASSERT_EQ(stored.size(), 3u);
    // Removes the margin of 10 and scales by the drawing's width: from x = 0.5 the centre is at
    // 266, and (266 + 64 - 10) / 512 = 0.625.
    EXPECT_NEAR(stored[1].x, (static_cast<float>(centre.x) + 64.0f - 10.0f) / 512.0f, 1e-4f);
    // Pixels count downwards and levels upwards, hence the 1 minus: moving up 50 of 200 pixels
    // raises the level from 0.5 to 0.75.
    EXPECT_NEAR(stored[1].y, 1.0f - (static_cast<float>(centre.y) - 50.0f - 10.0f) / 200.0f, 1e-4f);
    EXPECT_FLOAT_EQ(stored[2].x, 1.0f);
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
