/*
 * Prepares UTF-8 page text for line layout: it cuts text into unbreakable pieces and spaces, and
 * chooses a language and direction from the characters found. The loops all step with
 * NextCodePoint, which advances at least one byte even on malformed input, so they always end.
 */
#include "engine/web/WebText.h"

namespace engine {
namespace {

bool IsSpace(char32_t c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// Wider than IsHan: it also takes in punctuation, kana, Hangul and full-width forms, since lines
// may break between these without a space.
bool IsCjk(char32_t c) {
    return (c >= 0x2E80 && c <= 0x2FFF) || (c >= 0x3000 && c <= 0x303F) ||
           (c >= 0x3040 && c <= 0x30FF) || (c >= 0x3100 && c <= 0x31FF) ||
           (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) ||
           (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x3FFFF);
}

// Characters that may not start a line (Japanese kinsoku shori, plus ASCII closers).
bool NoLineStart(char32_t c) {
    static constexpr std::u32string_view kClosers =
        U"、。，．・：；？！ー〜～」』）】〉》〕］｝〙〗〟’”‥…"
        U"ぁぃぅぇぉっゃゅょゎゕゖァィゥェォッャュョヮヵヶㇰㇱㇲㇳㇴㇵㇶㇷㇸㇹㇺㇻㇼㇽㇾㇿ々ゝゞヽ"
        U"ヾ"
        U")]},.!?:;%";
    return kClosers.find(c) != std::u32string_view::npos;
}

// Characters that may not end a line.
bool NoLineEnd(char32_t c) {
    static constexpr std::u32string_view kOpeners = U"「『（【〈《〔［｛〘〖〝‘“([{";
    return kOpeners.find(c) != std::u32string_view::npos;
}

bool IsArabic(char32_t c) {
    return (c >= 0x0600 && c <= 0x06FF) || (c >= 0x0750 && c <= 0x077F) ||
           (c >= 0x08A0 && c <= 0x08FF) || (c >= 0xFB50 && c <= 0xFDFF) ||
           (c >= 0xFE70 && c <= 0xFEFF);
}
bool IsHebrew(char32_t c) {
    return (c >= 0x0590 && c <= 0x05FF) || (c >= 0xFB1D && c <= 0xFB4F);
}
bool IsKana(char32_t c) {
    return (c >= 0x3040 && c <= 0x30FF) || (c >= 0x31F0 && c <= 0x31FF);
}
bool IsHangul(char32_t c) {
    return (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0x1100 && c <= 0x11FF) ||
           (c >= 0x3130 && c <= 0x318F);
}
// Leaves out CJK punctuation, so a mark such as U+3002 alone does not settle a word's language.
bool IsHan(char32_t c) {
    return (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0x20000 && c <= 0x3FFFF);
}
bool IsLatinLetter(char32_t c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= 0xC0 && c <= 0x24F);
}

}  // namespace

// Needs i to be inside the text. The bytes C3 A9 give length 2, then (3 << 6) | 0x29 = 233, which
// is U+00E9.
char32_t NextCodePoint(std::string_view text, std::size_t& i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char b0 = byte(i);
    int length = b0 < 0x80           ? 1
                 : (b0 >> 5) == 0x6  ? 2
                 : (b0 >> 4) == 0xE  ? 3
                 : (b0 >> 3) == 0x1E ? 4
                                     : 0;
    if (length == 0 || i + length > text.size()) {
        ++i;
        return 0xFFFD;
    }
    char32_t c = length == 1   ? b0
                 : length == 2 ? (b0 & 0x1F)
                 : length == 3 ? (b0 & 0x0F)
                               : (b0 & 0x07);
    for (int k = 1; k < length; ++k) {
        const unsigned char b = byte(i + k);
        // Skips just the lead byte, so a valid character that follows a broken sequence is still
        // read.
        if ((b >> 6) != 0x2) {
            ++i;
            return 0xFFFD;
        }
        c = (c << 6) | (b & 0x3F);
    }
    i += length;
    return c;
}

void SplitWebText(std::string_view text, const std::function<void(const std::string&)>& onWord,
                  const std::function<void(const std::string&)>& onSpace) {
    std::string word;
    bool lastCjk = false;
    bool lastOpener = false;
    bool lastSlash = false;
    auto flush = [&] {
        // Runs of spaces flush repeatedly; the test keeps empty words from being reported.
        if (!word.empty()) onWord(word);
        word.clear();
    };
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t start = i;
        const char32_t c = NextCodePoint(text, i);
        const std::string_view bytes = text.substr(start, i - start);
        if (IsSpace(c)) {
            flush();
            onSpace(std::string(bytes));
            lastCjk = lastOpener = lastSlash = false;
            continue;
        }
        const bool cjk = IsCjk(c);
        const bool opener = NoLineEnd(c);
        // After a slash, so that a long address wraps at its path separators ("//" and "/2"
        // stay whole).
        const bool afterSlash = lastSlash && c != '/' && !(c >= '0' && c <= '9');
        const bool breakBefore = !word.empty() && !lastOpener && !NoLineStart(c) &&
                                 (cjk || lastCjk || opener || afterSlash);
        if (breakBefore) flush();
        word += bytes;
        lastCjk = cjk;
        lastOpener = opener;
        lastSlash = c == '/';
    }
    flush();
}

// Arabic, Hebrew, kana and Hangul decide at the first such character. Han is shared between
// languages, so it counts only once the whole word holds none of those: "漢字かな" is "ja" even on a
// Chinese page.
std::string ShapingLanguage(std::string_view word, const std::string& pageLanguage) {
    bool han = false;
    for (std::size_t i = 0; i < word.size();) {
        const char32_t c = NextCodePoint(word, i);
        if (IsArabic(c)) return "ar";
        if (IsHebrew(c)) return "he";
        if (IsKana(c)) return "ja";
        if (IsHangul(c)) return "ko";
        han = han || IsHan(c);
    }
    // A prefix test, so "zh-TW" is kept whole; Han on an "en" page falls back to "ja".
    if (han) return pageLanguage.rfind("zh", 0) == 0 ? pageLanguage : std::string("ja");
    return pageLanguage.empty() ? std::string("en") : pageLanguage;
}

// The first character with a known direction decides, so digits, spaces and ASCII punctuation are
// passed over: "12 שלום" is right to left. Text without any such character counts as left to
// right.
bool StartsRightToLeft(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const char32_t c = NextCodePoint(text, i);
        if (IsArabic(c) || IsHebrew(c)) return true;
        if (IsLatinLetter(c) || IsCjk(c) || (c >= 0x0370 && c <= 0x052F)) return false;
    }
    return false;
}

}  // namespace engine
