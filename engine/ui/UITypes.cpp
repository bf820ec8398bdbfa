#include "engine/ui/UITypes.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace engine {

void RegisterUITypes() {
    ComponentRegistry::Add<Canvas>();
    ComponentRegistry::Add<CanvasScaler>();
    ComponentRegistry::Add<RectTransform>();
    ComponentRegistry::Add<CanvasGroup>();
    ComponentRegistry::Add<RectMask>();
    ComponentRegistry::Add<Image>();
    ComponentRegistry::Add<Text>();
    ComponentRegistry::Add<Button>();
    ComponentRegistry::Add<Toggle>();
    ComponentRegistry::Add<Slider>();
    ComponentRegistry::Add<ScrollRect>();
    ComponentRegistry::Add<Dropdown>();
}

}  // namespace engine
