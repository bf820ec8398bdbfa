#pragma once
// UserInitialSettingsDate: the drop-down variant of the birth-date picker (three lists: month,
// day, year), writing s_birthdayYear/Month/Day as the lists change. The first-run flow's birth
// page uses the drums; this variant serves designs that prefer lists. The year list offers the
// current year too, unlike the year drum.
//
// Awake binds the lists' value-changed events to SetYear, SetMonth and SetDay.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class Dropdown;
}

class UserInitialSettingsDate : public engine::Behaviour {
    ENGINE_COMPONENT(UserInitialSettingsDate)
public:
    /// Fills the year ("1900" .. current year) and month ("1" .. "12") lists on the stored date,
    /// then the day list through setDate.
    void Init();
    /// Clamps s_birthdayDay to the days of `month` in `year`, offers "1" .. days, selects the day.
    void setDate(int year, int month);
    void SetYear(engine::Dropdown& list);
    void SetMonth(engine::Dropdown& list);
    void SetDay(engine::Dropdown& list);

    void Reflect(engine::Reflector& r) override;

protected:
    void Awake() override;

private:
    engine::Ref<engine::Dropdown> m_dropdownMM;    ///< authored; months
    engine::Ref<engine::Dropdown> m_dropdownDD;    ///< authored; days
    engine::Ref<engine::Dropdown> m_dropdownYYYY;  ///< authored; years
};
