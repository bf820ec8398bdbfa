#pragma once
// Dropdown: a choice among text options. A tap (or Return/Space while selected) opens a list of
// the options over everything else; tapping an option selects it and closes the list, tapping
// outside the list closes it unchanged.
//
// The list is built when it opens, as a child of the dropdown's root canvas with a canvas of its
// own sorted 30000 above it: a full-screen transparent blocker, then a panel under the dropdown
// (above it when there is no room below) holding a scroll view of `itemHeight`-high rows, at
// most `maxVisibleItems` of them visible. It is destroyed when it closes.
#include <string>
#include <vector>

#include "engine/ui/Listeners.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Text;

class Dropdown : public Selectable, public IPointerClickHandler, public IKeyDownHandler {
    ENGINE_COMPONENT(Dropdown)
public:
    void Reflect(Reflector& r) override;

    const std::vector<std::string>& options() const { return m_options; }
    /// Replaces the options; the value is clamped into the new range without a notification.
    void SetOptions(std::vector<std::string> options);
    void AddOptions(const std::vector<std::string>& options);
    void ClearOptions();

    /// Index of the selected option; 0 when there are none.
    int value() const { return m_value; }
    /// Clamps into the options; fires onValueChanged when that changes the value.
    void SetValue(int value);
    void SetValueWithoutNotify(int value);

    /// The label showing the selected option.
    Text* captionText() const;
    void SetCaptionText(Text* text);
    /// Writes the selected option into the caption.
    void RefreshShownValue();

    void Show();
    void Hide();
    bool isExpanded() const { return static_cast<bool>(m_list); }
    /// The open list's root object, or nullptr (tools and tests).
    GameObject* list() const { return m_list.get(); }

    /// Fired with the new index once per change: from SetValue, or in the input phase of the tap
    /// on an option (after the list started closing). A listener may destroy the dropdown.
    Listeners<int>& onValueChanged() { return m_onValueChanged; }

    void OnPointerClick(PointerEventData& e) override;
    void OnKeyDown(KeyEventData& e) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    int Clamped(int v) const;
    void Choose(int index);

    std::vector<std::string> m_options;
    int m_value = 0;
    Ref<Text> m_captionText;
    float m_itemHeight = 60.0f;
    int m_maxVisibleItems = 5;
    float m_fontSize = 28.0f;
    Color m_listColor{0.96f, 0.96f, 0.96f, 1.0f};
    Color m_itemColor{1.0f, 1.0f, 1.0f, 1.0f};
    Color m_selectedColor{0.80f, 0.88f, 1.0f, 1.0f};
    Color m_itemTextColor{0.1f, 0.1f, 0.1f, 1.0f};
    Ref<GameObject> m_list;
    Listeners<int> m_onValueChanged;
};

}  // namespace engine
