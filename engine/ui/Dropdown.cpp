/*
 * Keeps a selected index into a list of strings, mirrors the chosen string in a caption label, and
 * builds a popup of tappable rows on demand. A click or key leads to Show, which creates the popup
 * under the root canvas; a row's tap goes through Choose to Hide and then SetValue, which
 * refreshes the caption and notifies listeners. The index stays within the options, or at 0 when
 * there are none, so the caption can index them directly. The reference to the popup doubles as
 * the expanded state, which Show sets last and Hide clears first.
 */
#include "engine/ui/Dropdown.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"

namespace engine {
namespace {

// Added to the root canvas's own order: a root at 5 puts its list at 30005, in front of another
// canvas at 29000.
constexpr int kListSortingOffset = 30000;

RectTransform& AddRect(GameObject& parent, const char* name) {
    GameObject& go = GameObject::Create(name, &parent.transform());
    return go.AddComponent<RectTransform>();
}

/// Full width of the parent, `height` high, its top `top` below the parent's top.
void TopRow(RectTransform& rt, float top, float height) {
    // Both anchors sit on the parent's top edge, so a zero width delta means full width. Y grows
    // upwards, hence the minus: row 2 of 60-unit rows has top 120 and is placed at y -120.
    rt.SetAnchors({0.0f, 1.0f}, {1.0f, 1.0f});
    rt.SetPivot({0.5f, 1.0f});
    rt.SetSizeDelta({0.0f, height});
    rt.SetAnchoredPosition({0.0f, -top});
}

}  // namespace

void Dropdown::Reflect(Reflector& r) {
    Selectable::Reflect(r);
    r.Field("options", m_options);
    r.Field("value", m_value);
    r.Field("captionText", m_captionText);
    r.Field("itemHeight", m_itemHeight);
    r.Field("maxVisibleItems", m_maxVisibleItems);
    r.Field("fontSize", m_fontSize);
    r.Field("listColor", m_listColor);
    r.Field("itemColor", m_itemColor);
    r.Field("selectedColor", m_selectedColor);
    r.Field("itemTextColor", m_itemTextColor);
    // Loaded data gets the same limits the setters and Show rely on. At least one visible item is
    // required because Show passes this maximum to std::clamp with a lower bound of 1, and
    // std::clamp is undefined when the bounds cross.
    if (r.reading()) {
        m_value = Clamped(m_value);
        m_itemHeight = std::max(m_itemHeight, 1.0f);
        m_maxVisibleItems = std::max(m_maxVisibleItems, 1);
    }
}

void Dropdown::OnEnable() {
    Selectable::OnEnable();
    // Reflect changes the options and value without touching the caption, so it is brought up to
    // date here.
    RefreshShownValue();
}

void Dropdown::OnDisable() {
    Hide();
    Selectable::OnDisable();
}

int Dropdown::Clamped(int v) const {
    // Without this return the upper bound would be -1, below the lower one. With three options, 7
    // becomes 2 and -1 becomes 0.
    if (m_options.empty()) return 0;
    return std::clamp(v, 0, static_cast<int>(m_options.size()) - 1);
}

void Dropdown::SetOptions(std::vector<std::string> options) {
    m_options = std::move(options);
    m_value = Clamped(m_value);
    RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<std::string>& options) {
    // Appending leaves existing indices valid, so the value needs no clamp.
    m_options.insert(m_options.end(), options.begin(), options.end());
    RefreshShownValue();
}

void Dropdown::ClearOptions() {
    m_options.clear();
    m_value = 0;
    RefreshShownValue();
}

void Dropdown::SetValue(int value) {
    const int v = Clamped(value);
    if (v == m_value) return;
    m_value = v;
    RefreshShownValue();
    // Last, because a listener may destroy the dropdown; the caption already shows the new option
    // by then.
    m_onValueChanged.Invoke(v);
}

void Dropdown::SetValueWithoutNotify(int value) {
    m_value = Clamped(value);
    RefreshShownValue();
}

Text* Dropdown::captionText() const {
    return m_captionText.get();
}

void Dropdown::SetCaptionText(Text* text) {
    m_captionText = text;
    RefreshShownValue();
}

void Dropdown::RefreshShownValue() {
    if (Text* caption = m_captionText.get())
        caption->SetText(m_options.empty() ? std::string() : m_options[size_t(m_value)]);
}

void Dropdown::OnPointerClick(PointerEventData&) {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    if (isExpanded())
        Hide();
    else
        Show();
}

void Dropdown::OnKeyDown(KeyEventData& e) {
    if (e.key != Key::Return && e.key != Key::Space) return;
    // Return and Space count as consumed even when the list does not open.
    e.used = true;
    if (isActiveAndEnabled() && IsInteractable() && !isExpanded()) Show();
}

void Dropdown::Choose(int index) {
    // Closing first lets listeners see a collapsed dropdown. Nothing may touch members after
    // SetValue, whose listeners can destroy this object.
    Hide();
    SetValue(index);
}

void Dropdown::Show() {
    if (isExpanded() || !isActiveAndEnabled()) return;
    RectTransform* own = gameObject().GetComponent<RectTransform>();
    Canvas* root = own ? own->canvas() : nullptr;
    std::array<Vec2, 4> screen;
    if (!root || !root->mapped() || !own->GetScreenCorners(screen)) {
        Log::Line("Dropdown '", gameObject().name(),
                  "': not laid out on a shown canvas yet; the list does not open");
        return;
    }
    // The dropdown's corners in the root canvas's space, where the list is placed.
    const Mat4& toCanvas = own->localToCanvas();
    const Rect& r = own->rect();
    const Vec2 bottomLeft(toCanvas * Vec4(r.x, r.y, 0.0f, 1.0f));
    const Vec2 topLeft(toCanvas * Vec4(r.x, r.yMax(), 0.0f, 1.0f));
    const Rect canvasRect = root->gameObject().GetComponent<RectTransform>()->rect();

    const int count = static_cast<int>(m_options.size());
    // Eight 60-unit options with a maximum of 5 give a 300-unit panel over 480 units of content.
    // No options still give a panel one row high.
    const float listHeight =
        m_itemHeight * static_cast<float>(std::clamp(count, 1, m_maxVisibleItems));
    // Opens above only when the list does not fit below and does fit above. On a canvas spanning y
    // -540 to 540, a 300-unit list from a bottom edge at -300 would reach -600; from a top edge at
    // -240 it ends at 60, so it goes above. If neither side fits, it goes below.
    const bool below =
        bottomLeft.y - listHeight >= canvasRect.y || topLeft.y + listHeight > canvasRect.yMax();

    GameObject& popup = GameObject::Create("Dropdown List", &root->transform());
    popup.AddComponent<RectTransform>().Stretch();
    Canvas& layer = popup.AddComponent<Canvas>();
    layer.SetOverrideSorting(true);
    layer.SetSortingOrder(root->sortingOrder() + kListSortingOffset);

    // Taps beside the list close it and reach nothing behind.
    RectTransform& blocker = AddRect(popup, "Blocker");
    blocker.Stretch();
    blocker.gameObject().AddComponent<Image>().SetColor({0.0f, 0.0f, 0.0f, 0.0f});
    // The popup hangs under the root canvas, not under the dropdown, so its listeners hold a Ref
    // and check it instead of capturing the raw pointer.
    Ref<Dropdown> self(this);
    blocker.gameObject().AddComponent<Button>().onClick().AddListener([self] {
        if (Dropdown* d = self.get()) d->Hide();
    });

    // Created after the blocker, so it lies later in the hierarchy and wins the raycast where the
    // two overlap.
    RectTransform& panel = AddRect(popup, "List");
    panel.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    panel.SetPivot({0.0f, below ? 1.0f : 0.0f});
    // The length of the matrix's first column is the horizontal scale: a 200-unit dropdown scaled
    // by 2 gets a 400-unit panel. The height stays in canvas units.
    panel.SetSizeDelta({r.width * glm::length(Vec3(toCanvas[0])), listHeight});
    panel.SetAnchoredPosition(below ? bottomLeft : topLeft);
    panel.gameObject().AddComponent<Image>().SetColor(m_listColor);
    RectTransform& viewport = AddRect(panel.gameObject(), "Viewport");
    viewport.Stretch();
    viewport.gameObject().AddComponent<RectMask>();
    RectTransform& content = AddRect(viewport.gameObject(), "Content");
    TopRow(content, 0.0f, m_itemHeight * static_cast<float>(count));
    ScrollRect& scroll = panel.gameObject().AddComponent<ScrollRect>();
    scroll.SetViewport(&viewport);
    scroll.SetContent(&content);
    scroll.SetMovementType(MovementType::Clamped);

    for (int i = 0; i < count; ++i) {
        RectTransform& item = AddRect(content.gameObject(), "Item");
        item.gameObject().SetName("Item " + std::to_string(i));
        TopRow(item, m_itemHeight * static_cast<float>(i), m_itemHeight);
        Image& back = item.gameObject().AddComponent<Image>();
        back.SetColor(i == m_value ? m_selectedColor : m_itemColor);
        // The index is captured by value, since the loop variable is gone when a tap arrives.
        item.gameObject().AddComponent<Button>().onClick().AddListener([self, i] {
            if (Dropdown* d = self.get()) d->Choose(i);
        });
        RectTransform& labelRect = AddRect(item.gameObject(), "Label");
        labelRect.Stretch();
        // Over stretched anchors a negative delta shrinks the label, here to 40 units less than
        // the row's width.
        labelRect.SetSizeDelta({-40.0f, 0.0f});
        Text& label = labelRect.gameObject().AddComponent<Text>();
        label.SetRaycastTarget(false);
        label.SetText(m_options[size_t(i)]);
        label.SetRichText(false);
        label.SetFontSize(m_fontSize);
        label.SetColor(m_itemTextColor);
        label.SetAlignment(TextAnchor::MiddleLeft);
        label.SetWrap(false);
    }
    m_list = &popup;
}

void Dropdown::Hide() {
    GameObject* list = m_list.get();
    // Cleared before teardown, so isExpanded is false at once and a second Hide returns early.
    m_list = nullptr;
    if (!list) return;
    // Out of raycasts and drawing at once; the objects go at the end of the frame.
    list->SetActive(false);
    Destroy(*list);
}

}  // namespace engine
