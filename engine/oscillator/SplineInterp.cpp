/*
 * Fills, checks and evaluates piecewise-cubic tables over one or two axes. Data enters either as
 * points, from which SplineInterp1D solves slopes and derives its coefficients, or from a file
 * through Load. Both ways pass through Finish, which checks each axis, builds its runs and sets
 * valid last, or empties the whole table. SplineInterp2D then adds a reordered copy of the
 * coefficients, which its own Evaluate reads. Evaluation relies on what Finish has checked and
 * returns 0 while valid is false.
 */
#include "engine/oscillator/SplineInterp.h"

#include "engine/oscillator/Lanes.h"

#include <Eigen/Dense>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

namespace Vellmar::dsp {

static_assert(std::endian::native == std::endian::little, "table files are read as native little-endian floats");

namespace {

// A stored count: a whole float in [0, 2^31), truncated. Anything else is malformed.
bool ReadCount(float value, std::size_t& count)
{
    // Written as a negated range test so that a NaN, which fails both comparisons, is rejected
    // too. The upper limit also keeps the cast below defined; 2.9 gives 2.
    if (!(value >= 0.0f && value < 2147483648.0f))
        return false;
    count = static_cast<std::size_t>(static_cast<std::int64_t>(value));
    return true;
}

}  // namespace

template <typename T, int N>
InterpND<T, N>::InterpND(const T* knots, std::int32_t knotCount, const T* boundaries, std::int32_t boundaryCount)
    requires(N == 1)
{
    // A null pointer or a count below one leaves the vector empty, which CheckAxis then rejects.
    if (knots != nullptr && knotCount > 0)
        axes[0].knots.assign(knots, knots + knotCount);
    if (boundaries != nullptr && boundaryCount > 0)
        axes[0].boundaries.assign(boundaries, boundaries + boundaryCount);
    // Asks for no coefficients because they come later: valid speaks only for the axis until the
    // subclass has filled them in.
    Finish(0);
}

template <typename T, int N>
void InterpND<T, N>::Clear()
{
    // Fresh axes also drop the boundaries, so both bounds read 0 afterwards.
    for (Axis& axis : axes)
        axis = Axis{};
    coefficients.clear();
    valid = false;
}

template <typename T, int N>
std::size_t InterpND<T, N>::RequiredCoefficients() const
{
    if constexpr (N == 1) {
        // One cubic per segment: 5 knots need 16 values. The subtraction is unsigned, so the axis
        // must hold a knot; Load has made sure of two.
        return 4 * (axes[0].knots.size() - 1);
    } else {
        // Counts a cell per pair of knots, not per pair of segments: 3 by 4 knots need 16 x 12 =
        // 192 values although only 2 by 3 cells are looked up. Evaluate uses the same row length.
        std::size_t cells = 16;
        for (const Axis& axis : axes)
            cells *= axis.knots.size();
        return cells;
    }
}

// Boundaries are knots in increasing order spanning the whole axis; knots strictly increase.
template <typename T, int N>
bool InterpND<T, N>::CheckAxis(const Axis& axis) const
{
    const std::vector<T>& k = axis.knots;
    const std::vector<T>& b = axis.boundaries;
    if (k.size() < 2 || b.size() < 2 || b.size() > k.size())
        return false;
    // Strict increase keeps every spacing above zero for the divisions in BuildRuns, and finite
    // knots keep NaN out of the searches.
    for (std::size_t i = 0; i < k.size(); ++i)
        if (!std::isfinite(k[i]) || (i > 0 && !(k[i - 1] < k[i])))
            return false;
    if (b.front() != k.front() || b.back() != k.back())
        return false;
    // binary_search needs sorted knots, so this has to follow the loop above. The first boundary
    // is covered by the comparison of the ends.
    for (std::size_t r = 1; r < b.size(); ++r)
        if (!(b[r - 1] < b[r]) || !std::binary_search(k.begin(), k.end(), b[r]))
            return false;
    return true;
}

template <typename T, int N>
bool InterpND<T, N>::BuildRuns(Axis& axis) const
{
    const std::vector<T>& k = axis.knots;
    const std::vector<T>& b = axis.boundaries;
    const std::int32_t knotCount = static_cast<std::int32_t>(k.size());
    axis.runs.clear();
    axis.runStarts.clear();
    std::int32_t i = 0;
    std::int32_t start = 0;
    for (std::size_t r = 1; r < b.size(); ++r) {
        Run run;
        run.knotCount = 1;
        // i is not reset between runs, so the knot on a boundary closes one run and opens the
        // next. Knots 0 1 2 4 6 with boundaries 0 2 6 give a run of 3 knots from knot 0 and
        // another of 3 from knot 2, the latter with scale 1/2.
        while (i < knotCount && k[i] < b[r]) {
            ++run.knotCount;
            ++i;
        }
        run.firstKnot = i - run.knotCount + 1;
        // The sum equals i + 1, so this catches a scan that ran off the end without meeting the
        // boundary.
        if (run.firstKnot + run.knotCount > knotCount)
            return false;
        // A run of one knot may have no next knot to read; it gets scale 1 here and is refused
        // below.
        run.scale = run.knotCount >= 2 ? T(1) / (k[run.firstKnot + 1] - k[run.firstKnot]) : T(1);
        run.negatedFirstKnot = -k[run.firstKnot];
        axis.runs.push_back(run);
        axis.runStarts.push_back(start);
        // Counts segments, not knots, as the boundary knot is shared.
        start += run.knotCount - 1;
    }
    axis.inverseSpacing.resize(k.size() - 1);
    for (std::size_t i = 0; i + 1 < k.size(); ++i)
        axis.inverseSpacing[i] = T(1) / (k[i + 1] - k[i]);
    for (const Run& run : axis.runs) {
        if (run.knotCount == 1)
            return false;
        // Every step but the last one of a run matches its first step.
        const T firstStep = k[run.firstKnot + 1] - k[run.firstKnot];
        // The last step may differ because FindSegment limits its result to the last segment. With
        // knots 0 1 2 3.5, x = 3.2 gives 3, which is cut to 2, the right segment. An uneven step
        // earlier in the run would send values to the wrong one.
        for (std::int32_t j = 1; j + 2 < run.knotCount; ++j) {
            const T step = k[run.firstKnot + j + 1] - k[run.firstKnot + j];
            if (!(std::fabs(step - firstStep) <= T(1e-5)))
                return false;
        }
    }
    return true;
}

template <typename T, int N>
void InterpND<T, N>::Finish(std::size_t requiredCoefficients)
{
    // Stays false until every check has passed; one bad axis empties the others as well.
    valid = false;
    for (Axis& axis : axes) {
        if (!CheckAxis(axis) || !BuildRuns(axis)) {
            Clear();
            return;
        }
    }
    // Surplus values are accepted and left unread.
    if (coefficients.size() < requiredCoefficients) {
        Clear();
        return;
    }
    valid = true;
}

template <typename T, int N>
bool InterpND<T, N>::Load(const std::string& path)
{
    // Emptied before the file is opened, so a failed open leaves no old table behind.
    Clear();
    std::ifstream file(path, std::ios::binary);
    if (!file.is_open())
        return false;
    const std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // The division drops a trailing partial value.
    std::vector<T> values(bytes.size() / sizeof(T));
    if (!values.empty())
        std::memcpy(values.data(), bytes.data(), values.size() * sizeof(T));

    // Anything short or out of range leaves the table empty.
    const auto malformed = [this] {
        Clear();
        return true;
    };
    std::array<std::size_t, N> knotCounts{};
    std::array<std::size_t, N> boundaryCounts{};
    if (values.size() < 2 * N)
        return malformed();
    // For two axes, values 0 and 1 are the knot counts and 2 and 3 the boundary counts.
    for (int d = 0; d < N; ++d)
        if (!ReadCount(values[d], knotCounts[d]) || !ReadCount(values[N + d], boundaryCounts[d]) || knotCounts[d] < 2)
            return malformed();
    std::size_t position = 2 * N;
    for (int d = 0; d < N; ++d) {
        const std::size_t remaining = values.size() - position;
        // The second test subtracts only once the first has shown that the knots fit, so the
        // unsigned difference cannot wrap. With 10 values left, 6 knots and 5 boundaries fail, as
        // 5 > 4.
        if (knotCounts[d] > remaining || boundaryCounts[d] > remaining - knotCounts[d])
            return malformed();
        const auto begin = values.begin() + static_cast<std::ptrdiff_t>(position);
        axes[d].knots.assign(begin, begin + static_cast<std::ptrdiff_t>(knotCounts[d]));
        position += knotCounts[d];
        const auto boundaryBegin = values.begin() + static_cast<std::ptrdiff_t>(position);
        axes[d].boundaries.assign(boundaryBegin, boundaryBegin + static_cast<std::ptrdiff_t>(boundaryCounts[d]));
        position += boundaryCounts[d];
    }
    // One axis with 5 knots and 3 boundaries starts its coefficients at value 10, so a usable file
    // holds at least 26 floats.
    coefficients.assign(values.begin() + static_cast<std::ptrdiff_t>(position), values.end());
    Finish(RequiredCoefficients());
    return true;
}

template <typename T, int N>
T InterpND<T, N>::Evaluate(T p, T q) const
    requires(N == 2)
{
    if (!valid)
        return T(0);
    const std::vector<T>& k1 = axes[1].knots;
    const std::int32_t i0 = FindSegment(0, p);
    const std::int32_t i1 = FindSegment(1, q);
    const T u0 = CellCoordinate(0, i0, p);
    const T u1 = CellCoordinate(1, i1, q);
    // The row length is the knot count of axis 1: with 4 knots there, cell (1, 2) is number 6 and
    // starts at value 96. Widening i0 first keeps the product out of 32 bits.
    const T* cell = coefficients.data() + 16 * (static_cast<std::size_t>(i0) * k1.size() + i1);
    T w[4];
    // Collapses u1 first, leaving one coefficient per power of u0 for the last step.
    for (int k = 0; k < 4; ++k)
        w[k] = ((cell[4 * k + 3] * u1 + cell[4 * k + 2]) * u1 + cell[4 * k + 1]) * u1 + cell[4 * k];
    return ((w[3] * u0 + w[2]) * u0 + w[1]) * u0 + w[0];
}

template <typename T>
SplineInterp1D<T>::SplineInterp1D(const T* knots, std::int32_t knotCount, const T* boundaries,
                                  std::int32_t boundaryCount, const T* values)
    : InterpND<T, 1>(knots, knotCount, boundaries, boundaryCount)
{
    // Without Clear, a null values pointer would leave the table valid but without coefficients,
    // and Evaluate would read past the end. values must hold one entry per knot.
    if (this->valid && values != nullptr)
        BuildCoefficients(values);
    else
        this->Clear();
}

// Slopes m from M m = r (first and last rows m0 + 2 m1 and m(n-2) + 2 m(n-1)), then the
// Hermite coefficients of each segment.
template <typename T>
void SplineInterp1D<T>::BuildCoefficients(const T* v)
{
    const std::vector<T>& x = this->axes[0].knots;
    const int n = static_cast<int>(x.size());
    // Zeroed because the rows below write only their entries next to the diagonal. The matrix is
    // dense, so memory grows with the square of the knot count and the solve with its cube.
    Eigen::Matrix<T, Eigen::Dynamic, Eigen::Dynamic> m = Eigen::Matrix<T, Eigen::Dynamic, Eigen::Dynamic>::Zero(n, n);
    Eigen::Matrix<T, Eigen::Dynamic, 1> r(n);
    auto h = [&](int i) { return x[i + 1] - x[i]; };
    auto delta = [&](int i) { return v[i + 1] - v[i]; };
    m(0, 0) = 1;
    m(0, 1) = 2;
    r(0) = 3 * delta(0) / h(0);
    for (int i = 1; i < n - 1; ++i) {
        m(i, i - 1) = h(i);
        m(i, i) = 2 * (h(i - 1) + h(i));
        m(i, i + 1) = h(i - 1);
        r(i) = 3 * delta(i - 1) * h(i) / h(i - 1) + 2 * delta(i) * h(i - 1) / h(i);
    }
    m(n - 1, n - 2) = 1;
    m(n - 1, n - 1) = 2;
    r(n - 1) = 3 * delta(n - 2) / h(n - 2);
    const Eigen::Matrix<T, Eigen::Dynamic, 1> slopes = m.fullPivLu().solve(r);

    this->coefficients.clear();
    this->coefficients.reserve(4 * static_cast<std::size_t>(n - 1));
    // Whatever the slopes are, each cubic meets both its points and has the solved slope at both
    // ends, so neighbours join smoothly. With h = 2, values 1 and 5 and slopes 0, the coefficients
    // are 1, 0, 3, -1, and s = 2 gives 1 + 12 - 8 = 5.
    for (int i = 0; i < n - 1; ++i) {
        const T t = 1 / h(i);
        this->coefficients.push_back(v[i]);
        this->coefficients.push_back(slopes(i));
        this->coefficients.push_back((3 * delta(i) * t - 2 * slopes(i) - slopes(i + 1)) * t);
        this->coefficients.push_back((slopes(i) - 2 * delta(i) * t + slopes(i + 1)) * t * t);
    }
}

template <typename T>
bool SplineInterp2D<T>::Load(const std::string& path)
{
    // Dropped first, so a load that ends invalid leaves no copy of the earlier table.
    regrouped.clear();
    const bool opened = InterpND<T, 2>::Load(path);
    if (!this->valid)
        return opened;
    const std::size_t cells = this->axes[0].knots.size() * this->axes[1].knots.size();
    regrouped.resize(16 * cells);
    for (std::size_t c = 0; c < cells; ++c) {
        const T* p = this->coefficients.data() + 16 * c;
        T* g = regrouped.data() + 16 * c;
        // Swaps rows and columns within a cell: value 6, the factor of u0 u1^2, moves to place 9,
        // so that equal powers of u1 lie side by side for one four-lane load.
        for (int j = 0; j < 4; ++j)
            for (int k = 0; k < 4; ++k)
                g[4 * j + k] = p[4 * k + j];
    }
    return opened;
}

template <typename T>
T SplineInterp2D<T>::Evaluate(T p, T q) const
{
    // Guards the regrouped copy too, which is filled only for a valid table.
    if (!this->valid)
        return T(0);
    const std::int32_t i0 = this->FindSegment(0, p);
    const std::int32_t i1 = this->FindSegment(1, q);
    return EvaluateCell(i0, i1, this->CellCoordinate(0, i0, p), this->CellCoordinate(1, i1, q));
}

// The member templates defined here can be linked only for the types listed; another element type
// or axis count needs its own line.
template class InterpND<float, 1>;
template class InterpND<float, 2>;
template class SplineInterp1D<float>;
template class SplineInterp2D<float>;

}  // namespace Vellmar::dsp
