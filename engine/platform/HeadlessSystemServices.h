#pragma once
// System services with no operating system behind them: the clock, the zone, the culture, the
// system language and the installer name are whatever the caller sets, and opened addresses and
// the clipboard are only recorded (here and in the platform record's "openedUrls" and
// "clipboard" channels). The backend of headless runs and of tests.
#include <functional>
#include <optional>
#include <vector>

#include "engine/platform/SystemServices.h"

namespace engine {

class HeadlessSystemServices : public SystemServices {
public:
    /// Maps a UTC instant to the zone offset in force then, in minutes east of UTC.
    using ZoneRule = std::function<int32_t(std::chrono::system_clock::time_point)>;

    /// A zone that never changes its offset.
    static ZoneRule FixedOffset(int32_t minutes);
    /// The zone of an IANA name ("Europe/Berlin", "Asia/Tokyo"), daylight saving included, from
    /// ICU's copy of the zone database. Empty for a name ICU does not know.
    static std::optional<ZoneRule> NamedZone(std::string_view ianaName);

    // --- Recorded ----------------------------------------------------------------------------

    /// Every address OpenUrl let through, oldest first. Refused ones are not listed.
    const std::vector<std::string>& OpenedUrls() const { return m_openedUrls; }
    void SetClipboard(std::string text) override;
    std::string GetClipboard() const override { return m_clipboard; }

    // --- Fixed by the caller -----------------------------------------------------------------

    /// Freezes the clock at `utc`. Until the first call the clock follows the real system clock.
    void SetNow(std::chrono::system_clock::time_point utc) { m_now = utc; }
    /// Moves a frozen clock on (or freezes the real one at its current reading, then moves it).
    void AdvanceNow(std::chrono::system_clock::duration by) { m_now = NowUtc() + by; }
    /// The zone; the default is UTC (offset 0 at every instant). An empty rule means UTC.
    void SetZoneRule(ZoneRule rule) { m_zoneRule = std::move(rule); }
    void SetCulture(Culture culture) { m_culture = std::move(culture); }
    void SetInstallerName(std::string name) { m_installerName = std::move(name); }
    /// The system language as a BCP 47 tag ("ja-JP"); "en-US" until set.
    void SetLanguageTag(std::string tag) { m_languageTag = std::move(tag); }
    void SetTouchIsPrimary(bool touch) { m_touch = touch; }

    std::string InstallerName() const override { return m_installerName; }
    std::chrono::system_clock::time_point NowUtc() const override;
    int32_t ZoneOffsetMinutesAt(std::chrono::system_clock::time_point instant) const override;
    Culture GetCulture() const override { return m_culture; }
    std::string SystemLanguage() const override;
    bool TouchIsPrimary() const override { return m_touch; }

protected:
    bool OpenAllowedUrl(const std::string& url) override;

private:
    std::vector<std::string> m_openedUrls;                       ///< appended by OpenAllowedUrl
    std::string m_clipboard;                                     ///< last SetClipboard text
    std::optional<std::chrono::system_clock::time_point> m_now;  ///< empty: the real clock
    ZoneRule m_zoneRule;                                         ///< empty: UTC
    Culture m_culture;            ///< English (United States) until set
    std::string m_installerName;  ///< empty until set
    std::string m_languageTag = "en-US";  ///< of the system language, not of the culture
    bool m_touch = true;          ///< a phone until set
};

}  // namespace engine
