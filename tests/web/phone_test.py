#!/usr/bin/python3
"""The web build played in Debian's chromium as a phone would play it.

Serves the build on a loopback port, starts chromium headless with a phone's metrics (390 x 844
CSS pixels, pixel ratio 3, touch, a mobile user agent) and, over the DevTools protocol, from
outside the page: sees the splash then the title, finishes the first-run flow by touch on both
region paths (the United States with a drag on the state drum, then, as a new player, the other
regions), plays a stage (the autopilot steers; the taps and drags before it are the finger's),
reloads and finds "StageNo" and the sound switch kept, and finds no console error; last, a new
player whose fonts' download is broken gets one error line and a game that waits.
Screenshots of the title, the first-run flow and play are saved in the artefact folder.

Usage: phone_test.py BUILD-DIR ARTEFACT-DIR
Prints "N passed, N failed" last; exits 1 on any failure.
"""
import base64
import json
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import urllib.request

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from devtools import Page  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
PHONE = {"width": 390, "height": 844, "deviceScaleFactor": 3, "mobile": True}
MOBILE_UA = ("Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) "
             "Chrome/156.0.0.0 Mobile Safari/537.36")


class Failure(Exception):
    pass


def wait_for(what, probe, seconds, step=0.1):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        value = probe()
        if value:
            return value
        time.sleep(step)
    raise Failure(f"{what}: not within {seconds} s")


class Browser:
    """chromium headless, one page, phone metrics."""

    def __init__(self, profile):
        chromium = shutil.which("chromium") or "/usr/bin/chromium"
        flags = [chromium, "--headless=new", "--remote-debugging-port=0",
                 f"--user-data-dir={profile}", "--no-first-run", "--no-default-browser-check",
                 "--disable-background-networking", "--disable-component-update",
                 "--disable-sync", "--disable-quic", "--use-angle=swiftshader",
                 "--enable-unsafe-swiftshader", "--autoplay-policy=user-gesture-required",
                 "about:blank"]
        if hasattr(os, "geteuid") and os.geteuid() == 0:
            flags.insert(1, "--no-sandbox")  # chromium refuses to start as root otherwise
        self.process = subprocess.Popen(flags, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                        text=True)
        port = None
        end = time.monotonic() + 30
        while port is None and time.monotonic() < end:
            line = self.process.stderr.readline()
            if not line and self.process.poll() is not None:
                raise Failure("chromium exited before DevTools listened")
            m = re.search(r"DevTools listening on ws://127\.0\.0\.1:(\d+)/", line)
            if m:
                port = int(m.group(1))
        if port is None:
            raise Failure("chromium's DevTools did not start")
        targets = json.load(urllib.request.urlopen(f"http://127.0.0.1:{port}/json/list"))
        page = next(t for t in targets if t.get("type") == "page")
        self.page = Page(page["webSocketDebuggerUrl"])
        p = self.page
        p.call("Emulation.setDeviceMetricsOverride", **PHONE)
        p.call("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)
        p.call("Emulation.setUserAgentOverride", userAgent=MOBILE_UA, platform="Android")
        p.call("Runtime.enable")
        p.call("Log.enable")
        p.call("Page.enable")

    def close(self):
        self.process.terminate()
        try:
            self.process.wait(10)
        except subprocess.TimeoutExpired:
            self.process.kill()

    # --- What the page shows --------------------------------------------------------------

    def snapshot(self):
        """The game's scene tree as --snapshot writes it, or None before the game runs."""
        text = self.page.evaluate(
            "(() => { if (!window.Module || !Module.ccall || !Module.tiptoeFirstFrameMs) return null;"
            " if (!Module.ccall('tiptoe_snapshot', 'number', ['string'], ['/tmp/snap.json']))"
            " return null; return Module.FS.readFile('/tmp/snap.json', {encoding: 'utf8'}); })()")
        return json.loads(text) if text else None

    def shown_objects(self, name):
        """The objects named `name` that are shown, as the snapshot lists them."""
        return [o for o in (self.snapshot() or {"objects": []})["objects"]
                if o["activeInHierarchy"] and o["path"].split("/")[-1] == name]

    def shown(self, name):
        return bool(self.shown_objects(name))

    def component(self, name, kind):
        """The fields of the `kind` component of the shown object `name`, or None."""
        return next((c for o in self.shown_objects(name) for c in o["components"]
                     if c.get("type") == kind), None)

    def ready(self, name):
        """Shown, and not a greyed button: a finger waits for one to light up."""
        shown = self.shown_objects(name)
        return bool(shown) and all(c.get("interactable", True) for o in shown
                                   for c in o["components"] if c.get("type") == "Button")

    def text_of(self, path_end):
        snap = self.snapshot() or {"objects": []}
        for o in snap["objects"]:
            if o["activeInHierarchy"] and o["path"].endswith(path_end):
                for c in o["components"]:
                    if "text" in c:
                        return c["text"]
        return None

    def screenshot(self, path):
        data = self.page.call("Page.captureScreenshot", format="png")["data"]
        with open(path, "wb") as f:
            f.write(base64.b64decode(data))

    def settle_saves(self):
        """Waits until no copy into IndexedDB is running: a page left earlier loses it."""
        idle = "!(Module.tiptoePersist && Module.tiptoePersist.running)"
        wait_for("the copy into IndexedDB", lambda: self.page.evaluate(idle), 20)
        time.sleep(0.3)
        wait_for("the copy into IndexedDB", lambda: self.page.evaluate(idle), 20)

    def forget_the_site(self, url):
        """Opens `url` as on a phone that never saw the game: its IndexedDB, service worker and
        caches gone. The page leaves first, so that nothing of it is written back afterwards."""
        self.settle_saves()
        self.page.call("Page.navigate", url="about:blank")
        wait_for("the blank page", lambda: self.page.evaluate("location.href") == "about:blank", 10)
        origin = re.match(r"https?://[^/]+", url).group(0)
        self.page.call("Storage.clearDataForOrigin", origin=origin, storageTypes="all")
        self.page.call("Page.navigate", url=url)

    def event(self, method):
        """The params of the first `method` event not taken yet, or None."""
        self.page.evaluate("0")  # events arrive only while a command is answered
        for i, e in enumerate(self.page.events):
            if e["method"] == method:
                del self.page.events[i]
                return e["params"]
        return None

    def console_lines(self, prefix):
        self.page.evaluate("0")  # events arrive only while a command is answered
        lines = []
        for e in self.page.events:
            if e["method"] == "Runtime.consoleAPICalled":
                text = " ".join(str(a.get("value", "")) for a in e["params"]["args"])
                if text.startswith(prefix):
                    lines.append(text)
        return lines

    def console_errors(self):
        self.page.evaluate("0")  # events arrive only while a command is answered
        errors = []
        for e in self.page.events:
            if e["method"] == "Runtime.consoleAPICalled" and e["params"]["type"] == "error":
                errors.append(" ".join(str(a.get("value", a.get("description", "")))
                                       for a in e["params"]["args"]))
            elif e["method"] == "Runtime.exceptionThrown":
                errors.append(e["params"]["exceptionDetails"].get("text", "exception"))
            elif e["method"] == "Log.entryAdded" and e["params"]["entry"]["level"] == "error":
                errors.append(e["params"]["entry"].get("text", ""))
        return errors

    # --- The finger -----------------------------------------------------------------------

    aspect = 9 / 16  # the game's picture, as the last tap point reported it

    def to_css(self, fx, fy):
        """A point of the game's picture (fractions, origin top-left) in CSS pixels: the picture
        is the largest rectangle of its aspect that fits the viewport, centred."""
        w, h = PHONE["width"], PHONE["height"]
        pw, ph = min(w, h * self.aspect), min(h, w / self.aspect)
        return (w - pw) / 2 + fx * pw, (h - ph) / 2 + fy * ph

    def touch(self, kind, points):
        self.page.call("Input.dispatchTouchEvent", type=kind,
                       touchPoints=[{"x": x, "y": y, "id": i} for i, (x, y) in enumerate(points)])

    def point_of(self, name):
        """Where a tap on the shown UI object `name` lands, as fractions of the picture."""
        answer = self.page.evaluate(
            f"Module.ccall('tiptoe_tap_point', 'string', ['string'], [{json.dumps(name)}])")
        if answer.startswith("error"):
            raise Failure(f"tap @{name}: {answer}")
        fx, fy, self.aspect = map(float, answer.split())
        return fx, fy

    def tap(self, name):
        x, y = self.to_css(*self.point_of(name))
        self.touch("touchStart", [(x, y)])
        time.sleep(0.05)
        self.touch("touchEnd", [])

    def title_takes_taps(self):
        snap = self.snapshot() or {"objects": []}
        return any(c.get("type") == "MainGameSequence" and c.get("m_state") in ("Title", 1)
                   for o in snap["objects"] for c in o["components"])

    def tap_title(self, seconds=30):
        """The tap that leaves the title, once the title takes taps (not during the moment after
        it shows, when taps are ignored)."""
        wait_for("the title taking taps", self.title_takes_taps, seconds)
        self.tap("TitleButton")

    def tap_when_shown(self, name, seconds=10):
        wait_for(f"{name} shown and pressable", lambda: self.ready(name), seconds)
        time.sleep(0.3)  # buttons take taps once their screen has settled
        self.tap(name)

    def drag(self, start, end, seconds, second_finger=False):
        """One finger from `start` to `end` (fractions of the picture), paced by the clock: the
        browser delivers about one move a frame. With `second_finger`, another finger comes and
        goes half-way, which the game must ignore."""
        (x0, y0), (x1, y1) = self.to_css(*start), self.to_css(*end)
        self.touch("touchStart", [(x0, y0)])
        began = time.monotonic()
        second = None
        while True:
            t = min(1.0, (time.monotonic() - began) / seconds)
            p = (x0 + (x1 - x0) * t, y0 + (y1 - y0) * t)
            if second_finger and 0.4 < t < 0.6:
                second = self.to_css(0.9, 0.9)
            else:
                second = None
            self.touch("touchMove", [p] + ([second] if second else []))
            if t >= 1.0:
                break
            time.sleep(1 / 60)
        self.touch("touchEnd", [])


class Server:
    def __init__(self, build):
        self.process = subprocess.Popen(
            [sys.executable, os.path.join(ROOT, "scripts", "serve-web"), "--port", "0", "--dir",
             build, "--quiet"], stdout=subprocess.PIPE, text=True)
        line = self.process.stdout.readline()
        m = re.search(r"(http://127\.0\.0\.1:\d+/tiptoe\.html)", line)
        if not m:
            raise Failure(f"serve-web did not start: {line!r}")
        self.url = m.group(1)

    def close(self):
        self.process.terminate()
        self.process.wait(10)


def main():
    build, artefacts = sys.argv[1], sys.argv[2]
    # A test runner's timeout ends the test with SIGTERM: the browser and the server go with it
    # (the finally below), rather than living on and holding the runner's output open.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit("phone_test: stopped from outside"))
    os.makedirs(artefacts, exist_ok=True)
    results = []

    def check(name, fn):
        try:
            fn()
            results.append((name, None))
            print(f"ok   {name}", flush=True)
        except Exception as e:  # one failed step is reported, the rest still run
            results.append((name, e))
            print(f"FAIL {name}: {e}", flush=True)

    server = Server(build)
    profile = tempfile.mkdtemp(prefix="tiptoe-web-")
    browser = None
    try:
        browser = Browser(profile)
        b = browser
        measures = {}

        def splash_then_title():
            started = time.monotonic()
            b.page.call("Page.navigate", url=server.url)
            wait_for("the splash", lambda: (b.snapshot() or {}).get("scene") == "Splash", 30)
            measures["first_frame_ms"] = b.page.evaluate("Module.tiptoeFirstFrameMs")
            wait_for("the title", lambda: b.shown("TitleButton"), 30)
            measures["title_s"] = time.monotonic() - started
            time.sleep(0.5)
            b.screenshot(os.path.join(artefacts, "title.png"))

        def first_run_united_states():
            b.tap_title()
            wait_for("the region page", lambda: b.shown("CountryUSButton"), 10)
            time.sleep(0.5)
            b.screenshot(os.path.join(artefacts, "first-run.png"))
            b.tap_when_shown("CountryUSButton")
            b.tap_when_shown("CountryNextButton")
            wait_for("the state drum", lambda: b.shown("StateDrum"), 10)
            time.sleep(0.5)
            x, y = b.point_of("StateDrum")
            b.drag((x, y), (x, y - 0.15), 0.5)  # flicked upward: it coasts, then settles
            try:
                wait_for("the state chosen", lambda: b.ready("StateNextButton"), 5)
            except Failure:
                # A slow frame between the last move and the lift leaves the drum without
                # speed, and such a drum waits for a tap to settle, as a player then gives it.
                drum = b.component("StateDrum", "ScrollRect") or {}
                if drum.get("velocity") != [0.0, 0.0]:
                    raise
                measures["state_drum_tapped"] = True
                b.tap("StateDrum")
            b.tap_when_shown("StateNextButton")  # greyed until the drum rests on a state
            time.sleep(0.3)
            b.screenshot(os.path.join(artefacts, "first-run-birth-date.png"))
            b.tap_when_shown("BirthDayNextButton")
            b.tap_when_shown("TermsAgreeButton")
            b.tap_when_shown("PrivacyConfirmButton")
            wait_for("the flow closing", lambda: not b.shown("UserInitialSettings"), 10)
            chosen = b.console_lines("Set USState:")
            if not chosen or chosen[-1] == "Set USState:0":
                raise Failure(f"the drum chose no state: {chosen}")

        def first_run_other_regions():
            b.forget_the_site(server.url)
            b.tap_title()
            b.tap_when_shown("CountryOtherButton")
            b.tap_when_shown("CountryNextButton")
            b.tap_when_shown("TermsAgreeButton")
            b.tap_when_shown("PrivacyConfirmButton")
            wait_for("the flow closing", lambda: not b.shown("UserInitialSettings"), 10)

        def stage_played_with_touch():
            b.tap_title()
            wait_for("play", lambda: b.shown("RetryButton"), 10)
            time.sleep(0.5)
            b.drag((0.5, 0.7), (0.5, 0.45), 1.5, second_finger=True)  # the stick, upward
            time.sleep(0.3)
            b.screenshot(os.path.join(artefacts, "play.png"))
            # The autopilot finishes the stage from a fresh start of the page.
            b.settle_saves()
            b.page.call("Page.navigate", url=server.url + "?autopilot=1")
            report = wait_for("the autopilot's report",
                              lambda: b.console_lines("autopilot: "), 180, 0.5)[0]
            measures["autopilot"] = report
            measures["play_frame_ms"] = b.page.evaluate("Module.tiptoeFrameMs")
            if not report.startswith("autopilot: clear"):
                raise Failure(report)

        def stage_kept_after_reload():
            wait_for("the copy into IndexedDB", lambda: b.page.evaluate("Module.tiptoeSynced") > 0, 20)
            b.settle_saves()
            b.page.call("Page.navigate", url=server.url)
            wait_for("the title again", lambda: b.shown("TitleButton"), 30)
            got = wait_for("the stage plate", lambda: re.fullmatch(
                r"Stage \d+", b.text_of("StagePlate/StageNo") or "") and
                b.text_of("StagePlate/StageNo"), 10)
            if got != "Stage 2":
                raise Failure(f"StageNo after a reload shows {got!r}, not 'Stage 2'")

        def sound_switch_kept_after_reload():
            b.tap_title()
            b.tap_when_shown("SystemButton")
            b.tap_when_shown("SoundToggle")
            synced = b.page.evaluate("Module.tiptoeSynced")
            wait_for("the copy into IndexedDB",
                     lambda: b.page.evaluate("Module.tiptoeSynced") > synced, 20)
            b.settle_saves()
            b.page.call("Page.navigate", url=server.url)
            wait_for("the title again", lambda: b.shown("TitleButton"), 30)
            b.tap_title()
            b.tap_when_shown("SystemButton")
            wait_for("the menu", lambda: b.shown("SoundToggle"), 10)
            snap = b.snapshot()
            toggle = next(c for o in snap["objects"] if o["path"].endswith("/SoundToggle")
                          for c in o["components"] if "isOn" in c or "m_isOn" in c)
            if toggle.get("isOn", toggle.get("m_isOn")):
                raise Failure("the sound switch is on again after a reload")

        def no_console_error():
            errors = b.console_errors()
            if errors:
                raise Failure(f"{len(errors)} console error(s), first: {errors[0]}")

        def broken_font_download():
            # A new player's first load (no offline copy between the page and the server), with
            # a fonts index that names a file outside the fonts' folder.
            b.page.call("Fetch.enable", patterns=[{"urlPattern": "*tiptoe-fonts.json*"}])
            try:
                b.forget_the_site(server.url)
                paused = wait_for("the fonts' index asked for",
                                  lambda: b.event("Fetch.requestPaused"), 30)
                evil = b'{"files": [{"name": "../data/save.db", "size": 4}]}'
                b.page.call("Fetch.fulfillRequest", requestId=paused["requestId"],
                            responseCode=200, body=base64.b64encode(evil).decode(),
                            responseHeaders=[{"name": "Content-Type",
                                              "value": "application/json"}])
                line = wait_for("the fonts' error line", lambda: [
                    e for e in b.console_errors() if "the fonts did not load" in e], 30)
                if len(line) != 1 or "does not describe" not in line[0]:
                    raise Failure(f"the fonts' error reads {line}")
                time.sleep(3.0)  # longer than the splash runs
                scene = (b.snapshot() or {}).get("scene")
                if scene != "Splash":
                    raise Failure(f"without its fonts the game went on to {scene!r}")
                shown = b.page.evaluate("document.getElementById('status').textContent")
                if "fonts did not load" not in shown:
                    raise Failure(f"the page says {shown!r}")
            finally:
                b.page.call("Fetch.disable")

        for name, fn in [("splash then title", splash_then_title),
                         ("first-run flow, United States, by touch", first_run_united_states),
                         ("first-run flow, other regions, by touch", first_run_other_regions),
                         ("a stage played", stage_played_with_touch),
                         ("StageNo kept after a reload", stage_kept_after_reload),
                         ("sound switch kept after a reload", sound_switch_kept_after_reload),
                         ("no console error", no_console_error),
                         ("a broken font download: one line, and the game waits",
                          broken_font_download)]:
            check(name, fn)
        with open(os.path.join(artefacts, "measures.json"), "w") as f:
            json.dump(measures, f, indent=1)
        print("measures:", json.dumps(measures), flush=True)
    finally:
        if browser:
            browser.close()
        server.close()
        shutil.rmtree(profile, ignore_errors=True)

    failed = sum(1 for _, e in results if e)
    print(f"{len(results) - failed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
