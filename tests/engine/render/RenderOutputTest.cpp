// Pictures rendered on SDL's offscreen video driver (Mesa's software rasteriser), read back and
// checked region by region with tolerances.
#include <epoxy/gl.h>

#include <SDL.h>
#include <gtest/gtest.h>
#include <stb_image.h>

#include <filesystem>
#include <set>

#include "engine/anim/AnimTypes.h"
#include "engine/assets/SceneLoader.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/physics/BoxCollider.h"
#include "engine/platform/Display.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraTypes.h"
#include "engine/render/DebugDraw.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/OffscreenWindowTest.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderHooks.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/Screenshot.h"
#include "engine/render/SdlWindow.h"

using namespace engine;

namespace {

// Each test builds a small scene in a fresh Runtime, draws one or more frames into the suite's
// shared window, then reads the pixels back and compares them with colours worked out from the
// scene. Stage sets the camera and a neutral light, Put adds shapes, Render advances whole frames,
// and Read and At turn a world position into the colour drawn there. Stage has to run before At,
// which projects through the camera Stage stores. Display, Input, Log and DebugDraw are static
// state that outlives a test, so tests that change them also set them back.
const Color kRed{1, 0, 0, 1}, kGreen{0, 1, 0, 1}, kBlue{0, 0, 1, 1}, kWhite{1, 1, 1, 1};

::testing::AssertionResult Near(const Color& got, const Color& want, float tol = 0.025f) {
    // Alpha is not compared, so a translucent want colour is judged by its RGB alone. The default
    // tolerance of 0.025 is about 6 steps of an 8-bit channel.
    if (std::abs(got.r - want.r) <= tol && std::abs(got.g - want.g) <= tol &&
        std::abs(got.b - want.b) <= tol)
        return ::testing::AssertionSuccess();
    // Returning the message instead of a bare bool makes EXPECT_TRUE print both colours on a
    // mismatch.
    return ::testing::AssertionFailure()
           << "got (" << got.r << ", " << got.g << ", " << got.b << "), want (" << want.r << ", "
           << want.g << ", " << want.b << ")";
}

class RenderOutput : public test::OffscreenWindowTest {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so no test draws without a
        // window.
        ASSERT_TRUE(window && window->isOpen());
        Display::Reset();  // no resolution or anti-aliasing requests
        InstallSceneBuilder();
        RegisterRenderTypes();
        rt = std::make_unique<Runtime>();
    }
    void TearDown() override {
        // The runtime goes first, while the suite's window still exists; the window itself is
        // deleted only after the last test of the suite.
        rt.reset();
        Display::Reset();
        Render(0);  // applies the reset requests for the next test
    }

    /// The host's loop, `frames` times.
    void Render(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            DrawFrame(rt.get());
        }
    }
    // Reads what the last Render left. The image has the rendered size, which a resolution request
    // can make different from the window's size.
    RgbaImage Read() {
        RgbaImage img;
        EXPECT_TRUE(window->ReadPixels(img));
        return img;
    }
    // The colour of the pixel that a world point projects to. Depth is not considered: if
    // something nearer covers the point, its colour is returned, so test points must have a clear
    // line of sight from the camera.
    Color At(const RgbaImage& img, const Vec3& world) {
        const Vec3 s = cam->WorldToScreenPoint(world);
        // Screen coordinates are in the camera's pixels, so they are rescaled to the image. With
        // equal sizes the factor is 1; a 90-wide image under a camera 180 wide would give 0.5.
        const float kx = static_cast<float>(img.width) / cam->pixelWidth();
        const float ky = static_cast<float>(img.height) / cam->pixelHeight();
        return img.At(static_cast<int>(s.x * kx), static_cast<int>(s.y * ky));
    }

    /// A camera at the origin looking along +Z over a blue background, and a light that leaves
    /// colours as authored (ambient white, no direct light).
    void Stage(Color clear = kBlue) {
        GameObject& c = GameObject::Create("Camera");
        cam = &c.AddComponent<Camera>();
        cam->SetClearColor(clear);
        cam->SetMain(true);
        Light& l = GameObject::Create("Light").AddComponent<Light>();
        l.SetIntensity(0.0f);
        l.SetAmbientColor(kWhite);
    }
    // Adds one object with a single material. The returned renderer lets a test refine the shape
    // before the first Render, for example its angle, size, shadow or rotation.
    MeshRenderer& Put(PrimitiveMesh mesh, Vec3 at, Color color, float scale = 1.0f,
                      bool translucent = false) {
        GameObject& go = GameObject::Create("Obj");
        go.transform().SetPosition(at);
        go.transform().SetLocalScale(Vec3(scale));
        auto& r = go.AddComponent<MeshRenderer>();
        r.SetMesh(mesh);
        MaterialDesc m;
        m.color = color;
        m.translucent = translucent;
        r.SetMaterials({m});
        return r;
    }

    std::unique_ptr<Runtime> rt;
    // Set by Stage and owned by the scene. It stays null in a test that skips Stage, and At must
    // not be used there.
    Camera* cam = nullptr;
};


}  // namespace

TEST_F(RenderOutput, OpaqueShapesShowTheirColoursWithPlusXOnTheRight) {
    Stage();
    Put(PrimitiveMesh::Box, {-1.2f, 0, 6}, kRed, 1.5f);
    Put(PrimitiveMesh::Sphere, {1.2f, 0, 6}, kGreen, 1.5f);
    Render();
    const RgbaImage img = Read();
    ASSERT_EQ(img.width, kWidth);
    ASSERT_EQ(img.height, kHeight);
    EXPECT_TRUE(Near(At(img, {-1.2f, 0, 6}), kRed));
    EXPECT_TRUE(Near(At(img, {1.2f, 0, 6}), kGreen));
    // The shapes mirror each other about x = 0, so swapped left and right would still give two
    // correct shapes; this comparison fixes which side is which.
    EXPECT_LT(cam->WorldToScreenPoint({-1.2f, 0, 6}).x, kWidth / 2);  // the red box is left
    // The corner and the top middle lie outside both shapes, so they must keep the clear colour.
    EXPECT_TRUE(Near(img.At(3, 3), kBlue));
    EXPECT_TRUE(Near(img.At(kWidth / 2, kHeight - 4), kBlue));
    // One call for each shape; clearing the background is not counted.
    EXPECT_EQ(rt->Get<RenderSystem>().stats().drawCalls, 2);
}

TEST_F(RenderOutput, DirectLightBrightensFacesThatLookAtIt) {
    Stage();
    cam->transform().SetPosition({0, 3, 0});
    // From a height of 3, a 30 degree downward pitch reaches y = -0.46 at z = 6, so both the top
    // and the front of the box are in view.
    cam->transform().SetEulerAngles({30, 0, 0});
    Light* light = rt->Get<RenderSystem>().light();
    light->SetIntensity(0.8f);
    light->SetColor(kWhite);
    light->SetAmbientColor({0.2f, 0.2f, 0.2f, 1});
    light->transform().SetEulerAngles({90, 0, 0});  // shining straight down
    Put(PrimitiveMesh::Box, {0, 0, 6}, kWhite, 2.0f);
    Render();
    const RgbaImage img = Read();
    // The box is 2 units wide, so its top is at y = 1 and its front face at z = 5. The light runs
    // along the front face and adds nothing there, which leaves only the ambient 0.2.
    EXPECT_TRUE(Near(At(img, {0, 1.0f, 6}), {1.0f, 1.0f, 1.0f, 1}, 0.03f));      // top: 0.2 + 0.8
    EXPECT_TRUE(Near(At(img, {0, -0.3f, 5.0f}), {0.2f, 0.2f, 0.2f, 1}, 0.03f));  // front: ambient
}

TEST_F(RenderOutput, TranslucentDecalsBlendOverWhatIsBehind) {
    Stage();
    Put(PrimitiveMesh::Box, {-1, 0, 8}, kRed, 2.0f);
    // One quad half over the box, half over the background.
    Put(PrimitiveMesh::Quad, {0, 0, 5}, {1, 1, 1, 0.5f}, 2.0f, true);
    Render();
    const RgbaImage img = Read();
    // Half white over red gives (1, 0.5, 0.5). The sight line through x = -0.5 at z = 5 meets the
    // box front at z = 7 with x = -0.7, inside the box's span of -2 to 0.
    EXPECT_TRUE(Near(At(img, {-0.5f, 0, 5}), {1, 0.5f, 0.5f, 1}));
    // This sight line reaches z = 7 at x = 0.98, past the box, so half white mixes with the blue
    // background.
    EXPECT_TRUE(Near(At(img, {0.7f, 0, 5}), {0.5f, 0.5f, 1, 1}));
    EXPECT_TRUE(Near(At(img, {-1.8f, -0.8f, 8}), kRed));  // beside the quad
}

TEST_F(RenderOutput, FloorFansAndRectanglesLieOnTheFloorWithoutFightingIt) {
    Stage();
    cam->transform().SetPosition({0, 2, -2});
    cam->transform().LookAt({0, 0, 8});
    // The floor sits a hair above the shapes' objects, as rounding of a stage's heights may
    // put it: the shapes still show.
    Put(PrimitiveMesh::Plane, {0, 0.0015f, 5}, kGreen, 2.0f);
    // The fan opens along +Z from z = 3 with radius 8, so its rim on the axis is at z = 11.
    MeshRenderer& fan = Put(PrimitiveMesh::Sector, {0.5f, 0, 3}, {1, 1, 1, 0.5f}, 1.0f, true);
    fan.SetAngle(30);
    fan.SetRadius(8);
    fan.SetSegments(16);
    MeshRenderer& strip = Put(PrimitiveMesh::Rectangle, {-1.2f, 0, 6}, kRed);
    // Centred on z = 6 with length 6 and width 0.6, the strip covers z from 3 to 9 and x from -1.5
    // to -0.9.
    strip.SetSize({0.6f, 6});
    Render();
    const RgbaImage img = Read();
    // Grazing views are where a decal at the floor's own height would flicker.
    for (Vec3 p : {Vec3(0.5f, 0, 5), Vec3(0.5f, 0, 9), Vec3(1.0f, 0, 8), Vec3(0.5f, 0, 10.8f)})
        EXPECT_TRUE(Near(At(img, p), {0.5f, 1, 0.5f, 1})) << p.z;
    // One point near each end of the strip; it is opaque, so no green may mix in.
    for (Vec3 p : {Vec3(-1.2f, 0, 4), Vec3(-1.2f, 0, 8.5f)})
        EXPECT_TRUE(Near(At(img, p), kRed)) << p.z;
    // Bare floor: the first point lies between the strip and the fan, the second 0.3 past the
    // fan's rim. They catch shapes drawn too large.
    for (Vec3 p : {Vec3(-0.4f, 0, 4), Vec3(0.5f, 0, 11.3f)})
        EXPECT_TRUE(Near(At(img, p), kGreen)) << p.z;
}

TEST_F(RenderOutput, BlobShadowDarkensTheGroundUnderACaster) {
    Stage();
    cam->transform().SetPosition({0, 8, -8});
    cam->transform().SetEulerAngles({45, 0, 0});
    Put(PrimitiveMesh::Plane, {0, 0, 0}, kWhite);
    Put(PrimitiveMesh::Sphere, {0, 1.5f, 0}, kRed).SetCastShadow(true);
    Render();
    const RgbaImage img = Read();
    // The camera looks straight at the origin, and that sight line passes about 1.06 units from
    // the sphere's centre, so the ground below the sphere is seen and not the sphere itself.
    const Color under = At(img, {0, 0, 0});
    EXPECT_LT(under.r, 0.8f);
    // The lower bound matters too: the shadow only dims the floor, and a black disc would fail.
    EXPECT_GT(under.r, 0.5f);
    EXPECT_TRUE(Near(At(img, {3, 0, 0}), kWhite));
}

TEST_F(RenderOutput, WallsCastNoBlobShadowAndCharactersDo) {
    Stage();
    cam->transform().SetPosition({0, 8, -8});
    cam->transform().SetEulerAngles({45, 0, 0});
    Put(PrimitiveMesh::Plane, {0, 0, 0}, kWhite);
    MeshRenderer& wall = Put(PrimitiveMesh::Box, {-2, 0.5f, 1}, kRed);
    // Replaces the uniform scale from Put. The wall now covers x from -4 to 0 and z from 0.75 to
    // 1.25, so the floor points tested below lie on the camera's side of it.
    wall.transform().SetLocalScale({4, 1, 0.5f});
    // The wall asks for a shadow as the capsule does, so the difference in the result comes from
    // its shape and not from the flag.
    wall.SetCastShadow(true);
    Put(PrimitiveMesh::Capsule, {2, 1.6f, 0}, kRed).SetCastShadow(true);  // a character's size
    Render();
    const RgbaImage img = Read();
    // In front of the wall, where a disc sized to the wall would lie: the floor as authored.
    for (Vec3 p : {Vec3(-3, 0, 0.3f), Vec3(-1, 0, 0.3f), Vec3(-2, 0, 0)})
        EXPECT_TRUE(Near(At(img, p), kWhite)) << p.x << ", " << p.z;
    const Color under = At(img, {2, 0, 0});
    EXPECT_LT(under.r, 0.8f);
    EXPECT_GT(under.r, 0.5f);
}

TEST_F(RenderOutput, AdditiveParticlesLightUpTheirSpot) {
    Stage({0, 0, 0, 1});
    GameObject& fx = GameObject::Create("Fx");
    fx.transform().SetPosition({0, 0, 6});
    auto& ps = fx.AddComponent<ParticleSystem>();
    // No emission over time and no speed: the two particles from Emit are the only ones, and they
    // stay on the same spot. Equal start and end values keep size and colour constant with age.
    ps.rateOverTime = 0.0f;
    ps.startSpeed = 0.0f;
    ps.startSize = ps.endSize = 1.0f;
    ps.startColor = ps.endColor = {1, 0.2f, 0, 0.6f};
    ps.blend = ParticleBlend::Additive;
    ps.startLifetime = 10.0f;
    ps.Emit(2);  // two on one spot add up
    Render();
    const RgbaImage img = Read();
    // Each particle adds its colour times its alpha to black: green is 2 × 0.2 × 0.6 = 0.24, and
    // red is 2 × 0.6 = 1.2, which clamps to 1.
    EXPECT_TRUE(Near(At(img, {0, 0, 6}), {1.0f, 0.24f, 0, 1}, 0.03f));
    EXPECT_TRUE(Near(At(img, {2, 2, 6}), {0, 0, 0, 1}));
    EXPECT_EQ(rt->Get<RenderSystem>().stats().particles, 2);
}

TEST_F(RenderOutput, ResolutionRequestSetsTheRenderedSizeAndMultisamplingSmoothsEdges) {
    Stage();
    Put(PrimitiveMesh::Sphere, {0, 0, 4}, kRed, 2.0f);
    // Counts pixels holding both red and blue, which only a blended edge can produce here, as the
    // sphere is pure red and the background pure blue.
    auto mixedPixels = [](const RgbaImage& img) {
        int mixed = 0;
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x) {
                const Color c = img.At(x, y);
                if (c.r > 0.1f && c.b > 0.1f) ++mixed;
            }
        return mixed;
    };
    // A request takes effect with a later frame, so each one is followed by Render before anything
    // is measured.
    Display::RequestResolution(90, 160, true);
    Render();
    RgbaImage img = Read();
    EXPECT_EQ(img.width, 90);
    EXPECT_EQ(img.height, 160);
    EXPECT_EQ(cam->pixelWidth(), 90);
    EXPECT_TRUE(Near(At(img, {0, 0, 4}), kRed));
    // Without multisampling a pixel belongs wholly to the sphere or to the background.
    EXPECT_EQ(mixedPixels(img), 0);
    EXPECT_EQ(window->samples(), 0);

    Display::RequestAntiAliasing(4);
    Render();
    img = Read();
    // Four samples are requested, but any count from 2 up is accepted.
    EXPECT_GE(window->samples(), 2);
    EXPECT_GT(mixedPixels(img), 20);  // the sphere's rim blends into the background
    EXPECT_TRUE(Near(At(img, {0, 0, 4}), kRed));
}

TEST_F(RenderOutput, OverlayPassesDrawAfterTheSceneAtTheTargetSize) {
    Stage();
    // The plane lies flat by default; the turn of -90 degrees about X stands it up to face the
    // camera and fill the view.
    Put(PrimitiveMesh::Plane, {0, 0, 5}, kRed).transform().SetEulerAngles({-90, 0, 0});
    OverlayContext seen;
    std::vector<int> order;
    RenderHooks::AddOverlayPass(10, [&](const OverlayContext& ctx) {
        seen = ctx;
        order.push_back(10);
        // glClear obeys the scissor box, so only the bottom-left 20 × 20 pixels turn yellow. The
        // test is switched off again so that later clears are not confined to that corner.
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, 0, 20, 20);
        glClearColor(1, 1, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
    });
    // Added second but numbered lower, so the order seen below must come from the number and not
    // from the order of registration.
    const int early =
        RenderHooks::AddOverlayPass(-5, [&](const OverlayContext&) { order.push_back(-5); });
    EXPECT_TRUE(RenderHooks::graphicsAvailable());
    Render();
    const RgbaImage img = Read();
    EXPECT_EQ(seen.width, kWidth);
    EXPECT_EQ(seen.height, kHeight);
    EXPECT_EQ(order, (std::vector<int>{-5, 10}));
    // The yellow corner survives because the pass runs after the scene; the red at (100, 150)
    // shows that the scene below it was kept.
    EXPECT_TRUE(Near(img.At(5, 5), {1, 1, 0, 1}));
    EXPECT_TRUE(Near(img.At(100, 150), kRed));
    RenderHooks::RemoveOverlayPass(early);
    // Emptied so that the next check sees only the passes of the second frame.
    order.clear();
    Render();
    EXPECT_EQ(order, (std::vector<int>{10}));
}

TEST_F(RenderOutput, DebugLinesAreDrawnForTheFrameTheyAreAddedIn) {
    Stage();
    auto& rs = rt->Get<RenderSystem>();
    // The camera sits at the origin looking along +Z, so a line at y = 0 projects onto the middle
    // of the picture's height.
    rs.AddDebugLine({{-10, 0, 10}, {10, 0, 10}, kGreen});  // across the middle row
    Render();
    RgbaImage img = Read();
    int green = 0;
    // Searches five rows around the middle, since the line may be rasterised to either side of the
    // exact centre.
    for (int y = kHeight / 2 - 2; y <= kHeight / 2 + 2; ++y) green += Near(img.At(90, y), kGreen);
    EXPECT_GE(green, 1);
    // The line is not added again, so this frame must show only the background on the same rows.
    Render();
    img = Read();
    for (int y = kHeight / 2 - 2; y <= kHeight / 2 + 2; ++y)
        EXPECT_TRUE(Near(img.At(90, y), kBlue));
}

#ifndef NDEBUG
// Compiled only in builds without NDEBUG. The zone has a collider but no renderer, so any pixel
// that is not background comes from the debug lines.
TEST_F(RenderOutput, F3TogglesColliderLines) {
    Stage();
    GameObject& zone = GameObject::Create("Zone");
    zone.transform().SetPosition({0, 0, 6});
    auto& box = zone.AddComponent<BoxCollider>();
    box.SetSize({3, 3, 3});
    box.SetIsTrigger(true);  // drawn green, which the blue background cannot hide
    auto colliderPixels = [&] {
        const RgbaImage img = Read();
        int n = 0;
        // The background has a blue byte of 255 and a green line has little blue, so a value below
        // 200 marks a line pixel.
        for (size_t i = 0; i < img.rgba.size(); i += 4) n += img.rgba[i + 2] < 200;  // not blue
        return n;
    };
    Render();
    EXPECT_EQ(colliderPixels(), 0);
    Input::BeginFrame();
    Input::KeyDown(Key::F3);
    // Runs the runtime directly because DrawFrame would call Input::BeginFrame first, starting a
    // new input frame after the key press.
    rt->RunFrame(1.0f / 60.0f);  // the toggle is read at the start of a frame
    Input::KeyUp(Key::F3);
    Render();
    EXPECT_GT(colliderPixels(), 50);
    EXPECT_TRUE(DebugDraw::showWorldLines());
    // The switch is static and would otherwise stay on for the tests that follow.
    DebugDraw::SetShowWorldLines(false);
    Render();
    EXPECT_EQ(colliderPixels(), 0);
}
#endif

// Uses the scene's own camera and light instead of Stage, so the checks rely on statistics and on
// raw pixels rather than on At.
TEST_F(RenderOutput, RenderGallerySceneDrawsInFewCalls) {
    InstallSceneBuilder();
    RegisterCameraTypes();
    RegisterAnimTypes();
    ASSERT_TRUE(rt->LoadSceneNow("RenderGallery"));
    // Several frames, so that the particle systems have had time to emit.
    Render(3);
    const RenderStats& stats = rt->Get<RenderSystem>().stats();
    EXPECT_GE(stats.visibleRenderers, 7);
    EXPECT_GT(stats.drawCalls, 0);
    // The upper limit guards batching: a change that draws many objects one by one would exceed
    // 16.
    EXPECT_LE(stats.drawCalls, 16);
    EXPECT_GT(stats.particles, 0);
    const RgbaImage img = Read();
    // Many distinct colours: shaded shapes, floor, decal, particles.
    std::set<uint32_t> colours;
    // Every seventh pixel is enough: 180 × 320 pixels give about 8200 samples. As 180 is not a
    // multiple of 7, the sampled columns shift from row to row.
    for (size_t i = 0; i < img.rgba.size(); i += 4 * 7)
        colours.insert(img.rgba[i] << 16 | img.rgba[i + 1] << 8 | img.rgba[i + 2]);
    EXPECT_GT(colours.size(), 50u);
}

TEST_F(RenderOutput, ScreenshotIsAPngOfTheFrameTopRowFirst) {
    Stage();
    // Red over the top half, blue (the background) under it.
    Put(PrimitiveMesh::Plane, {0, 5, 5}, kRed).transform().SetEulerAngles({-90, 0, 0});
    Render();
    const auto dir = std::filesystem::path(TIPTOE_BINARY_DIR) / "render-test-shots";
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "frame.png").string();
    // Removes a picture left by an earlier run, which could otherwise pass for the new one.
    std::filesystem::remove(path);
    ASSERT_TRUE(SaveScreenshot(*window, path));
    // No temporary file may remain next to the finished picture.
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
    int w = 0, h = 0, n = 0;
    // The last argument asks for four channels whatever the file holds, so the stride of 4 in the
    // lambda below is right. The buffer belongs to the test until stbi_image_free.
    unsigned char* png = stbi_load(path.c_str(), &w, &h, &n, 4);
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(w, kWidth);
    EXPECT_EQ(h, kHeight);
    // Rows count from the top of the file, whereas RgbaImage::At counts y from the bottom.
    auto pixel = [&](int x, int row) {
        const unsigned char* p = png + (static_cast<size_t>(row) * w + x) * 4;
        return Color{p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1};
    };
    EXPECT_TRUE(Near(pixel(90, 5), kRed));  // first row of the file: the top
    EXPECT_TRUE(Near(pixel(90, h - 5), kBlue));
    stbi_image_free(png);
}

TEST_F(RenderOutput, ScreenshotRefusesBadTargetsWithOneLine) {
    // The expected errors are kept off stderr, and the tail is emptied so that the counts below
    // include only lines logged here.
    Log::SetEchoToStderr(false);
    Log::ClearTail();
    RgbaImage img;
    EXPECT_FALSE(WritePng(img, "x.png"));
    EXPECT_EQ(Log::Count("the image is empty"), 1u);
    // A complete 2 × 2 image of 16 bytes, so the missing directory is the only reason left to
    // refuse.
    img = {2, 2, std::vector<uint8_t>(16, 255)};
    const auto missing = std::filesystem::path(TIPTOE_BINARY_DIR) / "no-such-dir" / "a.png";
    EXPECT_FALSE(WritePng(img, missing.string()));
    EXPECT_EQ(Log::Count("does not exist; nothing is written"), 1u);
    EXPECT_FALSE(std::filesystem::exists(missing));
    Log::SetEchoToStderr(true);
}

TEST_F(RenderOutput, PointerAndKeysReachInputInRenderPixelsFromTheBottomLeft) {
    Display::RequestResolution(360, 640, true);  // twice the window size
    // Puts the requested size in force before any event is converted to render pixels.
    Render();
    // The event is taken by value, so its address is valid for the call; SDL copies it into its
    // queue.
    auto push = [](SDL_Event e) { SDL_PushEvent(&e); };
    SDL_Event down{};
    down.type = SDL_MOUSEBUTTONDOWN;
    down.button.button = SDL_BUTTON_LEFT;
    down.button.x = 45;
    down.button.y = 80;
    push(down);
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_ESCAPE;
    push(key);
    // Comes before PumpEvents, so the press counts as new in this input frame.
    Input::BeginFrame();
    EXPECT_TRUE(window->PumpEvents());
    EXPECT_TRUE(Input::GetMouseButtonDown());
    // The window is 180 × 320 and the picture 360 × 640, so both axes double and y flips: x = 45 ×
    // 2 = 90, y = (320 - 80) × 2 = 480.
    EXPECT_EQ(Input::mousePosition(), Vec2(90, 480));
    EXPECT_TRUE(Input::GetKeyDown(Key::Escape));
    EXPECT_EQ(Input::screenSize(), Vec2(360, 640));

    SDL_Event up = down;
    up.type = SDL_MOUSEBUTTONUP;
    up.button.x = 180;
    up.button.y = 320;
    push(up);
    Input::BeginFrame();
    window->PumpEvents();
    EXPECT_TRUE(Input::GetMouseButtonUp());
    // The window's bottom-right corner maps to the full width and a height of 0.
    EXPECT_EQ(Input::mousePosition(), Vec2(360, 0));
    // Escape was pressed and never released; the reset keeps it from reaching the next test.
    Input::Reset();
}
