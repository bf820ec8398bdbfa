#pragma once
// UserInitialSettingsDefine: the first-run flow's definition asset
// ("LumoCommon/UserInitialSettingsDefine", assets/LumoCommon/UserInitialSettingsDefine.json) with
// the flow's vocabulary: languages, countries and regions, US states and text keys.
//
// The two sheets are authored as tables a translator can edit: a "columns" header and one JSON
// array per row, cells in header order. The glossary holds one row per Glossary key, in key
// order, each row starting with the key's name; loading checks the header, the row count, each
// row's key and its cell count, so a shifted or missing row fails the load with one line that
// points at it.
//
// Main thread only.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Reflect.h"

class UserInitialSettingsDefine {
public:
    /// The language of the shared layer's texts; its number is stored under "Language".
    enum class SaveLanguage : int32_t {
        // The numbers run from Japan = 0 to Indonesian = 19, which makes Max 20, the count and not
        // a language. Since the number is saved, a new language belongs directly before Max:
        // inserted before French (3), it would turn every saved 3 into the new language. It also
        // needs a column in both row structs below and a string in the name list.
        Japan, English_us, English_gb, French, German, Italian, Spanish, Spanish_mexico,
        Portuguese, Portuguese_brazil, Dutch, Greek, Russian, Swedish, Turkish, Arabic, Korean,
        Chinese_simple, Chinese, Indonesian, Max
    };

    /// US states and territories; entry i of usStateNames() names value i.
    enum class USState : int32_t {
        // Unknown (0) means that no state is chosen, and the state drum keeps the Next button
        // disabled on it. Alabama is 1 and MinorOutlyIsLands 57, so Max equals the 58 names. The
        // drum saves its row index unchanged as the state number, which makes this order the
        // display order too: sorting the names alone would save wrong states.
        Unknown, Alabama, Alaska, Arizona, Arkansas, California, Colorado, Connecticut, Delaware,
        Florida, Georgia, Hawaii, Idaho, Illinois, Indiana, Iowa, Kansas, Kentucky, Louisiana,
        Maine, Maryland, Massachusetts, Michigan, Minnesota, Mississippi, Missouri, Montana,
        Nebraska, Nevada, NewHampshire, NewJersey, NewMexico, NewYork, NorthCarolina, NorthDakota,
        Ohio, Oklahoma, Oregon, Pennsylvania, RhodeIsland, SouthCarolina, SouthDakota, Tennessee,
        Texas, Utah, Vermont, Virginia, Washington, Washington_DC, WestVirginia, Wisconsin,
        Wyoming, Guam, NorthernMarianaIslands, PuertoRico, VirginIslands, AmericanSamoa,
        MinorOutlyIsLands, Max
    };

    /// Countries and regions, grouped by continent. The flow stores only UnitedStates and
    /// Othercountriesandregions; Japan (0) is what an absent key loads as.
    enum class Country : int32_t {
        // The number is the row in the country sheet, so UnitedStates, the 43rd entry, is row 42.
        // The entries overlap: UnitedKingdom stands next to England, Scotland, Wales and
        // NorthernIreland, and PuertoRico is a value here as well as in USState. Being scoped
        // enums, the two can share names such as Georgia and PuertoRico without a clash, but their
        // numbers must not be mixed once cast to int32_t.
        Japan, India, Indonesia, Cambodia, Singapore, SriLanka, Thailand, KoreaSouth, China,
        Nepal, Pakistan, Bangladesh, TimorLeste, Philippines, Bhutan, Brunei, Vietnam,
        Malaysia, Burma, Maldives, Mongolia, Laos, KoreaNorth, Taiwan, HongKong, Macau,
        Australia, Kiribati, CookIslands, Samoa, SolomonIslands, Tuvalu, Tonga, Nauru, Niue,
        NewZealand, Vanuatu, PapuaNewGuinea, Palau, Fiji, MarshallIslands,
        MicronesiaFederatedStatesof, UnitedStates, PuertoRico, Canada, Argentina,
        AntiguaandBarbuda, Uruguay, Ecuador, ElSalvador, Guyana, Cuba, Guatemala, Grenada,
        CostaRica, Colombia, Jamaica, Suriname, SaintVincentandtheGrenadines,
        SaintKittsandNevis, SaintLucia, Chile, Dominica, DominicanRepublic, TrinidadandTobago,
        Nicaragua, Haiti, Panama, BahamasThe, Paraguay, Barbados, Brazil, Venezuela, Belize,
        Peru, Bolivia, Honduras, Mexico, Iceland, Ireland, Azerbaijan, Albania, Armenia,
        Andorra, Italy, Ukraine, Uzbekistan, UnitedKingdom, England, Scotland, Wales,
        NorthernIreland, Gibraltar, Montserrat, TurksandCaicosIslands, Bermuda, Estonia,
        Austria, Netherlands, NetherlandsAntilles, Curaçao, SintMaarten, Aruba, Kazakhstan,
        Cyprus, Greece, Kyrgyzstan, Croatia, Kosovo, SanMarino, Georgia, Switzerland, Sweden,
        Spain, Slovakia, Slovenia, Serbia, Tajikistan, Czechia, Denmark, FaroeIslands, Germany,
        Turkmenistan, Norway, HolySee, Hungary, Finland, France, NewCaledonia, Reunion,
        Guadeloupe, Martinique, FrenchGuiana, Tahiti, Bulgaria, Belarus, Belgium, Poland,
        Herzegovina, Portugal, NorthMacedonia, Malta, Monaco, Moldova, Montenegro, Latvia,
        Liechtenstein, Lithuania, Romania, Luxembourg, Russia, Afghanistan, UnitedArabEmirates,
        Yemen, Israel, Iraq, Iran, Oman, Qatar, Kuwait, SaudiArabia, Syria, Turkey, Bahrain,
        Jordan, Lebanon, PalestinianAuthority, Algeria, Angola, Uganda, Egypt, Ethiopia,
        Eritrea, Ghana, CaboVerde, Gabon, Cameroon, GambiaThe, Guinea, GuineaBissau, Kenya,
        CôtedIvoire, Comoros, Congo_Brazzaville, Congo_Kinshasa, SaoTomeandPrincipe, Zambia,
        SierraLeone, Djibouti, Zimbabwe, Sudan, Eswatini, Seychelles, EquatorialGuinea,
        Senegal, Somalia, Tanzania, Chad, CentralAfricanRepublic, Tunisia, Togo, Nigeria,
        Namibia, Niger, BurkinaFaso, Burundi, Benin, ofBotswana, Madagascar, Malawi, Mali,
        SouthAfrica, SouthSudan, Mozambique, Mauritius, Mauritania, Morocco, Libya, Liberia,
        Rwanda, Lesotho, Othercountriesandregions, Max,
    };

    /// The text keys; each is the row index of its texts in the glossary sheet, whose first cell
    /// is the key's name.
    enum class Glossary : int32_t {
        // Numbering is implicit from 0: this key is row 0, Agree is row 13 and the last key is row
        // 73. A new key therefore has to be added in three places at the same position: here, in
        // the name list below and as a row of the sheet.
        Terms_of_Use,
        If_you_wish_to_use_this_game,
        Privacy,
        Privacy_Policy_for_Japan_Residents,
        Privacy_Notice,
        Privacy_Statement,
        Privacy_Policy,
        Addendum_for_California_Residents,
        CA_Addendum,
        Our_Privacy_Policy_for_Japan_Residents_explains,
        Our_Privacy_Notice_explains,
        Our_Privacy_Policy_and_California_Resident_Supplementary_Information_explain,
        Our_Privacy_Policy_explains,
        Agree,
        Disagree,
        Confirm,
        Ive_confirmed,
        Back,
        Next,
        // Row 19, a caption to display. It is unrelated to the saved entry of the same name, which
        // holds a SaveLanguage number.
        Language,
        Select_your_language,
        Change_your_language,
        Country_Region,
        Select_your_country,
        States_and_Territories_of_the_United_States,
        Select_your_State_or_Territory_of_residence,
        US_residents_Select_your_State_or_Territory_of_residence,
        Date_of_Birth,
        Confirm_your_date_of_birth,
        Please_input_your_personal_information_carefully,
        // Plural and singular are separate rows, 30 and 31, as are the two Are_you_sure keys for
        // one setting (35) and for several (36). Picking the wrong one compiles and simply shows
        // the other row's text.
        Privacy_Settings,
        Privacy_Setting,
        Submit,
        // Lower case is part of this key and the next; the name list spells them the same way, and
        // so must the first cell of rows 33 and 34.
        opt_in,
        opt_out,
        Are_you_sure_you_want_to_use_this_setting,
        Are_you_sure_you_want_to_use_these_settings,
        Current_setting,
        Updated_setting,
        Keep_current_setting,
        This_option_is_not_available_for_users_who_are_under_16,
        Please_wait_a_moment_while_we_complete_your_request,
        You_cannot_return_to_Opt_in_once_you_have_selected_this_option,
        This_option_cannot_be_changed_again,
        Use_your_data_for_advertising,
        We_will_use_your_data_to_customize_the_notices,
        Share_your_data_with_third_parties_for_advertising_purposes,
        We_will_share_your_data_with_third_parties_to_customize,
        Share_your_data_with_third_parties,
        We_will_share_your_data_with_third_parties_to_send,
        Use_your_data_for_improving_the_quality_of_this_game,
        We_will_collate_and_analyze_your_data,
        Share_your_data_with_third_parties_to_improve_the_quality_of_this_game,
        We_will_use_third_party_products_and_services,
        Use_your_data_to_prevent_unauthorized_activities,
        We_will_analyze_your_data_using_methods_that_include_automatic_processing,
        Share_your_data_with_third_parties_to_prevent_unauthorized_activities,
        // Row 57. This name is also the beginning of three longer keys, rows 47, 49 and 61, so a
        // text search for it finds those as well; check the whole name before changing a use.
        We_will_share_your_data_with_third_parties,
        Use_your_data_for_improving_the_quality_of_this_game_and_increasing,
        We_will_use_your_data_for_conducting_AB_tests,
        Share_your_data_with_third_parties_to_improve_the_quality_of_this_game_and_the_effectiveness_of_advertisements,
        We_will_share_your_data_with_third_parties_for_conducting_AB_tests,
        Legal_and_Privacy,
        Legal_Privacy,
        Other_Legal_Terms_and_Notices,
        // Row 65, a key of its own with its own texts. The digit keeps it apart from Terms_of_Use
        // (row 0), as an enumerator name can occur only once.
        Terms_of_Use2,
        Do_Not_Sell_My_Personal_Information,
        Do_Not_Sell_My_Info,
        Do_Not_Sell,
        Opt_out_of_the_Sale_of_Your_personal_information,
        You_may_direct_Tarvin_not_to_sell_your_personal_information_to_third_parties,
        Do_not_sell_my_personal_information_to_any_third_parties,
        // The double underscore belongs to the key. The name list repeats it, so tidying it in one
        // place only would break the match.
        Do_not_sell_my_personal_information_to_targeted__advertising_networks,
        Do_not_sell_my_personal_information_for_in_game_video_advertising,
        // 74, the number of keys and so of rows the sheet must have. It serves as a bound and is
        // not a valid row.
        Max
    };

    /// A device system language and the text language it selects.
    struct LanguageChange {
        std::string systemLanguage;  ///< the platform's name of a device language ("Japanese")
        // An entry built without a value starts as English_us, the same language Text and Name
        // fall back to for a number they don't know.
        SaveLanguage tarvinLanguage = SaveLanguage::English_us;
        void Reflect(engine::Reflector& r);
    };

    /// One glossary row: the texts of one key, one column per language.
    struct GlossaryItemEntity {
        // The twenty columns stand in the order of the SaveLanguage numbers, japan for 0 to
        // indonesian for 19. Text(3) is thus french, while Text(20) and Text(-1) both give
        // english_us. The result is a reference to a string, not a copy, so don't keep it longer
        // than the row it came from.
        std::string japan, english_us, english_gb, french, german, italian, spanish,
            spanish_mexico, portuguese, portuguese_brazil, dutch, greek, russian, swedish, turkish,
            arabic, korean, chinese_simple, chinese, indonesian;
        /// The cell of `language` (a SaveLanguage number); english_us for any other number.
        const std::string& Text(int32_t language) const;
    };
    struct GlossaryDefine {
        // A scoped enum does not convert to an index by itself, so cast the key to int32_t first.
        // Max would be one past the last row, and operator[] does not check for that.
        std::vector<GlossaryItemEntity> GlossarySheet;  ///< row i: Glossary key i
        void Reflect(engine::Reflector& r);
    };

    /// One country sheet row; every column is text, flags included ("1" / "0").
    struct CountryItemEntity {
        // These columns do not follow the SaveLanguage order: French is language 3 but the
        // eighteenth member here, and english and english_us_long have no language number at all.
        // The number must therefore be mapped to a member by name, never used as an offset. The
        // British column is english_uk here but english_gb in the glossary. As the flags are text,
        // "0" is a non-empty string: compare with "1" instead of testing for empty.
        std::string japan, english, isFlag, isCountry, eea, english_us_long, english_us, arabic,
            italian, indonesian, dutch, greek, swedish, spanish_mexico, spanish, german, turkish,
            french, portuguese_brazil, portuguese, russian, english_uk, chinese_simple, korean,
            chinese;
        /// The name in the column of `language` (a SaveLanguage number; english_us for any other
        /// number). May be empty: not every name is translated.
        const std::string& Name(int32_t language) const;
    };
    struct CountryDefine {
        // Cast a Country value to int32_t to index this: UnitedStates is CountryInfos[42]. Rows
        // moved in the sheet would give countries each other's names and flags.
        std::vector<CountryItemEntity> CountryInfos;  ///< row i: Country value i
        void Reflect(engine::Reflector& r);
    };

    /// The loaded asset, loaded from the asset store when none is held. nullptr when it is
    /// missing or malformed (the asset store has said why in one line).
    static std::shared_ptr<const UserInitialSettingsDefine> instance();

    const std::vector<LanguageChange>& languageChange() const { return m_languageChange; }
    /// The sheet column of a SaveLanguage number ("japan", "english_us", …), as the glossary
    /// names it; "english_us" for any other number.
    static std::string_view LanguageColumn(int32_t language);
    /// The text language the language table pairs with a device `systemLanguage` ("German");
    /// English (United States) for one the table does not list.
    SaveLanguage LanguageForSystem(std::string_view systemLanguage) const;
    const std::vector<std::string>& languagesDraw() const { return m_languagesDraw; }
    const CountryDefine& countryInfo() const { return m_countryInfo; }
    const GlossaryDefine& glossaryInfo() const { return m_glossaryInfo; }
    /// 58 entries, entry i naming USState i; entry 0 is what the state drum shows while no state
    /// is chosen.
    const std::vector<std::string>& usStateNames() const { return m_usStateNames; }

    // Not const, because loading writes the members through it. instance() hands out a pointer to
    // const, so its callers can't run this on the shared object.
    void Reflect(engine::Reflector& r);

private:
    // This and the four members below start empty, so a default-constructed object has no rows to
    // index. Take the object from instance() and check it for nullptr before using a table.
    std::vector<LanguageChange> m_languageChange;
    std::vector<std::string> m_languagesDraw;
    CountryDefine m_countryInfo;
    GlossaryDefine m_glossaryInfo;
    // The state drum makes one row per entry and takes size − 1, here 57, as its highest row. The
    // number of strings therefore sets which states can be picked.
    std::vector<std::string> m_usStateNames;
};

// The strings carry no numbers, so position alone ties them to the enumerators: the first is value
// 0 and the twentieth value 19. Max has no name. Keep both lists in the same order, as two swapped
// strings would still compile.
ENGINE_ENUM_NAMES(UserInitialSettingsDefine::SaveLanguage, "Japan", "English_us", "English_gb",
                  "French", "German", "Italian", "Spanish", "Spanish_mexico", "Portuguese",
                  "Portuguese_brazil", "Dutch", "Greek", "Russian", "Swedish", "Turkish", "Arabic",
                  "Korean", "Chinese_simple", "Chinese", "Indonesian");
// One string for each of the 74 keys, in enum order, without Max. The sheet's key cells have to
// agree with these, so row 13 must begin with "Agree". Renaming a key means changing the
// enumerator, the string here and the cell in the asset together.
ENGINE_ENUM_NAMES(UserInitialSettingsDefine::Glossary,
    "Terms_of_Use", "If_you_wish_to_use_this_game", "Privacy",
    "Privacy_Policy_for_Japan_Residents", "Privacy_Notice", "Privacy_Statement",
    "Privacy_Policy", "Addendum_for_California_Residents", "CA_Addendum",
    "Our_Privacy_Policy_for_Japan_Residents_explains", "Our_Privacy_Notice_explains",
    "Our_Privacy_Policy_and_California_Resident_Supplementary_Information_explain",
    "Our_Privacy_Policy_explains", "Agree", "Disagree", "Confirm", "Ive_confirmed", "Back",
    "Next", "Language", "Select_your_language", "Change_your_language", "Country_Region",
    "Select_your_country", "States_and_Territories_of_the_United_States",
    "Select_your_State_or_Territory_of_residence",
    "US_residents_Select_your_State_or_Territory_of_residence", "Date_of_Birth",
    "Confirm_your_date_of_birth", "Please_input_your_personal_information_carefully",
    "Privacy_Settings", "Privacy_Setting", "Submit", "opt_in", "opt_out",
    "Are_you_sure_you_want_to_use_this_setting", "Are_you_sure_you_want_to_use_these_settings",
    "Current_setting", "Updated_setting", "Keep_current_setting",
    "This_option_is_not_available_for_users_who_are_under_16",
    "Please_wait_a_moment_while_we_complete_your_request",
    "You_cannot_return_to_Opt_in_once_you_have_selected_this_option",
    "This_option_cannot_be_changed_again", "Use_your_data_for_advertising",
    "We_will_use_your_data_to_customize_the_notices",
    "Share_your_data_with_third_parties_for_advertising_purposes",
    "We_will_share_your_data_with_third_parties_to_customize",
    "Share_your_data_with_third_parties", "We_will_share_your_data_with_third_parties_to_send",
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
    "We_will_share_your_data_with_third_parties_for_conducting_AB_tests", "Legal_and_Privacy",
    "Legal_Privacy", "Other_Legal_Terms_and_Notices", "Terms_of_Use2",
    "Do_Not_Sell_My_Personal_Information", "Do_Not_Sell_My_Info", "Do_Not_Sell",
    "Opt_out_of_the_Sale_of_Your_personal_information",
    "You_may_direct_Tarvin_not_to_sell_your_personal_information_to_third_parties",
    "Do_not_sell_my_personal_information_to_any_third_parties",
    "Do_not_sell_my_personal_information_to_targeted__advertising_networks",
    "Do_not_sell_my_personal_information_for_in_game_video_advertising");
// Same order as the enum, again without Max. Two of the names, Curaçao and CôtedIvoire, hold
// letters outside ASCII, so saving this file in another encoding can change their bytes and with
// them the result of a comparison by name.
ENGINE_ENUM_NAMES(UserInitialSettingsDefine::Country,
    "Japan", "India", "Indonesia", "Cambodia", "Singapore", "SriLanka", "Thailand", "KoreaSouth",
    "China", "Nepal", "Pakistan", "Bangladesh", "TimorLeste", "Philippines", "Bhutan", "Brunei",
    "Vietnam", "Malaysia", "Burma", "Maldives", "Mongolia", "Laos", "KoreaNorth", "Taiwan",
    "HongKong", "Macau", "Australia", "Kiribati", "CookIslands", "Samoa", "SolomonIslands",
    "Tuvalu", "Tonga", "Nauru", "Niue", "NewZealand", "Vanuatu", "PapuaNewGuinea", "Palau",
    "Fiji", "MarshallIslands", "MicronesiaFederatedStatesof", "UnitedStates", "PuertoRico",
    "Canada", "Argentina", "AntiguaandBarbuda", "Uruguay", "Ecuador", "ElSalvador", "Guyana",
    "Cuba", "Guatemala", "Grenada", "CostaRica", "Colombia", "Jamaica", "Suriname",
    "SaintVincentandtheGrenadines", "SaintKittsandNevis", "SaintLucia", "Chile", "Dominica",
    "DominicanRepublic", "TrinidadandTobago", "Nicaragua", "Haiti", "Panama", "BahamasThe",
    "Paraguay", "Barbados", "Brazil", "Venezuela", "Belize", "Peru", "Bolivia", "Honduras",
    "Mexico", "Iceland", "Ireland", "Azerbaijan", "Albania", "Armenia", "Andorra", "Italy",
    "Ukraine", "Uzbekistan", "UnitedKingdom", "England", "Scotland", "Wales", "NorthernIreland",
    "Gibraltar", "Montserrat", "TurksandCaicosIslands", "Bermuda", "Estonia", "Austria",
    "Netherlands", "NetherlandsAntilles", "Curaçao", "SintMaarten", "Aruba", "Kazakhstan",
    "Cyprus", "Greece", "Kyrgyzstan", "Croatia", "Kosovo", "SanMarino", "Georgia", "Switzerland",
    "Sweden", "Spain", "Slovakia", "Slovenia", "Serbia", "Tajikistan", "Czechia", "Denmark",
    "FaroeIslands", "Germany", "Turkmenistan", "Norway", "HolySee", "Hungary", "Finland",
    "France", "NewCaledonia", "Reunion", "Guadeloupe", "Martinique", "FrenchGuiana", "Tahiti",
    "Bulgaria", "Belarus", "Belgium", "Poland", "Herzegovina", "Portugal", "NorthMacedonia",
    "Malta", "Monaco", "Moldova", "Montenegro", "Latvia", "Liechtenstein", "Lithuania",
    "Romania", "Luxembourg", "Russia", "Afghanistan", "UnitedArabEmirates", "Yemen", "Israel",
    "Iraq", "Iran", "Oman", "Qatar", "Kuwait", "SaudiArabia", "Syria", "Turkey", "Bahrain",
    "Jordan", "Lebanon", "PalestinianAuthority", "Algeria", "Angola", "Uganda", "Egypt",
    "Ethiopia", "Eritrea", "Ghana", "CaboVerde", "Gabon", "Cameroon", "GambiaThe", "Guinea",
    "GuineaBissau", "Kenya", "CôtedIvoire", "Comoros", "Congo_Brazzaville", "Congo_Kinshasa",
    "SaoTomeandPrincipe", "Zambia", "SierraLeone", "Djibouti", "Zimbabwe", "Sudan", "Eswatini",
    "Seychelles", "EquatorialGuinea", "Senegal", "Somalia", "Tanzania", "Chad",
    "CentralAfricanRepublic", "Tunisia", "Togo", "Nigeria", "Namibia", "Niger", "BurkinaFaso",
    "Burundi", "Benin", "ofBotswana", "Madagascar", "Malawi", "Mali", "SouthAfrica",
    "SouthSudan", "Mozambique", "Mauritius", "Mauritania", "Morocco", "Libya", "Liberia",
    "Rwanda", "Lesotho", "Othercountriesandregions");
