#!/usr/bin/env python3
"""Writes the ten catalogue stages (assets/Stages/StageNN.json and StageNNNavMesh.json) and the
catalogue (assets/MainGame/MainGameStageDefine.json) from the layouts below.

This file is the source of truth for those stages: edit a layout here and run
    python3 tools/stages/make_stages.py
from the repository root. The output is plain stage JSON, so a quick experiment can be made in the
JSON itself, but the next run of this tool writes over it.

Coordinates are world units with the player starting at (0, 0, 0) facing +Z (up the screen). Every
stage is a room x in [-w/2, w/2], z in [-3, door]; the exit door stands at (0, 0, door) in a front
wall with an opening |x| < 1.3, and grass lies beyond it for the clear walk along +Z.
"""
import json
import os
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))

PALETTE = {
    "floorA": "#D8C3A0", "floorB": "#C2A982", "grass": "#8CC56B",
    "wall": "#B86F50", "front": "#A35F44", "inner": "#8E5A48", "crate": "#A0743F",
    "pot": "#7A4E2D", "leaves": "#3FA34D", "rug": "#5E7FB8",
}

# --- layouts -----------------------------------------------------------------------------------
# walls: (x0, z0, x1, z1) solid blocks 1.2 high; crates: (x, z, yaw); treasures: (kind, x, z);
# guards: name, at (x, z), yaw, steps [(pattern, point or None, value1, value2)]; points: name -> (x, z)
# gimmick: zone z-range and the barrier's z (behind the zone), camera position and pitch.

def beat(a, b, speed, pause, look=0, pause_step="Search"):
    """A guard pacing between points a and b. At each end it turns to `look` (degrees) before it
    pauses, so that its turns there are quarter turns towards that side, never a half turn that
    could sweep either way."""
    return [("Move", b, speed, -1), ("Roll", None, 0.5, look), (pause_step, None, pause, -1),
            ("Move", a, speed, -1), ("Roll", None, 0.5, look), (pause_step, None, pause, -1)]


STAGES = [
    dict(
        key="Stage01", debug="01 first steps", width=10, door=30, budget=20,
        note="Steering and treasures: the straight walk reaches the exit; the side treasures "
             "ask for a turn of the stick. One slow guard paces the right-hand lane near the door.",
        treasures=[("Computer", 0, 5), ("Coin", -3, 11), ("AcademicHat", 3, 15), ("Coin", -2.5, 24)],
        crates=[(-4.1, 7, 20), (4.1, 9.5, -15)],
        points={"P1": (3.8, 20), "P2": (3.8, 26)},
        guards=[("Pacer", (3.8, 26), 180, beat("P2", "P1", 1.0, 2.0, look=90))],
    ),
    dict(
        key="Stage02", debug="02 look both ways", width=10, door=32, budget=30,
        note="Two guards cross the room side to side; pass behind them.",
        treasures=[("Coin", -3.5, 5), ("AcademicHat", 3.5, 14.5), ("Computer", 0, 25), ("Coin", -3.5, 27.5)],
        crates=[(4.1, 4, 10)],
        points={"A1": (-3.8, 10), "A2": (3.8, 10), "B1": (3.8, 20), "B2": (-3.8, 20)},
        guards=[("Crosser", (-3.8, 10), 90, beat("A1", "A2", 1.4, 1.0, pause_step="Wait")),
                ("Crosser2", (3.8, 20), 270, beat("B1", "B2", 1.6, 1.0, pause_step="Wait"))],
    ),
    dict(
        key="Stage03", debug="03 the watchman", width=10, door=32, budget=30,
        note="A watchman in the middle of the room turns from one side to the other (Roll and "
             "Search steps); slip past on the side he is not looking at.",
        treasures=[("Coin", 3.5, 6), ("AcademicHat", -3.8, 16), ("Coin", 3.8, 16), ("Computer", 0, 24)],
        crates=[(-4.1, 5, 0)],
        points={},
        guards=[("Watchman", (0, 15), 180, [("Wait", None, 2.0, -1), ("Roll", None, 0.7, 90),
                                            ("Search", None, 2.5, -1), ("Roll", None, 0.7, 180),
                                            ("Wait", None, 2.0, -1), ("Roll", None, 0.7, 270),
                                            ("Search", None, 2.5, -1), ("Roll", None, 0.7, 180)])],
    ),
    dict(
        key="Stage04", debug="04 crossing patrols", width=12, door=36, budget=30,
        note="One guard walks across the room, another up and down the middle: their paths "
             "cross, and the treasures sit where both look from time to time.",
        treasures=[("Coin", -4.5, 8), ("Coin", 4.5, 8), ("AcademicHat", -4.5, 22), ("Computer", 4.5, 26)],
        crates=[(-1.8, 15, 0), (1.8, 15, 0)],
        points={"H1": (-4.8, 12), "H2": (4.8, 12), "V1": (0, 19), "V2": (0, 29)},
        guards=[("Sweeper", (-4.8, 12), 90, beat("H1", "H2", 1.8, 0.8, pause_step="Wait")),
                ("Strider", (0, 29), 180, beat("V2", "V1", 1.5, 1.5, look=90))],
    ),
    dict(
        key="Stage05", debug="05 narrow corridor", width=10, door=38, budget=30,
        note="A corridor 2.4 wide between two blocks; a guard walks across its far mouth and "
             "another searches the entrance hall. Treasures wait in the corridor's side niches.",
        walls=[(-5, 13, -1.2, 18.5), (-5, 20.5, -1.2, 26), (1.2, 13, 5, 26)],
        treasures=[("Coin", -3.5, 19.5), ("Coin", 3.5, 8), ("Computer", 0, 30.5), ("AcademicHat", -3.8, 33)],
        crates=[],
        points={"M1": (-3.8, 29), "M2": (3.8, 29)},
        guards=[("Hall", (-3.5, 6), 90, [("Search", None, 2.5, -1), ("Roll", None, 0.8, 0),
                                          ("Wait", None, 1.5, -1), ("Roll", None, 0.8, 90)]),
                ("Mouth", (-3.8, 29), 90, beat("M1", "M2", 1.6, 1.5))],
    ),
    dict(
        key="Stage06", debug="06 the vault", width=12, door=38, budget=30,
        note="Camera gimmick: stepping into the vault's doorway swings the camera to a view from "
             "above and drops a barrier behind; the way on passes a pacing guard.",
        walls=[(-6, 20, -1.5, 21), (1.5, 20, 6, 21)],
        treasures=[("Coin", -4, 6), ("AcademicHat", 4, 12), ("Computer", 0, 27), ("Coin", 4.5, 31)],
        crates=[(-4.5, 16, 30)],
        points={"R1": (-4.8, 29), "R2": (4.8, 29)},
        gimmick=dict(zone=(20, 21.5), barrier=19.3, camera=(0, 13, 22), pitch=60, width=3.0),
        guards=[("Lobby", (4.5, 3), 270, [("Wait", None, 2.0, -1), ("Roll", None, 0.8, 0),
                                           ("Search", None, 2.0, -1), ("Roll", None, 0.8, 270)]),
                ("Keeper", (-4.8, 29), 90, beat("R1", "R2", 1.5, 1.5, pause_step="Wait"))],
    ),
    dict(
        key="Stage07", debug="07 roll call", width=12, door=40, budget=30,
        note="Three lookouts along the left wall sweep the room in turns, out of step with each "
             "other; cross each beam while it looks away.",
        treasures=[("Coin", 4.8, 6), ("AcademicHat", 4.8, 17), ("Coin", -2, 23), ("Computer", 4.5, 32)],
        crates=[],
        points={},
        guards=[("Lookout1", (-5, 8), 90, [("Wait", None, 2.0, -1), ("Roll", None, 0.8, 20),
                                            ("Search", None, 2.0, -1), ("Roll", None, 0.8, 90)]),
                ("Lookout2", (-5, 18), 20, [("Search", None, 2.0, -1), ("Roll", None, 0.8, 90),
                                             ("Wait", None, 2.0, -1), ("Roll", None, 0.8, 20)]),
                ("Lookout3", (-5, 28), 90, [("Wait", None, 1.5, -1), ("Roll", None, 0.8, 160),
                                             ("Search", None, 2.0, -1), ("Roll", None, 0.8, 90)])],
    ),
    dict(
        key="Stage08", debug="08 zigzag", width=10, door=40, budget=35,
        note="Walls from alternate sides make a zigzag; a guard paces each open stretch.",
        walls=[(-5, 9, 2, 10), (-2, 19, 5, 20), (-5, 29, 2, 30)],
        treasures=[("Coin", -4, 5), ("AcademicHat", -4.2, 12), ("Coin", 4.2, 27), ("Computer", -4, 35)],
        crates=[],
        points={"Z1": (-3.8, 14.5), "Z2": (3.8, 14.5), "Y1": (3.8, 24.5), "Y2": (-3.8, 24.5)},
        guards=[("Zig", (3.8, 14.5), 270, beat("Z2", "Z1", 1.6, 1.5)),
                ("Zag", (-3.8, 24.5), 90, beat("Y2", "Y1", 1.6, 1.5))],
    ),
    dict(
        key="Stage09", debug="09 crossroads", width=14, door=42, budget=45,
        note="Four guards: two pace across, one turns in the middle, one walks a loop round a "
             "block. The Computer sits in the middle of it all.",
        walls=[(-2, 17, 2, 21)],
        treasures=[("Coin", -5.5, 6), ("Coin", 5.5, 6), ("Computer", 0, 23.5), ("AcademicHat", -5.5, 30), ("Coin", 5.5, 34)],
        crates=[(-5.6, 14, 0)],
        points={"C1": (-5.8, 10), "C2": (5.8, 10), "D1": (5.8, 27), "D2": (-5.8, 27),
                "L1": (-4, 15), "L2": (-4, 23), "L3": (4, 23), "L4": (4, 15)},
        guards=[("Across1", (-5.8, 10), 90, beat("C1", "C2", 1.8, 1.0, pause_step="Wait")),
                ("Across2", (5.8, 27), 270, beat("D1", "D2", 1.8, 1.0, pause_step="Wait")),
                ("Looper", (-4, 15), 0, [("Move", "L2", 1.4, -1), ("Move", "L3", 1.4, -1),
                                          ("Move", "L4", 1.4, -1), ("Move", "L1", 1.4, -1)]),
                ("Turner", (0, 33), 180, [("Wait", None, 2.0, -1), ("Roll", None, 0.8, 100),
                                           ("Search", None, 2.0, -1), ("Roll", None, 0.8, 260),
                                           ("Search", None, 2.0, -1), ("Roll", None, 0.8, 180)])],
    ),
    dict(
        key="Stage10", debug="10 grand heist", width=12, door=46, budget=45,
        note="Everything at once: a lobby with a sweeping lookout, a narrow corridor, crossing "
             "patrols, and a vault doorway whose camera gimmick drops a barrier behind.",
        walls=[(-6, 12, -1.2, 20), (1.2, 12, 6, 20), (-6, 34, -1.5, 35), (1.5, 34, 6, 35)],
        treasures=[("Coin", 4.5, 5), ("AcademicHat", -4.5, 25), ("Coin", 4.5, 29), ("Computer", 0, 40), ("Coin", -4.8, 42)],
        crates=[(-4.6, 4, 25)],
        points={"E1": (-4.8, 23), "E2": (4.8, 23), "F1": (4.8, 30), "F2": (-4.8, 30), "G1": (-4.8, 39), "G2": (4.8, 39)},
        gimmick=dict(zone=(34, 35.5), barrier=33.3, camera=(0, 15, 30), pitch=58, width=3.0),
        guards=[("Lobby", (-4.8, 7), 90, [("Wait", None, 2.0, -1), ("Roll", None, 0.8, 30),
                                           ("Search", None, 2.0, -1), ("Roll", None, 0.8, 90)]),
                ("Cross1", (-4.8, 23), 90, beat("E1", "E2", 1.8, 1.0, pause_step="Wait")),
                ("Cross2", (4.8, 30), 270, beat("F1", "F2", 1.8, 1.0, pause_step="Wait")),
                ("VaultGuard", (-4.8, 39), 90, beat("G1", "G2", 1.5, 1.5))],
    ),
]

# Stages the tests play that are not in the catalogue (written under tests/app/host/autopilot/assets).
FIXTURES = [
    dict(
        key="BlockedCorridor", debug="a guard in the only corridor", width=10, door=24, budget=20,
        note="The only way to the exit is a corridor with a guard standing in it, looking down "
             "it for ever: no one gets past unseen.",
        walls=[(-5, 6, -1.2, 20), (1.2, 6, 5, 20)],
        treasures=[("Coin", 0, 3)],
        crates=[],
        points={},
        guards=[("Doorman", (0, 13), 180, [("Wait", None, 5.0, -1)])],
    ),
]

WALL_H = 1.2
Z_BACK = -3.0
DOOR_HALF = 1.3


def box(name, center, size, color, collider=True, rotation=None, shadow=True):
    o = {"name": name, "position": list(center)}
    if rotation:
        o["rotation"] = list(rotation)
    o["scale"] = list(size)
    comps = [{"type": "MeshRenderer", "mesh": "Box", "materials": [{"color": color}]}]
    if shadow:
        comps[0]["castShadow"] = True
    if collider:
        comps.append({"type": "BoxCollider", "size": [1, 1, 1], "center": [0, 0, 0]})
    o["components"] = comps
    return o


def nav_box(center, half, yaw=0):
    return {"center": list(center), "rotation": [0, yaw, 0], "halfExtents": list(half)}


def r(v):
    return round(v, 3)


def build(s):
    hw = s["width"] / 2.0
    door = float(s["door"])
    name = s["key"]
    children = []
    nav_obstacles = []

    # Floor: planks every 2 units so that speed reads on screen; grass beyond the door.
    floor = []
    z = Z_BACK
    i = 0
    while z < door + 2:
        floor.append(box("Strip%02d" % i, (0, -0.1, r(z + 1)), (s["width"], 0.2, 2),
                         PALETTE["floorA" if i % 2 == 0 else "floorB"], collider=False, shadow=False))
        z += 2
        i += 1
    floor.append(box("Outside", (0, -0.12, r(door + 6)), (s["width"] + 6, 0.2, 12), PALETTE["grass"],
                     collider=False, shadow=False))
    children.append({"name": "Floor", "children": floor})

    def solid(name_, x0, z0, x1, z1, color, h=WALL_H):
        cx, cz = (x0 + x1) / 2.0, (z0 + z1) / 2.0
        sx, sz = abs(x1 - x0), abs(z1 - z0)
        nav_obstacles.append(nav_box((r(cx), h / 2, r(cz)), (r(sx / 2), h / 2, r(sz / 2))))
        return box(name_, (r(cx), h / 2, r(cz)), (r(sx), h, r(sz)), color)

    length = door - Z_BACK
    walls = [
        solid("WallLeft", -hw - 0.5, Z_BACK - 0.5, -hw, door + 0.5, PALETTE["wall"]),
        solid("WallRight", hw, Z_BACK - 0.5, hw + 0.5, door + 0.5, PALETTE["wall"]),
        solid("WallBack", -hw - 0.5, Z_BACK - 0.5, hw + 0.5, Z_BACK, PALETTE["wall"]),
        solid("WallFrontLeft", -hw, door - 0.25, -DOOR_HALF, door + 0.25, PALETTE["front"], 2.6),
        solid("WallFrontRight", DOOR_HALF, door - 0.25, hw, door + 0.25, PALETTE["front"], 2.6),
    ]
    for k, (x0, z0, x1, z1) in enumerate(s.get("walls", [])):
        walls.append(solid("Inner%d" % k, x0, z0, x1, z1, PALETTE["inner"]))
    children.append({"name": "Walls", "children": walls})

    props = []
    for k, (x, zc, yaw) in enumerate(s.get("crates", [])):
        props.append(box("Crate%d" % k, (x, 0.45, zc), (0.9, 0.9, 0.9), PALETTE["crate"], rotation=(0, yaw, 0)))
        # The crate's turned square fits in its circle: a square of the circle's size is safe.
        nav_obstacles.append(nav_box((x, 0.45, zc), (0.45, 0.45, 0.45), yaw))
    props.append({"name": "Plant", "position": [r(-hw + 0.7), 0, r(door - 1.2)], "children": [
        {"name": "Pot", "position": [0, 0.3, 0], "scale": [0.6, 0.3, 0.6], "components": [
            {"type": "MeshRenderer", "mesh": "Cylinder", "materials": [{"color": PALETTE["pot"]}], "castShadow": True}]},
        {"name": "Leaves", "position": [0, 0.95, 0], "scale": [0.9, 0.9, 0.9], "components": [
            {"type": "MeshRenderer", "mesh": "Sphere", "materials": [{"color": PALETTE["leaves"]}], "castShadow": True}]}]})
    nav_obstacles.append(nav_box((r(-hw + 0.7), 0.5, r(door - 1.2)), (0.45, 0.5, 0.45)))
    children.append({"name": "Props", "children": props})

    treasures = []
    for k, (kind, x, zc) in enumerate(s["treasures"]):
        treasures.append({"name": "%s%d" % (kind, k), "position": [x, 0, zc],
                          "components": [{"type": "MainGameTreasure", "m_itemType": kind}]})
    children.append({"name": "Treasures", "components": [{"type": "MainGameTreasureManager"}],
                     "children": treasures})

    gimmicks = []
    g = s.get("gimmick")
    if g:
        z0, z1 = g["zone"]
        zc = (z0 + z1) / 2.0
        gw = g["width"]
        cam = g["camera"]
        gimmicks.append({
            "name": "VaultView", "position": [0, 1, r(zc)],
            "components": [
                {"type": "MainGameGimmickCamera", "m_camera": "Gimmicks/VaultView/Camera",
                 "m_impassableBlock": "Gimmicks/VaultView/Barrier"},
                {"type": "BoxCollider", "size": [gw, 2, r(z1 - z0)], "center": [0, 0, 0],
                 "isTrigger": True, "layer": 11, "collisionMask": 256}],
            "children": [
                {"name": "Camera", "position": [cam[0], r(cam[1] - 1), r(cam[2] - zc)],
                 "rotation": [g["pitch"], 0, 0],
                 "components": [{"type": "VirtualCamera", "priority": 10,
                                 "lens": {"fieldOfView": 50, "nearClip": 0.3, "farClip": 120}}]},
                {"name": "Barrier", "position": [0, -0.4, r(g["barrier"] - zc)], "scale": [gw, 1.2, 0.2],
                 "components": [
                     {"type": "MeshRenderer", "mesh": "Box",
                      "materials": [{"color": [0.85, 0.27, 0.23, 0.55], "translucent": True}]},
                     {"type": "BoxCollider", "size": [1, 1, 1], "center": [0, 0, 0]}]}]})
    children.append({"name": "Gimmicks", "children": gimmicks})

    children.append({"name": "Exit", "position": [0, 0, door], "template": "Templates/MainGame/Goal",
                     "tag": "Goal"})
    children.append({"name": "PlayerMarker", "position": [0, 0, 0],
                     "components": [{"type": "MainGamePlayer"}]})

    children.append({"name": "PatrolPoints", "children": [
        {"name": n, "position": [p[0], 0, p[1]]} for n, p in s.get("points", {}).items()]})

    enemies = []
    for gname, (gx, gz), yaw, steps in s["guards"]:
        patterns = []
        for pattern, point, v1, v2 in steps:
            step = {"pattern": pattern, "value1": v1, "value2": v2}
            if point:
                step["patrolPoint"] = "PatrolPoints/" + point
            patterns.append(step)
        enemies.append({"name": gname, "position": [gx, 0, gz], "rotation": [0, yaw, 0],
                        "components": [{"type": "MainGameEnemy", "m_movementPatterns": patterns}]})
    children.append({"name": "Enemies", "components": [{"type": "MainGameEnemyManager"}],
                     "children": enemies})

    # Camera bounds. Title: around the start (the title camera looks back at the character from
    # in front). Main: follows 6.5 behind and 8 above, kept inside the room's width. Goal: the
    # view of the door from inside.
    main_hw = max(hw - 2.0, 1.0)
    bounds = [
        ("Title", (0, 3.5, 7), (s["width"], 7, 20)),
        ("Main", (0, 8, r((Z_BACK - 7 + door - 4) / 2.0)), (r(2 * main_hw), 6, r(door - 4 - (Z_BACK - 7)))),
        ("Goal", (0, 4, r(door - 4.25)), (s["width"], 8, 12)),
    ]
    children.append({"name": "CameraBounds", "children": [
        {"name": n, "position": list(c), "components": [
            {"type": "BoxCollider", "size": list(sz), "center": [0, 0, 0], "enabled": False}]}
        for n, c, sz in bounds]})

    stage = {
        "name": name,
        "components": [{
            "type": "MainGameStage",
            "m_navMeshData": "Stages/%sNavMesh" % name,
            "m_floorParent": "Floor", "m_gimmickParent": "Gimmicks", "m_treasureManager": "Treasures",
            "m_confinerBoxColliders": [{"camera": n, "boxCollider": "CameraBounds/" + n} for n, _, _ in bounds],
            "m_enemyManager": "Enemies"}],
        "children": children,
    }
    nav = {
        "floors": [nav_box((0, -0.1, r((Z_BACK + door + 3) / 2.0)), (hw, 0.1, r((door + 3 - Z_BACK) / 2.0)))],
        "obstacles": nav_obstacles,
    }
    del length
    return stage, nav


def write(path, data):
    text = json.dumps(data, indent=1) + "\n"
    with open(path, "w") as f:
        f.write(text)


def main():
    catalogue = {"m_stageInfos": []}
    plan = []
    for s in STAGES:
        stage, nav = build(s)
        write(os.path.join(ROOT, "assets", "Stages", s["key"] + ".json"), stage)
        write(os.path.join(ROOT, "assets", "Stages", s["key"] + "NavMesh.json"), nav)
        catalogue["m_stageInfos"].append({"debugName": s["debug"], "m_stageObject": "Stages/" + s["key"]})
        plan.append({"stage": "Stages/" + s["key"], "budgetSeconds": s["budget"]})
    write(os.path.join(ROOT, "assets", "MainGame", "MainGameStageDefine.json"), catalogue)
    fixtures = os.path.join(ROOT, "tests", "app", "host", "autopilot", "assets", "Stages")
    os.makedirs(fixtures, exist_ok=True)
    for s in FIXTURES:
        stage, nav = build(s)
        write(os.path.join(fixtures, s["key"] + ".json"), stage)
        write(os.path.join(fixtures, s["key"] + "NavMesh.json"), nav)
    # The autopilot's allowance per stage, in seconds of play: about one and a half times what it
    # takes now, so that a planner that starts dawdling fails the test.
    write(os.path.join(ROOT, "tests", "assets", "Stages", "StageBudgets.json"), {"rows": plan})
    return 0


if __name__ == "__main__":
    sys.exit(main())
