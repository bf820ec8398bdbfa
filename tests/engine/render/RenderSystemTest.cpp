/*
 * Checks how placed objects and a camera turn into a ViewPlan: which renderers survive culling,
 * how they gather into opaque batches, in what order translucent draws go, and which casters get a
 * disc on the ground. Tests on the shared fixture place primitives, plan the view, then read
 * counts, batches and instances out of one plan that is filled afresh by each call. Some tests
 * instead build renderers, cameras and layers from JSON templates and look in the log for the line
 * a refused load leaves. Render types are registered before a component is added or a template
 * instantiated.
 */
#include <gtest/gtest.h>

#include "engine/assets/Template.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Display.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTypes.h"

using namespace engine;

namespace {

// A camera at the origin looking along +Z, and helpers to place primitives.
struct ViewFixture : ::testing::Test {
    Runtime rt;
    Camera* cam = nullptr;
    // Successive Plan calls in one test write into this same object, so batch indices read from it
    // hold only until the next call.
    ViewPlan plan;

    void SetUp() override {
        Display::Reset();
        RegisterRenderTypes();
        cam = &GameObject::Create("Cam").AddComponent<Camera>();
    }
    // Objects stay in the scene for the rest of the test, so each later plan sees everything
    // placed so far. The returned reference lets a caller go on to set shadows, scale or shape on
    // the renderer.
    MeshRenderer& Put(PrimitiveMesh mesh, Vec3 at, Color color = {}, bool translucent = false) {
        GameObject& go = GameObject::Create("Obj");
        go.transform().SetPosition(at);
        auto& r = go.AddComponent<MeshRenderer>();
        r.SetMesh(mesh);
        MaterialDesc m;
        m.color = color;
        m.translucent = translucent;
        r.SetMaterials({m});
        return r;
    }
    void Plan() { rt.Get<RenderSystem>().PlanView(*cam, 9.0f / 16.0f, plan); }
};

}  // namespace

TEST_F(ViewFixture, FrustumCullingDropsWhatTheCameraCannotSee) {
    Put(PrimitiveMesh::Box, {0, 0, 5});     // in front
    Put(PrimitiveMesh::Box, {0, 0, -5});    // behind
    Put(PrimitiveMesh::Box, {40, 0, 5});    // far to the right
    Put(PrimitiveMesh::Box, {0, 0, 2000});  // beyond the far plane
    // A unit box centred at 0.1 spans z from -0.4 to 0.6, so it lies partly in front of the camera
    // and partly behind it. Culling must test bounds, not centres.
    Put(PrimitiveMesh::Box, {0, 0, 0.1f});  // straddles the near plane: still drawn
    Plan();
    EXPECT_EQ(plan.visibleRenderers, 2);
    EXPECT_EQ(plan.culledRenderers, 3);
    ASSERT_EQ(plan.opaque.size(), 1u);
    EXPECT_EQ(plan.opaque[0].count, 2u);
    // Turning round brings the one behind into view.
    cam->transform().SetEulerAngles({0, 180, 0});
    // The plan is reused, so a count of 2 also shows that planning starts from zero: adding to the
    // earlier result would give 4.
    Plan();
    EXPECT_EQ(plan.visibleRenderers, 2);  // the one behind and the one at the near plane
}

TEST_F(ViewFixture, OpaqueMeshesBatchByMeshWhateverTheirColours) {
    // Red runs from 0.0 to 0.9 in steps of a tenth, so the instance three places into the box
    // batch should hold 0.3. That index works because instances keep the order in which the boxes
    // were placed.
    for (int i = 0; i < 10; ++i) Put(PrimitiveMesh::Box, {i - 5.0f, 0, 20}, {i / 10.0f, 0, 0, 1});
    for (int i = 0; i < 5; ++i) Put(PrimitiveMesh::Sphere, {i - 2.0f, 2, 20});
    Plan();
    ASSERT_EQ(plan.opaque.size(), 2u);
    EXPECT_EQ(plan.opaque[0].mesh, PrimitiveMesh::Box);
    EXPECT_EQ(plan.opaque[0].count, 10u);
    EXPECT_EQ(plan.opaque[1].mesh, PrimitiveMesh::Sphere);
    EXPECT_EQ(plan.opaque[1].count, 5u);
    EXPECT_EQ(plan.DrawCalls(), 2);
    // Each instance keeps its own colour.
    EXPECT_FLOAT_EQ(plan.instances[plan.opaque[0].first + 3].color.r, 0.3f);
}

// Blending needs far surfaces drawn first, so depth order wins over batching. Sorted by distance
// the meshes are quad 9, quad 8, sphere 7, quad 5: the first two merge, but the last quad cannot
// join them without being drawn before the sphere that lies behind it.
TEST_F(ViewFixture, TranslucentDrawsGoBackToFrontAndMergeNeighboursOfOneMesh) {
    Put(PrimitiveMesh::Quad, {0, 0, 5}, {1, 1, 1, 0.5f}, true);
    Put(PrimitiveMesh::Quad, {0, 0, 9}, {1, 1, 1, 0.5f}, true);
    Put(PrimitiveMesh::Sphere, {0, 0, 7}, {1, 1, 1, 0.5f}, true);
    Put(PrimitiveMesh::Quad, {1, 0, 8}, {1, 1, 1, 0.5f}, true);
    Plan();
    ASSERT_EQ(plan.translucent.size(), 3u);  // quads at 9 and 8, the sphere at 7, the quad at 5
    EXPECT_EQ(plan.translucent[0].batch.mesh, PrimitiveMesh::Quad);
    EXPECT_EQ(plan.translucent[0].batch.count, 2u);
    EXPECT_EQ(plan.translucent[1].batch.mesh, PrimitiveMesh::Sphere);
    EXPECT_EQ(plan.translucent[2].batch.count, 1u);
    for (size_t i = 1; i < plan.translucent.size(); ++i)
        EXPECT_GE(plan.translucent[i - 1].depth, plan.translucent[i].depth);
    EXPECT_TRUE(plan.opaque.empty());
}

TEST_F(ViewFixture, ShadowCastersGetAFadingDiscOnTheGround) {
    // From five units up and five back, a 45-degree downward tilt aims the view at the ground
    // around the origin, with the spheres a little beyond.
    cam->transform().SetPosition({0, 5, -5});
    cam->transform().SetEulerAngles({45, 0, 0});
    Put(PrimitiveMesh::Sphere, {0, 0.5f, 5}).SetCastShadow(true);  // standing on the ground
    Put(PrimitiveMesh::Sphere, {2, 3.5f, 5}).SetCastShadow(true);  // hovering
    Put(PrimitiveMesh::Sphere, {-2, 20, 5}).SetCastShadow(true);   // too high to cast
    Put(PrimitiveMesh::Sphere, {-4, 0.5f, 5});                     // casts none
    Plan();
    ASSERT_EQ(plan.shadows.size(), 2u);
    EXPECT_NEAR(plan.shadows[0].center.x, 0.0f, 1e-4f);
    EXPECT_NEAR(plan.shadows[0].center.y, 0.0f, 0.01f);
    // Strength falls with height: the first sphere's underside is at 0 and the second's at 3.0.
    // Shadows are indexed here in the order their casters were placed.
    EXPECT_GT(plan.shadows[0].alpha, plan.shadows[1].alpha);
    // A unit sphere has a half width of 0.5, and the disc reaches 1.1 times that.
    EXPECT_NEAR(plan.shadows[0].radius, 0.55f, 1e-4f);
}

// The longer horizontal side decides whether a disc is made: both walls are only 0.5 thick on one
// axis, yet their 44 and 11 unit lengths rule them out. Height plays no part in the radius, as the
// box two units tall gets the same 0.55 as a unit sphere. At that ratio the 1.9 wide prop would
// reach 1.045, so the cap applies.
TEST_F(ViewFixture, OnlyCastersWithASmallFootprintGetADiscAndItsRadiusIsCapped) {
    BlobShadowSettings& settings = rt.Get<RenderSystem>().shadowSettings();
    struct Case {
        Vec3 scale;
        bool casts;
        float radius;
    } cases[] = {
        {{1, 2, 1}, true, 0.55f},                     // a character
        {{1.9f, 1, 1.9f}, true, settings.maxRadius},  // a wide prop: capped
        {{0.5f, 1.2f, 44}, false, 0},                 // a side wall
        {{11, 1.2f, 0.5f}, false, 0},                 // a back wall
        {{14, 0.2f, 2}, false, 0},                    // a floor strip standing on the ground
    };
    for (const Case& c : cases) {
        // Half the height as the centre puts the underside at ground level for every case, so only
        // the footprint differs; a height of 1.2 gives a centre of 0.6.
        MeshRenderer& r = Put(PrimitiveMesh::Box, {0, c.scale.y * 0.5f, 5});
        r.transform().SetLocalScale(c.scale);
        r.SetCastShadow(true);
        Plan();
        ASSERT_EQ(plan.shadows.size(), c.casts ? 1u : 0u) << c.scale.x << " x " << c.scale.z;
        if (c.casts) {
            EXPECT_NEAR(plan.shadows[0].radius, c.radius, 1e-4f);
        }
        // Without this the box would still cast in the next round and upset that case's shadow
        // count.
        r.gameObject().SetActive(false);
    }
}

TEST_F(ViewFixture, ParticleSystemsJoinTheTranslucentPassWhenAlive) {
    GameObject& go = GameObject::Create("Fx");
    go.transform().SetPosition({0, 0, 10});
    auto& ps = go.AddComponent<ParticleSystem>();
    // With no steady emission, the particles that exist are exactly those the Emit call makes.
    ps.rateOverTime = 0.0f;
    Plan();
    EXPECT_TRUE(plan.translucent.empty());  // nothing alive, nothing drawn
    ps.Emit(5);
    Plan();
    ASSERT_EQ(plan.translucent.size(), 1u);
    EXPECT_EQ(plan.translucent[0].kind, TranslucentDraw::Kind::Particles);
    EXPECT_EQ(plan.visibleParticles, 5);
}

// --- Materials ---

TEST(MeshRendererMaterialTest, FirstMaterialIsEachRenderersOwnInstance) {
    Runtime rt;
    RegisterRenderTypes();
    LoadContext ctx;
    ctx.file = "guard";
    auto tmpl = Template::FromJson(Json::parse(R"({
        "name": "Guard",
        "components": [ { "type": "MeshRenderer", "mesh": "Capsule", "castShadow": true,
                          "materials": [ { "color": [0.2, 0.4, 0.9, 1],
                                           "colors": [ { "name": "Rim", "value": "#FF8800" } ] } ] } ]
    })"),
                                   ctx);
    ASSERT_TRUE(tmpl);
    GameObject* a = Instantiate(*tmpl);
    GameObject* b = Instantiate(*tmpl);
    ASSERT_TRUE(a && b);
    auto* ra = a->GetComponent<MeshRenderer>();
    auto* rb = b->GetComponent<MeshRenderer>();
    EXPECT_EQ(ra->mesh(), PrimitiveMesh::Capsule);
    EXPECT_TRUE(ra->castShadow());
    const Color blue{0.2f, 0.4f, 0.9f, 1.0f};
    // Calling material() is what gives this renderer its own instance. The other renderer is read
    // only through drawMaterial(), which must not create one, or the last check on it would fail.
    EXPECT_EQ(ra->material().GetColor(Material::kBaseColor), blue);
    // The green byte 0x88 is 136, and 136 / 255 is about 0.533.
    EXPECT_NEAR(ra->material().GetColor("Rim").g, 0x88 / 255.0f, 1e-4f);

    ra->material().SetColor(Material::kBaseColor, {1, 0, 0, 1});  // one guard flashes red
    EXPECT_EQ(ra->drawMaterial().GetColor(Material::kBaseColor), (Color{1, 0, 0, 1}));
    EXPECT_EQ(ra->sharedMaterial().GetColor(Material::kBaseColor), blue);
    EXPECT_EQ(rb->drawMaterial().GetColor(Material::kBaseColor), blue);
    EXPECT_FALSE(rb->hasMaterialInstance());

    // The instance is what gets drawn.
    Camera& cam = GameObject::Create("Cam").AddComponent<Camera>();
    a->transform().SetPosition({-1, 0, 6});
    b->transform().SetPosition({1, 0, 6});
    ViewPlan plan;
    rt.Get<RenderSystem>().PlanView(cam, 0.5625f, plan);
    ASSERT_EQ(plan.instances.size(), 2u);
    EXPECT_EQ(plan.instances[0].color, (Color{1, 0, 0, 1}));
    EXPECT_EQ(plan.instances[1].color, blue);
}

TEST(MeshRendererMaterialTest, UnknownMeshNamesFailTheLoadWithOneLine) {
    Runtime rt;
    RegisterRenderTypes();
    Log::SetEchoToStderr(false);
    Log::ClearTail();
    LoadContext ctx;
    ctx.file = "bad.json";
    auto tmpl = Template::FromJson(
        Json::parse(R"({ "components": [ { "type": "MeshRenderer", "mesh": "Teapot" } ] })"), ctx);
    // The template object itself is still produced; the bad mesh name surfaces when it is
    // instantiated, which yields null instead of a half-built object.
    EXPECT_EQ(Instantiate(*tmpl), nullptr);
    // The text stops after Sphere although more meshes exist, so Count has to match part of a
    // line. The path in it points to the exact JSON field.
    EXPECT_EQ(Log::Count("bad.json: /components/0/mesh: expected one of Box, Sphere"), 1u);
    Log::SetEchoToStderr(true);
}

TEST_F(ViewFixture, CullingMasksSplitTheWorldCameraFromTheUICamera) {
    MeshRenderer& wall = Put(PrimitiveMesh::Box, {0, 0.5f, 5});
    wall.SetCastShadow(true);
    MeshRenderer& badge = Put(PrimitiveMesh::Sphere, {0, 0, 5});
    badge.gameObject().SetLayer(kUILayer);
    ParticleSystem& sparks = GameObject::Create("Sparks").AddComponent<ParticleSystem>();
    sparks.transform().SetPosition({0, 0, 5});
    sparks.Emit(3);

    Camera& ui = GameObject::Create("UICamera").AddComponent<Camera>();
    ui.SetCullingMask(1u << kUILayer);
    // Plan() is tied to the fixture's camera, so the second camera is planned directly into the
    // same plan.
    rt.Get<RenderSystem>().PlanView(ui, 9.0f / 16.0f, plan);
    ASSERT_EQ(plan.opaque.size(), 1u);
    EXPECT_EQ(plan.opaque[0].mesh, PrimitiveMesh::Sphere);
    EXPECT_EQ(plan.opaque[0].count, 1u);
    EXPECT_TRUE(plan.translucent.empty());  // the sparks are world objects
    EXPECT_TRUE(plan.shadows.empty());      // and so is the wall's shadow

    // The complement of the UI bit shows every other layer, so the two cameras split the scene
    // with no object drawn by both.
    cam->SetCullingMask(~(1u << kUILayer));
    Plan();
    ASSERT_EQ(plan.opaque.size(), 1u);
    EXPECT_EQ(plan.opaque[0].mesh, PrimitiveMesh::Box);
    EXPECT_EQ(plan.translucent.size(), 1u);
    EXPECT_EQ(plan.shadows.size(), 1u);
}

TEST_F(ViewFixture, LayersAreAuthoredOnNodesAndMasksOnCameras) {
    LoadContext ctx;
    ctx.file = "inline";
    auto t = Template::FromJson(Json::parse(R"({"name": "Root", "layer": "UI",
        "components": [{"type": "Camera", "cullingMask": 32}],
        "children": [{"name": "Plain"}, {"name": "Seven", "layer": 7}]})"),
                                ctx);
    GameObject* root = Instantiate(*t);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->layer(), kUILayer);
    EXPECT_EQ(root->GetComponent<Camera>()->cullingMask(), 32u);
    // A layer is not inherited: this child names none and gets the default although its parent is
    // on the UI layer.
    EXPECT_EQ(root->transform().Find("Plain")->gameObject().layer(), kDefaultLayer);
    EXPECT_EQ(root->transform().Find("Seven")->gameObject().layer(), 7);

    Log::SetEchoToStderr(false);
    Log::ClearTail();
    for (const char* bad : {R"({"layer": 32})", R"({"layer": "Walls"})", R"({"layer": -1})"}) {
        LoadContext c2;
        c2.file = "bad.json";
        auto b = Template::FromJson(Json::parse(bad), c2);
        // Either step may refuse the bad layer, so a null template and a null instance both count
        // as a refusal.
        EXPECT_EQ(b ? Instantiate(*b) : nullptr, nullptr) << bad;
    }
    EXPECT_EQ(Log::Count("bad.json: /layer: expected a render layer 0 to 31"), 3u);
    // An out-of-range layer is logged and ignored, leaving the earlier layer in place.
    root->SetLayer(40);
    EXPECT_EQ(Log::Count("SetLayer(40) on 'Root': layers are 0 to 31"), 1u);
    EXPECT_EQ(root->layer(), kUILayer);
    Log::SetEchoToStderr(true);
}

TEST_F(ViewFixture, FloorFansOfOneShapeShareADrawAndTheirRadiusScalesTheirBounds) {
    // The return type is spelled out because a deduced one would drop the reference and return a
    // copy.
    auto fan = [&](Vec3 at, float angle, float radius) -> MeshRenderer& {
        MeshRenderer& r = Put(PrimitiveMesh::Sector, at, {1, 1, 0, 0.4f}, true);
        r.SetAngle(angle);
        r.SetRadius(radius);
        return r;
    };
    MeshRenderer& a = fan({-1, -1, 8}, 90, 2);
    fan({1, -1, 8}, 90, 1);
    fan({0, -1, 9}, 60, 1);
    Plan();
    ASSERT_EQ(plan.translucent.size(), 2u);  // the 60-degree fan is farther: drawn first
    EXPECT_EQ(plan.translucent[0].batch.count, 1u);
    EXPECT_EQ(plan.translucent[1].batch.count, 2u);
    EXPECT_EQ(plan.translucent[1].batch.mesh, PrimitiveMesh::Sector);
    // The variant tells apart shapes that share a mesh type. Angle changes it but radius does not,
    // which is why the two 90-degree fans of radius 2 and 1 fit in one batch.
    EXPECT_NE(plan.translucent[0].batch.variant, plan.translucent[1].batch.variant);
    const Aabb bounds = a.worldBounds();
    EXPECT_NEAR(bounds.max.z - bounds.min.z, 2.0f, 1e-4f);
    // A 90-degree fan reaches 45 degrees to each side, so its width is 2 * radius * sin(45), about
    // 2.83 for radius 2, while its depth is the radius itself.
    EXPECT_NEAR(bounds.max.x - bounds.min.x, 4.0f * std::sqrt(0.5f), 1e-4f);

    MeshRenderer& strip = Put(PrimitiveMesh::Rectangle, {0, -1, 8}, {1, 1, 1, 1});
    strip.SetSize({3, 0.5f});
    EXPECT_NEAR(strip.worldBounds().max.x - strip.worldBounds().min.x, 3.0f, 1e-4f);
    EXPECT_NEAR(strip.worldBounds().max.z - strip.worldBounds().min.z, 0.5f, 1e-4f);
}
