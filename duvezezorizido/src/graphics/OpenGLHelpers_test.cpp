/*
 * Checks the geometry builders, the strip planner and the error logging by comparing their plain
 * return values and output lists, so no test here issues an OpenGL call. Most tests walk a table
 * of rows, with a SCOPED_TRACE naming the failing row. Sizes are derived from vertex counts and
 * two floats a vertex, then a few coordinates are pinned by hand. ExpectStripsTile holds the rules
 * a strip plan must keep and is shared by the regular and the crowded inputs. The logging test
 * feeds CheckGLError from a scripted error source in place of the driver.
 */
#include "duvezezorizido/src/graphics/OpenGLHelpers.h"

#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Vellmar::DuveZezorizIdo {
namespace {

using namespace OpenGLHelpers;
using P = juce::Point<float>;

// Each segment gives four vertices, so 8 floats, and a bevel adds three more, so 6. "open three"
// is 2 * 8 = 16. "turn back" turns by about 170 degrees, past the 139 degree limit, and gives 16 +
// 6 = 22.
TEST(OpenGLHelpers, ThickLineStripVertices)
{
    const struct {
        const char* name;
        PointList points;
        size_t floats;
    } rows[] = {
        {"none", {}, 0},
        {"one point", {{1, 1}}, 0},
        {"straight", {{0, 0}, {10, 0}}, 8},
        {"open three", {{0, 0}, {10, 0}, {10, 10}}, 16},
        // Five segments of four vertices, the fifth repeating the first; 90
        // degree joints are mitred, no bevel.
        {"closed square", {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}, 40},
        // Turning back by 170 degrees adds a bevel of three vertices.
        {"turn back", {{0, 0}, {10, 0}, {0, 1.7f}}, 16 + 6},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The two leftover values must vanish: the builder replaces the list, even for inputs that
        // give no vertices, where the expected size is 0.
        FloatList out{1.0f, 2.0f};
        BuildThickLineStrip(row.points, out, 2.0f);
        EXPECT_EQ(out.size(), row.floats);
    }

    FloatList out;
    BuildThickLineStrip({{0, 0}, {10, 0}}, out, 2.0f);
    // Width 2 puts the edges 1 above and 1 below the line. The order matters for a triangle strip:
    // both sides of the start, then both sides of the end.
    const FloatList rectangle{0, 1, 0, -1, 10, 1, 10, -1};
    ASSERT_EQ(out.size(), rectangle.size());
    for (size_t i = 0; i < out.size(); ++i)
        EXPECT_NEAR(out[i], rectangle[i], 1e-5f) << i;
}

TEST(OpenGLHelpers, ThickLineStripDropsZeroLengthSegments)
{
    // Each line gives the vertices of the line without its repeated points, all finite.
    const struct {
        const char* name;
        PointList points;
        PointList distinct;
    } rows[] = {
        {"two equal points", {{3, 4}, {3, 4}}, {}},
        {"repeated start", {{0, 0}, {0, 0}, {10, 0}}, {{0, 0}, {10, 0}}},
        {"repeated end", {{0, 0}, {10, 0}, {10, 0}}, {{0, 0}, {10, 0}}},
        {"repeated joint", {{0, 0}, {10, 0}, {10, 0}, {10, 10}}, {{0, 0}, {10, 0}, {10, 10}}},
        {"closed with a repeat", {{0, 0}, {10, 0}, {10, 10}, {10, 10}, {0, 10}, {0, 0}},
         {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        FloatList out, expected;
        BuildThickLineStrip(row.points, out, 2.0f);
        BuildThickLineStrip(row.distinct, expected, 2.0f);
        // Exact equality holds because a dropped point must leave no trace in the arithmetic; a
        // tolerance would hide a joint computed from a zero-length direction.
        EXPECT_EQ(out, expected);
        for (const float value : out)
            EXPECT_TRUE(std::isfinite(value));
    }
}

TEST(OpenGLHelpers, ThickLineStripFollowsAnOffset)
{
    // The turns are about 83, 111 and 132 degrees, all below the bevel limit, so the joints are
    // mitres. A builder that mixed absolute coordinates into its normals would pass at the origin
    // and fail once moved.
    const PointList line{{0, 0}, {10, 3}, {14, -6}, {20, 0}, {0, 1}};
    const P offset(37.5f, -12.25f);
    PointList moved;
    for (const P& p : line)
        moved.push_back(p + offset);
    FloatList a, b;
    BuildThickLineStrip(line, a, 3.0f);
    BuildThickLineStrip(moved, b, 3.0f);
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); i += 2) {
        // The tolerance is wider than elsewhere, as the moved points round differently in float.
        EXPECT_NEAR(b[i], a[i] + offset.x, 1e-3f);
        EXPECT_NEAR(b[i + 1], a[i + 1] + offset.y, 1e-3f);
    }
}

TEST(OpenGLHelpers, EllipseSegmentCounts)
{
    // The smaller radius decides: 300 x 100 gives 100 / 2 = 50, while 40 x 300 gives 20. 41 x 43
    // yields 20.5, cut to 20.
    const struct { float rx, ry; int segments; } rows[] = {
        {1, 1, 20}, {40, 40, 20}, {40, 300, 20}, {100, 100, 50}, {300, 100, 50}, {41, 43, 20}, {50, 51, 25},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.rx << " x " << row.ry);
        EXPECT_EQ(EllipseSegmentCount(row.rx, row.ry), row.segments);
        FloatList fan, ring;
        BuildEllipseFan({0, 0}, row.rx, row.ry, fan);
        BuildEllipseRing({0, 0}, row.rx, row.ry, 2.0f, ring);
        EXPECT_EQ(fan.size(), 2u * (row.segments + 2));  // centre + n + 1 rim points
        EXPECT_EQ(ring.size(), 4u * (row.segments + 1)); // n + 1 outer, inner pairs
    }
    // The rim starts at the top and closes on it.
    FloatList fan;
    // Floats 0 and 1 are the centre, so the first rim point sits at 2 and 3: (5, 5 + 4) = (5, 9).
    // The last rim point repeats it, which closes the fan without a gap.
    BuildEllipseFan({5, 5}, 10, 4, fan);
    EXPECT_NEAR(fan[2], 5.0f, 1e-4f);
    EXPECT_NEAR(fan[3], 9.0f, 1e-4f);
    EXPECT_NEAR(fan[fan.size() - 2], 5.0f, 1e-3f);
    EXPECT_NEAR(fan.back(), 9.0f, 1e-3f);
}

TEST(OpenGLHelpers, ArcPoints)
{
    PointList arc;
    // Equal and reversed bounds both add nothing, so the list is still empty for the real arc
    // below.
    AppendArcPoints(arc, {0, 0}, 2, 4, 1.0f, 1.0f);
    AppendArcPoints(arc, {0, 0}, 2, 4, 2.0f, 1.0f);
    EXPECT_TRUE(arc.empty());
    // Four steps over half a turn give five points. Around (1, 1) with radius 2 they start at (3,
    // 1), pass (1, 3) at index 2 and end at (-1, 1).
    AppendArcPoints(arc, {1, 1}, 2, 4, 0.0f, juce::MathConstants<float>::pi);
    ASSERT_EQ(arc.size(), 5u);
    EXPECT_NEAR(arc.front().x, 3.0f, 1e-5f);
    EXPECT_NEAR(arc[2].y, 3.0f, 1e-5f);
    EXPECT_NEAR(arc.back().x, -1.0f, 1e-5f);
}

TEST(OpenGLHelpers, FlattenedCubics)
{
    // The stray point shows that the list is cleared even when there is no segment to flatten.
    PointList out{{9, 9}};
    FlattenCubics({}, out);
    EXPECT_TRUE(out.empty());
    FlattenCubics({{P(0, 0), P(0, 10), P(10, 10), P(10, 0)}}, out);
    ASSERT_EQ(out.size(), 21u);
    EXPECT_EQ(out.front(), P(0, 0));
    EXPECT_EQ(out.back(), P(10, 0));
    // Index 10 is the middle of the curve: x = (0 + 0 + 30 + 10) / 8 = 5 and y = (0 + 30 + 30 + 0)
    // / 8 = 7.5.
    EXPECT_NEAR(out[10].x, 5.0f, 1e-4f); // t = 0.5
    EXPECT_NEAR(out[10].y, 7.5f, 1e-4f);
    // Two segments give 20 + 20 samples and one end point, 41. The shared point (3, 3) comes once,
    // as the start of the second segment.
    FlattenCubics({{P(0, 0), P(1, 1), P(2, 2), P(3, 3)}, {P(3, 3), P(4, 4), P(5, 5), P(6, 6)}}, out);
    EXPECT_EQ(out.size(), 41u);
}

TEST(OpenGLHelpers, PathToPolylines)
{
    // Unlike FlattenCubics, this builder appends: the polyline already present stays at index 0,
    // and the rectangles land at 1 and 2 in path order.
    PolylineList out{{P(1, 1)}};
    PathToPolylines(juce::Path(), out);
    EXPECT_EQ(out.size(), 1u);
    juce::Path two;
    two.addRectangle(0, 0, 10, 10);
    two.addRectangle(20, 0, 5, 5);
    PathToPolylines(two, out);
    ASSERT_EQ(out.size(), 3u);
    for (size_t i = 1; i < 3; ++i) {
        ASSERT_GE(out[i].size(), 2u);
        EXPECT_EQ(out[i].front(), out[i].back());
    }
    EXPECT_EQ(out[2].front().x, 20.0f);
    EXPECT_EQ(out[1].front().x, 0.0f);
}

// The strips a polyline is drawn in: at most 64 points, the x range tiled
// without overlap, and every input ending.
void ExpectStripsTile(const FloatList& points, int width)
{
    const int count = static_cast<int>(points.size() / 2);
    const std::vector<SegmentBatch> batches = PlanSegmentBatches(points.data(), count, width);
    // The calls to front and back below need at least one strip. A failed ASSERT leaves only this
    // helper, and the calling test goes on.
    ASSERT_FALSE(batches.empty());
    EXPECT_EQ(batches.front().x0, points[0]);
    EXPECT_EQ(batches.back().first + batches.back().count, count);
    for (size_t i = 0; i < batches.size(); ++i) {
        EXPECT_LE(batches[i].count, 64);
        EXPECT_EQ(batches[i].iteration, static_cast<int>(i));
        EXPECT_LE(batches[i].x0, batches[i].x1);
        if (i > 0) {
            EXPECT_EQ(batches[i].x0, batches[i - 1].x1);
            // Strictly rising first indices are what makes the planning end: a strip that began at
            // its predecessor's point could repeat for ever.
            EXPECT_GT(batches[i].first, batches[i - 1].first);
        }
    }
}

TEST(OpenGLHelpers, SegmentStrips)
{
    // Exactly 64 points, the most one strip can hold, at x = 0, 3, ..., 189. The single strip
    // extends one line width past the last point, to 193.
    FloatList few;
    for (int i = 0; i < 64; ++i)
        few.insert(few.end(), {static_cast<float>(3 * i), static_cast<float>(i % 7)});
    const std::vector<SegmentBatch> one = PlanSegmentBatches(few.data(), 64, 4);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].first, 0);
    EXPECT_EQ(one[0].count, 64);
    EXPECT_EQ(one[0].x0, 0.0f);
    EXPECT_EQ(one[0].x1, 189.0f + 4.0f);
    EXPECT_EQ(one[0].iteration, 0);

    FloatList many;
    for (int i = 0; i < 500; ++i)
        many.insert(many.end(), {static_cast<float>(i), 0.0f});
    ExpectStripsTile(many, 4);
    // The last strip is left out of the check below, since it has no right neighbour whose line
    // could reach into it.
    const std::vector<SegmentBatch> strips = PlanSegmentBatches(many.data(), 500, 4);
    // Each strip's points reach one line width past its right edge.
    for (size_t i = 0; i + 1 < strips.size(); ++i)
        EXPECT_GE(many[2 * (strips[i].first + strips[i].count - 1)] - strips[i].x1, 4.0f);
}

TEST(OpenGLHelpers, CrowdedSegmentStripsStillEnd)
{
    // Replaces the walk that stayed on the same point for ever when a batch of
    // 64 points spans less than one line width.
    const struct { const char* name; float step; int count; int width; } rows[] = {
        {"all at one x", 0.0f, 300, 5}, {"denser than the width", 0.01f, 1000, 8}, {"mixed", 0.5f, 200, 40},
    };
    // In the second row 64 points span 63 * 0.01 = 0.63 against a width of 8, and in the third
    // 31.5 against 40.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        FloatList points;
        for (int i = 0; i < row.count; ++i)
            points.insert(points.end(), {row.step * static_cast<float>(i), 1.0f});
        const std::vector<SegmentBatch> batches = PlanSegmentBatches(points.data(), row.count, row.width);
        EXPECT_LE(batches.size(), static_cast<size_t>(row.count));
        ExpectStripsTile(points, row.width);
    }
}

TEST(OpenGLHelpers, CheckGLErrorText)
{
    const struct { uint32_t code; const char* text; } rows[] = {
        {1280, "[OpenGL Error] 1280: GL_INVALID_ENUM at Knob.cpp: 12"},
        {1281, "[OpenGL Error] 1281: GL_INVALID_VALUE at Knob.cpp: 12"},
        {1282, "[OpenGL Error] 1282: GL_INVALID_OPERATION at Knob.cpp: 12"},
        {1285, "[OpenGL Error] 1285: GL_OUT_OF_MEMORY at Knob.cpp: 12"},
        {1286, "[OpenGL Error] 1286: Unknown error at Knob.cpp: 12"},
    };
    // 1286 has no name in the table, yet its number must still reach the log text.
    for (const auto& row : rows)
        EXPECT_EQ(FormatGLError(row.code, "Knob.cpp", 12), row.text);
}

TEST(OpenGLHelpers, CheckGLErrorLogsEachPendingError)
{
    testsupport::LogCapture log("gui notice\n");
    if (!testsupport::LogCapture::Active("gui", 3))
        GTEST_SKIP() << "this logger cannot be switched on";
    // The closure owns the codes and its position, hence mutable. It returns 0 once they run out,
    // which is the signal that stops CheckGLError.
    const auto queue = [](std::vector<uint32_t> codes) {
        return [codes, next = size_t(0)]() mutable { return next < codes.size() ? codes[next++] : 0u; };
    };
    CheckGLError("Scope.cpp", 40, queue({}));
    EXPECT_TRUE(log.Matching(3, "[OpenGL Error]").empty());
    CheckGLError("Scope.cpp", 41, queue({1281}));
    ASSERT_EQ(log.Matching(3, "[OpenGL Error]").size(), 1u);
    EXPECT_EQ(log.Matching(3, "[OpenGL Error] 1281: GL_INVALID_VALUE at Scope.cpp: 41").size(), 1u);
    // Two pending codes in one call must give two log lines with the same place, so the match is
    // on the place and not on the code.
    CheckGLError("Scope.cpp", 42, queue({1280, 1285}));
    EXPECT_EQ(log.Matching(3, "at Scope.cpp: 42").size(), 2u);
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
