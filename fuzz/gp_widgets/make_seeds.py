#!/usr/bin/env python3
"""Writes the named seeds of fuzz_gp_widgets into corpus/ (see the input
layout in fuzz_gp_widgets.cpp): the canon library's configuration tree, one
of another library with ranges and odd labels, and captured files with a
JPEG and a CRW, one path without its NULs."""
import os
import struct

# Name selectors below this many are the fuzzer's known widget names, in
# its order: zoom, ownername, artist, firmwareversion, then the setting
# table's widget names.
KNOWN = ["zoom", "ownername", "artist", "firmwareversion",
         "shootingmode", "autoexposuremode", "expprogram", "imageformat", "imagequality",
         "flashmode", "beep", "iso", "isospeed", "aperture", "f-number", "shutterspeed",
         "shutterspeed2", "exposurecompensation", "exposurebiascompensation", "whitebalance",
         "flashcompensation", "flashexposurecompensation", "macro", "macromode", "contrast",
         "saturation", "sharpness"]
SECTION, MENU, RADIO, TEXT, TOGGLE, RANGE = range(6)


def label(text):
    data = text.encode()
    assert len(data) < 0x80
    return bytes([len(data)]) + data


def name(text):
    return bytes([KNOWN.index(text)])


def menu(widget, choices, value, kind=MENU):
    out = bytes([kind]) + name(widget) + bytes([len(choices)])
    for choice in choices:
        out += label(choice)
    return out + bytes([choices.index(value)])


def text(widget, value):
    return bytes([TEXT]) + name(widget) + label(value)


def toggle(widget, value):
    return bytes([TOGGLE]) + name(widget) + bytes([value])


def range_(widget, low, high, step, value):
    return bytes([RANGE]) + name(widget) + struct.pack("<4f", low, high, step, value)


def section():
    return bytes([SECTION, len(KNOWN) + 8]) + b"Settings"


def block(mode=1, size=0, quality=5, fmt=2, iso=0x48, av=0x28, tv=0x68, comp=0x18):
    b = bytearray(48)
    b[0], b[1], b[2], b[3] = quality, fmt, size, mode
    b[8], b[9] = iso, av
    b[10], b[11] = tv, comp
    return bytes(b)


def widgets(before, wanted, zoom_max, zoom_to, tree, comma=1):
    return (b"\x00" + before + wanted + bytes([comma]) + struct.pack("<HH", zoom_max, zoom_to)
            + tree)


def files(folder, name_bytes, picture, repeat=0, progress=3, behaviour=b""):
    path = name_bytes.ljust(128, b"\0")[:128] + folder.ljust(1024, b"\0")[:1024]
    return (b"\x01" + path + b"\x00" + bytes([repeat << 4 | progress])
            + struct.pack("<H", len(picture))
            + picture + behaviour)


CANON = (section()
         + menu("shootingmode", ["AUTO", "P", "Tv", "Av", "M", "A-DEP", "Bulb"], "P")
         + menu("shutterspeed", ["Bulb", "15", "8", "3.2", "1", "0.3", "1/4", "1/60", "1/250"], "1/60")
         + menu("aperture", ["2.0", "2.8", "4.0", "5.6", "8.0"], "4.0")
         + menu("iso", ["50", "100", "200", "400"], "100")
         + menu("exposurecompensation", ["+2", "+1 1/2", "+1/3", "0", "-1/3", "-2"], "0")
         + menu("imageformat", ["RAW", "Small Normal JPEG", "Large Fine JPEG"], "Large Fine JPEG")
         + menu("flashmode", ["Flash off", "Flash on", "Flash auto"], "Flash off")
         + menu("beep", ["Beep off", "Beep on"], "Beep on")
         + text("zoom", "12")
         + text("ownername", "J\u00fcrgen M\u00fcller-L\u00fcdenscheidt, Fotograf")
         + text("firmwareversion", "1.0.1.0"))

OTHER = (range_("aperture", 2.0, 8.0, 0.1, 2.8)
         + range_("exposurebiascompensation", -2.0, 2.0, 0.333, 0.7)
         + menu("f-number", ["f/2.8", "F4", "f/5,6"], "F4", RADIO)
         + menu("shutterspeed2", ["30\"", "0.008s", "1/125", "Bulb"], "0.008s", RADIO)
         + toggle("macro", 1)
         + range_("zoom", 0.0, 100000.0, 1.0, 70000.0)
         + text("artist", "owner\x1b[2J\nsecond line"))

SEEDS = {
    "canon_g2_tree": widgets(block(), block(mode=3, tv=0x70, av=0x30, comp=0x1B), 40, 24, CANON),
    "other_library_ranges": widgets(block(), block(mode=2, av=0x30), 0, 65000, OTHER),
    "jpeg_file": files(b"/DCIM/100CANON", b"IMG_0001.JPG",
                       b"\xff\xd8\xff\xe1" + bytes(range(200)) + b"\xff\xd9", repeat=3),
    "crw_file_unterminated": files(b"/" + b"D" * 1100, b"A" * 124 + b".crw",
                                   b"II\x1a\x00\x00\x00HEAPCCDR" + bytes(300),
                                   progress=0, behaviour=b"\x00\xdd\x00"),
}

here = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus")
os.makedirs(here, exist_ok=True)
for seed, data in SEEDS.items():
    with open(os.path.join(here, seed), "wb") as out:
        out.write(data)
