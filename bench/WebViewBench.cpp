// The in-app web view's page cost: the 20 KB bundled help document (English, Japanese and Arabic
// sections, lists, a table) at the size the settings pages show pages, 660 × 830 screen pixels of
// a 720 × 1280 screen. "Layout" lays the parsed document out again and draws the visible part
// into UI batches, as a resize or an arriving image does; "Parse" also builds the document from
// its HTML, as a new page does. Word shaping is warm after the first pass, as it is on screen.
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>

#include "engine/assets/AssetStore.h"
#include "engine/ui/Rect.h"
#include "engine/ui/UIBatch.h"
#include "engine/web/HtmlPage.h"
#include "engine/web/HtmlWebView.h"

namespace {

constexpr const char* kDocument = "Docs/Help.html";

std::string ReadDocument() {
    std::ifstream in(engine::AssetStore::root() / kDocument, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

struct Viewport {
    engine::Vec2 screen{720.0f, 1280.0f};
    engine::Rect rect{30.0f, 250.0f, 660.0f, 830.0f};  ///< margins 30, 200, 30, 250
    float scale = engine::HtmlWebView::ScaleFor(screen);
    int cssWidth() const { return static_cast<int>(rect.width / scale); }
    int cssHeight() const { return static_cast<int>(rect.height / scale); }
};

void BM_WebViewLayout(benchmark::State& state, bool parse) {
    const std::string html = ReadDocument();
    if (html.size() < 20000) {
        state.SkipWithError("the bundled help document is missing or shorter than 20 KB");
        return;
    }
    const Viewport v;
    engine::HtmlPage page;
    engine::UIBatchList batches;
    page.SetContent(html, std::string("bundle://") + kDocument);
    page.Layout(v.cssWidth(), v.cssHeight(), v.scale);
    page.Draw(v.rect, 0.0f, v.screen, false, batches);
    for (auto _ : state) {
        if (parse)
            page.SetContent(html, std::string("bundle://") + kDocument);
        else
            page.Invalidate();
        page.Layout(v.cssWidth(), v.cssHeight(), v.scale);
        page.Draw(v.rect, 0.0f, v.screen, false, batches);
        benchmark::DoNotOptimize(batches.vertices.data());
    }
    state.counters["bytes"] = static_cast<double>(html.size());
    state.counters["pageHeight"] = page.contentHeight();
    state.counters["glyphsDrawn"] = static_cast<double>(page.drawnGlyphs());
}

BENCHMARK_CAPTURE(BM_WebViewLayout, Layout, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WebViewLayout, Parse, true)->Unit(benchmark::kMillisecond);

}  // namespace
