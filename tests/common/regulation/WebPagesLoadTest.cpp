// The first-run flow's web page viewer on the drawing web view: a bundled document and a page
// from a loopback server each arrive with one "CallOnLoaded[…]" line; addresses the view must
// not open are refused with the error page and no such line.
#include <memory>
#include <string>

#include "../settings/FirstRunFixture.h"
#include "common/regulation/CommonSettingsWebViewPage.h"
#include "engine/web/HtmlWebView.h"
#include "engine/web/WebTestUtil.h"

namespace firstrun {
namespace {

class WebPagesLoadTest : public FirstRunFixture {
protected:
    WebPagesLoadTest() {
        engine::Input::SetScreenSize({720.0f, 1280.0f});
        engine::WebView::SetFactory([] { return std::make_unique<engine::HtmlWebView>(); });
        http.server.Get("/notice", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("<html><body><h1>Notice</h1></body></html>", "text/html");
        });
        http.Start();
    }
    ~WebPagesLoadTest() override { engine::WebView::SetFactory({}); }

    int LoadedLines(const std::string& url) {
        int n = 0;
        for (const std::string& line : engine::Log::Tail()) n += line == "CallOnLoaded[" + url + "]";
        return n;
    }
    bool Settle(engine::WebView& view) {
        const bool done = engine::test::RunFramesUntil(rt, [&] { return !view.loading(); });
        Run(5);
        return done;
    }

    engine::test::LoopbackServer http;
};

TEST_F(WebPagesLoadTest, BundledAndServedPagesEachReportOnceRefusedOnesNever) {
    Open();
    auto* viewer = Get<CommonSettingsWebViewPage>("WebViewPage");
    ASSERT_NE(viewer, nullptr);
    viewer->Open(0);
    engine::WebView* view = viewer->webView();
    ASSERT_TRUE(Settle(*view));
    EXPECT_EQ(LoadedLines("bundle://Docs/PrivacyPolicy.html"), 1) << LogText();

    view->Load(http.Url("/notice"));
    ASSERT_TRUE(Settle(*view));
    EXPECT_EQ(LoadedLines(http.Url("/notice")), 1) << LogText();

    for (const char* refused : {"javascript:alert(1)", "file:///etc/passwd"}) {
        SCOPED_TRACE(refused);
        view->Load(refused);
        ASSERT_TRUE(Settle(*view));
        EXPECT_EQ(LoadedLines(refused), 0);
        EXPECT_EQ(view->url(), refused) << "the error page stands for the refused address";
    }
    EXPECT_EQ(LoadedLines("bundle://Docs/PrivacyPolicy.html"), 1);
}

}  // namespace
}  // namespace firstrun
