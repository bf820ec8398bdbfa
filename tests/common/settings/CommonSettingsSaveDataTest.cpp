// The saved settings: what a fresh install loads, the key each field comes from, how booleans
// are stored, and a round trip through save.db across a restart of the store.
#include "common/settings/CommonSettingsSaveData.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>

#include "app/WorkLumo10.h"
#include "common/settings/AgreementMoment.h"
#include "engine/assets/AssetStore.h"
#include "engine/platform/HeadlessSystemServices.h"
#include "engine/platform/MemoryKeyValueStore.h"
#include "engine/platform/ScratchDir.h"
#include "engine/platform/SqliteKeyValueStore.h"

namespace {

using Status = CommonSettingsSaveData::AdvertisingStatus;
using S = CommonSettingsSaveData;

// Values no default and no test case uses, so that a field LoadSaveData forgot to set shows.
void Scramble() {
    S::s_latestTermsDate = "scrambled";
    S::s_agreementTermsNo = S::s_countryNo = S::s_birthdayYear = S::s_birthdayMonth =
        S::s_birthdayDay = S::s_usStateNo = S::s_language = -77;
    S::s_advertisingStatus = static_cast<Status>(-77);
    // A boolean has no out-of-range value to take, so these four get the opposite of what a fresh
    // install loads: sound and vibration load as true, the user id and tutorial flags as false.
    S::s_isSound = S::s_isVibration = false;
    S::s_isCreateUserId = S::s_isTutorialComp = true;
    S::s_adId = "scrambled";
    // The stage number lives outside the settings class and comes back through its own load call,
    // as the restart test shows.
    WorkLumo10::SetStageNo(-77);
}

// The fields are statics and the store and system services are shared by the whole process, so
// each test has to start from a known state. The constructor drops the store and scrambles the
// fields; a test then fills the store, loads, and compares.
class CommonSettingsSaveDataTest : public ::testing::Test {
protected:
    CommonSettingsSaveDataTest() {
        engine::AssetStore::SetRoot(TIPTOE_ASSET_DIR);  // the language table
        // Dropping the store makes the next use start on an empty one, which is what the fresh
        // install tests load from.
        engine::KeyValueStore::SetCurrent(nullptr);
        Scramble();
    }
    // A fake clock, language tag or database installed by one test would otherwise stay in place
    // for the next.
    ~CommonSettingsSaveDataTest() override {
        engine::KeyValueStore::SetCurrent(nullptr);
        engine::SystemServices::SetCurrent(nullptr);
    }

    // Asks for the current store at every call instead of keeping a reference, because tests
    // replace the store halfway through.
    engine::KeyValueStore& store() { return engine::KeyValueStore::Current(); }

    engine::test::QuietLog log;
};

// The initial values are those of a process that has not loaded yet, so they are looked at in a
// freshly started copy of this program.
TEST(CommonSettingsSaveDataInitial, CountryStartsAt221ButAFreshInstallLoads0) {
    // The threadsafe style runs the test program again for the child, so the statics there hold
    // their initial values. A plain fork would inherit whatever earlier tests left in them. For
    // the same reason this test does not use the fixture, whose constructor scrambles the fields.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Only the exit code comes back from the child, so both checks are folded into it: 0 when the
    // initial and the loaded values are right, 1 otherwise. The empty pattern puts no demand on
    // the error output.
    EXPECT_EXIT(
        {
            const bool initial = S::s_latestTermsDate.empty() && S::s_agreementTermsNo == 0 &&
                                 S::s_language == 1 && S::s_countryNo == 221 &&
                                 S::s_birthdayYear == 2000 && S::s_birthdayMonth == 1 &&
                                 S::s_birthdayDay == 1 && S::s_usStateNo == 0 && S::s_isSound &&
                                 S::s_advertisingStatus == Status::Disallowed && S::s_isVibration &&
                                 S::s_adId.empty() && !S::s_isCreateUserId && !S::s_isTutorialComp;
            S::LoadSaveData();
            const bool loaded = S::s_countryNo == 0 && S::s_language == 1;
            std::exit(initial && loaded ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// The fields were scrambled and the store is empty, so a field the load skipped would still show
// -77 or "scrambled" here, not its default.
TEST_F(CommonSettingsSaveDataTest, FreshInstallLoadsEveryDefault) {
    S::LoadSaveData();
    EXPECT_EQ(S::s_latestTermsDate, "630822816000000000");
    EXPECT_EQ(S::s_agreementTermsNo, 0);
    EXPECT_EQ(S::s_language, 1);
    EXPECT_EQ(S::s_countryNo, 0) << "an absent country loads as Japan, not the initial 221";
    EXPECT_EQ(S::s_birthdayYear, 2000);
    EXPECT_EQ(S::s_birthdayMonth, 1);
    EXPECT_EQ(S::s_birthdayDay, 1);
    EXPECT_EQ(S::s_usStateNo, 0);
    EXPECT_EQ(S::s_advertisingStatus, Status::Disallowed);
    EXPECT_TRUE(S::s_isSound);
    EXPECT_TRUE(S::s_isVibration);
    EXPECT_FALSE(S::s_isCreateUserId);
    EXPECT_FALSE(S::s_isTutorialComp);
    EXPECT_EQ(S::s_adId, "");
    EXPECT_EQ(log.Lines(), 0u);
}

// Before the first-run flow stores a language, the texts follow the device through the
// definition's language table; a stored number wins, whatever the device says.
TEST_F(CommonSettingsSaveDataTest, WithoutAStoredLanguageTheSystemLanguageIsTaken) {
    // Tags the table does not match, such as "tlh" and "pl-PL", end at 1. The rows with a stored
    // number show that it beats the device: 9 under a German system stays 9, and 42 is taken as it
    // is.
    const struct {
        const char* systemTag;
        std::optional<int32_t> stored;
        int32_t language;
    } cases[] = {
        {"ja-JP", std::nullopt, 0},  {"de-DE", std::nullopt, 4},  {"ar-EG", std::nullopt, 15},
        {"zh-TW", std::nullopt, 18}, {"pt-BR", std::nullopt, 8},  {"tlh", std::nullopt, 1},
        {"pl-PL", std::nullopt, 1},  {"de-DE", 9, 9},              {"ja-JP", 1, 1},
        {"ja-JP", 42, 42},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.systemTag) + (c.stored ? " stored" : ""));
        auto system = std::make_unique<engine::HeadlessSystemServices>();
        system->SetLanguageTag(c.systemTag);
        engine::SystemServices::SetCurrent(std::move(system));
        // Without a new store, a number saved by an earlier case would win over this case's system
        // language.
        engine::KeyValueStore::SetCurrent(nullptr);
        if (c.stored) store().SetInt("Language", *c.stored);
        S::LoadSaveData();
        EXPECT_EQ(S::s_language, c.language);
        // The language found from the device is not written back, so it goes on following the
        // device until something stores a choice.
        EXPECT_EQ(store().HasKey("Language"), c.stored.has_value()) << "loading stores nothing";
    }
    EXPECT_EQ(log.Lines(), 0u);
}

// Written with the key names as the save format spells them, not through SaveKeys, so that a
// misspelt constant fails here.
TEST_F(CommonSettingsSaveDataTest, EveryFieldLoadsFromItsOwnKey) {
    // The field is read through a function because the table mixes integers, an enumeration and
    // booleans, and because the reading has to happen after the load.
    struct Case {
        const char* key;
        int32_t value;
        std::function<int32_t()> field;
    };
    const Case ints[] = {
        {"AgreementTermsNo", 3, [] { return S::s_agreementTermsNo; }},
        {"Language", 12, [] { return S::s_language; }},
        {"Country", 42, [] { return S::s_countryNo; }},
        {"BirthdayYear", 1987, [] { return S::s_birthdayYear; }},
        {"BirthdayMonth", 11, [] { return S::s_birthdayMonth; }},
        {"BirthdayDay", 30, [] { return S::s_birthdayDay; }},
        {"USState", 5, [] { return S::s_usStateNo; }},
        {"AdvertisingStatus", 2, [] { return static_cast<int32_t>(S::s_advertisingStatus); }},
        {"IsSound", 0, [] { return int32_t{S::s_isSound}; }},
        {"IsVibration", 0, [] { return int32_t{S::s_isVibration}; }},
        {"IsCreateUserId", 1, [] { return int32_t{S::s_isCreateUserId}; }},
        {"IsTutorialComp", 1, [] { return int32_t{S::s_isTutorialComp}; }},
    };
    // Everything is stored before a single load. The eight numbers ahead of the boolean rows are
    // all different, so a field that read another one's key would show that key's number.
    for (const Case& c : ints) store().SetInt(c.key, c.value);
    store().SetString("LatestTermsDate", "-8585704420854775808");
    store().SetString("AdId", "38400000-8cf0-11bd-b23e-10b96e40000d");

    S::LoadSaveData();
    for (const Case& c : ints) EXPECT_EQ(c.field(), c.value) << c.key;
    // The date is kept as text: even a negative number comes back character for character.
    EXPECT_EQ(S::s_latestTermsDate, "-8585704420854775808");
    EXPECT_EQ(S::s_adId, "38400000-8cf0-11bd-b23e-10b96e40000d");
}

TEST_F(CommonSettingsSaveDataTest, BooleansReadTrueForAnyNonZeroAndAreStoredAsOneAndZero) {
    bool* const fields[] = {&S::s_isSound, &S::s_isVibration, &S::s_isCreateUserId,
                            &S::s_isTutorialComp};
    const std::string_view keys[] = {SaveKeys::kIsSound, SaveKeys::kIsVibration,
                                     SaveKeys::kIsCreateUserId, SaveKeys::kIsTutorialComp};
    // Every key gets the same number and every field is then compared with it, so the two arrays
    // need not be in the same order. 5 and -1 both have to read as true.
    for (const int32_t stored : {5, -1, 1, 0}) {
        for (const std::string_view key : keys) store().SetInt(key, stored);
        S::LoadSaveData();
        for (bool* field : fields) EXPECT_EQ(*field, stored != 0) << "stored " << stored;
    }

    // The loop left 0 under every key, so the 1 read for vibration below can only come from this
    // write.
    S::WriteBool(SaveKeys::kIsVibration, true);
    S::WriteBool(SaveKeys::kIsSound, false);
    EXPECT_EQ(store().GetInt("IsVibration", -1), 1);
    EXPECT_EQ(store().GetInt("IsSound", -1), 0);
}

// Loading neither clamps nor rejects a number. Code that uses one of these fields as an index or
// in a switch has to cope with values such as 250 or -3 itself.
TEST_F(CommonSettingsSaveDataTest, StoredNumbersOutsideTheirEnumerationsStayInTheFields) {
    store().SetInt(SaveKeys::kAdvertisingStatus, 9);
    store().SetInt(SaveKeys::kLanguage, 250);
    store().SetInt(SaveKeys::kCountry, -3);
    S::LoadSaveData();
    EXPECT_EQ(static_cast<int32_t>(S::s_advertisingStatus), 9);
    EXPECT_EQ(S::s_language, 250);
    EXPECT_EQ(S::s_countryNo, -3);
}

TEST_F(CommonSettingsSaveDataTest, PerVersionKeysCarryTheTermsNumber) {
    // The number is appended in plain decimal, with no separator and no padding, so 12 gives
    // "TermsAppVersion12".
    EXPECT_EQ(SaveKeys::LatestTermsDateOf(1), "LatestTermsDate1");
    EXPECT_EQ(SaveKeys::TermsAppVersionOf(12), "TermsAppVersion12");
}

// What the first-run flow and the menus write, saved to save.db, read back by a store opened
// afresh on the same file with every field scrambled in between: the same values return.
TEST_F(CommonSettingsSaveDataTest, SettingsSurviveARestartThroughSaveDb) {
    engine::test::ScratchDir dir;
    auto services = std::make_unique<engine::HeadlessSystemServices>();
    // The clock is fixed at 09:00 UTC on 1 June 2025, so the agreement time can be checked exactly
    // at the end.
    services->SetNow(std::chrono::sys_days(std::chrono::year(2025) / 6 / 1) +
                     std::chrono::hours(9));
    // The offset is in minutes: -420 is seven hours behind UTC, where the wall clock reads 02:00.
    services->SetZoneRule(engine::HeadlessSystemServices::FixedOffset(-420));
    // Ownership moves to the current services on the next line. This plain pointer stays usable
    // because they are not replaced before the fixture's destructor runs.
    engine::HeadlessSystemServices* clock = services.get();
    engine::SystemServices::SetCurrent(std::move(services));

    engine::KeyValueStore::SetCurrent(engine::SqliteKeyValueStore::Open(dir / "save.db"));
    S::s_latestTermsDate = AgreementMoment::NowText();
    // The values from here on differ from what a fresh install loads, so a key lost on the way to
    // the file would come back as something else.
    S::s_agreementTermsNo = 2;
    S::s_language = 0;
    S::s_countryNo = 42;
    S::s_birthdayYear = 2009;
    S::s_birthdayMonth = 2;
    S::s_birthdayDay = 28;
    S::s_usStateNo = 33;
    S::s_advertisingStatus = Status::OptOut;
    S::s_isSound = false;
    S::s_isVibration = false;
    S::s_isCreateUserId = true;
    S::s_isTutorialComp = true;
    // Quotes, a semicolon and SQL words would break a statement built by pasting the value in; the
    // text has to return unchanged.
    S::s_adId = "ad-id 'with' \"quotes\"; DROP TABLE prefs;--";
    WorkLumo10::SetStageNo(17);
    // Assigning a field changes memory only. Each value also needs its own write under its key,
    // and a new setting has to be added to both lists and to the checks below.
    S::WriteString(SaveKeys::kLatestTermsDate, S::s_latestTermsDate);
    S::WriteInt(SaveKeys::kAgreementTermsNo, S::s_agreementTermsNo);
    S::WriteInt(SaveKeys::kLanguage, S::s_language);
    S::WriteInt(SaveKeys::kCountry, S::s_countryNo);
    S::WriteInt(SaveKeys::kBirthdayYear, S::s_birthdayYear);
    S::WriteInt(SaveKeys::kBirthdayMonth, S::s_birthdayMonth);
    S::WriteInt(SaveKeys::kBirthdayDay, S::s_birthdayDay);
    S::WriteInt(SaveKeys::kUSState, S::s_usStateNo);
    S::WriteInt(SaveKeys::kAdvertisingStatus, static_cast<int32_t>(S::s_advertisingStatus));
    S::WriteBool(SaveKeys::kIsSound, S::s_isSound);
    S::WriteBool(SaveKeys::kIsVibration, S::s_isVibration);
    S::WriteBool(SaveKeys::kIsCreateUserId, S::s_isCreateUserId);
    S::WriteBool(SaveKeys::kIsTutorialComp, S::s_isTutorialComp);
    S::WriteString(SaveKeys::kAdId, S::s_adId);
    S::WriteInt(SaveKeys::kStageNo, WorkLumo10::stageNo());
    // The store is closed right after this, so whatever is read back later was put in the file by
    // this call.
    ASSERT_TRUE(S::Flush());
    // Copied now, because scrambling overwrites the field.
    const std::string agreed = S::s_latestTermsDate;

    engine::KeyValueStore::SetCurrent(nullptr);  // the old store is closed without another save
    // Without this the old values would still be in the statics, and the checks could pass with
    // nothing loaded.
    Scramble();
    auto reopened = engine::SqliteKeyValueStore::Open(dir / "save.db");
    // Checked while the test still owns the store; the next line gives it away.
    ASSERT_TRUE(reopened->IsPersistent());
    engine::KeyValueStore::SetCurrent(std::move(reopened));
    // Two loads are needed, one for the stage number and one for the settings.
    WorkLumo10::LoadSaveData();
    S::LoadSaveData();

    EXPECT_EQ(WorkLumo10::stageNo(), 17);
    EXPECT_EQ(S::s_latestTermsDate, agreed);
    EXPECT_EQ(S::s_agreementTermsNo, 2);
    EXPECT_EQ(S::s_language, 0);
    EXPECT_EQ(S::s_countryNo, 42);
    EXPECT_EQ(S::s_birthdayYear, 2009);
    EXPECT_EQ(S::s_birthdayMonth, 2);
    EXPECT_EQ(S::s_birthdayDay, 28);
    EXPECT_EQ(S::s_usStateNo, 33);
    EXPECT_EQ(S::s_advertisingStatus, Status::OptOut);
    EXPECT_FALSE(S::s_isSound);
    EXPECT_FALSE(S::s_isVibration);
    EXPECT_TRUE(S::s_isCreateUserId);
    EXPECT_TRUE(S::s_isTutorialComp);
    EXPECT_EQ(S::s_adId, "ad-id 'with' \"quotes\"; DROP TABLE prefs;--");

    // The agreement, read after the device moved from UTC-7 to UTC+2, is the same 09:00 UTC.
    clock->SetZoneRule(engine::HeadlessSystemServices::FixedOffset(+120));
    // The stored text is turned into a wall clock with the zone in force at reading time, not the
    // one in which it was written.
    const auto reading = AgreementMoment::ReadText(S::s_latestTermsDate);
    ASSERT_TRUE(reading);
    // 09:00 UTC plus 120 minutes is 11:00. A text that had kept the local time of writing would
    // not give this hour.
    EXPECT_EQ(reading->wallClock.hour, 11);
    EXPECT_EQ(reading->wallClock.day, 1);
    EXPECT_EQ(log.Lines(), 0u);
}

}  // namespace
