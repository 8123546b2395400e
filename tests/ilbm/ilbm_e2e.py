#!/usr/bin/env python3
"""End-to-end check: the real program shows an Amiga IFF ILBM picture.

A packed 2-plane ILBM of three colour stripes is written under an Amiga
picture name ("amiga.iff"; the loader itself decides by content),
the program is started on it in Xvfb, and the screenshot must show each
stripe's exact colour over (nearly) its whole area.

    ilbm_e2e.py --program PATH --version X.Y.Z [--artifacts DIR]

Uses the virtual display and viewer of tests/e2e/glimmet_e2e.py.
"""

import argparse
import os
import struct
import subprocess
import sys
import time

sys.dont_write_bytecode = True  # nothing written beside the sources
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
import glimmet_e2e as e2e  # noqa: E402

WIDTH, HEIGHT = 192, 96
STRIPES = [(0xE0, 0x30, 0x10), (0x20, 0xC0, 0x40), (0x30, 0x50, 0xF0)]


def chunk(name, data):
    return name + struct.pack(">I", len(data)) + data + (b"\0" if len(data) & 1 else b"")


def stripes_ilbm():
    """Three vertical stripes of indices 1, 2 and 3; ByteRun1, literal runs."""
    bmhd = struct.pack(">HHhhBBBBHBBhh", WIDTH, HEIGHT, 0, 0, 2, 0, 1, 0x80, 0, 1, 1, WIDTH, HEIGHT)
    cmap = bytes([0, 0, 0]) + b"".join(bytes(c) for c in STRIPES)
    body = b""
    for _ in range(HEIGHT):
        for plane in range(2):
            row = bytearray(WIDTH // 8)
            for x in range(WIDTH):
                if ((x // 64 + 1) >> plane) & 1:
                    row[x // 8] |= 0x80 >> (x % 8)
            body += bytes([len(row) - 1]) + bytes(row)
    chunks = chunk(b"BMHD", bmhd) + chunk(b"CMAP", cmap) + chunk(b"BODY", body)
    return b"FORM" + struct.pack(">I", 4 + len(chunks)) + b"ILBM" + chunks


def rgb_pixels(png, x, y, width, height):
    done = subprocess.run(["convert", png, "-crop", "%dx%d+%d+%d" % (width, height, x, y),
                           "+repage", "-depth", "8", "rgb:-"], capture_output=True, timeout=20)
    e2e.check(done.returncode == 0, "convert failed: %s" % done.stderr.decode(errors="replace"))
    data = done.stdout
    return [tuple(data[i:i + 3]) for i in range(0, len(data) - 2, 3)]


def check_ilbm(display, program, scratch, artifacts):
    picture = os.path.join(scratch, "amiga.iff")
    with open(picture, "wb") as f:
        f.write(stripes_ilbm())
    viewer = e2e.Viewer(display, program, scratch).start(picture)
    try:
        viewer.wait_title(e2e.TITLE_PREFIX + " - [%s] - Created by: Tarquel" % picture)
        time.sleep(0.5)  # the first frame
        png = display.screenshot(os.path.join(artifacts, "e2e_ilbm.png"))
        pixels = rgb_pixels(png, *viewer.geometry())
        for colour in STRIPES:
            shown = sum(1 for p in pixels if p == colour)
            e2e.check(shown >= 0.9 * (WIDTH // 3) * HEIGHT,
                      "the stripe of colour %s shows on %d pixels only" % (colour, shown))
    finally:
        viewer.stop()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--program", required=True, help="the glimmet executable")
    parser.add_argument("--version", required=True, help="the program's version, e.g. 1.4.0")
    parser.add_argument("--artifacts", default=None, help="folder for screenshots")
    parser.add_argument("--timeout", type=int, default=55, help="seconds for the check")
    args = parser.parse_args()
    e2e.TITLE_PREFIX = "Glimmet v%s.%s" % tuple(args.version.split(".")[:2])
    return e2e.run_on_display("ilbm", check_ilbm, args.program, args.artifacts, args.timeout,
                              tools=("Xvfb", "xdotool", "import", "convert"))


if __name__ == "__main__":
    sys.exit(main())
