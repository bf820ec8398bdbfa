/*
 * Adds the shared UI components to the engine's component registry in a single call. A component
 * joins the list by having its header included here and its own Add line in the function.
 */
#include "common/ui/CommonUITypes.h"

#include "common/ui/CommonButtonAction.h"
#include "common/ui/CommonFitTextHeight.h"
#include "common/ui/CommonNotice.h"
#include "common/ui/CommonSwitchKnob.h"
#include "common/ui/LMC_ChangeTitle.h"
#include "common/ui/LMC_HyperlinkUI.h"
#include "common/ui/LMC_KeyBind.h"
#include "engine/core/ComponentRegistry.h"

void RegisterCommonUITypes() {
    engine::ComponentRegistry::Add<CommonButtonAction>();
    engine::ComponentRegistry::Add<CommonFitTextHeight>();
    engine::ComponentRegistry::Add<CommonNotice>();
    engine::ComponentRegistry::Add<CommonSwitchKnob>();
    engine::ComponentRegistry::Add<LMC_HyperlinkUI>();
    engine::ComponentRegistry::Add<LMC_ChangeTitle>();
    engine::ComponentRegistry::Add<LMC_KeyBind>();
}
