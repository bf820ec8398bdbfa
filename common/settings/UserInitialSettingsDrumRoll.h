#pragma once
// The drum pickers of the first-run flow: vertical scroll views of text rows that settle on a
// whole row and write their value straight into CommonSettingsSaveData (nothing reaches the
// store before the flow finishes).
//
//   UserInitialSettingsStateDrumRoll       US state       s_usStateNo    = row
//   UserInitialSettingsStateDrumRollYear   year of birth  s_birthdayYear = row + 1900
//   UserInitialSettingsStateDrumRollMonth  month          s_birthdayMonth = row + 1
//   UserInitialSettingsStateDrumRollDay    day            s_birthdayDay   = row + 1
//
// Geometry: rows are 50 units apart, a 50-unit spacer above the first row and below the last.
// The content is placed by its anchored y = 50 × num − 50, which the drum templates make the
// position that shows row `num` in the selection band (docs/first-run.md). A settled drum's
// normalized position is row / m_max counted from the bottom: 1 shows row 0.
//
// A drum settles (snap) when a click or a slowing flick leaves it under 100 units per second,
// and the year drum also when released with no velocity at all. Main thread only.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/assets/Template.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/EventHandlers.h"

namespace engine {
class Button;
class ScrollRect;
}  // namespace engine

/// What the four drums share: rows, placement, the settle rule and the event handling.
class UserInitialSettingsDrum : public engine::Behaviour,
                                public engine::IBeginDragHandler,
                                public engine::IEndDragHandler,
                                public engine::IPointerClickHandler,
                                public engine::IScrollHandler,
                                public engine::IKeyDownHandler {
public:
    static constexpr float kRowHeight = 50.0f;    ///< layout units between rows
    static constexpr float kSettleSpeed = 100.0f;  ///< units per second below which a drum settles

    int32_t num() const { return m_num; }  ///< current row, 0 = top row
    float max() const { return m_max; }    ///< highest row index
    bool isDrag() const { return m_isDrag; }

    void OnBeginDrag(engine::PointerEventData& e) override;
    void OnEndDrag(engine::PointerEventData& e) override;
    void OnPointerClick(engine::PointerEventData& e) override;
    /// The wheel turns the drum one row a notch, and settles it there.
    void OnScroll(engine::PointerEventData& e) override;
    /// Up and Down turn a selected drum (the last one pressed) one row.
    void OnKeyDown(engine::KeyEventData& e) override;
    /// Turns the drum `rows` rows down the list (negative: up), within its rows, and settles.
    void Turn(int32_t rows);

    void Reflect(engine::Reflector& r) override;

    /// Round to nearest, halves to the even neighbour (2.5 → 2, 3.5 → 4).
    static float RoundHalfEven(float value);
    /// Settles `view` on a whole row of a list whose highest row index is `max` and returns that
    /// row (0 = top). A single row (max 0) rests at the top.
    static int32_t Settle(engine::ScrollRect& view, float max);

protected:
    void Update() override;

    /// Steps 1-7 of building: scroll view lookup, rows from `texts`, spacers, num and m_max,
    /// content placement.
    void Build(const std::vector<std::string>& texts, int32_t num, float max);
    /// Steps 1-3 of settling (also used to re-align without storing).
    void Align();
    /// Settles and stores; what is stored is the drum's own (Store).
    void snap();
    virtual void Store() = 0;
    /// Lays the shown rows out 50 units apart between the spacers and sizes the content.
    void LayoutRows();
    void PlaceContent();
    engine::ScrollRect* scrollView();

    engine::TemplateRef m_stateText;     ///< authored; one text row
    engine::TemplateRef m_headerPrefab;  ///< authored; the spacer row
    engine::Ref<engine::GameObject> m_content;          ///< authored; parent of the rows
    engine::Ref<engine::ScrollRect> m_cacheScrollView;  ///< the scroll view of this object
    float m_max = 0.0f;    ///< highest row index (row count − 1)
    int32_t m_num = 0;     ///< current row
    bool m_isDrag = false; ///< a drag is in progress
    /// The text rows, first row first (runtime).
    std::vector<engine::Ref<engine::GameObject>> m_rows;
};

class UserInitialSettingsStateDrumRoll : public UserInitialSettingsDrum {
    ENGINE_COMPONENT(UserInitialSettingsStateDrumRoll)
public:
    /// One row per US state name of the definition asset, on s_usStateNo; Next enabled only
    /// for a chosen state.
    void Init();
    void Reflect(engine::Reflector& r) override;

protected:
    void Store() override;

private:
    void UpdateNextButton();
    engine::Ref<engine::Button> m_nextButton;  ///< authored; the state page's Next button
};

class UserInitialSettingsStateDrumRollYear : public UserInitialSettingsDrum {
    ENGINE_COMPONENT(UserInitialSettingsStateDrumRollYear)
public:
    /// Rows "1900" up to the year before the current one, on s_birthdayYear; each settle then
    /// runs `callbackcorrectDate`.
    void Init(std::function<void()> callbackcorrectDate);
    void OnEndDrag(engine::PointerEventData& e) override;

protected:
    void Store() override;

private:
    std::function<void()> m_callbackcorrectDate;
};

class UserInitialSettingsStateDrumRollMonth : public UserInitialSettingsDrum {
    ENGINE_COMPONENT(UserInitialSettingsStateDrumRollMonth)
public:
    /// Rows "1" to "12", on s_birthdayMonth; each settle then runs `callbackcorrectDate`.
    void Init(std::function<void()> callbackcorrectDate);

protected:
    void Store() override;

private:
    std::function<void()> m_callbackcorrectDate;
};

class UserInitialSettingsStateDrumRollDay : public UserInitialSettingsDrum {
    ENGINE_COMPONENT(UserInitialSettingsStateDrumRollDay)
public:
    /// Rows "1" to "31" with 29-31 shown only when the month has them; clamps s_birthdayDay to
    /// the month first.
    void Init();
    /// A new action bound to this drum's date correction, for the year and month drums.
    std::function<void()> callbackcorrectDate();
    /// Re-fits the rows and the range to s_birthdayYear/s_birthdayMonth and re-aligns; writes
    /// s_birthdayDay only when it must be clamped.
    void correctDate();
    void Reflect(engine::Reflector& r) override;

protected:
    void Store() override;

private:
    /// Clamps s_birthdayDay to the month and shows rows 29-31 as the month has them; the days.
    int32_t FitMonth();
    std::vector<engine::Ref<engine::GameObject>> m_disappearingDays;  ///< rows 29, 30, 31
};
