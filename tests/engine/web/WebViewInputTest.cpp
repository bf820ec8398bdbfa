// Input while a page is shown: the view takes presses inside its rectangle, the UI keeps the
// rest, and the game's own queries see nothing.
#include "engine/web/HtmlWebView.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/web/PageDrawing.h"
#include "engine/web/WebTestUtil.h"

namespace engine {
namespace {

constexpr Vec2 kScreen{720.0f, 1280.0f};

struct WebViewInputTest : ::testing::Test {
    Runtime runtime;
    std::unique_ptr<HtmlWebView> view;

    void SetUp() override {
        Input::Reset();
        Input::SetScreenSize(kScreen);
        view = std::make_unique<HtmlWebView>();
        view->SetMargins({30, 200, 30, 250});
        std::string html = "<body>";
        for (int i = 0; i < 80; ++i) html += "<p>Line " + std::to_string(i) + "</p>";
        view->Load("data:text/html," + html + "</body>");
        ASSERT_TRUE(test::RunFramesUntil(runtime, [&] { return !view->loading(); }));
        view->SetVisible(true);
    }
    void TearDown() override { Input::Reset(); }

    void Frame(const std::function<void()>& feed) {
        Input::BeginFrame();
        feed();
        runtime.RunFrame(1.0f / 60.0f);
    }
};

// The keys stay the game's, so that Escape still closes the page's viewer.
TEST_F(WebViewInputTest, PressesInsideGoToThePageAndTheGameSeesNothing) {
    Frame([] {
        Input::PointerDown({360.0f, 640.0f});
        Input::KeyDown(Key::Escape);
    });
    EXPECT_TRUE(Input::pointerSamples().empty()) << "the UI behind gets nothing";
    EXPECT_FALSE(Input::GetMouseButtonDown());
    EXPECT_FALSE(Input::GetMouseButton());
    EXPECT_TRUE(Input::GetKeyDown(Key::Escape));

    // A press in the margin reaches the UI (a close button there), still not the game.
    Frame([] {
        Input::PointerUp();
        Input::PointerDown({360.0f, 100.0f});
    });
    ASSERT_EQ(Input::pointerSamples().size(), 1u);
    EXPECT_EQ(Input::pointerSamples()[0].phase, PointerPhase::Down);
    EXPECT_FALSE(Input::GetMouseButtonDown());

    // Hidden, the page takes nothing.
    view->SetVisible(false);
    Frame([] {
        Input::PointerUp();
        Input::PointerDown({360.0f, 640.0f});
    });
    EXPECT_EQ(Input::pointerSamples().size(), 2u);
    EXPECT_TRUE(Input::GetMouseButtonDown());
}

TEST_F(WebViewInputTest, DragAndWheelScrollThePage) {
    Frame([] { Input::PointerDown({360.0f, 500.0f}); });
    Frame([] { Input::PointerMove({360.0f, 700.0f}); });  // finger moves up: page moves up
    Frame([] { Input::PointerUp(); });
    const float afterDrag = view->scrollY();
    EXPECT_NEAR(afterDrag, 200.0f / HtmlWebView::ScaleFor(kScreen), 1.0f);

    Frame([] {
        Input::PointerMove({360.0f, 640.0f});
        Input::Wheel(-1.0f);  // towards the user: further down
    });
    EXPECT_NEAR(view->scrollY(), afterDrag + HtmlWebView::kWheelStep, 0.5f);

    // Scrolling stops at the page's ends.
    view->ScrollBy(-1e6f, kScreen);
    EXPECT_EQ(view->scrollY(), 0.0f);
    view->ScrollBy(1e6f, kScreen);
    const float visible = view->ScreenRect(kScreen).height / HtmlWebView::ScaleFor(kScreen);
    EXPECT_NEAR(view->scrollY(), view->drawing()->cssHeight - visible, 1.0f);
}

}  // namespace
}  // namespace engine
