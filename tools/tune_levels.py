#!/usr/bin/env python3
"""Calibrates the level knobs of gen_levels.py against the strategic bot of `tessel sim`.

Each round writes the sixty levels into a scratch folder with every level at one knob value,
plays them with `tessel sim`, and then picks for each level the knob at which the measured win
rate crosses the level's aim (interpolated between the knob values tried). With `--around` the
values tried are offsets from each level's present knob, for a finer second pass. `--write` puts
the result into LEVEL_KNOBS of gen_levels.py; run gen_levels.py afterwards.

    python3 tools/tune_levels.py --tessel build/release/src/app/tessel --games 100 --write
    python3 tools/tune_levels.py --tessel ... --games 200 --around --knobs=-0.04,0,0.04 --write
"""

import argparse
import importlib.util
import json
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile

HERE = pathlib.Path(__file__).resolve().parent
ROOT = HERE.parent


def load_generator():
    spec = importlib.util.spec_from_file_location("gen_levels", HERE / "gen_levels.py")
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


def aim(gen, level):
    """The win rate a level should have: from 98% at level 1 down to 42% at level 60, a little
    lower at every fifth level (a peak) and higher at the level after it (a breather)."""
    rate = 0.98 - 0.56 * (level - 1) / 59
    if gen.is_peak(level):
        rate -= 0.03
    elif gen.is_breather(level):
        rate += 0.05
    return min(0.99, rate)


def write_levels(gen, folder, knobs):
    assets = folder / "assets"
    if assets.exists():
        shutil.rmtree(assets)
    shutil.copytree(ROOT / "assets", assets)
    gen.ASSETS = assets
    gen.LEVEL_KNOBS = list(knobs)
    argv = sys.argv
    sys.argv = ["gen_levels.py"]
    try:
        gen.main()
    finally:
        sys.argv = argv
    return assets


def play(tessel, assets, levels, games, jobs, seed, report):
    command = [str(tessel), "--assets", str(assets), "--seed", str(seed), "sim", "--levels", levels,
               "--games", str(games), "--bot", "greedy", "--jobs", str(jobs), "--json", str(report)]
    subprocess.run(command, check=True, stdout=subprocess.DEVNULL)
    with open(report) as f:
        return {s["level"]: s["winRate"] for s in json.load(f)["summary"]}


def crossing(points, target):
    """The knob where the (knob, rate) curve, made non-increasing, reaches `target`."""
    points = sorted(points)
    rates = []
    for _, r in points:
        rates.append(min(r, rates[-1]) if rates else r)
    knobs = [k for k, _ in points]
    if target >= rates[0]:
        return knobs[0]
    for (k0, r0), (k1, r1) in zip(zip(knobs, rates), zip(knobs[1:], rates[1:])):
        if r0 >= target >= r1:
            return k0 if r0 == r1 else k0 + (k1 - k0) * (r0 - target) / (r0 - r1)
    return knobs[-1]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--tessel", required=True, help="the tessel executable (a release build)")
    parser.add_argument("--games", type=int, default=100, help="games per level and knob value")
    parser.add_argument("--jobs", type=int, default=8)
    parser.add_argument("--seed", type=int, default=7, help="seed of the calibration runs")
    parser.add_argument("--knobs", default="0,0.15,0.3,0.45,0.6,0.8,1.0,1.3,1.6,2.0",
                        help="knob values to try, comma separated")
    parser.add_argument("--around", action="store_true",
                        help="the knob values are offsets from each level's present knob")
    parser.add_argument("--write", action="store_true", help="store the knobs in gen_levels.py")
    args = parser.parse_args()

    gen = load_generator()
    tried = [float(k) for k in args.knobs.split(",")]
    present = list(gen.LEVEL_KNOBS)
    rates = {level: [] for level in range(1, len(gen.LEVELS) + 1)}
    with tempfile.TemporaryDirectory() as scratch:
        folder = pathlib.Path(scratch)
        for value in tried:
            if args.around:
                knobs = [min(2.0, max(0.0, k + value)) for k in present]
            else:
                knobs = [value] * len(gen.LEVELS)
            assets = write_levels(gen, folder, knobs)
            measured = play(args.tessel, assets, f"1-{len(gen.LEVELS)}", args.games, args.jobs,
                            args.seed, folder / "report.json")
            for level, rate in measured.items():
                rates[level].append((knobs[level - 1], rate))
            print(f"knob {value:+.2f}: " + " ".join(f"{100 * measured[l]:.0f}" for l in sorted(measured)),
                  file=sys.stderr)
    knobs = [round(crossing(rates[level], aim(gen, level)), 3) for level in sorted(rates)]
    for level in sorted(rates):
        curve = " ".join(f"{k:.2f}:{100 * r:.0f}" for k, r in rates[level])
        print(f"level {level:2}: aim {100 * aim(gen, level):.0f}%  knob {knobs[level - 1]:.3f}   {curve}")
    if args.write:
        path = HERE / "gen_levels.py"
        text = path.read_text()
        rows = ",\n    ".join(", ".join(f"{k}" for k in knobs[i:i + 10]) for i in range(0, len(knobs), 10))
        text, n = re.subn(r"LEVEL_KNOBS = \[.*?\]\n", f"LEVEL_KNOBS = [\n    {rows},\n]\n", text, count=1,
                          flags=re.S)
        if n != 1:
            sys.exit("tune_levels.py: LEVEL_KNOBS not found in gen_levels.py")
        path.write_text(text)
        print("LEVEL_KNOBS written to gen_levels.py; run python3 tools/gen_levels.py", file=sys.stderr)


if __name__ == "__main__":
    main()
