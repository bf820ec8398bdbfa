#!/usr/bin/env python3
"""Draws row 8 mid-play in our engine and in the Godot 3 rebuild, interleaved, and prints both
medians and their ratio at each size.

    side_by_side.py TIPTOE_BENCH PEER_PROJECT_DIR [--rounds 3] [--godot godot3]

Both run under Mesa's llvmpipe with 4 rasterising threads: ours on SDL's offscreen driver
(BM_StageFrameDrawn, 240 frames, finished with glFinish), the peer in a Godot window on Xvfb
with vsync off and no frame cap (240 frames after 60 warm-up frames, the median of the
intervals between frames).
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


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("bench")
    ap.add_argument("project")
    ap.add_argument("--rounds", type=int, default=3)
    ap.add_argument("--godot", default="godot3")
    a = ap.parse_args()
    mine = {s: [] for s in SIZES}
    theirs = {s: [] for s in SIZES}
    for r in range(a.rounds):
        for s, t in ours(a.bench).items():
            mine[s].append(t)
        for s in SIZES:
            theirs[s].append(peer(a.godot, a.project, s))
        print(f"round {r + 1}: ours " + ", ".join(f"{mine[s][-1]:.2f}" for s in SIZES) +
              " ms; peer " + ", ".join(f"{theirs[s][-1]:.2f}" for s in SIZES) + " ms",
              flush=True)
    for s in SIZES:
        o, p = statistics.median(mine[s]), statistics.median(theirs[s])
        print(f"{s[0]}x{s[1]}: ours {o:.2f} ms, peer {p:.2f} ms, ours/peer {o / p:.2f}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
