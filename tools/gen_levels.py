#!/usr/bin/env python3
"""Writes the authored content: assets/Levels/map_1.json ... map_60.json and assets/Difficulty.json.

Run it from anywhere (python3 tools/gen_levels.py); it rewrites the files in place, so re-tuning a
level means editing the tables below and running it again. `--table` prints the level overview
instead, `--show N` draws level N's board.

The files are written in the layout the game's own writer uses (records of plain values on one
line), so a file read and written back by the game stays byte for byte the same.
"""

import argparse
import json
import math
import pathlib

ROOT = pathlib.Path(__file__).resolve().parent.parent
ASSETS = ROOT / "assets"

EASY, MEDIUM, HARD = 0, 1, 2
DIFFICULTY_NAMES = {EASY: "Easy", MEDIUM: "Medium", HARD: "Hard"}
ANY_COLOR = 1
COLOR_GOALS = [4, 5, 6, 7, 8, 9]  # Red .. Aqua; every clear counts, the type only sets the look
STATE_OPEN, STATE_RV = 0, 1
GIFT_PASS_KEY, GIFT_COINS = 8, 4  # LockHighRise pays a pass key, Ice pays 10 coins

MAX_COL = 4  # nine columns fit a portrait screen
MAX_COLOR_INDEX = 7  # the tile palettes hold eight colours


# --- Board geometry --------------------------------------------------------------------------
# Slots sit in columns 1.8 apart; odd columns (-1 and 1 alike) sit half a row higher. In axial
# coordinates (q = col, r = row - floor(col / 2)) neighbours are one step apart.

def world(row, col):
    return 1.8 * col, 2.0 * row + (1.0 if col % 2 else 0.0)


def axial(row, col):
    return col, row - col // 2


def hexdist(a, b):
    (q1, r1), (q2, r2) = axial(*a), axial(*b)
    dq, dr = q2 - q1, r2 - r1
    return (abs(dq) + abs(dr) + abs(dq + dr)) // 2


GRID = [(r, c) for r in range(-9, 10) for c in range(-MAX_COL, MAX_COL + 1)]


def hexagon(radius, centre=(0, 0)):
    return {p for p in GRID if hexdist(p, centre) <= radius}


def ring(radius, hole, centre=(0, 0)):
    return hexagon(radius, centre) - hexagon(hole, centre)


def ellipse(a, b, cz=0.0):
    """Slots whose centre lies in an ellipse of half-width a and half-height b (world units)."""
    out = set()
    for p in GRID:
        x, z = world(*p)
        if (x / a) ** 2 + ((z - cz) / b) ** 2 <= 1.0001:
            out.add(p)
    return out


def diamond(a, b):
    out = set()
    for p in GRID:
        x, z = world(*p)
        if abs(x) / a + abs(z) / b <= 1.0001:
            out.add(p)
    return out


def columns(spec):
    """spec: {col: (first row, count)}, mirrored onto the negative columns."""
    cells = set()
    for col, (first, count) in spec.items():
        for c in {col, -col}:
            cells |= {(first + i, c) for i in range(count)}
    return cells


def star(radius):
    """A hexagon with arms: the centre hexagon plus straight arms reaching `radius`."""
    cells = hexagon(1)
    for dq, dr in [(1, 0), (-1, 0), (0, 1), (0, -1), (1, -1), (-1, 1)]:
        for k in range(2, radius + 1):
            q, r = dq * k, dr * k
            cells.add((r + q // 2, q))
    return cells


def annulus(inner, outer, cz=0.0, floor=None):
    """Slots between two circles around (0, cz), optionally only those at or above z = floor."""
    out = set()
    for p in GRID:
        x, z = world(*p)
        d = math.hypot(x, z - cz)
        if inner <= d <= outer and (floor is None or z >= floor):
            out.add(p)
    return out


# The outlines, by name. Each is a set of (row, col) around column 0; the comment gives the
# number of slots.
OUTLINES = {
    # small boards
    "column block": lambda: columns({0: (0, 5), 1: (0, 4)}),  # 13
    "star": lambda: star(2),  # 13
    "wide bar": lambda: columns({0: (0, 3), 1: (0, 3), 2: (0, 3)}),  # 15
    "twin lobes": lambda: hexagon(1, (0, -2)) | hexagon(1, (0, 2)) | {(0, 0), (1, 0)},  # 16
    "small diamond": lambda: diamond(4.5, 7),  # 17
    "ring": lambda: ring(2, 0),  # 18
    "hexagon": lambda: hexagon(2),  # 19
    # middle boards
    "gapped columns": lambda: columns({0: (0, 5), 1: (0, 4), 2: (0, 5)}) - {(2, 1), (2, -1)},  # 21
    "small wide oval": lambda: ellipse(6.5, 4.2),  # 23
    "tall oval": lambda: ellipse(4.5, 6.5),  # 25
    "flower": lambda: hexagon(2) | star(3),  # 25
    "wide hexagon": lambda: hexagon(2) | columns({3: (-1, 3)}),  # 25
    "arch": lambda: annulus(3.5, 8.4, cz=-1.0, floor=-0.5),  # 26
    "medium oval": lambda: ellipse(6.5, 5.2),  # 27
    "heart": lambda: (hexagon(2, (1, -1)) | hexagon(2, (1, 1)) | {(-2, 0), (-1, 0)})
    - {(3, 0), (-1, 2), (-1, -2), (3, -2), (3, 2)},  # 27
    "capsule": lambda: hexagon(2) | hexagon(2, (1, 0)) | hexagon(2, (2, 0)),  # 29
    "big ring": lambda: ring(3, 1),  # 30
    # large boards
    "oval ring": lambda: ellipse(7.3, 6) - ellipse(2, 2.5),  # 32
    "double ring": lambda: ring(2, 0, (0, -2)) | ring(2, 0, (0, 2)),  # 33
    "wide oval": lambda: ellipse(7.3, 4.6),  # 33
    "twin hexagons": lambda: hexagon(2, (0, -2)) | hexagon(2, (0, 2)) - {(2, 0), (-2, 0)},  # 35
    "cross": lambda: columns({0: (-3, 7), 1: (-3, 6)}) | columns({2: (-1, 3), 3: (-1, 2), 4: (-1, 3)}),  # 35
    "hourglass": lambda: ellipse(7.3, 7) - {(0, -4), (0, 4), (0, -3), (0, 3), (-1, -3), (-1, 3),
                                             (1, -4), (1, 4), (-1, -4), (-1, 4), (0, -2), (0, 2)},  # 35
    "diamond": lambda: diamond(7.3, 9) - {(4, 0), (-4, 0)},  # 35
    "big oval ring": lambda: ellipse(7.3, 7) - ellipse(2, 2.5),  # 36
    "big hexagon": lambda: hexagon(3),  # 37
    "ladder": lambda: columns({0: (0, 5), 1: (0, 4), 2: (0, 5), 3: (0, 4), 4: (0, 5)})
    - {(1, 1), (1, -1), (2, 3), (2, -3)},  # 37
    "crown": lambda: columns({0: (0, 5), 1: (0, 4), 2: (0, 4), 3: (0, 4), 4: (0, 5)}),  # 39
    "full oval": lambda: ellipse(7.3, 6.7),  # 39
    "wide big hexagon": lambda: hexagon(3) | columns({4: (0, 2)}),  # 41
}


def normalise(cells):
    low = min(r for r, _ in cells)
    return sorted(((r - low, c) for r, c in cells))


def connected(cells):
    cells = set(cells)
    start = next(iter(cells))
    seen, todo = {start}, [start]
    while todo:
        p = todo.pop()
        for q in cells:
            if q not in seen and hexdist(p, q) == 1:
                seen.add(q)
                todo.append(q)
    return len(seen) == len(cells)


# --- The levels ------------------------------------------------------------------------------
# One row per level: outline, RV slots (0..2), obstacles ("L" chain lock, "G" gift paying a pass
# key, "C" gift paying coins), and an optional goal override (type, target). Goal targets follow
# from the level number unless overridden, every fifth level a longer peak and the level after it
# a shorter breather; the bands follow from the level's knob (LEVEL_KNOBS below).

LEVELS = [
    # 1-10: learning the sort on small boards, easy records, few colours
    ("column block", 0, ""),
    ("star", 0, ""),
    ("wide bar", 0, ""),
    ("twin lobes", 0, ""),
    ("hexagon", 0, ""),
    ("small diamond", 0, ""),
    ("ring", 0, ""),
    ("gapped columns", 0, ""),
    ("small wide oval", 0, ""),
    ("wide hexagon", 0, ""),
    # 11-20: medium bands arrive, the first ad slots, locks and gifts
    ("tall oval", 0, ""),
    ("flower", 0, "L"),
    ("arch", 1, ""),
    ("heart", 0, "G"),
    ("medium oval", 0, "L"),
    ("capsule", 0, "C"),
    ("big ring", 1, ""),
    ("oval ring", 0, "LG"),
    ("wide oval", 1, "C"),
    ("double ring", 1, "L"),
    # 21-30: large boards, five colours, colour goals
    ("twin hexagons", 1, "G"),
    ("ladder", 0, "LC"),
    ("big hexagon", 1, ""),
    ("cross", 1, "L"),
    ("hourglass", 2, "G"),
    ("diamond", 0, "C"),
    ("big oval ring", 1, "LG"),
    ("crown", 1, ""),
    ("full oval", 2, "L"),
    ("wide big hexagon", 2, "GC"),
    # 31-45: hard bands at the end of a level
    ("oval ring", 1, "L"),
    ("big ring", 2, ""),
    ("twin hexagons", 1, "GC"),
    ("ladder", 2, "L"),
    ("full oval", 2, "LG"),
    ("double ring", 1, "C"),
    ("diamond", 2, "LL"),
    ("crown", 1, "G"),
    ("big oval ring", 1, "LC"),
    ("big hexagon", 2, "LGC"),
    ("cross", 1, "L"),
    ("wide oval", 2, "G"),
    ("full oval", 1, "LC"),
    ("hourglass", 2, ""),
    ("wide big hexagon", 2, "LLG"),
    # 46-60: six colours, medium and hard records only
    ("twin hexagons", 1, "C"),
    ("crown", 2, "LG"),
    ("ladder", 1, "GC"),
    ("big ring", 2, "L"),
    ("full oval", 2, "LGC"),
    ("big oval ring", 2, "LG"),
    ("diamond", 1, "LC"),
    ("hourglass", 2, "G"),
    ("crown", 2, "LL"),
    ("wide big hexagon", 2, "LGC"),
    ("oval ring", 2, "C"),
    ("cross", 2, "LG"),
    ("double ring", 2, "LC"),
    ("big hexagon", 2, "LG"),
    ("wide big hexagon", 2, "LLGC"),
]

GOAL_OVERRIDES = {
    # level: (goal type, target); colour goals always ask for at least 200 in the game
    23: (4, 210), 28: (6, 230), 33: (5, 250), 38: (7, 270), 43: (8, 290),
    48: (9, 310), 53: (4, 330), 58: (6, 350),
}


def is_peak(level):
    return level % 5 == 0


def is_breather(level):
    return level > 1 and level % 5 == 1


def round5(x):
    return int(5 * round(x / 5.0))


def goal_target(level):
    n = level - 1
    target = 30 + 4.5 * n + 0.035 * n * n
    if is_peak(level):
        target *= 1.15
    elif is_breather(level):
        target *= 0.9
    return round5(target)


# --- Bands ------------------------------------------------------------------------------------
# Every level runs through the same four bands, each harder than the one before: easy records with
# few colours, medium, hard, and a last hard band with every colour and the top-run recolouring
# (MaxTypesInStack 4). A level's knob (LEVEL_KNOBS, 0 to 2) decides how soon, counted in tiles
# spawned as a share of the goal target, the harder bands take over: at 0 the medium band starts
# after 1.5 targets' worth of tiles (a won level hardly gets there), at 1 the last band is in force
# after 0.3 of a target. Beyond 1 the bands stay so and the goal grows instead, up to twice its
# length at 2: a big board holds out for long, so only a longer level tests it.

BAND_LADDER = [
    # (MaxTypesInStack, MaxTypes, difficulty, start at knob 0, start at knob 1)
    (1, 3, EASY, 0.0, 0.0),
    (2, 4, MEDIUM, 1.5, 0.1),
    (3, 5, HARD, 3.0, 0.2),
    (4, 7, HARD, 4.5, 0.3),
]

# Calibrated with the strategic bot of `tessel sim` so that the win rate falls smoothly from the
# first level to the last (docs/balance.md has the command, the table and the plot).
LEVEL_KNOBS = [
    0.554, 0.387, 0.61, 0.66, 0.709, 0.57, 0.677, 0.689, 0.787, 0.806,
    0.702, 0.726, 0.764, 0.774, 0.828, 0.765, 0.75, 0.751, 0.887, 0.817,
    0.952, 0.801, 0.906, 0.864, 0.811, 0.844, 0.786, 0.988, 0.907, 0.916,
    0.781, 0.781, 0.918, 0.826, 0.883, 0.824, 0.856, 0.966, 0.799, 0.879,
    0.878, 0.908, 0.945, 0.84, 1.123, 0.97, 1.366, 0.822, 0.803, 0.915,
    0.811, 0.885, 0.844, 1.571, 1.013, 0.806, 0.882, 0.853, 0.898, 1.174,
]


def goal_stretch(level):
    return 1.0 + max(0.0, LEVEL_KNOBS[level - 1] - 1.0)


def bands(level, target):
    knob = min(1.0, LEVEL_KNOBS[level - 1])
    starts = [a + (b - a) * knob for (_, _, _, a, b) in BAND_LADDER]
    out = []
    previous = 0
    for i, (in_stack, types, difficulty, _, _) in enumerate(BAND_LADDER):
        end = starts[i + 1] if i + 1 < len(BAND_LADDER) else starts[i] + 1.5
        # The first band lasts at least 20 tiles; each later one at least 10 more than the last.
        hex_count = max(round5(target * end), 20 if i == 0 else previous + 10)
        previous = hex_count
        out.append({
            "HexCount": hex_count,
            "MaxTypesInStack": in_stack,
            "MaxTypes": types,
            "HalfHexProbability": 0,
            "Difficulty": difficulty,
        })
    return out


def pick_spread(candidates, count, taken):
    """`count` cells from `candidates` (best first), keeping picks apart from each other."""
    picks = []
    for min_gap in (3, 2, 1):
        for p in candidates:
            if len(picks) == count:
                return picks
            if p in taken or p in picks:
                continue
            if all(hexdist(p, q) >= min_gap for q in picks + list(taken)):
                picks.append(p)
    return picks


def place_locks(cells, rv_count, obstacles):
    centre_x = 0.0
    centre_z = sum(world(*p)[1] for p in cells) / len(cells)

    def reach(p):
        x, z = world(*p)
        return math.hypot(x - centre_x, z - centre_z)

    # Ad slots go to the far corners, away from the tray; obstacles sit between edge and centre.
    far_first = sorted(cells, key=lambda p: (-world(*p)[1] - abs(world(*p)[0]) * 0.5, p[1]))
    if rv_count == 2:
        # A mirrored pair, so the board keeps its symmetry.
        side = next(p for p in far_first if p[1] < 0 and (p[0], -p[1]) in cells)
        rv = [side, (side[0], -side[1])]
    else:
        rv = far_first[:rv_count]
    mid_first = sorted(cells, key=lambda p: (abs(reach(p) - 4.5), p[0], p[1]))
    spots = pick_spread(mid_first, len(obstacles), set(rv))
    return rv, list(zip(obstacles, spots))


def spread_costs(target, count):
    """Chain lock costs between 30 and 120 tiles, well below the goal target."""
    high = min(120, round5(target * 0.45))
    low = max(30, round5(high * 0.5))
    if count == 1:
        return [round5((low + high) / 2)]
    return [round5(low + (high - low) * i / (count - 1)) for i in range(count)]


def level_record(level):
    outline, rv_count, obstacle_kinds = LEVELS[level - 1]
    cells = normalise(OUTLINES[outline]())
    goal_type, target = GOAL_OVERRIDES.get(level, (ANY_COLOR, goal_target(level)))
    target = round5(target * goal_stretch(level))
    rv, obstacles = place_locks(cells, rv_count, obstacle_kinds)
    # The level's overall difficulty (not read by the game): the band in force when a goal's
    # worth of tiles has been spawned.
    thresholds = bands(level, target)
    difficulty = next((b for b in thresholds if b["HexCount"] > target), thresholds[-1])["Difficulty"]

    record = {
        "LevelMode": 0,
        "Time": 0,
        "Moves": 0,
        "PreCreatedHex": 0,
        "FlipTime": 0.5,
        "TutorialSteps": 1 if level == 1 else 0,
        "Goals": [{"Type": goal_type, "Target": target}],
        # The first-level guide points at the middle slot.
        "CellsForTutorial": [{"x": 1, "y": 0}] if level == 1 else [],
        "Difficulty": difficulty,
        "Thresholds": thresholds,
        "LevelData": {
            "Cells": [{
                "Row": r,
                "Col": c,
                "Types": [],
                "Cost": 0,
                "CoinCost": 0,
                "NeighbourSortPriority": 0,
                "RequiredType": 0,
                "State": STATE_RV if (r, c) in rv else STATE_OPEN,
            } for r, c in cells],
            "Pieces": [],
        },
    }
    if obstacles:
        # Locks open part-way through the level; several locks open one after another.
        lock_costs = spread_costs(target, sum(1 for kind, _ in obstacles if kind == "L"))
        out = []
        for kind, (r, c) in obstacles:
            if kind == "L":
                out.append({"Row": r, "Col": c, "Kind": "ChainLock", "Cost": lock_costs.pop(0)})
            else:
                steps = 2 if level < 30 else 3
                gift = GIFT_PASS_KEY if kind == "G" else GIFT_COINS
                out.append({"Row": r, "Col": c, "Kind": "Gift", "GiftType": gift, "Steps": steps})
        record["Obstacles"] = out
    return record


# --- Difficulty records ----------------------------------------------------------------------
# Easy: short stacks of few colours that mostly match the board. Medium: taller stacks, more
# colours. Hard: short stacks of several colours that seldom match, so that stacks stay mixed and
# hold their slots. A colour-count value of -1 means the band's MaxTypesInStack.

DIFFICULTY = {
    "listDifficultConfigs": [
        {
            "difficultyType": EASY,
            "percentMatchHexaColorOnMap": 80,
            "percentNowMatchHexaColorOnMapInNeed": 75,
            "percentSameColorTypeInColumn": [
                {"percent": 55, "value": 1},
                {"percent": 30, "value": 2},
                {"percent": 15, "value": -1},
            ],
            "percentAmountHexaInColumn": [
                {"percent": 45, "valueMin": 2, "valueMax": 3},
                {"percent": 55, "valueMin": 3, "valueMax": 4},
            ],
        },
        {
            "difficultyType": MEDIUM,
            "percentMatchHexaColorOnMap": 65,
            "percentNowMatchHexaColorOnMapInNeed": 60,
            "percentSameColorTypeInColumn": [
                {"percent": 35, "value": 1},
                {"percent": 40, "value": 2},
                {"percent": 25, "value": -1},
            ],
            "percentAmountHexaInColumn": [
                {"percent": 35, "valueMin": 3, "valueMax": 4},
                {"percent": 45, "valueMin": 4, "valueMax": 6},
                {"percent": 20, "valueMin": 5, "valueMax": 7},
            ],
        },
        {
            "difficultyType": HARD,
            "percentMatchHexaColorOnMap": 20,
            "percentNowMatchHexaColorOnMapInNeed": 10,
            "percentSameColorTypeInColumn": [
                {"percent": 20, "value": 2},
                {"percent": 80, "value": -1},
            ],
            "percentAmountHexaInColumn": [
                {"percent": 50, "valueMin": 2, "valueMax": 3},
                {"percent": 50, "valueMin": 3, "valueMax": 5},
            ],
        },
    ]
}


# --- Writing ---------------------------------------------------------------------------------

def is_plain(value):
    return not isinstance(value, (dict, list)) or len(value) == 0


def prints_inline(value):
    if is_plain(value):
        return True
    children = value.values() if isinstance(value, dict) else value
    for child in children:
        if is_plain(child):
            continue
        if isinstance(value, list) or not isinstance(child, list):
            return False
        if not all(is_plain(g) for g in child):
            return False
    return True


def dump_inline(value):
    return json.dumps(value)


def dump(value, depth=0):
    if prints_inline(value):
        return dump_inline(value)
    pad = "  " * (depth + 1)
    if isinstance(value, dict):
        items = [f"{pad}{json.dumps(k)}: {dump(v, depth + 1)}" for k, v in value.items()]
        return "{\n" + ",\n".join(items) + "\n" + "  " * depth + "}"
    items = [pad + dump(v, depth + 1) for v in value]
    return "[\n" + ",\n".join(items) + "\n" + "  " * depth + "]"


def check(level, record):
    cells = [(c["Row"], c["Col"]) for c in record["LevelData"]["Cells"]]
    assert len(set(cells)) == len(cells), f"level {level}: two slots in one place"
    assert all(abs(c) <= MAX_COL for _, c in cells), f"level {level}: too wide"
    assert connected(cells), f"level {level}: the board falls apart"
    rv = [c for c in record["LevelData"]["Cells"] if c["State"] == STATE_RV]
    assert len(rv) <= 2, f"level {level}: more than two ad slots"
    target = record["Goals"][0]["Target"]
    for band in record["Thresholds"]:
        assert band["MaxTypes"] <= MAX_COLOR_INDEX
    locked = {(c["Row"], c["Col"]) for c in rv}
    locked |= {(o["Row"], o["Col"]) for o in record.get("Obstacles", [])}
    for o in record.get("Obstacles", []):
        spot = (o["Row"], o["Col"])
        assert spot in cells and spot not in {(c["Row"], c["Col"]) for c in rv}
        if o["Kind"] == "ChainLock":
            assert 30 <= o["Cost"] <= 120 and o["Cost"] < target, f"level {level}: lock cost"
        else:
            # A gift opens when stacks next to it clear, so it needs open neighbours.
            open_next = [p for p in cells if hexdist(p, spot) == 1 and p not in locked]
            assert len(open_next) >= 2, f"level {level}: a gift with no room around it"


def overview():
    lines = ["level | slots | outline | goal | bands (HexCount/MaxTypesInStack/MaxTypes/difficulty)"
             " | RV | obstacles"]
    for level in range(1, len(LEVELS) + 1):
        record = level_record(level)
        goal = record["Goals"][0]
        goal_text = ("any " if goal["Type"] == ANY_COLOR else f"type {goal['Type']} ") + str(goal["Target"])
        band_text = ", ".join(
            f"{b['HexCount']}/{b['MaxTypesInStack']}/{b['MaxTypes']}/{DIFFICULTY_NAMES[b['Difficulty']][0]}"
            for b in record["Thresholds"])
        rv = sum(1 for c in record["LevelData"]["Cells"] if c["State"] == STATE_RV)
        obstacles = " ".join(
            f"lock {o['Cost']}" if o["Kind"] == "ChainLock" else
            ("gift key" if o["GiftType"] == GIFT_PASS_KEY else "gift coins") + f" x{o['Steps']}"
            for o in record.get("Obstacles", []))
        lines.append(f"{level} | {len(record['LevelData']['Cells'])} | {LEVELS[level - 1][0]} | "
                     f"{goal_text} | {band_text} | {rv} | {obstacles}")
    return "\n".join(lines)


def draw(level):
    record = level_record(level)
    marks = {(c["Row"], c["Col"]): ("R" if c["State"] == STATE_RV else "o")
             for c in record["LevelData"]["Cells"]}
    for o in record.get("Obstacles", []):
        marks[(o["Row"], o["Col"])] = "L" if o["Kind"] == "ChainLock" else "G"
    zs = sorted({world(*p)[1] for p in marks}, reverse=True)
    rows = []
    for z in zs:
        line = ""
        for c in range(-MAX_COL, MAX_COL + 1):
            hit = [m for p, m in marks.items() if p[1] == c and world(*p)[1] == z]
            line += f" {hit[0]} " if hit else "   "
        rows.append(line.rstrip())
    return "\n".join(rows)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--table", action="store_true", help="print the level overview")
    parser.add_argument("--show", type=int, metavar="N", help="draw the board of level N")
    args = parser.parse_args()
    if args.table:
        print(overview())
        return
    if args.show:
        print(draw(args.show))
        return
    levels_dir = ASSETS / "Levels"
    levels_dir.mkdir(parents=True, exist_ok=True)
    for level in range(1, len(LEVELS) + 1):
        record = level_record(level)
        check(level, record)
        (levels_dir / f"map_{level}.json").write_text(dump(record) + "\n")
    (ASSETS / "Difficulty.json").write_text(dump(DIFFICULTY) + "\n")
    print(f"wrote {len(LEVELS)} levels and the difficulty records under {ASSETS}")


if __name__ == "__main__":
    main()
