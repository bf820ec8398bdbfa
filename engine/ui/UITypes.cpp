/*
 * Makes the UI component classes known to ComponentRegistry and lets animation colour tracks drive
 * a Graphic. The class list is plain registration; the colour part adds a function that looks up
 * an object's Graphic and returns a writer for it, or an empty writer when there is none. A writer
 * can outlive the lookup, so it holds a Ref.
 */
#include "engine/ui/UITypes.h"

#include "engine/anim/AnimatedColor.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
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
    ComponentRegistry::Add<VerticalLayoutGroup>();
    ComponentRegistry::Add<HorizontalLayoutGroup>();
    ComponentRegistry::Add<LayoutElement>();
    ComponentRegistry::Add<ContentSizeFitter>();

    // Animation colour tracks reach UI graphics too (a number that fades in and out), whatever
    // property name the track uses: a graphic has one colour. Added once per process.
    static const bool s_colorBinderAdded = [] {
        // A static's initialiser runs on the first call only, so calling RegisterUITypes again
        // repeats the Add calls above but adds no second binder.
        AddColorBinder([](GameObject& object, const std::string&) -> ColorWriter {
            Graphic* graphic = object.GetComponent<Graphic>();
            if (!graphic) return {};
            return [target = Ref<Graphic>(graphic)](const Color& c) {
                // The Ref is asked on each write, so a colour that arrives after the graphic is
                // gone is dropped.
                if (Graphic* g = target.get()) g->SetColor(c);
            };
        });
        return true;
    }();
    (void)s_colorBinderAdded;
}

}  // namespace engine
