#pragma once
// Text helpers of the web view: where a page's text may break into words for litehtml, and which
// language to shape a word in when the page does not say.
#include <functional>
#include <string>
#include <string_view>

namespace engine {

/// Splits UTF-8 `text` into litehtml's words and spaces, in order. Spaces (space, tab, line
/// breaks) are reported one character each; a word ends at a space and between CJK characters,
/// except that closing punctuation, small kana and the prolonged sound mark stay with the
/// character before them and an opening bracket stays with the one after it; and after a "/"
/// that is followed by neither another "/" nor a digit, so that long addresses wrap.
void SplitWebText(std::string_view text, const std::function<void(const std::string&)>& onWord,
                  const std::function<void(const std::string&)>& onSpace);

/// The language to shape `word` in: "ar" for Arabic script, "he" for Hebrew, "ja" for kana,
/// "ko" for Hangul, "ja" for Han unless `pageLanguage` is Chinese, else `pageLanguage`.
std::string ShapingLanguage(std::string_view word, const std::string& pageLanguage);

/// The first strongly directed character of `text` is right to left (Arabic, Hebrew…).
bool StartsRightToLeft(std::string_view text);

/// Decodes the code point at `i` of UTF-8 `text` and moves `i` past it; invalid bytes give
/// U+FFFD and move one byte.
char32_t NextCodePoint(std::string_view text, std::size_t& i);

}  // namespace engine
