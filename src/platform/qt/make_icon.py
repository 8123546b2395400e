#!/usr/bin/env python3
"""Draws the program icon and writes it as glimmet_icon.xpm.

The icon is 32 x 32 pixels in the 16-colour palette of the classic VGA
display (plus a transparent background): a page of text with a folded
corner, a link button on one of its lines, and a glimmering star over its
lower right corner. Run it again after changing the drawing.
"""

SIZE = 32
PALETTE = {
    " ": "None",
    "k": "#000000",  # black
    "w": "#FFFFFF",  # white
    "s": "#C0C0C0",  # silver
    "g": "#808080",  # gray
    "n": "#000080",  # navy
    "b": "#0000FF",  # blue
    "t": "#008080",  # teal
    "y": "#FFFF00",  # yellow
    "o": "#808000",  # olive
}

img = [[" "] * SIZE for _ in range(SIZE)]


def put(x, y, c):
    if 0 <= x < SIZE and 0 <= y < SIZE:
        img[y][x] = c


def hline(x0, x1, y, c):
    for x in range(x0, x1 + 1):
        put(x, y, c)


def vline(x, y0, y1, c):
    for y in range(y0, y1 + 1):
        put(x, y, c)


# The page: white with a black outline and a folded top right corner.
LEFT, TOP, RIGHT, BOTTOM, FOLD = 4, 1, 24, 29, 6
for y in range(TOP, BOTTOM + 1):
    hline(LEFT, RIGHT, y, "w")
for i in range(FOLD):
    # cut the corner away
    hline(RIGHT - FOLD + 1 + i, RIGHT, TOP + i, " ")
hline(LEFT, RIGHT - FOLD, TOP, "k")
vline(LEFT, TOP, BOTTOM, "k")
hline(LEFT, RIGHT, BOTTOM, "k")
vline(RIGHT, TOP + FOLD, BOTTOM, "k")
for i in range(FOLD + 1):
    put(RIGHT - FOLD + i, TOP + i, "k")  # the fold's diagonal edge
# the folded flap, shaded
for i in range(1, FOLD):
    for x in range(RIGHT - FOLD, RIGHT - FOLD + i):
        put(x, TOP + i, "s")
hline(RIGHT - FOLD, RIGHT, TOP + FOLD, "k")
vline(RIGHT - FOLD, TOP, TOP + FOLD, "k")
# a soft shadow to the right and below
vline(RIGHT + 1, TOP + FOLD + 1, BOTTOM + 1, "g")
hline(LEFT + 1, RIGHT + 1, BOTTOM + 1, "g")

# Lines of text.
for y, x1 in ((5, 16), (8, 20), (11, 18), (17, 20), (20, 14), (23, 17), (26, 12)):
    hline(LEFT + 3, x1, y, "n")
# A link button on one line: a small raised box with a blue label.
hline(LEFT + 3, LEFT + 14, 13, "w")
hline(LEFT + 3, LEFT + 14, 15, "g")
for y in (13, 14, 15):
    put(LEFT + 2, y, "w" if y < 15 else "g")
    put(LEFT + 15, y, "g")
for y in (14,):
    hline(LEFT + 3, LEFT + 14, y, "s")
    hline(LEFT + 5, LEFT + 12, y, "b")
hline(LEFT + 2, LEFT + 15, 16, "k")
vline(LEFT + 16, 13, 16, "k")

# The glimmer: a four-pointed star centred at (23, 22).
CX, CY = 23, 22
ARM = 7
for d in range(-ARM, ARM + 1):
    half = max(0, (ARM - abs(d)) // 3)
    for e in range(-half, half + 1):
        put(CX + d, CY + e, "y")
        put(CX + e, CY + d, "y")
for d in range(-ARM, ARM + 1):
    half = max(0, (ARM - abs(d)) // 3)
    # olive rim along the arms
    for x, y in ((CX + d, CY - half - 1), (CX + d, CY + half + 1),
                 (CX - half - 1, CY + d), (CX + half + 1, CY + d)):
        if img[y][x] != "y":
            put(x, y, "o")
for d in (1, 2, 3):
    for sx, sy in ((1, 1), (1, -1), (-1, 1), (-1, -1)):
        if d < 3:
            put(CX + sx * d, CY + sy * d, "y")
        else:
            put(CX + sx * d, CY + sy * d, "o")
put(CX, CY, "w")
put(CX - 1, CY, "w")
put(CX + 1, CY, "w")
put(CX, CY - 1, "w")
put(CX, CY + 1, "w")

used = sorted({c for row in img for c in row})
assert len(used) <= 16, used
with open("glimmet_icon.xpm", "w") as f:
    f.write("/* XPM */\n")
    f.write("/* The program icon, 32 x 32 in 16 colours. Made by make_icon.py. */\n")
    f.write("static const char *const glimmet_icon_xpm[] = {\n")
    f.write(f'"{SIZE} {SIZE} {len(used)} 1",\n')
    for c in used:
        f.write(f'"{c} c {PALETTE[c]}",\n')
    for i, row in enumerate(img):
        f.write('"' + "".join(row) + '"' + (",\n" if i < SIZE - 1 else "\n"))
    f.write("};\n")
