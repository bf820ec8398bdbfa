// Canvases and cameras: which camera's pass draws a canvas, culling masks, and world-space
// canvases tested against the depth of the camera's meshes (pictures on SDL's offscreen driver).
#include <gtest/gtest.h>

#include "UITestUtil.h"
#include "engine/render/OffscreenWindowTest.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderHooks.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/SdlWindow.h"
#include "engine/ui/EventSystem.h"

using namespace engine;
using namespace uitest;

namespace {

bool Near(const Color& c, float r, float g, float b, float tol = 0.03f) {
    return std::abs(c.r - r) <= tol && std::abs(c.g - g) <= tol && std::abs(c.b - b) <= tol;
}

class CanvasLayerTest : public test::OffscreenWindowTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(window && window->isOpen());
        Log::SetEchoToStderr(false);
        RegisterRenderTypes();
        rt = std::make_unique<Runtime>();
        GameObject& w = GameObject::Create("WorldCamera");
        w.transform().SetPosition({0, 0, -10});
        world = &w.AddComponent<Camera>();
        world->SetClearColor({0, 0, 1, 1});
        world->SetCullingMask(~(1u << kUILayer));
        GameObject& u = GameObject::Create("UICamera");
        ui = &u.AddComponent<Camera>();
        ui->SetDepth(1);
        ui->SetClearFlags(CameraClear::DepthOnly);
        ui->SetCullingMask(1u << kUILayer);
        Light& l = GameObject::Create("Light").AddComponent<Light>();
        l.SetIntensity(0.0f);
        l.SetAmbientColor({1, 1, 1, 1});
    }
    void TearDown() override {
        rt.reset();
        Log::SetEchoToStderr(true);
    }
    void Render() { DrawFrame(rt.get()); }
    /// A 200 × 200 unit world canvas (2 × 2 world units) at `z`, holding one solid image.
    Canvas& Label(const char* name, float z, Color color) {
        GameObject& go = GameObject::Create(name);
        go.AddComponent<RectTransform>().SetSizeDelta({200, 200});
        Canvas& c = go.AddComponent<Canvas>();
        c.SetRenderMode(RenderMode::WorldSpace);
        c.SetWorldCamera(world);
        go.transform().SetPosition({0, 0, z});
        go.transform().SetLocalScale(Vec3(0.01f));
        MakeImage(go.transform(), std::string(name) + " Image", {0, 0}, {200, 200}).SetColor(color);
        return c;
    }
    /// Quads drawn in the pass of `camera` (nullptr: the overlay pass).
    int QuadsOf(const Camera* camera) {
        UISystem& s = rt->Get<UISystem>();
        s.UpdateLayout();
        s.BuildBatches();
        int n = 0;
        for (const UIDrawBatch& b : s.batches().batches)
            if (b.camera == camera) n += static_cast<int>(b.indexCount / 6);
        return n;
    }

    std::unique_ptr<Runtime> rt;
    Camera* world = nullptr;
    Camera* ui = nullptr;
};


}  // namespace

TEST_F(CanvasLayerTest, EachCanvasIsDrawnInThePassOfTheCameraItIsSeenThrough) {
    Canvas& overlay = MakeCanvas("Overlay");
    MakeImage(overlay.transform(), "Corner", {-300, -600}, {100, 50});
    Canvas& screen = MakeCanvas("Screen");
    screen.SetRenderMode(RenderMode::ScreenSpaceCamera);
    screen.SetWorldCamera(ui);
    screen.gameObject().SetLayer(kUILayer);
    MakeImage(screen.transform(), "Header", {0, 600}, {700, 60});
    Label("Label", 0, {1, 1, 1, 1});
    EXPECT_EQ(QuadsOf(nullptr), 1);
    EXPECT_EQ(QuadsOf(ui), 1);
    EXPECT_EQ(QuadsOf(world), 1);

    // A UI-layer canvas seen through the world camera is culled; one the UI camera does not
    // show is too; a disabled camera leaves its canvas to the overlay.
    GameObject::Find("Label")->SetLayer(kUILayer);
    EXPECT_EQ(QuadsOf(world), 0);
    screen.gameObject().SetLayer(kDefaultLayer);
    EXPECT_EQ(QuadsOf(ui), 0);
    screen.gameObject().SetLayer(kUILayer);
    ui->SetEnabled(false);
    EXPECT_EQ(QuadsOf(ui), 0);
    EXPECT_EQ(QuadsOf(nullptr), 2);
}

TEST_F(CanvasLayerTest, TapsMeetCanvasesInTheOrderTheyAreDrawn) {
    // A camera canvas of high sorting order under an overlay of order 0: the overlay is drawn
    // last, so it is hit first. A canvas its camera culls is neither drawn nor hit.
    Canvas& screen = MakeCanvas("Screen", 10);
    screen.SetRenderMode(RenderMode::ScreenSpaceCamera);
    screen.SetWorldCamera(ui);
    screen.gameObject().SetLayer(kUILayer);
    MakeImage(screen.transform(), "Under", {0, 0}, {300, 300});
    Canvas& overlay = MakeCanvas("Overlay", 0);
    MakeImage(overlay.transform(), "Over", {0, 0}, {100, 100});
    rt->RunFrame(1.0f / 60.0f);
    auto hits = [&] {
        std::vector<RaycastResult> results;
        EventSystem::current().RaycastAll(Vec2(kWidth / 2.0f, kHeight / 2.0f), results);
        std::vector<std::string> names;
        for (const RaycastResult& r : results) names.push_back(r.gameObject->name());
        return names;
    };
    EXPECT_EQ(hits(), (std::vector<std::string>{"Over", "Under"}));
    screen.gameObject().SetLayer(kDefaultLayer);
    EXPECT_EQ(hits(), (std::vector<std::string>{"Over"}));
}

TEST_F(CanvasLayerTest, ADepthTestedLabelHidesBehindAWallAndAnotherShowsOverIt) {
    GameObject& wall = GameObject::Create("Wall");
    wall.transform().SetPosition({0, 0, 0});
    wall.transform().SetLocalScale({6, 6, 0.2f});
    auto& r = wall.AddComponent<MeshRenderer>();
    MaterialDesc red;
    red.color = {1, 0, 0, 1};
    r.SetMaterials({red});
    Canvas& hidden = Label("Hidden", 2, {0, 1, 0, 1});  // behind the wall
    hidden.SetDepthTest(true);
    Render();
    RgbaImage img;
    ASSERT_TRUE(window->ReadPixels(img));
    EXPECT_TRUE(Near(img.At(kWidth / 2, kHeight / 2), 1, 0, 0));

    hidden.SetDepthTest(false);  // drawn over the wall, as before the option
    Render();
    ASSERT_TRUE(window->ReadPixels(img));
    EXPECT_TRUE(Near(img.At(kWidth / 2, kHeight / 2), 0, 1, 0));

    // In front of the wall a depth-tested label shows; the UI camera after the world camera
    // draws over both (its DepthOnly clear leaves the picture).
    hidden.SetDepthTest(true);
    hidden.transform().SetPosition({0, 0, -1});
    Canvas& top = MakeCanvas("Top");
    top.SetRenderMode(RenderMode::ScreenSpaceCamera);
    top.SetWorldCamera(ui);
    top.gameObject().SetLayer(kUILayer);
    MakeImage(top.transform(), "Bar", {0, -600}, {720, 80}).SetColor({1, 1, 0, 1});
    Render();
    ASSERT_TRUE(window->ReadPixels(img));
    EXPECT_TRUE(Near(img.At(kWidth / 2, kHeight / 2), 0, 1, 0));
    EXPECT_TRUE(Near(img.At(kWidth / 2, 5), 1, 1, 0));
}
