// Key holds and drags in input scripts.
#include <gtest/gtest.h>

#include "app/host/InputScript.h"

using namespace tiptoe;

TEST(InputScriptKeysTest, AKeyIsHeldFromKeydownToKeyup) {
    std::string error;
    auto events = ParseInputScript("0.1 keydown Space\n0.3 keyup Space\n", "k", error);
    ASSERT_TRUE(events) << error;
    InputScriptPlayer player(*events, nullptr);
    const engine::Vec2 screen(720, 1280);
    engine::Input::Reset();
    int held = 0, downs = 0, ups = 0;
    // Frames fall on multiples of 1/60 s: the press is due at frame 6 (0.1 s) and the release at
    // frame 18 (0.3 s), so the key is held for 12 frames. Adding up t rounds, which can shift
    // either edge by a frame; hence the tolerance of 1.
    for (double t = 1.0 / 60.0; t < 0.5; t += 1.0 / 60.0) {
        engine::Input::BeginFrame();
        ASSERT_TRUE(player.Feed(t, screen, error));
        held += engine::Input::GetKey(engine::Key::Space);
        downs += engine::Input::GetKeyDown(engine::Key::Space);
        ups += engine::Input::GetKeyUp(engine::Key::Space);
    }
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(ups, 1);
    EXPECT_NEAR(held, 12, 1) << "0.2 s at 60 frames a second";
}

TEST(InputScriptKeysTest, ADragPressesMovesAlongTheLineAndReleasesAtTheEnd) {
    std::string error;
    // The tap shares the drag's end time of 1.5 s, which is allowed: times may repeat but not go
    // back.
    auto events = ParseInputScript("1 drag 100 200 400 800 0.5\n1.5 tap 10 10\n", "d", error);
    ASSERT_TRUE(events) << error;
    // The half-second drag is expanded while parsing into 60 moves a second, giving 30 moves at
    // indexes 1 to 30 and the release at 31.
    ASSERT_EQ(events->size(), 1u + 30u + 1u + 1u);  // down, 30 moves, up, tap
    EXPECT_EQ(events->front().kind, ScriptEvent::Kind::Down);
    EXPECT_EQ(events->front().position, engine::Vec2(100, 200));
    // Move 15 of 30 is halfway: 1 + 0.25 s, x 100 + 150 and y 200 + 300.
    const ScriptEvent& middle = (*events)[15];
    EXPECT_EQ(middle.kind, ScriptEvent::Kind::Move);
    EXPECT_DOUBLE_EQ(middle.seconds, 1.25);
    EXPECT_EQ(middle.position, engine::Vec2(250, 500));
    const ScriptEvent& up = (*events)[31];
    EXPECT_EQ(up.kind, ScriptEvent::Kind::Up);
    EXPECT_DOUBLE_EQ(up.seconds, 1.5);
    EXPECT_EQ(up.position, engine::Vec2(400, 800));

    // A drag counts up to its end: one from 1 s lasting 1 s ends at 2 s, so an event at 1.5 s goes
    // backwards, and 86399 + 5 passes the limit of 86400. A duration of zero or nan gets the same
    // message as a missing one.
    for (auto [text, expected] : std::initializer_list<std::pair<const char*, const char*>>{
             {"1 drag 1 2 3 4\n", "d:1: expected 'drag X1 Y1 X2 Y2 SECONDS'"},
             {"1 drag 1 2 3 4 0\n", "d:1: expected 'drag X1 Y1 X2 Y2 SECONDS'"},
             {"1 drag 1 2 3 4 nan\n", "d:1: expected 'drag X1 Y1 X2 Y2 SECONDS'"},
             {"1 drag 1 2 3 4 1\n1.5 up\n", "d:2: times must not go backwards"},
             {"86399 drag 1 2 3 4 5\n", "d:1: expected a drag that ends by 86400 seconds"},
             {"1 keydown\n", "d:1: expected 'keydown NAME'"},
             {"1 keyup Hyper\n", "d:1: expected 'keyup NAME'"},
         }) {
        EXPECT_FALSE(ParseInputScript(text, "d", error));
        EXPECT_EQ(error.rfind(expected, 0), 0u) << error;
    }
}
