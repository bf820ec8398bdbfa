#pragma once
// The settings menu's own texts: one sheet, one row per text key and one column per text
// language, in the column order of the first-run glossary, so the menu speaks the stored
// language (CommonSettingsSaveData::s_language) without borrowing the glossary.
//
//   RegulationUITextDefine  the sheet, asset "LumoCommon/RegulationUITextDefine"
//   RegulationUIText        a label's key; Set writes its cell into the Text on its object
//
// The menu sets every label when it opens (RegulationUIManager::Play), and a document sets its
// own when it is created (CommonEmbeddedPage::CreateHidden), hidden parts included.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Reflect.h"
#include "engine/core/Behaviour.h"

namespace engine {
class GameObject;
}

class RegulationUITextDefine {
public:
    /// The text keys; the sheet's row i holds key i, beginning with its name.
    enum class Key : int32_t {
        Settings,
        Sound,
        Vibration,
        Privacy_Setting,
        Legal_and_Privacy,
        Contact_us,
        Advertising_on_Android,
        Close,
        You_agreed_to_the_terms_on,
        Terms_of_Use,
        CA_Addendum,
        Licenses,
        Privacy_Policy,
        Questions_and_FAQ,
        Back,
        Use_your_data_for_advertising,
        We_will_use_your_data_to_customize_the_notices,
        Opt_in,
        Advertising_identifier,
        Copy,
        Copied,
        The_link_cannot_be_opened,
        Max
    };

    /// The texts of one key, by SaveLanguage number.
    using Row = std::array<std::string, 20>;

    /// The loaded asset, loaded from the asset store when none is held; nullptr when it is
    /// missing or malformed (the asset store has said why in one line).
    static std::shared_ptr<const RegulationUITextDefine> instance();

    /// The cell of `key` in `language` (a SaveLanguage number; English (United States) for any
    /// other number). Never empty: loading refuses an empty cell.
    const std::string& Text(Key key, int32_t language) const;

    /// Reads the sheet strictly: the 21 column names, one row per key in key order, 21 cells a
    /// row, none empty; the first that does not line up is named with its JSON pointer.
    void Reflect(engine::Reflector& r);

private:
    std::vector<Row> m_textSheet;  ///< row i: Key i
};

ENGINE_ENUM_NAMES(RegulationUITextDefine::Key, "Settings", "Sound", "Vibration",
                  "Privacy_Setting", "Legal_and_Privacy", "Contact_us", "Advertising_on_Android",
                  "Close", "You_agreed_to_the_terms_on", "Terms_of_Use", "CA_Addendum",
                  "Licenses", "Privacy_Policy", "Questions_and_FAQ", "Back",
                  "Use_your_data_for_advertising",
                  "We_will_use_your_data_to_customize_the_notices", "Opt_in",
                  "Advertising_identifier", "Copy", "Copied", "The_link_cannot_be_opened");

/// A label of the menu or of a document whose text comes from the menu's sheet.
class RegulationUIText : public engine::Behaviour {
    ENGINE_COMPONENT(RegulationUIText)
public:
    /// Sets the Text on this object to the key's cell in the stored language. Without the
    /// sheet (the asset store has said why) the authored text stays.
    void Set();
    /// Set on every such label under `root`, hidden ones included.
    static void SetAll(engine::GameObject& root);

    RegulationUITextDefine::Key key() const { return m_key; }
    void Reflect(engine::Reflector& r) override;

private:
    RegulationUITextDefine::Key m_key = RegulationUITextDefine::Key::Settings;  ///< authored
};
