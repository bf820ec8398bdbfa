/*
 * Adds the settings menu's and document pages' component classes to the engine's component
 * registry, one Add call per class. The calls run when RegisterRegulationTypes is called, not
 * during static initialisation, so a start-up path has to call it for them to take effect.
 */
#include "common/regulation/RegulationTypes.h"

#include "common/regulation/CommonEmbeddedPage.h"
#include "common/regulation/CommonSettingsWebViewPage.h"
#include "common/regulation/CommonTermsofusePage.h"
#include "common/regulation/RegulationUIManager.h"
#include "common/regulation/RegulationUIPage.h"
#include "common/regulation/RegulationUIText.h"
#include "engine/core/ComponentRegistry.h"

void RegisterRegulationTypes() {
    using engine::ComponentRegistry;
    ComponentRegistry::Add<CommonSettingsWebViewPage>();
    ComponentRegistry::Add<CommonEmbeddedPage>();
    ComponentRegistry::Add<CommonTermsofusePage>();
    ComponentRegistry::Add<RegulationUIManager>();
    ComponentRegistry::Add<RegulationUITopPage>();
    ComponentRegistry::Add<RegulationUIDecreePage>();
    ComponentRegistry::Add<RegulationUIPrivacySettingPage>();
    ComponentRegistry::Add<RegulationUIText>();
}
