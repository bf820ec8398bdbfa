// The headless web view: records loads and reports them at the next frame, once each.
#include "engine/platform/HeadlessWebView.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/core/Input.h"
#include "engine/core/Runtime.h"
#include "engine/platform/PlatformRecord.h"

namespace engine {
namespace {

// Drives frames by hand to check that a web view answers a Load from Runtime::RunFrame and not
// from inside the call. Views come from WebView::Create, which gives a HeadlessWebView while no
// factory is installed. The factory and the PlatformRecord outlive a single test, so the fixture
// clears the record before and after each one and removes the factory at the end.
struct HeadlessWebViewTest : ::testing::Test {
    void SetUp() override { PlatformRecord::Clear(); }
    void TearDown() override {
        WebView::SetFactory(nullptr);
        PlatformRecord::Clear();
    }
};

TEST_F(HeadlessWebViewTest, ReportsEachLoadOnceAtTheNextFrame) {
    Runtime runtime;
    std::unique_ptr<WebView> view = WebView::Create();
    auto* headless = dynamic_cast<HeadlessWebView*>(view.get());
    ASSERT_NE(headless, nullptr) << "no backend installed: the headless one";
    std::vector<std::string> loaded, failed;
    WebViewOptions options;
    options.onLoaded = [&](const std::string& url) { loaded.push_back(url); };
    options.onError = [&](const std::string& message) { failed.push_back(message); };
    view->Init(options);
    view->SetMargins({30, 200, 30, 250});
    EXPECT_EQ(view->margins(), (WebViewMargins{30, 200, 30, 250}));
    EXPECT_FALSE(view->visible());

    view->Load("https://example.com/privacy");
    EXPECT_TRUE(loaded.empty()) << "never inside the call that caused it";
    EXPECT_TRUE(view->loading());
    runtime.RunFrame(1.0f / 60.0f);
    // A second frame with nothing new to report: a repeated callback would leave two entries in
    // the list.
    runtime.RunFrame(1.0f / 60.0f);
    EXPECT_EQ(loaded, std::vector<std::string>{"https://example.com/privacy"});
    EXPECT_EQ(view->url(), "https://example.com/privacy");

    view->Load("javascript:alert(1)");
    runtime.RunFrame(1.0f / 60.0f);
    EXPECT_EQ(loaded.size(), 1u);
    ASSERT_EQ(failed.size(), 1u);
    // rfind limited to position 0 is a prefix test: the message must begin with the refused
    // address.
    EXPECT_EQ(failed[0].rfind("javascript:alert(1)", 0), 0u);

    EXPECT_EQ(headless->loads(),
              (std::vector<HeadlessWebView::LoadRecord>{{"https://example.com/privacy", true},
                                                        {"javascript:alert(1)", false}}));
    const nlohmann::json& loads = PlatformRecord::All()["webLoads"];
    ASSERT_EQ(loads.size(), 2u);
    EXPECT_EQ(loads[1], (nlohmann::json{{"url", "javascript:alert(1)"}, {"ok", false}}));
}

TEST_F(HeadlessWebViewTest, AViewDestroyedInsideItsCallbackIsNotTouchedAgain) {
    Runtime runtime;
    std::unique_ptr<WebView> view = WebView::Create();
    std::unique_ptr<WebView> other = WebView::Create();
    int calls = 0;
    WebViewOptions options;
    // The callback destroys its own view and another whose load is still pending. Whichever is
    // reported first, the other must stay silent, so exactly one call is counted.
    options.onLoaded = [&](const std::string&) {
        ++calls;
        view.reset();
        other.reset();
    };
    view->Init(options);
    other->Init(options);
    view->Load("https://example.com/a");
    other->Load("https://example.com/b");
    runtime.RunFrame(1.0f / 60.0f);
    EXPECT_EQ(calls, 1);
}

TEST_F(HeadlessWebViewTest, AVisibleViewTakesPressesInsideItsMarginsFromTheUiAndTheGame) {
    Runtime runtime;
    Input::Reset();
    Input::SetScreenSize({720.0f, 1280.0f});
    std::unique_ptr<WebView> view = WebView::Create();
    view->SetMargins({30, 200, 30, 250});
    view->SetVisible(true);
    auto frame = [&](const std::function<void()>& feed) {
        // BeginFrame drops the samples of the frame before, so the counts below are per frame; the
        // events must be fed before RunFrame, where the view takes its share.
        Input::BeginFrame();
        feed();
        runtime.RunFrame(1.0f / 60.0f);
    };
    // The centre of the screen is farther from every edge than the largest margin, 250, so the
    // press lands on the page.
    frame([] { Input::PointerDown({360.0f, 640.0f}); });
    EXPECT_TRUE(Input::pointerSamples().empty());
    EXPECT_FALSE(Input::GetMouseButtonDown());
    // The release of a press taken by the page is the page's too, wherever it happens.
    frame([] {
        Input::PointerMove({360.0f, 100.0f});
        Input::PointerUp();
    });
    EXPECT_TRUE(Input::pointerSamples().empty());
    // In the bottom margin: the UI's (a close button), still not the game's.
    frame([] { Input::PointerDown({360.0f, 100.0f}); });
    EXPECT_EQ(Input::pointerSamples().size(), 1u);
    EXPECT_FALSE(Input::GetMouseButtonDown());
    view->SetVisible(false);
    // With the view hidden, the release reaches both the UI and the game, although the game never
    // saw the press.
    frame([] { Input::PointerUp(); });
    EXPECT_EQ(Input::pointerSamples().size(), 1u);
    EXPECT_TRUE(Input::GetMouseButtonUp());
    Input::Reset();
}

TEST_F(HeadlessWebViewTest, CreateUsesTheInstalledBackend) {
    int made = 0;
    // The factory holds a reference to a local, so nothing may create a view through it once the
    // test body ends; TearDown removes it.
    WebView::SetFactory([&] {
        ++made;
        return std::make_unique<HeadlessWebView>();
    });
    EXPECT_NE(WebView::Create(), nullptr);
    EXPECT_EQ(made, 1);
}

}  // namespace
}  // namespace engine
