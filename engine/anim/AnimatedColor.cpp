/*
 * Finds a writer for a named colour property by asking the added binders from newest to oldest,
 * then falling back to the object's MeshRenderer.
 */
#include "engine/anim/AnimatedColor.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/render/MeshRenderer.h"

namespace engine {
namespace {

std::vector<ColorBinder>& Binders() {
    // Built on first use, so a binder can be added even during another file's static
    // initialisation.
    static std::vector<ColorBinder> binders;
    return binders;
}

}  // namespace

void AddColorBinder(ColorBinder binder) {
    Binders().push_back(std::move(binder));
}

ColorWriter BindColor(GameObject& object, const std::string& property) {
    const std::vector<ColorBinder>& binders = Binders();
    for (auto it = binders.rbegin(); it != binders.rend(); ++it)
        if (ColorWriter w = (*it)(object, property)) return w;
    if (MeshRenderer* renderer = object.GetComponent<MeshRenderer>()) {
        // The writer is kept and called long after this returns, so it holds a Ref and looks the
        // renderer up again on each call.
        return [target = Ref<MeshRenderer>(renderer), property](const Color& c) {
            if (MeshRenderer* r = target.get()) r->material().SetColor(property, c);
        };
    }
    return {};
}

}  // namespace engine
