#!/usr/bin/env python3
"""Draws the window's three pictures, each at 32 x 32 and 16 x 16 pixels.

Run from anywhere; it writes beside itself:
  window-32.png window-16.png  the window icon: a spreadsheet page with a grey
                               cell grid and a large slanted X (256 colours)
  find-32.png find-16.png      a yellow folder with a magnifying glass (16 colours)
  stop-32.png stop-16.png      a red octagonal stop sign saying STOP (16 colours)
  window.ico                   the window icon for the Windows executable:
                               8 bits per pixel with a transparency mask
  find.ico stop.ico            the button pictures of the Win32 window, both
                               sizes, each with its transparency mask

The PNGs are palette images (8 and 4 bits per pixel) with one transparent
entry; the pixels are hard-edged, every one of them either opaque or clear,
as an icon with a transparency mask has them. Only the standard library.
"""
import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))

# The classic 16-colour set; index 0 is the transparent entry in the PNGs.
CLEAR = None
BLACK, MAROON, GREEN, OLIVE, NAVY, TEAL = (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (0, 128, 128)
SILVER, GRAY, RED, LIME, YELLOW = (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0)
BLUE, AQUA, WHITE = (0, 0, 255), (0, 255, 255), (255, 255, 255)
SIXTEEN = [BLACK, MAROON, GREEN, OLIVE, NAVY, TEAL, SILVER, GRAY, RED, LIME, YELLOW, BLUE, AQUA, WHITE]


class Canvas:
    def __init__(self, size):
        self.size = size
        self.pixels = [[CLEAR] * size for _ in range(size)]

    def paint(self, colour, inside):
        """Sets every pixel whose centre satisfies inside(x, y)."""
        for row in range(self.size):
            for col in range(self.size):
                if inside(col + 0.5, row + 0.5):
                    self.pixels[row][col] = colour

    def rect(self, colour, left, top, right, bottom):
        self.paint(colour, lambda x, y: left <= x <= right and top <= y <= bottom)

    def frame(self, colour, left, top, right, bottom):
        """A one-pixel outline on the pixels at the rectangle's edges."""
        for col in range(left, right + 1):
            self.pixels[top][col] = self.pixels[bottom][col] = colour
        for row in range(top, bottom + 1):
            self.pixels[row][left] = self.pixels[row][right] = colour

    def stroke(self, colour, x0, y0, x1, y1, width):
        def near(x, y):
            dx, dy = x1 - x0, y1 - y0
            t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / (dx * dx + dy * dy)))
            return math.hypot(x - (x0 + t * dx), y - (y0 + t * dy)) <= width / 2
        self.paint(colour, near)

    def disc(self, colour, cx, cy, radius):
        self.paint(colour, lambda x, y: math.hypot(x - cx, y - cy) <= radius)

    def glyphs(self, colour, rows_of_each, left, top, gap):
        for glyph in rows_of_each:
            for dy, line in enumerate(glyph):
                for dx, mark in enumerate(line):
                    if mark == "#":
                        self.pixels[top + dy][left + dx] = colour
            left += len(glyph[0]) + gap

    def colours(self):
        return {c for line in self.pixels for c in line if c is not CLEAR}


def window_icon(size):
    c = Canvas(size)
    big = size == 32
    left, top, right, bottom = (3, 1, 28, 30) if big else (1, 0, 14, 15)
    c.rect(WHITE, left, top, right + 1, bottom + 1)
    step = 5 if big else 3
    for x in range(left + step, right, step):
        for y in range(top + 1, bottom):
            c.pixels[y][x] = SILVER
    for y in range(top + step, bottom, step):
        for x in range(left + 1, right):
            c.pixels[y][x] = SILVER
    c.frame(GRAY, left, top, right, bottom)
    # The X leans forward like an italic capital: both strokes are sheared to the right at the top.
    width = 4.2 if big else 2.3
    if big:
        c.stroke(GREEN, 11, 5, 20, 27, width)
        c.stroke(GREEN, 26, 5, 6, 27, width)
    else:
        c.stroke(GREEN, 5.5, 2.5, 10, 13.5, width)
        c.stroke(GREEN, 13, 2.5, 3, 13.5, width)
    return c


def find_picture(size):
    c = Canvas(size)
    s = size / 32
    # The folder: its tab, the back, and the front flap a shade lighter.
    c.rect(OLIVE, 1 * s, 6 * s, 12 * s, 9 * s)
    c.rect(OLIVE, 1 * s, 8 * s, 23 * s, 28 * s)
    c.rect(YELLOW, 2 * s, 12 * s, 22 * s, 27 * s)
    c.stroke(BLACK, 1 * s, 28.5 * s, 23.5 * s, 28.5 * s, max(1.0, s * 1.2))
    # The magnifying glass over the folder's upper right: lens, rim, handle.
    cx, cy, r = 20 * s, 13 * s, 7.5 * s
    c.stroke(MAROON, cx + r * 0.6, cy + r * 0.6, 30.5 * s, 29.5 * s, 4 * s if size == 32 else 2.2)
    c.disc(BLACK, cx, cy, r)
    c.disc(AQUA, cx, cy, r - (2 * s if size == 32 else 1.2))
    c.disc(WHITE, cx - r * 0.35, cy - r * 0.35, r * 0.28)
    return c


STOP_5X7 = {
    "S": [".####", "#....", "#....", ".###.", "....#", "....#", "####."],
    "T": ["#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."],
    "O": [".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."],
    "P": ["####.", "#...#", "#...#", "####.", "#....", "#....", "#...."],
}
STOP_3X5 = {
    "S": ["###", "#..", "###", "..#", "###"],
    "T": ["###", ".#.", ".#.", ".#.", ".#."],
    "O": ["###", "#.#", "#.#", "#.#", "###"],
    "P": ["###", "#.#", "###", "#..", "#.."],
}


def stop_picture(size):
    c = Canvas(size)
    centre = size / 2

    def octagon(apothem):
        def inside(x, y):
            dx, dy = abs(x - centre), abs(y - centre)
            return dx <= apothem and dy <= apothem and (dx + dy) / math.sqrt(2) <= apothem
        return inside

    a = centre - 0.2
    c.paint(MAROON, octagon(a))
    if size == 32:
        c.paint(WHITE, octagon(a - 1))
        c.paint(RED, octagon(a - 2))
    else:
        # No room for the white rim: the word needs nearly the full width.
        c.paint(RED, octagon(a - 0.8))
    font = STOP_5X7 if size == 32 else STOP_3X5
    glyphs = [font[ch] for ch in "STOP"]
    width = sum(len(g[0]) for g in glyphs) + len(glyphs) - 1
    height = len(glyphs[0])
    c.glyphs(WHITE, glyphs, (size - width + 1) // 2, (size - height) // 2, 1)
    return c


def png(canvas, palette, bits):
    index = {colour: i + 1 for i, colour in enumerate(palette)}
    size = canvas.size
    rows = b""
    for line in canvas.pixels:
        values = [0 if p is CLEAR else index[p] for p in line]
        if bits == 4:
            packed = bytes((values[i] << 4) | values[i + 1] for i in range(0, size, 2))
        else:
            packed = bytes(values)
        rows += b"\0" + packed

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    entries = [BLACK] + palette
    return (b"\x89PNG\r\n\x1a\n"
            + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, bits, 3, 0, 0, 0))
            + chunk(b"PLTE", b"".join(bytes(e) for e in entries))
            + chunk(b"tRNS", b"\0" + b"\xff" * len(palette))
            + chunk(b"IDAT", zlib.compress(rows, 9))
            + chunk(b"IEND", b""))


def ico(canvases, palette):
    """An icon file of 8-bit palette images, each with its AND mask."""
    index = {colour: i for i, colour in enumerate(palette)}
    images = []
    for canvas in canvases:
        size = canvas.size
        header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 8, 0, 0, 0, 0, 256, 0)
        colour_table = b"".join(bytes((b, g, r, 0)) for r, g, b in palette) + b"\0" * 4 * (256 - len(palette))
        xor = b""
        mask = b""
        mask_stride = ((size + 31) // 32) * 4
        for line in reversed(canvas.pixels):
            xor += bytes(0 if p is CLEAR else index[p] for p in line)
            row = bytearray(mask_stride)
            for col, p in enumerate(line):
                if p is CLEAR:
                    row[col // 8] |= 0x80 >> (col % 8)
            mask += bytes(row)
        images.append((size, header + colour_table + xor + mask))
    offset = 6 + 16 * len(images)
    directory = struct.pack("<HHH", 0, 1, len(images))
    for size, data in images:
        directory += struct.pack("<BBBBHHII", size, size, 0, 0, 1, 8, len(data), offset)
        offset += len(data)
    return directory + b"".join(data for _, data in images)


def write(name, data):
    with open(os.path.join(HERE, name), "wb") as out:
        out.write(data)


def main():
    windows = [window_icon(32), window_icon(16)]
    window_palette = sorted(set().union(*(w.colours() for w in windows)))
    for w in windows:
        write("window-%d.png" % w.size, png(w, window_palette, 8))
    write("window.ico", ico(windows, [BLACK] + [c for c in window_palette if c != BLACK]))
    for name, draw in (("find", find_picture), ("stop", stop_picture)):
        for size in (32, 16):
            canvas = draw(size)
            assert canvas.colours() <= set(SIXTEEN)
            write("%s-%d.png" % (name, size), png(canvas, SIXTEEN, 4))
        write("%s.ico" % name, ico([draw(32), draw(16)], SIXTEEN))


if __name__ == "__main__":
    main()
