#include <gtest/gtest.h>

#include "engine/core/Input.h"

using namespace engine;

namespace {

struct Frame {
    bool down, held, up;
    size_t samples;
};

Frame Now() {
    return {Input::GetMouseButtonDown(), Input::GetMouseButton(), Input::GetMouseButtonUp(),
            Input::pointerSamples().size()};
}

class InputTest : public ::testing::Test {
protected:
    void SetUp() override { Input::Reset(); }
    void TearDown() override { Input::Reset(); }
};

}  // namespace

// A quick click fed within one frame reaches the game exactly as a slower one over two frames:
// the press alone first, then the release (with what came after it).
TEST_F(InputTest, AReleaseInTheFrameOfItsPressCountsInTheNextFrame) {
    for (const bool oneFrame : {true, false}) {
        SCOPED_TRACE(oneFrame ? "press and release in one frame" : "in two frames");
        Input::Reset();
        Input::BeginFrame();
        Input::PointerDown({100, 200});
        if (oneFrame) Input::PointerUp();
        const Frame first = Now();
        EXPECT_TRUE(first.down);
        EXPECT_TRUE(first.held);
        EXPECT_FALSE(first.up);
        EXPECT_EQ(first.samples, 1u);

        Input::BeginFrame();
        if (!oneFrame) Input::PointerUp();
        const Frame second = Now();
        EXPECT_FALSE(second.down);
        EXPECT_FALSE(second.held);
        EXPECT_TRUE(second.up);
        ASSERT_EQ(second.samples, 1u);
        EXPECT_EQ(Input::pointerSamples()[0].phase, PointerPhase::Up);
        EXPECT_EQ(Input::pointerSamples()[0].position, Vec2(100, 200));

        Input::BeginFrame();
        EXPECT_FALSE(Now().up) << "nothing is replayed twice";
    }
}

// Two quick clicks in one frame (a double click) become press, release, press, release over
// three frames, and a move after the release stays behind it.
TEST_F(InputTest, EverythingAfterAHeldOverReleaseKeepsItsOrder) {
    Input::BeginFrame();
    Input::PointerDown({10, 10});
    Input::PointerUp();
    Input::PointerMove({50, 60});
    Input::PointerDown({50, 60});
    Input::PointerUp();
    EXPECT_TRUE(Now().down);
    EXPECT_EQ(Input::mousePosition(), Vec2(10, 10));

    Input::BeginFrame();  // the release, the move and the second press
    EXPECT_TRUE(Now().up);
    EXPECT_TRUE(Now().down);
    EXPECT_TRUE(Now().held);
    ASSERT_EQ(Input::pointerSamples().size(), 3u);
    EXPECT_EQ(Input::pointerSamples()[1].phase, PointerPhase::Move);
    EXPECT_EQ(Input::mousePosition(), Vec2(50, 60));

    Input::BeginFrame();  // the second release
    EXPECT_TRUE(Now().up);
    EXPECT_FALSE(Now().held);
    Input::BeginFrame();
    EXPECT_EQ(Now().samples, 0u);
}
