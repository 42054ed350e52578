#!/usr/bin/python3
"""Writes the oscillator's Metalizer nonlinearity table.

Axis 0 is the Metalizer input signal (the rectified, filtered raw saw, about -5.1 .. 2.9 and
further for low notes with a raised DC-blocker corner), axis 1 the Metalizer amount (LFO,
envelope and knob offset, -12.6 .. 9.7). The oscillator clamps both to the table's range.

The surface is a soft limiter whose drive grows with the amount, mostly towards negative
amounts (the knob's offset runs from 0 to -3.3), plus a small amount-dependent bias:

    f(p, q) = L tanh(g(q) (p - c) / L) + 0.2 tanh(q / 4),  g(q) = 0.15 + 0.12 softplus(-q) + 0.03 softplus(q)

bounded by L + 0.2 = 4.2, so the four-stage wavefolder after it stays within its folding range.
Each cell holds the bicubic Hermite patch through f and its derivatives at the cell's corners
(exact at the knots, continuous slope across cells), in cell coordinates u0, u1 in [0, 1].

File layout (little-endian float32): a0, a1, b0, b1, the a0 knots of axis 0, its b0 run
boundaries, the a1 knots of axis 1, its b1 run boundaries, then 16 coefficients per cell for
a0 x a1 cells (cell (i0, i1) at i0 * a1 + i1; value 4k + j multiplies u0^k u1^j; the cells at
the last knot of an axis are stored as zeros).

Usage, from the repository root:
    /usr/bin/python3 engine/oscillator/tools/make_metalizer_table.py resources/tables/Metal_NL_Table.bin
"""

import struct
import sys

import numpy as np

LIMIT = 4.0
CENTRE = -1.1
BIAS = 0.2

# Axis 0: -6 .. 6 in steps of 0.25; axis 1: -13 .. 10 in steps of 0.5 (one run each).
KNOTS0 = np.array([-6.0 + 0.25 * i for i in range(49)], dtype=np.float64)
KNOTS1 = np.array([-13.0 + 0.5 * i for i in range(47)], dtype=np.float64)


def softplus(x):
    return np.log1p(np.exp(-np.abs(x))) + np.maximum(x, 0.0)


def sigmoid(x):
    return 0.5 * (1.0 + np.tanh(0.5 * x))


def drive(q):
    return 0.15 + 0.12 * softplus(-q) + 0.03 * softplus(q)


def drive_slope(q):
    return -0.12 * sigmoid(-q) + 0.03 * sigmoid(q)


def surface(p, q):
    """f, df/dp, df/dq, d2f/dpdq."""
    g = drive(q)
    dg = drive_slope(q)
    x = p - CENTRE
    t = np.tanh(g * x / LIMIT)
    sech2 = 1.0 - t * t
    f = LIMIT * t + BIAS * np.tanh(q / 4.0)
    fp = g * sech2
    fq = x * dg * sech2 + BIAS / 4.0 * (1.0 - np.tanh(q / 4.0) ** 2)
    # d/dq of g sech^2(g x / L) = dg sech2 + g * (-2 t sech2) * (dg x / L)
    fpq = dg * sech2 - 2.0 * g * t * sech2 * dg * x / LIMIT
    return f, fp, fq, fpq


HERMITE = np.array([[1.0, 0.0, 0.0, 0.0], [0.0, 0.0, 1.0, 0.0], [-3.0, 3.0, -2.0, -1.0], [2.0, -2.0, 1.0, 1.0]])


def cell_coefficients(i0, i1):
    p0, p1 = KNOTS0[i0], KNOTS0[i0 + 1]
    q0, q1 = KNOTS1[i1], KNOTS1[i1 + 1]
    hp, hq = p1 - p0, q1 - q0
    corner = {}
    for a, p in ((0, p0), (1, p1)):
        for b, q in ((0, q0), (1, q1)):
            corner[a, b] = surface(p, q)
    f = lambda a, b: corner[a, b][0]
    fp = lambda a, b: corner[a, b][1] * hp
    fq = lambda a, b: corner[a, b][2] * hq
    fpq = lambda a, b: corner[a, b][3] * hp * hq
    grid = np.array(
        [
            [f(0, 0), f(0, 1), fq(0, 0), fq(0, 1)],
            [f(1, 0), f(1, 1), fq(1, 0), fq(1, 1)],
            [fp(0, 0), fp(0, 1), fpq(0, 0), fpq(0, 1)],
            [fp(1, 0), fp(1, 1), fpq(1, 0), fpq(1, 1)],
        ]
    )
    return HERMITE @ grid @ HERMITE.T  # [k][j] multiplies u0^k u1^j


def evaluate(coefficients, p, q):
    i0 = min(int(np.floor((p - KNOTS0[0]) / (KNOTS0[1] - KNOTS0[0]))), len(KNOTS0) - 2)
    i1 = min(int(np.floor((q - KNOTS1[0]) / (KNOTS1[1] - KNOTS1[0]))), len(KNOTS1) - 2)
    u0 = (p - KNOTS0[i0]) / (KNOTS0[i0 + 1] - KNOTS0[i0])
    u1 = (q - KNOTS1[i1]) / (KNOTS1[i1 + 1] - KNOTS1[i1])
    c = coefficients[i0, i1].astype(np.float64)
    return sum(c[k, j] * u0**k * u1**j for k in range(4) for j in range(4))


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    a0, a1 = len(KNOTS0), len(KNOTS1)
    coefficients = np.zeros((a0, a1, 4, 4), dtype=np.float32)
    for i0 in range(a0 - 1):
        for i1 in range(a1 - 1):
            coefficients[i0, i1] = cell_coefficients(i0, i1)

    # Checks: exact at the knots, close to the surface between them, bounded everywhere.
    rng = np.random.default_rng(7)
    worst = 0.0
    for p, q in zip(rng.uniform(KNOTS0[0], KNOTS0[-1], 4000), rng.uniform(KNOTS1[0], KNOTS1[-1], 4000)):
        worst = max(worst, abs(evaluate(coefficients, p, q) - surface(p, q)[0]))
    assert worst < 2e-3, worst
    for i0 in range(0, a0 - 1, 7):
        for i1 in range(0, a1 - 1, 5):
            assert abs(coefficients[i0, i1, 0, 0] - surface(KNOTS0[i0], KNOTS1[i1])[0]) < 1e-6
    peak = max(abs(evaluate(coefficients, p, q)) for p in np.linspace(KNOTS0[0], KNOTS0[-1], 97)
               for q in np.linspace(KNOTS1[0], KNOTS1[-1], 93))
    assert peak < LIMIT + BIAS, peak
    print(f"cells {a0} x {a1}, worst deviation {worst:.2e}, peak {peak:.4f}", file=sys.stderr)

    values = [float(a0), float(a1), 2.0, 2.0]
    values += list(KNOTS0) + [KNOTS0[0], KNOTS0[-1]]
    values += list(KNOTS1) + [KNOTS1[0], KNOTS1[-1]]
    with open(sys.argv[1], "wb") as out:
        out.write(struct.pack("<%df" % len(values), *values))
        out.write(coefficients.astype("<f4").tobytes())


if __name__ == "__main__":
    main()
