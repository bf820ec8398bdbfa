#!/usr/bin/python3
"""Measures the web build against its budgets in Debian's chromium headless, as a phone (the
browser test's metrics): bytes transferred for the page and everything it loads, navigation to
the splash's first frame, the page's memory once the title shows, and the cost of a play frame.

Usage: bench/web/measure_web.py [BUILD-DIR] [RUNS]   (default build/web, 3 runs)
Prints one JSON line per run and a summary line of medians.
"""
import json
import os
import statistics
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests",
                                "web"))
from phone_test import Browser, Server, wait_for  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def one_run(server):
    profile = tempfile.mkdtemp(prefix="tiptoe-measure-")
    b = Browser(profile)
    try:
        b.page.call("Network.enable")
        b.page.call("Network.setCacheDisabled", cacheDisabled=True)
        b.page.call("Page.navigate", url=server.url)
        wait_for("the title", lambda: b.shown("TitleButton"), 60)
        time.sleep(1.0)
        first_frame = b.page.evaluate("Module.tiptoeFirstFrameMs")
        memory = b.page.evaluate(
            "performance.measureUserAgentSpecificMemory ?"
            " performance.measureUserAgentSpecificMemory().then(m => m.bytes) : null", 120)
        wasm_heap = b.page.evaluate("Module.HEAPU8.buffer.byteLength")
        frame_ms = b.page.evaluate("Module.tiptoeFrameMs")
        transferred = sum(e["params"].get("encodedDataLength", 0) for e in b.page.events
                          if e["method"] == "Network.loadingFinished")
        return {"transferred_bytes": transferred, "first_frame_ms": round(first_frame, 1),
                "page_memory_bytes": memory, "wasm_heap_bytes": wasm_heap,
                "title_frame_ms": frame_ms}
    finally:
        b.close()


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build", "web")
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 3
    server = Server(build)
    results = []
    try:
        for _ in range(runs):
            r = one_run(server)
            print(json.dumps(r), flush=True)
            results.append(r)
    finally:
        server.close()
    summary = {k: statistics.median(r[k] for r in results if r[k] is not None)
               for k in results[0] if any(r[k] is not None for r in results)}
    print("median:", json.dumps(summary))


if __name__ == "__main__":
    main()
