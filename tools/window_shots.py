#!/usr/bin/env python3
"""Screenshots of the home screen, a level and the lose popup at several window sizes.

Drives `tessel drive --render --memory --size WxH` (needs SDL_VIDEODRIVER=offscreen without a
display) and writes docs/screenshots/window-WxH-{home,level,lose}.png.

    tools/window_shots.py build/play/src/app/tessel [540x960 1280x720 ...]
"""
import json
import os
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SIZES = ["540x960", "360x640", "1080x1920", "1280x720", "1920x1080"]


class Drive:
    def __init__(self, tessel, size):
        env = dict(os.environ)
        env.setdefault("SDL_VIDEODRIVER", "offscreen")
        env.setdefault("SDL_AUDIODRIVER", "dummy")
        self.p = subprocess.Popen(
            [tessel, "--assets", os.path.join(ROOT, "assets"), "--seed", "7", "drive",
             "--memory", "--render", "--size", size],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, env=env)

    def send(self, **cmd):
        self.p.stdin.write(json.dumps(cmd) + "\n")
        self.p.stdin.flush()
        answer = json.loads(self.p.stdout.readline())
        if not answer.get("ok"):
            raise SystemExit(f"{cmd} -> {answer}")
        return answer

    def close(self):
        self.send(cmd="quit")
        self.p.wait()


def around(row, col):
    side = row + 1 if col & 1 else row - 1
    return [(row + 1, col), (row - 1, col), (row, col + 1), (side, col + 1), (row, col - 1),
            (side, col - 1)]


def lose(d):
    """Fills every slot but one with tiles no neighbours share, then fills the last one."""
    board = d.send(cmd="state")["board"]
    order = [(s["row"], s["col"]) for s in board if not s["locked"]]
    color = {}
    for p in order:
        used = {color[n] for n in around(*p) if n in color}
        color[p] = next(c for c in range(16) if c not in used)
    last = order[-1]
    for p in order[:-1]:
        d.send(cmd="setStack", row=p[0], col=p[1], colors=[color[p]])
    tray = d.send(cmd="state")["tray"]
    d.send(cmd="setTray", stacks=[[color[last]] for _ in tray])
    d.send(cmd="drop", tray=0, row=last[0], col=last[1])
    d.send(cmd="settle")
    d.send(cmd="advance", seconds=1)


def main():
    tessel = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build/play/src/app/tessel")
    sizes = sys.argv[2:] or SIZES
    out = os.path.join(ROOT, "docs", "screenshots")
    for size in sizes:
        d = Drive(tessel, size)
        d.send(cmd="scene", index=1)
        d.send(cmd="advance", seconds=2)
        d.send(cmd="screenshot", path=os.path.join(out, f"window-{size}-home.png"))
        d.send(cmd="start", level=3)
        d.send(cmd="settle")
        d.send(cmd="advance", seconds=2)
        d.send(cmd="screenshot", path=os.path.join(out, f"window-{size}-level.png"))
        lose(d)
        d.send(cmd="screenshot", path=os.path.join(out, f"window-{size}-lose.png"))
        d.close()
        print(f"{size}: home, level, lose")


if __name__ == "__main__":
    main()
