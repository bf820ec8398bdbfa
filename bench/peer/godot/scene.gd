extends Spatial
# Builds the exported scene, then draws FRAMES frames uncapped after WARMUP and prints
# "peer_frame_ms_median <ms>" with the window size. The arguments after "--" are
# "--frames N --warmup N --shot FILE.png" (all optional; the shot is the last frame drawn).

var frames := 240
var warmup := 60
var times := []
var last := 0
var frame := 0
var textures := {}
var shot := ""

func _ready():
	var args := OS.get_cmdline_args()
	for i in range(args.size() - 1):
		if args[i] == "--frames": frames = int(args[i + 1])
		if args[i] == "--warmup": warmup = int(args[i + 1])
		if args[i] == "--shot": shot = args[i + 1]
	OS.vsync_enabled = false
	Engine.target_fps = 0
	var f := File.new()
	if f.open("res://scene.json", File.READ) != OK:
		printerr("peer: no scene.json next to the project")
		get_tree().quit(1)
		return
	var parsed = JSON.parse(f.get_as_text())
	f.close()
	if parsed.error != OK:
		printerr("peer: scene.json is not JSON: ", parsed.error_string)
		get_tree().quit(1)
		return
	var s: Dictionary = parsed.result
	build_environment(s)
	for m in s.meshes: add_child(mesh_node(m))
	for sh in s.shadows: add_child(shadow_node(sh))
	for p in s.particles: build_particles(p)
	for u in s.world_ui: add_child(world_ui_node(u))
	build_screen_ui(s.ui)

func xform(d: Dictionary) -> Transform:
	var b = d.basis
	return Transform(Vector3(b[0][0], b[0][1], b[0][2]), Vector3(b[1][0], b[1][1], b[1][2]),
		Vector3(b[2][0], b[2][1], b[2][2]), Vector3(d.origin[0], d.origin[1], d.origin[2]))

func colour(c) -> Color:
	return Color(c[0], c[1], c[2], c[3])

func texture(name: String) -> Texture:
	if textures.has(name): return textures[name]
	var img := Image.new()
	if img.load("res://sprites/" + name + ".png") != OK:
		printerr("peer: cannot load sprite ", name)
		return null
	var t := ImageTexture.new()
	t.create_from_image(img)
	textures[name] = t
	return t

func build_environment(s: Dictionary):
	var cam := Camera.new()
	cam.transform = xform(s.camera)
	cam.fov = s.camera.fov
	cam.near = s.camera.near
	cam.far = s.camera.far
	var env := Environment.new()
	env.background_mode = Environment.BG_COLOR
	env.background_color = colour(s.camera.clear)
	env.ambient_light_color = colour(s.light.ambient)
	env.ambient_light_energy = 1.0
	cam.environment = env
	add_child(cam)
	cam.current = true
	var light := DirectionalLight.new()
	light.transform = xform(s.light)
	light.light_color = colour(s.light.color)
	light.light_energy = s.light.energy
	light.shadow_enabled = false  # ours has no shadow map: blob discs only
	add_child(light)

func lit_material(c, translucent: bool) -> SpatialMaterial:
	var m := SpatialMaterial.new()
	m.albedo_color = colour(c)
	m.roughness = 1.0
	m.metallic_specular = 0.0
	m.params_diffuse_mode = SpatialMaterial.DIFFUSE_LAMBERT
	m.params_specular_mode = SpatialMaterial.SPECULAR_DISABLED
	if translucent: m.flags_transparent = true
	return m

func primitive(kind: String) -> Array:
	# [mesh, local transform]: Godot's capsule lies along Z, ours along Y.
	match kind:
		"Box":
			var b := CubeMesh.new(); b.size = Vector3.ONE; return [b, Transform()]
		"Sphere":
			var s := SphereMesh.new(); s.radius = 0.5; s.height = 1.0
			s.radial_segments = 24; s.rings = 16; return [s, Transform()]
		"Capsule":
			var c := CapsuleMesh.new(); c.radius = 0.5; c.mid_height = 1.0
			c.radial_segments = 24; c.rings = 8
			return [c, Transform(Basis(Vector3.RIGHT, PI / 2), Vector3.ZERO)]
		"Cylinder":
			var y := CylinderMesh.new(); y.top_radius = 0.5; y.bottom_radius = 0.5; y.height = 2.0
			y.radial_segments = 24; y.rings = 1; return [y, Transform()]
		"Cone":
			var k := CylinderMesh.new(); k.top_radius = 0.0; k.bottom_radius = 0.5; k.height = 1.0
			k.radial_segments = 24; k.rings = 1; return [k, Transform()]
		"Plane":
			var p := PlaneMesh.new(); p.size = Vector2(10, 10); return [p, Transform()]
		"Rectangle":
			var r := PlaneMesh.new(); r.size = Vector2(1, 1)
			return [r, Transform(Basis(), Vector3(0, 0.002, 0))]
		"Quad":
			var q := QuadMesh.new(); q.size = Vector2(1, 1); return [q, Transform()]
	printerr("peer: no primitive for ", kind, "; drawn as a box")
	var d := CubeMesh.new(); d.size = Vector3.ONE
	return [d, Transform()]

func mesh_node(m: Dictionary) -> Spatial:
	var pivot := Spatial.new()
	pivot.transform = xform(m)
	pivot.scale = Vector3(m.scale[0], m.scale[1], m.scale[2])
	var p := primitive(m.mesh)
	var mi := MeshInstance.new()
	mi.mesh = p[0]
	mi.transform = p[1]
	mi.cast_shadow = GeometryInstance.SHADOW_CASTING_SETTING_OFF
	mi.material_override = lit_material(m.color, m.translucent or m.color[3] < 1.0)
	pivot.add_child(mi)
	return pivot

func unshaded(tex: Texture, c: Color, additive := false) -> SpatialMaterial:
	var m := SpatialMaterial.new()
	m.flags_unshaded = true
	m.flags_transparent = true
	m.albedo_texture = tex
	m.albedo_color = c
	if additive: m.params_blend_mode = SpatialMaterial.BLEND_MODE_ADD
	return m

func shadow_node(sh: Dictionary) -> MeshInstance:
	var q := PlaneMesh.new()
	q.size = Vector2(2 * sh.radius, 2 * sh.radius)
	var mi := MeshInstance.new()
	mi.mesh = q
	mi.translation = Vector3(sh.center[0], sh.center[1], sh.center[2])
	mi.cast_shadow = GeometryInstance.SHADOW_CASTING_SETTING_OFF
	mi.material_override = unshaded(texture("UI/Circle"), Color(0, 0, 0, sh.alpha))
	return mi

func build_particles(p: Dictionary):
	var mat := unshaded(texture("UI/Circle"), colour(p.color), true)
	mat.params_billboard_mode = SpatialMaterial.BILLBOARD_ENABLED
	var q := QuadMesh.new()
	q.size = Vector2(p.size, p.size)
	var rng := RandomNumberGenerator.new()
	rng.seed = 3
	for i in range(p.count):
		var mi := MeshInstance.new()
		mi.mesh = q
		mi.material_override = mat
		mi.translation = Vector3(p.origin[0] + rng.randf_range(-p.radius, p.radius),
			p.origin[1] + rng.randf_range(0.0, 0.7), p.origin[2] + rng.randf_range(-p.radius, p.radius))
		add_child(mi)

func world_ui_node(u: Dictionary) -> MeshInstance:
	var q := QuadMesh.new()
	q.size = Vector2(u.size[0] * u.scale, u.size[1] * u.scale)
	var mi := MeshInstance.new()
	mi.mesh = q
	# Our quads face the camera along our -Z: after the mirror that is Godot's +Z, QuadMesh's front.
	mi.transform = xform(u)
	mi.cast_shadow = GeometryInstance.SHADOW_CASTING_SETTING_OFF
	var tex: Texture = texture(u.sprite) if u.has("sprite") and u.sprite else null
	var m := unshaded(tex, colour(u.color))
	m.flags_no_depth_test = true
	mi.material_override = m
	return mi

func build_screen_ui(items: Array):
	var layer := CanvasLayer.new()
	add_child(layer)
	items.sort_custom(self, "by_order")
	for u in items:
		var size := Vector2(u.size[0], u.size[1])
		var pos := Vector2(360 + u.center[0], 640 + u.center[1]) - size / 2
		if u.has("text"):
			var l := Label.new()
			l.text = u.text
			l.align = Label.ALIGN_CENTER
			l.valign = Label.VALIGN_CENTER
			l.rect_position = pos
			l.rect_size = size
			l.modulate = colour(u.color)
			layer.add_child(l)
		else:
			var r := TextureRect.new()
			r.texture = texture(u.sprite) if u.sprite else null
			r.expand = true
			r.stretch_mode = TextureRect.STRETCH_SCALE
			r.rect_position = pos
			r.rect_size = size
			r.modulate = colour(u.color)
			layer.add_child(r)

func by_order(a, b) -> bool:
	return a.order < b.order

func _process(_delta):
	var now := OS.get_ticks_usec()
	if frame > warmup: times.append(now - last)
	last = now
	frame += 1
	if times.size() >= frames:
		times.sort()
		var vp := get_viewport().size
		var driver := "GLES2" if OS.get_current_video_driver() == OS.VIDEO_DRIVER_GLES2 else "GLES3"
		print("peer_frame_ms_median %.3f size %dx%d frames %d driver %s renderer %s" % [
			times[times.size() / 2] / 1000.0, vp.x, vp.y, times.size(), driver,
			VisualServer.get_video_adapter_name()])
		if shot != "":
			var img := get_viewport().get_texture().get_data()
			img.flip_y()
			img.save_png(shot)
		get_tree().quit(0)
