/*
 * Reads a JSON object of platform settings (clock, time zone, culture, language and the like) and
 * installs them as the engine's current system services and vibrator. ParsePlatformFile checks
 * each value and stores it in a PlatformSettings, where an absent key stays unset; the text of
 * "now" goes through ParseInstant, which yields a point in UTC. ApplyPlatformSettings then sets
 * the given values on fresh headless services before handing those to the engine. Zone and culture
 * names are stored as text, so they are looked up twice: once to refuse unknown ones, once to
 * apply them.
 */
#include "app/host/PlatformFile.h"

#include <nlohmann/json.hpp>

#include <cctype>
#include <memory>

#include "engine/platform/Calendar.h"
#include "engine/platform/HeadlessSystemServices.h"
#include "engine/platform/HeadlessVibrator.h"

namespace tiptoe {
namespace {

// Reads `count` digits at `at`, advancing it; false if any is not a digit.
bool Digits(const std::string& text, std::size_t& at, int count, int& out) {
    // The count is exact: "7" fails where two digits are wanted. On failure `at` and `out` are
    // left partway, so the caller has to give up rather than try another reading.
    out = 0;
    for (int i = 0; i < count; ++i, ++at) {
        if (at >= text.size() || !std::isdigit(static_cast<unsigned char>(text[at]))) return false;
        out = out * 10 + (text[at] - '0');
    }
    return true;
}

// Moves `at` only on a match, so a caller can try one character and then another at the same
// place, as ParseInstant does with 'T' and 't'.
bool Expect(const std::string& text, std::size_t& at, char c) {
    if (at >= text.size() || text[at] != c) return false;
    ++at;
    return true;
}

// A BCP 47 tag's shape ("ja", "pt-BR", "zh-Hant-TW"): letters first, then subtags of letters
// and digits. Whether the language is one the game has texts for is the game's business.
bool IsLanguageTag(const std::string& tag) {
    if (tag.empty() || tag.size() > 35) return false;
    std::size_t at = 0, run = 0;
    bool first = true;
    // Runs one past the last character so that the end of the tag closes the final subtag just as
    // a separator does. That is how "de-" is refused: its last subtag has length 0.
    for (; at <= tag.size(); ++at) {
        if (at == tag.size() || tag[at] == '-' || tag[at] == '_') {
            // `run` is the length of the subtag just closed: 2 to 8 for the first, 1 to 8 for the
            // rest. "zh-Hant-TW" closes with 2, 4 and 2.
            if (run == 0 || run > 8 || (first && run < 2)) return false;
            first = false;
            run = 0;
            continue;
        }
        // The cast matters: the <cctype> functions are undefined for negative values, which a
        // plain char can hold for non-ASCII bytes.
        const unsigned char c = static_cast<unsigned char>(tag[at]);
        if (!(first ? std::isalpha(c) : std::isalnum(c))) return false;
        ++run;
    }
    return true;
}

}  // namespace

// Checks the shape first and the ranges last, with the month tested before its number of days is
// looked up. A second of 60 and an hour of 24 are refused.
std::optional<std::chrono::system_clock::time_point> ParseInstant(const std::string& text) {
    std::size_t at = 0;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (!Digits(text, at, 4, year) || !Expect(text, at, '-') || !Digits(text, at, 2, month) ||
        !Expect(text, at, '-') || !Digits(text, at, 2, day) ||
        !(Expect(text, at, 'T') || Expect(text, at, 't')) || !Digits(text, at, 2, hour) ||
        !Expect(text, at, ':') || !Digits(text, at, 2, minute) || !Expect(text, at, ':') ||
        !Digits(text, at, 2, second))
        return std::nullopt;
    int64_t nanos = 0;
    if (at < text.size() && text[at] == '.') {
        ++at;
        // Nanoseconds that one unit of the first decimal is worth; ".25" adds 200,000,000 and
        // 50,000,000. After nine digits the scale is 0, so further digits are accepted but add
        // nothing.
        int64_t scale = 100'000'000;
        const std::size_t start = at;
        while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) {
            nanos += (text[at] - '0') * scale;
            scale /= 10;
            ++at;
        }
        // A point must be followed by at least one digit.
        if (at == start) return std::nullopt;
    }
    int offsetMinutes = 0;
    if (at < text.size() && (text[at] == 'Z' || text[at] == 'z')) {
        ++at;
    } else if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        const int sign = text[at++] == '-' ? -1 : 1;
        int oh = 0, om = 0;
        if (!Digits(text, at, 2, oh) || !Expect(text, at, ':') || !Digits(text, at, 2, om) ||
            oh > 18 || om > 59)
            return std::nullopt;
        // Minutes east of UTC, with the sign applied to hours and minutes together: "-05:30" gives
        // -330.
        offsetMinutes = sign * (oh * 60 + om);
    } else {
        return std::nullopt;  // an instant needs its zone: a bare wall-clock time is ambiguous
    }
    // Anything left after the zone makes the whole text invalid.
    if (at != text.size()) return std::nullopt;
    // system_clock with 64-bit nanoseconds spans 1678..2262.
    if (year < 1700 || year > 2200 || month < 1 || month > 12 || day < 1 ||
        day > static_cast<int>(engine::DaysInMonth(year, static_cast<unsigned>(month))) ||
        hour > 23 || minute > 59 || second > 59)
        return std::nullopt;
    const int64_t days =
        engine::DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
    // The offset is subtracted because clocks east of UTC run ahead of it: 10:00 at +02:00 is
    // 36,000 - 7,200 = 28,800 seconds, or 08:00 UTC.
    const int64_t seconds =
        days * 86'400 + hour * 3600 + minute * 60 + second - int64_t{offsetMinutes} * 60;
    // The clock's own tick may be coarser than a nanosecond on some standard libraries, so the
    // cast is needed and drops what does not fit.
    return std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(
            std::chrono::seconds(seconds) + std::chrono::nanoseconds(nanos)));
}

std::optional<PlatformSettings> ParsePlatformFile(const std::string& text,
                                                  const std::string& fileName, std::string& error) {
    auto fail = [&](const std::string& what) {
        error = "tiptoe: platform file '" + fileName + "': " + what;
        return std::nullopt;
    };
    // With exceptions turned off by the last argument, bad JSON comes back as a discarded value,
    // which must be checked before anything else is read.
    const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_discarded()) return fail("not valid JSON");
    if (!json.is_object()) return fail("expected one JSON object of settings");
    PlatformSettings s;
    for (const auto& [key, value] : json.items()) {
        if (key == "now") {
            // A value that is not a string leaves `now` empty, just as an unreadable instant does,
            // so both reach the same message.
            if (value.is_string()) s.now = ParseInstant(value.get<std::string>());
            if (!s.now)
                return fail(
                    "\"now\" expects an ISO 8601 instant with a zone, such as "
                    "\"2026-02-28T10:00:00Z\", between the years 1700 and 2200");
        } else if (key == "timeZone") {
            // One key takes two forms, and only one of the two fields is filled: 330 sets the
            // fixed offset, "Europe/Berlin" the zone name. The bound of 1080 minutes is 18 hours.
            if (value.is_number_integer() && value.get<int64_t>() >= -1080 &&
                value.get<int64_t>() <= 1080) {
                s.zoneOffsetMinutes = value.get<int32_t>();
            } else if (value.is_string() &&
                       engine::HeadlessSystemServices::NamedZone(value.get<std::string>())) {
                s.timeZone = value.get<std::string>();
            } else {
                return fail(
                    "\"timeZone\" expects an IANA zone name such as \"Europe/Berlin\" "
                    "or minutes east of UTC between -1080 and 1080");
            }
        } else if (key == "culture") {
            if (!value.is_string() || !engine::CultureForName(value.get<std::string>()))
                return fail("\"culture\" expects a culture tag such as \"de-DE\" or \"ja-JP\"");
            s.culture = value.get<std::string>();
        } else if (key == "language") {
            // Only the tag's shape is checked here, unlike "culture", which must be one the engine
            // can look up.
            if (!value.is_string() || !IsLanguageTag(value.get<std::string>()))
                return fail("\"language\" expects a language tag such as \"ja-JP\" or \"de\"");
            s.language = value.get<std::string>();
        } else if (key == "installerName") {
            if (!value.is_string()) return fail("\"installerName\" expects a string");
            s.installerName = value.get<std::string>();
        } else if (key == "canVibrate") {
            if (!value.is_boolean()) return fail("\"canVibrate\" expects true or false");
            s.canVibrate = value.get<bool>();
        } else if (key == "touch") {
            if (!value.is_boolean()) return fail("\"touch\" expects true or false");
            s.touch = value.get<bool>();
        } else {
            // Unknown keys fail the whole file, so a misspelt setting is not silently ignored. The
            // key is cut to 64 bytes to keep the message short.
            return fail("unknown key \"" + key.substr(0, 64) +
                        "\" (now, timeZone, culture, language, installerName, canVibrate, touch)");
        }
    }
    return s;
}

// Starts from new services each time, so a setting that is not given falls back to the headless
// default instead of keeping a value from an earlier call.
void ApplyPlatformSettings(const PlatformSettings& settings) {
    auto services = std::make_unique<engine::HeadlessSystemServices>();
    if (settings.now) services->SetNow(*settings.now);
    if (settings.zoneOffsetMinutes)
        services->SetZoneRule(
            engine::HeadlessSystemServices::FixedOffset(*settings.zoneOffsetMinutes));
    // Comes after the fixed offset, so a zone name would win if a caller filled both fields. A
    // name that is not found leaves the rule as it was.
    if (settings.timeZone)
        if (auto rule = engine::HeadlessSystemServices::NamedZone(*settings.timeZone))
            services->SetZoneRule(std::move(*rule));
    if (settings.culture)
        if (auto culture = engine::CultureForName(*settings.culture))
            services->SetCulture(std::move(*culture));
    if (settings.language) services->SetLanguageTag(*settings.language);
    if (settings.installerName) services->SetInstallerName(*settings.installerName);
    if (settings.touch) services->SetTouchIsPrimary(*settings.touch);
    // Ownership passes to the engine here and `services` is empty afterwards, so every setter has
    // to run before this line.
    engine::SystemServices::SetCurrent(std::move(services));
    // The vibrator is replaced on every call too; without "canVibrate" it is created with true.
    engine::Vibrator::SetCurrent(
        std::make_unique<engine::HeadlessVibrator>(settings.canVibrate.value_or(true)));
}

}  // namespace tiptoe
