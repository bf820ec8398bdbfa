#!/usr/bin/env python3
"""Draws row 8 mid-play in our engine and in the Godot 3 rebuild, interleaved, and prints both
medians and their ratio at each size.

    side_by_side.py TIPTOE_BENCH PEER_PROJECT_DIR [--rounds 3] [--godot godot3]
                    [--windowed TIPTOE SNAPSHOT_DIR]

All run under Mesa's llvmpipe with 4 rasterising threads: ours on SDL's offscreen driver
(BM_StageFrameDrawn, 240 frames, finished with glFinish: nothing is presented), the peer in a
Godot window on Xvfb with vsync off and no frame cap (240 frames after 60 warm-up frames, the
median of the intervals between frames, each of which includes its present to the X server).
With --windowed, ours also plays the same input in a window on Xvfb (SNAPSHOT_DIR is what
snapshot_row8.py wrote: its store and input script) and reports the median work of 240 frames
from the benchmark's moment, its present included (the run is held to 60 frames per second;
the sleep after the present is not counted): the like-for-like figure beside the peer's.
"""
import argparse
import json
import os
import re
import statistics
import subprocess
import sys

SIZES = [(720, 1280), (450, 800)]
SOFTWARE_GL = {"LIBGL_ALWAYS_SOFTWARE": "1", "LP_NUM_THREADS": "4", "GALLIUM_DRIVER": "llvmpipe"}


def ours(bench):
    out = subprocess.run(
        [bench, "--benchmark_filter=BM_StageFrameDrawn/", "--benchmark_format=json"],
        env={**os.environ, **SOFTWARE_GL}, capture_output=True, text=True, check=True).stdout
    times = {}
    for b in json.loads(out)["benchmarks"]:
        w, h = (int(v) for v in b["name"].split("/")[1:3])
        if b.get("error_occurred"):
            raise SystemExit(f"side_by_side: {b['name']}: {b.get('error_message')}")
        times[(w, h)] = b["real_time"]  # ms per frame (the benchmark's unit)
    return times


def peer(godot, project, size):
    w, h = size
    cmd = ["xvfb-run", "-a", "-s", f"-screen 0 {w + 16}x{h + 16}x24", godot, "--audio-driver",
           "Dummy", "--path", project, "--resolution", f"{w}x{h}", "--", "--frames", "240",
           "--warmup", "60"]
    out = subprocess.run(cmd, env={**os.environ, **SOFTWARE_GL}, capture_output=True, text=True,
                         timeout=300).stdout
    m = re.search(r"peer_frame_ms_median ([0-9.]+) size (\d+)x(\d+) .* driver (\S+) renderer (.*)", out)
    if not m:
        raise SystemExit(f"side_by_side: the peer printed no figure at {w}x{h}:\n{out[-2000:]}")
    if (int(m[2]), int(m[3])) != size or m[4] != "GLES2" or "llvmpipe" not in m[5]:
        raise SystemExit(f"side_by_side: the peer ran at {m[2]}x{m[3]} on {m[4]} / {m[5]}")
    return float(m[1])


def ours_windowed(tiptoe, snapshot_dir, size):
    w, h = size
    start = 4.0 + 1 / 60 + 3.0  # snapshot_row8's tap, the press, then 3 s of play
    stats = os.path.join(snapshot_dir, f"frame-stats-{w}x{h}.json")
    cmd = ["xvfb-run", "-a", "-s", f"-screen 0 {w + 16}x{h + 16}x24", tiptoe, "--stage", "8",
           "--data-dir", os.path.join(snapshot_dir, "data"), "--window", f"{w}x{h}",
           "--input", os.path.join(snapshot_dir, "row8-input.txt"),
           "--seconds", f"{start + 4.05:.3f}", "--frame-stats", f"{start:.4f}", stats]
    run = subprocess.run(cmd, env={**os.environ, **SOFTWARE_GL}, capture_output=True, text=True,
                         timeout=300)
    if run.returncode != 0:
        raise SystemExit(f"side_by_side: the windowed game exited with {run.returncode}:\n"
                         f"{run.stderr[-2000:]}")
    with open(stats) as f:
        recorded = json.load(f)
    if recorded["frames"] < 200:
        raise SystemExit(f"side_by_side: only {recorded['frames']} windowed frames recorded")
    return recorded["work_ms"]["median"]


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("bench")
    ap.add_argument("project")
    ap.add_argument("--rounds", type=int, default=3)
    ap.add_argument("--godot", default="godot3")
    ap.add_argument("--windowed", nargs=2, metavar=("TIPTOE", "SNAPSHOT_DIR"))
    a = ap.parse_args()
    mine = {s: [] for s in SIZES}
    theirs = {s: [] for s in SIZES}
    windowed = {s: [] for s in SIZES}
    for r in range(a.rounds):
        for s, t in ours(a.bench).items():
            mine[s].append(t)
        for s in SIZES:
            theirs[s].append(peer(a.godot, a.project, s))
            if a.windowed:
                windowed[s].append(ours_windowed(*a.windowed, s))
        line = (f"round {r + 1}: ours " + ", ".join(f"{mine[s][-1]:.2f}" for s in SIZES) +
                " ms; peer " + ", ".join(f"{theirs[s][-1]:.2f}" for s in SIZES) + " ms")
        if a.windowed:
            line += "; ours windowed " + ", ".join(f"{windowed[s][-1]:.2f}" for s in SIZES) + " ms"
        print(line, flush=True)
    for s in SIZES:
        o, p = statistics.median(mine[s]), statistics.median(theirs[s])
        line = f"{s[0]}x{s[1]}: ours {o:.2f} ms, peer {p:.2f} ms, ours/peer {o / p:.2f}"
        if a.windowed:
            ow = statistics.median(windowed[s])
            line += f"; ours windowed {ow:.2f} ms, ours windowed/peer {ow / p:.2f}"
        print(line)
    return 0


if __name__ == "__main__":
    sys.exit(main())
