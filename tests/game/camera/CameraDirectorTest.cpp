// The camera table: Init binds and bounds the rows, ChangeCamera switches the live camera,
// StopFollowGoalCamera lets the player walk away; gimmick zones fire once; billboards face
// the main camera.
#include <gtest/gtest.h>

#include "engine/physics/BoxCollider.h"
#include "engine/render/CameraBrain.h"
#include "engine/render/CameraConfiner.h"
#include "engine/render/VirtualCamera.h"
#include "game/camera/BillBoard.h"
#include "game/camera/MainGameCameraManager.h"
#include "game/camera/MainGameGimmickCamera.h"
#include "game/player/PlayerFixture.h"

namespace {

using game::test::ExpectNear;
using GameCamera = MainGameCharacterCameraManager::GameCamera;

// Builds the real camera template beside the player from the base fixture. Tests call Init
// themselves, since the rows and volumes it is given are part of what they check.
class CameraDirectorTest : public game::test::PlayerFixture {
protected:
    MainGameCameraManager& MakeCameras() {
        engine::GameObject* made = engine::Instantiate("Templates/MainGame/CameraManager");
        EXPECT_TRUE(made);
        return *made->GetComponent<MainGameCameraManager>();
    }
    // A cube of side 4 around the given centre. Its collider is disabled, so it serves as a shape
    // to confine a camera and does not take part in collisions.
    engine::BoxCollider& MakeVolume(const char* name, const engine::Vec3& center) {
        engine::GameObject& o = engine::GameObject::Create(name);
        o.transform().SetPosition(center);
        auto& box = o.AddComponent<engine::BoxCollider>();
        box.SetSize({4, 4, 4});
        box.SetEnabled(false);
        return box;
    }
    // The enum value is the index into the table, so the order of GameCamera and that of the
    // authored rows must agree.
    static engine::VirtualCamera& Row(MainGameCameraManager& cameras, GameCamera row) {
        return *cameras.characterCameraManager()
                    ->virtualCameras()[static_cast<size_t>(row)]
                    .virtualcamera;
    }
    // Finds the brain through the child's name, so renaming that child in the template breaks
    // these tests.
    static engine::CameraBrain& Brain(MainGameCameraManager& cameras) {
        return *cameras.gameObject().transform().Find("Main Camera")->gameObject()
                    .GetComponent<engine::CameraBrain>();
    }
};

TEST_F(CameraDirectorTest, InitActivatesTheAuthoredRowBindsThePlayerAndBoundsRowsWithAConfiner) {
    MainGamePlayer& player = SpawnPlayer();
    MainGameCameraManager& cameras = MakeCameras();
    engine::BoxCollider& mainBox = MakeVolume("MainBounds", {0, 8, 0});
    engine::BoxCollider& testBox = MakeVolume("TestBounds", {0, 0, 0});
    // Main has a confiner and Test1 has none, so the two pairs cover a volume that is bound and
    // one that is dropped.
    cameras.Init({{GameCamera::Main, &mainBox}, {GameCamera::Test1, &testBox}});

    const int rows = static_cast<int>(cameras.characterCameraManager()->virtualCameras().size());
    ASSERT_EQ(rows, 6);
    // Row 0, the title camera, is the one active after Init; the other five must be off.
    for (int i = 0; i < rows; ++i)
        EXPECT_EQ(Row(cameras, GameCamera(i)).gameObject().activeSelf(), i == 0) << i;
    for (GameCamera row : {GameCamera::Title, GameCamera::Main, GameCamera::Goal}) {
        EXPECT_EQ(Row(cameras, row).follow(), &player.gameObject());
        EXPECT_EQ(Row(cameras, row).lookAt(), &player.gameObject());
    }
    EXPECT_EQ(Row(cameras, GameCamera::Main).confiner()->boundingVolume(), &mainBox);
    // Title has a confiner but was given no volume, so its bounds stay null.
    EXPECT_EQ(Row(cameras, GameCamera::Title).confiner()->boundingVolume(), nullptr);
    EXPECT_EQ(Row(cameras, GameCamera::Test1).confiner(), nullptr);  // its volume is ignored
    EXPECT_EQ(Row(cameras, GameCamera::Test1).follow(), nullptr);
    EXPECT_NE(cameras.uiCamera(), nullptr);
}

TEST_F(CameraDirectorTest, ChangeCameraMakesTheRowLiveAndTheGoalCameraCanStopFollowing) {
    MainGamePlayer& player = SpawnPlayer();
    MainGameCameraManager& cameras = MakeCameras();
    cameras.Init({});
    // The brain chooses its live camera while a frame runs, so each switch needs a frame before
    // liveCamera() is read.
    Run(1);
    EXPECT_EQ(Brain(cameras).liveCamera(), &Row(cameras, GameCamera::Title));
    cameras.ChangeCamera(GameCamera::Main);
    Run(1);
    EXPECT_EQ(Brain(cameras).liveCamera(), &Row(cameras, GameCamera::Main));
    EXPECT_FALSE(Row(cameras, GameCamera::Title).gameObject().activeSelf());
    cameras.ChangeCamera(GameCamera::Main);  // the same row again: still the one live
    // Main is row 1. No frame has run since the repeated call, so this checks the state that the
    // call itself leaves.
    EXPECT_EQ(cameras.characterCameraManager()->useCameraNo(), 1);
    EXPECT_TRUE(Row(cameras, GameCamera::Main).gameObject().activeSelf());

    cameras.ChangeCamera(GameCamera::Goal);
    RunFor(0.5f);
    engine::VirtualCamera& goal = Row(cameras, GameCamera::Goal);
    EXPECT_EQ(Brain(cameras).liveCamera(), &goal);
    cameras.StopFollowGoalCamera();
    // Read straight after following stops, with no frame between, so any later drift shows against
    // it.
    const engine::Vec3 held = goal.transform().position();
    // Moves the player well away; a camera that still followed would leave the held position
    // within the next half second.
    player.transform().SetPosition({0, 0, 6});
    RunFor(0.5f);
    ExpectNear(goal.transform().position(), held);
    EXPECT_EQ(goal.lookAt(), &player.gameObject());  // still aims at the player
}

// A zone around the origin with its own camera and a barrier; the player starts inside it.
constexpr const char* kGimmick = R"({ "name": "Gimmick",
  "components": [
    { "type": "MainGameGimmickCamera", "m_camera": "Camera", "m_impassableBlock": "Barrier" },
    { "type": "BoxCollider", "isTrigger": true, "size": [4, 2, 4], "center": [0, 1, 0] } ],
  "children": [
    { "name": "Camera", "position": [0, 10, 0], "components": [{ "type": "VirtualCamera" }] },
    { "name": "Barrier", "position": [0, 0, -6],
      "components": [{ "type": "BoxCollider", "size": [8, 2, 0.5] }] } ] })";

// The trigger box spans -2 to 2 in x and z and 0 to 2 in y, so a player at the origin is inside
// from the start and no entry from outside is needed.
TEST_F(CameraDirectorTest, GimmickFiresOnceAtTheFirstStepWithThePlayerInside) {
    MainGamePlayer& player = SpawnPlayer();
    WriteAsset("Templates/Gimmick", kGimmick);
    MainGameCameraManager& cameras = MakeCameras();
    cameras.Init({});
    // Main is made live before the gimmick exists, so that the gimmick's camera is the later of
    // the two to be enabled.
    cameras.ChangeCamera(GameCamera::Main);
    engine::GameObject* made = engine::Instantiate("Templates/Gimmick");
    auto* gimmick = made->GetComponent<MainGameGimmickCamera>();
    auto* camera = made->transform().Find("Camera")->gameObject().GetComponent<engine::VirtualCamera>();
    engine::GameObject& barrier = made->transform().Find("Barrier")->gameObject();
    // The template leaves both the camera and the barrier on, so finding them off right after
    // Instantiate shows that the component switched them off itself.
    EXPECT_FALSE(camera->enabled());
    EXPECT_FALSE(barrier.activeSelf());

    Run(2);  // the first physics step (0.02 s in) sees the player inside
    EXPECT_TRUE(gimmick->triggered());
    EXPECT_TRUE(camera->enabled());
    EXPECT_TRUE(barrier.activeSelf());
    // The zone turns its own trigger off when it fires, so a later visit has nothing to set it
    // off.
    EXPECT_FALSE(made->GetComponent<engine::BoxCollider>()->enabled());
    // One more frame, in which the brain can pick up the newly enabled camera.
    Run(1);
    EXPECT_EQ(Brain(cameras).liveCamera(), camera);  // enabled after Main at equal priority

    // Leaving and coming back changes nothing; a later table switch takes over again.
    camera->SetEnabled(false);
    // z = 8 is far beyond the zone's edge at z = 2, and the frames that follow let physics see the
    // player gone before the return.
    player.transform().SetPosition({0, 0, 8});
    Run(2);
    player.transform().SetPosition({0, 0, 0});
    Run(2);
    // The camera was switched off by hand above, so a second firing would show as it being on
    // again.
    EXPECT_FALSE(camera->enabled());
    cameras.ChangeCamera(GameCamera::Goal);
    Run(1);
    EXPECT_EQ(Brain(cameras).liveCamera(), &Row(cameras, GameCamera::Goal));
}

TEST_F(CameraDirectorTest, BillBoardTakesTheMainCameraRotationTurnedAboutUp) {
    UseScratchAssets();
    engine::Camera& camera = MakeMainCamera();
    camera.transform().SetEulerAngles({30, 20, 0});
    engine::GameObject& label = engine::GameObject::Create("Label");
    label.AddComponent<BillBoard>();
    // The label takes its rotation during a frame, not when the component is added.
    Run(1);
    // The half turn is multiplied on the right, so it is about the camera's own up axis. With the
    // camera pitched by 30 degrees, a turn about the world's up axis would give a different
    // result.
    const engine::Quat expected =
        camera.transform().rotation() * engine::QuatFromEuler({0, 180, 0});
    // Compared by angle because a quaternion and its negative stand for the same rotation, so
    // comparing components could fail on equal ones.
    EXPECT_LT(engine::AngleBetween(label.transform().rotation(), expected), 0.01f);
}

}  // namespace
