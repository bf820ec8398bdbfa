/*
 * Marks the code points at which a line may start, using one cached ICU line iterator per
 * language. Find() re-encodes the paragraph as UTF-16, keeps a table from UTF-16 index back to
 * code point index, and translates each boundary ICU reports through it. The buffers and iterators
 * are shared between calls, so calls must not overlap.
 */
#include "engine/ui/text/LineBreaker.h"

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/utext.h>
#include <unicode/utf16.h>

#include "engine/core/Log.h"

namespace engine::text_detail {

LineBreaker::LineBreaker() = default;
LineBreaker::~LineBreaker() = default;

icu::BreakIterator* LineBreaker::For(std::string_view language) {
    // A null entry is a remembered failure, so its message is logged once per language.
    if (auto it = m_iterators.find(language); it != m_iterators.end()) return it->second.get();
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale locale = icu::Locale::forLanguageTag(std::string(language), status);
    if (U_FAILURE(status) || locale.isBogus()) {
        // ICU calls return at once when handed a failed status, so it is cleared before the root
        // locale is used to create the iterator.
        status = U_ZERO_ERROR;
        locale = icu::Locale::getRoot();
    }
    std::unique_ptr<icu::BreakIterator> iterator(
        icu::BreakIterator::createLineInstance(locale, status));
    if (U_FAILURE(status)) {
        Log::Line("text: no line breaking rules for language '", language, "' (",
                  u_errorName(status), "); its lines break only where a word overflows");
        iterator.reset();
    }
    return m_iterators.emplace(std::string(language), std::move(iterator)).first->second.get();
}

void LineBreaker::Find(std::span<const char32_t> text, std::string_view language,
                       std::vector<uint8_t>& out) {
    // Sized before any early return, so the caller gets one flag per code point even when no
    // iterator exists.
    out.assign(text.size(), 0);
    icu::BreakIterator* iterator = For(language);
    if (!iterator || text.empty()) return;
    m_utf16.clear();
    m_codepointOf.clear();
    for (std::size_t k = 0; k < text.size(); ++k) {
        // Lone surrogates and values past U+10FFFF cannot be UTF-16: ICU sees U+FFFD there.
        char32_t c = text[k];
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
        if (c > 0xFFFF) {
            m_utf16 += static_cast<char16_t>(U16_LEAD(c));
            m_utf16 += static_cast<char16_t>(U16_TRAIL(c));
            // A surrogate pair takes two table entries. For 'A', U+1F600, 'B' the table is 0, 1,
            // 1, 2 and then the end entry 3.
            m_codepointOf.push_back(static_cast<uint32_t>(k));
        } else {
            m_utf16 += static_cast<char16_t>(c);
        }
        m_codepointOf.push_back(static_cast<uint32_t>(k));
    }
    // ICU also reports the end of the text as a boundary; this extra entry keeps that lookup in
    // range, and the test below drops it.
    m_codepointOf.push_back(static_cast<uint32_t>(text.size()));
    UErrorCode status = U_ZERO_ERROR;
    UText* utext =
        utext_openUChars(nullptr, m_utf16.data(), static_cast<int64_t>(m_utf16.size()), &status);
    iterator->setText(utext, status);
    if (U_SUCCESS(status)) {
        for (int32_t at = iterator->next(); at != icu::BreakIterator::DONE; at = iterator->next()) {
            const uint32_t k = m_codepointOf[static_cast<std::size_t>(at)];
            if (k > 0 && k < text.size()) out[k] = 1;
        }
    }
    // The iterator keeps reading the buffer it was given: point it at an empty one.
    static const char16_t s_empty[1] = {0};
    status = U_ZERO_ERROR;
    // setText() makes a shallow clone of the UText, so closing ours is fine, but the characters
    // must outlive the iterator's use of them; hence the static buffer.
    utext = utext_openUChars(utext, s_empty, 0, &status);
    iterator->setText(utext, status);
    utext_close(utext);
}

}  // namespace engine::text_detail
