// The joystick: press places it in the 720 x 1280 reference space, drags steer the player by
// the clamped knob offset without slack, release stops and hides; desktop keys steer alike.
#include <gtest/gtest.h>

#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/player/DesktopSteering.h"
#include "game/player/MainGameCharacterController.h"
#include "game/player/PlayerFixture.h"

namespace {

using engine::Input;
using engine::Vec2;
using game::test::ExpectNear;

// Press, DragTo and Release each feed one event and run one frame, so the speed and knob can be
// checked as soon as they return. Frame takes several events at once for tests where they must
// share a frame.
class JoystickTest : public game::test::PlayerFixture {
protected:
    // The screen size is set before the canvas and its scaler exist, and one frame runs before the
    // first event. The default screen equals the reference space, so press points and base
    // positions then share the same numbers.
    void SetUpJoystick(Vec2 screen = {720, 1280}) {
        Input::SetScreenSize(screen);
        engine::GameObject& canvas = engine::GameObject::Create("Canvas");
        canvas.AddComponent<engine::Canvas>();
        canvas.AddComponent<engine::CanvasScaler>();
        joystick = engine::Instantiate("Templates/MainGame/Joystick", &canvas.transform())
                       ->GetComponent<MainGameCharacterController>();
        Run(1);
    }
    void Press(Vec2 p) { Frame([&] { Input::PointerDown(p); }); }
    void DragTo(Vec2 p) { Frame([&] { Input::PointerMove(p); }); }
    void Release() { Frame([] { Input::PointerUp(); }); }
    template <class Fn>
    void Frame(Fn&& feed) {
        // Everything `feed` sends lands between this call and the single RunFrame below, so it
        // counts as the input of one frame.
        Input::BeginFrame();
        feed();
        rt.RunFrame(kStep);
    }
    engine::Vec3 BasePosition() const {
        return joystick->gameObject().transform().Find("Base")->localPosition();
    }
    engine::Vec3 KnobPosition() const {
        return joystick->gameObject().transform().Find("Base/Knob")->localPosition();
    }

    // Not owned: the scene holds the object. Null until SetUpJoystick, which must run before any
    // helper that reads it.
    MainGameCharacterController* joystick = nullptr;
};

TEST_F(JoystickTest, PressShowsTheBaseAtTheReferencePointAndLeavesSpeedAlone) {
    // Screen points are scaled to 720 units of width: on 1080 the factor is 1/1.5, so 540 becomes
    // 360; on 450 it is 1.6, so (45, 600) becomes (72, 960).
    struct Case {
        Vec2 screen, press;
        engine::Vec3 base;
    } cases[] = {{{720, 1280}, {360, 640}, {360, 640, 0}},
                 {{1080, 1920}, {540, 960}, {360, 640, 0}},
                 {{450, 800}, {45, 600}, {72, 960, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen.x);
        SetUpJoystick(c.screen);
        Press(c.press);
        EXPECT_TRUE(joystick->shown());
        ExpectNear(BasePosition(), c.base, 0.01f);
        ExpectNear(KnobPosition(), {0, 0, 0});
        Release();
        // Destroys the canvas above the joystick, so that only one joystick takes part in the next
        // case.
        engine::Destroy(joystick->gameObject().transform().parent()->gameObject());
        Run(1);
    }
}

TEST_F(JoystickTest, DragsSteerProportionallyAndClampWithoutSlack) {
    MainGamePlayer& player = SpawnPlayer();
    SetUpJoystick();
    EXPECT_FALSE(joystick->shown());
    Press({360, 300});
    EXPECT_EQ(player.speed, Vec2(0, 0));
    DragTo({360, 350});  // half the radius up
    EXPECT_NEAR(player.speed.y, 0.5f, 1e-4f);
    ExpectNear(KnobPosition(), {0, 50, 0});
    // The move of (300, -300) onto the stored (0, 50) gives (300, -250), about 390 long against a
    // radius of 100.
    DragTo({660, 50});  // far past the rim: length 1
    EXPECT_NEAR(glm::length(player.speed), 1.0f, 1e-4f);
    Release();
    EXPECT_EQ(player.speed, Vec2(0, 0));
    EXPECT_FALSE(joystick->shown());

    Press({100, 500});
    // The offset kept is the clamped 100, not 300. The next move of -50 is added to that, giving
    // 50 and a speed of 0.5; measured from the press point it would be 250 and still at the rim.
    DragTo({400, 500});  // 300 right: clamped at the rim
    DragTo({350, 500});  // 50 back: 50 right of centre, not still at the rim
    EXPECT_NEAR(player.speed.x, 0.5f, 1e-4f);
    EXPECT_NEAR(player.speed.y, 0.0f, 1e-4f);
    ExpectNear(joystick->nowPosition(), {50, 0, 0});
}

// A slow frame gathers a finger's press and its first moves: each is steered by where it was,
// not by where the finger is at the frame's end.
TEST_F(JoystickTest, APressAndItsDragsInOneFrameSteerAsAcrossFrames) {
    MainGamePlayer& player = SpawnPlayer();
    SetUpJoystick();
    Frame([] {
        Input::PointerDown({360, 300});
        Input::PointerMove({360, 325});
        Input::PointerMove({360, 350});
    });
    // The base stays at the press, y 300. Had the press been read at the frame's last position,
    // the base would be at 350 and the knob centred.
    ExpectNear(BasePosition(), {360, 300, 0}, 0.01f);
    EXPECT_NEAR(player.speed.y, 0.5f, 1e-4f);
    ExpectNear(KnobPosition(), {0, 50, 0});
}

TEST_F(JoystickTest, DragsWithoutAPlayerMoveNothingAndLaterDragsResume) {
    MainGamePlayer& player = SpawnPlayer();
    SetUpJoystick();
    Press({360, 300});
    DragTo({360, 340});
    WorkMainGame::s_player = nullptr;
    DragTo({360, 380});  // ignored: no offset stored, the previous pointer is kept
    // Needed beside the final speed check: if this drag had been handled, 80 plus a move of 10
    // would also end at 0.9.
    ExpectNear(joystick->nowPosition(), {0, 40, 0});
    WorkMainGame::s_player = &player;
    // Had the ignored drag moved the previous pointer to 380, only 10 would be added and the speed
    // would be 0.5.
    DragTo({360, 390});  // 50 since the last handled event, onto 40
    EXPECT_NEAR(player.speed.y, 0.9f, 1e-4f);
}

// A held key ramps up to full deflection over about 0.2 s; Shift holds it to a creep.
TEST_F(JoystickTest, DesktopKeysSteerWhileNoFingerIsDownAndStopWhenLetGo) {
    MainGamePlayer& player = SpawnPlayer();
    player.StartPlay();
    SetUpJoystick();
    Frame([] { Input::KeyDown(engine::Key::W); });
    EXPECT_GT(player.speed.y, 0.0f);
    EXPECT_LT(player.speed.y, 0.2f) << "not full speed at once";
    // Empty frames leave W held. With the frame of the press that makes 13 steps, enough for the
    // ramp to reach exactly 1.
    for (int i = 0; i < 12; ++i) Frame([] {});  // 0.2 s
    EXPECT_EQ(player.speed, Vec2(0, 1));
    // The ramp is already full, so the diagonal appears at once, scaled to length 1 rather than 1
    // on both axes.
    Frame([] { Input::KeyDown(engine::Key::Right); });
    EXPECT_NEAR(player.speed.x, std::sqrt(0.5f), 1e-4f);
    EXPECT_NEAR(player.speed.y, std::sqrt(0.5f), 1e-4f);
    Frame([] { Input::KeyDown(engine::Key::Shift); });
    for (int i = 0; i < 12; ++i) Frame([] {});
    EXPECT_NEAR(glm::length(player.speed), desktop_steering::kSlowWalk, 1e-4f);
    Frame([] { Input::KeyUp(engine::Key::Shift); });
    Frame([] {
        Input::KeyUp(engine::Key::W);
        Input::KeyUp(engine::Key::Right);
    });
    EXPECT_EQ(player.speed, Vec2(0, 0));
}

TEST(DesktopSteering, HeldKeysRampToFullOrToACreepAndLettingGoStopsAtOnce) {
    using namespace desktop_steering;
    // One ramp is carried through all the calls below, so their order matters: each expected value
    // starts from the one before. It moves by 5 per second, so 0.05 s gives 0.25 and a further 0.1
    // s gives 0.75.
    KeyRamp ramp;
    const Vec2 up{0, 1}, rest{0, 0};
    EXPECT_NEAR(Step(ramp, up, false, rest, 0.05f).y, 0.25f, 1e-5f);
    EXPECT_NEAR(Step(ramp, up, false, rest, 0.1f).y, 0.75f, 1e-5f);
    EXPECT_NEAR(Step(ramp, up, false, rest, 0.1f).y, 1.0f, 1e-5f) << "held at full";
    EXPECT_NEAR(Step(ramp, up, true, rest, 0.1f).y, 0.5f, 1e-5f) << "Shift slows down smoothly";
    EXPECT_NEAR(Step(ramp, up, true, rest, 0.1f).y, kSlowWalk, 1e-5f);
    // Letting go skips the ramp down and also clears it: the next press gets 0.02 x 5 = 0.1 from
    // zero.
    EXPECT_EQ(Step(ramp, rest, true, rest, 0.1f), rest);
    EXPECT_NEAR(Step(ramp, up, false, rest, 0.02f).y, 0.1f, 1e-5f) << "a new press starts again";
    EXPECT_NEAR(Step(ramp, rest, false, {0.6f, 0}, 0.02f).x, 0.6f, 1e-5f) << "the stick as it is";
}

TEST(DesktopSteering, KeysWinOverTheStickAndTheStickHasADeadZone) {
    using desktop_steering::Combine;
    // Keys replace the stick instead of adding to it. A stick at (0.1, 0.05), about 0.11 long,
    // counts as rest, while 0.6 passes through without rescaling; diagonals longer than 1 are cut
    // to length 1.
    struct Case {
        Vec2 keys, stick, expected;
    } cases[] = {{{0, 0}, {0, 0}, {0, 0}},     {{1, 0}, {0, -1}, {1, 0}},
                 {{-1, 1}, {0, 0}, {-0.70710677f, 0.70710677f}},
                 {{0, 0}, {0.1f, 0.05f}, {0, 0}}, {{0, 0}, {0.6f, 0}, {0.6f, 0}},
                 {{0, 0}, {1, 1}, {0.70710677f, 0.70710677f}}};
    for (const Case& c : cases) {
        const Vec2 got = Combine(c.keys, c.stick);
        EXPECT_NEAR(got.x, c.expected.x, 1e-5f);
        EXPECT_NEAR(got.y, c.expected.y, 1e-5f);
    }
}

}  // namespace
