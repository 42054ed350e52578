/*
 * Checks spline tables from three sides: the built-in curves against stored points, the segment
 * search on hand-made knots, and tables loaded from binary files that a fixture writes.
 * Single-value Evaluate is held to known numbers, and the four-lane form must then equal it
 * exactly. The file tests start from one valid list of floats and change a field, add bytes or cut
 * it short before writing and loading it. Load returns true for malformed contents, so those tests
 * look at IsValid separately.
 */
#include "engine/oscillator/SplineInterp.h"

#include "engine/oscillator/OscillatorCurves.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <unistd.h>
#include <vector>

namespace Vellmar::dsp {
namespace {

// Expected values at the knots -1.0, -0.9 and so on up to 1.0, in the order of knotsA below.
constexpr float kCurveAValues[21] = {
    -0.367426574f, -0.353761911f, -0.338279873f, -0.318469316f, -0.292815626f,  -0.259220839f, -0.21584174f,
    -0.16684933f,  -0.113227375f, -0.0583816841f, -5.61472953e-05f, 0.0553190075f, 0.110610835f,  0.163339689f,
    0.212010369f,  0.251854151f,  0.28497389f,    0.310233504f,    0.329009771f,  0.344235569f,  0.355778843f};
// The first and last entries are compared exactly with the curve's bounds, so shortening these
// literals can fail the test.
constexpr float kCurveBKnots[21] = {
    -4.55380106f, -4.08232975f, -3.61085844f, -3.13938713f, -2.66791582f, -2.19644451f, -1.72497308f,
    -1.25350165f, -0.782030344f, -0.310558975f, 0.160912365f, 0.632383704f, 1.10385501f, 1.57532644f,
    2.04679775f,  2.51826906f,  2.98974037f,  3.46121192f,  3.93268323f,  4.4041543f,   4.87562609f};
constexpr float kCurveBValues[21] = {
    -0.369792342f, -0.356780171f, -0.340415418f, -0.319506586f, -0.291061103f, -0.253497392f, -0.206878603f,
    -0.152485743f, -0.0951505005f, -0.0359491743f, 0.0232252926f, 0.0809456483f, 0.139835402f, 0.193601847f,
    0.242038399f,  0.280341893f,  0.310511559f,   0.332473963f,  0.349031508f,  0.362315923f,  0.372964323f};

TEST(OscillatorCurves, PassThroughTheirPointsWithContinuousSlope)
{
    struct Curve
    {
        const char* name;
        SplineInterp1D<float> curve;
        std::vector<float> knots;
        const float* values;
    };
    std::vector<float> knotsA(21);
    // The sum is done in double and rounded once to float, which makes the last knot exactly 1.0f,
    // as the exact bound check needs.
    for (int i = 0; i < 21; ++i)
        knotsA[i] = static_cast<float>(-1.0 + 0.1 * i);
    Curve curves[] = {
        {"A", MakeUltrasawLfoCurve(), knotsA, kCurveAValues},
        {"B", MakeSubShapeCurve(), std::vector<float>(kCurveBKnots, kCurveBKnots + 21), kCurveBValues},
    };
    for (const Curve& c : curves) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.curve.IsValid());
        EXPECT_EQ(c.curve.GetLowerBound(0), c.knots.front());
        EXPECT_EQ(c.curve.GetUpperBound(0), c.knots.back());
        for (int i = 0; i < 21; ++i)
            EXPECT_NEAR(c.curve.Evaluate(c.knots[i]), c.values[i], 1e-6f) << i;
        // Slope at the end of segment i equals the start slope of segment i + 1.
        const std::vector<float>& k = c.curve.GetCoefficients();
        // Twenty segments of four coefficients each. The check is fatal because the loop below
        // indexes up to k[77].
        ASSERT_EQ(k.size(), 80u);
        for (int i = 0; i + 1 < 20; ++i) {
            const float h = c.knots[i + 1] - c.knots[i];
            // Derivative of c0 + c1 s + c2 s^2 + c3 s^3 at s = h, where s is the unscaled distance
            // from the segment's first knot. At s = 0 it reduces to c1, which is why the next
            // segment's c1 is the value to match.
            const float endSlope = k[4 * i + 1] + 2.0f * k[4 * i + 2] * h + 3.0f * k[4 * i + 3] * h * h;
            EXPECT_NEAR(endSlope, k[4 * (i + 1) + 1], 1e-4f) << i;
        }
    }
    // The stored ends of curve A.
    const SplineInterp1D<float> a = MakeUltrasawLfoCurve();
    // Ten times tighter than the tolerance the loop above allows at these same two knots.
    EXPECT_NEAR(a.Evaluate(-1.0f), -0.367426574f, 1e-7f);
    EXPECT_NEAR(a.Evaluate(1.0f), 0.355778843f, 1e-7f);
}

TEST(SplineInterp, SegmentSearchScansRunsAndStaysInsideTheRun)
{
    const float evenKnots[] = {0.0f, 0.5f, 1.0f, 1.5f, 2.0f};
    const float evenBounds[] = {0.0f, 2.0f};
    // FindSegment depends on the knots alone here, so zeros do for both tables.
    const float values[10] = {};
    const SplineInterp1D<float> even(evenKnots, 5, evenBounds, 2, values);
    // Runs {0..3 step 1}, {3..5 step 0.5}, {5..9 step 2}.
    const float runKnots[] = {0.0f, 1.0f, 2.0f, 3.0f, 3.5f, 4.0f, 4.5f, 5.0f, 7.0f, 9.0f};
    const float runBounds[] = {0.0f, 3.0f, 5.0f, 9.0f};
    const SplineInterp1D<float> runs(runKnots, 10, runBounds, 4, values);
    ASSERT_TRUE(even.IsValid());
    ASSERT_TRUE(runs.IsValid());
    struct Case
    {
        const SplineInterp1D<float>* table;
        float x;
        std::int32_t segment;
    };
    // A knot shared by two runs counts to the run it ends: 3.0 gives 2, the last segment of
    // {0..3}, not 3. Inside a run the offset is distance over step: (4.9 - 3) / 0.5 = 3.8, so the
    // segment is 3 + 3 = 6. Points outside the range take the first or last segment, and NaN takes
    // 0.
    const Case cases[] = {
        {&even, 0.0f, 0}, {&even, 0.25f, 0}, {&even, 1.75f, 3}, {&even, 2.0f, 3},  // last knot: one less
        {&runs, 0.0f, 0}, {&runs, 2.5f, 2},  {&runs, 3.0f, 2},  {&runs, 3.2f, 3},  {&runs, 4.9f, 6},
        {&runs, 5.0f, 6}, {&runs, 6.0f, 7},  {&runs, 8.9f, 8},  {&runs, 9.0f, 8},
        {&runs, -1.0f, 0}, {&runs, 12.0f, 8}, {&runs, std::numeric_limits<float>::quiet_NaN(), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(c.table->FindSegment(0, c.x), c.segment);
    }
}

TEST(SplineInterp, FourLaneEvaluationEqualsTheSingleValueForm)
{
    // A curve of several runs takes the per-lane segment search.
    const float runKnots[] = {0.0f, 1.0f, 2.0f, 3.0f, 3.5f, 4.0f, 4.5f, 5.0f, 7.0f, 9.0f};
    const float runBounds[] = {0.0f, 3.0f, 5.0f, 9.0f};
    const float runValues[] = {0.0f, 1.0f, -1.0f, 2.0f, 0.5f, 0.25f, 3.0f, -2.0f, 1.5f, 0.0f};
    struct Case
    {
        const char* name;
        SplineInterp1D<float> curve;
    };
    const Case cases[] = {
        {"A", MakeUltrasawLfoCurve()},
        {"B", MakeSubShapeCurve()},
        {"runs", SplineInterp1D<float>(runKnots, 10, runBounds, 4, runValues)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.curve.IsValid());
        const float low = c.curve.GetLowerBound(0);
        const float high = c.curve.GetUpperBound(0);
        // Every knot, the ends, and points between, with the lanes in different segments.
        std::vector<float> x;
        // The two neighbours of an inner knot lie in the segments on either side of it. At the
        // ends, nextafter towards the bound returns the knot itself, so no point leaves the range.
        for (float knot : c.curve.GetAxis(0).knots)
            x.insert(x.end(), {knot, std::nextafter(knot, low), std::nextafter(knot, high)});
        // 401 is prime, so i * 37 % 401 visits 0 to 400 once each in scattered order. The first
        // four steps, 0, 37, 74 and 111, fall in segments 0, 1, 3 and 5 of a 20-segment curve,
        // where a segment is 20 steps wide.
        for (int i = 0; i <= 400; ++i)
            x.push_back(low + (high - low) * static_cast<float>(i * 37 % 401) / 400.0f);
        // Load4 takes four floats at a time, so a partial last group would read past the vector.
        while (x.size() % 4 != 0)
            x.push_back(high);
        for (std::size_t i = 0; i < x.size(); i += 4) {
            const Float4 lanes = c.curve.Evaluate4(Load4(x.data() + i));
            // Exact equality, without a tolerance: both forms have to round alike.
            for (int k = 0; k < 4; ++k)
                EXPECT_EQ(lanes[k], c.curve.Evaluate(x[i + k])) << x[i + k];
        }
    }
    // A default-constructed curve has no table, and a lane of its result must be 0.
    EXPECT_EQ(SplineInterp1D<float>().Evaluate4(Broadcast4(0.5f))[2], 0.0f);
}

// Files written in the table format, broken one field at a time.
class TableFileTest : public ::testing::Test
{
protected:
    // The process id in the name keeps test processes running at the same time out of each other's
    // folder.
    TableFileTest()
        : folder(std::filesystem::temp_directory_path() / ("spline_tables_" + std::to_string(::getpid())))
    {
        std::filesystem::create_directories(folder);
    }
    ~TableFileTest() override { std::filesystem::remove_all(folder); }

    // Axis 0 knots {0, 1, 2}, axis 1 knots {-1, 0, 1, 2}; cell (i0, i1) holds only the
    // coefficient of u0^i0 u1^i1, equal to 1 + i0 + 10 i1.
    static std::vector<float> ValidTable()
    {
        // Knot counts {3, 4}, boundary counts {2, 2}, then knots and boundaries axis by axis: {0,
        // 1, 2}, {0, 2}, {-1, 0, 1, 2}, {-1, 2}. That makes 15 floats, so coefficients start at
        // index 15. The tests below edit by these positions.
        std::vector<float> v = {3, 4, 2, 2, 0, 1, 2, 0, 2, -1, 0, 1, 2, -1, 2};
        // Axis 1 runs fastest, both over the cells and inside one. Cell (1, 1) has its only
        // nonzero coefficient at n = 5, with the value 1 + 1 + 10 = 12.
        for (int i0 = 0; i0 < 3; ++i0)
            for (int i1 = 0; i1 < 4; ++i1)
                for (int n = 0; n < 16; ++n)
                    v.push_back(n == 4 * i0 + i1 ? static_cast<float>(1 + i0 + 10 * i1) : 0.0f);
        return v;
    }
    // Each call gets a new file name, so one test can write several tables. The stream closes on
    // return, before the caller loads the path.
    std::string Write(const std::vector<float>& values, std::size_t extraBytes = 0)
    {
        const std::string path = (folder / ("table" + std::to_string(files++) + ".bin")).string();
        std::ofstream file(path, std::ios::binary);
        file.write(reinterpret_cast<const char*>(values.data()), static_cast<std::streamsize>(values.size() * 4));
        for (std::size_t i = 0; i < extraBytes; ++i)
            file.put('\x7f');
        return path;
    }

    std::filesystem::path folder;
    int files = 0;
};

TEST_F(TableFileTest, ValidTableEvaluatesItsCells)
{
    // One or three extra bytes do not make up a float and must not invalidate the table.
    for (const std::size_t trailing : {0u, 1u, 3u}) {
        SCOPED_TRACE(trailing);
        SplineInterp2D<float> table;
        ASSERT_TRUE(table.Load(Write(ValidTable(), trailing)));
        ASSERT_TRUE(table.IsValid());
        // 3 * 4 * 16: the two-axis table holds a cell for each pair of knots, although evaluation
        // reaches only the 2 * 3 cells between them.
        EXPECT_EQ(table.GetCoefficients().size(), 192u);
        struct Case
        {
            float p, q, value;
        };
        // Cell (1, 1) at u0 = 0.5, u1 = 0.25 gives 12 * 0.5 * 0.25; the last boundaries give
        // u = 1 in the last cells; an inner knot starts the next cell (u0 = 0 there).
        for (const Case c : {Case{1.5f, 0.25f, 1.5f}, Case{0.25f, -1.0f, 1.0f}, Case{2.0f, 2.0f, 22.0f},
                             Case{0.5f, 1.5f, 21.0f * 0.25f}, Case{1.0f, 0.5f, 0.0f}}) {
            SCOPED_TRACE(::testing::Message() << c.p << ", " << c.q);
            EXPECT_FLOAT_EQ(table.Evaluate(c.p, c.q), c.value);
            // The same point through the base type must give the same value.
            const InterpND<float, 2>& plain = table;
            EXPECT_FLOAT_EQ(plain.Evaluate(c.p, c.q), c.value);
        }
    }
}

TEST_F(TableFileTest, FourLaneEvaluationEqualsTheSingleValueForm)
{
    // The valid table with every cell filled, once as it is and once with axis 0 cut into
    // two runs (the per-lane segment search).
    std::vector<float> oneRun = ValidTable();
    // Skips the 15 header floats; the sines make the cells differ, so a lane reading the wrong
    // cell shows up.
    for (std::size_t i = 15; i < oneRun.size(); ++i)
        oneRun[i] = std::sin(static_cast<float>(i));
    std::vector<float> twoRuns = oneRun;
    // Axis 0 now declares three boundaries, and the 1.0 inserted before its last one makes them
    // {0, 1, 2}. The coefficients move up by one place but keep their values.
    twoRuns[2] = 3.0f;
    twoRuns.insert(twoRuns.begin() + 8, 1.0f);
    for (const auto* values : {&oneRun, &twoRuns}) {
        SplineInterp2D<float> table;
        ASSERT_TRUE(table.Load(Write(*values)));
        ASSERT_TRUE(table.IsValid());
        std::vector<float> p, q;
        for (int i = 0; i <= 48; ++i) {
            // i * 7 % 49 cycles through seven values, so p repeats 0 to 1.75, while i * 11 % 49
            // visits all 49 steps and spreads q over -1 to 2.
            p.push_back(2.0f * static_cast<float>(i * 7 % 49) / 48.0f);
            q.push_back(-1.0f + 3.0f * static_cast<float>(i * 11 % 49) / 48.0f);
        }
        // Adds the end of axis 0, which the loop does not reach, and a pair just below and just
        // above an inner knot.
        p.insert(p.end(), {0.0f, 1.0f, 2.0f, std::nextafter(1.0f, 0.0f)});
        q.insert(q.end(), {2.0f, 0.0f, -1.0f, std::nextafter(1.0f, 2.0f)});
        while (p.size() % 4 != 0) {
            p.push_back(1.0f);
            q.push_back(1.0f);
        }
        for (std::size_t i = 0; i < p.size(); i += 4) {
            const Float4 lanes = table.Evaluate4(Load4(p.data() + i), Load4(q.data() + i));
            for (int k = 0; k < 4; ++k)
                EXPECT_EQ(lanes[k], table.Evaluate(p[i + k], q[i + k])) << p[i + k] << ", " << q[i + k];
        }
    }
}

TEST_F(TableFileTest, BrokenFieldsLeaveTheTableEmptyAndInvalid)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        const char* name;
        std::size_t index;  // value to replace, or the new length with `truncate`
        float value;
        bool truncate;
    };
    // Each index refers to the layout in ValidTable; 8, for example, is the last boundary of axis
    // 0 and 11 an inner knot of axis 1.
    const Case cases[] = {
        {"one knot", 0, 1.0f, false},
        {"no knots", 0, 0.0f, false},
        {"negative count", 1, -4.0f, false},
        {"NaN count", 2, nan, false},
        {"count beyond the file", 1, 1e9f, false},
        {"one boundary", 3, 1.0f, false},
        {"more boundaries than knots", 2, 4.0f, false},
        {"knots not increasing", 5, 0.0f, false},
        {"NaN knot", 10, nan, false},
        {"boundary not a knot", 8, 2.5f, false},
        {"first boundary not the first knot", 7, 1.0f, false},
        {"uneven run", 11, 1.5f, false},
        {"end inside the counts", 3, 0.0f, true},
        {"end inside the knots", 6, 0.0f, true},
        {"end inside the boundaries", 14, 0.0f, true},
        {"one coefficient short", 15 + 191, 0.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<float> values = ValidTable();
        if (c.truncate)
            values.resize(c.index);
        else
            values[c.index] = c.value;
        SplineInterp2D<float> table;
        // The file opens, so Load succeeds; the bad contents show only in IsValid and the emptied
        // containers.
        EXPECT_TRUE(table.Load(Write(values)));
        EXPECT_FALSE(table.IsValid());
        EXPECT_TRUE(table.GetAxis(0).knots.empty());
        EXPECT_TRUE(table.GetAxis(1).runs.empty());
        EXPECT_TRUE(table.GetCoefficients().empty());
        EXPECT_TRUE(table.GetRegrouped().empty());
        EXPECT_EQ(table.Evaluate(1.0f, 0.0f), 0.0f);
    }
}

TEST_F(TableFileTest, DuplicateBoundaryMakesARunOfOneKnot)
{
    // Two segments need eight coefficients and nine are given, so the file is not rejected for
    // being short.
    std::vector<float> values = {3, 2, 0, 1, 2, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    values[1] = 3;  // three boundaries: 0, 0, 2
    SplineInterp1D<float> table;
    EXPECT_TRUE(table.Load(Write(values)));
    EXPECT_FALSE(table.IsValid());
}

TEST_F(TableFileTest, OneDimensionalFileAndMissingFile)
{
    // Segments 1 + 2 s and 3 + s^3 over knots {0, 1, 2}.
    const std::vector<float> values = {3, 2, 0, 1, 2, 0, 2, 1, 2, 0, 0, 3, 0, 0, 1};
    SplineInterp1D<float> table;
    ASSERT_TRUE(table.Load(Write(values)));
    ASSERT_TRUE(table.IsValid());
    EXPECT_FLOAT_EQ(table.Evaluate(0.5f), 2.0f);
    EXPECT_FLOAT_EQ(table.Evaluate(1.5f), 3.125f);
    // The last knot has no segment of its own and is evaluated at s = 1 in the second one: 3 + 1 =
    // 4.
    EXPECT_FLOAT_EQ(table.Evaluate(2.0f), 4.0f);

    SplineInterp1D<float> shortTable;
    EXPECT_TRUE(shortTable.Load(Write(std::vector<float>(values.begin(), values.end() - 1))));
    EXPECT_FALSE(shortTable.IsValid());

    SplineInterp2D<float> missing;
    EXPECT_FALSE(missing.Load((folder / "absent.bin").string()));
    EXPECT_FALSE(missing.IsValid());
    EXPECT_FALSE(missing.Load(""));
}

}  // namespace
}  // namespace Vellmar::dsp
