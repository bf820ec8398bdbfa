/*
 * Turns the scroll position of a list into a row number and stores that number as a US state or
 * part of a birth date. Every Init goes through Build, which makes the rows and places the content
 * without storing anything. Clicks, wheel, keys and slowing flicks then lead to snap, where Align
 * reads the row back from the scroll view and the derived Store writes it. The year and month
 * drums store first and then run a callback that can re-fit the day drum. That correction does not
 * call snap, so the drums cannot trigger each other in a loop.
 */
#include "common/settings/UserInitialSettingsDrumRoll.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "common/settings/CommonSettingsSaveData.h"
#include "common/settings/UserInitialSettingsDefine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/Calendar.h"
#include "engine/platform/SystemServices.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"

namespace {

int32_t CurrentYear() {
    return engine::SystemServices::Current().LocalNow().year;
}

// Clamping keeps the day count defined for a stored month such as 0 or 13, which count as January
// and December.
int32_t DaysOf(int32_t year, int32_t month) {
    // Stored values from elsewhere may be out of range; the month drum writes 1..12 only.
    month = std::clamp(month, 1, 12);
    return static_cast<int32_t>(engine::DaysInMonth(year, static_cast<unsigned>(month)));
}

// Anchors the row to the top edge of its parent and stretches it to the parent's width, so `top`
// is the distance down from that edge. Upward is positive, hence the minus sign. A row without a
// RectTransform is left as it is.
void PlaceRow(engine::GameObject& row, float top) {
    auto* rect = row.GetComponent<engine::RectTransform>();
    if (!rect) return;
    rect->SetAnchorMin({0.0f, 1.0f});
    rect->SetAnchorMax({1.0f, 1.0f});
    rect->SetPivot({0.5f, 1.0f});
    rect->SetSizeDelta({0.0f, UserInitialSettingsDrum::kRowHeight});
    rect->SetAnchoredPosition({0.0f, -top});
}

}  // namespace

// --- The family -------------------------------------------------------------------------------

float UserInitialSettingsDrum::RoundHalfEven(float value) {
    // nearbyint follows the current rounding mode, which is round-to-nearest-even by default.
    return static_cast<float>(std::nearbyint(static_cast<double>(value)));
}

void UserInitialSettingsDrum::Reflect(engine::Reflector& r) {
    Behaviour::Reflect(r);
    r.Field("m_stateText", m_stateText);
    r.Field("m_headerPrefab", m_headerPrefab);
    r.Field("m_content", m_content);
    r.Field("m_cacheScrollView", m_cacheScrollView);
    r.Field("m_max", m_max, engine::FieldUse::Runtime);
    r.Field("num", m_num, engine::FieldUse::Runtime);
    r.Field("m_isDrag", m_isDrag, engine::FieldUse::Runtime);
}

// Looks the scroll view up on first use and keeps it. The result is null when this object has no
// ScrollRect, so callers test it.
engine::ScrollRect* UserInitialSettingsDrum::scrollView() {
    if (!m_cacheScrollView) m_cacheScrollView = gameObject().GetComponent<engine::ScrollRect>();
    // The drum turns by whole rows on the wheel itself; the scroll view must not also move.
    if (engine::ScrollRect* view = m_cacheScrollView.get()) view->SetScrollSensitivity(0.0f);
    return m_cacheScrollView.get();
}

// Works through the scroll view rather than setting m_num directly: it moves the view to the
// target row and lets snap read the row back and store it. At either end the target stays on the
// last reachable row, and Store still runs.
void UserInitialSettingsDrum::Turn(int32_t rows) {
    engine::ScrollRect* view = scrollView();
    if (!view || m_isDrag) return;
    // Brings m_num up to date first, because a drum that is still moving may have left the row it
    // last settled on.
    Align();
    const int32_t last = static_cast<int32_t>(m_max);
    const int32_t target = std::clamp(m_num + rows, 0, std::max(last, 0));
    // Leftover flick velocity would carry the drum away from the row chosen here.
    view->StopMovement();
    // A settled drum's normalized position counts rows from the bottom: 1 shows row 0.
    view->SetVerticalNormalizedPosition(m_max > 0.0f ? (m_max - float(target)) / m_max : 1.0f);
    snap();
}

// Small deltas that round to zero leave the event unused, while 0.5 already counts as one notch
// because lround rounds halves away from zero.
void UserInitialSettingsDrum::OnScroll(engine::PointerEventData& e) {
    // Away from the user shows the row above.
    const int32_t notches = static_cast<int32_t>(std::lround(e.scrollDelta));
    if (notches == 0) return;
    Turn(-notches);
    e.used = true;
}

void UserInitialSettingsDrum::OnKeyDown(engine::KeyEventData& e) {
    if (e.key != engine::Key::Up && e.key != engine::Key::Down) return;
    Turn(e.key == engine::Key::Up ? -1 : 1);
    e.used = true;
}

// Replaces all rows under m_content with a spacer, one row per text and another spacer. Child
// order is what LayoutRows stacks by, so the spacers must be created first and last. `num` and
// `max` are taken as given, without a check against the number of texts.
void UserInitialSettingsDrum::Build(const std::vector<std::string>& texts, int32_t num,
                                    float max) {
    scrollView();
    // Cleared before the content check, so a failed build leaves no references to earlier rows.
    m_rows.clear();
    engine::GameObject* content = m_content.get();
    if (!content) {
        engine::Log::Line(TypeName(), " '", gameObject().path(),
                          "': m_content is not set; the drum has no rows");
        return;
    }
    // Old rows leave at once (hidden) so that this frame's layout and raycasts ignore them;
    // destruction follows at the end of the frame.
    std::vector<engine::GameObject*> old;
    // The children are collected before any is destroyed, so the loop does not depend on a child
    // list that is changing.
    for (int i = 0; i < content->transform().childCount(); ++i)
        old.push_back(&content->transform().GetChild(i)->gameObject());
    for (engine::GameObject* child : old) {
        child->SetActive(false);
        engine::Destroy(*child);
    }
    engine::Instantiate(m_headerPrefab, &content->transform());
    for (const std::string& text : texts) {
        engine::GameObject* row = engine::Instantiate(m_stateText, &content->transform());
        if (!row) break;  // the template's failure is already in the log
        if (auto* label = row->GetComponentInChildren<engine::Text>(true)) label->SetText(text);
        // Holds text rows only, so index 0 is the first value and not the spacer.
        m_rows.emplace_back(row);
    }
    engine::Instantiate(m_headerPrefab, &content->transform());
    m_num = num;
    m_max = max;
    // The content gets its height before it is positioned.
    LayoutRows();
    PlaceContent();
}

// Stacks the active children from the top in child order. Hidden rows take no space, so hiding
// days 29 to 31 shortens the content by 150 units, and the replaced rows awaiting destruction are
// skipped too.
void UserInitialSettingsDrum::LayoutRows() {
    engine::GameObject* content = m_content.get();
    if (!content) return;
    float top = 0.0f;
    for (int i = 0; i < content->transform().childCount(); ++i) {
        engine::GameObject& row = content->transform().GetChild(i)->gameObject();
        if (!row.activeSelf() || row.isDestroying()) continue;
        PlaceRow(row, top);
        top += kRowHeight;
    }
    if (auto* rect = content->GetComponent<engine::RectTransform>())
        rect->SetSizeDelta({rect->sizeDelta().x, top});
}

void UserInitialSettingsDrum::PlaceContent() {
    engine::GameObject* content = m_content.get();
    auto* rect = content ? content->GetComponent<engine::RectTransform>() : nullptr;
    if (!rect) return;
    const engine::Vec2 at = rect->anchoredPosition();
    // Row 0 gives -50, row 1 gives 0 and row 3 gives 100. The horizontal position is kept.
    rect->SetAnchoredPosition({at.x, kRowHeight * static_cast<float>(m_num) - kRowHeight});
}

// Measures the position in rows from the bottom, rounds it, and writes it back as a fraction. With
// max 11 and a position of 0.7, p * max is 7.7, so the view moves to 8/11 and the returned row is
// 3, from 3.3.
int32_t UserInitialSettingsDrum::Settle(engine::ScrollRect& view, float max) {
    // A view pulled past either end counts as resting on the end row.
    const float p = std::clamp(view.verticalNormalizedPosition(), 0.0f, 1.0f);
    if (max <= 0.0f) {
        // A single row has nowhere to go; the ratio below would divide by zero.
        view.SetVerticalNormalizedPosition(1.0f);
        return 0;
    }
    view.SetVerticalNormalizedPosition(RoundHalfEven(p * max) / max);
    return static_cast<int32_t>(RoundHalfEven(max - p * max));
}

// Without a scroll view m_num keeps its value.
void UserInitialSettingsDrum::Align() {
    if (engine::ScrollRect* view = scrollView()) m_num = Settle(*view, m_max);
}

// Align comes first because Store reads m_num.
void UserInitialSettingsDrum::snap() {
    Align();
    Store();
}

// While the flag is set, Update does not settle the drum and Turn ignores wheel and keys, so
// neither works against the pointer.
void UserInitialSettingsDrum::OnBeginDrag(engine::PointerEventData&) {
    m_isDrag = true;
}

// Only lifts the block; settling is left to Update once the released drum has slowed down.
void UserInitialSettingsDrum::OnEndDrag(engine::PointerEventData&) {
    m_isDrag = false;
}

// A click on a drum moving at 100 units per second or faster is ignored.
void UserInitialSettingsDrum::OnPointerClick(engine::PointerEventData&) {
    engine::ScrollRect* view = scrollView();
    if (!view || std::abs(view->velocity().y) >= kSettleSpeed) return;
    snap();
    view->StopMovement();
}

void UserInitialSettingsDrum::Update() {
    engine::ScrollRect* view = scrollView();
    if (m_isDrag || !view) return;
    const float v = view->velocity().y;
    // The test for zero keeps a resting drum from storing its value every frame. StopMovement
    // below brings the velocity to rest, so one flick settles once.
    if (v != 0.0f && std::abs(v) < kSettleSpeed) {
        snap();
        view->StopMovement();
    }
}

// --- State ------------------------------------------------------------------------------------

void UserInitialSettingsStateDrumRoll::Reflect(engine::Reflector& r) {
    UserInitialSettingsDrum::Reflect(r);
    r.Field("m_nextButton", m_nextButton);
}

// Without the definition asset the list is empty and max becomes -1, which Settle and Turn handle
// like a single row. The button is updated here because Build does not call Store.
void UserInitialSettingsStateDrumRoll::Init() {
    auto define = UserInitialSettingsDefine::instance();
    const std::vector<std::string> names = define ? define->usStateNames() : std::vector<std::string>{};
    Build(names, CommonSettingsSaveData::s_usStateNo,
          static_cast<float>(names.size()) - 1.0f);
    UpdateNextButton();
}

void UserInitialSettingsStateDrumRoll::Store() {
    CommonSettingsSaveData::s_usStateNo = m_num;
    engine::Log::Line("Set USState:", m_num);
    UpdateNextButton();
}

// Row 0 stands for no choice, so Next stays disabled on it.
void UserInitialSettingsStateDrumRoll::UpdateNextButton() {
    if (engine::Button* next = m_nextButton.get())
        next->SetInteractable(CommonSettingsSaveData::s_usStateNo != 0);
}

// --- Year -------------------------------------------------------------------------------------

void UserInitialSettingsStateDrumRollYear::Init(std::function<void()> callbackcorrectDate) {
    m_callbackcorrectDate = std::move(callbackcorrectDate);
    const int32_t lastYear = CurrentYear() - 1;
    std::vector<std::string> years;
    for (int32_t y = 1900; y <= lastYear; ++y) years.push_back(std::to_string(y));
    // The highest index is last year minus 1900: in 2024 the rows run from 1900 to 2023, which is
    // 124 rows and a max of 123.
    Build(years, CommonSettingsSaveData::s_birthdayYear - 1900,
          static_cast<float>(CurrentYear() - 1901));
}

// Update skips a velocity of exactly zero, so a drum released at rest would otherwise stay between
// two rows.
void UserInitialSettingsStateDrumRollYear::OnEndDrag(engine::PointerEventData& e) {
    UserInitialSettingsDrum::OnEndDrag(e);
    // Released with no velocity left, no flick will slow down to settle it: settle now.
    if (engine::ScrollRect* view = scrollView(); view && view->velocity().y == 0.0f) snap();
}

// The year must be written before the callback, which reads it to find the length of February. Row
// 90 stores 1990.
void UserInitialSettingsStateDrumRollYear::Store() {
    CommonSettingsSaveData::s_birthdayYear = m_num + 1900;
    if (m_callbackcorrectDate) m_callbackcorrectDate();
}

// --- Month ------------------------------------------------------------------------------------

void UserInitialSettingsStateDrumRollMonth::Init(std::function<void()> callbackcorrectDate) {
    m_callbackcorrectDate = std::move(callbackcorrectDate);
    std::vector<std::string> months;
    for (int m = 1; m <= 12; ++m) months.push_back(std::to_string(m));
    Build(months, CommonSettingsSaveData::s_birthdayMonth - 1, 11.0f);
}

// As with the year, the new month has to be in place before the day drum is corrected.
void UserInitialSettingsStateDrumRollMonth::Store() {
    CommonSettingsSaveData::s_birthdayMonth = m_num + 1;
    if (m_callbackcorrectDate) m_callbackcorrectDate();
}

// --- Day --------------------------------------------------------------------------------------

void UserInitialSettingsStateDrumRollDay::Reflect(engine::Reflector& r) {
    UserInitialSettingsDrum::Reflect(r);
    r.Field("m_disappearingDays", m_disappearingDays, engine::FieldUse::Runtime);
}

// Entry i stands for day 29 + i: a 30-day month shows entries 0 and 1 and hides 2, and a 28-day
// February hides all three. The layout is redone afterwards so the content height matches the
// visible rows.
int32_t UserInitialSettingsStateDrumRollDay::FitMonth() {
    const int32_t days =
        DaysOf(CommonSettingsSaveData::s_birthdayYear, CommonSettingsSaveData::s_birthdayMonth);
    if (CommonSettingsSaveData::s_birthdayDay > days) CommonSettingsSaveData::s_birthdayDay = days;
    for (size_t i = 0; i < m_disappearingDays.size(); ++i)
        if (engine::GameObject* row = m_disappearingDays[i].get())
            row->SetActive(days >= 29 + static_cast<int32_t>(i));
    LayoutRows();
    return days;
}

void UserInitialSettingsStateDrumRollDay::Init() {
    std::vector<std::string> days;
    for (int d = 1; d <= 31; ++d) days.push_back(std::to_string(d));
    // Row 0 and max 30 are temporary; the real values follow once the month is fitted.
    Build(days, 0, 30.0f);
    m_disappearingDays.clear();
    // Indices 28 to 30 are days 29 to 31. The size check covers a build that stopped early.
    for (size_t i = 28; i < m_rows.size() && i < 31; ++i) m_disappearingDays.push_back(m_rows[i]);
    const int32_t count = FitMonth();
    // Read only after FitMonth, which may have lowered the stored day: the 31st becomes the 30th
    // in April.
    m_num = CommonSettingsSaveData::s_birthdayDay - 1;
    m_max = static_cast<float>(count - 1);
    PlaceContent();
}

// The action holds a Ref instead of a bare pointer and does nothing when the Ref yields no drum.
std::function<void()> UserInitialSettingsStateDrumRollDay::callbackcorrectDate() {
    engine::Ref<UserInitialSettingsStateDrumRollDay> self(this);
    return [self] {
        if (UserInitialSettingsStateDrumRollDay* day = self.get()) day->correctDate();
    };
}

void UserInitialSettingsStateDrumRollDay::correctDate() {
    const int32_t days = FitMonth();
    // Must precede Align, which scales the view's position by m_max. Align then replaces m_num
    // with the row it reads, so the value set below lasts only when there is no scroll view.
    m_max = static_cast<float>(days - 1);
    m_num = CommonSettingsSaveData::s_birthdayDay - 1;
    Align();
}

void UserInitialSettingsStateDrumRollDay::Store() {
    CommonSettingsSaveData::s_birthdayDay = m_num + 1;
}
