#!/usr/bin/env python3
"""Takes the scene of BM_StageFrameDrawn's moment as a snapshot from the game itself.

The benchmark taps the title, puts a finger on the stick at (360, 400) and steers it round a
circle of 80 px at 1.5 rad/s; it measures 240 frames from 3 s into play. This plays the same
input from a script on a store that has agreed to the terms and snapshots the middle of that
stretch (5 s after the finger went down).

    snapshot_row8.py TIPTOE OUT_DIR      writes OUT_DIR/row8.json and OUT_DIR/row8-ours.png
"""
import math
import os
import pathlib
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from agreed_store import seed_agreed_store  # noqa: E402

FRAME = 1.0 / 60.0
TAP_AT = 4.0          # after the splash; the title takes taps from 0.75 s after its load
PRESS = (360.0, 400.0)
RADIUS = 80.0
MIDDLE = 180 + 120    # frames after the press: warm-up, then half of the measured stretch


def input_script() -> str:
    lines = [f"{TAP_AT:.4f} tap 360 640"]
    down = TAP_AT + FRAME
    lines.append(f"{down:.4f} down {PRESS[0]:.0f} {PRESS[1]:.0f}")
    for frame in range(MIDDLE + 60):  # a second past the snapshot, so that play goes on
        angle = frame * FRAME * 1.5
        x = PRESS[0] + math.sin(angle) * RADIUS
        y = PRESS[1] + math.cos(angle) * RADIUS
        lines.append(f"{down + (frame + 1) * FRAME:.4f} move {x:.2f} {y:.2f}")
    return "\n".join(lines) + "\n"


def main() -> int:
    if len(sys.argv) != 3:
        print(__doc__.strip().splitlines()[-1].strip(), file=sys.stderr)
        return 2
    tiptoe, out = sys.argv[1], pathlib.Path(sys.argv[2])
    out.mkdir(parents=True, exist_ok=True)
    seed_agreed_store(out / "data")
    (out / "row8-input.txt").write_text(input_script())
    at = TAP_AT + FRAME + MIDDLE * FRAME
    cmd = [tiptoe, "--headless", "--stage", "8", "--data-dir", str(out / "data"),
           "--window", "720x1280", "--input", str(out / "row8-input.txt"),
           "--seconds", f"{at + 1.5:.2f}",
           "--snapshot", f"{at:.4f}", str(out / "row8.json"),
           "--screenshot", f"{at:.4f}", str(out / "row8-ours.png")]
    result = subprocess.run(cmd, env={**os.environ, "SDL_VIDEODRIVER": "offscreen"})
    if result.returncode != 0:
        print(f"snapshot_row8: the game exited with {result.returncode}", file=sys.stderr)
        return 1
    print(out / "row8.json")
    return 0


if __name__ == "__main__":
    sys.exit(main())
