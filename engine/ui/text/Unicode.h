#pragma once
// Text helpers private to engine/ui/text: UTF-8 decoding that never fails, and the few character
// classes that line layout and face selection need (break opportunities: LineBreaker.h). Not
// part of the public API.
#include <hb.h>

#include <cstdint>
#include <string_view>
#include <vector>

namespace engine::text_detail {

/// A UTF-8 string as code points, with the byte offset where each one starts.
struct DecodedText {
    std::vector<char32_t> codepoints;
    std::vector<uint32_t> byteOffsets;  ///< one per code point, plus the text's length at the end
};

/// Decodes `text`. Every invalid or truncated sequence becomes one U+FFFD per offending byte, so
/// no byte is lost and every byte offset maps to a code point.
void DecodeUtf8(std::string_view text, DecodedText& out);

/// Space-like characters after which a line may break; they hang at the end of a wrapped line.
/// No-break spaces are not among them.
bool IsBreakSpace(char32_t c);
/// Ideographs, kana, Hangul, CJK punctuation and full-width forms: shaping never looks across
/// a line break between two of them.
bool IsCjk(char32_t c);
/// Combining marks, joiners and variation selectors: they belong to the preceding character's
/// face so that fallback never splits a cluster.
bool ExtendsCluster(char32_t c);
/// Line separators inside a text: '\n', U+2028 and U+2029. ('\r' before '\n' is dropped.)
bool IsLineSeparator(char32_t c);

/// ASCII case-insensitive equality: tag names of markup, font family names.
bool EqualsNoCase(std::string_view a, std::string_view b);

/// The script of every code point, with Common and Inherited characters (spaces, digits,
/// punctuation, marks) taking the script around them, and a closing bracket its opener's, so
/// that shaping runs split only where the writing system really changes.
void ResolveScripts(const std::vector<char32_t>& text, std::vector<hb_script_t>& out);

}  // namespace engine::text_detail
