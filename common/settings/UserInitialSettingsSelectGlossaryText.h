#pragma once
// UserInitialSettingsSelectGlossaryText: turns the label on its object into the text of one
// glossary key in the stored language (CommonSettingsSaveData::s_language). The first-run pages
// call Set once, when a page first starts; the text is not refreshed afterwards.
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
