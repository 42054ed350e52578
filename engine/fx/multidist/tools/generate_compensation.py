#!/usr/bin/python3
"""Authors the multi-type distortion's compensation tables.

Rule: the compensation at a drive of d dB is the level, in dB, that brings the
curve's output back to a common reference: -10 log10(E[f(g X)^2] + floor) with
g = 10^(d/20). X is a test signal described by its amplitude distribution:
non-negative weights on a logarithmic grid of amplitudes (each used with both
signs, kept smooth by a second-difference penalty), fitted together with an
additive measurement floor to the entries the tables are known by (entries 0, 20, 24, 28, 32, 36 and 41 of every type).
The fit reproduces those entries to the tolerance it prints; the generated
tables then hold the listed entries exactly, the measured level between them
carrying the residual linearly from one listed drive to the next, no entry
above the lowest drive's. Entry 41 repeats entry 40.

Run from the repository root:
    /usr/bin/python3 engine/fx/multidist/tools/generate_compensation.py
It rewrites engine/fx/multidist/MultiDistCompensationTable.cpp.
"""

import os
import sys

import numpy as np

ENTRIES = 42
TYPES = 16
LISTED_ENTRIES = [0, 20, 24, 28, 32, 36, 40]  # -60, 0, 12, 24, 36, 48 dB; 63 dB is entry 41 = entry 40
LISTED = {
    0: [48.136623, -5.53056, -11.068651, -14.207178, -15.835517, -16.651735, -17.115818],
    1: [52.42987, -5.496016, -12.059354, -14.410836, -15.243296, -15.59826, -15.841675],
    2: [52.42987, -5.631022, -12.178538, -14.4597, -15.26413, -15.604728, -15.84342],
    3: [46.55913, -7.80163, -12.554858, -14.531985, -15.326869, -15.674745, -15.894777],
    4: [45.02703, -9.060081, -12.298595, -13.02167, -13.197084, -13.354669, -13.43233],
    5: [50.010044, -5.478254, -11.885406, -14.371199, -15.22381, -15.586141, -15.8375],
    6: [44.189426, -4.251831, -11.601926, -14.27639, -15.18175, -15.565181, -15.822752],
    7: [38.008854, -10.653949, -12.469888, -12.942, -13.150766, -13.329001, -13.379376],
    8: [14.613702, -0.702232, -9.771858, -13.67033, -14.951132, -15.482403, -15.747059],
    9: [40.454323, -5.633172, -12.293518, -14.513067, -15.282933, -15.613086, -15.845049],
    10: [39.78696, -9.538313, -13.279545, -14.779521, -15.385204, -15.707731, -15.886676],
    11: [44.006214, -4.55682, -11.629806, -14.30147, -15.19888, -15.573525, -15.827051],
    12: [52.42987, -4.969905, -12.004916, -14.417412, -15.243714, -15.593355, -15.84005],
    13: [47.656727, -8.721579, -12.61807, -14.385795, -15.183069, -15.609645, -15.836382],
    14: [44.00891, -10.684236, -13.757099, -14.849418, -15.361826, -15.730367, -15.895402],
    15: [47.656727, -10.176438, -12.725083, -13.166014, -13.398678, -13.612654, -13.650257],
}
# Entry 41 (63 dB) repeats entry 40, so that column was measured at 60 dB.
LISTED_DRIVES = [-60.0, 0.0, 12.0, 24.0, 36.0, 48.0, 60.0]
# A staircase gives silence at -60 dB for any signal the other entries allow:
# that entry is left out of the fit (it is still held exactly).
LEFT_OUT = {(8, -60.0)}
AMPLITUDES = 10.0 ** np.linspace(-4.5, 1.5, 241)
# Weight of the second-difference penalty that keeps the amplitude density
# smooth, so the tables move smoothly between the listed drives.
SMOOTHING = 1.0


def drive_of_entry(n):
    return -60.0 + 3.0 * n


# ---- the curves (double precision forms of the library's) ----

def seg(x0, y0, x1, y1, k, v):
    v = np.asarray(v, dtype=np.float64)
    if x0 == x1:
        return np.full_like(v, (y0 + y1) / 2)
    if k > 0:
        v = x0 + x1 - v
        k = -k
        y0, y1 = y1, y0
    t = (v - x0) / (x1 - x0)
    with np.errstate(all='ignore'):
        r = y0 + (y1 - y0) * np.expm1(k * t) / np.expm1(k)
    r = np.where(np.isnan(r), y1, r)
    return np.clip(r, min(y0, y1), max(y0, y1))


def sine(y):
    y2 = y * y
    return y * (1.151134e10 - ((479249 * y2 - 52785430) * y2 + 1.6406359e9) * y2) / (
        ((18361 * y2 + 3177720) * y2 + 2.779207e8) * y2 + 1.151134e10)


def curve(t, x):
    x = np.asarray(x, dtype=np.float64)
    a = np.abs(x)
    s = np.where(x >= 0, 1.0, -1.0)
    if t == 0:
        return 2.0501223 * x / (np.abs(0.83233666 * x) * 2.055593 + 0.5536444)
    if t == 1:
        return np.where(a > 0.6666667, s, np.where(a >= 0.33333334, s * (3 - (2 - np.abs(3 * x)) ** 2) * 0.33333334, 2 * x))
    if t == 2:
        return np.where(a <= 0.5, 2 * x, s)
    if t == 3:
        return np.where(a >= 1, s, s * seg(0, 0, 1, 1, -4.5781655, a))
    if t == 4:
        return np.select(
            [x < -1, x < -0.9375, x < -0.25, x < 0, x < 0.058495, x < 0.718663, x < 1],
            [-0.5821325 + 0 * x, seg(-1, -0.5821325, -0.9375, -0.6023055, 2, x),
             seg(-0.9375, -0.6023055, -0.25, -1, 1.2114142, x), seg(-0.25, -1, 0, 0, 0.7714677, x), 5.4193144 * x,
             seg(0.058495, 0.3170028, 0.718663, 1, -2.2265773, x), seg(0.718663, 1, 1, 0.9052924, -0.34447402, x)],
            0.9052924)
    if t == 5:
        return np.select([x < -0.5, x < -0.125, x < 0, x < 0.375, x >= 0.625],
                         [-1 + 0 * x, seg(-0.5, -1, -0.125, -0.5, -2.6771033, x), 4 * x, 1.3333334 * x, 1 + 0 * x],
                         seg(0.375, 0.5, 0.625, 1, -3.3231502, x))
    if t == 6:
        r = np.ones_like(a)
        r = np.where(a < 1, seg(0.5625, 0.9375, 1, 1, -15.788583, a), r)
        for i in range(9, -1, -1):
            k = -3.6384306 if i % 2 == 0 else 3.6384306
            r = np.where(a < 0.05625 * (i + 1), seg(0.05625 * i, 0.09375 * i, 0.05625 * (i + 1), 0.09375 * (i + 1), k, a), r)
        return s * r
    if t == 7:
        pos = 2 * np.abs(2 * x - np.floor(2 * x + 0.5))
        u = (2 * x - np.trunc(2 * x)) * 0.5
        neg = np.where(u > -0.25, seg(0, 0, -0.25, -1, -4.7152257, u), seg(-0.25, -1, -0.5, 0, 4.7152257, u))
        return np.where(x > 0, pos, neg)
    if t == 8:
        v = 2 * a - 0.9411765
        q = np.where(v >= 1, 1.0, np.trunc(np.trunc((v + 1) * 135.995) // 17) * 0.125 - 1)
        return 0.5 * s * q + 0.5 * s
    if t == 9:
        return s * np.select([a < 0.125, a < 0.25, a < 1],
                             [seg(0, 0, 0.125, 0.25, -4.72403, a), seg(0.125, 0.25, 0.25, 0, 4.72403, a),
                              seg(0.25, 0, 1, 1, -13.693368, a)], 1)
    if t == 10:
        return s * np.select([a < 0.06552262, a < 0.079563186, a < 0.3978159, a < 0.5444617],
                             [seg(0, 0, 0.06552262, 0.29668674, -1.9456403, a),
                              seg(0.06552262, 0.29668674, 0.079563186, 0.49246988, 4.524576, a),
                              seg(0.079563186, 0.49246988, 0.3978159, 0.935241, -1.4062476, a),
                              seg(0.3978159, 0.935241, 0.5444617, 1, -0.6786957, a)], 1)
    if t == 11:
        return s * np.select([a < 0.125, a < 0.1875, a < 0.5625],
                             [seg(0, 0, 0.125, 0.25, -2.999285, a), 0.25 + 0 * a, 2 * a - 0.125], 1)
    if t == 12:
        return s * np.select([a < 0.1875, a < 0.25, a < 0.375, a < 1],
                             [2 * a, 0.375 - 2 * (a - 0.1875), 4 * (a - 0.25) + 0.25,
                              seg(0.375, 0.75, 1, 1, -10.496884, a)], 1)
    if t == 13:
        return np.select([x > 0.75, x < -0.75], [-1 + 0 * x, 1 + 0 * x], 4 * np.abs(x + 0.25 - np.floor(x + 0.75)) - 1)
    if t == 14:
        return np.select([x > 0.75, x < -0.75, x > 0.25, x >= -0.25],
                         [-1 + 0 * x, 1 + 0 * x, -sine(6.2831855 * (x - 0.5)), sine(6.2831855 * x)],
                         -sine(6.2831855 * x + 3.1415927))
    return 2 * ((2 * x - 1) - np.floor(2 * x - 0.5))


# ---- measurement ----

def powers(t, drive_db):
    """Mean square output for each grid amplitude (both signs) at a drive."""
    g = 10.0 ** (drive_db / 20.0)
    return 0.5 * (curve(t, g * AMPLITUDES) ** 2 + curve(t, -g * AMPLITUDES) ** 2)


def nnls(a, b, iterations=2000):
    """Lawson-Hanson non-negative least squares."""
    n = a.shape[1]
    x = np.zeros(n)
    passive = np.zeros(n, dtype=bool)
    w = a.T @ (b - a @ x)
    for _ in range(iterations):
        if passive.all() or w[~passive].max() <= 1e-12:
            break
        j = np.argmax(np.where(passive, -np.inf, w))
        passive[j] = True
        while True:
            z = np.zeros(n)
            z[passive] = np.linalg.lstsq(a[:, passive], b, rcond=None)[0]
            if (z[passive] > 0).all():
                x = z
                break
            mask = passive & (z <= 0)
            alpha = np.min(x[mask] / (x[mask] - z[mask]))
            x = x + alpha * (z - x)
            passive &= x > 1e-15
        w = a.T @ (b - a @ x)
    return x


def fit():
    rows, targets = [], []
    for t in range(TYPES):
        for d, c in zip(LISTED_DRIVES, LISTED[t]):
            if (t, d) in LEFT_OUT:
                continue
            rows.append(np.append(powers(t, d), 1.0))  # the last column is the floor
            targets.append(10.0 ** (-c / 10.0))
    a = np.array(rows)
    b = np.array(targets)
    # Relative errors: every row scaled by its target.
    scaled = a / b[:, None]
    ones = np.ones_like(b)
    n = len(AMPLITUDES)
    rough = nnls(scaled, ones)
    typical = rough[:-1].sum() / n
    second = np.zeros((n - 2, n + 1))
    for i in range(n - 2):
        second[i, i:i + 3] = [1.0, -2.0, 1.0]
    penalty = np.sqrt(SMOOTHING) * second / typical
    return nnls(np.vstack([scaled, penalty]), np.concatenate([ones, np.zeros(n - 2)]))


def measure(weights, t, drive_db):
    return -10.0 * np.log10(np.dot(weights[:-1], powers(t, drive_db)) + weights[-1])


def build_tables():
    weights = fit()
    worst, squares, count = 0.0, 0.0, 0
    tables = []
    for t in range(TYPES):
        measured = np.array([measure(weights, t, drive_of_entry(n)) for n in range(ENTRIES)])
        listed_measured = [measure(weights, t, d) for d in LISTED_DRIVES]
        residual = np.array(LISTED[t]) - np.array(listed_measured)
        for d, r in zip(LISTED_DRIVES, residual):
            if (t, d) in LEFT_OUT:
                print(f'type {t:2d} at {d:+.0f} dB left out of the fit: residual {r:+.4f} dB')
                continue
            worst = max(worst, abs(r))
            squares += r * r
            count += 1
        correction = np.interp(np.arange(ENTRIES), LISTED_ENTRIES, residual)
        table = measured + correction
        # Where a curve is silent the measurement meets only the floor; no
        # entry asks for more than the lowest drive's.
        table[1:] = np.minimum(table[1:], table[0])
        table[41] = table[40]
        for n, value in zip(LISTED_ENTRIES, LISTED[t]):
            assert abs(table[n] - value) < 1e-9
        tables.append(table)
    print(f'fit to the listed entries: max {worst:.4f} dB, rms {np.sqrt(squares / count):.4f} dB '
          f'over {count} entries')
    return tables


def write(tables, path):
    lines = [
        '// Generated by engine/fx/multidist/tools/generate_compensation.py; do not edit.',
        '// Command (from the repository root):',
        '//     /usr/bin/python3 engine/fx/multidist/tools/generate_compensation.py',
        '// Entry n of a type holds the compensation in dB for a drive of -60 + 3 n dB.',
        '',
        '#include "engine/fx/multidist/MultiDistCurves.h"',
        '',
        'namespace Vellmar::dsp::multidist {',
        '',
        'const std::array<std::array<float, kCompensationEntries>, kCurveTypeCount> kCompensationDb = {{',
    ]
    for t, table in enumerate(tables):
        lines.append(f'    // type {t}')
        lines.append('    {{')
        values = [f'{np.float32(v)!r}'.replace('np.float32(', '').rstrip(')') for v in table]
        values = [v if ('.' in v or 'e' in v) else v + '.0' for v in values]
        values = [v + 'f' for v in values]
        for i in range(0, ENTRIES, 7):
            lines.append('        ' + ', '.join(values[i:i + 7]) + ',')
        lines.append('    }},')
    lines += ['}};', '', '}  // namespace Vellmar::dsp::multidist', '']
    with open(path, 'w') as out:
        out.write('\n'.join(lines))


def main():
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))))
    path = os.path.join(root, 'engine', 'fx', 'multidist', 'MultiDistCompensationTable.cpp')
    tables = build_tables()
    write(tables, path)
    print('wrote', os.path.relpath(path, root))
    return 0


if __name__ == '__main__':
    sys.exit(main())
