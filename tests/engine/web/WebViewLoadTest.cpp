// The drawing web view against a loopback HTTP server: loads, the page-loaded callback, links,
// and the error page for every address or answer it must not show.
#include "engine/web/HtmlWebView.h"

#include <gtest/gtest.h>

#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/platform/PlatformRecord.h"
#include "engine/web/PageDrawing.h"
#include "engine/web/WebTestUtil.h"

namespace engine {
namespace {

constexpr Vec2 kScreen{720.0f, 1280.0f};
// On the 720x1280 screen these leave 720 - 30 - 30 = 660 by 1280 - 200 - 250 = 830. The 250 is the
// bottom margin, since screen y grows upwards.
const WebViewMargins kMargins{30, 200, 30, 250};

// The first page's link fills the top of the page, so a tap near the rectangle's top-left
// corner lands on it whatever the fonts.
const char* kFirstPage =
    "<html><head><title>First</title></head><body style=\"margin:0\">"
    "<a href=\"/second\" style=\"display:block;height:120px\">Next page</a>"
    "<p>Body text</p></body></html>";

// Each test gets its own server, runtime and view. The view's callbacks append to the three
// vectors, so a test can check both what was reported and how often.
struct WebViewLoadTest : ::testing::Test {
    test::LoopbackServer http;
    Runtime runtime;
    std::unique_ptr<HtmlWebView> view;
    std::vector<std::string> loaded, errors, httpErrors;

    void SetUp() override {
        Log::SetEchoToStderr(false);
        PlatformRecord::Clear();
        Input::Reset();
        Input::SetScreenSize(kScreen);
        http.server.Get("/", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(kFirstPage, "text/html");
        });
        http.server.Get("/second", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("<html><body><h1>Second</h1></body></html>", "text/html");
        });
        // A redirect from a web address to a local file: the first address is acceptable and the
        // target is not, so the check has to be repeated on each hop.
        http.server.Get("/to-file", [](const httplib::Request&, httplib::Response& res) {
            res.status = 302;
            res.set_header("Location", "file:///etc/passwd");
        });
        http.server.Get("/hop", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("/second");
        });
        // One byte over 8 MB, sent with its length known up front.
        http.server.Get("/big", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(8u * 1024u * 1024u + 1u, 'x'), "text/html");
        });
        // The same excess without a declared length, so the size shows only as the bytes arrive.
        // The provider is called again with a growing offset and ends the answer once more than 9
        // MB has gone out, past the 8 MB limit.
        http.server.Get("/big-chunked", [](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("text/html",
                                             [](size_t offset, httplib::DataSink& sink) {
                                                 const std::string chunk(64 * 1024, 'y');
                                                 if (offset > 9u * 1024u * 1024u) {
                                                     sink.done();
                                                     return true;
                                                 }
                                                 return sink.write(chunk.data(), chunk.size());
                                             });
        });
        http.server.Get("/deep", [](const httplib::Request&, httplib::Response& res) {
            std::string html;
            // `</x>` matches no open element, so each div stays open inside the one before it: 600
            // levels, over the limit of 512.
            for (int i = 0; i < 600; ++i) html += "<div></x>";
            res.set_content(html, "text/html");
        });
        http.server.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("<html><body>Not here</body></html>", "text/html");
        });
        // The 800 ms delay outlasts the 200 ms limit of the timeout test, and keeps this load
        // under way while another one is started.
        http.server.Get("/slow", [](const httplib::Request&, httplib::Response& res) {
            std::this_thread::sleep_for(std::chrono::milliseconds(800));
            res.set_content("<p>late</p>", "text/html");
        });
        // The port is chosen here, so Url() gives a usable address only after this call.
        http.Start();
        MakeView({});
    }
    void TearDown() override {
        // The view goes first, while the vectors its callbacks write to, the runtime and the
        // server all still exist.
        view.reset();
        Log::SetEchoToStderr(true);
        Input::Reset();
        PlatformRecord::Clear();
    }

    // Replaces the current view, because the limits are given at construction. A test that needs
    // other limits calls this again after SetUp and gets the same callbacks, margins and
    // visibility.
    void MakeView(WebFetchLimits limits) {
        view = std::make_unique<HtmlWebView>(limits);
        WebViewOptions options;
        options.onLoaded = [this](const std::string& url) { loaded.push_back(url); };
        options.onError = [this](const std::string& message) { errors.push_back(message); };
        options.onHttpError = [this](const std::string& status) { httpErrors.push_back(status); };
        view->Init(options);
        view->SetMargins(kMargins);
        view->SetVisible(true);
    }

    // Loads `url` and runs frames until the view has finished with it.
    bool LoadAndWait(const std::string& url) {
        // True means only that loading ended before the wait ran out. A refused page ends it too,
        // so callers still check `loaded` and `errors`.
        view->Load(url);
        return test::RunFramesUntil(runtime, [&] { return !view->loading(); });
    }

    // Presses and releases at one point within a single frame, then runs a second frame so that
    // the release is seen and the tap completes.
    void Tap(Vec2 at) {
        Input::BeginFrame();
        Input::PointerDown(at);
        Input::PointerUp();
        runtime.RunFrame(1.0f / 60.0f);
        Input::BeginFrame();  // the release counts in the frame after its press
        runtime.RunFrame(1.0f / 60.0f);
    }
};

TEST_F(WebViewLoadTest, APageLoadsFiresTheCallbackOnceAndALinkTapFollowsIt) {
    ASSERT_TRUE(LoadAndWait(http.Url("/")));
    // Further frames after the load give a repeated callback the chance to show up as a second
    // entry.
    for (int i = 0; i < 10; ++i) runtime.RunFrame(1.0f / 60.0f);
    EXPECT_EQ(loaded, std::vector<std::string>{http.Url("/")});
    EXPECT_TRUE(errors.empty());
    EXPECT_FALSE(view->showingError());
    EXPECT_EQ(view->url(), http.Url("/"));
    EXPECT_EQ(view->drawing()->title, "First");

    // Inside the rectangle, near its top-left corner: on the link.
    const Rect rect = view->ScreenRect(kScreen);
    EXPECT_EQ(rect, (Rect{30.0f, 250.0f, 660.0f, 830.0f}));
    // yMax is the top edge, so this point is 40 pixels in from the left and 40 down from the top,
    // within the 120px-high link.
    Tap({rect.x + 40.0f, rect.yMax() - 40.0f});
    // Waits for the second callback and not for loading() to turn false, which could already hold
    // before the tapped link has started its load.
    ASSERT_TRUE(test::RunFramesUntil(runtime, [&] { return loaded.size() == 2; }));
    EXPECT_EQ(loaded[1], http.Url("/second"));
    EXPECT_EQ(view->url(), http.Url("/second"));

    // SetUp cleared the record, so it holds exactly this test's two loads, in order.
    const nlohmann::json& record = PlatformRecord::All()["webLoads"];
    ASSERT_EQ(record.size(), 2u);
    EXPECT_EQ(record[0], (nlohmann::json{{"url", http.Url("/")}, {"ok", true}}));
}

TEST_F(WebViewLoadTest, RedirectsBetweenWebAddressesAreFollowedAndReportTheFinalAddress) {
    ASSERT_TRUE(LoadAndWait(http.Url("/hop")));
    EXPECT_EQ(loaded, std::vector<std::string>{http.Url("/second")});
}

TEST_F(WebViewLoadTest, RefusedAddressesAndAnswersShowTheErrorPage) {
    // The first three addresses are turned down before any request is made; the other four are
    // refused because of what the server answers.
    const struct {
        std::string url;
        std::string reason;  ///< part of the error message
        bool reachesServer;
    } table[] = {
        {"javascript:alert(document.cookie)", "scheme 'javascript' is not allowed", false},
        {"file:///etc/passwd", "scheme 'file' is not allowed", false},
        {"bundle://../../etc/passwd", "the path leaves assets/", false},
        {http.Url("/to-file"), "redirect to a refused address file:///etc/passwd", true},
        {http.Url("/big"), "larger than 8 MB", true},
        {http.Url("/big-chunked"), "larger than 8 MB", true},
        {http.Url("/deep"), "elements nested deeper than 512", true},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.url);
        loaded.clear();
        errors.clear();
        // The server counts every request before routing it, so comparing the count before and
        // after tells whether the address was fetched at all.
        const int hitsBefore = http.hits;
        ASSERT_TRUE(LoadAndWait(row.url));
        EXPECT_TRUE(loaded.empty());
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(row.reason), std::string::npos) << errors[0];
        EXPECT_TRUE(view->showingError());
        // The view keeps the address that was asked for: after /to-file it still gives that one
        // and not the redirect's target.
        EXPECT_EQ(view->url(), row.url);
        EXPECT_EQ(view->drawing()->title, "Page not available");
        EXPECT_EQ(http.hits > hitsBefore, row.reachesServer);
        EXPECT_EQ(PlatformRecord::All()["webLoads"].back(),
                  (nlohmann::json{{"url", row.url}, {"ok", false}}));
    }
    // One log line per refused load, so the seven rows give a count of seven.
    EXPECT_EQ(Log::Count("web view: cannot load"), std::size(table));
}

TEST_F(WebViewLoadTest, ALinkToARefusedAddressShowsTheErrorPageInstead) {
    http.server.Get("/evil", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(
            "<body style=\"margin:0\"><a href=\"javascript:alert(1)\" "
            "style=\"display:block;height:120px\">x</a></body>",
            "text/html");
    });
    ASSERT_TRUE(LoadAndWait(http.Url("/evil")));
    const Rect rect = view->ScreenRect(kScreen);
    // The link is a 120px block at the top of a page without margins, so 20 pixels in from the
    // corner lands on it.
    Tap({rect.x + 20.0f, rect.yMax() - 20.0f});
    ASSERT_TRUE(test::RunFramesUntil(runtime, [&] { return errors.size() == 1; }));
    EXPECT_TRUE(view->showingError());
    // The single entry is /evil itself; the refused link adds an error and no loaded page.
    EXPECT_EQ(loaded.size(), 1u);
}

// A 404 that carries a body counts as a loaded page: the status goes to onHttpError as text,
// onLoaded still fires, and the error page stays away.
TEST_F(WebViewLoadTest, AnErrorStatusIsReportedAndItsBodyStillShows) {
    ASSERT_TRUE(LoadAndWait(http.Url("/missing")));
    EXPECT_EQ(httpErrors, std::vector<std::string>{"404"});
    EXPECT_EQ(loaded, std::vector<std::string>{http.Url("/missing")});
    EXPECT_FALSE(view->showingError());
}

TEST_F(WebViewLoadTest, ASlowServerTimesOut) {
    WebFetchLimits limits;
    // The server answers after 800 ms, so a total of 200 ms runs out first.
    limits.totalTimeoutMs = 200;
    MakeView(limits);
    ASSERT_TRUE(LoadAndWait(http.Url("/slow")));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("timed out"), std::string::npos) << errors[0];
}

TEST_F(WebViewLoadTest, ANewerLoadReplacesOneUnderWay) {
    // Both loads are asked for before any frame runs. The second takes over, and the first must
    // not reach onLoaded.
    view->Load(http.Url("/slow"));
    view->Load(http.Url("/second"));
    ASSERT_TRUE(test::RunFramesUntil(runtime, [&] { return !view->loading(); }));
    for (int i = 0; i < 5; ++i) runtime.RunFrame(1.0f / 60.0f);
    EXPECT_EQ(loaded, std::vector<std::string>{http.Url("/second")});
}

TEST_F(WebViewLoadTest, BundledDocumentsLoadWithTheirImages) {
    ASSERT_TRUE(LoadAndWait("bundle://Docs/WebViewSample.html"));
    EXPECT_EQ(loaded, std::vector<std::string>{"bundle://Docs/WebViewSample.html"});
    EXPECT_EQ(view->drawing()->title, "Web view sample");
    view->Layout(kScreen);
    EXPECT_GT(view->drawing()->cssHeight, 300);
}

TEST_F(WebViewLoadTest, APageIsLaidOutOffTheFrameWhichShowsALoadingStateMeanwhile) {
    // 3000 paragraphs make the layout long enough to be caught unfinished in the frame after the
    // fetch.
    http.server.Get("/long", [](const httplib::Request&, httplib::Response& res) {
        std::string html = "<html><head><title>Long</title></head><body>";
        for (int i = 0; i < 3000; ++i) html += "<p>paragraph " + std::to_string(i) + " of words</p>";
        res.set_content(html + "</body></html>", "text/html");
    });
    view->Load(http.Url("/long"));
    // Waits for the fetch without running frames, so that the next RunFrame is the one that picks
    // the page up and the state between fetch and layout can be checked.
    ASSERT_TRUE(view->WaitForFetch(10000));
    runtime.RunFrame(1.0f / 60.0f);  // takes the fetched page and hands it to the worker
    EXPECT_TRUE(view->loading());
    EXPECT_EQ(view->drawing(), nullptr);
    EXPECT_TRUE(loaded.empty());
    // Meanwhile the view shows its background and a bar, and no text.
    const UIBatchList& loading = view->Draw(kScreen);
    // Two quads of four vertices, the background and the bar; any text would add more.
    EXPECT_EQ(loading.vertices.size(), 8u);

    ASSERT_TRUE(test::RunFramesUntil(runtime, [&] { return !view->loading(); }));
    EXPECT_EQ(loaded, std::vector<std::string>{http.Url("/long")});
    ASSERT_NE(view->drawing(), nullptr);
    EXPECT_EQ(view->drawing()->title, "Long");
    const UIBatchList& page = view->Draw(kScreen);
    EXPECT_GT(page.vertices.size(), 100u);
    // Scrolled far down, a screenful is drawn, not the page down to there.
    const std::size_t drawnVertices = page.vertices.size();
    view->ScrollBy(20000.0f, kScreen);
    // Another stretch of the page need not give the same count, so up to double is accepted.
    // Drawing everything from the top down to 20000 would go far beyond that.
    EXPECT_LT(view->Draw(kScreen).vertices.size(), 2 * drawnVertices);
}

}  // namespace
}  // namespace engine
