#!/usr/bin/env python3
"""Rebuilds a snapshot of the game's scene as a Godot 3 (GLES2) project, for drawing the same
frame in that engine.

    export_godot.py SNAPSHOT.json ASSETS_DIR OUT_DIR [--empty]

With --empty only the camera, its clear colour and the light are kept: the peer's frame with
nothing to draw, the floor of what it pays for a frame (clear, copy to the screen, swap).

What carries over exactly: every active, enabled MeshRenderer (its primitive, world pose, scale
and drawn colour, translucency), the main camera's pose and lens, the directional light's
direction, colour, intensity and the ambient colour, the clear colour. What is approximated:
the primitives are Godot's own with our tessellation counts (24 segments round, 16 rings on a
sphere, 8 per capsule cap), Godot's per-pixel Lambert without specular stands in for our
shading, blob shadows are textured translucent quads of our radius and alpha under the same
casters, particles are the live count of additive camera-facing quads at their emitters, and
the UI is one textured rect (the same sprite, colour and size) per drawn Image and one Label in
Godot's default font per drawn Text.

Our engine is left-handed (+Z forward); Godot is right-handed (-Z forward). Mirroring Z maps
one onto the other: positions (x, y, -z), rotation matrices S·R·S with S = diag(1, 1, -1),
which also turns our cameras' and lights' +Z into Godot's -Z.
"""
import json
import math
import pathlib
import shutil
import sys

# Blob shadow rules of the renderer, mirrored so that the same casters get a disc.
SHADOW_STRENGTH, SHADOW_FADE, SHADOW_RADIUS_SCALE = 0.35, 6.0, 1.1
SHADOW_MAX_HALF, SHADOW_MAX_RADIUS, GROUND = 1.0, 1.0, 0.0

# Half extents of each primitive in its own space (see the engine's primitive sizes).
HALF_EXTENTS = {
    "Box": (0.5, 0.5, 0.5), "Sphere": (0.5, 0.5, 0.5), "Capsule": (0.5, 1.0, 0.5),
    "Cylinder": (0.5, 1.0, 0.5), "Cone": (0.5, 0.5, 0.5), "Plane": (5.0, 0.0, 5.0),
    "Quad": (0.5, 0.5, 0.0), "Rectangle": (0.5, 0.0, 0.5), "Sector": (1.0, 0.0, 1.0),
}
FLOOR_SHAPES = {"Rectangle", "Sector"}


def euler_matrix(deg):
    """Rotation of Euler degrees applied Z, then X, then Y (R = Ry · Rx · Rz)."""
    x, y, z = (math.radians(a) for a in deg)
    cx, sx, cy, sy, cz, sz = math.cos(x), math.sin(x), math.cos(y), math.sin(y), math.cos(z), math.sin(z)
    rx = [[1, 0, 0], [0, cx, -sx], [0, sx, cx]]
    ry = [[cy, 0, sy], [0, 1, 0], [-sy, 0, cy]]
    rz = [[cz, -sz, 0], [sz, cz, 0], [0, 0, 1]]
    return matmul(ry, matmul(rx, rz))


def matmul(a, b):
    return [[sum(a[i][k] * b[k][j] for k in range(3)) for j in range(3)] for i in range(3)]


def mirrored(r):
    s = [1, 1, -1]
    return [[r[i][j] * s[i] * s[j] for j in range(3)] for i in range(3)]


def godot_pose(obj):
    """Columns of the Godot basis (x, y, z axes, unscaled) and the origin."""
    r = mirrored(euler_matrix(obj["rotation"]))
    p = obj["position"]
    return {"basis": [[r[i][j] for i in range(3)] for j in range(3)], "origin": [p[0], p[1], -p[2]]}


def component(obj, kind):
    return next((c for c in obj["components"] if c["type"] == kind), None)


def world_half_size(obj, mesh):
    """Horizontal half-size of the world bounds, as the renderer measures a caster."""
    r, s, h = euler_matrix(obj["rotation"]), obj["scale"], HALF_EXTENTS.get(mesh, (0.5, 0.5, 0.5))
    ext = [sum(abs(r[i][j] * s[j] * h[j]) for j in range(3)) for i in range(3)]
    return max(ext[0], ext[2]), ext[1]


def hidden_by_groups(path, groups):
    return any(path.startswith(g + "/") or path == g for g in groups)


def export(snapshot, assets):
    objects = [o for o in snapshot["objects"] if o["activeInHierarchy"]]
    invisible_groups = [o["path"] for o in objects
                        if (g := component(o, "CanvasGroup")) and g.get("enabled", True)
                        and g.get("alpha", 1.0) <= 0.0]
    scene = {"meshes": [], "shadows": [], "particles": [], "ui": [], "world_ui": []}

    for o in objects:
        mr = component(o, "MeshRenderer")
        if mr and mr["enabled"]:
            colour = mr.get("drawnColor") or mr["materials"][0]["color"]
            scene["meshes"].append({"path": o["path"], "mesh": mr["mesh"], "scale": o["scale"],
                                    "color": colour, "translucent": bool(mr.get("translucent")),
                                    **godot_pose(o)})
            half, half_y = world_half_size(o, mr["mesh"])
            bottom = o["position"][1] - half_y
            height = bottom - GROUND
            if mr.get("castShadow") and -0.05 < height < SHADOW_FADE and half <= SHADOW_MAX_HALF:
                radius = min(half * SHADOW_RADIUS_SCALE, SHADOW_MAX_RADIUS)
                if radius > 0:
                    scene["shadows"].append({
                        "center": [o["position"][0], GROUND + 0.005, -o["position"][2]],
                        "radius": radius,
                        "alpha": SHADOW_STRENGTH * (1 - max(height, 0.0) / SHADOW_FADE)})
        ps = component(o, "ParticleSystem")
        if ps and ps["enabled"] and ps.get("particleCount", 0) > 0:
            p = o["position"]
            scene["particles"].append({"origin": [p[0], p[1], -p[2]], "count": ps["particleCount"],
                                       "radius": ps.get("shapeRadius", 0.0),
                                       "size": 0.5 * (ps["startSize"] + ps["endSize"]),
                                       "color": ps["startColor"]})

    canvases = {o["path"]: (o, component(o, "Canvas")) for o in objects if component(o, "Canvas")}
    for o in objects:
        img, txt, rt = component(o, "Image"), component(o, "Text"), component(o, "RectTransform")
        graphic = img or txt
        if not graphic or not graphic["enabled"] or not rt or hidden_by_groups(o["path"], invisible_groups):
            continue
        if graphic.get("color", [1, 1, 1, 1])[3] <= 0.0:
            continue
        owner = max((p for p in canvases if o["path"].startswith(p + "/")), key=len, default=None)
        if owner is None or not canvases[owner][1]["enabled"]:
            continue
        canvas_obj, canvas = canvases[owner]
        item = {"path": o["path"], "size": rt["size"], "color": graphic.get("color", [1, 1, 1, 1])}
        if img:
            item["sprite"] = img.get("sprite")
        else:
            item["text"] = txt.get("text", "")
            item["font_size"] = txt.get("fontSize", 24)
        if canvas["renderMode"] == "WorldSpace":
            item.update(godot_pose(o))
            item["scale"] = o["scale"][0]
            scene["world_ui"].append(item)
        else:
            # A screen canvas lies in the UI camera's image plane: its units are reference
            # pixels times the canvas scale, x to the right and world z up.
            k = canvas_obj["scale"][0]
            cx, cz = canvas_obj["position"][0], canvas_obj["position"][2]
            item["center"] = [(o["position"][0] - cx) / k, -(o["position"][2] - cz) / k]
            item["order"] = canvas.get("sortingOrder", 0)
            scene["ui"].append(item)

    cam_obj = next(o for o in objects if (c := component(o, "Camera")) and c.get("isMain"))
    cam = component(cam_obj, "Camera")
    scene["camera"] = {"fov": cam["fieldOfView"], "near": cam["nearClipPlane"],
                       "far": cam["farClipPlane"], "clear": cam["clearColor"], **godot_pose(cam_obj)}
    light_obj = next(o for o in objects if component(o, "Light"))
    light = component(light_obj, "Light")
    scene["light"] = {"color": light["color"], "energy": light["intensity"],
                      "ambient": light["ambientColor"], **godot_pose(light_obj)}

    sprites = sorted({i["sprite"] for i in scene["ui"] + scene["world_ui"] if i.get("sprite")})
    missing = [s for s in sprites if not (assets / (s + ".png")).is_file()]
    if missing:
        raise SystemExit(f"export_godot: sprites not under {assets}: {', '.join(missing)}")
    return scene, sprites


def main():
    args = sys.argv[1:]
    empty = "--empty" in args
    args = [a for a in args if a != "--empty"]
    if len(args) != 3:
        print("usage: export_godot.py SNAPSHOT.json ASSETS_DIR OUT_DIR [--empty]", file=sys.stderr)
        return 2
    snapshot_path, assets, out = (pathlib.Path(a) for a in args)
    try:
        snapshot = json.loads(snapshot_path.read_text())
    except (OSError, ValueError) as e:
        print(f"export_godot: cannot read {snapshot_path}: {e}", file=sys.stderr)
        return 1
    scene, sprites = export(snapshot, assets)
    if empty:
        scene = {**scene, "meshes": [], "shadows": [], "particles": [], "ui": [], "world_ui": []}
        sprites = []
    out.mkdir(parents=True, exist_ok=True)
    for s in sprites + ["UI/Circle"]:
        dest = out / "sprites" / (s + ".png")
        dest.parent.mkdir(parents=True, exist_ok=True)
        shutil.copyfile(assets / (s + ".png"), dest)
    (out / "scene.json").write_text(json.dumps(scene))
    here = pathlib.Path(__file__).resolve().parent / "godot"
    for name in ("project.godot", "main.tscn", "scene.gd"):
        shutil.copyfile(here / name, out / name)
    print(f"{out}: {len(scene['meshes'])} meshes, {len(scene['shadows'])} shadows, "
          f"{sum(p['count'] for p in scene['particles'])} particles, "
          f"{len(scene['ui'])} UI rects, {len(scene['world_ui'])} world-space UI rects")
    return 0


if __name__ == "__main__":
    sys.exit(main())
