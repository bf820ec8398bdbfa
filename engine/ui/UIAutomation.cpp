/*
 * Finds a shown UI object by name and works out whether a tap at its centre would reach it.
 * TapPointForObject runs its checks in order and stops at the first that fails, leaving one
 * message and screenPoint untouched. TapObjectByName refuses while the pointer is down, then uses
 * that point for a press and a release.
 */
#include "engine/ui/UIAutomation.h"

#include <cmath>
#include <sstream>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

namespace engine {
namespace {

/// "(360, 640)": a screen point in the reference pixels scripts are written in.
std::string ReferencePoint(Vec2 screen, Vec2 screenSize) {
    // On a 1440 x 2560 screen the scale is 0.5, so (720, 1280) prints as "(360, 640)". Without a
    // screen size the point is printed unscaled.
    const Vec2 scale = (screenSize.x > 0.0f && screenSize.y > 0.0f)
                           ? Vec2(720.0f, 1280.0f) / screenSize
                           : Vec2(1.0f);
    const Vec2 p = screen * scale;
    std::ostringstream out;
    out << '(' << std::lround(p.x) << ", " << std::lround(p.y) << ')';
    return out.str();
}

}  // namespace

bool TapPointForObject(std::string_view name, Vec2& screenPoint, std::string& error) {
    const std::string what = "tap @" + std::string(name) + ": ";
    Runtime* rt = Runtime::TryCurrent();
    UISystem* ui = rt ? rt->Find<UISystem>() : nullptr;
    GameObject* target = ui ? ui->FindShown(name) : nullptr;
    const RectTransform* rect = target ? target->GetComponent<RectTransform>() : nullptr;
    Vec2 centre;
    // A missing runtime, UI system, object or rect leaves a null that ends up here, with the same
    // message.
    if (!rect || !rect->laidOut() || !rect->ScreenCenter(centre)) {
        error = what + "no active UI object of that name is shown";
        return false;
    }
    const Canvas* canvas = rect->canvas();
    const Vec2 screen = canvas ? canvas->screenSize() : Vec2(0.0f);
    if (centre.x < 0.0f || centre.y < 0.0f || centre.x > screen.x || centre.y > screen.y) {
        error = what + "its centre " + ReferencePoint(centre, screen) + " is off the screen";
        return false;
    }
    std::vector<RaycastResult> hits;
    EventSystem::current().RaycastAll(centre, hits);
    if (hits.empty()) {
        error = what + "nothing at its centre " + ReferencePoint(centre, screen) + " receives taps";
        return false;
    }
    GameObject* front = hits.front().gameObject.get();
    // A hit on a descendant counts as the target, as with a label inside a button.
    if (front != target && !front->transform().IsChildOf(target->transform())) {
        error = what + "covered by '" + front->name() + "' at " + ReferencePoint(centre, screen);
        return false;
    }
    screenPoint = centre;
    return true;
}

bool TapObjectByName(std::string_view name, std::string& error) {
    if (Input::GetMouseButton()) {
        error = "tap @" + std::string(name) +
                ": the pointer is still held down by an earlier "
                "'down'; release it with 'up' first";
        return false;
    }
    Vec2 p;
    if (!TapPointForObject(name, p, error)) return false;
    Input::PointerDown(p);
    Input::PointerUp();
    return true;
}

}  // namespace engine
