#include "engine/platform/HeadlessSystemServices.h"

#include "engine/platform/PlatformRecord.h"

namespace engine {

HeadlessSystemServices::ZoneRule HeadlessSystemServices::FixedOffset(int32_t minutes) {
    return [minutes](std::chrono::system_clock::time_point) { return minutes; };
}

std::chrono::system_clock::time_point HeadlessSystemServices::NowUtc() const {
    return m_now ? *m_now : std::chrono::system_clock::now();
}

int32_t HeadlessSystemServices::ZoneOffsetMinutesAt(
    std::chrono::system_clock::time_point instant) const {
    return m_zoneRule ? m_zoneRule(instant) : 0;
}

bool HeadlessSystemServices::OpenAllowedUrl(const std::string& url) {
    m_openedUrls.push_back(url);
    PlatformRecord::Note("openedUrls", {{"url", url}});
    return true;
}

void HeadlessSystemServices::SetClipboard(std::string text) {
    PlatformRecord::Note("clipboard", {{"text", text}});
    m_clipboard = std::move(text);
}

}  // namespace engine
