// The Animator: states, parameters, transitions, clips and their tracks, and bad controllers.
#include "engine/anim/Animator.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/anim/AnimTypes.h"
#include "engine/assets/AssetStore.h"
#include "engine/assets/Snapshot.h"
#include "engine/assets/Template.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderTypes.h"

namespace engine {
namespace {

// A costume-like controller: Idle and Walk on "Speed", Search on a bool, Damage and Dead
// played by code, Damage returning to Idle at its end, a trigger for a Jump.
constexpr const char* kCostume = R"({
  "parameters": [
    { "name": "Speed", "type": "Float", "default": 0 },
    { "name": "Search", "type": "Bool" },
    { "name": "Jump", "type": "Trigger" }
  ],
  "clips": [
    { "name": "Idle", "loop": true, "tracks": [
        { "path": "Body", "property": "Position",
          "keys": [ { "time": 0, "value": [0, 0, 0] }, { "time": 1, "value": [0, 0, 0] } ] } ] },
    { "name": "Walk", "loop": true, "length": 1, "tracks": [
        { "path": "Body", "property": "Position",
          "keys": [ { "time": 0, "value": [0, 0, 0] }, { "time": 0.5, "value": [0, 1, 0] },
                    { "time": 1, "value": [0, 0, 0] } ] } ] },
    { "name": "Search", "loop": true, "tracks": [
        { "path": "Body/Head", "property": "Rotation",
          "keys": [ { "time": 0, "value": [0, 0, 0] }, { "time": 2, "value": [0, 360, 0] } ] } ] },
    { "name": "Damage", "tracks": [
        { "path": "Body", "property": "Position",
          "keys": [ { "time": 0, "value": [0, 0, 0] }, { "time": 0.5, "value": [0, 1, 0] } ] },
        { "path": "Body", "property": "Color", "material": "Color_8C6512B0",
          "keys": [ { "time": 0, "value": [1, 0, 0, 1] }, { "time": 0.5, "value": [1, 1, 1, 1] } ] } ] },
    { "name": "Dead", "tracks": [
        { "path": "", "property": "Scale", "interpolation": "Step",
          "keys": [ { "time": 0, "value": [1, 1, 1] }, { "time": 0.2, "value": [1, 0.2, 1] } ] } ] }
  ],
  "layers": [ { "name": "Base", "defaultState": "Idle", "states": [
      { "name": "Idle", "clip": "Idle", "transitions": [
          { "to": "Walk", "conditions": [ { "parameter": "Speed", "mode": "Greater", "threshold": 0.1 } ] },
          { "to": "Search", "conditions": [ { "parameter": "Search", "mode": "True" } ] } ] },
      { "name": "Walk", "clip": "Walk", "speedParameter": "Speed", "transitions": [
          { "to": "Idle", "duration": 0.25,
            "conditions": [ { "parameter": "Speed", "mode": "Less", "threshold": 0.1 } ] } ] },
      { "name": "Search", "clip": "Search", "transitions": [
          { "to": "Idle", "conditions": [ { "parameter": "Search", "mode": "False" } ] } ] },
      { "name": "Damage", "clip": "Damage", "transitions": [
          { "to": "Idle", "hasExitTime": true, "exitTime": 1 } ] },
      { "name": "Dead", "clip": "Dead" },
      { "name": "Jump" }
    ],
    "anyStateTransitions": [
      { "to": "Jump", "conditions": [ { "parameter": "Jump", "mode": "True" } ] } ] } ]
})";

// One frame at 60 per second; the expected values in the tests are worked out in these steps.
constexpr float kStep = 1.0f / 60.0f;

// Asset root of the test's own, with the controllers it writes; restored afterwards.
class AnimatorTest : public ::testing::Test {
protected:
    // The process id and the object's address keep the folders of tests running at the same time
    // apart. The cache is cleared after the root changes, so that nothing loaded under the former
    // root is served for a path of the same name.
    AnimatorTest() : m_savedRoot(AssetStore::root()) {
        // Named "assets" so that messages name files as the game's own: assets/Animation/….
        m_dir = std::filesystem::path(::testing::TempDir()) /
                ("anim." + std::to_string(::getpid()) + "." +
                 std::to_string(reinterpret_cast<uintptr_t>(this)));
        m_root = m_dir / "assets";
        std::filesystem::create_directories(m_root / "Animation");
        AssetStore::SetRoot(m_root);
        AssetStore::ClearCache();
        Log::SetEchoToStderr(false);
        Log::ClearTail();
        WriteAsset("Animation/Costume", kCostume);
    }
    // Clears the cache again so that later tests do not get this folder's controllers. The
    // error_code overload of remove_all reports failure without throwing, which matters in a
    // destructor: an exception leaving it would end the process.
    ~AnimatorTest() override {
        AssetStore::SetRoot(m_savedRoot);
        AssetStore::ClearCache();
        Log::SetEchoToStderr(true);
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }

    // The temporary stream is closed at the end of the statement, so the file is complete before
    // an Animator reads it. Only the root and its Animation folder exist; a path into another
    // folder would write nothing.
    void WriteAsset(const std::string& path, const std::string& text) {
        std::ofstream(m_root / (path + ".json")) << text;
    }
    /// Model / Body (MeshRenderer) / Head, with an Animator on Model.
    Animator& MakeModel(const std::string& controller = "Animation/Costume") {
        // The children exist before the controller is set, so track paths have objects to find.
        // Paths start below the Animator's object: "Body/Head" is head, and the empty path is
        // Model itself. A second call would repoint these members to the new objects.
        model = &GameObject::Create("Model");
        body = &GameObject::Create("Body", &model->transform());
        head = &GameObject::Create("Head", &body->transform());
        renderer = &body->AddComponent<MeshRenderer>();
        Animator& a = model->AddComponent<Animator>();
        a.SetController(controller);
        return a;
    }
    void Run(int frames, float dt = kStep) {
        for (int i = 0; i < frames; ++i) rt.RunFrame(dt);
    }
    // Rounds to the nearest whole frame, since the division may land just below one: 0.25 s is 15
    // frames and 0.45 s is 27.
    void RunFor(float seconds) { Run(static_cast<int>(seconds / kStep + 0.5f)); }
    float bodyY() const { return body->transform().localPosition().y; }

    Runtime rt;
    GameObject* model = nullptr;
    GameObject* body = nullptr;
    GameObject* head = nullptr;
    MeshRenderer* renderer = nullptr;

private:
    std::filesystem::path m_savedRoot;
    std::filesystem::path m_dir;
    std::filesystem::path m_root;
};

TEST_F(AnimatorTest, StartsInTheDefaultStateOfEachLayer) {
    Animator& a = MakeModel();
    ASSERT_NE(a.controller(), nullptr);
    EXPECT_EQ(a.layerCount(), 1);
    EXPECT_EQ(a.GetCurrentStateName(0), "Idle");
    // 30 frames are 0.5 s. Idle gives no length, so its last key at 1 s sets it and the normalised
    // time is 0.5.
    Run(30);
    EXPECT_NEAR(a.GetNormalizedTime(0), 0.5f, 1e-4f);
    EXPECT_EQ(Log::Tail().size(), 0u);
}

TEST_F(AnimatorTest, PlayRestartsTheStateFromItsStartEachTime) {
    Animator& a = MakeModel();
    Run(1);
    // Takes effect at once: the new state is reported before any frame has run.
    a.Play("Damage", 0, 0.0f);
    EXPECT_EQ(a.GetCurrentStateName(0), "Damage");
    // Damage is 0.5 s long by its last key, so 0.25 s is half of it, and Body is halfway from 0 to
    // 1.
    RunFor(0.25f);
    EXPECT_NEAR(a.GetNormalizedTime(0), 0.5f, 1e-4f);
    EXPECT_NEAR(bodyY(), 0.5f, 1e-4f);

    // Playing the state again, while it plays, starts it over.
    a.Play("Damage", 0, 0.0f);
    EXPECT_FLOAT_EQ(a.GetNormalizedTime(0), 0.0f);
    Run(1);
    // Body rises by 1 in 0.5 s, which is 2 per second, so one frame gives 2 * kStep, about 0.033.
    // A state that had played on would be just above 0.5.
    EXPECT_NEAR(bodyY(), kStep * 2.0f, 1e-4f);

    // From a given normalised time, and with the default layer and time.
    a.Play("Damage", 0, 0.5f);
    Run(1);
    // Normalised time 0.5 is 0.25 s into the clip, where y is 0.5; the one frame adds 2 * kStep to
    // it.
    EXPECT_NEAR(bodyY(), 0.5f + kStep * 2.0f, 1e-4f);
    a.Play("Damage");
    EXPECT_FLOAT_EQ(a.GetNormalizedTime(0), 0.0f);
    // A state may also be named with its layer in front.
    a.Play("Base.Dead");
    EXPECT_EQ(a.GetCurrentStateName(0), "Dead");
}

TEST_F(AnimatorTest, ADamageAtItsEndGoesBackToIdleThroughItsExitTime) {
    Animator& a = MakeModel();
    a.Play("Damage");
    // 27 of the clip's 30 frames, so exit time 1 has not been reached.
    RunFor(0.45f);
    EXPECT_EQ(a.GetCurrentStateName(0), "Damage");
    // 33 frames in all. The exit comes at about frame 30 and the transition has no duration, so
    // Idle is only about 3 frames old, near 0.05 of its 1 s clip. The bound of 0.1 leaves room for
    // the exact frame of the switch.
    RunFor(0.1f);
    EXPECT_EQ(a.GetCurrentStateName(0), "Idle");
    EXPECT_LT(a.GetNormalizedTime(0), 0.1f);
}

TEST_F(AnimatorTest, ParametersDriveTransitions) {
    Animator& a = MakeModel();
    Run(1);
    a.SetFloat("Speed", 0.05f);
    Run(1);
    EXPECT_EQ(a.GetCurrentStateName(0), "Idle");  // not above the threshold
    // Idle to Walk gives no duration, so the state changes within a single frame and no crossfade
    // is seen.
    a.SetFloat("Speed", 2.0f);
    Run(1);
    EXPECT_EQ(a.GetCurrentStateName(0), "Walk");
    EXPECT_FLOAT_EQ(a.GetFloat("Speed"), 2.0f);

    // Back with a crossfade of 0.25 s: Walk is the source until it has passed.
    a.SetFloat("Speed", 0.0f);
    // This frame only starts the crossfade. While it runs, the current state is still the source
    // and the target is read with GetNextStateName.
    Run(1);
    EXPECT_TRUE(a.IsInTransition(0));
    EXPECT_EQ(a.GetCurrentStateName(0), "Walk");
    EXPECT_EQ(a.GetNextStateName(0), "Idle");
    // 15 more frames cover the whole 0.25 s, after which the target becomes the current state.
    RunFor(0.25f);
    EXPECT_FALSE(a.IsInTransition(0));
    EXPECT_EQ(a.GetCurrentStateName(0), "Idle");

    // Search is entered from Idle alone, so the test has to be back in Idle before it sets the
    // bool.
    a.SetBool("Search", true);
    EXPECT_TRUE(a.GetBool("Search"));
    Run(1);
    EXPECT_EQ(a.GetCurrentStateName(0), "Search");
    a.SetBool("Search", false);
    Run(1);
    EXPECT_EQ(a.GetCurrentStateName(0), "Idle");
}

TEST_F(AnimatorTest, ATriggerFiresOnceAndIsUsedUp) {
    Animator& a = MakeModel();
    // A trigger reads as a bool that stays set until a transition uses it.
    a.SetTrigger("Jump");
    EXPECT_TRUE(a.GetBool("Jump"));
    Run(1);
    EXPECT_EQ(a.GetCurrentStateName(0), "Jump");
    EXPECT_FALSE(a.GetBool("Jump"));
    // The any-state transition does not restart the state it leads to.
    a.SetTrigger("Jump");
    Run(10);
    EXPECT_EQ(a.GetCurrentStateName(0), "Jump");
    // Jump has no clip, yet its normalised time moves on as if it were 1 s long: 10 frames give 10
    // / 60, about 0.167. The value also shows that the second trigger did not restart the state.
    EXPECT_NEAR(a.GetNormalizedTime(0), 10 * kStep, 1e-4f);
    EXPECT_TRUE(a.GetBool("Jump"));  // unused, so still set
}

TEST_F(AnimatorTest, ASpeedParameterAndTheAnimatorSpeedScaleTheState) {
    Animator& a = MakeModel();
    a.SetFloat("Speed", 2.0f);
    Run(1);
    ASSERT_EQ(a.GetCurrentStateName(0), "Walk");
    // Later values are compared with this one, so whatever the frame that entered Walk added does
    // not matter.
    const float start = a.GetNormalizedTime(0);
    RunFor(0.1f);
    // 0.1 s at Speed 2 is 0.2 s of a 1 s clip.
    EXPECT_NEAR(a.GetNormalizedTime(0) - start, 0.2f, 1e-4f);
    a.SetSpeed(0.5f);
    RunFor(0.1f);
    // The two speeds multiply: 2 * 0.5 = 1, so the next 0.1 s adds 0.1 to the 0.2 from before.
    EXPECT_NEAR(a.GetNormalizedTime(0) - start, 0.3f, 1e-4f);
}

TEST_F(AnimatorTest, LoopingClipsWrapAndClampedClipsHold) {
    Animator& a = MakeModel();
    // Walk runs at the rate of its speed parameter, whose default is 0. Without this line it would
    // stand still, and its transition to Idle would fire because 0 is less than 0.1.
    a.SetFloat("Speed", 1.0f);
    Run(1);
    a.Play("Walk", 0, 0.0f);
    RunFor(1.25f);  // 1.25 cycles: a quarter into the second
    // A quarter of a cycle is 0.25 s, halfway to the key at 0.5 s where y is 1.
    EXPECT_NEAR(bodyY(), 0.5f, 1e-3f);
    a.Play("Dead");
    RunFor(0.1f);
    EXPECT_FLOAT_EQ(model->transform().localScale().y, 1.0f);  // a step key holds
    // 2.1 s in all on a clip of 0.2 s: the pose stays at the last key while the normalised time
    // reaches about 10.5.
    RunFor(2.0f);
    EXPECT_FLOAT_EQ(model->transform().localScale().y, 0.2f);
    EXPECT_GT(a.GetNormalizedTime(0), 2.0f);  // the time runs on while the pose holds
}

TEST_F(AnimatorTest, RotationKeysAreEulerDegreesSoAFullTurnSpins) {
    Animator& a = MakeModel();
    // Keeps the state in place: with the bool false, Search would go back to Idle on the next
    // frame.
    a.SetBool("Search", true);
    Run(1);
    ASSERT_EQ(a.GetCurrentStateName(0), "Search");
    a.Play("Search");
    RunFor(1.0f);  // half of 0..360 in 2 s
    // 0 and 360 degrees are the same rotation, so blending the keys as quaternions would leave the
    // head still. Blending the angles gives 180 degrees at the halfway point.
    EXPECT_NEAR(AngleBetween(head->transform().localRotation(), QuatFromEuler({0, 180, 0})), 0.0f,
                0.05f);
}

TEST_F(AnimatorTest, AColourTrackWritesTheMaterialColourOfTheRendererAtItsPath) {
    Animator& a = MakeModel();
    // Differs from every colour in the Damage clip, so a write by any track would show.
    renderer->material().SetColor(Material::kBaseColor, {0.2f, 0.4f, 0.6f, 1.0f});
    Run(5);
    // Idle has no colour track: the colour is left alone.
    EXPECT_EQ(renderer->material().GetColor(Material::kBaseColor), (Color{0.2f, 0.4f, 0.6f, 1.0f}));
    a.Play("Damage");
    // Damage fades from (1, 0, 0) to (1, 1, 1) in 0.5 s, which makes (1, 0.5, 0.5) at 0.25 s.
    Run(15);  // 0.25 s: halfway from red to white
    const Color c = renderer->material().GetColor(Material::kBaseColor);
    EXPECT_NEAR(c.r, 1.0f, 1e-4f);
    EXPECT_NEAR(c.g, 0.5f, 1e-3f);
    EXPECT_NEAR(c.b, 0.5f, 1e-3f);
}

TEST_F(AnimatorTest, ACrossfadeMixesWhatBothStatesKey) {
    Animator& a = MakeModel();
    a.SetFloat("Speed", 1.0f);
    Run(1);
    a.Play("Walk", 0, 0.5f);  // Body near its top, y = 1
    Run(1);
    // One frame past the top: 1 - 2 * kStep, about 0.967. The later checks build on the measured
    // value and not on an exact 1.
    const float held = bodyY();
    // At speed 0 Walk holds its pose and fades to Idle (y = 0) over 0.25 s = 15 frames.
    a.SetFloat("Speed", 0.0f);
    Run(1);
    ASSERT_TRUE(a.IsInTransition(0));
    // The first frame of the crossfade still has the full weight on Walk.
    EXPECT_NEAR(bodyY(), held, 1e-4f);
    Run(6);
    // After 6 of 15 frames Idle weighs 0.4 and Walk 0.6, so y is about 0.967 * 0.6 = 0.58.
    EXPECT_NEAR(bodyY(), held * (1.0f - 6.0f / 15.0f), 1e-3f);
}

TEST_F(AnimatorTest, EnablingAgainRestartsStatesAndParameters) {
    Animator& a = MakeModel();
    a.SetFloat("Speed", 3.0f);
    Run(2);
    ASSERT_EQ(a.GetCurrentStateName(0), "Walk");
    // No frame runs between switching off and on, so the restart belongs to the enabling itself.
    // Speed goes back to the controller's default of 0, not to the 3 set above.
    model->SetActive(false);
    model->SetActive(true);
    EXPECT_EQ(a.GetCurrentStateName(0), "Idle");
    EXPECT_FLOAT_EQ(a.GetFloat("Speed"), 0.0f);
    EXPECT_FLOAT_EQ(a.GetNormalizedTime(0), 0.0f);
}

TEST_F(AnimatorTest, TheAnimatorStandsStillAtTimeScaleZeroUnlessUnscaled) {
    Animator& a = MakeModel();
    Time::SetTimeScale(0.0f);
    // At scale 0 the frames bring no scaled time, so Idle stays at its start. In unscaled mode the
    // same 30 frames give 0.5 s.
    Run(30);
    EXPECT_FLOAT_EQ(a.GetNormalizedTime(0), 0.0f);
    a.SetUpdateMode(AnimatorUpdateMode::UnscaledTime);
    Run(30);
    EXPECT_NEAR(a.GetNormalizedTime(0), 0.5f, 1e-4f);
}

TEST_F(AnimatorTest, MisusedNamesAreReportedOncePerName) {
    Animator& a = MakeModel();
    // Repeats the mistakes over several frames to show that the log does not grow with each call.
    for (int i = 0; i < 5; ++i) {
        a.SetFloat("Sped", 1.0f);
        a.SetFloat("Search", 1.0f);  // a Bool
        Run(1);
    }
    EXPECT_EQ(Log::Count("SetFloat('Sped')"), 1u);
    EXPECT_EQ(Log::Count("SetFloat('Search'): the parameter is a Bool"), 1u);
    a.Play("Damag");
    EXPECT_EQ(Log::Count("Play('Damag')"), 1u);
    // Neither mistake had an effect: SetFloat did not switch the Bool on, which would have led to
    // Search, and the unknown state left Idle playing.
    EXPECT_EQ(a.GetCurrentStateName(0), "Idle");
    // The controller has a single layer, so index 3 is out of range and gives an empty name and
    // one log line.
    EXPECT_EQ(a.GetCurrentStateName(3), "");
    EXPECT_EQ(Log::Count("GetCurrentStateName(layer 3)"), 1u);
}

TEST_F(AnimatorTest, ATrackWhosePathNamesNoObjectIsSkippedWithOneLine) {
    // No default state is given, so the first of the layer, Bob, plays. The track with the bad
    // path comes first, so the test also shows that it does not stop the one after it.
    WriteAsset("Animation/Lost", R"({
      "clips": [ { "name": "Bob", "loop": true, "tracks": [
          { "path": "Missing/Part", "property": "Position",
            "keys": [ { "time": 0, "value": [0, 0, 0] }, { "time": 1, "value": [0, 1, 0] } ] },
          { "path": "Body", "property": "Position",
            "keys": [ { "time": 0, "value": [0, 0, 0] }, { "time": 1, "value": [0, 1, 0] } ] } ] } ],
      "layers": [ { "states": [ { "name": "Bob", "clip": "Bob" } ] } ]
    })");
    Animator& a = MakeModel("Animation/Lost");
    RunFor(0.5f);
    // Enabling again restarts the controller. The missing path must not be reported a second time,
    // and the 30 frames that follow take Body from 0 to 0.5 again.
    model->SetActive(false);
    model->SetActive(true);
    Run(30);
    EXPECT_EQ(Log::Count("no object at path 'Missing/Part'"), 1u);
    EXPECT_EQ(Log::Tail().size(), 1u);
    EXPECT_NEAR(bodyY(), 0.5f, 1e-3f);  // the other track plays on
    EXPECT_EQ(a.GetCurrentStateName(0), "Bob");
}

TEST_F(AnimatorTest, ALaterLayerOverridesWhatBothLayersKey) {
    // Each layer starts in its first state. Rest has no clip and writes nothing, so the values of
    // Low show through until High plays.
    WriteAsset("Animation/Layered", R"({
      "clips": [
        { "name": "Low", "tracks": [
            { "path": "Body", "property": "Position", "keys": [ { "time": 0, "value": [1, 1, 1] } ] },
            { "path": "Body", "property": "Scale", "keys": [ { "time": 0, "value": [3, 3, 3] } ] } ] },
        { "name": "High", "tracks": [
            { "path": "Body", "property": "Position", "keys": [ { "time": 0, "value": [2, 2, 2] } ] } ] } ],
      "layers": [
        { "name": "Base", "states": [ { "name": "Low", "clip": "Low" } ] },
        { "name": "Upper", "states": [ { "name": "Rest" }, { "name": "High", "clip": "High" } ] } ]
    })");
    Animator& a = MakeModel("Animation/Layered");
    Run(1);
    EXPECT_EQ(bodyY(), 1.0f);
    // No layer is given, so the state is looked up by name across the layers.
    a.Play("High");  // found on the second layer
    Run(1);
    EXPECT_EQ(a.GetCurrentStateName(1), "High");
    // Both layers key the position, and the later one replaces the value: 2, not a sum of 3 or a
    // mean of 1.5.
    EXPECT_EQ(bodyY(), 2.0f);
    EXPECT_EQ(body->transform().localScale().x, 3.0f);  // only the lower layer keys it
}

// One malformed controller and what its report must contain. The members are plain pointers, so
// they have to refer to strings that live as long as the tests, as literals do.
struct BadController {
    const char* what;
    const char* json;
    const char* pointer;  ///< expected in the log line
};

class MalformedControllerTest : public AnimatorTest,
                                public ::testing::WithParamInterface<BadController> {};

// Keeps using the animator for ten frames after the failed load. The load itself may log one line;
// the calls that follow must add none, even though they name parameters and states that cannot be
// found.
TEST_P(MalformedControllerTest, GivesOneLogLineAndAnAnimatorThatDoesNothing) {
    const BadController& bad = GetParam();
    WriteAsset("Animation/Bad", bad.json);
    Animator& a = MakeModel("Animation/Bad");
    for (int i = 0; i < 10; ++i) {
        a.SetFloat("Speed", 1.0f);
        a.SetBool("Search", true);
        a.Play("Idle");
        Run(1);
    }
    EXPECT_EQ(a.controller(), nullptr);
    EXPECT_EQ(a.GetCurrentStateName(0), "");
    const std::vector<std::string> lines = Log::Tail();
    // Asserted and not merely expected, because the checks below read lines[0].
    ASSERT_EQ(lines.size(), 1u) << bad.what;
    EXPECT_NE(lines[0].find("assets/Animation/Bad.json"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find(bad.pointer), std::string::npos) << lines[0];
}

constexpr const char* kOneState = R"("layers": [ { "states": [ { "name": "A" } ] } ])";

// Indices in the expected pointers count from 0: "/clips/0/tracks/0/keys/1/time" is the second
// key, whose 0.5 comes after 1. For a duplicate the later entry is reported, as in
// "/clips/0/tracks/1". A parameter without a type is a Float, which is why the mode "True" on
// Speed is refused at its mode. Text that does not parse has no place to point to, so that case
// expects the file name alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, MalformedControllerTest,
    ::testing::Values(
        BadController{"not JSON", "{ \"layers\": [ ", "Bad.json"},
        BadController{"unknown field", R"({ "layer": [] })", "/layer"},
        BadController{"no layers", R"({ "layers": [] })", "/layers"},
        BadController{"transition to no state",
                      R"({ "layers": [ { "states": [ { "name": "A", "transitions": [
                           { "to": "B", "hasExitTime": true } ] } ] } ] })",
                      "/layers/0/states/0/transitions/0/to"},
        BadController{"unknown parameter",
                      R"({ "layers": [ { "states": [ { "name": "A", "transitions": [
                           { "to": "A", "conditions": [ { "parameter": "Speed" } ] } ] } ] } ] })",
                      "/layers/0/states/0/transitions/0/conditions/0/parameter"},
        BadController{"a number as a bool default",
                      R"({ "parameters": [ { "name": "Search", "type": "Bool", "default": 1 } ],)"
                      R"( "layers": [ { "states": [ { "name": "A" } ] } ] })",
                      "/parameters/0/default"},
        BadController{"bool mode on a float",
                      R"({ "parameters": [ { "name": "Speed" } ], "layers": [ { "states": [
                           { "name": "A", "transitions": [ { "to": "A", "conditions": [
                             { "parameter": "Speed", "mode": "True" } ] } ] } ] } ] })",
                      "/layers/0/states/0/transitions/0/conditions/0/mode"},
        BadController{"a transition that would fire every frame",
                      R"({ "layers": [ { "states": [ { "name": "A", "transitions": [
                           { "to": "A" } ] } ] } ] })",
                      "/layers/0/states/0/transitions/0"},
        BadController{"keys out of order",
                      R"({ "clips": [ { "name": "C", "tracks": [ { "property": "Scale", "keys": [
                           { "time": 1, "value": [1, 1, 1] }, { "time": 0.5, "value": [1, 1, 1] } ] } ] } ],)"
                      R"( "layers": [ { "states": [ { "name": "A", "clip": "C" } ] } ] })",
                      "/clips/0/tracks/0/keys/1/time"},
        BadController{"a colour named by a word",
                      R"({ "clips": [ { "name": "C", "tracks": [ { "property": "Color", "keys": [
                           { "time": 0, "value": "red" } ] } ] } ],)"
                      R"( "layers": [ { "states": [ { "name": "A", "clip": "C" } ] } ] })",
                      "/clips/0/tracks/0/keys/0/value"},
        BadController{"two tracks for one property",
                      R"({ "clips": [ { "name": "C", "tracks": [
                           { "path": "Body", "property": "Scale", "keys": [ { "time": 0, "value": [1, 1, 1] } ] },
                           { "path": "Body", "property": "Scale", "keys": [ { "time": 0, "value": [2, 2, 2] } ] } ] } ],)"
                      R"( "layers": [ { "states": [ { "name": "A", "clip": "C" } ] } ] })",
                      "/clips/0/tracks/1"},
        BadController{"unknown clip",
                      R"({ "layers": [ { "states": [ { "name": "A", "clip": "Nope" } ] } ] })",
                      "/layers/0/states/0/clip"},
        BadController{"duplicate state",
                      R"({ "layers": [ { "states": [ { "name": "A" }, { "name": "A" } ] } ] })",
                      "/layers/0/states/1/name"},
        BadController{"unknown default state",
                      R"({ "layers": [ { "defaultState": "B", "states": [ { "name": "A" } ] } ] })",
                      "/layers/0/defaultState"},
        BadController{
            "unknown property",
            R"({ "clips": [ { "name": "C", "tracks": [ { "property": "Colour", "keys": [] } ] } ],)"
            R"( "layers": [ { "states": [ { "name": "A", "clip": "C" } ] } ] })",
            "/clips/0/tracks/0/property"}),
    [](const ::testing::TestParamInfo<BadController>& info) {
        // googletest does not accept spaces in test names, so only letters and digits are kept:
        // "not JSON" becomes "notJSON". The descriptions must still differ after this, as names
        // within a suite have to be unique. The cast matters because isalnum is undefined for
        // negative char values.
        std::string name;
        for (const char* p = info.param.what; *p; ++p)
            if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
        return name;
    });

TEST_F(AnimatorTest, AMissingControllerFileGivesOneLine) {
    // The load reports the missing file; the calls and frames after it stay silent. Checking the
    // total as well as the count for the name rules out a second line with other wording.
    Animator& a = MakeModel("Animation/Nowhere");
    a.Play("Idle");
    a.SetFloat("Speed", 1.0f);
    Run(5);
    EXPECT_EQ(Log::Tail().size(), 1u);
    EXPECT_EQ(Log::Count("Nowhere"), 1u);
}

TEST_F(AnimatorTest, AnAnimatorWithoutAControllerSaysSoOnce) {
    GameObject& o = GameObject::Create("Bare");
    Animator& a = o.AddComponent<Animator>();
    // Play, SetFloat and the frames all meet the missing controller, yet share a single line.
    a.Play("Idle");
    a.SetFloat("Speed", 1.0f);
    Run(3);
    EXPECT_EQ(Log::Count("no controller is set"), 1u);
    EXPECT_EQ(Log::Tail().size(), 1u);
}

TEST_F(AnimatorTest, AnAnimatorBuildsFromATemplateAndShowsItsStateInSnapshots) {
    // The template names its components by type, so the types are registered before Instantiate.
    RegisterAnimTypes();
    RegisterRenderTypes();
    WriteAsset("Model", R"({ "name": "Model",
        "components": [ { "type": "Animator", "controller": "Animation/Costume", "speed": 2 } ],
        "children": [ { "name": "Body", "components": [ { "type": "MeshRenderer" } ] } ] })");
    GameObject* built = Instantiate("Model");
    ASSERT_NE(built, nullptr) << ::testing::PrintToString(Log::Tail());
    Animator* a = built->GetComponent<Animator>();
    ASSERT_NE(a, nullptr);
    EXPECT_FLOAT_EQ(a->speed(), 2.0f);
    // The first frame takes Idle to Walk, as Speed is above 0.1. This parameter is separate from
    // the animator's own speed of 2, which comes from the template.
    a->SetFloat("Speed", 1.0f);
    Run(2);
    // dump() without an indent writes no spaces, and the searches below depend on that and on the
    // order of the keys.
    const std::string text = SnapshotScene().dump();
    EXPECT_NE(text.find(R"("state":"Walk")"), std::string::npos) << text;
    EXPECT_NE(text.find(R"("name":"Speed","type":"Float","value":1.0)"), std::string::npos) << text;
}

}  // namespace
}  // namespace engine
