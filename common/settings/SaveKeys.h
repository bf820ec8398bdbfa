#pragma once
// Every key the game keeps in the persistent key-value store, in one place, so that no key is
// spelled twice. Types, defaults and readers are listed with CommonSettingsSaveData; "StageNo"
// belongs to the application flow (WorkLumo10) but lives here with the others.
//
// These names are the save format: renaming one loses the users' setting.
#include <cstdint>
#include <string>
#include <string_view>

namespace SaveKeys {

inline constexpr std::string_view kLatestTermsDate = "LatestTermsDate";  ///< agreement-moment text
inline constexpr std::string_view kAgreementTermsNo = "AgreementTermsNo";    ///< int, terms version
inline constexpr std::string_view kLanguage = "Language";                    ///< int, SaveLanguage
inline constexpr std::string_view kCountry = "Country";                      ///< int, Country
inline constexpr std::string_view kBirthdayYear = "BirthdayYear";            ///< int
inline constexpr std::string_view kBirthdayMonth = "BirthdayMonth";          ///< int, 1..12
inline constexpr std::string_view kBirthdayDay = "BirthdayDay";              ///< int, 1..31
inline constexpr std::string_view kUSState = "USState";                      ///< int, USState
inline constexpr std::string_view kAdvertisingStatus = "AdvertisingStatus";  ///< int, status
inline constexpr std::string_view kIsSound = "IsSound";                      ///< bool as 1/0
inline constexpr std::string_view kIsVibration = "IsVibration";              ///< bool as 1/0
inline constexpr std::string_view kIsCreateUserId = "IsCreateUserId";        ///< bool as 1/0
inline constexpr std::string_view kIsTutorialComp = "IsTutorialComp";        ///< bool as 1/0
inline constexpr std::string_view kAdId = "AdId";                            ///< string
inline constexpr std::string_view kStageNo = "StageNo";  ///< int, stages cleared
/// Followed by the terms number: a per-version record of the application version that agreed.
inline constexpr std::string_view kTermsAppVersionPrefix = "TermsAppVersion";

/// "LatestTermsDate" followed by the decimal terms number: the per-version copy of the agreement
/// moment, written beside "LatestTermsDate" and never read.
inline std::string LatestTermsDateOf(int32_t termsNo) {
    return std::string(kLatestTermsDate) + std::to_string(termsNo);
}

/// "TermsAppVersion" followed by the decimal terms number.
inline std::string TermsAppVersionOf(int32_t termsNo) {
    return std::string(kTermsAppVersionPrefix) + std::to_string(termsNo);
}

}  // namespace SaveKeys
