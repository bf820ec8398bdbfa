/*
 * Translates a strftime format into a .NET pattern in one pass. PatternFromStrftime copies
 * ordinary characters, escaping those with a meaning in patterns, and looks conversions up in
 * PatternFor. One unknown conversion discards the whole result, so the caller never gets a partial
 * pattern.
 */
#include "engine/platform/Culture.h"

namespace engine {
namespace {

// Bytes of multi-byte UTF-8 characters are not letters here and are copied unescaped.
bool IsAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The .NET pattern for one conversion character (after '%' and an optional '-' flag, which
// asks for no padding), or nullptr when it has none.
const char* PatternFor(char conversion, bool unpadded) {
    switch (conversion) {
        case 'd':
            return unpadded ? "d" : "dd";
        // strftime pads %e, %k and %l with a space; .NET patterns have no such padding, so these
        // take the single-letter form.
        case 'e':
            return "d";
        case 'm':
            return unpadded ? "M" : "MM";
        case 'Y':
            return "yyyy";
        case 'y':
            return "yy";
        case 'H':
            return unpadded ? "H" : "HH";
        case 'k':
            return "H";
        case 'I':
            return unpadded ? "h" : "hh";
        case 'l':
            return "h";
        case 'M':
            return unpadded ? "m" : "mm";
        case 'S':
            return unpadded ? "s" : "ss";
        case 'p':
        case 'P':
            return "tt";
        case 'T':
            return "HH:mm:ss";
        case 'R':
            return "HH:mm";
        case 'r':
            return "hh:mm:ss tt";
        case 'D':
            return "MM/dd/yy";
        case 'F':
            return "yyyy-MM-dd";
        default:
            return nullptr;
    }
}

}  // namespace

std::string PatternFromStrftime(std::string_view format) {
    std::string pattern;
    for (std::size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        if (c != '%') {
            // Letters and the quoting characters would be read as pattern syntax.
            if (IsAsciiLetter(c) || c == '\\' || c == '\'' || c == '"' || c == '%') pattern += '\\';
            pattern += c;
            continue;
        }
        // A format that ends right after '%' or "%-" is malformed and gives an empty string.
        if (++i >= format.size()) return {};
        bool unpadded = false;
        if (format[i] == '-') {
            // With the flag, "%-d/%-m/%Y" becomes "d/M/yyyy".
            unpadded = true;
            if (++i >= format.size()) return {};
        }
        if (format[i] == '%') {
            // Escaped because '%' is itself a specifier in .NET custom formats.
            pattern += "\\%";
            continue;
        }
        const char* part = PatternFor(format[i], unpadded);
        if (!part) return {};
        pattern += part;
    }
    return pattern;
}

}  // namespace engine
