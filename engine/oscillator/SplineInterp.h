#pragma once

#include "engine/dsp/AlignedArray.h"
#include "engine/oscillator/Lanes.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

namespace Vellmar::dsp {

// Piecewise-cubic lookup over N axes. Each axis is cut into knots (strictly increasing);
// consecutive run boundaries (each a knot, the first and last the ends of the range) bound
// runs of evenly spaced knots, so that the segment of a value is found by a short scan over
// runs and one multiplication. Filled once (construction or one Load), then read-only:
// evaluation keeps no state and allocates nothing, on any thread.
//
// Table file: little-endian floats read to the end of the file (a trailing partial value
// is ignored): the N knot counts, the N boundary counts (floats, truncated), then per axis
// its knots and its boundaries, then every remaining value as coefficients: 4 per segment
// (c0 .. c3 of c0 + c1 s + c2 s^2 + c3 s^3, s = x - knot) for one axis; for two axes 16 per
// cell, cell (i0, i1) at i0 * a1 + i1, value 4k + j multiplying u0^k u1^j.
template <typename T, int N>
class InterpND
{
public:
    struct Run
    {
        std::int32_t firstKnot = 0;
        std::int32_t knotCount = 0;
        T scale = 1;             // 1 / spacing (1 for a run of fewer than two knots)
        T negatedFirstKnot = 0;
    };
    struct Axis
    {
        std::vector<T> knots;
        std::vector<T> boundaries;
        std::vector<Run> runs;                // one per pair of consecutive boundaries
        std::vector<std::int32_t> runStarts;  // knot index at which each run starts
        std::vector<T> inverseSpacing;        // 1 / (knot i + 1 - knot i), per segment
    };

    InterpND() = default;
    // One axis from its knots and run boundaries; valid when they pass the check of Load
    // (the coefficients are the subclass's). Allocates.
    InterpND(const T* knots, std::int32_t knotCount, const T* boundaries, std::int32_t boundaryCount)
        requires(N == 1);
    virtual ~InterpND() = default;

    // Replaces the table with a file's content. False only when the file cannot be opened;
    // otherwise true, with IsValid telling whether the content is usable. Anything that
    // would make evaluation read beyond the data (a file ending inside the counts, knots or
    // boundaries, too few coefficients, boundaries that are not knots in order, runs of one
    // knot or of uneven spacing, knots not strictly increasing) leaves the table empty and
    // invalid. Allocates; construction thread.
    virtual bool Load(const std::string& path);

    bool IsValid() const { return valid; }
    const Axis& GetAxis(int d) const { return axes[d]; }
    const std::vector<T>& GetCoefficients() const { return coefficients; }
    // Ends of an axis's range: its first and last run boundary (0 for an empty table).
    T GetLowerBound(int d) const { return axes[d].boundaries.empty() ? T(0) : axes[d].boundaries.front(); }
    T GetUpperBound(int d) const { return axes[d].boundaries.empty() ? T(0) : axes[d].boundaries.back(); }

    // Knot index of the segment holding x, for x within the axis's range; a valid table
    // only. Always a segment start of x's run, so the next knot exists.
    std::int32_t FindSegment(int d, T x) const
    {
        const Axis& axis = axes[d];
        const std::int32_t boundaryCount = static_cast<std::int32_t>(axis.boundaries.size());
        if (boundaryCount == 2) {
            // One run over the whole axis: the run's ends applied before truncation, which
            // then gives the floor (a NaN lands on segment 0); the step back below never
            // applies, the last segment's knot lying below the last boundary.
            const Run& run = axis.runs[0];
            T t = (x + run.negatedFirstKnot) * run.scale;
            t = t > T(0) ? t : T(0);
            const T lastSegment = static_cast<T>(run.knotCount - 2);
            t = lastSegment < t ? lastSegment : t;
            return static_cast<std::int32_t>(t);
        }
        std::int32_t r = 0;
        while (r < boundaryCount - 2 && x > axis.boundaries[r + 1])
            ++r;
        const Run& run = axis.runs[r];
        // Kept within the run's segments: a NaN or a value off the run lands on its ends.
        T t = std::floor((x + run.negatedFirstKnot) * run.scale);
        const T lastSegment = static_cast<T>(run.knotCount - 2);
        if (!(t > T(0)))
            t = T(0);
        else if (t > lastSegment)
            t = lastSegment;
        std::int32_t index = axis.runStarts[r] + static_cast<std::int32_t>(t);
        if (axis.knots[index] >= axis.boundaries[r + 1])
            --index;
        return index;
    }
    // FindSegment for four lanes of axis d, each within the axis's range; a valid table only.
    [[gnu::always_inline]] void FindSegments4(int d, Float4 x, std::int32_t (&index)[4]) const
        requires(std::is_same_v<T, float>)
    {
        const Axis& axis = axes[d];
        if (axis.boundaries.size() != 2) {
            for (int k = 0; k < 4; ++k)
                index[k] = FindSegment(d, x[k]);
            return;
        }
        // One run over the whole axis: the search of FindSegment, with the run's ends applied
        // before truncation so that truncation gives the floor. Its step back never applies
        // here: the last segment's knot lies below the last knot, which is the last boundary.
        const Run& run = axis.runs[0];
        Float4 t = (x + run.negatedFirstKnot) * run.scale;
        t = t > 0.0f ? t : Float4{};
        t = Min(t, Broadcast4(static_cast<float>(run.knotCount - 2)));
        const Int4 segment = __builtin_convertvector(t, Int4);
        for (int k = 0; k < 4; ++k)
            index[k] = segment[k];
    }
    // Position of x within segment `index` of axis d, 0 at its knot and 1 at the next.
    T CellCoordinate(int d, std::int32_t index, T x) const
    {
        return (x - axes[d].knots[index]) * axes[d].inverseSpacing[index];
    }

    // Valid tables only (0 otherwise); the caller clamps arguments to the range first.
    T Evaluate(T x) const
        requires(N == 1)
    {
        if (!valid)
            return T(0);
        const std::int32_t index = FindSegment(0, x);
        const T s = x - axes[0].knots[index];
        const T* c = coefficients.data() + 4 * index;
        return ((c[3] * s + c[2]) * s + c[1]) * s + c[0];
    }
    // Four lanes of Evaluate, each rounded as the single-value form; valid tables only (0
    // otherwise), the caller clamps the lanes to the range first.
    [[gnu::always_inline]] Float4 Evaluate4(Float4 x) const
        requires(N == 1 && std::is_same_v<T, float>)
    {
        if (!valid)
            return Float4{};
        const Axis& axis = axes[0];
        std::int32_t index[4];
        FindSegments4(0, x, index);
        const float* c = coefficients.data();
        const Float4 r0 = Load4(c + 4 * index[0]);
        const Float4 r1 = Load4(c + 4 * index[1]);
        const Float4 r2 = Load4(c + 4 * index[2]);
        const Float4 r3 = Load4(c + 4 * index[3]);
        const Float4 low01 = __builtin_shuffle(r0, r1, Int4{0, 4, 1, 5});
        const Float4 low23 = __builtin_shuffle(r2, r3, Int4{0, 4, 1, 5});
        const Float4 high01 = __builtin_shuffle(r0, r1, Int4{2, 6, 3, 7});
        const Float4 high23 = __builtin_shuffle(r2, r3, Int4{2, 6, 3, 7});
        const Float4 c0 = __builtin_shuffle(low01, low23, Int4{0, 1, 4, 5});
        const Float4 c1 = __builtin_shuffle(low01, low23, Int4{2, 3, 6, 7});
        const Float4 c2 = __builtin_shuffle(high01, high23, Int4{0, 1, 4, 5});
        const Float4 c3 = __builtin_shuffle(high01, high23, Int4{2, 3, 6, 7});
        const std::vector<T>& knots = axis.knots;
        const Float4 s = x - Float4{knots[index[0]], knots[index[1]], knots[index[2]], knots[index[3]]};
        return ((c3 * s + c2) * s + c1) * s + c0;
    }
    T Evaluate(T p, T q) const
        requires(N == 2);

protected:
    // Builds runs and run starts from knots and boundaries, then checks the whole table;
    // an invalid table is emptied. requiredCoefficients: how many the table must hold.
    void Finish(std::size_t requiredCoefficients);
    std::size_t RequiredCoefficients() const;
    void Clear();

    std::array<Axis, N> axes;
    std::vector<T> coefficients;
    bool valid = false;

private:
    bool BuildRuns(Axis& axis) const;
    bool CheckAxis(const Axis& axis) const;
};

// One-dimensional cubic curve through given points with continuous slope.
template <typename T>
class SplineInterp1D : public InterpND<T, 1>
{
public:
    SplineInterp1D() = default;
    // values: one per knot. The slopes come from a dense single-precision solve of the
    // n x n system of the curve's construction (allocates; construction time only).
    SplineInterp1D(const T* knots, std::int32_t knotCount, const T* boundaries, std::int32_t boundaryCount,
                   const T* values);

private:
    void BuildCoefficients(const T* values);
};

// Two-dimensional bicubic table whose cells are evaluated four-wide: after loading, each
// cell's 16 values P become four 4-lane vectors (P[j], P[4 + j], P[8 + j], P[12 + j]),
// j = 0 .. 3, so one 4-wide Horner step over u1 yields the four row polynomials at once.
template <typename T>
class SplineInterp2D : public InterpND<T, 2>
{
public:
    // The base Load, then the regrouped copy (none for an invalid table).
    bool Load(const std::string& path) override;

    // Cell (i0, i1) at cell coordinates u0, u1 in [0, 1]; a valid table only.
    T EvaluateCell(std::int32_t i0, std::int32_t i1, T u0, T u1) const
    {
        const T* g = regrouped.data() + 16 * (static_cast<std::size_t>(i0) * this->axes[1].knots.size() + i1);
        const Float4 w = ((Load4(g + 12) * u1 + Load4(g + 8)) * u1 + Load4(g + 4)) * u1 + Load4(g);
        return ((w[3] * u0 + w[2]) * u0 + w[1]) * u0 + w[0];
    }
    // Segment search, cell coordinates and EvaluateCell; valid tables only (0 otherwise).
    T Evaluate(T p, T q) const;
    // Four lanes of Evaluate, each rounded as the single-value form; valid tables only, the
    // caller clamps the lanes to the ranges first.
    [[gnu::always_inline]] Float4 Evaluate4(Float4 p, Float4 q) const
        requires(std::is_same_v<T, float>)
    {
        std::int32_t i0[4];
        std::int32_t i1[4];
        this->FindSegments4(0, p, i0);
        this->FindSegments4(1, q, i1);
        const auto& axis0 = this->axes[0];
        const auto& axis1 = this->axes[1];
        const Float4 u0 = (p - Float4{axis0.knots[i0[0]], axis0.knots[i0[1]], axis0.knots[i0[2]], axis0.knots[i0[3]]}) *
                          Float4{axis0.inverseSpacing[i0[0]], axis0.inverseSpacing[i0[1]],
                                 axis0.inverseSpacing[i0[2]], axis0.inverseSpacing[i0[3]]};
        const Float4 u1 = (q - Float4{axis1.knots[i1[0]], axis1.knots[i1[1]], axis1.knots[i1[2]], axis1.knots[i1[3]]}) *
                          Float4{axis1.inverseSpacing[i1[0]], axis1.inverseSpacing[i1[1]],
                                 axis1.inverseSpacing[i1[2]], axis1.inverseSpacing[i1[3]]};
        // Each lane's four row polynomials over u1 (as EvaluateCell), then the lanes regrouped
        // by row for one four-lane step over u0.
        const std::size_t rowLength = axis1.knots.size();
        Float4 w[4];
        for (int k = 0; k < 4; ++k) {
            const T* g = regrouped.data() + 16 * (static_cast<std::size_t>(i0[k]) * rowLength + i1[k]);
            const float v = u1[k];
            w[k] = ((Load4(g + 12) * v + Load4(g + 8)) * v + Load4(g + 4)) * v + Load4(g);
        }
        const Float4 low01 = __builtin_shuffle(w[0], w[1], Int4{0, 4, 1, 5});
        const Float4 low23 = __builtin_shuffle(w[2], w[3], Int4{0, 4, 1, 5});
        const Float4 high01 = __builtin_shuffle(w[0], w[1], Int4{2, 6, 3, 7});
        const Float4 high23 = __builtin_shuffle(w[2], w[3], Int4{2, 6, 3, 7});
        const Float4 w0 = __builtin_shuffle(low01, low23, Int4{0, 1, 4, 5});
        const Float4 w1 = __builtin_shuffle(low01, low23, Int4{2, 3, 6, 7});
        const Float4 w2 = __builtin_shuffle(high01, high23, Int4{0, 1, 4, 5});
        const Float4 w3 = __builtin_shuffle(high01, high23, Int4{2, 3, 6, 7});
        return ((w3 * u0 + w2) * u0 + w1) * u0 + w0;
    }

    const AlignedArray<T>& GetRegrouped() const { return regrouped; }

private:
    AlignedArray<T> regrouped;
};

}  // namespace Vellmar::dsp
