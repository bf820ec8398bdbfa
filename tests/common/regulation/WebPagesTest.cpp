// The document pages: one web view per viewer, set up once and reused; the page-loaded line; a
// document page's back button bound anew by each Init.
#include <string>

#include "../settings/FirstRunFixture.h"
#include "common/regulation/CommonSettingsWebViewPage.h"
#include "common/regulation/CommonTermsofusePage.h"
#include "engine/platform/HeadlessWebView.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace firstrun {
namespace {

// Drives the document pages through the first-run flow: a test opens a page by index or by tapping
// named buttons, lets frames run, then checks the web view, the title and the log. Loads are
// checked by counting lines in the log tail, so a page reported twice fails just as one that is
// never reported. The back-button test skips the flow and builds a small page of its own from
// JSON.
class WebPagesTest : public FirstRunFixture {
protected:
    int LoadedLines(const std::string& url) {
        int n = 0;
        for (const std::string& line : engine::Log::Tail()) n += line == "CallOnLoaded[" + url + "]";
        return n;
    }
};

TEST_F(WebPagesTest, OneWebViewServesEveryOpenAndEachLoadIsReportedOnce) {
    Open();
    auto* viewer = Get<CommonSettingsWebViewPage>("WebViewPage");
    ASSERT_NE(viewer, nullptr);
    EXPECT_FALSE(viewer->gameObject().activeSelf());
    EXPECT_FALSE(viewer->isInit());

    viewer->Open(0);
    engine::WebView* view = viewer->webView();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->visible());
    EXPECT_EQ(view->margins(), (engine::WebViewMargins{30, 200, 30, 250}));
    EXPECT_EQ(Get<engine::Text>("WebViewPage/TitleBar/Title")->text(), "Privacy Policy");
    // The load is reported while frames run, so the log is read only after a few of them.
    Run(3);
    EXPECT_EQ(LoadedLines("bundle://Docs/PrivacyPolicy.html"), 1);

    TapName("WebViewCloseButton");
    EXPECT_FALSE(view->visible());
    EXPECT_FALSE(viewer->gameObject().activeSelf());

    viewer->Open(1);
    EXPECT_EQ(viewer->webView(), view) << "the same web view, set up once";
    EXPECT_EQ(Get<engine::Text>("WebViewPage/TitleBar/Title")->text(),
              "Do Not Sell or Share My Personal Information");
    Run(3);
    EXPECT_EQ(LoadedLines("bundle://Docs/DoNotSell.html"), 1);
    // The first document's line is still in the tail. A count of 1 here shows that the second Open
    // did not load the first document again.
    EXPECT_EQ(LoadedLines("bundle://Docs/PrivacyPolicy.html"), 1);
}

TEST_F(WebPagesTest, TermsOpenAndCloseOverTheTermsPage) {
    Open();
    // The terms page is reached only by going through the country page: choose a country, then
    // Next.
    TapName("CountryOtherButton");
    TapName("CountryNextButton");
    TapName("TermsOpenButton");
    engine::GameObject* terms = Find("Pages/AgreeTermsPage/TermsOfUsePage");
    ASSERT_NE(terms, nullptr);
    EXPECT_TRUE(terms->activeSelf());
    TapName("TermsCloseButton");
    EXPECT_FALSE(terms->activeSelf());
    TapName("TermsAgreeButton");  // the page under it still works
}

TEST_F(WebPagesTest, ASecondInitLeavesOnlyTheSecondCallbackOnTheBackButton) {
    const engine::Json json = {
        {"name", "Doc"},
        {"components", {{{"type", "CommonTermsofusePage"}, {"m_backButton", "Back"}}}},
        {"children", {{{"name", "Back"}, {"components", {{{"type", "Button"}}}}}}}};
    engine::LoadContext ctx;
    ctx.file = "test";
    auto tmpl = engine::Template::FromJson(json, ctx);
    ASSERT_TRUE(tmpl) << ctx.message;
    engine::GameObject* page = engine::Instantiate(*tmpl);
    ASSERT_NE(page, nullptr);
    auto* doc = page->GetComponent<CommonTermsofusePage>();
    auto* button = page->transform().Find("Back")->gameObject().GetComponent<engine::Button>();
    // `second` starts at -1, a value the callback is never given, so a press that reaches no
    // callback cannot pass for the expected 3.
    int first = 0, second = -1;
    doc->Init([&] { ++first; });
    doc->Init([&](int no) { second = no; }, 3);
    button->Press();
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 3);
    // Init must replace the listener, not add one: with two listeners a single press would also
    // run the first callback.
    EXPECT_EQ(button->onClick().count(), 1u);
}

}  // namespace
}  // namespace firstrun
