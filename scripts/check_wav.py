#!/usr/bin/env python3
"""check_wav.py FILE: fails unless FILE is a WAV file (16-bit PCM or 32-bit float)
whose samples are all finite and not all silent (peak above -80 dBFS)."""
import array
import math
import struct
import sys

SILENCE_PEAK = 1e-4


def read_samples(path):
    with open(path, "rb") as f:
        data = f.read()
    if len(data) < 12 or data[0:4] != b"RIFF" or data[8:12] != b"WAVE":
        raise ValueError("not a RIFF WAVE file")
    fmt = None
    samples = None
    pos = 12
    while pos + 8 <= len(data):
        tag, size = data[pos:pos + 4], struct.unpack_from("<I", data, pos + 4)[0]
        body = data[pos + 8:pos + 8 + size]
        if tag == b"fmt ":
            fmt = struct.unpack_from("<HHIIHH", body)
        elif tag == b"data":
            if fmt is None:
                raise ValueError("data chunk before the fmt chunk")
            if len(body) < size:
                raise ValueError("data chunk cut short")
            code, _channels, _rate, _bytes_per_second, _align, bits = fmt
            if code == 3 and bits == 32:
                samples = array.array("f", body[:size - size % 4])
            elif code == 1 and bits == 16:
                samples = [value / 32768.0 for value in array.array("h", body[:size - size % 2])]
            else:
                raise ValueError(f"unsupported sample format {code}, {bits} bits")
        pos += 8 + size + (size & 1)
    if samples is None:
        raise ValueError("no data chunk")
    return samples


def main():
    if len(sys.argv) != 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    path = sys.argv[1]
    try:
        samples = read_samples(path)
    except FileNotFoundError:
        print(f"check_wav: {path} is missing", file=sys.stderr)
        return 1
    except (OSError, ValueError, struct.error) as error:
        print(f"check_wav: {path}: {error}", file=sys.stderr)
        return 1
    if len(samples) == 0:
        print(f"check_wav: {path} holds no samples", file=sys.stderr)
        return 1
    bad = sum(1 for value in samples if not math.isfinite(value))
    if bad:
        print(f"check_wav: {path} holds {bad} values that are not finite", file=sys.stderr)
        return 1
    peak = max(abs(value) for value in samples)
    if peak < SILENCE_PEAK:
        print(f"check_wav: {path} is silent (peak {peak:g})", file=sys.stderr)
        return 1
    rms = math.sqrt(math.fsum(value * value for value in samples) / len(samples))
    print(f"check_wav: {path}: {len(samples)} samples, peak {peak:.4f}, rms {rms:.4f}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
