#pragma once
// System services of a desktop machine: addresses open through SDL_OpenURL, the clipboard is
// SDL's (once the video subsystem is up), the zone comes from the C library and tzdata (TZ or
// /etc/localtime), the culture from SDL's preferred locales and the C library's locale data, the
// system language from SDL's preferred locales.
#include "engine/platform/SystemServices.h"

// The build setting behind InstallerName(): configure with -DTIPTOE_INSTALLER_NAME=name to mark
// a build for one store or channel (empty by default).
#ifndef TIPTOE_INSTALLER_NAME
#define TIPTOE_INSTALLER_NAME ""
#endif

namespace engine {

class DesktopSystemServices : public SystemServices {
public:
    explicit DesktopSystemServices(std::string installerName = TIPTOE_INSTALLER_NAME);

    /// Before SDL's video subsystem is initialised there is no system clipboard: the text is then
    /// kept in the process (one log line the first time) so copy and paste still pair up.
    void SetClipboard(std::string text) override;
    std::string GetClipboard() const override;
    std::string InstallerName() const override { return m_installerName; }
    /// A desktop is played with a mouse and a keyboard, touch screen or not.
    bool TouchIsPrimary() const override { return false; }
    std::chrono::system_clock::time_point NowUtc() const override;
    /// Re-reads TZ on every call, so a zone change of the running process is seen.
    int32_t ZoneOffsetMinutesAt(std::chrono::system_clock::time_point instant) const override;
    /// Language from SDL's preferred locales; separator and patterns from the environment's
    /// LC_NUMERIC and LC_TIME. The C or POSIX locale, or one that is not installed, gives the
    /// defaults of Culture.
    Culture GetCulture() const override;
    /// The messages locale of the environment (LANGUAGE's first entry, LC_ALL, LC_MESSAGES,
    /// LANG), else the first of SDL's preferred locales; "Unknown" for none or the C locale.
    std::string SystemLanguage() const override;

protected:
    bool OpenAllowedUrl(const std::string& url) override;

private:
    std::string m_installerName;       ///< fixed at construction
    std::string m_localClipboard;      ///< the clipboard while SDL video is not initialised
    bool m_warnedNoClipboard = false;  ///< the no-clipboard line is written once
};

}  // namespace engine
