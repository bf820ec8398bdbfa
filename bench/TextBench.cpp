// Text shaping cost: a 200-character paragraph mixing English, Arabic, Japanese and digits,
// wrapped in a 600 px box. "cold" shapes it from scratch every time (the faces and fallback
// answers are warm, as they are after the first frame); "cached" is a label redrawn unchanged.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/ui/text/TextShaper.h"

namespace {

// 200 code points.
constexpr const char* kParagraph =
    "Tiptoe past the guards and reach the vault before dawn. "
    "مرحبا بالعالم، هذه رسالة قصيرة. "
    "こんにちは世界、静かに歩こう。 "
    "Score 12345 points in stage 7, then tap Continue to play again with all of your best "
    "friends ok.";

void BM_TextShapeParagraph(benchmark::State& state, bool cached) {
    engine::TextShaper shaper(engine::FontLibrary::Shared());
    const std::string text = kParagraph;
    engine::TextStyle style;
    style.pixelSize = 24.0f;
    style.wrap = true;
    style.boxWidth = 600.0f;
    // The first shaping loads the faces and answers the fallback queries; both stay warm.
    shaper.Shape(text, style);
    for (auto _ : state) {
        if (!cached) shaper.ClearCache();
        benchmark::DoNotOptimize(shaper.Shape(text, style));
    }
}

BENCHMARK_CAPTURE(BM_TextShapeParagraph, cold, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_TextShapeParagraph, cached, true)->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {

// A 500-character Japanese paragraph, built from sentences with kanji, kana, "、" and "。",
// wrapped in a 600 px box at 24 px, shaped from scratch each time: the paragraph's UAX #14 break
// opportunities and the greedy line fill are the part measured beyond shaping.
std::string JapaneseParagraph() {
    const char32_t* sentences[] = {
        U"吾輩は猫である。", U"名前はまだ無い。", U"どこで生れたか、とんと見当がつかぬ。",
        U"何でも薄暗いじめじめした所でニャーニャー泣いていた事だけは記憶している。",
        U"警備員の目を盗んで、静かに宝物庫へ向かおう。"};
    std::u32string text;
    for (std::size_t i = 0; text.size() < 500; ++i) text += sentences[i % 5];
    text.resize(500);
    std::string utf8;
    for (char32_t c : text) {
        if (c < 0x80) {
            utf8 += static_cast<char>(c);
        } else if (c < 0x800) {
            utf8 += static_cast<char>(0xC0 | (c >> 6));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            utf8 += static_cast<char>(0xE0 | (c >> 12));
            utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return utf8;
}

void BM_TextWrapParagraph(benchmark::State& state) {
    engine::TextShaper shaper(engine::FontLibrary::Shared());
    const std::string text = JapaneseParagraph();
    engine::TextStyle style;
    style.language = "ja";
    style.pixelSize = 24.0f;
    style.wrap = true;
    style.boxWidth = 600.0f;
    const auto first = shaper.Shape(text, style);  // faces and the break rules load once
    state.counters["lines"] = static_cast<double>(first->lines.size());
    for (auto _ : state) {
        shaper.ClearCache();
        benchmark::DoNotOptimize(shaper.Shape(text, style));
    }
}

BENCHMARK(BM_TextWrapParagraph)->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {

// An advertisement's headline of N bytes, wrapped in the house ad's 540 px box, shaped from
// scratch each time: the cost must grow in step with the length. "latin" repeats one word,
// "mixed" the paragraph above (Arabic lines are cut from the paragraph or shaped again).
void BM_TextShapeLongHeadline(benchmark::State& state, const char* words) {
    engine::TextShaper shaper(engine::FontLibrary::Shared());
    const std::string word = words;
    std::string text;
    while (text.size() < static_cast<std::size_t>(state.range(0))) text += word;
    text.resize(static_cast<std::size_t>(state.range(0)));
    while (!text.empty() && (static_cast<unsigned char>(text.back()) & 0xC0) == 0x80)
        text.pop_back();  // no code point cut in half
    engine::TextStyle style;
    style.pixelSize = 40.0f;
    style.wrap = true;
    style.boxWidth = 540.0f;
    shaper.Shape("lantern", style);  // faces load once
    for (auto _ : state) {
        shaper.ClearCache();
        benchmark::DoNotOptimize(shaper.Shape(text, style));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

BENCHMARK_CAPTURE(BM_TextShapeLongHeadline, latin, "lantern ")
    ->Arg(10 << 10)
    ->Arg(100 << 10)
    ->Arg(1 << 20)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TextShapeLongHeadline, mixed, kParagraph)
    ->Arg(10 << 10)
    ->Arg(100 << 10)
    ->Arg(1 << 20)
    ->Unit(benchmark::kMillisecond);

}  // namespace
