#include "common/ui/CommonUITypes.h"

#include "common/ui/CommonButtonAction.h"
#include "engine/assets/ComponentRegistry.h"

void RegisterCommonUITypes() {
    engine::ComponentRegistry::Add<CommonButtonAction>();
}
