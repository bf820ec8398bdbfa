// What showing a page costs the game's frames and memory, through the drawing web view as the
// game drives it: each frame is the runtime's frame step (the view's pump) and the view's
// drawing for a 720 × 1280 screen, timed together.
//
// BM_WebViewShowBigPage: a 2 MB privacy page (headings, paragraphs, lists) opened from the
// bundle. Counters: worstFrameMs, the slowest frame from Load until the page shows (the budget
// is 20 ms); shownFrameMs, a frame with the page shown and scrolled a little each frame (what a
// scroll costs, the budget is 2 ms); stillFrameMs, a frame with it shown and not moving;
// showMs, Load until it shows; peakMB, the process's peak resident memory above what it held
// before; drawingMB, what the shown page's display list holds. The page is laid out in pieces.
//
// BM_WebViewShowBigSiblingStyledPage: the same page with a stylesheet that looks at siblings
// ("h2 + p"), so that each piece also lays out empty stand-ins for the blocks beside it.
// BM_WebViewShowBigUncutPage: a page just under the cap of a page laid out whole, with a
// stylesheet that asks for empty elements ("p:empty"), which keeps it from being cut: the most a
// page laid out whole costs (a bigger one is refused). Same counters.
//
// BM_WebViewImagePageMemory: a page of 64 PNG images of 4096 × 4096 pixels (about 70 KB each
// on the wire). Counter peakMB: the process's peak resident memory while the page loads and
// shows, above what it held before (the budget is 128 MB); keptImageMB, the decoded pixels the
// shown page holds.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <stb_image_write.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/assets/AssetStore.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/web/HtmlPage.h"
#include "engine/web/HtmlWebView.h"
#include "engine/web/PageDrawing.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr engine::Vec2 kScreen{720.0f, 1280.0f};

// A scratch asset root for the generated pages, restored on the way out.
struct ScratchAssets {
    fs::path root, previous;
    ScratchAssets() {
        previous = engine::AssetStore::root();
        root = fs::temp_directory_path() / ("tiptoe-webbench-" + std::to_string(::getpid()));
        fs::create_directories(root / "Docs");
        engine::AssetStore::SetRoot(root);
    }
    ~ScratchAssets() {
        engine::AssetStore::SetRoot(previous);
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    void Write(const std::string& path, const std::string& bytes) const {
        std::ofstream(root / path, std::ios::binary) << bytes;
    }
};

std::string BigPrivacyPage(std::size_t bytes, const std::string& style = {}) {
    static const char* kWords[] = {"we",      "collect", "personal", "data",     "about",
                                   "your",    "device",  "usage",    "and",      "advertising",
                                   "partners", "may",    "receive",  "identifiers", "for",
                                   "measurement", "you", "can",      "withdraw", "consent"};
    std::string html =
        "<!DOCTYPE html><html lang=\"en\"><head><title>Privacy</title>" + style +
        "</head><body style=\"margin:16px\">";
    unsigned seed = 1;
    int section = 0;
    while (html.size() < bytes) {
        html += "<h2 id=\"s" + std::to_string(section) + "\">Section " +
                std::to_string(section) + "</h2>";
        for (int p = 0; p < 6; ++p) {
            html += "<p>";
            for (int w = 0; w < 90; ++w) {
                seed = seed * 1103515245u + 12345u;
                html += kWords[(seed >> 16) % std::size(kWords)];
                html += ' ';
            }
            html += "</p>";
        }
        html += "<ul><li>Access</li><li>Correction</li><li><a href=\"#s0\">Deletion</a></li></ul>";
        ++section;
    }
    return html + "</body></html>";
}

long StatusKb(const char* field) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(field, 0) == 0) return std::stol(line.substr(std::string(field).size()));
    return 0;
}

// Gives freed memory back and restarts the process's peak count at what it holds now, so that a
// benchmark run after another measures its own peak, not whether the allocator kept the last one's.
long StartPeakCount() {
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
    return StatusKb("VmRSS:");
}

// A frame as the game has it: the runtime's step, then the view's drawing.
double FrameMs(engine::Runtime& runtime, engine::HtmlWebView& view) {
    const auto start = Clock::now();
    engine::Input::BeginFrame();
    runtime.RunFrame(1.0f / 60.0f);
    benchmark::DoNotOptimize(view.Draw(kScreen).vertices.data());
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

std::unique_ptr<engine::HtmlWebView> ShownView() {
    auto view = std::make_unique<engine::HtmlWebView>();
    view->Init({});
    view->SetMargins({30, 200, 30, 250});
    view->SetVisible(true);
    return view;
}

void ShowBigPage(benchmark::State& state, const std::string& style,
                 std::size_t bytes = 2u * 1024u * 1024u) {
    engine::Log::SetEchoToStderr(false);
    ScratchAssets assets;
    const std::string html = BigPrivacyPage(bytes, style);
    assets.Write("Docs/BigPrivacy.html", html);
    engine::Runtime runtime;
    engine::Input::Reset();
    engine::Input::SetScreenSize(kScreen);
    double worst = 0.0, shown = 0.0, still = 0.0, show = 0.0, peakMb = 0.0, drawingMb = 0.0;
    for (auto _ : state) {
        const long before = StartPeakCount();
        auto view = ShownView();
        const auto start = Clock::now();
        view->Load("bundle://Docs/BigPrivacy.html");
        double worstHere = 0.0;
        while (view->loading() || !view->drawing()) {
            worstHere = std::max(worstHere, FrameMs(runtime, *view));
            if (Clock::now() - start > std::chrono::seconds(60)) {
                state.SkipWithError("the page did not show within 60 s");
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        show = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        worst = std::max(worst, worstHere);
        constexpr int kFrames = 120;
        double scrolling = 0.0, resting = 0.0;
        for (int i = 0; i < kFrames; ++i) {
            view->ScrollBy(7.0f, kScreen);
            scrolling += FrameMs(runtime, *view);
        }
        for (int i = 0; i < kFrames; ++i) resting += FrameMs(runtime, *view);
        shown = scrolling / kFrames;
        still = resting / kFrames;
        peakMb = std::max(peakMb, (StatusKb("VmHWM:") - before) / 1024.0);
        drawingMb = view->drawing() ? view->drawing()->bytes() / (1024.0 * 1024.0) : 0.0;
        if (view->showingError()) state.SkipWithError(("the page was refused: " + view->url()).c_str());
    }
    state.counters["bytes"] = static_cast<double>(html.size());
    state.counters["worstFrameMs"] = worst;
    state.counters["shownFrameMs"] = shown;
    state.counters["stillFrameMs"] = still;
    state.counters["showMs"] = show;
    state.counters["peakMB"] = peakMb;
    state.counters["drawingMB"] = drawingMb;
}
void BM_WebViewShowBigPage(benchmark::State& state) {
    ShowBigPage(state, {});
}
BENCHMARK(BM_WebViewShowBigPage)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_WebViewShowBigSiblingStyledPage(benchmark::State& state) {
    ShowBigPage(state, "<style>h2 + p { margin-top: 0 }</style>");
}
BENCHMARK(BM_WebViewShowBigSiblingStyledPage)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_WebViewShowBigUncutPage(benchmark::State& state) {
    ShowBigPage(state, "<style>p:empty { display: none }</style>",
                engine::HtmlPage::kMaxWholeBytes - 16u * 1024u);
}
BENCHMARK(BM_WebViewShowBigUncutPage)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_WebViewImagePageMemory(benchmark::State& state) {
    engine::Log::SetEchoToStderr(false);
    ScratchAssets assets;
    constexpr int kSide = 4096, kImages = 64;
    {
        // Mostly one colour with a stripe every 256 rows: a 4096² picture that compresses well.
        std::vector<uint8_t> rgb(std::size_t(kSide) * kSide * 3u, 200);
        for (int y = 0; y < kSide; y += 256)
            std::fill_n(rgb.begin() + std::ptrdiff_t(y) * kSide * 3, kSide * 3, 40);
        std::string bytes;
        stbi_write_png_to_func(
            [](void* out, void* data, int size) {
                static_cast<std::string*>(out)->append(static_cast<const char*>(data),
                                                       std::size_t(size));
            },
            &bytes, kSide, kSide, 3, rgb.data(), kSide * 3);
        for (int i = 0; i < kImages; ++i) assets.Write("Docs/i" + std::to_string(i) + ".png", bytes);
        state.counters["pngKB"] = double(bytes.size()) / 1024.0;
    }
    std::string html = "<html><body>";
    for (int i = 0; i < kImages; ++i) html += "<img src=\"i" + std::to_string(i) + ".png\">";
    assets.Write("Docs/Images.html", html + "</body></html>");
    engine::Runtime runtime;
    engine::Input::Reset();
    engine::Input::SetScreenSize(kScreen);
    double peakMb = 0.0, keptMb = 0.0;
    for (auto _ : state) {
        const long before = StartPeakCount();
        auto view = ShownView();
        view->Load("bundle://Docs/Images.html");
        // Loaded, then every image fetched, decoded and laid out: the drawing stops changing.
        const auto start = Clock::now();
        auto changed = start;
        const engine::PageDrawing* last = nullptr;
        while (Clock::now() - start < std::chrono::seconds(180) &&
               Clock::now() - changed < std::chrono::seconds(3)) {
            FrameMs(runtime, *view);
            if (view->drawing().get() != last) {
                last = view->drawing().get();
                changed = Clock::now();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        for (int i = 0; i < 30; ++i) {
            view->ScrollBy(300.0f, kScreen);
            FrameMs(runtime, *view);
        }
        peakMb = (StatusKb("VmHWM:") - before) / 1024.0;
        keptMb = 0.0;
        if (const auto& drawing = view->drawing())
            for (std::size_t t = 1; t < drawing->textures.size(); ++t)
                keptMb += drawing->textures[t]->pixels.size() / (1024.0 * 1024.0);
    }
    state.counters["peakMB"] = peakMb;
    state.counters["keptImageMB"] = keptMb;
}
BENCHMARK(BM_WebViewImagePageMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
