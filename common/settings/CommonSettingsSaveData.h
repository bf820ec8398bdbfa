#pragma once
// CommonSettingsSaveData: the user's persisted settings of the shared layer, in process-wide
// static fields. LoadSaveData fills them from the key-value store once at start-up; from then on
// the fields are the authority and the store only mirrors them.
//
// Writers, wherever they stand, change the field first, then write its key and flush:
//
//   CommonSettingsSaveData::s_isVibration = on;
//   CommonSettingsSaveData::WriteBool(SaveKeys::kIsVibration, on);
//   CommonSettingsSaveData::Flush();
//
// Several keys changed together (the end of the first-run flow) flush once, after the last.
// Stored values are taken as they are: a number outside its enumeration's range stays in the
// field and each consumer deals with it. Main thread only.
#include <cstdint>
#include <string>
#include <string_view>

#include "common/settings/SaveKeys.h"

class CommonSettingsSaveData {
public:
    /// What advertising use of data the user allows; stored as its number.
    enum class AdvertisingStatus : int32_t {
        Disallowed = 0,  ///< before any agreement, under 16, "dev" installs: no ads, no attribution
        OptOut = 1,      ///< ads shown, no attribution (the settings menu's opt-in switch off)
        OptIn = 2,       ///< ads shown and attribution started (16 or older, or switched on)
    };

    CommonSettingsSaveData() = delete;

    // --- The settings: initial values hold until LoadSaveData, set by it and by the writers ---

    /// Agreement-moment text of the last agreement (see AgreementMoment.h).
    static inline std::string s_latestTermsDate;
    /// Terms version last agreed to; agreement is current while it reaches the required number.
    static inline int32_t s_agreementTermsNo = 0;
    /// Language of the shared layer's texts, a UserInitialSettingsDefine::SaveLanguage number
    /// (1: English (United States)). Held as its number, like the country and the state;
    /// consumers cast it. Until a first-run flow stores it, it is the device's language.
    static inline int32_t s_language = 1;
    /// Country or region, a UserInitialSettingsDefine::Country number. Starts at 221 (other
    /// countries and regions) but an absent key loads as 0 (Japan); the first-run flow stores
    /// only 42 (United States) or 221.
    static inline int32_t s_countryNo = 221;
    static inline int32_t s_birthdayYear = 2000;  ///< year of birth
    static inline int32_t s_birthdayMonth = 1;    ///< month of birth, 1..12
    static inline int32_t s_birthdayDay = 1;      ///< day of birth, 1..31
    /// US state or territory, a UserInitialSettingsDefine::USState number (0: unknown).
    static inline int32_t s_usStateNo = 0;
    static inline bool s_isSound = true;  ///< sound switch of the settings menu
    static inline AdvertisingStatus s_advertisingStatus = AdvertisingStatus::Disallowed;
    static inline bool s_isVibration = true;  ///< vibration switch; no vibration while false
    static inline std::string s_adId;         ///< advertising device identifier, empty until read
    static inline bool s_isCreateUserId = false;  ///< the user-created event has been sent
    static inline bool s_isTutorialComp = false;  ///< the tutorial-completed event has been sent

    // --- Loading ------------------------------------------------------------------------------

    /// Reads every setting from KeyValueStore::Current(), each with its default when absent:
    ///   LatestTermsDate    AgreementMoment::DefaultText() (2000-01-01 00:00:00, unspecified)
    ///   Language           the system language through the texts' language table
    ///                      (UserInitialSettingsDefine); 1 when the table does not list it
    ///   AgreementTermsNo 0, Country 0, BirthdayYear 2000, BirthdayMonth 1,
    ///   BirthdayDay 1, USState 0, AdvertisingStatus 0, IsSound 1, IsVibration 1,
    ///   IsCreateUserId 0, IsTutorialComp 0, AdId ""
    /// Booleans read as true for any non-zero integer. Called once at start-up.
    static void LoadSaveData();

    // --- Writing, after the field has been set --------------------------------------------------

    static void WriteInt(std::string_view key, int32_t value);
    /// Booleans are stored as 1 and 0.
    static void WriteBool(std::string_view key, bool value);
    static void WriteString(std::string_view key, std::string_view value);
    /// Makes the writes durable. A store that cannot be written says so in the log and returns
    /// false; the fields keep their new values either way.
    static bool Flush();
};
