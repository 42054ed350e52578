#!/usr/bin/env python3
"""Helpers of run.sh: the chord region put into a saved session, and the
comparison of Ardour's values and of the two renders."""
import re
import struct
import sys
import wave


def write_region(session_file, midi_file):
    """An empty SMF in the session's MIDI folder and a whole-file region of
    8 beats on the "Synth" playlist (Ardour's Lua has no way to make one)."""
    track = b"\x00\xff\x2f\x00"
    with open(midi_file, "wb") as out:
        out.write(b"MThd" + struct.pack(">IHHH", 6, 0, 1, 1920))
        out.write(b"MTrk" + struct.pack(">I", len(track)) + track)
    text = open(session_file, encoding="utf-8").read()
    name = midi_file.rsplit("/", 1)[1]
    source = (f'<Source name="{name}" type="midi" flags="Writable,CanRename" id="900001" '
              f'captured-for="Synth" origin=""/>')
    region = ('<Region name="chord" muted="0" opaque="1" locked="0" video-locked="0" automatic="0" '
              'whole-file="0" import="0" external="0" sync-marked="0" left-of-split="0" '
              'right-of-split="0" hidden="0" position-locked="0" valid-transients="0" start="b0" '
              'length="b15360@b0" position="b0" sync-position="b0" ancestral-start="b0" '
              'ancestral-length="b0@b0" stretch="1" shift="1" layering-index="0" tags="" type="midi" '
              'first-edit="nothing" id="900002" source-0="900001" master-source-0="900001"/>')
    text, sources = re.subn(r"<Sources/>", f"<Sources>\n    {source}\n  </Sources>", text, count=1)
    pattern = r'(<Playlist [^>]*name="Synth"[^>]*type="midi"[^>]*)/>'
    text, playlists = re.subn(pattern, lambda m: m.group(1) + f">\n      {region}\n    </Playlist>", text,
                              count=1)
    if sources != 1 or playlists != 1:
        sys.exit(f"could not add the region (sources {sources}, playlists {playlists})")
    open(session_file, "w", encoding="utf-8").write(text)


def read_values(path):
    values = {}
    for line in open(path, encoding="utf-8"):
        parts = line.rstrip("\n").split(" ", 3)
        if parts[0] == "VALUE":
            values[int(parts[1])] = (float(parts[2]), parts[3] if len(parts) > 3 else "")
    return values


def saved_ports(session_file):
    """The values Ardour wrote for the instrument's parameters (plain)."""
    text = open(session_file, encoding="utf-8").read()
    start = text.index('type="vst3"') if 'type="vst3"' in text else text.index('type="lv2"')
    end = text.index("</Processor>", start)
    return {int(i): float(v) for i, v in re.findall(r'<Port id="(\d+)" value="([^"]*)"/>', text[start:end])}


def differences(first, second, labels):
    out = []
    for index in sorted(set(first) & set(second)):
        a, b = first[index], second[index]
        if abs(a - b) > 1e-6 * max(1.0, abs(a), abs(b)):
            out.append(f"{index} {labels.get(index, '')}: {a!r} != {b!r}")
    return out


def compare(out_dir, session_file):
    created = read_values(f"{out_dir}/values-created.txt")
    saved = read_values(f"{out_dir}/values-saved.txt")
    reopened = read_values(f"{out_dir}/values-reopened.txt")
    labels = {i: label for i, (_, label) in reopened.items()}
    ports = saved_ports(session_file)
    created_ports = saved_ports(f"{out_dir}/created.ardour")
    failed = False
    for title, a, b in (("read at creation / read after reopening", {i: v for i, (v, _) in created.items()},
                         {i: v for i, (v, _) in reopened.items()}),
                        ("saved at creation / read after reopening", created_ports,
                         {i: v for i, (v, _) in reopened.items()}),
                        ("saved by Ardour / read after reopening", ports,
                         {i: v for i, (v, _) in reopened.items()}),
                        ("read before saving / read after reopening", {i: v for i, (v, _) in saved.items()},
                         {i: v for i, (v, _) in reopened.items()})):
        found = differences(a, b, labels)
        print(f"{title}: {len(found)} differences over {len(set(a) & set(b))} parameters")
        for line in found[:20]:
            print("  " + line)
        failed = failed or bool(found)
    renders = []
    for run in (1, 2):
        with wave.open(f"{out_dir}/render{run}.wav") as file:
            renders.append((file.getparams(), file.readframes(file.getnframes())))
    peak = max(abs(s) for s in struct.unpack(f"<{len(renders[0][1]) // 2}h", renders[0][1])) \
        if renders[0][0].sampwidth == 2 else None
    same = renders[0][1] == renders[1][1]
    print(f"renders: {renders[0][0].nframes} frames, {renders[0][0].sampwidth * 8} bit, "
          f"{'identical' if same else 'DIFFERENT'}" + (f", peak {peak}" if peak is not None else ""))
    silent = all(b == 0 for b in renders[0][1])
    if silent:
        print("render 1 is silent")
    return 1 if failed or silent else 0


if __name__ == "__main__":
    if sys.argv[1] == "region":
        write_region(sys.argv[2], sys.argv[3])
    elif sys.argv[1] == "compare":
        sys.exit(compare(sys.argv[2], sys.argv[3]))
