/*
 * Loads the first-run flow's definition asset and answers lookups in it by number. The top-level
 * Reflect reads the plain lists and hands each sheet to ReadSheet, which checks the header and the
 * row widths before moving cells into entity members by position. Enumeration values later serve
 * as row and column indexes, so the column lists, the cell arrays and the enumerations have to
 * change together. Lookups by language fall back to English_us for a number out of range, while a
 * malformed sheet is reported through the load context.
 */
#include "common/settings/UserInitialSettingsDefine.h"

#include <string_view>

#include "engine/assets/AssetStore.h"

namespace {

using Define = UserInitialSettingsDefine;
constexpr auto& kGlossaryNames = engine::EnumNames<Define::Glossary>::kNames;
constexpr auto& kCountryNames = engine::EnumNames<Define::Country>::kNames;

// Column order of the authored sheets; the header of each sheet must list exactly these.
constexpr std::array<std::string_view, 21> kGlossaryColumns = {
    "key",     "japan",          "english_us", "english_gb",     "french",     "german",
    "italian", "spanish",        "spanish_mexico", "portuguese", "portuguese_brazil", "dutch",
    "greek",   "russian",        "swedish",    "turkish",        "arabic",     "korean",
    "chinese_simple", "chinese", "indonesian"};
// This order is the sheet's own and does not follow SaveLanguage, which is why Name keeps a
// separate table. CountryCells must list its members in exactly this order.
constexpr std::array<std::string_view, 25> kCountryColumns = {
    "japan",   "english",  "isFlag",  "isCountry",      "eea",     "english_us_long", "english_us",
    "arabic",  "italian",  "indonesian", "dutch",       "greek",   "swedish",  "spanish_mexico",
    "spanish", "german",   "turkish", "french",         "portuguese_brazil", "portuguese",
    "russian", "english_uk", "chinese_simple", "korean", "chinese"};

// The order serves two purposes: it is the sheet's column order without "key", used while loading,
// and it is SaveLanguage order, used by Text. All members are strings, so the compiler would
// accept two swapped entries and the texts would land under the wrong language.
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
    // An error that is already recorded ends the read here, so the checks below do not add a
    // second one for the same load.
    if (!ctx || ctx->failed) return;
    if (columns.size() != N)
        return ctx->Error(r.pointer() + "/columns",
                          "the " + std::to_string(N) + " column names of this sheet");
    // Cells are later assigned purely by position, so the header has to match in order as well as
    // in content. Without this check, two exchanged language columns would load with their texts
    // swapped.
    for (size_t c = 0; c < N; ++c)
        if (columns[c] != expected[c])
            return ctx->Error(r.pointer() + "/columns/" + std::to_string(c),
                              "the column \"" + std::string(expected[c]) + "\", found \"" +
                                  columns[c] + "\"");
    // Any earlier content is replaced, not appended to. If a later row fails, the rows before it
    // stay filled and the rest stay blank, so only the context's failed flag tells whether the
    // sheet is usable.
    rows.assign(table.size(), Entity{});
    for (size_t i = 0; i < table.size(); ++i) {
        const std::string at = r.pointer() + "/" + rowsName + "/" + std::to_string(i);
        if (table[i].size() != N)
            return ctx->Error(at, "a row of " + std::to_string(N) + " cells, found " +
                                      std::to_string(table[i].size()));
        // The row check runs before the cells are moved out, because it still needs to read them.
        if (!checkRow(i, table[i], at)) return;
        auto targets = cells(rows[i]);
        // Targets leave out the skipped cells. With the glossary's skip of 1, cell 1 (japan) goes
        // to target 0 and cell 20 (indonesian) to target 19; the country sheet skips none, so both
        // indexes agree.
        for (size_t c = skip; c < N; ++c) *targets[c - skip] = std::move(table[i][c]);
    }
}

}  // namespace

const std::string& UserInitialSettingsDefine::GlossaryItemEntity::Text(int32_t language) const {
    // GlossaryCells hands out mutable pointers for loading, hence the cast; nothing is written
    // through them here.
    auto cells = GlossaryCells(const_cast<GlossaryItemEntity&>(*this));
    if (language < 0 || language >= static_cast<int32_t>(SaveLanguage::Max))
        language = static_cast<int32_t>(SaveLanguage::English_us);
    return *cells[static_cast<size_t>(language)];
}

const std::string& UserInitialSettingsDefine::CountryItemEntity::Name(int32_t language) const {
    // Indexed by SaveLanguage, with english_uk serving English_gb. CountryCells could not stand in
    // for it: French is 3, and entry 3 there is isCountry.
    const std::array<const std::string*, 20> byLanguage = {
        &japan,   &english_us, &english_uk, &french,  &german,         &italian, &spanish,
        &spanish_mexico, &portuguese, &portuguese_brazil, &dutch, &greek, &russian, &swedish,
        &turkish, &arabic,     &korean,     &chinese_simple, &chinese, &indonesian};
    if (language < 0 || language >= static_cast<int32_t>(SaveLanguage::Max))
        language = static_cast<int32_t>(SaveLanguage::English_us);
    return *byLanguage[static_cast<size_t>(language)];
}

void UserInitialSettingsDefine::LanguageChange::Reflect(engine::Reflector& r) {
    r.Field("systemLanguage", systemLanguage);
    r.Field("tarvinLanguage", tarvinLanguage);
}

void UserInitialSettingsDefine::GlossaryDefine::Reflect(engine::Reflector& r) {
    if (!r.reading()) return;  // snapshots and clones do not need the texts
    ReadSheet(r, "GlossarySheet", GlossarySheet, kGlossaryColumns, 1, GlossaryCells,
              [&](size_t i, const std::vector<std::string>& row, const std::string& at) {
                  // This has to come before the name comparison, since a 75th row would index past
                  // the end of the key names.
                  if (i >= kGlossaryNames.size()) {
                      r.context()->Error(at, "no more than 74 rows, one per text key");
                      return false;
                  }
                  if (row[0] != kGlossaryNames[i]) {
                      r.context()->Error(at + "/0", "the key \"" + std::string(kGlossaryNames[i]) +
                                                        "\", found \"" +
                                                        row[0] + "\"");
                      return false;
                  }
                  return true;
              });
    // The row check sees only rows that exist, so a sheet cut off after 70 correct rows passes it
    // and is caught here. Testing the failed flag first keeps the earlier, more precise error as
    // the only one.
    if (!r.context()->failed && GlossarySheet.size() != kGlossaryNames.size())
        r.context()->Error(r.pointer() + "/GlossarySheet", "74 rows, one per text key, found " +
                                                               std::to_string(GlossarySheet.size()));
}

void UserInitialSettingsDefine::CountryDefine::Reflect(engine::Reflector& r) {
    if (!r.reading()) return;
    // Rows are not compared with the Country names; apart from the header, only width and count
    // are checked. Whoever edits the sheet must therefore keep row i describing Country value i.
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
    // Position is the only link between a name and its USState value, so a short list would leave
    // the last states without an entry. The count includes Unknown at index 0.
    if (r.reading() && ctx && !ctx->failed &&
        m_usStateNames.size() != static_cast<size_t>(USState::Max))
        ctx->Error(r.pointer() + "/m_usStateNames",
                   "58 names, one per US state value, found " +
                       std::to_string(m_usStateNames.size()));
}

std::string_view UserInitialSettingsDefine::LanguageColumn(int32_t language) {
    if (language < 0 || language >= static_cast<int32_t>(SaveLanguage::Max))
        language = static_cast<int32_t>(SaveLanguage::English_us);
    // German is 4 and yields column 5, "german". The view points into a constant array, so it
    // stays valid for the whole run.
    return kGlossaryColumns[static_cast<size_t>(language) + 1];  // after "key"
}

UserInitialSettingsDefine::SaveLanguage UserInitialSettingsDefine::LanguageForSystem(
    std::string_view systemLanguage) const {
    // The comparison is exact, case included, and the first matching entry wins if a system
    // language is listed twice.
    for (const LanguageChange& pair : m_languageChange)
        if (pair.systemLanguage == systemLanguage) return pair.tarvinLanguage;
    return SaveLanguage::English_us;
}

std::shared_ptr<const UserInitialSettingsDefine> UserInitialSettingsDefine::instance() {
    // Weak, so that the asset store decides how long the asset lives; while anyone holds it no
    // second load happens.
    static std::weak_ptr<const UserInitialSettingsDefine> s_instance;
    if (auto held = s_instance.lock()) return held;
    auto loaded =
        engine::AssetStore::Load<UserInitialSettingsDefine>("LumoCommon/UserInitialSettingsDefine");
    // A failed load stores an empty pointer, so the next call tries again. Callers must keep the
    // returned pointer for as long as they use references taken from the asset, because the static
    // one does not keep it alive.
    s_instance = loaded;
    return loaded;
}
