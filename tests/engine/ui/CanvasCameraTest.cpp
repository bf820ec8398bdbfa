#include <gtest/gtest.h>

#include <cmath>

#include "UITestUtil.h"
#include "engine/render/Camera.h"
#include "engine/ui/EventSystem.h"

using namespace engine;
using namespace uitest;

namespace {

class CanvasCameraTest : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        GameObject& go = GameObject::Create("Camera");
        go.transform().SetPosition({0, 0, -10});
        camera = &go.AddComponent<Camera>();  // 60 degrees vertically, looking along +Z
    }
    std::vector<std::string> HitNames(Vec2 p) {
        std::vector<RaycastResult> results;
        EventSystem::current().RaycastAll(p, results);
        std::vector<std::string> names;
        for (const RaycastResult& r : results) names.push_back(r.gameObject->name());
        return names;
    }
    Vec2 Screen(Vec3 world) { return Vec2(camera->WorldToScreenPoint(world)); }
    Camera* camera = nullptr;
};

}  // namespace

// A label over a character: 200 x 100 units at 0.01 world units each, seen through the camera.
TEST_F(CanvasCameraTest, WorldCanvasIsPlacedAndHitThroughItsCamera) {
    GameObject& go = GameObject::Create("Label Canvas");
    go.AddComponent<RectTransform>().SetSizeDelta({200, 100});
    Canvas& canvas = go.AddComponent<Canvas>();
    canvas.SetRenderMode(RenderMode::WorldSpace);
    canvas.SetWorldCamera(camera);
    go.transform().SetLocalScale(Vec3(0.01f));
    Image& label = MakeImage(go.transform(), "Label", {0, 0}, {200, 100});
    Frame();

    Vec2 centre;
    ASSERT_TRUE(label.rectTransform()->ScreenCenter(centre));
    EXPECT_NEAR(centre.x, 360, 1e-2f);
    EXPECT_NEAR(centre.y, 640, 1e-2f);
    using Names = std::vector<std::string>;
    EXPECT_EQ(HitNames(Screen({0.95f, 0.45f, 0})), Names{"Label"});
    EXPECT_EQ(HitNames(Screen({1.05f, 0, 0})), Names{});
    // Turned away from the camera by 60 degrees, it is narrower on the screen.
    go.transform().SetLocalEulerAngles({0, 60, 0});
    Frame();
    EXPECT_EQ(HitNames(Screen({0.45f, 0, 0.78f})), Names{"Label"});
    EXPECT_EQ(HitNames(Screen({0.95f, 0, 0})), Names{});
    // Behind the camera: not on the screen at all.
    go.transform().SetPosition({0, 0, -20});
    Frame();
    EXPECT_FALSE(label.rectTransform()->ScreenCenter(centre));
    EXPECT_EQ(HitNames({360, 640}), Names{});
}

TEST_F(CanvasCameraTest, ScreenCanvasDrawnByACameraSitsAtItsPlaneDistance) {
    Canvas& canvas = MakeCanvas();
    canvas.SetRenderMode(RenderMode::ScreenSpaceCamera);
    canvas.SetWorldCamera(camera);
    canvas.SetPlaneDistance(1.0f);
    RectTransform& top = MakeRect(canvas.transform(), "Top", {0, 0}, {10, 10}, {0.5f, 1});
    Frame();
    EXPECT_NEAR(glm::distance(canvas.transform().position(), Vec3(0, 0, -9)), 0.0f, 1e-4f);
    // The canvas fills the view at that distance: its top edge is tan(30°) above the axis.
    EXPECT_NEAR(top.transform().position().y, std::tan(glm::radians(30.0f)), 1e-4f);
    EXPECT_EQ(canvas.eventCamera(), camera);
    // And it maps to the same pixels as an overlay would.
    Vec2 c;
    ASSERT_TRUE(top.ScreenCenter(c));
    EXPECT_NEAR(c.y, 1280, 1e-3f);
    // The camera moves: the canvas follows in the next pass.
    camera->transform().SetPosition({5, 0, -10});
    Frame();
    EXPECT_NEAR(canvas.transform().position().x, 5.0f, 1e-4f);
}
