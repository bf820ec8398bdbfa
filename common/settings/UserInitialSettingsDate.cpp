/*
 * Runs three linked drop-down lists that edit the birth date directly in the shared settings
 * fields. Awake connects the lists to the setters, Init fills them from the stored date, and each
 * later year or month change goes through setDate, which rebuilds the day list. Nothing here
 * writes to the key-value store, so persisting the date is left to other code.
 */
#include "common/settings/UserInitialSettingsDate.h"

#include <algorithm>
#include <string>
#include <vector>

#include "common/settings/CommonSettingsSaveData.h"
#include "engine/core/Reflect.h"
#include "engine/platform/Calendar.h"
#include "engine/platform/SystemServices.h"
#include "engine/ui/Dropdown.h"

namespace {

using Save = CommonSettingsSaveData;

std::vector<std::string> Numbers(int from, int to) {
    std::vector<std::string> out;
    for (int i = from; i <= to; ++i) out.push_back(std::to_string(i));
    return out;
}

}  // namespace

void UserInitialSettingsDate::Reflect(engine::Reflector& r) {
    Behaviour::Reflect(r);
    r.Field("m_dropdownMM", m_dropdownMM);
    r.Field("m_dropdownDD", m_dropdownDD);
    r.Field("m_dropdownYYYY", m_dropdownYYYY);
}

void UserInitialSettingsDate::Awake() {
    engine::Ref<UserInitialSettingsDate> self(this);
    auto bind = [&](const engine::Ref<engine::Dropdown>& list,
                    void (UserInitialSettingsDate::*handler)(engine::Dropdown&)) {
        engine::Dropdown* d = list.get();
        if (!d) return;
        engine::Ref<engine::Dropdown> listRef(d);
        // The listener holds Refs and tests both before the call, so an event that arrives after
        // the picker or the list is gone does nothing.
        d->onValueChanged().AddListener([self, listRef, handler](int) {
            if (self && listRef) (self.get()->*handler)(*listRef.get());
        });
    };
    bind(m_dropdownYYYY, &UserInitialSettingsDate::SetYear);
    bind(m_dropdownMM, &UserInitialSettingsDate::SetMonth);
    bind(m_dropdownDD, &UserInitialSettingsDate::SetDay);
}

void UserInitialSettingsDate::Init() {
    const int currentYear = engine::SystemServices::Current().LocalNow().year;
    if (engine::Dropdown* years = m_dropdownYYYY.get()) {
        years->AddOptions(Numbers(1900, currentYear));
        // List positions count from 1900, so the year 2000 selects index 100. Selecting without
        // notification keeps SetYear from running during the fill.
        years->SetValueWithoutNotify(Save::s_birthdayYear - 1900);
    }
    if (engine::Dropdown* months = m_dropdownMM.get()) {
        months->AddOptions(Numbers(1, 12));
        months->SetValueWithoutNotify(Save::s_birthdayMonth - 1);
    }
    setDate(Save::s_birthdayYear, Save::s_birthdayMonth);
}

void UserInitialSettingsDate::setDate(int year, int month) {
    month = std::clamp(month, 1, 12);
    const int days = static_cast<int>(engine::DaysInMonth(year, static_cast<unsigned>(month)));
    // The day is only ever lowered: 31 becomes 28 for February 2023 and stays 28 when the month
    // goes back to March.
    Save::s_birthdayDay = std::min(Save::s_birthdayDay, days);
    if (engine::Dropdown* list = m_dropdownDD.get()) {
        list->SetOptions(Numbers(1, days));
        list->SetValueWithoutNotify(Save::s_birthdayDay - 1);
    }
}

void UserInitialSettingsDate::SetYear(engine::Dropdown& list) {
    // The new year is passed as an argument because the field still holds the old one until the
    // next statement.
    setDate(list.value() + 1900, Save::s_birthdayMonth);
    Save::s_birthdayYear = list.value() + 1900;
}

void UserInitialSettingsDate::SetMonth(engine::Dropdown& list) {
    setDate(Save::s_birthdayYear, list.value() + 1);
    Save::s_birthdayMonth = list.value() + 1;
}

void UserInitialSettingsDate::SetDay(engine::Dropdown& list) {
    Save::s_birthdayDay = list.value() + 1;
}
