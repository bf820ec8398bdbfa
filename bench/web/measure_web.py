#!/usr/bin/python3
"""Measures the web build against its budgets in Debian's chromium headless, as a phone (the
browser test's metrics).

loads: bytes transferred for the page and everything it loads, navigation to the splash's first
frame, the page's memory once the title shows, and the title's frame work; each a cold load.

stage10: Stage 10 (catalogue row 9, `?stage=9&autopilot=1`) played by the autopilot in the page,
and then by the native executable in a window of the same pixel size under Xvfb (Mesa's software
rasteriser), one after the other in the same run. Both record their frames with the host loop's
frame meter from a second into play to the autopilot's report. A browser frame's drawing runs in
the browser's GPU process after the step returns, so the page plays the stage twice: once with
each frame waiting for its drawing (`web_work`: the step plus the rasteriser, comparable with the
native frame, whose present waits for its rasteriser; `ratio` is web_work / native_work) and once
as in play (`web_step`, the step alone, and `web_interval`, between animation frames). Beside
them, the CPU time per frame of the whole browser (every process) as in play and of the native
game with its X server (`cpu_ratio`), read from /proc over the same stretch, and the page's
memory once the stage is played.

Usage: bench/web/measure_web.py [--what loads|stage10|all] [--native EXE] [--pixel-ratio R]
                                [BUILD-DIR] [RUNS]
Defaults: all, build/release/app/tiptoe, the browser test's ratio 3, build/web, 3 runs. Prints one
JSON line per run and measure, and a line of medians per measure.
"""
import argparse
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests",
                                "web"))
from phone_test import PHONE, Browser, Failure, Server, wait_for  # noqa: E402

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from agreed_store import seed_agreed_store  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
STAGE_ROW = 9  # "Stage 10"
# Frames from this long after play shows, so that neither side counts the stage's loading.
SETTLE_SECONDS = 1.0
# Where play begins in a native window's run: the splash's 2.16 s, then the title, which takes
# the autopilot's tap 0.75 s after it shows.
NATIVE_PLAY_SECONDS = 3.0


def loads_run(server):
    profile = tempfile.mkdtemp(prefix="tiptoe-measure-")
    b = Browser(profile)
    try:
        b.page.call("Network.enable")
        b.page.call("Network.setCacheDisabled", cacheDisabled=True)
        b.page.call("Page.navigate", url=server.url)
        wait_for("the title", lambda: b.shown("TitleButton"), 60)
        time.sleep(1.0)
        first_frame = b.page.evaluate("Module.tiptoeFirstFrameMs")
        wasm_heap = b.page.evaluate("Module.HEAPU8.buffer.byteLength")
        frame_ms = b.page.evaluate("Module.tiptoeFrameMs")
        transferred = sum(e["params"].get("encodedDataLength", 0) for e in b.page.events
                          if e["method"] == "Network.loadingFinished")
        return {"transferred_bytes": transferred, "first_frame_ms": round(first_frame, 1),
                "page_memory_bytes": page_memory(b), "wasm_heap_bytes": wasm_heap,
                "title_frame_ms": frame_ms}
    finally:
        b.close()
        shutil.rmtree(profile, ignore_errors=True)


def page_memory(b):
    return b.page.evaluate(
        "performance.measureUserAgentSpecificMemory ?"
        " performance.measureUserAgentSpecificMemory().then(m => m.bytes) : null", 120)


def tree_cpu(root):
    """CPU seconds, user and system, of process `root` and each of its descendants, by pid."""
    tick = os.sysconf("SC_CLK_TCK")
    parents, cpu = {}, {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as f:
                fields = f.read().rsplit(")", 1)[1].split()  # from the state on
        except OSError:
            continue  # gone meanwhile
        parents[int(entry)] = int(fields[1])
        cpu[int(entry)] = (int(fields[11]) + int(fields[12])) / tick
    tree, todo = {}, [root]
    while todo:
        pid = todo.pop()
        tree[pid] = cpu.get(pid, 0.0)
        todo.extend(child for child, parent in parents.items() if parent == pid)
    return tree


def cpu_between(first, last):
    """CPU seconds spent between two looks at a tree; a process that left is counted to the
    last look that saw it."""
    return sum(seconds - first.get(pid, 0.0) for pid, seconds in last.items())


def frame_stats(b):
    return json.loads(b.page.evaluate("Module.ccall('tiptoe_frame_stats', 'string', [], [])"))


def agreed_page(server, pixel_ratio):
    """A browser whose store has agreed to the terms, by the first-run flow's taps; the phone's
    pixel ratio as asked (the canvas, and so the native window, is its CSS size times it)."""
    profile = tempfile.mkdtemp(prefix="tiptoe-measure-")
    b = Browser(profile)
    b.profile = profile
    try:
        b.page.call("Emulation.setDeviceMetricsOverride",
                    **dict(PHONE, deviceScaleFactor=pixel_ratio))
        b.page.call("Page.navigate", url=server.url)
        wait_for("the title", lambda: b.shown("TitleButton"), 60)
        time.sleep(1.0)  # the title takes taps 0.75 s after it shows
        b.tap_when_shown("TitleButton")
        for name in ["CountryOtherButton", "CountryNextButton", "TermsAgreeButton",
                     "PrivacyConfirmButton"]:
            b.tap_when_shown(name)
        wait_for("the flow closing", lambda: not b.shown("UserInitialSettings"), 10)
        b.settle_saves()
    except BaseException:
        b.close()
        shutil.rmtree(profile, ignore_errors=True)
        raise
    return b


def web_stage(b, server, finish):
    """Stage 10 by the autopilot in the page: the frame meter's record from a second into play
    to the report, the report, and the canvas's size in pixels."""
    earlier = len(b.console_lines("autopilot: "))  # the page's console keeps earlier loads
    b.page.call("Page.navigate", url=f"{server.url}?stage={STAGE_ROW}&autopilot=1")
    wait_for("play", lambda: b.shown("RetryButton"), 60, 0.25)
    size = b.page.evaluate("[Module.canvas.width, Module.canvas.height]")
    # Only the console is read while the page is measured: a snapshot costs the game's thread.
    time.sleep(SETTLE_SECONDS)
    b.page.evaluate(f"Module.ccall('tiptoe_frame_meter_restart', null, ['number'], [{int(finish)}])")
    cpu_from = tree_cpu(b.process.pid)
    report = wait_for("the autopilot's report",
                      lambda: b.console_lines("autopilot: ")[earlier:], 180, 0.5)[0]
    cpu = cpu_between(cpu_from, tree_cpu(b.process.pid))
    if f" row {STAGE_ROW} " not in report:
        raise Failure(f"the page did not play row {STAGE_ROW}: {report}")
    stats = frame_stats(b)
    stats["cpu_ms_per_frame"] = round(1000 * cpu / max(1, stats["frames"]), 2)
    stats["page_memory_bytes"] = page_memory(b)  # once the stage is played
    return stats, report, size


def native_stage(exe, size, native_seconds):
    """Stage 10 by the autopilot in a native window of `size` pixels under Xvfb."""
    data = tempfile.mkdtemp(prefix="tiptoe-measure-native-")
    try:
        seed_agreed_store(data)
        stats_file = os.path.join(data, "frames.json")
        w, h = size
        screen = f"-screen 0 {w + 32}x{h + 32}x24"
        out, err = (open(os.path.join(data, name), "w+") for name in ("out", "err"))
        run = subprocess.Popen(
            ["xvfb-run", "-a", "-s", screen, exe, "--window", f"{w}x{h}", "--stage",
             str(STAGE_ROW), "--autopilot", "--data-dir", data, "--frame-stats",
             str(native_seconds), stats_file], stdout=out, stderr=err, text=True)
        # The CPU of the game and of the X server from when the meter starts to the last look
        # before they exit (a quarter second apart): the same stretch of frames, near enough.
        began = time.monotonic()
        cpu_from, cpu_seen = None, {}
        while run.poll() is None and time.monotonic() - began < 300:
            if cpu_from is None and time.monotonic() - began >= native_seconds:
                cpu_from = tree_cpu(run.pid)
            elif cpu_from is not None:
                cpu_seen.update(tree_cpu(run.pid))
            time.sleep(0.25)
        if run.poll() is None:
            run.kill()
        run.wait()
        out.seek(0)
        err.seek(0)
        output, errors = out.read(), err.read()
        out.close()
        err.close()
        report = next((line for line in output.splitlines() if line.startswith("autopilot:")),
                      None)
        if run.returncode != 0 or report is None:
            raise Failure(f"the native run ended with {run.returncode}: "
                          f"{(errors or output).strip().splitlines()[-1:]}")
        with open(stats_file) as f:
            stats = json.load(f)
        if cpu_seen:
            stats["cpu_ms_per_frame"] = round(
                1000 * cpu_between(cpu_from, cpu_seen) / max(1, stats["frames"]), 2)
        return stats, report
    finally:
        shutil.rmtree(data, ignore_errors=True)


def stage10_run(server, exe, pixel_ratio, size=None):
    """One round; with the canvas's `size` known from an earlier round the native side goes
    first, so that a machine whose load drifts over a series favours neither side."""
    native_first = size is not None
    if native_first:
        native, report_native = native_stage(exe, size, NATIVE_PLAY_SECONDS + SETTLE_SECONDS)
    b = agreed_page(server, pixel_ratio)
    try:
        work, report_work, size = web_stage(b, server, finish=True)
        step, report_step, _ = web_stage(b, server, finish=False)
    finally:
        b.close()
        shutil.rmtree(b.profile, ignore_errors=True)
    if not native_first:
        native, report_native = native_stage(exe, size, NATIVE_PLAY_SECONDS + SETTLE_SECONDS)
    return {
        "native_first": native_first,
        "size": size,
        "pixels": f"{size[0]}x{size[1]}",
        "web_work_ms": work["work_ms"]["median"],
        "web_step_ms": step["work_ms"]["median"],
        "web_interval_ms": step["interval_ms"]["median"],
        "native_work_ms": native["work_ms"]["median"],
        "native_interval_ms": native["interval_ms"]["median"],
        "ratio": round(work["work_ms"]["median"] / native["work_ms"]["median"], 2),
        "web_cpu_ms_per_frame": step["cpu_ms_per_frame"],
        "native_cpu_ms_per_frame": native.get("cpu_ms_per_frame"),
        "cpu_ratio": round(step["cpu_ms_per_frame"] / native["cpu_ms_per_frame"], 2)
        if native.get("cpu_ms_per_frame") else None,
        "web_page_memory_bytes": step["page_memory_bytes"],
        "web_frames": work["frames"], "native_frames": native["frames"],
        "web_work": work, "web_step": step, "native": native,
        "reports": [report_work, report_step, report_native],
        "load_average": round(os.getloadavg()[0], 1),
    }


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--what", choices=["loads", "stage10", "all"], default="all")
    parser.add_argument("--native", default=os.path.join(ROOT, "build", "release", "app", "tiptoe"))
    parser.add_argument("--pixel-ratio", type=float, default=PHONE["deviceScaleFactor"],
                        help="the phone's device pixel ratio for stage10 (default: the browser "
                        "test's)")
    parser.add_argument("build", nargs="?", default=os.path.join(ROOT, "build", "web"))
    parser.add_argument("runs", nargs="?", type=int, default=3)
    args = parser.parse_args()
    if args.what != "loads" and not os.access(args.native, os.X_OK):
        sys.exit(f"measure_web: no native executable at {args.native} (build the release preset)")
    server = Server(args.build)
    results = {"loads": [], "stage10": []}
    try:
        size = None
        for i in range(args.runs):
            if args.what in ("loads", "all"):
                r = loads_run(server)
                print("loads:", json.dumps(r), flush=True)
                results["loads"].append(r)
            if args.what in ("stage10", "all"):
                # Every other round the native side goes first.
                r = stage10_run(server, args.native, args.pixel_ratio, size if i % 2 else None)
                size = r["size"]
                print("stage10:", json.dumps(r), flush=True)
                results["stage10"].append(r)
    finally:
        server.close()
    for what, rs in results.items():
        if not rs:
            continue
        keys = [k for k in rs[0] if all(isinstance(r.get(k), (int, float)) and
                                        not isinstance(r.get(k), bool) for r in rs)]
        print(f"median {what}:", json.dumps({k: statistics.median(r[k] for r in rs) for k in keys}))


if __name__ == "__main__":
    main()
