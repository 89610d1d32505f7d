#!/usr/bin/env python3
"""Draws the game's icon, a stack of hexagon tiles, as dist/icons/tessel.svg and as PNGs in the
sizes desktops look for. Standard library only; the outputs are committed, so building never
needs Python. Run again after changing the picture: python3 tools/make_icons.py"""
import math
import os
import struct
import zlib

SIZES = [16, 24, 32, 48, 64, 128, 256, 512]
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "dist", "icons")

# Bottom tile first; each tile shows its top face and, below it, three side faces.
TILES = ["#2bb5a6", "#2bb5a6", "#f2a33a", "#f2a33a", "#e8577a"]
RADIUS = 0.45       # of the hexagon, in icon widths
SQUASH = 0.58       # the top face seen from above at a slant
THICK = 0.075       # one tile's height on screen
CENTRE_X = 0.5


def shade(colour, factor):
    r, g, b = (int(colour[i:i + 2], 16) for i in (1, 3, 5))
    return "#%02x%02x%02x" % tuple(max(0, min(255, round(c * factor))) for c in (r, g, b))


def hexagon(cx, cy):
    return [(cx + RADIUS * math.cos(math.radians(a)), cy + RADIUS * SQUASH * math.sin(math.radians(a)))
            for a in range(0, 360, 60)]


def shapes():
    """(colour, polygon) in painting order, coordinates in [0, 1] with y down."""
    top_extent = RADIUS * SQUASH * math.sin(math.radians(60))
    height = 2 * top_extent + THICK * len(TILES)
    bottom_cy = 0.5 + height / 2 - top_extent - THICK
    out = []
    for i, colour in enumerate(TILES):
        cy = bottom_cy - i * THICK
        v = hexagon(cx=CENTRE_X, cy=cy)
        down = lambda p: (p[0], p[1] + THICK)
        # The lower half of the outline (0, 60, 120 and 180 degrees) pushed down is the sides.
        seam = lambda p: (p[0], p[1] + THICK * 0.82)
        for (a, b), factor in (((0, 1), 0.78), ((1, 2), 0.64), ((2, 3), 0.52)):
            out.append((shade(colour, factor), [v[a], v[b], down(v[b]), down(v[a])]))
            # A dark seam at the foot of each tile keeps tiles of one colour apart.
            out.append((shade(colour, factor * 0.62), [seam(v[a]), seam(v[b]), down(v[b]), down(v[a])]))
        out.append((colour, v))
    # A light rim on the top tile's face.
    top = hexagon(CENTRE_X, bottom_cy - (len(TILES) - 1) * THICK)
    cx, cy = CENTRE_X, bottom_cy - (len(TILES) - 1) * THICK
    inner = [(cx + (x - cx) * 0.72, cy + (y - cy) * 0.72) for x, y in top]
    out.append((shade(TILES[-1], 1.1), inner))
    return out


def svg():
    parts = ['<svg xmlns="http://www.w3.org/2000/svg" width="512" height="512" viewBox="0 0 512 512">']
    for colour, poly in shapes():
        points = " ".join("%.2f,%.2f" % (x * 512, y * 512) for x, y in poly)
        parts.append('  <polygon fill="%s" points="%s"/>' % (colour, points))
    parts.append("</svg>")
    return "\n".join(parts) + "\n"


def raster(size, ss=4):
    """RGBA bytes: every polygon filled on a grid ss times finer, then averaged down."""
    n = size * ss
    palette = [(0, 0, 0, 0)]
    grid = [bytearray(n) for _ in range(n)]
    for colour, poly in shapes():
        palette.append(tuple(int(colour[i:i + 2], 16) for i in (1, 3, 5)) + (255,))
        index = len(palette) - 1
        pts = [(x * n, y * n) for x, y in poly]
        ys = [p[1] for p in pts]
        for row in range(max(0, int(min(ys))), min(n, int(max(ys)) + 1)):
            y = row + 0.5
            xs = []
            for (x0, y0), (x1, y1) in zip(pts, pts[1:] + pts[:1]):
                if (y0 <= y < y1) or (y1 <= y < y0):
                    xs.append(x0 + (y - y0) * (x1 - x0) / (y1 - y0))
            xs.sort()
            for a, b in zip(xs[0::2], xs[1::2]):
                lo, hi = max(0, math.ceil(a - 0.5)), min(n, math.floor(b - 0.5) + 1)
                if hi > lo:
                    grid[row][lo:hi] = bytes([index]) * (hi - lo)
    pixels = bytearray()
    for py in range(size):
        rows = grid[py * ss:(py + 1) * ss]
        for px in range(size):
            r = g = b = a = 0
            for line in rows:
                for s in line[px * ss:(px + 1) * ss]:
                    cr, cg, cb, ca = palette[s]
                    r += cr * ca
                    g += cg * ca
                    b += cb * ca
                    a += ca
            if a:
                pixels += bytes((round(r / a), round(g / a), round(b / a), round(a / (ss * ss))))
            else:
                pixels += b"\0\0\0\0"
    return bytes(pixels)


def png(size, rgba):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    stride = size * 4
    raw = b"".join(b"\0" + rgba[y * stride:(y + 1) * stride] for y in range(size))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main():
    os.makedirs(OUT, exist_ok=True)
    with open(os.path.join(OUT, "tessel.svg"), "w") as f:
        f.write(svg())
    for size in SIZES:
        with open(os.path.join(OUT, "tessel-%d.png" % size), "wb") as f:
            f.write(png(size, raster(size)))


if __name__ == "__main__":
    main()
