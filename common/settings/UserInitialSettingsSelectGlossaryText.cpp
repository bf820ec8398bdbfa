/*
 * Puts localised text on labels: the key authored on the component serves as a row number in a
 * sheet of UserInitialSettingsDefine, and CommonSettingsSaveData::s_language picks the language
 * within that row. The language is read when Set runs, so a later change shows only after another
 * Set.
 */
#include "common/settings/UserInitialSettingsSelectGlossaryText.h"

#include "common/settings/CommonSettingsSaveData.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Text.h"

void UserInitialSettingsSelectGlossaryText::Reflect(engine::Reflector& r) {
    Behaviour::Reflect(r);
    r.Field("m_glossary", m_glossary);
}

void UserInitialSettingsSelectGlossaryText::Set() {
    auto define = UserInitialSettingsDefine::instance();
    if (!define) return;  // the asset store has said why
    const auto& sheet = define->glossaryInfo().GlossarySheet;
    // The cast turns a negative key into a huge row number, so the single comparison below rejects
    // both ends.
    const auto row = static_cast<size_t>(m_glossary);
    if (row >= sheet.size()) {
        engine::Log::Line("UserInitialSettingsSelectGlossaryText '", gameObject().path(),
                          "': text key ", static_cast<int>(m_glossary),
                          " has no row in the glossary sheet; the authored text stays");
        return;
    }
    if (auto* label = gameObject().GetComponent<engine::Text>())
        label->SetText(sheet[row].Text(CommonSettingsSaveData::s_language));
}

void UserInitialSettingsSelectCountryText::Reflect(engine::Reflector& r) {
    Behaviour::Reflect(r);
    r.Field("m_country", m_country);
}

void UserInitialSettingsSelectCountryText::Set() {
    auto define = UserInitialSettingsDefine::instance();
    if (!define) return;
    const auto& rows = define->countryInfo().CountryInfos;
    const auto row = static_cast<size_t>(m_country);
    // A country without a row keeps its authored text, here with no log line.
    if (row >= rows.size()) return;
    const std::string& name = rows[row].Name(CommonSettingsSaveData::s_language);
    // An empty translation falls back to the English name instead of blanking the label.
    if (auto* label = gameObject().GetComponent<engine::Text>())
        label->SetText(name.empty() ? rows[row].english : name);
}
