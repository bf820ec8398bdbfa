#include "common/settings/UserInitialSettingsDefine.h"

#include <string_view>

#include "engine/assets/AssetStore.h"

namespace {

using Define = UserInitialSettingsDefine;

// Column order of the authored sheets; the header of each sheet must list exactly these.
constexpr std::array<std::string_view, 21> kGlossaryColumns = {
    "key",     "japan",          "english_us", "english_gb",     "french",     "german",
    "italian", "spanish",        "spanish_mexico", "portuguese", "portuguese_brazil", "dutch",
    "greek",   "russian",        "swedish",    "turkish",        "arabic",     "korean",
    "chinese_simple", "chinese", "indonesian"};
constexpr std::array<std::string_view, 25> kCountryColumns = {
    "japan",   "english",  "isFlag",  "isCountry",      "eea",     "english_us_long", "english_us",
    "arabic",  "italian",  "indonesian", "dutch",       "greek",   "swedish",  "spanish_mexico",
    "spanish", "german",   "turkish", "french",         "portuguese_brazil", "portuguese",
    "russian", "english_uk", "chinese_simple", "korean", "chinese"};

std::array<std::string*, 20> GlossaryCells(Define::GlossaryItemEntity& e) {
    return {&e.japan,   &e.english_us,     &e.english_gb, &e.french,   &e.german,
            &e.italian, &e.spanish,        &e.spanish_mexico, &e.portuguese,
            &e.portuguese_brazil, &e.dutch, &e.greek,     &e.russian,  &e.swedish,
            &e.turkish, &e.arabic,         &e.korean,     &e.chinese_simple, &e.chinese,
            &e.indonesian};
}

std::array<std::string*, 25> CountryCells(Define::CountryItemEntity& e) {
    return {&e.japan,   &e.english, &e.isFlag,  &e.isCountry, &e.eea,  &e.english_us_long,
            &e.english_us, &e.arabic, &e.italian, &e.indonesian, &e.dutch, &e.greek,
            &e.swedish, &e.spanish_mexico, &e.spanish, &e.german, &e.turkish, &e.french,
            &e.portuguese_brazil, &e.portuguese, &e.russian, &e.english_uk,
            &e.chinese_simple, &e.korean, &e.chinese};
}

/// Reads a sheet: `columns` must equal `expected`; each row is an array of that many strings.
/// Fills `rows` through `cells`; the first `skip` cells of a row are checked by `checkRow`.
template <class Entity, size_t N, class Cells, class CheckRow>
void ReadSheet(engine::Reflector& r, const char* rowsName, std::vector<Entity>& rows,
               const std::array<std::string_view, N>& expected, size_t skip, Cells cells,
               CheckRow checkRow) {
    std::vector<std::string> columns;
    std::vector<std::vector<std::string>> table;
    r.Field("columns", columns);
    r.Field(rowsName, table);
    engine::LoadContext* ctx = r.context();
    if (!ctx || ctx->failed) return;
    if (columns.size() != N)
        return ctx->Error(r.pointer() + "/columns",
                          "the " + std::to_string(N) + " column names of this sheet");
    for (size_t c = 0; c < N; ++c)
        if (columns[c] != expected[c])
            return ctx->Error(r.pointer() + "/columns/" + std::to_string(c),
                              "the column \"" + std::string(expected[c]) + "\", found \"" +
                                  columns[c] + "\"");
    rows.assign(table.size(), Entity{});
    for (size_t i = 0; i < table.size(); ++i) {
        const std::string at = r.pointer() + "/" + rowsName + "/" + std::to_string(i);
        if (table[i].size() != N)
            return ctx->Error(at, "a row of " + std::to_string(N) + " cells, found " +
                                      std::to_string(table[i].size()));
        if (!checkRow(i, table[i], at)) return;
        auto targets = cells(rows[i]);
        for (size_t c = skip; c < N; ++c) *targets[c - skip] = std::move(table[i][c]);
    }
}

}  // namespace

const std::array<const char*, 222> UserInitialSettingsDefine::kCountryNames = {
    "Japan", "India", "Indonesia", "Cambodia", "Singapore", "SriLanka", "Thailand",
    "KoreaSouth", "China", "Nepal", "Pakistan", "Bangladesh", "TimorLeste", "Philippines",
    "Bhutan", "Brunei", "Vietnam", "Malaysia", "Burma", "Maldives", "Mongolia", "Laos",
    "KoreaNorth", "Taiwan", "HongKong", "Macau", "Australia", "Kiribati", "CookIslands",
    "Samoa", "SolomonIslands", "Tuvalu", "Tonga", "Nauru", "Niue", "NewZealand", "Vanuatu",
    "PapuaNewGuinea", "Palau", "Fiji", "MarshallIslands", "MicronesiaFederatedStatesof",
    "UnitedStates", "PuertoRico", "Canada", "Argentina", "AntiguaandBarbuda", "Uruguay",
    "Ecuador", "ElSalvador", "Guyana", "Cuba", "Guatemala", "Grenada", "CostaRica", "Colombia",
    "Jamaica", "Suriname", "SaintVincentandtheGrenadines", "SaintKittsandNevis", "SaintLucia",
    "Chile", "Dominica", "DominicanRepublic", "TrinidadandTobago", "Nicaragua", "Haiti",
    "Panama", "BahamasThe", "Paraguay", "Barbados", "Brazil", "Venezuela", "Belize", "Peru",
    "Bolivia", "Honduras", "Mexico", "Iceland", "Ireland", "Azerbaijan", "Albania", "Armenia",
    "Andorra", "Italy", "Ukraine", "Uzbekistan", "UnitedKingdom", "England", "Scotland",
    "Wales", "NorthernIreland", "Gibraltar", "Montserrat", "TurksandCaicosIslands", "Bermuda",
    "Estonia", "Austria", "Netherlands", "NetherlandsAntilles", "Curaçao", "SintMaarten",
    "Aruba", "Kazakhstan", "Cyprus", "Greece", "Kyrgyzstan", "Croatia", "Kosovo", "SanMarino",
    "Georgia", "Switzerland", "Sweden", "Spain", "Slovakia", "Slovenia", "Serbia",
    "Tajikistan", "Czechia", "Denmark", "FaroeIslands", "Germany", "Turkmenistan", "Norway",
    "HolySee", "Hungary", "Finland", "France", "NewCaledonia", "Reunion", "Guadeloupe",
    "Martinique", "FrenchGuiana", "Tahiti", "Bulgaria", "Belarus", "Belgium", "Poland",
    "Herzegovina", "Portugal", "NorthMacedonia", "Malta", "Monaco", "Moldova", "Montenegro",
    "Latvia", "Liechtenstein", "Lithuania", "Romania", "Luxembourg", "Russia", "Afghanistan",
    "UnitedArabEmirates", "Yemen", "Israel", "Iraq", "Iran", "Oman", "Qatar", "Kuwait",
    "SaudiArabia", "Syria", "Turkey", "Bahrain", "Jordan", "Lebanon", "PalestinianAuthority",
    "Algeria", "Angola", "Uganda", "Egypt", "Ethiopia", "Eritrea", "Ghana", "CaboVerde",
    "Gabon", "Cameroon", "GambiaThe", "Guinea", "GuineaBissau", "Kenya", "CôtedIvoire",
    "Comoros", "Congo_Brazzaville", "Congo_Kinshasa", "SaoTomeandPrincipe", "Zambia",
    "SierraLeone", "Djibouti", "Zimbabwe", "Sudan", "Eswatini", "Seychelles",
    "EquatorialGuinea", "Senegal", "Somalia", "Tanzania", "Chad", "CentralAfricanRepublic",
    "Tunisia", "Togo", "Nigeria", "Namibia", "Niger", "BurkinaFaso", "Burundi", "Benin",
    "ofBotswana", "Madagascar", "Malawi", "Mali", "SouthAfrica", "SouthSudan", "Mozambique",
    "Mauritius", "Mauritania", "Morocco", "Libya", "Liberia", "Rwanda", "Lesotho",
    "Othercountriesandregions",
};

const std::array<const char*, 74> UserInitialSettingsDefine::kGlossaryNames = {
    "Terms_of_Use",
    "If_you_wish_to_use_this_game",
    "Privacy",
    "Privacy_Policy_for_Japan_Residents",
    "Privacy_Notice",
    "Privacy_Statement",
    "Privacy_Policy",
    "Addendum_for_California_Residents",
    "CA_Addendum",
    "Our_Privacy_Policy_for_Japan_Residents_explains",
    "Our_Privacy_Notice_explains",
    "Our_Privacy_Policy_and_California_Resident_Supplementary_Information_explain",
    "Our_Privacy_Policy_explains",
    "Agree",
    "Disagree",
    "Confirm",
    "Ive_confirmed",
    "Back",
    "Next",
    "Language",
    "Select_your_language",
    "Change_your_language",
    "Country_Region",
    "Select_your_country",
    "States_and_Territories_of_the_United_States",
    "Select_your_State_or_Territory_of_residence",
    "US_residents_Select_your_State_or_Territory_of_residence",
    "Date_of_Birth",
    "Confirm_your_date_of_birth",
    "Please_input_your_personal_information_carefully",
    "Privacy_Settings",
    "Privacy_Setting",
    "Submit",
    "opt_in",
    "opt_out",
    "Are_you_sure_you_want_to_use_this_setting",
    "Are_you_sure_you_want_to_use_these_settings",
    "Current_setting",
    "Updated_setting",
    "Keep_current_setting",
    "This_option_is_not_available_for_users_who_are_under_16",
    "Please_wait_a_moment_while_we_complete_your_request",
    "You_cannot_return_to_Opt_in_once_you_have_selected_this_option",
    "This_option_cannot_be_changed_again",
    "Use_your_data_for_advertising",
    "We_will_use_your_data_to_customize_the_notices",
    "Share_your_data_with_third_parties_for_advertising_purposes",
    "We_will_share_your_data_with_third_parties_to_customize",
    "Share_your_data_with_third_parties",
    "We_will_share_your_data_with_third_parties_to_send",
    "Use_your_data_for_improving_the_quality_of_this_game",
    "We_will_collate_and_analyze_your_data",
    "Share_your_data_with_third_parties_to_improve_the_quality_of_this_game",
    "We_will_use_third_party_products_and_services",
    "Use_your_data_to_prevent_unauthorized_activities",
    "We_will_analyze_your_data_using_methods_that_include_automatic_processing",
    "Share_your_data_with_third_parties_to_prevent_unauthorized_activities",
    "We_will_share_your_data_with_third_parties",
    "Use_your_data_for_improving_the_quality_of_this_game_and_increasing",
    "We_will_use_your_data_for_conducting_AB_tests",
    "Share_your_data_with_third_parties_to_improve_the_quality_of_this_game_and_the_effectiveness_of_advertisements",
    "We_will_share_your_data_with_third_parties_for_conducting_AB_tests",
    "Legal_and_Privacy",
    "Legal_Privacy",
    "Other_Legal_Terms_and_Notices",
    "Terms_of_Use2",
    "Do_Not_Sell_My_Personal_Information",
    "Do_Not_Sell_My_Info",
    "Do_Not_Sell",
    "Opt_out_of_the_Sale_of_Your_personal_information",
    "You_may_direct_Tarvin_not_to_sell_your_personal_information_to_third_parties",
    "Do_not_sell_my_personal_information_to_any_third_parties",
    "Do_not_sell_my_personal_information_to_targeted__advertising_networks",
    "Do_not_sell_my_personal_information_for_in_game_video_advertising",
};

const std::string& UserInitialSettingsDefine::GlossaryItemEntity::Text(int32_t language) const {
    auto cells = GlossaryCells(const_cast<GlossaryItemEntity&>(*this));
    if (language < 0 || language >= static_cast<int32_t>(SaveLanguage::Max))
        language = static_cast<int32_t>(SaveLanguage::English_us);
    return *cells[static_cast<size_t>(language)];
}

void UserInitialSettingsDefine::LanguageChange::Reflect(engine::Reflector& r) {
    r.Field("systemLanguage", systemLanguage);
    r.Field("tarvinLanguage", tarvinLanguage);
}

void UserInitialSettingsDefine::GlossaryDefine::Reflect(engine::Reflector& r) {
    if (!r.reading()) return;  // snapshots and clones do not need the texts
    ReadSheet(r, "GlossarySheet", GlossarySheet, kGlossaryColumns, 1, GlossaryCells,
              [&](size_t i, const std::vector<std::string>& row, const std::string& at) {
                  if (i >= kGlossaryNames.size()) {
                      r.context()->Error(at, "no more than 74 rows, one per text key");
                      return false;
                  }
                  if (row[0] != kGlossaryNames[i]) {
                      r.context()->Error(at + "/0", std::string("the key \"") +
                                                        kGlossaryNames[i] + "\", found \"" +
                                                        row[0] + "\"");
                      return false;
                  }
                  return true;
              });
    if (!r.context()->failed && GlossarySheet.size() != kGlossaryNames.size())
        r.context()->Error(r.pointer() + "/GlossarySheet", "74 rows, one per text key, found " +
                                                               std::to_string(GlossarySheet.size()));
}

void UserInitialSettingsDefine::CountryDefine::Reflect(engine::Reflector& r) {
    if (!r.reading()) return;
    ReadSheet(r, "CountryInfos", CountryInfos, kCountryColumns, 0, CountryCells,
              [](size_t, const std::vector<std::string>&, const std::string&) { return true; });
    if (!r.context()->failed && CountryInfos.size() != kCountryNames.size())
        r.context()->Error(r.pointer() + "/CountryInfos",
                           "222 rows, one per country or region, found " +
                               std::to_string(CountryInfos.size()));
}

void UserInitialSettingsDefine::Reflect(engine::Reflector& r) {
    r.Field("m_languageChange", m_languageChange);
    r.Field("m_languagesDraw", m_languagesDraw);
    r.Field("m_usStateNames", m_usStateNames);
    r.Field("m_countryInfo", m_countryInfo);
    r.Field("m_glossaryInfo", m_glossaryInfo);
    engine::LoadContext* ctx = r.context();
    if (r.reading() && ctx && !ctx->failed &&
        m_usStateNames.size() != static_cast<size_t>(USState::Max))
        ctx->Error(r.pointer() + "/m_usStateNames",
                   "58 names, one per US state value, found " +
                       std::to_string(m_usStateNames.size()));
}

std::shared_ptr<const UserInitialSettingsDefine> UserInitialSettingsDefine::instance() {
    // Weak, so that the asset store decides how long the asset lives; while anyone holds it no
    // second load happens.
    static std::weak_ptr<const UserInitialSettingsDefine> s_instance;
    if (auto held = s_instance.lock()) return held;
    auto loaded =
        engine::AssetStore::Load<UserInitialSettingsDefine>("LumoCommon/UserInitialSettingsDefine");
    s_instance = loaded;
    return loaded;
}
