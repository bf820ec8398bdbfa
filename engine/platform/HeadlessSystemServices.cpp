/*
 * Answers clock, zone and language queries from values the caller set, and records opened
 * addresses and clipboard text. A zone is a function from a UTC instant to minutes, built by
 * FixedOffset or NamedZone and called by ZoneOffsetMinutesAt.
 */
#include "engine/platform/HeadlessSystemServices.h"

#include <unicode/timezone.h>
#include <unicode/ucal.h>

#include <memory>

#include "engine/platform/PlatformRecord.h"
#include "engine/platform/SystemLanguage.h"

namespace engine {

HeadlessSystemServices::ZoneRule HeadlessSystemServices::FixedOffset(int32_t minutes) {
    return [minutes](std::chrono::system_clock::time_point) { return minutes; };
}

std::optional<HeadlessSystemServices::ZoneRule> HeadlessSystemServices::NamedZone(
    std::string_view ianaName) {
    const icu::UnicodeString id = icu::UnicodeString::fromUTF8(
        icu::StringPiece(ianaName.data(), static_cast<int32_t>(ianaName.size())));
    // The caller owns what createTimeZone returns. Shared ownership keeps the rule copyable, as
    // std::function requires, and the zone alive while a copy of the rule exists.
    std::shared_ptr<const icu::TimeZone> zone(icu::TimeZone::createTimeZone(id));
    icu::UnicodeString found;
    // ICU answers an unknown name with its "Etc/Unknown" zone (offset 0), not an error.
    if (!zone || ianaName.empty() || zone->getID(found) == icu::UnicodeString(UCAL_UNKNOWN_ZONE_ID))
        return std::nullopt;
    return [zone](std::chrono::system_clock::time_point instant) {
        const auto ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(instant.time_since_epoch());
        int32_t raw = 0;
        int32_t dst = 0;
        UErrorCode status = U_ZERO_ERROR;
        // The false says the instant is UTC, not local time. Both offsets come back in
        // milliseconds: Berlin in summer gives (3600000 + 3600000) / 60000 = 120.
        zone->getOffset(static_cast<UDate>(ms.count()), false, raw, dst, status);
        return U_SUCCESS(status) ? static_cast<int32_t>((raw + dst) / 60000) : 0;
    };
}

std::chrono::system_clock::time_point HeadlessSystemServices::NowUtc() const {
    return m_now ? *m_now : std::chrono::system_clock::now();
}

int32_t HeadlessSystemServices::ZoneOffsetMinutesAt(
    std::chrono::system_clock::time_point instant) const {
    // Calling an empty std::function would throw, so no rule gives 0.
    return m_zoneRule ? m_zoneRule(instant) : 0;
}

std::string HeadlessSystemServices::SystemLanguage() const {
    return SystemLanguageOfTag(m_languageTag);
}

bool HeadlessSystemServices::OpenAllowedUrl(const std::string& url) {
    m_openedUrls.push_back(url);
    PlatformRecord::Note("openedUrls", {{"url", url}});
    return true;
}

void HeadlessSystemServices::SetClipboard(std::string text) {
    // Noted before the move, which may leave the text empty.
    PlatformRecord::Note("clipboard", {{"text", text}});
    m_clipboard = std::move(text);
}

}  // namespace engine
