#pragma once
// Line break opportunities by the Unicode line breaking algorithm (UAX #14) with ICU's
// tailorings per language: after spaces, between ideographs but never before closing
// punctuation such as "。" and "、" nor after opening brackets, after hyphens, inside URLs after
// "/" and the like. Private to engine/ui/text. Main thread only.
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <unicode/uversion.h>

U_NAMESPACE_BEGIN
class BreakIterator;
U_NAMESPACE_END

namespace engine::text_detail {

class LineBreaker {
public:
    LineBreaker();
    ~LineBreaker();
    LineBreaker(const LineBreaker&) = delete;
    LineBreaker& operator=(const LineBreaker&) = delete;

    /// For each code point of one paragraph, whether a line may start there: out[k] != 0 for
    /// 0 < k < text.size(); out[0] is always 0. `language` is a BCP 47 tag ("ja", "en").
    void Find(std::span<const char32_t> text, std::string_view language, std::vector<uint8_t>& out);

private:
    icu::BreakIterator* For(std::string_view language);

    std::map<std::string, std::unique_ptr<icu::BreakIterator>, std::less<>> m_iterators;
    std::u16string m_utf16;               ///< the paragraph as ICU reads it, reused
    std::vector<uint32_t> m_codepointOf;  ///< UTF-16 index -> code point index, reused
};

}  // namespace engine::text_detail
