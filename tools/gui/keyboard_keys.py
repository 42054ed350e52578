"""The on-screen keyboard under the pages, written by make_gui.py, and its
key images.

The keyboard ("keyboard") plays 61 keys from note 36 (C2) to 96 (C7): key i
writes the velocity of its press to the internal parameter
"KeyboardNote<37 + i>" and lights while that parameter is above 0, so notes
from the host and the computer keyboard show on it too.

Its images lie in resources/gui_xml/keyboard/<resolution>/, one pressed
("down") and one released ("up") image per key, named
key_<up|down>_<note>_bounds_<x>_<x end>.png. Every resolution's file names
carry the same x positions, in the units the GUI file is written in (200 %),
so the folder listed gives the keys' places whichever resolution is current;
the images themselves follow the resolution. Every key image is as high as
the keyboard: a black key's image is transparent below the black key, a
white key's image is cut out where a black key lies over it, so that the
alpha hit test reaches the key behind. Colours are the skin's.

The functions take make_gui's module (gui) for its writers and constants.
"""
import struct
import zlib

FIRST_NOTE = 36
KEY_COUNT = 61
FIRST_PARAM = "KeyboardNote%d" % (FIRST_NOTE + 1)
FOLDER = "gui_xml/keyboard"  # under the resources folder, then the resolution's folder
TITLE = "Keyboard"

# The keyboard band under the pages, at 100 %: the keys, then a margin.
BAND_H = 56
MARGIN = 6
KEYBOARD_H = BAND_H - MARGIN

# At 200 %, in pixels.
WHITE_W = 54
KEY_H = 2 * KEYBOARD_H
BLACK_W = 32
BLACK_H = KEY_H * 5 // 8
GAP = 2  # between white keys, and around a black key's cut-out
# Centre of a black key from the edge between its two white keys, by pitch class.
BLACK_SHIFT = {1: -6, 3: 6, 6: -7, 8: 0, 10: 7}
BLACK_CLASSES = set(BLACK_SHIFT)


def is_black(note):
    return note % 12 in BLACK_CLASSES


def key_places():
    """note -> (x, width) at 200 %, x from the keyboard's left."""
    places, white = {}, 0
    for note in range(FIRST_NOTE, FIRST_NOTE + KEY_COUNT):
        if is_black(note):
            centre = white * WHITE_W + BLACK_SHIFT[note % 12]
            places[note] = (centre - BLACK_W // 2, BLACK_W)
        else:
            places[note] = (white * WHITE_W, WHITE_W)
            white += 1
    return places


def keyboard_width():
    """Width of the keys at 200 %."""
    x, w = key_places()[FIRST_NOTE + KEY_COUNT - 1]
    return x + w


def argb(colour):
    value = int(colour, 16)
    return ((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF, (value >> 24) & 0xFF)


def png(width, height, pixel):
    """An 8-bit RGBA PNG of pixel(x, y) -> (r, g, b, a), IHDR, IDAT and IEND only."""
    raw = bytearray()
    for y in range(height):
        raw.append(0)
        for x in range(width):
            raw.extend(pixel(x, y))

    def chunk(tag, payload):
        body = tag + payload
        return struct.pack(">I", len(payload)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(raw), 9))
            + chunk(b"IEND", b""))


def key_image(note, pressed, scale, colours):
    """The image of a key at a resolution's scale (1 at 200 %)."""
    places = key_places()
    x0, w0 = places[note]
    width, height = max(1, int(round(w0 * scale))), max(1, int(round(KEY_H * scale)))
    clear = (0, 0, 0, 0)
    edge = argb(colours["TRACK"])
    if is_black(note):
        body = argb(colours["ACCENT"] if pressed else colours["RECESS"])
        bottom = int(round(BLACK_H * scale))
        rim = max(1, int(round(GAP * scale)))

        def black(x, y):
            if y >= bottom:
                return clear
            if x < rim or x >= width - rim or y >= bottom - rim:
                return edge
            return body
        return png(width, height, black)
    body = argb(colours["ACCENT"] if pressed else colours["TEXT"])
    gap = max(1, int(round(GAP * scale)))
    # The black keys over this white key: their spans (with a gap) in this image's pixels.
    cuts = []
    for other in (note - 1, note + 1):
        if other in places and is_black(other):
            bx, bw = places[other]
            cuts.append((int(round((bx - GAP - x0) * scale)), int(round((bx + bw + GAP - x0) * scale))))
    cut_bottom = int(round((BLACK_H + GAP) * scale))

    def white(x, y):
        if x >= width - gap:
            return clear
        if y < cut_bottom and any(left <= x < right for left, right in cuts):
            return clear
        if y >= height - gap:
            return edge
        return body
    return png(width, height, white)


def key_files(resolutions, colours):
    """Path under the resources folder -> PNG bytes, for every resolution and key."""
    files = {}
    places = key_places()
    largest = int(resolutions[-1][:-1])
    for resolution in resolutions:
        scale = int(resolution[:-1]) / largest
        for note in range(FIRST_NOTE, FIRST_NOTE + KEY_COUNT):
            x, w = places[note]
            for role, pressed in (("up", False), ("down", True)):
                name = "key_%s_%d_bounds_%d_%d.png" % (role, note, x, x + w)
                files["%s/%s/%s" % (FOLDER, resolution, name)] = key_image(note, pressed, scale, colours)
    return files


def build_keyboard(gui, parent, width, top):
    """The keyboard centred in the band at top (100 %) of the parent."""
    keys_w = keyboard_width() // gui.WRITE_SCALE
    x = (width - keys_w) // 2
    y = top
    return gui.sub(parent, "keyboard", title=TITLE, x=gui.px(x), y=gui.px(y), w=gui.px(keys_w),
                   h=gui.px(KEYBOARD_H), param=FIRST_PARAM, img_path=FOLDER + "/__SIZE__",
                   midi_first=str(FIRST_NOTE), nb_keys=str(KEY_COUNT), only_200p_images="0")
