/*
 * Turns UTF-8 bytes into code points and sorts code points into the classes that line layout, face
 * fallback and shaping runs depend on. Decoding comes first: the character tests and script
 * resolution take its code points, and its offset table leads back to the source bytes. No
 * function keeps state between calls; results rest on the arguments, HarfBuzz's default Unicode
 * tables and, for name comparison, the C locale.
 */
#include "engine/ui/text/Unicode.h"

#include <hb.h>
#include <cctype>

namespace engine::text_detail {

// Advances by a whole sequence when it is valid and by one byte when it is not. The bytes E3 81 41
// therefore give U+FFFD, U+FFFD and 'A' at offsets 0, 1 and 2, and the closing offset 3 marks
// where the last character ends.
void DecodeUtf8(std::string_view text, DecodedText& out) {
    out.codepoints.clear();
    out.byteOffsets.clear();
    out.codepoints.reserve(text.size());
    out.byteOffsets.reserve(text.size() + 1);
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        const unsigned char b = s[i];
        char32_t c = 0xFFFD;
        std::size_t len = 1;
        std::size_t need = 0;
        // Smallest code point that needs this many bytes. E0 80 80 decodes to 0, below its minimum
        // of 0x800, and is rejected as overlong.
        char32_t min = 0;
        if (b < 0x80) {
            c = b;
        } else if (b >= 0xC2 && b <= 0xDF) {
            need = 1, c = b & 0x1F, min = 0x80;
        } else if (b >= 0xE0 && b <= 0xEF) {
            need = 2, c = b & 0x0F, min = 0x800;
        } else if (b >= 0xF0 && b <= 0xF4) {
            need = 3, c = b & 0x07, min = 0x10000;
        }
        if (need > 0) {
            bool ok = true;
            for (std::size_t k = 1; ok && k <= need; ++k) {
                if (i + k >= n || (s[i + k] & 0xC0) != 0x80) {
                    ok = false;
                } else {
                    c = (c << 6) | (s[i + k] & 0x3F);
                }
            }
            // Overlong forms, surrogates and values past U+10FFFF are as invalid as bad bytes.
            if (ok && (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))) ok = false;
            if (ok) {
                len = need + 1;
            } else {
                c = 0xFFFD;
            }
        }
        out.codepoints.push_back(c);
        out.byteOffsets.push_back(static_cast<uint32_t>(i));
        i += len;
    }
    out.byteOffsets.push_back(static_cast<uint32_t>(n));
}

// U+2007, the figure space, is cut out of its range because it forbids a break, like U+00A0, which
// is not listed either.
bool IsBreakSpace(char32_t c) {
    return c == ' ' || c == '\t' || c == 0x3000 || c == 0x200B || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A && c != 0x2007) || c == 0x205F;
}

bool IsCjk(char32_t c) {
    return (c >= 0x1100 && c <= 0x11FF) ||  // Hangul Jamo
           (c >= 0x2E80 && c <= 0x2FDF) ||  // CJK radicals, Kangxi radicals
           (c >= 0x3000 && c <= 0x303F) ||  // CJK symbols and punctuation
           (c >= 0x3040 && c <= 0x30FF) ||  // Hiragana, Katakana
           (c >= 0x3100 && c <= 0x31FF) ||  // Bopomofo, Hangul compatibility Jamo, kana ext.
           (c >= 0x3200 && c <= 0x4DBF) ||  // enclosed CJK, compatibility, extension A
           (c >= 0x4E00 && c <= 0x9FFF) ||  // CJK unified ideographs
           (c >= 0xA960 && c <= 0xA97F) ||  // Hangul Jamo extended A
           (c >= 0xAC00 && c <= 0xD7FF) ||  // Hangul syllables, Jamo extended B
           (c >= 0xF900 && c <= 0xFAFF) ||  // CJK compatibility ideographs
           (c >= 0xFE30 && c <= 0xFE4F) ||  // CJK compatibility forms
           (c >= 0xFF00 && c <= 0xFFEF) ||  // half-width and full-width forms
           (c >= 0x20000 && c <= 0x3FFFF);  // supplementary ideographic planes
}

// Joiners are format characters and the emoji skin tones are modifier symbols, so the mark
// categories tested below would miss them; they are listed by value.
bool ExtendsCluster(char32_t c) {
    if (c == 0x200C || c == 0x200D || (c >= 0xFE00 && c <= 0xFE0F) ||
        (c >= 0xE0100 && c <= 0xE01EF) || (c >= 0x1F3FB && c <= 0x1F3FF)) {
        return true;
    }
    const hb_unicode_general_category_t cat =
        hb_unicode_general_category(hb_unicode_funcs_get_default(), c);
    return cat == HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK ||
           cat == HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK ||
           cat == HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK;
}

bool IsLineSeparator(char32_t c) {
    return c == '\n' || c == 0x2028 || c == 0x2029;
}

// Works in two passes: forwards, characters without a script of their own inherit the last real
// one; backwards, the leading ones still unset are filled. In Latin text followed by a bracketed
// Hebrew word, both brackets come out Latin, because the closing one looks up its opener on the
// stack.
void ResolveScripts(const std::vector<char32_t>& text, std::vector<hb_script_t>& out) {
    hb_unicode_funcs_t* funcs = hb_unicode_funcs_get_default();
    out.assign(text.size(), HB_SCRIPT_INVALID);
    struct Open {
        char32_t closing;
        hb_script_t script;
    };
    std::vector<Open> open;
    hb_script_t current = HB_SCRIPT_INVALID;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char32_t c = text[i];
        hb_script_t script = hb_unicode_script(funcs, c);
        if (script != HB_SCRIPT_COMMON && script != HB_SCRIPT_INHERITED &&
            script != HB_SCRIPT_UNKNOWN) {
            current = script;
            out[i] = script;
            continue;
        }
        script = current;
        const hb_codepoint_t mirror = hb_unicode_mirroring(funcs, c);
        const hb_unicode_general_category_t cat = hb_unicode_general_category(funcs, c);
        if (cat == HB_UNICODE_GENERAL_CATEGORY_OPEN_PUNCTUATION && mirror != c) {
            open.push_back({static_cast<char32_t>(mirror), current});
        } else if (cat == HB_UNICODE_GENERAL_CATEGORY_CLOSE_PUNCTUATION) {
            for (std::size_t k = open.size(); k-- > 0;) {
                if (open[k].closing != c) continue;
                script = open[k].script;
                // Drops the matched opener together with unclosed ones nested inside it, so that
                // they cannot match a later bracket.
                open.resize(k);
                break;
            }
        }
        out[i] = script;
    }
    // What precedes the first real script takes the script that follows it.
    hb_script_t next = HB_SCRIPT_COMMON;
    // In "12 abc" the digits and the space are still invalid here and become Latin. A text with no
    // real script at all ends up Common.
    for (std::size_t i = out.size(); i-- > 0;) {
        if (out[i] == HB_SCRIPT_INVALID)
            out[i] = next;
        else
            next = out[i];
    }
}

// The casts matter: std::tolower is undefined for negative values, which bytes above 0x7F become
// where char is signed.
bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

}  // namespace engine::text_detail
