/*
 * Checks how a camera maps between world space and render pixels, how it takes its aspect from the
 * display, and how the main camera is chosen. Each test starts from a fresh runtime with one
 * perspective camera at the origin and a 720 × 1280 display. Screen points have their origin at
 * the bottom left and carry the depth in front of the camera in z. The display and the render
 * target size are global, so they are reset around the tests that change them.
 */
#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/platform/Display.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTarget.h"

using namespace engine;

namespace {

struct CameraFixture : ::testing::Test {
    Runtime rt;
    // Belongs to the object created in rt, so it must not be deleted here.
    Camera* cam = nullptr;
    void SetUp() override {
        Display::Reset();  // 720 × 1280, nothing requested
        cam = &GameObject::Create("Cam").AddComponent<Camera>();
    }
    void TearDown() override { Display::Reset(); }
};

void ExpectNear(const Vec3& a, const Vec3& b, float eps) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

}  // namespace

TEST_F(CameraFixture, LooksAlongForwardWithPlusXOnTheRight) {
    const Vec3 centre = cam->WorldToScreenPoint({0.0f, 0.0f, 10.0f});
    EXPECT_NEAR(centre.x, 360.0f, 1e-3f);
    EXPECT_NEAR(centre.y, 640.0f, 1e-3f);
    EXPECT_NEAR(centre.z, 10.0f, 1e-4f);
    EXPECT_GT(cam->WorldToScreenPoint({1.0f, 0.0f, 10.0f}).x, 360.0f);
    EXPECT_GT(cam->WorldToScreenPoint({0.0f, 1.0f, 10.0f}).y, 640.0f);
    // A point behind the camera still gets screen coordinates; the negative z is what tells it
    // apart.
    EXPECT_LT(cam->WorldToScreenPoint({0.0f, 0.0f, -10.0f}).z, 0.0f);
}

TEST_F(CameraFixture, TopEdgeOfTheViewIsHalfTheFieldOfViewUp) {
    cam->SetFieldOfView(90.0f);  // tan(45°) = 1: the top edge at depth d is d up
    EXPECT_NEAR(cam->WorldToScreenPoint({0.0f, 5.0f, 5.0f}).y, 1280.0f, 1e-2f);
    // The aspect is the render target's: 720 / 1280 of the height across.
    EXPECT_NEAR(cam->WorldToScreenPoint({5.0f * 720.0f / 1280.0f, 0.0f, 5.0f}).x, 720.0f, 1e-2f);
}

TEST_F(CameraFixture, ScreenPointsAndRaysRoundTripForTurnedCameras) {
    struct Pose {
        Vec3 position, euler;
        bool orthographic;
    };
    const Pose poses[] = {{{0, 0, 0}, {0, 0, 0}, false},
                          {{3, 8, -6}, {35, 20, 0}, false},
                          {{-2, 1, 4}, {-10, 200, 15}, false},
                          {{0, 10, 0}, {90, 0, 0}, true}};
    const Vec2 pixels[] = {{0, 0}, {360, 640}, {719, 1279}, {100, 1100}};
    for (const Pose& pose : poses) {
        cam->transform().SetPosition(pose.position);
        cam->transform().SetEulerAngles(pose.euler);
        cam->SetOrthographic(pose.orthographic, 4.0f);
        for (const Vec2& px : pixels) {
            const Ray ray = cam->ScreenPointToRay(px);
            EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
            // These are distances along the ray, not depths, and the two differ away from the
            // centre of a perspective view, so only x and y are compared.
            for (float d : {0.5f, 7.0f, 40.0f}) {
                const Vec3 s = cam->WorldToScreenPoint(ray.GetPoint(d));
                EXPECT_NEAR(s.x, px.x, 0.05f);
                EXPECT_NEAR(s.y, px.y, 0.05f);
            }
            // Here 12 is a depth, so z has to survive the round trip as well.
            const Vec3 world = cam->ScreenToWorld({px, 12.0f});
            ExpectNear(cam->WorldToScreenPoint(world), {px, 12.0f}, 0.05f);
        }
    }
}

TEST_F(CameraFixture, AspectFollowsTheRequestedResolution) {
    Display::RequestResolution(1000, 500, true);
    EXPECT_EQ(cam->pixelWidth(), 1000);
    EXPECT_FLOAT_EQ(cam->aspect(), 2.0f);
    SetActiveRenderTargetSize(300, 600);  // a window backend's target wins
    EXPECT_FLOAT_EQ(cam->aspect(), 0.5f);
    // Clears the target size, so that 300 × 600 does not carry over into later tests.
    SetActiveRenderTargetSize(0, 0);
}

TEST_F(CameraFixture, MainIsTheFlaggedLiveCameraOfLowestDepth) {
    // The fixture's own camera is live but not flagged, so it does not count.
    EXPECT_EQ(Camera::main(), nullptr);
    Camera& a = GameObject::Create("A").AddComponent<Camera>();
    Camera& b = GameObject::Create("B").AddComponent<Camera>();
    a.SetMain(true);
    b.SetMain(true);
    b.SetDepth(-1.0f);
    EXPECT_EQ(Camera::main(), &b);
    b.gameObject().SetActive(false);
    EXPECT_EQ(Camera::main(), &a);
    GameObject& tagged = GameObject::Create("T");
    // The tag serves as the flag: SetMain is never called on c, which then wins with the lowest
    // depth, -2.
    tagged.SetTag("MainCamera");
    Camera& c = tagged.AddComponent<Camera>();
    c.SetDepth(-2.0f);
    EXPECT_EQ(Camera::main(), &c);
}

TEST_F(CameraFixture, SettersKeepTheLensUsable) {
    // The angle is held between 1 and 179 degrees; at 0 or 180 the tangent of its half would be
    // zero or unbounded.
    cam->SetFieldOfView(0.0f);
    EXPECT_EQ(cam->fieldOfView(), 1.0f);
    cam->SetFieldOfView(500.0f);
    EXPECT_EQ(cam->fieldOfView(), 179.0f);
    cam->SetClipPlanes(-1.0f, -5.0f);
    EXPECT_GT(cam->nearClipPlane(), 0.0f);
    EXPECT_GT(cam->farClipPlane(), cam->nearClipPlane());
}
