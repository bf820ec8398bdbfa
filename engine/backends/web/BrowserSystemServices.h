#pragma once
// The web family's system services: the browser's window.open (a new tab that cannot reach
// back into the game), the async clipboard, the installer name "web", the clock and zone of
// the browser's Intl settings and the culture of navigator.language. Main thread only.
#include "engine/platform/SystemServices.h"

namespace engine::web {

class BrowserSystemServices final : public SystemServices {
public:
    /// Writes through the async clipboard API (a refusal is one log line) and keeps the text:
    /// reading the system clipboard needs a permission prompt the game never shows, so
    /// GetClipboard answers with what the game last copied.
    void SetClipboard(std::string text) override;
    std::string GetClipboard() const override { return m_clipboard; }
    std::string InstallerName() const override { return "web"; }
    std::chrono::system_clock::time_point NowUtc() const override;
    int32_t ZoneOffsetMinutesAt(std::chrono::system_clock::time_point instant) const override;
    /// CLDR's conventions for navigator.language; a language the build carries no data for
    /// keeps its code with Culture's default patterns.
    Culture GetCulture() const override;
    /// A coarse primary pointer (a finger): phones and tablets say so, desktop browsers do not.
    bool TouchIsPrimary() const override;

protected:
    bool OpenAllowedUrl(const std::string& url) override;

private:
    std::string m_clipboard;
};

}  // namespace engine::web
