#!/usr/bin/python3
"""Draws the editor's control images into resources/images/.

Every image is drawn from its recipe below at each editor resolution, into
the folder named like the resolution: images/100%/, images/150%/ and
images/200%/ (a GUI file names them "images/__SIZE__/<file>"; the image
manager puts the active resolution's folder in place of "__SIZE__").

A strip's file name ends with its frame count: "knob_64.png" holds 64 frames
stacked vertically, the first at the top. Beside each strip PNG lies the same
strip as an ".astr" file (one PNG per frame), which the image manager reads
when the strip name "knob_64.png" is used with a frame index from 1.

  knob_64             48 x 48, a dark knob whose pointer turns over 300
                      degrees, from -150 (frame 1) to +150 (frame 64)
  knob_small_64       28 x 28, the same knob, small
  fader_track         24 x 128, the slot of a vertical fader with its scale;
                      the handle's centre travels from y 8 (top) to 120
  fader_handle        32 x 16, the fader's cap, its grip line at y 7
  button_2            64 x 24, frame 1 off, frame 2 on (its lamp lit); the lamp
                      takes the left 16 pixels, a caption fits right of it
  switch_2            40 x 18, a slide switch: frame 1 left (off), 2 right (on)
  switch_3            56 x 18, a three-position slide switch, left to right
  panel_tile          64 x 64, the panels' background, seamless when tiled

Sizes are those at 100 %; the other resolutions scale them by 1.5 and 2.
Run with --check to compare with the committed files instead of writing
them (files the recipes no longer make count as differences).

Needs python3-cairo and python3-numpy. The output is byte-reproducible: the
PNG files are written here, with only the IHDR, IDAT and IEND chunks.
"""
import argparse
import math
import pathlib
import struct
import sys
import zlib

import cairo
import numpy

RESOLUTIONS = {"100%": 1.0, "150%": 1.5, "200%": 2.0}

# The instrument's palette.
BACKGROUND = "#1E2126"
PANEL = "#2A2E35"
ACCENT = "#F2A03D"
TEXT = "#E6E6E6"
SLOT = "#121417"        # recesses: fader slot, switch track
EDGE = "#0E1013"        # outlines against the panel
BODY_LIGHT = "#4B515B"  # top of raised parts (light from above)
BODY_DARK = "#24282E"   # bottom of raised parts
SCALE_MARK = "#6A717D"  # printed scale marks


def rgb(colour, alpha=1.0):
    value = int(colour[1:], 16)
    return ((value >> 16) / 255.0, ((value >> 8) & 0xFF) / 255.0, (value & 0xFF) / 255.0, alpha)


def mix(a, b, t):
    ca, cb = rgb(a), rgb(b)
    return tuple(ca[i] + (cb[i] - ca[i]) * t for i in range(3)) + (1.0,)


# --- PNG and strip writing -----------------------------------------------------------------------

def png_bytes(surface):
    """The surface as an 8-bit RGBA PNG (straight alpha), without metadata."""
    surface.flush()
    width, height, stride = surface.get_width(), surface.get_height(), surface.get_stride()
    data = numpy.frombuffer(surface.get_data(), dtype=numpy.uint8).reshape(height, stride)[:, :width * 4]
    # Cairo keeps premultiplied B, G, R, A bytes on little-endian machines.
    bgra = data.reshape(height, width, 4).astype(numpy.uint32)
    alpha = bgra[:, :, 3]
    safe = numpy.where(alpha == 0, 1, alpha)
    rgba = numpy.empty((height, width, 4), dtype=numpy.uint8)
    for out, channel in ((0, 2), (1, 1), (2, 0)):
        straight = (bgra[:, :, channel] * 255 + safe // 2) // safe
        rgba[:, :, out] = numpy.where(alpha == 0, 0, numpy.minimum(straight, 255))
    rgba[:, :, 3] = alpha
    rows = rgba.reshape(height, width * 4)
    # Filter "Up" on every row: each byte minus the byte above it.
    above = numpy.vstack([numpy.zeros((1, width * 4), dtype=numpy.uint8), rows[:-1]])
    filtered = ((rows.astype(numpy.int16) - above) % 256).astype(numpy.uint8)
    raw = numpy.hstack([numpy.full((height, 1), 2, dtype=numpy.uint8), filtered]).tobytes()

    def chunk(tag, payload):
        body = tag + payload
        return struct.pack(">I", len(payload)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def astr_bytes(frames, width, height):
    """An image strip file: "ASTR", a zero field, frame count, frame size, offset table, the PNGs."""
    out = bytearray(b"ASTR") + struct.pack("<IIII", 0, len(frames), width, height)
    offset = len(out) + 4 * len(frames)
    for frame in frames:
        out += struct.pack("<I", offset)
        offset += len(frame)
    for frame in frames:
        out += frame
    return bytes(out)


# --- Drawing helpers (in 100 % units; the context is scaled) -------------------------------------

def rounded_rect(ctx, x, y, w, h, r):
    ctx.new_sub_path()
    ctx.arc(x + w - r, y + r, r, -math.pi / 2, 0)
    ctx.arc(x + w - r, y + h - r, r, 0, math.pi / 2)
    ctx.arc(x + r, y + h - r, r, math.pi / 2, math.pi)
    ctx.arc(x + r, y + r, r, math.pi, 3 * math.pi / 2)
    ctx.close_path()


def vertical_gradient(y0, y1, top, bottom):
    gradient = cairo.LinearGradient(0, y0, 0, y1)
    gradient.add_color_stop_rgba(0, *top)
    gradient.add_color_stop_rgba(1, *bottom)
    return gradient


def soft_shadow(ctx, cx, cy, radius, strength):
    """A blurred dark disc under a round part."""
    shadow = cairo.RadialGradient(cx, cy, radius * 0.6, cx, cy, radius)
    shadow.add_color_stop_rgba(0, 0, 0, 0, strength)
    shadow.add_color_stop_rgba(1, 0, 0, 0, 0)
    ctx.set_source(shadow)
    ctx.arc(cx, cy, radius, 0, 2 * math.pi)
    ctx.fill()


# --- Recipes: draw(ctx, frame, frames) in 100 % units --------------------------------------------

def knob(size):
    """A dark knob: shadow, bevelled rim, domed cap, pointer at the frame's angle."""
    def draw(ctx, frame, frames):
        c = size / 2.0
        rim = size * 0.42
        cap = size * 0.34
        soft_shadow(ctx, c, c + size * 0.04, size * 0.49, 0.55)
        # Rim: lit from above, a thin dark outline around it.
        ctx.arc(c, c, rim, 0, 2 * math.pi)
        ctx.set_source(vertical_gradient(c - rim, c + rim, rgb(BODY_LIGHT), rgb(EDGE)))
        ctx.fill_preserve()
        ctx.set_source_rgba(*rgb(EDGE))
        ctx.set_line_width(max(0.75, size / 48.0))
        ctx.stroke()
        # Cap: a dome, brightest up and to the left.
        dome = cairo.RadialGradient(c - cap * 0.35, c - cap * 0.45, cap * 0.1, c, c, cap * 1.05)
        dome.add_color_stop_rgba(0, *mix(BODY_LIGHT, TEXT, 0.08))
        dome.add_color_stop_rgba(1, *rgb(BODY_DARK))
        ctx.arc(c, c, cap, 0, 2 * math.pi)
        ctx.set_source(dome)
        ctx.fill()
        ctx.arc(c, c, cap, math.pi * 1.1, math.pi * 1.9)
        ctx.set_source_rgba(1, 1, 1, 0.10)
        ctx.set_line_width(max(0.6, size / 64.0))
        ctx.stroke()
        # Pointer: 0 degrees is straight up, positive clockwise.
        degrees = -150.0 + 300.0 * frame / (frames - 1)
        a = math.radians(degrees)
        dx, dy = math.sin(a), -math.cos(a)
        ctx.set_line_cap(cairo.LINE_CAP_ROUND)
        ctx.set_line_width(size * 0.075)
        ctx.move_to(c + dx * cap * 0.35, c + dy * cap * 0.35)
        ctx.line_to(c + dx * cap * 0.92, c + dy * cap * 0.92)
        ctx.set_source_rgba(*rgb(TEXT))
        ctx.stroke()
    return draw


def fader_track(width, height):
    """A vertical slot with eleven scale marks on both sides, the middle and ends longer."""
    def draw(ctx, frame, frames):
        c = width / 2.0
        top, bottom = 8.0, height - 8.0
        marks = 11
        ctx.set_line_width(1.0)
        ctx.set_source_rgba(*rgb(SCALE_MARK))
        for i in range(marks):
            y = round(top + (bottom - top) * i / (marks - 1)) + 0.5
            long = i in (0, marks // 2, marks - 1)
            length = 6.0 if long else 4.0
            ctx.move_to(c - 5.0 - length, y)
            ctx.line_to(c - 5.0, y)
            ctx.move_to(c + 5.0, y)
            ctx.line_to(c + 5.0 + length, y)
        ctx.stroke()
        # The slot: dark, with a lit lower edge that reads as a recess.
        rounded_rect(ctx, c - 3.0, top - 3.0, 6.0, bottom - top + 6.0, 3.0)
        ctx.set_source_rgba(*rgb(SLOT))
        ctx.fill()
        rounded_rect(ctx, c - 2.5, top - 2.5, 5.0, bottom - top + 5.0, 2.5)
        ctx.set_source(vertical_gradient(top, bottom, (1, 1, 1, 0.0), (1, 1, 1, 0.10)))
        ctx.set_line_width(1.0)
        ctx.stroke()
    return draw


def fader_handle(width, height):
    """A raised cap with a grip line across its middle, in the accent colour."""
    def draw(ctx, frame, frames):
        ctx.set_source_rgba(0, 0, 0, 0.45)
        rounded_rect(ctx, 1.0, 2.0, width - 2.0, height - 2.0, 3.0)
        ctx.fill()
        rounded_rect(ctx, 1.0, 0.5, width - 2.0, height - 2.5, 3.0)
        ctx.set_source(vertical_gradient(0.5, height - 2.0, rgb(BODY_LIGHT), rgb(BODY_DARK)))
        ctx.fill_preserve()
        ctx.set_source_rgba(*rgb(EDGE))
        ctx.set_line_width(1.0)
        ctx.stroke()
        ctx.set_source_rgba(1, 1, 1, 0.12)
        ctx.move_to(4.0, 1.5)
        ctx.line_to(width - 4.0, 1.5)
        ctx.stroke()
        ctx.set_source_rgba(*rgb(ACCENT))
        ctx.rectangle(4.0, (height - 2.0) / 2.0 - 1.0, width - 8.0, 2.0)
        ctx.fill()
    return draw


def button(width, height):
    """A raised button with a lamp at its left; frame 0 off, frame 1 on (lamp lit, face a little lighter)."""
    def draw(ctx, frame, frames):
        on = frame == 1
        ctx.set_source_rgba(0, 0, 0, 0.45)
        rounded_rect(ctx, 0.5, 1.5, width - 1.0, height - 1.5, 4.0)
        ctx.fill()
        top = mix(BODY_LIGHT, TEXT, 0.06) if on else rgb(BODY_LIGHT)
        rounded_rect(ctx, 0.5, 0.5, width - 1.0, height - 2.0, 4.0)
        ctx.set_source(vertical_gradient(0.5, height - 1.5, top, rgb(BODY_DARK)))
        ctx.fill_preserve()
        ctx.set_source_rgba(*rgb(EDGE))
        ctx.set_line_width(1.0)
        ctx.stroke()
        ctx.set_source_rgba(1, 1, 1, 0.10)
        ctx.move_to(4.5, 1.5)
        ctx.line_to(width - 4.5, 1.5)
        ctx.stroke()
        lamp_x, lamp_y, lamp_r = 10.0, (height - 1.5) / 2.0, 3.0
        if on:
            glow = cairo.RadialGradient(lamp_x, lamp_y, 0, lamp_x, lamp_y, lamp_r * 2.6)
            glow.add_color_stop_rgba(0, *rgb(ACCENT, 0.55))
            glow.add_color_stop_rgba(1, *rgb(ACCENT, 0.0))
            ctx.set_source(glow)
            ctx.arc(lamp_x, lamp_y, lamp_r * 2.6, 0, 2 * math.pi)
            ctx.fill()
        ctx.arc(lamp_x, lamp_y, lamp_r, 0, 2 * math.pi)
        ctx.set_source_rgba(*(rgb(ACCENT) if on else rgb(SLOT)))
        ctx.fill_preserve()
        ctx.set_source_rgba(*rgb(EDGE))
        ctx.set_line_width(0.75)
        ctx.stroke()
    return draw


def slide_switch(width, height):
    """A slot with a raised thumb, one frame per position from left to right; the on positions tint the slot."""
    def draw(ctx, frame, frames):
        thumb = height - 4.0
        rounded_rect(ctx, 0.5, 0.5, width - 1.0, height - 1.0, height / 2.0 - 0.5)
        if frame > 0:
            ctx.set_source_rgba(*mix(SLOT, ACCENT, 0.45 * frame / (frames - 1)))
        else:
            ctx.set_source_rgba(*rgb(SLOT))
        ctx.fill_preserve()
        ctx.set_source_rgba(1, 1, 1, 0.08)
        ctx.set_line_width(1.0)
        ctx.stroke()
        x = 2.0 + (width - 4.0 - thumb) * frame / (frames - 1)
        ctx.set_source_rgba(0, 0, 0, 0.5)
        ctx.arc(x + thumb / 2.0, 2.0 + thumb / 2.0 + 1.0, thumb / 2.0, 0, 2 * math.pi)
        ctx.fill()
        ctx.arc(x + thumb / 2.0, 2.0 + thumb / 2.0, thumb / 2.0, 0, 2 * math.pi)
        ctx.set_source(vertical_gradient(2.0, 2.0 + thumb, mix(BODY_LIGHT, TEXT, 0.15), rgb(BODY_DARK)))
        ctx.fill_preserve()
        ctx.set_source_rgba(*rgb(EDGE))
        ctx.set_line_width(0.75)
        ctx.stroke()
    return draw


def panel_tile(size):
    """The panel colour with a faint fixed grain; every pixel is independent, so the tile is seamless."""
    def draw(ctx, frame, frames):
        ctx.set_source_rgba(*rgb(PANEL))
        ctx.paint()
    return draw


def grain(surface, amplitude, seed):
    """Adds a fixed pseudo-random offset of -amplitude..+amplitude levels to every opaque pixel."""
    surface.flush()
    height, stride = surface.get_height(), surface.get_stride()
    pixels = numpy.ndarray((height, stride), dtype=numpy.uint8, buffer=surface.get_data())
    state = seed
    width = surface.get_width()
    offsets = numpy.empty((height, width), dtype=numpy.int16)
    for y in range(height):
        for x in range(width):
            state = (state * 1103515245 + 12345) & 0x7FFFFFFF
            offsets[y, x] = (state >> 16) % (2 * amplitude + 1) - amplitude
    for channel in range(3):
        view = pixels[:, channel:width * 4:4].astype(numpy.int16) + offsets
        pixels[:, channel:width * 4:4] = numpy.clip(view, 0, 255).astype(numpy.uint8)
    surface.mark_dirty()


# name, frame width and height at 100 %, frame count, recipe, grain amplitude (levels; 0: none)
IMAGES = [
    ("knob_64", 48, 48, 64, knob(48), 0),
    ("knob_small_64", 28, 28, 64, knob(28), 0),
    ("fader_track", 24, 128, 1, fader_track(24, 128), 0),
    ("fader_handle", 32, 16, 1, fader_handle(32, 16), 0),
    ("button_2", 64, 24, 2, button(64, 24), 0),
    ("switch_2", 40, 18, 2, slide_switch(40, 18), 0),
    ("switch_3", 56, 18, 3, slide_switch(56, 18), 0),
    ("panel_tile", 64, 64, 1, panel_tile(64), 2),
]


def render_frame(recipe, width, height, scale, frame, frames, grain_levels):
    pixel_width, pixel_height = round(width * scale), round(height * scale)
    surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, pixel_width, pixel_height)
    ctx = cairo.Context(surface)
    ctx.scale(scale, scale)
    ctx.set_antialias(cairo.ANTIALIAS_BEST)
    recipe(ctx, frame, frames)
    if grain_levels:
        grain(surface, grain_levels, seed=pixel_width)
    return surface


def stack(surfaces):
    width, height = surfaces[0].get_width(), surfaces[0].get_height()
    strip = cairo.ImageSurface(cairo.FORMAT_ARGB32, width, height * len(surfaces))
    ctx = cairo.Context(strip)
    ctx.set_operator(cairo.OPERATOR_SOURCE)
    for i, surface in enumerate(surfaces):
        ctx.set_source_surface(surface, 0, height * i)
        ctx.rectangle(0, height * i, width, height)
        ctx.fill()
    return strip


def build():
    """Relative path under images/ -> file bytes."""
    files = {}
    for folder, scale in RESOLUTIONS.items():
        for name, width, height, frames, recipe, grain_levels in IMAGES:
            surfaces = [render_frame(recipe, width, height, scale, i, frames, grain_levels) for i in range(frames)]
            files[f"{folder}/{name}.png"] = png_bytes(stack(surfaces) if frames > 1 else surfaces[0])
            if frames > 1:
                encoded = [png_bytes(surface) for surface in surfaces]
                files[f"{folder}/{name}.astr"] = astr_bytes(encoded, surfaces[0].get_width(),
                                                            surfaces[0].get_height())
    return files


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--check", action="store_true")
    root = pathlib.Path(__file__).resolve().parents[2]
    parser.add_argument("--output", default=str(root / "resources" / "images"), help="the images folder")
    args = parser.parse_args()
    folder = pathlib.Path(args.output)
    files = build()
    if args.check:
        differing = [name for name, data in files.items()
                     if not (folder / name).is_file() or (folder / name).read_bytes() != data]
        if folder.is_dir():
            differing += [str(path.relative_to(folder)) for path in sorted(folder.rglob("*"))
                          if path.is_file() and str(path.relative_to(folder)) not in files]
        for name in differing:
            print(f"{folder / name} differs from its generator; run {pathlib.Path(__file__).name}", file=sys.stderr)
        return 1 if differing else 0
    for name, data in files.items():
        target = folder / name
        target.parent.mkdir(parents=True, exist_ok=True)
        target.write_bytes(data)
    return 0


if __name__ == "__main__":
    sys.exit(main())
