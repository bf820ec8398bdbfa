// The brain's choice of live camera and its blends.
#include "engine/assets/SceneLoader.h"
#include "engine/render/CameraBrain.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/anim/AnimTypes.h"
#include "engine/assets/Snapshot.h"
#include "engine/assets/Template.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraCycle.h"
#include "engine/render/CameraSystem.h"
#include "engine/render/CameraTypes.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/VirtualCameraRig.h"

namespace engine {
namespace {

using test::CameraRig;
using test::ExpectNear;

class CameraBrainTest : public CameraRig {
protected:
    // Linear over one second makes elapsed time, progress and weight the same number in the tests
    // that keep this default, so positions can be worked out directly: after 0.25 s a blend from x
    // = 0 to x = 10 shows x = 2.5.
    void SetUp() override { brain.SetDefaultBlend({BlendStyle::Linear, 1.0f}); }
};

TEST_F(CameraBrainTest, HighestPriorityIsLiveWhateverTheEnablingOrder) {
    VirtualCamera& high = MakeCamera("High", 20, {1, 0, 0});
    // Low is enabled last, so recency alone would choose it; priority 20 against 10 has to decide
    // first.
    MakeCamera("Low", 10, {2, 0, 0});
    Run(1);
    EXPECT_EQ(brain.liveCamera(), &high);
    ExpectNear(shown(), {1, 0, 0});  // the first camera is a cut
    EXPECT_FALSE(brain.isBlending());
}

TEST_F(CameraBrainTest, MostRecentlyEnabledWinsAmongEqualPriorities) {
    VirtualCamera& a = MakeCamera("A", 10, {1, 0, 0});
    VirtualCamera& b = MakeCamera("B", 10, {2, 0, 0});
    VirtualCamera& c = MakeCamera("C", 10, {3, 0, 0});
    Run(1);
    EXPECT_EQ(brain.liveCamera(), &c);

    // Re-enabling within one frame still counts: A is now the most recent.
    a.SetEnabled(false);
    // No frame runs between off and on, so a brain that compared the enabled state from frame to
    // frame would see no change; the order has to be noted when the camera is enabled.
    a.SetEnabled(true);
    Run(1);
    EXPECT_EQ(brain.liveCamera(), &a);

    // Deactivating the object disables the camera; the next most recent takes over.
    a.gameObject().SetActive(false);
    Run(1);
    EXPECT_EQ(brain.liveCamera(), &c);
    // Reactivating an object is an enabling like any other.
    b.gameObject().SetActive(false);
    b.gameObject().SetActive(true);
    Run(1);
    EXPECT_EQ(brain.liveCamera(), &b);
}

TEST_F(CameraBrainTest, ADestroyedCameraStopsCountingAtOnce) {
    VirtualCamera& a = MakeCamera("A", 10, {1, 0, 0});
    VirtualCamera& b = MakeCamera("B", 10, {2, 0, 0});
    Run(1);
    ASSERT_EQ(brain.liveCamera(), &b);
    // Destroy takes effect at the end of the frame, the brain steps before that.
    Destroy(b.gameObject());
    // B still exists during this frame, yet it must no longer be a candidate. The blend out of it
    // starts nonetheless, so the brain must cope with a starting camera that is about to go.
    Run(1);
    EXPECT_EQ(brain.liveCamera(), &a);
    EXPECT_TRUE(brain.isBlending());
}

TEST_F(CameraBrainTest, BlendProgressFollowsTheBlendTime) {
    MakeCamera("A", 10, {0, 0, 0});
    // A has to be live for a frame before B appears; had both been made together, B would have
    // been the first live camera and come as a cut.
    Run(1);
    VirtualCamera& b = MakeCamera("B", 10, {10, 0, 0});
    Run(1);  // the change is seen: progress 0, still showing A
    EXPECT_EQ(brain.liveCamera(), &b);
    EXPECT_TRUE(brain.isBlending());
    EXPECT_FLOAT_EQ(brain.activeBlendProgress(), 0.0f);
    ExpectNear(shown(), {0, 0, 0});

    RunFor(0.25f);
    EXPECT_NEAR(brain.activeBlendProgress(), 0.25f, 1e-4f);
    ExpectNear(shown(), {2.5f, 0, 0});
    RunFor(0.5f);
    EXPECT_NEAR(brain.activeBlendProgress(), 0.75f, 1e-4f);
    ExpectNear(shown(), {7.5f, 0, 0});
    RunFor(0.25f);
    EXPECT_FALSE(brain.isBlending());
    // Progress goes back to 0 when a blend ends, the same value as at its start, so isBlending()
    // is what tells the two apart.
    EXPECT_FLOAT_EQ(brain.activeBlendProgress(), 0.0f);
    ExpectNear(shown(), {10, 0, 0});
}

TEST_F(CameraBrainTest, TheCurveShapesTheWeightNotTheProgress) {
    brain.SetDefaultBlend({BlendStyle::EaseInOut, 2.0f});
    MakeCamera("A", 10, {0, 0, 0});
    Run(1);
    MakeCamera("B", 10, {0, 0, 8});
    Run(1);
    // Half a second of two gives progress 1/4, and the curve turns this into weight 3/16 - 1/32 =
    // 0.15625. The position uses the weight: z = 8 * 0.15625 = 1.25, where a straight line would
    // give 2.
    RunFor(0.5f);
    EXPECT_NEAR(brain.activeBlendProgress(), 0.25f, 1e-4f);
    EXPECT_NEAR(brain.activeBlendWeight(), 0.15625f, 1e-4f);  // 3t^2 - 2t^3 at t = 1/4
    ExpectNear(shown(), {0, 0, 8 * 0.15625f});
}

TEST_F(CameraBrainTest, RotationSlerpsAndLensLerps) {
    // Both cameras stand at the same place, so just rotation and lens change. Halfway, the field
    // of view is (40 + 80) / 2 = 60, the near plane 0.3, the far plane 200 and the turn 45 of 90
    // degrees.
    VirtualCamera& a = MakeCamera("A", 10, {0, 0, 0});
    a.SetLens({40.0f, 0.1f, 100.0f});
    Run(1);
    VirtualCamera& b = MakeCamera("B", 10, {0, 0, 0});
    b.transform().SetEulerAngles({0, 90, 0});
    b.SetLens({80.0f, 0.5f, 300.0f});
    Run(1);
    RunFor(0.5f);
    const CameraState& out = brain.outputState();
    EXPECT_NEAR(out.lens.fieldOfView, 60.0f, 1e-3f);
    EXPECT_NEAR(out.lens.nearClip, 0.3f, 1e-4f);
    EXPECT_NEAR(out.lens.farClip, 200.0f, 1e-2f);
    EXPECT_NEAR(AngleBetween(mainCamera.transform().rotation(), QuatFromEuler({0, 45, 0})), 0.0f,
                0.05f);
}

// From a camera in front of a character, low, to one behind it, high: both watch it, so the
// blend keeps it in the middle of the picture all the way instead of swinging past it, and
// arcs over it at a distance between the two instead of grazing it.
TEST_F(CameraBrainTest, ABlendBetweenTwoCamerasWatchingOneTargetKeepsItInView) {
    GameObject& character = MakeTarget("Character", {0, 0, 0});
    VirtualCamera& front = MakeCamera("Front", 10, {0, 1, 4});
    front.SetLookAt(&character);
    Run(1);
    VirtualCamera& behind = MakeCamera("Behind", 10, {0, 8, -6});
    behind.SetLookAt(&character);
    for (int step = 0; step < 10; ++step) {
        Run(6);  // a tenth of the blend
        const Vec3 toCharacter = glm::normalize(-shown());
        const float cosine = glm::dot(mainCamera.transform().forward(), toCharacter);
        // Rounding can take the dot product of two unit vectors just past 1, where acos returns
        // NaN and the comparison below would fail.
        const float off = glm::degrees(std::acos(std::clamp(cosine, -1.0f, 1.0f)));
        EXPECT_LT(off, 1.0f) << "at " << (step + 1) * 0.1f << " s";
        // The ends are sqrt(17) = 4.12 and 10 away from the character at the origin. A straight
        // path between them would pass at about 3.1, so the bound of 4.1 fails unless the distance
        // is blended as well.
        EXPECT_GT(glm::length(shown()), 4.1f) << "at " << (step + 1) * 0.1f << " s";
    }
}

TEST_F(CameraBrainTest, TheLensReachesTheCameraOnTheBrainsObject) {
    Camera& camera = mainCamera.AddComponent<Camera>();
    VirtualCamera& a = MakeCamera("A", 10, {0, 0, 0});
    a.SetLens({35.0f, 0.5f, 250.0f});
    Run(1);
    EXPECT_FLOAT_EQ(camera.fieldOfView(), 35.0f);
    EXPECT_FLOAT_EQ(camera.nearClipPlane(), 0.5f);
    EXPECT_FLOAT_EQ(camera.farClipPlane(), 250.0f);
    // A lens authored out of range reaches the camera brought into range.
    a.SetLens({0.0f, -1.0f, -5.0f});
    Run(1);
    // The angle is raised to 1 exactly; for the planes just 0 < near < far is required, the order
    // a perspective projection depends on.
    EXPECT_FLOAT_EQ(camera.fieldOfView(), 1.0f);
    EXPECT_GT(camera.nearClipPlane(), 0.0f);
    EXPECT_GT(camera.farClipPlane(), camera.nearClipPlane());
}

TEST_F(CameraBrainTest, AChangeDuringABlendStartsFromThePoseShown) {
    MakeCamera("A", 10, {0, 0, 0});
    Run(1);
    MakeCamera("B", 10, {10, 0, 0});
    Run(1);
    RunFor(0.5f);
    const Vec3 before = shown();
    ExpectNear(before, {5, 0, 0});

    // C arrives halfway from A to B. The running blend then serves as the starting side of the new
    // one, so the picture leaves from x = 5 and not from A or B.
    VirtualCamera& c = MakeCamera("C", 10, {5, 10, 0});
    Run(1);
    EXPECT_EQ(brain.liveCamera(), &c);
    EXPECT_FLOAT_EQ(brain.activeBlendProgress(), 0.0f);
    // No jump: the inner blend moved on by one frame at most (10 units per second).
    EXPECT_LT(glm::length(shown() - before), 10.0f * kStep + 1e-3f);

    // The inner blend ends after its own time; the outer one arrives after the full time.
    RunFor(0.5f);
    // By now A to B has ended and C's blend is about half done. Had the blend to C taken over the
    // progress of the old one, it would be over already.
    EXPECT_TRUE(brain.isBlending());
    RunFor(0.5f);
    EXPECT_FALSE(brain.isBlending());
    ExpectNear(shown(), {5, 10, 0});
}

TEST_F(CameraBrainTest, ABlendFollowsBothCamerasWhileTheyMove) {
    VirtualCamera& a = MakeCamera("A", 10, {0, 0, 0});
    Run(1);
    VirtualCamera& b = MakeCamera("B", 10, {0, 0, 10});
    Run(1);
    RunFor(0.5f);
    a.transform().SetPosition({0, 4, 0});
    b.transform().SetPosition({0, 4, 10});
    // Both ends rise by 4, so the mix does too. A starting pose stored when the blend began would
    // stay at y = 0 and give about 2 at this halfway point.
    Run(1);
    EXPECT_NEAR(shown().y, 4.0f, 1e-3f);
}

TEST_F(CameraBrainTest, CutAndZeroTimeSwitchAtOnce) {
    // Cut ignores its time of 2 s, and a time of 0 makes even a linear blend immediate, so neither
    // may enter a blending state.
    for (CameraBlendDefinition blend : {CameraBlendDefinition{BlendStyle::Cut, 2.0f},
                                        CameraBlendDefinition{BlendStyle::Linear, 0.0f}}) {
        brain.SetDefaultBlend(blend);
        VirtualCamera& a = MakeCamera("A", 10, {0, 0, 0});
        Run(1);
        VirtualCamera& b = MakeCamera("B", 10, {3, 0, 0});
        Run(1);
        EXPECT_FALSE(brain.isBlending());
        ExpectNear(shown(), {3, 0, 0});
        Destroy(a.gameObject());
        Destroy(b.gameObject());
        Run(1);
    }
}

TEST_F(CameraBrainTest, CustomBlendsPickThePairBeforeTheWildcards) {
    // The entries go from general to specific, so taking the first match would give 4 s for each
    // pair. Title to Goal fits all three and gets the exact one, Main to Goal the one that names
    // its target, Main to Title just the double wildcard.
    brain.SetCustomBlends({
        {"*", "*", {BlendStyle::Linear, 4.0f}},
        {"*", "Goal", {BlendStyle::Linear, 0.5f}},
        {"Title", "Goal", {BlendStyle::Cut, 0.0f}},
    });
    const std::vector<CustomCameraBlend>& c = brain.customBlends();
    const CameraBlendDefinition fallback{BlendStyle::EaseInOut, 9.0f};
    EXPECT_EQ(FindBlend(c, "Title", "Goal", fallback).style, BlendStyle::Cut);
    EXPECT_EQ(FindBlend(c, "Main", "Goal", fallback).time, 0.5f);
    EXPECT_EQ(FindBlend(c, "Main", "Title", fallback).time, 4.0f);
    EXPECT_EQ(FindBlend({}, "Main", "Title", fallback).time, 9.0f);

    MakeCamera("Main", 10, {0, 0, 0});
    Run(1);
    MakeCamera("Goal", 10, {1, 0, 0});
    Run(1);
    // The 0.5 s entry for Goal applies, so 0.25 s is half of it; the fixture's default of 1 s
    // would give 0.25 here.
    RunFor(0.25f);
    EXPECT_NEAR(brain.activeBlendProgress(), 0.5f, 1e-4f);
}

TEST_F(CameraBrainTest, ScaledBlendsStopAtTimeScaleZeroUnlessTheyIgnoreIt) {
    for (bool ignore : {false, true}) {
        brain.SetIgnoreTimeScale(ignore);
        Time::SetTimeScale(1.0f);
        VirtualCamera& a = MakeCamera("A", 10, {0, 0, 0});
        Run(1);
        VirtualCamera& b = MakeCamera("B", 10, {1, 0, 0});
        Run(1);
        // Scale 0 is set after the blend has begun. Frames go on, but scaled time stands still, so
        // progress stays at 0 in the first pass and reaches 0.5 in the second, which ignores the
        // scale.
        Time::SetTimeScale(0.0f);
        RunFor(0.5f);
        EXPECT_NEAR(brain.activeBlendProgress(), ignore ? 0.5f : 0.0f, 1e-4f) << ignore;
        Time::SetTimeScale(1.0f);
        Destroy(a.gameObject());
        Destroy(b.gameObject());
        Run(1);
    }
}

TEST_F(CameraBrainTest, WithNoCameraEnabledTheBrainHoldsItsPose) {
    VirtualCamera& a = MakeCamera("A", 10, {2, 0, 0});
    Run(1);
    a.SetEnabled(false);
    // With no candidate the live camera becomes null while the last pose stays, at x = 2. B's
    // blend starts from there, unlike the very first camera, which cuts: halfway to x = 4 gives 3.
    Run(3);
    EXPECT_EQ(brain.liveCamera(), nullptr);
    ExpectNear(shown(), {2, 0, 0});
    // The next camera blends in from the pose held.
    MakeCamera("B", 10, {4, 0, 0});
    Run(1);
    EXPECT_TRUE(brain.isBlending());
    RunFor(0.5f);
    ExpectNear(shown(), {3, 0, 0});
}

TEST_F(CameraBrainTest, ManyChangesInARowStayBounded) {
    // A new camera takes over in each frame while the blend before it has barely begun. If each
    // blend kept the unfinished one before it, they would nest nearly 40 deep; the outcome must
    // still settle on the last camera.
    for (int i = 0; i < 40; ++i) {
        MakeCamera("C" + std::to_string(i), 10, {static_cast<float>(i), 0, 0});
        Run(1);
    }
    EXPECT_TRUE(brain.isBlending());
    RunFor(1.1f);
    EXPECT_FALSE(brain.isBlending());
    ExpectNear(shown(), {39, 0, 0});
}

TEST_F(CameraBrainTest, ACameraCycleHandsOverToEachCameraInTurn) {
    VirtualCamera& a = MakeCamera("A", 10, {0, 0, 0});
    VirtualCamera& b = MakeCamera("B", 10, {4, 0, 0});
    CameraCycle& cycle = GameObject::Create("Cycle").AddComponent<CameraCycle>();
    cycle.SetCameras({&a, &b});
    cycle.SetHoldTime(2.0f);
    Run(2);
    // B was enabled last and would win at equal priority, but the cycle leaves just its current
    // camera enabled, so the choice falls to A.
    EXPECT_EQ(cycle.current(), 0);
    EXPECT_EQ(brain.liveCamera(), &a);
    EXPECT_FALSE(b.enabled());
    RunFor(2.0f);
    EXPECT_EQ(cycle.current(), 1);
    EXPECT_EQ(brain.liveCamera(), &b);
    EXPECT_TRUE(brain.isBlending());
    RunFor(2.0f);
    EXPECT_EQ(brain.liveCamera(), &a);  // round again
}

TEST(CameraBlendCurves, EveryStyleRunsFromZeroToOneWithoutGoingBack) {
    // Cut is left out of the list because it is already 1 at progress 0, as checked further down.
    for (BlendStyle s : {BlendStyle::EaseInOut, BlendStyle::EaseIn, BlendStyle::EaseOut,
                         BlendStyle::HardIn, BlendStyle::HardOut, BlendStyle::Linear}) {
        EXPECT_FLOAT_EQ(EvaluateBlend(s, 0.0f), 0.0f);
        EXPECT_FLOAT_EQ(EvaluateBlend(s, 1.0f), 1.0f);
        float last = 0.0f;
        for (int i = 1; i <= 100; ++i) {
            const float w = EvaluateBlend(s, i / 100.0f);
            EXPECT_GE(w, last);
            last = w;
        }
    }
    // Slow starts lag the line at the start, slow ends lead it.
    EXPECT_LT(EvaluateBlend(BlendStyle::EaseIn, 0.25f), 0.25f);
    EXPECT_LT(EvaluateBlend(BlendStyle::HardIn, 0.25f), EvaluateBlend(BlendStyle::EaseIn, 0.25f));
    EXPECT_GT(EvaluateBlend(BlendStyle::EaseOut, 0.75f), 0.75f);
    EXPECT_GT(EvaluateBlend(BlendStyle::HardOut, 0.75f), EvaluateBlend(BlendStyle::EaseOut, 0.75f));
    EXPECT_FLOAT_EQ(EvaluateBlend(BlendStyle::EaseInOut, 0.5f), 0.5f);
    EXPECT_FLOAT_EQ(EvaluateBlend(BlendStyle::Cut, 0.0f), 1.0f);
    // Progress beyond the end is held at 1, so a late frame cannot overshoot the target.
    EXPECT_FLOAT_EQ(EvaluateBlend(BlendStyle::Linear, 2.0f), 1.0f);
}

TEST(CameraBrainAuthoring, ASceneOfCamerasBuildsFromJsonAndShowsInSnapshots) {
    Runtime rt;
    RegisterCameraTypes();
    const Json roots = Json::parse(R"([
      { "name": "Main Camera",
        "components": [ { "type": "CameraBrain", "ignoreTimeScale": true,
                          "defaultBlend": { "style": "EaseInOut", "time": 1.5 },
                          "customBlends": [ { "from": "*", "to": "Far", "blend": { "style": "Cut", "time": 0 } } ] } ] },
      { "name": "Player", "position": [0, 0, 5] },
      { "name": "Near", "position": [0, 2, -4],
        "components": [ { "type": "VirtualCamera", "priority": 11, "follow": "Player",
                          "followOffset": [0, 3, -6], "offsetSpace": "TargetLocal",
                          "damping": [0, 0, 0], "lookAt": "Player",
                          "lens": { "fieldOfView": 50, "nearClip": 0.2, "farClip": 80 } },
                        { "type": "CameraConfiner" } ] },
      { "name": "Far", "active": false,
        "components": [ { "type": "VirtualCamera", "priority": 11 } ] }
    ])");
    ASSERT_TRUE(BuildRoots(roots, "cameras.json", ""));
    rt.RunFrame(1.0f / 60);

    CameraBrain* brain = GameObject::Find("Main Camera")->GetComponent<CameraBrain>();
    VirtualCamera* near = GameObject::Find("Near")->GetComponent<VirtualCamera>();
    ASSERT_TRUE(brain && near);
    EXPECT_TRUE(brain->ignoreTimeScale());
    EXPECT_EQ(brain->defaultBlend().time, 1.5f);
    // Far has the same priority and comes later in the list, but its object is inactive, so it is
    // no candidate.
    EXPECT_EQ(brain->liveCamera(), near);
    EXPECT_EQ(near->offsetSpace(), FollowOffsetSpace::TargetLocal);
    EXPECT_EQ(near->follow(), GameObject::Find("Player"));
    // The player at z = 5 plus the offset (0, 3, -6) gives (0, 3, -1); the player is not rotated,
    // so its local axes are the world's. With zero damping the camera is there within the first
    // frame, whatever its authored position.
    ExpectNear(brain->outputState().position, {0, 3, -1});
    EXPECT_EQ(brain->outputState().lens.fieldOfView, 50.0f);

    const Json snap = SnapshotScene();
    const std::string text = snap.dump();
    EXPECT_NE(text.find(R"("liveCamera":"Near")"), std::string::npos) << text;
    EXPECT_NE(text.find(R"("isBlending":false)"), std::string::npos);
}

TEST(CameraBrainAuthoring, TheRenderGalleryBlendsBetweenItsTwoCamerasHeadless) {
    Runtime rt;
    Log::ClearTail();
    InstallSceneBuilder();
    RegisterRenderTypes();
    RegisterPhysicsTypes();
    RegisterCameraTypes();
    RegisterAnimTypes();
    ASSERT_TRUE(rt.LoadSceneNow("RenderGallery"));
    CameraBrain* brain = GameObject::Find("Main Camera")->GetComponent<CameraBrain>();
    ASSERT_NE(brain, nullptr);
    // An empty string stands for no live camera, so a gap between cameras does not end the search
    // below.
    auto liveName = [&] {
        return brain->liveCamera() ? brain->liveCamera()->gameObject().name() : std::string();
    };
    rt.RunFrame(1.0f / 60);
    const std::string first = liveName();
    EXPECT_FALSE(first.empty());
    std::string second;
    for (int i = 0; i < 60 * 10 && second.empty(); ++i) {
        rt.RunFrame(1.0f / 60);
        if (liveName() != first) second = liveName();
    }
    EXPECT_FALSE(second.empty()) << "the gallery never changes its camera";
    // Progress is 0 in the frame that sees the change, so one more frame is needed before it can
    // be above 0.
    rt.RunFrame(1.0f / 60);
    EXPECT_TRUE(brain->isBlending());
    EXPECT_GT(brain->activeBlendProgress(), 0.0f);
    EXPECT_EQ(Log::Count("expected"), 0u);
}

}  // namespace
}  // namespace engine
