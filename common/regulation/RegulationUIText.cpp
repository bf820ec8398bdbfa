/*
 * Loads the menu's text table, checks it against the compiled key and language lists, and writes
 * its cells into labels. A label's Set takes the shared sheet from instance(), looks up its own
 * key in the stored language and hands the text to the Text component on the same object. Reflect
 * does the checking during loading, which lets the lookup index rows and columns by number alone.
 * Settings must be loaded before labels are set, because Set reads s_language at that moment and
 * does not follow later changes.
 */
#include "common/regulation/RegulationUIText.h"

#include <string_view>

#include "common/settings/CommonSettingsSaveData.h"
#include "common/settings/UserInitialSettingsDefine.h"
#include "engine/assets/AssetStore.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"

namespace {

using Key = RegulationUITextDefine::Key;
constexpr auto& kKeyNames = engine::EnumNames<Key>::kNames;
// 20, the width of Row; a row in the asset has 21 cells because the key name comes first.
constexpr size_t kLanguages = std::tuple_size_v<RegulationUITextDefine::Row>;

}  // namespace

std::shared_ptr<const RegulationUITextDefine> RegulationUITextDefine::instance() {
    // Weak, as the other definitions: the asset store decides how long the sheet lives.
    static std::weak_ptr<const RegulationUITextDefine> s_instance;
    // A failed load leaves the weak pointer empty, so the next call tries again.
    if (auto held = s_instance.lock()) return held;
    auto loaded = engine::AssetStore::Load<RegulationUITextDefine>(
        "LumoCommon/RegulationUITextDefine");
    s_instance = loaded;
    return loaded;
}

// `key` is not range-checked and must be below Max. The result refers into the sheet, so the
// caller must hold the shared pointer while using it, as Set does. Languages 0 to 19 are used as
// given; -1 or 20 falls back to English.
const std::string& RegulationUITextDefine::Text(Key key, int32_t language) const {
    if (language < 0 || language >= static_cast<int32_t>(kLanguages))
        language = static_cast<int32_t>(UserInitialSettingsDefine::SaveLanguage::English_us);
    return m_textSheet[static_cast<size_t>(key)][static_cast<size_t>(language)];
}

void RegulationUITextDefine::Reflect(engine::Reflector& r) {
    if (!r.reading()) return;  // snapshots and clones do not need the texts
    std::vector<std::string> columns;
    std::vector<std::vector<std::string>> table;
    r.Field("columns", columns);
    r.Field("m_textSheet", table);
    engine::LoadContext* ctx = r.context();
    if (!ctx || ctx->failed) return;
    const size_t width = kLanguages + 1;
    if (columns.size() != width)
        return ctx->Error(r.pointer() + "/columns", "the 21 column names of this sheet");
    for (size_t c = 0; c < width; ++c) {
        // Column c belongs to language c - 1: column 1 is language 0, column 20 is language 19.
        const std::string_view expected =
            c == 0 ? std::string_view("key")
                   : UserInitialSettingsDefine::LanguageColumn(static_cast<int32_t>(c - 1));
        if (columns[c] != expected)
            return ctx->Error(r.pointer() + "/columns/" + std::to_string(c),
                              "the column \"" + std::string(expected) + "\", found \"" +
                                  columns[c] + "\"");
    }
    if (table.size() != kKeyNames.size())
        return ctx->Error(r.pointer() + "/m_textSheet",
                          std::to_string(kKeyNames.size()) + " rows, one per text key, found " +
                              std::to_string(table.size()));
    m_textSheet.assign(table.size(), Row{});
    for (size_t i = 0; i < table.size(); ++i) {
        const std::string at = r.pointer() + "/m_textSheet/" + std::to_string(i);
        // The width is tested first because the key and the texts are then read by index.
        if (table[i].size() != width)
            return ctx->Error(at, "a row of 21 cells, found " + std::to_string(table[i].size()));
        if (table[i][0] != kKeyNames[i])
            return ctx->Error(at + "/0", "the key \"" + std::string(kKeyNames[i]) +
                                             "\", found \"" + table[i][0] + "\"");
        for (size_t c = 1; c < width; ++c) {
            // A blank cell would show a blank button; every language must say something.
            if (table[i][c].empty())
                return ctx->Error(at + "/" + std::to_string(c),
                                  "the " + std::string(columns[c]) + " text, found none");
            // The key cell is dropped, so cell 5 of row 3 lands in m_textSheet[3][4].
            m_textSheet[i][c - 1] = std::move(table[i][c]);
        }
    }
}

void RegulationUIText::Reflect(engine::Reflector& r) {
    Behaviour::Reflect(r);
    r.Field("m_key", m_key);
}

void RegulationUIText::Set() {
    const std::shared_ptr<const RegulationUITextDefine> define = RegulationUITextDefine::instance();
    if (!define) return;
    if (auto* label = gameObject().GetComponent<engine::Text>())
        label->SetText(define->Text(m_key, CommonSettingsSaveData::s_language));
}

void RegulationUIText::SetAll(engine::GameObject& root) {
    std::vector<RegulationUIText*> labels;
    root.GetComponentsInChildren(labels, true);
    for (RegulationUIText* label : labels) label->Set();
}
