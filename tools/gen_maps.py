#!/usr/bin/env python3
"""Writes the ten map buildings (assets/Maps/<Name>.json) and their row (assets/MapLoaders.json).

Each building is a list of elements in build order; an element's reveal runs from the bottom to
the top of its meshes, so minPoint and maxPoint are computed here from the meshes themselves.
The cost of each building is chosen so that the running total of the goal targets of the won
levels finishes it at the level listed in FINISH_LEVEL; its elements share that cost by weight.

    python3 tools/gen_maps.py            # write the assets and print the finishing levels
    python3 tools/gen_maps.py --check    # only print what the finishing levels would be
"""
import argparse
import json
import math
import os

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ASSETS = os.path.join(ROOT, "assets")

# The level (won) that completes each building: the first within the first few levels, the
# tenth at the last authored level.
FINISH_LEVEL = [3, 8, 14, 20, 27, 34, 41, 48, 54, 60]

# Colours.
STONE = [0.72, 0.70, 0.68]
DARK_STONE = [0.50, 0.49, 0.52]
CREAM = [0.97, 0.91, 0.78]
WHITE = [0.96, 0.96, 0.95]
BRICK = [0.78, 0.36, 0.28]
RED_ROOF = [0.82, 0.26, 0.22]
BLUE_ROOF = [0.28, 0.42, 0.78]
SLATE = [0.36, 0.38, 0.50]
WOOD = [0.60, 0.40, 0.24]
DARK_WOOD = [0.40, 0.26, 0.16]
GLASS = [0.55, 0.80, 0.95]
GOLD = [0.98, 0.78, 0.22]
GREEN = [0.30, 0.64, 0.30]
LEAF = [0.36, 0.72, 0.34]
PINK = [0.96, 0.62, 0.66]
TEAL = [0.28, 0.70, 0.66]
COPPER = [0.40, 0.72, 0.62]
SAND = [0.93, 0.84, 0.62]
RED = [0.86, 0.22, 0.24]


def part(mesh, pos, scale, color, rot=(0, 0, 0)):
    return {"mesh": mesh, "position": [round(v, 3) for v in pos], "rotation": list(rot),
            "scale": [round(v, 3) for v in scale], "color": color}


# Builders take the bottom of the part as y.
def box(x, y, z, sx, sy, sz, color, ry=0):
    return part("box", (x, y + sy / 2, z), (sx, sy, sz), color, (0, ry, 0))


def cyl(x, y, z, r, h, color):
    return part("cylinder", (x, y, z), (2 * r, h, 2 * r), color)


def cone(x, y, z, r, h, color):
    return part("cone", (x, y, z), (2 * r, h, 2 * r), color)


def dome(x, y, z, r, color, squash=1.0):
    return part("dome", (x, y, z), (2 * r, 2 * r * squash, 2 * r), color)


def roof(x, y, z, w, d, h, color, ry=0):
    return part("roof", (x, y, z), (w, 2 * h, d), color, (0, ry, 0))


def disc(x, y, z, r, color, facing_camera=True):
    """A flat round face (a clock, a window) standing up, facing the camera (-z)."""
    return part("cylinder", (x, y, z), (2 * r, 0.12, 2 * r), color, (-90, 0, 0))


def bush(x, z, r=0.45):
    return dome(x, 0, z, r, LEAF)


def tree(x, z, h=1.6):
    return [cyl(x, 0, z, 0.12, h * 0.5, DARK_WOOD), dome(x, h * 0.4, z, h * 0.36, GREEN, 1.3)]


def lamp(x, z, h=1.4):
    return [cyl(x, 0, z, 0.06, h, DARK_STONE), dome(x, h, z, 0.16, GOLD)]


def fence(x0, x1, z, h=0.45):
    out = [box((x0 + x1) / 2, h * 0.55, z, abs(x1 - x0), 0.08, 0.08, WOOD)]
    n = max(2, int(abs(x1 - x0) / 0.6) + 1)
    for i in range(n):
        out.append(box(x0 + (x1 - x0) * i / (n - 1), 0, z, 0.1, h, 0.1, WOOD))
    return out


def windows(xs, y, z, w=0.45, h=0.6, color=GLASS):
    return [box(x, y, z, w, h, 0.08, color) for x in xs]


def el(weight, meshes, decorations=()):
    return {"weight": weight, "meshes": meshes, "decorations": list(decorations)}


# ---------------------------------------------------------------- the ten buildings

def cottage():
    return [
        el(2, [box(0, 0, 0, 4.2, 0.4, 3.2, DARK_STONE)], [bush(-2.6, -1.6), bush(2.5, -1.4, 0.35)]),
        el(4, [box(0, 0.4, 0, 3.8, 2.2, 2.8, CREAM),
               box(0, 0.4, -1.42, 0.8, 1.4, 0.08, DARK_WOOD)] +
           windows([-1.15, 1.15], 1.1, -1.42), fence(-2.8, -1.2, -2.4) + fence(1.2, 2.8, -2.4)),
        el(4, [roof(0, 2.6, 0, 4.4, 3.4, 1.5, RED_ROOF)]),
        el(2, [box(1.1, 3.0, 0.5, 0.5, 1.6, 0.5, BRICK)], tree(-3.3, 1.0)),
    ]


def bakery():
    return [
        el(2, [box(0, 0, 0, 4.8, 0.4, 3.4, DARK_STONE)], [bush(-2.9, -1.8), bush(2.9, -1.8)]),
        el(4, [box(0, 0.4, 0, 4.4, 2.0, 3.0, PINK),
               box(0, 0.4, -1.52, 1.0, 1.5, 0.08, DARK_WOOD),
               box(-1.5, 0.9, -1.52, 1.1, 0.9, 0.08, GLASS), box(1.5, 0.9, -1.52, 1.1, 0.9, 0.08, GLASS)]),
        el(2, [box(0, 2.3, -1.9, 4.6, 0.12, 0.9, RED), box(0, 2.42, -1.9, 4.6, 0.1, 0.7, WHITE)],
           lamp(-2.7, -2.2) + lamp(2.7, -2.2)),
        el(4, [box(0, 2.4, 0, 4.0, 1.7, 2.8, CREAM)] + windows([-1.2, 0, 1.2], 2.9, -1.42)),
        el(4, [roof(0, 4.1, 0, 4.6, 3.4, 1.4, BLUE_ROOF)]),
        el(2, [box(-1.2, 4.2, 0.4, 0.55, 1.8, 0.55, BRICK), box(0, 4.3, -1.75, 1.6, 0.7, 0.1, GOLD)],
           [cyl(-2.2, 0, -2.4, 0.3, 0.5, WOOD), cyl(2.2, 0, -2.4, 0.3, 0.5, WOOD)]),
    ]


def windmill():
    sails = []
    for i, a in enumerate((0, 90, 180, 270)):
        r = math.radians(a + 20)
        cx, cy = 1.55 * math.cos(r), 1.55 * math.sin(r)
        sails.append(part("box", (cx, 6.2 + cy, -1.6), (3.0, 0.55, 0.08), WHITE if i % 2 else CREAM,
                          (0, 0, a + 20)))
    return [
        el(2, [cyl(0, 0, 0, 2.4, 0.5, DARK_STONE)], fence(-3.6, -1.8, -2.8) + [bush(3.0, -2.2)]),
        el(4, [cyl(0, 0.5, 0, 1.9, 1.8, STONE), box(0, 0.5, -1.9, 0.8, 1.3, 0.1, DARK_WOOD)]),
        el(5, [cone(0, 2.3, 0, 1.75, 6.0, CREAM), cyl(0, 2.3, 0, 1.65, 2.4, CREAM)] +
           windows([0], 3.4, -1.55, 0.45, 0.6)),
        el(3, [cyl(0, 4.7, 0, 1.3, 1.2, WOOD), dome(0, 5.9, 0, 1.3, RED_ROOF, 0.9)]),
        el(4, [cyl(0, 6.05, -1.5, 0.2, 0.3, DARK_WOOD)] + sails, tree(-3.4, 1.2, 1.8)),
    ]


def lighthouse():
    out = [el(3, [cyl(0, 0, 0, 3.0, 0.7, DARK_STONE), dome(-2.2, 0.2, -1.2, 0.9, STONE),
                  dome(2.4, 0.2, -0.6, 0.7, STONE)],
              [cyl(3.6, 0, -1.6, 0.3, 0.45, WOOD), cyl(-3.4, 0, -2.0, 0.3, 0.45, WOOD)]),
           el(3, [box(1.6, 0.7, 0.6, 2.2, 1.6, 2.0, WHITE), roof(1.6, 2.3, 0.6, 2.4, 2.2, 0.8, RED_ROOF)] +
              windows([1.6], 1.2, -0.44, 0.5, 0.6))]
    y = 0.7
    for i, (r, h, c) in enumerate(((1.35, 2.0, WHITE), (1.2, 2.0, RED), (1.05, 2.0, WHITE), (0.95, 1.6, RED))):
        meshes = [cyl(0, y, 0, r, h, c)]
        if i % 2 == 0:
            meshes += windows([0], y + 0.8, -r + 0.02, 0.3, 0.5)
        out.append(el(3, meshes))
        y += h
    out.append(el(3, [cyl(0, y, 0, 1.35, 0.25, DARK_STONE), cyl(0, y + 0.25, 0, 0.8, 1.0, GLASS),
                      cyl(0, y + 0.5, 0, 0.35, 0.5, GOLD)]))
    out.append(el(2, [dome(0, y + 1.25, 0, 0.9, RED), cone(0, y + 1.95, 0, 0.15, 0.6, DARK_STONE)]))
    return out


def clock_tower():
    return [
        el(3, [box(0, 0, 0, 5.0, 0.5, 4.0, DARK_STONE), box(0, 0.5, -1.2, 3.2, 0.3, 2.4, STONE)],
           lamp(-2.2, -2.2) + lamp(2.2, -2.2)),
        el(4, [box(-1.7, 0.5, 0.3, 1.8, 2.2, 2.6, BRICK), box(1.7, 0.5, 0.3, 1.8, 2.2, 2.6, BRICK)] +
           windows([-1.7, 1.7], 1.3, -1.02, 0.5, 0.8), [bush(-2.9, -1.7), bush(2.9, -1.7)]),
        el(2, [roof(-1.7, 2.7, 0.3, 2.0, 2.8, 0.8, SLATE), roof(1.7, 2.7, 0.3, 2.0, 2.8, 0.8, SLATE)]),
        el(5, [box(0, 0.8, 0.3, 1.9, 4.6, 1.9, BRICK), box(0, 0.8, -0.68, 0.8, 1.4, 0.08, DARK_WOOD)] +
           windows([0], 3.0, -0.68, 0.5, 0.8)),
        el(4, [box(0, 5.4, 0.3, 2.2, 2.0, 2.2, CREAM), disc(0, 6.4, -0.8, 0.78, WHITE),
               box(0, 6.4, -0.92, 0.08, 0.6, 0.04, DARK_STONE), box(0.18, 6.36, -0.92, 0.4, 0.08, 0.04, DARK_STONE)]),
        el(3, [box(0, 7.4, 0.3, 2.4, 0.3, 2.4, STONE), box(0, 7.7, 0.3, 1.7, 1.3, 1.7, GOLD)]),
        el(3, [cone(0, 9.0, 0.3, 1.4, 2.6, BLUE_ROOF), cone(0, 11.4, 0.3, 0.1, 0.6, GOLD)]),
    ]


def library():
    cols = [box(x, 1.0, -1.95, 0.4, 2.6, 0.4, WHITE) for x in (-2.1, -1.05, 0.0, 1.05, 2.1)]
    return [
        el(3, [box(0, 0, 0, 6.4, 0.4, 4.6, STONE), box(0, 0.4, -0.3, 5.6, 0.3, 4.0, WHITE),
               box(0, 0.7, -0.6, 5.0, 0.3, 3.4, STONE)], [bush(-3.4, -2.4), bush(3.4, -2.4)]),
        el(5, [box(0, 1.0, 0.5, 5.0, 2.6, 2.6, SAND)] + windows([-1.6, 1.6], 1.8, -0.82, 0.6, 1.1)
           + [box(0, 1.0, -0.82, 0.9, 1.7, 0.08, DARK_WOOD)]),
        el(4, cols),
        el(3, [box(0, 3.6, -0.3, 5.4, 0.5, 3.8, WHITE)]),
        el(4, [roof(0, 4.1, -0.3, 5.6, 3.8, 1.2, TEAL)]),
        el(3, [box(0, 4.1, 0.6, 2.2, 1.4, 2.2, SAND), dome(0, 5.5, 0.6, 1.2, COPPER)],
           tree(-3.8, 1.0, 2.0) + tree(3.8, 1.0, 2.0)),
        el(2, [cone(0, 6.6, 0.6, 0.15, 0.9, GOLD), disc(0, 4.6, -2.22, 0.4, GLASS)]),
    ]


def observatory():
    return [
        el(3, [cyl(0, 0, 0, 3.2, 0.4, DARK_STONE), cyl(0, 0.4, 0, 2.9, 0.3, STONE)],
           lamp(-3.0, -2.0) + lamp(3.0, -2.0)),
        el(5, [cyl(0, 0.7, 0, 2.4, 2.4, WHITE), box(0, 0.7, -2.35, 0.9, 1.6, 0.1, DARK_WOOD)] +
           windows([-1.2, 1.2], 1.6, -2.05, 0.4, 0.7)),
        el(3, [cyl(0, 3.1, 0, 2.6, 0.3, STONE), cyl(0, 3.4, 0, 2.2, 1.4, CREAM)]),
        el(5, [dome(0, 4.8, 0, 2.2, SLATE), box(0, 4.9, -1.15, 0.7, 2.0, 0.35, DARK_STONE, 0)]),
        el(3, [part("cylinder", (0.6, 6.0, -1.0), (0.55, 2.6, 0.55), GOLD, (-50, 0, 0))]),
        el(3, [box(-2.9, 0, 1.2, 1.2, 3.6, 1.2, STONE), cone(-2.9, 3.6, 1.2, 0.85, 1.4, BLUE_ROOF),
               box(2.9, 0, 1.2, 1.2, 3.6, 1.2, STONE), cone(2.9, 3.6, 1.2, 0.85, 1.4, BLUE_ROOF)],
           [dome(0, 7.0, 0, 0.25, GOLD)]),
    ]


def museum():
    cols = [cyl(x, 1.2, -1.7, 0.26, 3.2, WHITE) for x in (-2.4, -1.45, -0.5, 0.5, 1.45, 2.4)]
    return [
        el(3, [box(0, 0, 0, 6.6, 0.4, 5.0, STONE), box(0, 0.4, -0.2, 6.2, 0.4, 4.4, WHITE),
               box(0, 0.8, -0.4, 5.8, 0.4, 3.8, STONE)], [bush(-3.6, -2.6), bush(3.6, -2.6)]),
        el(5, [box(0, 1.2, 0.6, 5.4, 3.2, 2.6, CREAM), box(0, 1.2, -0.72, 1.1, 2.0, 0.08, DARK_WOOD)]),
        el(6, cols),
        el(3, [box(0, 4.4, -0.4, 5.8, 0.5, 3.6, WHITE), box(0, 4.9, -0.4, 5.6, 0.2, 3.4, GOLD)]),
        el(4, [roof(0, 5.1, -0.4, 6.0, 3.6, 1.3, WHITE), disc(0, 5.6, -2.25, 0.4, GOLD)]),
        el(3, [box(-2.2, 5.1, 1.2, 1.6, 1.0, 1.6, CREAM), box(2.2, 5.1, 1.2, 1.6, 1.0, 1.6, CREAM),
               dome(-2.2, 6.1, 1.2, 0.8, COPPER), dome(2.2, 6.1, 1.2, 0.8, COPPER)],
           [box(-3.4, 0, -2.9, 0.6, 0.8, 0.6, STONE), dome(-3.4, 0.8, -2.9, 0.3, GOLD),
            box(3.4, 0, -2.9, 0.6, 0.8, 0.6, STONE), dome(3.4, 0.8, -2.9, 0.3, GOLD)]),
        el(2, [cone(0, 6.4, -0.4, 0.4, 1.2, GOLD)]),
    ]


def castle():
    out = [el(3, [box(0, 0, 0, 7.0, 0.4, 6.0, DARK_STONE)], [bush(-3.9, -3.2), bush(3.9, -3.2)])]
    walls = [box(0, 0.4, -2.5, 5.0, 2.4, 0.6, STONE), box(0, 0.4, 2.5, 5.0, 2.4, 0.6, STONE),
             box(-2.5, 0.4, 0, 0.6, 2.4, 5.0, STONE), box(2.5, 0.4, 0, 0.6, 2.4, 5.0, STONE),
             box(0, 0.4, -2.82, 1.2, 1.8, 0.1, DARK_WOOD)]
    out.append(el(5, walls))
    merlons = [box(x, 2.8, -2.5, 0.45, 0.45, 0.7, STONE) for x in (-1.8, -0.9, 0, 0.9, 1.8)]
    out.append(el(2, merlons))
    towers = []
    for x, z in ((-2.6, -2.6), (2.6, -2.6), (-2.6, 2.6), (2.6, 2.6)):
        towers.append(cyl(x, 0.4, z, 0.9, 3.8, STONE))
    out.append(el(5, towers))
    out.append(el(3, [cone(x, 4.2, z, 1.1, 1.8, BLUE_ROOF) for x, z in ((-2.6, -2.6), (2.6, -2.6), (-2.6, 2.6), (2.6, 2.6))]))
    out.append(el(5, [box(0, 0.4, 0.4, 2.6, 5.2, 2.6, STONE)] + windows([-0.6, 0.6], 3.6, -0.92, 0.35, 0.7)))
    out.append(el(3, [box(0, 5.6, 0.4, 2.9, 0.4, 2.9, DARK_STONE), cone(0, 6.0, 0.4, 1.7, 2.4, RED_ROOF)],
                  [cyl(0, 8.2, 0.4, 0.05, 1.4, DARK_STONE), box(0.35, 9.1, 0.4, 0.7, 0.4, 0.05, RED)]))
    out.append(el(2, [cyl(x, 6.0, z, 0.04, 1.2, DARK_STONE) for x, z in ((-2.6, -2.6), (2.6, -2.6))] +
                  [box(-2.3, 6.8, -2.6, 0.55, 0.35, 0.05, GOLD), box(2.9, 6.8, -2.6, 0.55, 0.35, 0.05, GOLD)]))
    return out


def cathedral():
    out = [el(3, [box(0, 0, 0, 7.4, 0.4, 6.4, STONE), box(0, 0.4, -0.2, 6.8, 0.3, 5.6, WHITE)],
              lamp(-3.6, -3.0) + lamp(3.6, -3.0))]
    out.append(el(5, [box(0, 0.7, 0.8, 3.4, 3.6, 4.4, CREAM), box(0, 0.7, -1.42, 1.2, 2.2, 0.08, DARK_WOOD)]))
    out.append(el(3, [roof(0, 4.3, 0.8, 3.6, 4.6, 1.4, SLATE, 90), disc(0, 3.4, -1.46, 0.6, GLASS)]))
    for sign in (-1, 1):
        x = 2.5 * sign
        out.append(el(5, [box(x, 0.7, -0.6, 1.7, 6.6, 1.7, CREAM)] + windows([x], 3.0, -1.47, 0.5, 1.2)
                      + windows([x], 5.2, -1.47, 0.5, 0.8)))
        out.append(el(3, [box(x, 7.3, -0.6, 1.9, 0.3, 1.9, WHITE), cone(x, 7.6, -0.6, 1.0, 3.0, BLUE_ROOF),
                          cone(x, 10.5, -0.6, 0.12, 0.7, GOLD)]))
    out.append(el(5, [cyl(0, 4.3, 1.6, 1.8, 1.6, CREAM)] + windows([-0.7, 0.7], 4.8, -0.16, 0.35, 0.7)))
    out.append(el(5, [cyl(0, 5.9, 1.6, 1.95, 0.3, GOLD), dome(0, 6.2, 1.6, 1.8, COPPER)]))
    out.append(el(3, [cyl(0, 8.0, 1.6, 0.45, 0.8, WHITE), dome(0, 8.8, 1.6, 0.45, GOLD),
                      cone(0, 9.2, 1.6, 0.1, 1.0, GOLD)], tree(-4.0, 1.6, 2.2) + tree(4.0, 1.6, 2.2)))
    return out


# Asset name, display name, builder, and a uniform size so that each stands taller or wider
# than the one before it.
BUILDINGS = [
    ("Cottage", "Cottage", cottage, 1.2),
    ("Bakery", "Bakery", bakery, 1.1),
    ("Windmill", "Windmill", windmill, 0.9),
    ("Lighthouse", "Lighthouse", lighthouse, 0.83),
    ("ClockTower", "Clock Tower", clock_tower, 0.8),
    ("Library", "Library", library, 1.12),
    ("Observatory", "Observatory", observatory, 1.14),
    ("Museum", "Museum", museum, 1.2),
    ("Castle", "Castle", castle, 1.2),
    ("Cathedral", "Cathedral", cathedral, 1.07),
]


def sized(elements, factor):
    for e in elements:
        for p in e["meshes"] + e["decorations"]:
            p["position"] = [round(v * factor, 3) for v in p["position"]]
            p["scale"] = [round(v * factor, 3) for v in p["scale"]]
    return elements

# ---------------------------------------------------------------- reveal heights

LOCAL_BOUNDS = {
    "box": ((-0.5, -0.5, -0.5), (0.5, 0.5, 0.5)), "cube": ((-0.5, -0.5, -0.5), (0.5, 0.5, 0.5)),
    "cylinder": ((-0.5, 0, -0.5), (0.5, 1, 0.5)), "cone": ((-0.5, 0, -0.5), (0.5, 1, 0.5)),
    "dome": ((-0.5, 0, -0.5), (0.5, 0.5, 0.5)), "roof": ((-0.5, 0, -0.5), (0.5, 0.5, 0.5)),
}


def rotate(p, euler):
    """The engine's Euler order: Z, then X, then Y (degrees)."""
    x, y, z = p
    ax, ay, az = (math.radians(a) for a in euler)
    x, y = x * math.cos(az) - y * math.sin(az), x * math.sin(az) + y * math.cos(az)
    y, z = y * math.cos(ax) - z * math.sin(ax), y * math.sin(ax) + z * math.cos(ax)
    x, z = x * math.cos(ay) + z * math.sin(ay), -x * math.sin(ay) + z * math.cos(ay)
    return x, y, z


def y_extent(p):
    lo, hi = LOCAL_BOUNDS[p["mesh"]]
    ys = []
    for cx in (lo[0], hi[0]):
        for cy in (lo[1], hi[1]):
            for cz in (lo[2], hi[2]):
                q = rotate((cx * p["scale"][0], cy * p["scale"][1], cz * p["scale"][2]), p["rotation"])
                ys.append(q[1] + p["position"][1])
    return min(ys), max(ys)


# ---------------------------------------------------------------- costs

def goal_targets():
    out = []
    for n in range(1, 61):
        with open(os.path.join(ASSETS, "Levels", f"map_{n}.json")) as f:
            level = json.load(f)
        goal = level["Goals"][0]
        # Colour goals ask for at least 200 tiles in the game.
        out.append(goal["Target"] if goal["Type"] == 1 else max(goal["Target"], 200))
    return out


def building_costs(targets):
    cumulative = [0]
    for t in targets:
        cumulative.append(cumulative[-1] + t)
    ends = [cumulative[level] for level in FINISH_LEVEL]
    return [ends[0]] + [ends[i] - ends[i - 1] for i in range(1, len(ends))]


def pace(award, authored=2):
    if award >= 350:
        return 8
    if award >= 200:
        return 5
    return authored


def finishing_levels(targets, costs):
    """Plays the spending as the upgrade screen does after each won level: whole steps, the last
    one may spend a little more than was left, and a finished building commits its tiles and the
    rest of the award goes on at the next building's pace."""
    ends = []
    total = 0
    for c in costs:
        total += c
        ends.append(total)
    filled, done = 0, [None] * len(costs)
    for level, award in enumerate(targets, start=1):
        left = award
        while left > 0:
            current = next((i for i, e in enumerate(ends) if filled < e), None)
            if current is None:
                left = 0
                break
            step = pace(left)
            spent = 0
            while left > 0:
                left = max(0, left - step)
                spent += step
                if filled + spent >= ends[current]:
                    break
            filled += spent
            if filled >= ends[current] and done[current] is None:
                done[current] = level
    return done, filled


def split(total, weights):
    raw = [total * w / sum(weights) for w in weights]
    prices = [max(1, int(r)) for r in raw]
    # Hand the rounding rest to the elements that lost most of a tile.
    order = sorted(range(len(raw)), key=lambda i: raw[i] - int(raw[i]), reverse=True)
    i = 0
    while sum(prices) < total:
        prices[order[i % len(order)]] += 1
        i += 1
    while sum(prices) > total:
        j = max(range(len(prices)), key=lambda k: prices[k])
        prices[j] -= 1
    return prices


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--check", action="store_true", help="print only, write nothing")
    args = ap.parse_args()
    targets = goal_targets()
    costs = building_costs(targets)
    done, filled = finishing_levels(targets, costs)
    loaders = []
    start = 0
    for index, ((name, title, make, factor), cost) in enumerate(zip(BUILDINGS, costs)):
        elements = sized(make(), factor)
        prices = split(cost, [e["weight"] for e in elements])
        out = []
        for e, price in zip(elements, prices):
            lows, highs = zip(*(y_extent(p) for p in e["meshes"]))
            record = {"hexaPrice": price, "minPoint": round(min(lows) - 0.02, 3),
                      "maxPoint": round(max(highs) + 0.02, 3), "meshes": e["meshes"]}
            if e["decorations"]:
                record["decorations"] = e["decorations"]
            out.append(record)
        loaders.append({"name": name, "index": index, "startNode": start, "sumHexa": cost, "mapName": title})
        start += cost
        print(f"{index} {title:12s} cost {cost:5d}  covers {loaders[-1]['startNode']:5d}-{start - 1:5d}  "
              f"{len(out)} elements  done at level {done[index]}")
        if not args.check:
            with open(os.path.join(ASSETS, "Maps", name + ".json"), "w") as f:
                f.write(dumps({"elements": out}))
    print(f"tiles spent after level 60: {filled} of {start}")
    if not args.check:
        with open(os.path.join(ASSETS, "MapLoaders.json"), "w") as f:
            f.write(dumps({"mapBuildingLoaders": loaders}))


def dumps(doc):
    """One element or loader per line, parts one per line below it."""
    text = json.dumps(doc, indent=1)
    return text + "\n"


if __name__ == "__main__":
    main()
