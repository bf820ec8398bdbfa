/*
 * Adds the component types of the first-run flow to the engine's component registry, one template
 * call per type, and keeps no state of its own. The list is written by hand, so a new component of
 * the flow needs both its header above and its own line in the function.
 */
#include "common/settings/FirstRunTypes.h"

#include "common/settings/MyScroll.h"
#include "common/settings/UserInitialSettingsDate.h"
#include "common/settings/UserInitialSettingsDrumRoll.h"
#include "common/settings/UserInitialSettingsManager.h"
#include "common/settings/UserInitialSettingsPage.h"
#include "common/settings/UserInitialSettingsProgressCircle.h"
#include "common/settings/UserInitialSettingsSelectGlossaryText.h"
#include "engine/core/ComponentRegistry.h"

void RegisterFirstRunTypes() {
    using engine::ComponentRegistry;
    ComponentRegistry::Add<UserInitialSettingsManager>();
    ComponentRegistry::Add<UserInitialSettingsProgressCircle>();
    ComponentRegistry::Add<UserInitialSettingsSelectGlossaryText>();
    ComponentRegistry::Add<UserInitialSettingsSelectCountryText>();
    ComponentRegistry::Add<UserInitialSettingsSelectCountry>();
    ComponentRegistry::Add<UserInitialSettingsSelectUSState>();
    ComponentRegistry::Add<UserInitialSettingsSelectBirthDay>();
    ComponentRegistry::Add<UserInitialSettingsTermsofusePage>();
    ComponentRegistry::Add<UserInitialSettingsPrivacyPolicyPage>();
    ComponentRegistry::Add<UserInitialSettingsStateDrumRoll>();
    ComponentRegistry::Add<UserInitialSettingsStateDrumRollYear>();
    ComponentRegistry::Add<UserInitialSettingsStateDrumRollMonth>();
    ComponentRegistry::Add<UserInitialSettingsStateDrumRollDay>();
    // The drop-down date picker is registered beside the year, month and day drums, so a layout
    // can use either form.
    ComponentRegistry::Add<UserInitialSettingsDate>();
    ComponentRegistry::Add<MyScroll>();
}
