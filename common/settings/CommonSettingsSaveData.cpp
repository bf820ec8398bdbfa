/*
 * Copies the stored settings from the key-value store into static fields and offers the writes
 * back. LoadSaveData fills the statics in one pass and stores nothing, so a default stays unsaved
 * until something writes it. The Write methods touch only the store: the caller changes the static
 * itself, writes the key and then calls Flush, as the settings pages do.
 */
#include "common/settings/CommonSettingsSaveData.h"

#include "common/settings/AgreementMoment.h"
#include "common/settings/UserInitialSettingsDefine.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/platform/SystemServices.h"

namespace {

// WriteBool stores 1 or 0; any other non-zero number also reads as true.
bool ReadBool(const engine::KeyValueStore& store, std::string_view key, bool def) {
    return store.GetInt(key, def ? 1 : 0) != 0;
}

// Until the first-run flow stores an answer, the texts follow the device, as the definition's
// language table pairs its system language; English (United States) when nothing pairs.
int32_t LanguageOfTheDevice() {
    using Define = UserInitialSettingsDefine;
    const std::shared_ptr<const Define> define = Define::instance();
    // Without the definition the language still gets a value, the same English fallback.
    const Define::SaveLanguage language =
        define ? define->LanguageForSystem(engine::SystemServices::Current().SystemLanguage())
               : Define::SaveLanguage::English_us;
    return static_cast<int32_t>(language);
}

}  // namespace

void CommonSettingsSaveData::LoadSaveData() {
    const engine::KeyValueStore& store = engine::KeyValueStore::Current();
    s_latestTermsDate = store.GetString(SaveKeys::kLatestTermsDate, AgreementMoment::DefaultText());
    s_agreementTermsNo = store.GetInt(SaveKeys::kAgreementTermsNo, 0);
    // HasKey separates a stored answer from none, so the device's language is looked up afresh at
    // each load until one is stored.
    s_language = store.HasKey(SaveKeys::kLanguage) ? store.GetInt(SaveKeys::kLanguage, 1)
                                                   : LanguageOfTheDevice();
    s_countryNo = store.GetInt(SaveKeys::kCountry, 0);
    s_birthdayYear = store.GetInt(SaveKeys::kBirthdayYear, 2000);
    s_birthdayMonth = store.GetInt(SaveKeys::kBirthdayMonth, 1);
    s_birthdayDay = store.GetInt(SaveKeys::kBirthdayDay, 1);
    s_usStateNo = store.GetInt(SaveKeys::kUSState, 0);
    // A missing status loads as Disallowed, which keeps the menu's privacy entry hidden.
    s_advertisingStatus = static_cast<AdvertisingStatus>(store.GetInt(
        SaveKeys::kAdvertisingStatus, static_cast<int32_t>(AdvertisingStatus::Disallowed)));
    s_isSound = ReadBool(store, SaveKeys::kIsSound, true);
    s_isVibration = ReadBool(store, SaveKeys::kIsVibration, true);
    s_isCreateUserId = ReadBool(store, SaveKeys::kIsCreateUserId, false);
    s_isTutorialComp = ReadBool(store, SaveKeys::kIsTutorialComp, false);
    // Empty means no identifier yet, the condition the privacy page tests before requesting one.
    s_adId = store.GetString(SaveKeys::kAdId, "");
}

void CommonSettingsSaveData::WriteInt(std::string_view key, int32_t value) {
    engine::KeyValueStore::Current().SetInt(key, value);
}

void CommonSettingsSaveData::WriteBool(std::string_view key, bool value) {
    engine::KeyValueStore::Current().SetInt(key, value ? 1 : 0);
}

void CommonSettingsSaveData::WriteString(std::string_view key, std::string_view value) {
    engine::KeyValueStore::Current().SetString(key, value);
}

// Hands back the store's own result, so a caller can tell whether the save succeeded.
bool CommonSettingsSaveData::Flush() {
    return engine::KeyValueStore::Current().Save();
}
