#pragma once
// Labels of the first-run pages whose text comes from the definition asset's sheets in the stored
// language (CommonSettingsSaveData::s_language):
//   UserInitialSettingsSelectGlossaryText  a glossary key's text
//   UserInitialSettingsSelectCountryText   a country's name from the country sheet
// The pages call Set once, when a page first starts; the text is not refreshed afterwards.
#include "common/settings/UserInitialSettingsDefine.h"
#include "engine/core/Behaviour.h"

class UserInitialSettingsSelectGlossaryText : public engine::Behaviour {
    ENGINE_COMPONENT(UserInitialSettingsSelectGlossaryText)
public:
    /// Sets the Text of this object to the glossary cell of m_glossary in the stored language
    /// (english_us for a language number outside 0..19), empty cells included. A key with no row
    /// leaves the authored text and says so in one line.
    void Set();

    UserInitialSettingsDefine::Glossary glossary() const { return m_glossary; }
    void SetGlossary(UserInitialSettingsDefine::Glossary key) { m_glossary = key; }

    void Reflect(engine::Reflector& r) override;

private:
    /// The label's key, authored in the page design.
    UserInitialSettingsDefine::Glossary m_glossary = UserInitialSettingsDefine::Glossary::Terms_of_Use;
};

class UserInitialSettingsSelectCountryText : public engine::Behaviour {
    ENGINE_COMPONENT(UserInitialSettingsSelectCountryText)
public:
    /// Sets the Text of this object to the country sheet's name of m_country in the stored
    /// language's column; an empty cell falls back to the English name.
    void Set();
    void Reflect(engine::Reflector& r) override;

private:
    UserInitialSettingsDefine::Country m_country = UserInitialSettingsDefine::Country::UnitedStates;
};
