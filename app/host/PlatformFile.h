#pragma once
// Platform files: one JSON object that fixes what a headless run's device reports, so that a
// run or an end-to-end test is repeatable whatever machine it runs on.
//
//   {
//     "now": "2026-02-28T10:00:00Z",   the clock at the first frame; it then moves on with
//                                       the run's own (fixed-step) time. An offset such as
//                                       "+09:00" may replace the Z
//     "timeZone": "Asia/Tokyo",         an IANA zone name, or minutes east of UTC (540)
//     "culture": "de-DE",               a BCP 47 tag: separators, date and time patterns
//     "language": "ja-JP",              a BCP 47 tag: the system language (en-US otherwise)
//     "installerName": "dev-store",     what the installer-name query answers
//     "canVibrate": false,              whether the device has a vibration motor
//     "touch": false                    whether the player points with a finger (the default)
//                                       or a mouse and keyboard
//   }
//
// Every key is optional; a key not listed, a value of the wrong type or out of range is refused
// with one line naming the file and the key.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace tiptoe {

/// What a platform file fixes; an empty field keeps the headless default.
struct PlatformSettings {
    std::optional<std::chrono::system_clock::time_point> now;
    std::optional<std::string> timeZone;  ///< IANA name; see zoneOffsetMinutes for a number
    std::optional<int32_t> zoneOffsetMinutes;
    std::optional<std::string> culture;  ///< a tag CultureForName knows (checked when parsed)
    std::optional<std::string> language;  ///< a well-formed BCP 47 tag, known or not
    std::optional<std::string> installerName;
    std::optional<bool> canVibrate;
    std::optional<bool> touch;
};

/// Parses a platform file's text. On a bad file returns nullopt and sets `error` to one line
/// that names `fileName`.
std::optional<PlatformSettings> ParsePlatformFile(const std::string& text,
                                                  const std::string& fileName, std::string& error);

/// Installs headless system services and a headless vibrator as the settings say.
void ApplyPlatformSettings(const PlatformSettings& settings);

/// An ISO 8601 instant with a zone designator: "2026-02-28T10:00:00Z",
/// "2026-02-28T19:00:00.250+09:00". Empty when malformed or out of range.
std::optional<std::chrono::system_clock::time_point> ParseInstant(const std::string& text);

}  // namespace tiptoe
