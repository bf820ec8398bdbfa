// The system services: which addresses may leave the game, the headless backend's records and
// fixed clock, and the zone offset at an instant, from a test rule and from tzdata.
#include "engine/platform/SystemServices.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <vector>

#include "engine/backends/desktop/DesktopSystemServices.h"
#include "engine/platform/HeadlessSystemServices.h"
#include "engine/platform/ScratchDir.h"
#include "engine/platform/SystemLanguage.h"

namespace engine {
namespace {

using std::chrono::hours;
using std::chrono::minutes;
using Clock = std::chrono::system_clock;

// DaysFromCivil counts days from 1970-01-01, which is also where system_clock starts, so the sum
// needs no further shift. Utc(2024, 3, 31, 0, 30) is day 19813, that is 475512 hours and 30
// minutes after the epoch.
Clock::time_point Utc(int y, unsigned m, unsigned d, int h = 0, int min = 0) {
    return Clock::time_point(hours(24 * DaysFromCivil(y, m, d)) + hours(h) + minutes(min));
}

struct UrlCase {
    const char* url;
    bool allowed;
};

TEST(SystemServicesUrl, OnlyWellFormedHttpHttpsAndMailtoAddressesAreOpened) {
    const UrlCase cases[] = {
        {"https://example.com", true},
        {"http://example.com/privacy?lang=ja#top", true},
        {"HTTPS://Example.COM/Path", true},
        {"https://user@example.com:8443/a", true},
        {"http://[::1]:8080/", true},
        {"https://例え.jp/規約", true},
        {"mailto:support@example.com", true},
        {"mailto:support@example.com?subject=Hello%20there", true},
        {"MailTo:a@b.c", true},
        {"", false},
        {"javascript:alert(1)", false},
        {"JavaScript://example.com/%0Aalert(1)", false},
        {"file:///etc/passwd", false},
        {"ftp://example.com/file", false},
        {"data:text/html,<b>x</b>", false},
        {"intent://scan/#Intent;scheme=zxing;end", false},
        {"example.com", false},
        {"//example.com", false},
        {":", false},
        {"https:", false},
        {"https:example.com", false},
        {"https:/example.com", false},
        {"https://", false},
        {"https:///path", false},
        {"https://:443", false},
        {"http://example.com:80a/", false},
        {"http://[::1/", false},
        {"https://exa mple.com", false},
        {" https://example.com", false},
        {"https://example.com\n", false},
        {"https://example.com/\"onmouseover", false},
        {"https://example.com/<script>", false},
        {"mailto:", false},
        {"1http://example.com", false},
    };
    for (const UrlCase& c : cases) {
        SCOPED_TRACE(c.url);
        // Both are made anew for each address, so the counts below, one opened address or one log
        // line, belong to this row alone.
        test::QuietLog log;
        HeadlessSystemServices services;
        EXPECT_EQ(SystemServices::IsAllowedUrl(c.url), c.allowed);
        EXPECT_EQ(services.OpenUrl(c.url), c.allowed);
        if (c.allowed) {
            // Asserted rather than expected, because the next line indexes the first element; a
            // wrong size ends the test here.
            ASSERT_EQ(services.OpenedUrls().size(), 1u);
            EXPECT_EQ(services.OpenedUrls()[0], c.url);
            EXPECT_EQ(log.Lines(), 0u);
        } else {
            EXPECT_TRUE(services.OpenedUrls().empty());
            ASSERT_EQ(log.Lines(), 1u) << "one line per refusal";
            EXPECT_NE(Log::Tail()[0].find("open url '"), std::string::npos) << Log::Tail()[0];
        }
    }
}

TEST(SystemServicesUrl, TheRefusalNamesTheSchemeAndTheRule) {
    test::QuietLog log;
    HeadlessSystemServices services;
    services.OpenUrl("ftp://example.com/file");
    ASSERT_EQ(log.Lines(), 1u);
    EXPECT_EQ(Log::Tail()[0],
              "open url 'ftp://example.com/file': scheme 'ftp' is not allowed; only http, https "
              "and mailto addresses are opened");
}

TEST(SystemServicesUrl, AnOverlongAddressIsRefusedAndLoggedShort) {
    test::QuietLog log;
    HeadlessSystemServices services;
    // The prefix has 20 characters, which makes 9020 bytes in all, above the limit of 8192. The
    // address is well formed otherwise, so length alone causes the refusal.
    const std::string longUrl = "https://example.com/" + std::string(9000, 'a');
    EXPECT_FALSE(services.OpenUrl(longUrl));
    ASSERT_EQ(log.Lines(), 1u);
    EXPECT_LT(Log::Tail()[0].size(), 300u);
    EXPECT_NE(Log::Tail()[0].find("longer than 8192 bytes"), std::string::npos);
}

TEST(HeadlessSystemServices, RecordsTheClipboardAndReportsWhatTheTestSet) {
    HeadlessSystemServices services;
    EXPECT_EQ(services.GetClipboard(), "");
    services.SetClipboard("ad-id-123");
    EXPECT_EQ(services.GetClipboard(), "ad-id-123");

    EXPECT_EQ(services.InstallerName(), "");
    services.SetInstallerName("com.example.devstore");
    EXPECT_EQ(services.InstallerName(), "com.example.devstore");

    EXPECT_EQ(services.GetCulture().decimalSeparator, ".");
    EXPECT_EQ(services.GetCulture().shortDatePattern, "M/d/yyyy");
    EXPECT_EQ(services.GetCulture().longTimePattern, "h:mm:ss tt");
    EXPECT_EQ(services.GetCulture().languageCode, "en");
    Culture french;
    french.decimalSeparator = ",";
    french.shortDatePattern = "dd/MM/yyyy";
    french.longTimePattern = "HH:mm:ss";
    french.languageCode = "fr";
    services.SetCulture(french);
    EXPECT_EQ(services.GetCulture().decimalSeparator, ",");
    EXPECT_EQ(services.GetCulture().languageCode, "fr");
}

TEST(HeadlessSystemServices, TheClockFollowsTheSystemUntilFixedThenOnlyMovesWhenAdvanced) {
    HeadlessSystemServices services;
    // The reading is held between two direct readings of the system clock, since its exact value
    // can't be known beforehand.
    const auto before = Clock::now();
    const auto reading = services.NowUtc();
    EXPECT_LE(before, reading);
    EXPECT_LE(reading, Clock::now());

    services.SetNow(Utc(2024, 3, 31, 0, 30));
    EXPECT_EQ(services.NowUtc(), Utc(2024, 3, 31, 0, 30));
    EXPECT_EQ(services.NowUtc(), Utc(2024, 3, 31, 0, 30));
    services.AdvanceNow(hours(1));
    EXPECT_EQ(services.NowUtc(), Utc(2024, 3, 31, 1, 30));
}

// Central European rule: UTC+1, UTC+2 from the last Sunday of March 01:00 UTC to the last Sunday
// of October 01:00 UTC.
int32_t CentralEurope(Clock::time_point instant) {
    // Whole hours since the epoch divided by 24 give the UTC day. The division rounds toward zero,
    // so this holds for instants from 1970 on. The year of that day picks whose switch dates
    // apply.
    const int64_t days = std::chrono::floor<hours>(instant.time_since_epoch()).count() / 24;
    const int year = CivilFromDays(days).year;
    // March and October both have 31 days, so the search can start at day 31 and step back to
    // Sunday. 31 October 2024 is a Thursday, weekday 4, which gives the 27th; 31 March 2024 is
    // itself a Sunday, so nothing is subtracted.
    const auto lastSunday = [year](unsigned month) {
        const int64_t last = DaysFromCivil(year, month, 31);
        const int64_t weekday = (last + 4) % 7;  // 1970-01-01 was a Thursday; 0 = Sunday
        return Clock::time_point(hours(24 * (last - weekday)) + hours(1));
    };
    // The start belongs to summer time and the end does not: at exactly 01:00 UTC the offset is
    // 120 in March and 60 in October.
    return instant >= lastSunday(3) && instant < lastSunday(10) ? 120 : 60;
}

TEST(HeadlessSystemServices, TheZoneOffsetIsTheOneInForceAtTheInstant) {
    HeadlessSystemServices services;
    EXPECT_EQ(services.ZoneOffsetMinutesAt(Utc(2024, 7, 1)), 0) << "UTC until a rule is set";

    services.SetZoneRule(HeadlessSystemServices::FixedOffset(540));
    EXPECT_EQ(services.ZoneOffsetMinutesAt(Utc(2024, 1, 1)), 540);
    EXPECT_EQ(services.ZoneOffsetMinutesAt(Utc(2024, 7, 1)), 540);

    services.SetZoneRule(CentralEurope);
    // The rows sit one minute before each 2024 switch and exactly at it, to catch an error in the
    // comparison. The 2023 row moves with the year: 31 March 2023 was a Friday, so the last Sunday
    // is the 26th.
    const struct {
        Clock::time_point instant;
        int32_t offset;
    } table[] = {
        {Utc(2024, 1, 15, 12), 60},
        {Utc(2024, 3, 31, 0, 59), 60},  // a minute before the switch
        {Utc(2024, 3, 31, 1, 0), 120},  // the switch: 02:00 local becomes 03:00
        {Utc(2024, 7, 1), 120},
        {Utc(2024, 10, 27, 0, 59), 120},
        {Utc(2024, 10, 27, 1, 0), 60},
        {Utc(2023, 3, 26, 1, 0), 120},  // another year, another Sunday
    };
    for (const auto& row : table) EXPECT_EQ(services.ZoneOffsetMinutesAt(row.instant), row.offset);
}

TEST(HeadlessSystemServices, LocalNowIsTheWallClockOfTheFixedInstantInTheRule) {
    HeadlessSystemServices services;
    services.SetZoneRule(CentralEurope);
    // At 00:59:30 UTC the offset is still 60, so the local clock reads 01:59:30. Thirty seconds
    // later it is 01:00 UTC with an offset of 120, so the clock jumps to 03:00.
    services.SetNow(Utc(2024, 3, 31, 0, 59) + std::chrono::seconds(30));
    LocalDateTime local = services.LocalNow();
    EXPECT_EQ(local.year, 2024);
    EXPECT_EQ(local.month, 3);
    EXPECT_EQ(local.day, 31);
    EXPECT_EQ(local.hour, 1);
    EXPECT_EQ(local.minute, 59);
    EXPECT_EQ(local.second, 30);
    EXPECT_EQ(local.offsetMinutes, 60);

    services.AdvanceNow(std::chrono::seconds(30));  // the switch
    local = services.LocalNow();
    EXPECT_EQ(local.hour, 3);
    EXPECT_EQ(local.minute, 0);
    EXPECT_EQ(local.offsetMinutes, 120);
    // The offset stored with the local time leads back to the instant: 03:00 less 120 minutes is
    // 01:00 UTC.
    EXPECT_EQ(ToTimePoint(local), services.NowUtc());
}

TEST(SystemServicesCurrent, DefaultsToHeadlessAndCanBeReplaced) {
    // Current() is shared by the whole process, so the test first drops whatever was installed
    // before, which brings back the headless default.
    SystemServices::SetCurrent(nullptr);
    EXPECT_NE(dynamic_cast<HeadlessSystemServices*>(&SystemServices::Current()), nullptr);
    auto fixed = std::make_unique<HeadlessSystemServices>();
    fixed->SetInstallerName("dev");
    SystemServices::SetCurrent(std::move(fixed));
    EXPECT_EQ(SystemServices::Current().InstallerName(), "dev");
    // Clearing again leaves later tests the default, and the empty name shows that "dev" went with
    // the replaced object.
    SystemServices::SetCurrent(nullptr);
    EXPECT_EQ(SystemServices::Current().InstallerName(), "");
}

// Sets TZ for the scope of a test and restores the previous zone.
class ScopedZone {
public:
    explicit ScopedZone(const char* zone) {
        // The value is copied, because setenv may overwrite or move the text that getenv points
        // to.
        if (const char* old = std::getenv("TZ")) m_old = old;
        setenv("TZ", zone, 1);
    }
    ~ScopedZone() {
        // A TZ that was unset must be unset again, since an empty value is a setting of its own.
        if (m_old) {
            setenv("TZ", m_old->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        // The C library keeps the zone it last read, and localtime_r need not look at TZ again, so
        // the restored value is made to take effect here.
        tzset();
    }

private:
    std::optional<std::string> m_old;
};

TEST(DesktopSystemServices, TheZoneOffsetComesFromTzdataWithDaylightSaving) {
    // One object serves all rows while TZ changes around it, so a zone remembered from
    // construction or from an earlier row would fail.
    DesktopSystemServices services;
    // Offsets count minutes east of UTC, so New York is negative: -300 is five hours behind. Lord
    // Howe lies in the southern hemisphere, so its larger offset, 660 or 11:00, falls in January
    // and 630 or 10:30 in July.
    const struct {
        const char* zone;
        Clock::time_point instant;
        int32_t offset;
    } table[] = {
        {"Europe/Berlin", Utc(2024, 1, 15, 12), 60},
        {"Europe/Berlin", Utc(2024, 3, 31, 0, 59), 60},
        {"Europe/Berlin", Utc(2024, 3, 31, 1, 0), 120},
        {"Europe/Berlin", Utc(2024, 10, 27, 1, 0), 60},
        {"America/New_York", Utc(2024, 1, 15), -300},
        {"America/New_York", Utc(2024, 7, 1), -240},
        {"Asia/Tokyo", Utc(2024, 7, 1), 540},
        {"Asia/Kolkata", Utc(2024, 7, 1), 330},
        {"Australia/Lord_Howe", Utc(2024, 1, 15), 660},  // a half-hour daylight shift
        {"Australia/Lord_Howe", Utc(2024, 7, 1), 630},
        {"UTC", Utc(2024, 7, 1), 0},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.zone);
        ScopedZone zone(row.zone);
        EXPECT_EQ(services.ZoneOffsetMinutesAt(row.instant), row.offset);
    }
}

TEST(DesktopSystemServices, TheCLocaleGivesTheDefaultCulture) {
    ScopedZone unrelated("UTC");
    const char* old = std::getenv("LC_ALL");
    const std::optional<std::string> saved = old ? std::optional<std::string>(old) : std::nullopt;
    // LC_ALL outranks the LC_ variables for single categories and LANG, so setting this one is
    // enough to force the C locale.
    setenv("LC_ALL", "C", 1);
    const Culture culture = DesktopSystemServices().GetCulture();
    if (saved) {
        setenv("LC_ALL", saved->c_str(), 1);
    } else {
        unsetenv("LC_ALL");
    }
    EXPECT_EQ(culture.decimalSeparator, ".");
    EXPECT_EQ(culture.shortDatePattern, "M/d/yyyy");
    EXPECT_EQ(culture.longTimePattern, "h:mm:ss tt");
    EXPECT_EQ(culture.languageCode, "en");
}

TEST(DesktopSystemServices, TheLanguageIsThatOfTheFirstPreferredLocale) {
    SDL_SetHint(SDL_HINT_PREFERRED_LOCALES, "pt_BR,en_US");
    const std::string language = DesktopSystemServices().GetCulture().languageCode;
    // The hint is process-wide, so it is cleared once the language has been copied out; otherwise
    // tests run later would still see Portuguese first.
    SDL_SetHint(SDL_HINT_PREFERRED_LOCALES, nullptr);
    EXPECT_EQ(language, "pt");
}

TEST(SystemLanguage, TagsNameTheirLanguageAndChineseItsScript) {
    // Both '-' and '_' separate the parts, letter case does not matter, and a codeset or modifier
    // such as ".UTF-8" or "@euro" is passed over. For Chinese the region decides when no script is
    // named: CN gives simplified, TW and HK traditional, and a bare "zh" stays plain Chinese.
    const struct {
        const char* tag;
        const char* language;
    } table[] = {
        {"ja-JP", "Japanese"},         {"de_DE.UTF-8", "German"},
        {"ar", "Arabic"},              {"pt-BR", "Portuguese"},
        {"EN_gb", "English"},          {"nb_NO@euro", "Norwegian"},
        {"zh", "Chinese"},             {"zh-CN", "ChineseSimplified"},
        {"zh-Hans-SG", "ChineseSimplified"}, {"zh_TW", "ChineseTraditional"},
        {"zh-Hant", "ChineseTraditional"},   {"zh_HK.UTF-8", "ChineseTraditional"},
        {"tlh", "Unknown"},            {"C", "Unknown"},
        {"POSIX", "Unknown"},          {"", "Unknown"},
    };
    for (const auto& row : table) EXPECT_EQ(SystemLanguageOfTag(row.tag), row.language) << row.tag;
}

// The locale variables a desktop session sets, in the order Linux gives them precedence.
TEST(DesktopSystemServices, TheSystemLanguageComesFromTheLocaleVariables) {
    const char* const names[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
    std::vector<std::optional<std::string>> saved;
    for (const char* name : names) {
        const char* value = std::getenv(name);
        saved.push_back(value ? std::optional<std::string>(value) : std::nullopt);
        // All four are cleared first, since a value from the session that ranks higher would hide
        // the one a row sets.
        unsetenv(name);
    }
    const struct {
        const char* variable;
        const char* value;
        const char* language;
    } table[] = {
        {"LANG", "ja_JP.UTF-8", "Japanese"},
        {"LC_ALL", "de_DE.UTF-8", "German"},
        {"LC_MESSAGES", "fr_FR.UTF-8", "French"},
        {"LANG", "C", "Unknown"},
    };
    for (const auto& row : table) {
        setenv(row.variable, row.value, 1);
        EXPECT_EQ(DesktopSystemServices().SystemLanguage(), row.language) << row.value;
        unsetenv(row.variable);
    }
    // GNU's list of languages ranks first, unless the locale is C.
    setenv("LANG", "en_US.UTF-8", 1);
    // The entries are separated by colons and the first counts: ar_EG wins over the English in
    // LANG.
    setenv("LANGUAGE", "ar_EG:en_US", 1);
    EXPECT_EQ(DesktopSystemServices().SystemLanguage(), "Arabic");
    setenv("LANG", "C", 1);
    EXPECT_EQ(DesktopSystemServices().SystemLanguage(), "Unknown");
    // Both must go before the restoring loop, which sets saved values but removes nothing.
    unsetenv("LANGUAGE");
    unsetenv("LANG");
    for (size_t i = 0; i < saved.size(); ++i)
        if (saved[i]) setenv(names[i], saved[i]->c_str(), 1);
}

TEST(DesktopSystemServices, WithoutVideoTheClipboardStaysInTheGameWithOneLine) {
    test::QuietLog log;
    DesktopSystemServices services("channel");
    EXPECT_EQ(services.InstallerName(), "channel");
    services.SetClipboard("first");
    services.SetClipboard("second");
    EXPECT_EQ(services.GetClipboard(), "second");
    // Two writes without a video subsystem yield one log line, so the notice does not come with
    // each write.
    EXPECT_EQ(log.Lines(), 1u);
}

}  // namespace
}  // namespace engine
