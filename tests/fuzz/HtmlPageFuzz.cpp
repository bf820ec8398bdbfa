// libFuzzer target for the web view's page pipeline. Each input is a page: the part before the
// first NUL byte is its HTML, the rest (if any) the text of every stylesheet it links. The page
// goes through what the drawing web view does with a loaded page, behind the same guards: read
// and checked, laid out at a phone's size, stylesheets and images handed in as they would
// arrive, laid out again, drawn, tapped at a grid of points and asked for an anchor; every other
// page is laid out in small pieces, as a big one would be. The HTML is also read once under a
// small memory cap, so that the parser is abandoned part-way.
//
// A refused page must give its reason and nothing else: any crash, hang, leak or sanitizer
// report is a fault. Build and run: see README.md beside this file.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"
#include "engine/ui/Rect.h"
#include "engine/ui/UIBatch.h"
#include "engine/web/HtmlPage.h"
#include "engine/web/HtmlReader.h"
#include "engine/web/PageDrawing.h"

namespace {

constexpr engine::Vec2 kScreen{720.0f, 1280.0f};
const engine::Rect kView{30.0f, 250.0f, 660.0f, 830.0f};
constexpr float kScale = 2.0f;

void Exercise(engine::HtmlPage& page) {
    page.Layout(static_cast<int>(kView.width / kScale), static_cast<int>(kView.height / kScale),
                kScale);
    engine::UIBatchList out;
    page.Draw(kView, 0.0f, kScreen, false, out);
    page.Draw(kView, 400.0f, kScreen, true, out);
    for (int y = 0; y < 600; y += 60)
        for (int x = 0; x < 330; x += 55) (void)page.Tap(x, y);
    (void)page.AnchorTop("a");
}

}  // namespace

// fontconfig keeps a pattern's elements by their offset from the pattern, not by a pointer, so a
// pattern that outlives one input (the library keeps some) looks unreachable to the leak check
// run after it: its element array is reported as a direct leak, its values as indirect ones.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (engine::Log::SetEchoToStderr(false), true);
    (void)quiet;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t split = input.find('\0');
    const std::string_view html = input.substr(0, split);
    const std::string css(split == std::string_view::npos ? std::string_view() : input.substr(split + 1));

    // The reader again, under a memory cap the input picks, so that parses are abandoned at every
    // point of the parser's work: nothing it took may be kept.
    engine::HtmlLimits cramped;
    cramped.maxParserBytes = 256u + (size * 2654435761u) % (html.size() * 64u + 1u);
    (void)engine::ReadHtml(html, cramped, std::chrono::seconds(1));

    // Every other input is cut into pieces of a size it picks, as a page of many times this
    // size would be; the rest are laid out whole.
    engine::HtmlPage page;
    if (size % 2) page.SetSliceBytes(32u + (size * 40503u) % 1024u);
    page.SetContent(html, "https://example.com/dir/page.html");
    if (page.empty()) return 0;
    Exercise(page);
    // Subresources arrive: stylesheets as the input says, images as a small checkerboard.
    std::vector<uint8_t> image(8u * 6u * 4u);
    for (std::size_t i = 0; i < image.size(); ++i) image[i] = uint8_t((i / 4 + i / 32) % 2 ? 255 : 0);
    for (const std::string& address : page.TakeRequests()) {
        if (page.IsStylesheetRequest(address))
            page.ProvideStylesheet(address, true, css);
        else
            page.ProvideImage(address, 16, 12, image, 8, 6);
    }
    Exercise(page);
    return 0;
}
