#include "common/ui/LMC_KeyBind.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflect.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

void LMC_KeyBind::Reflect(engine::Reflector& r) {
    Behaviour::Reflect(r);
    r.Field("_targetButton", _targetButton);
    // The key is stored by name: writing sends out the current key's name, and reading parses the
    // string back into a key.
    std::string key(engine::KeyName(_bindKey));
    r.Field("_bindKey", key);
    if (r.reading()) {
        if (const std::optional<engine::Key> named = engine::KeyFromName(key)) {
            _bindKey = *named;
        } else {
            engine::Log::Line(
                "LMC_KeyBind: _bindKey '", key,
                "' is not a key name (Escape, Return, Space, A…); the binding is off");
            _bindKey = engine::Key::None;
        }
    }
}

void LMC_KeyBind::SetBinding(engine::Button* target, engine::Key key) {
    _targetButton = target;
    _bindKey = key;
    // Drops a press in progress, so a release of the new key cannot click the previous target.
    _pointerEventData.reset();
}

void LMC_KeyBind::Awake() {
    // Only fills a gap: a target that was authored or set earlier is kept.
    if (!_targetButton.get()) _targetButton = gameObject().GetComponent<engine::Button>();
}

void LMC_KeyBind::Update() {
    if (_bindKey == engine::Key::None) return;
    engine::Button* button = _targetButton.get();
    if (engine::Input::GetKeyDown(_bindKey)) {
        _pointerEventData.emplace();
        // The rectangle as of now: a button shown this frame has not been laid out yet.
        if (engine::UISystem* ui = engine::Runtime::Current().Find<engine::UISystem>())
            ui->UpdateLayout();
        auto* rect = button ? button->gameObject().GetComponent<engine::RectTransform>() : nullptr;
        // The button's world position (its pivot) as a screen point, not its rectangle's centre.
        engine::Vec2 pivot{0.0f};
        if (!rect || !rect->ScreenPivot(pivot)) return;  // not on screen: nothing to press
        engine::PointerEventData& press = *_pointerEventData;
        press.position = press.pressPosition = pivot;

        engine::EventSystem& events = engine::EventSystem::current();
        events.RaycastAll(press, raycastResultList);
        engine::GameObject* hit = nullptr;
        for (const engine::RaycastResult& result : raycastResultList) {
            if ((hit = result.gameObject.get())) {
                press.pointerCurrentRaycast = press.pointerPressRaycast = result;
                break;
            }
        }
        raycastResultList.clear();
        if (!hit) return;
        engine::GameObject* handler = engine::EventSystem::PressHandler(hit);
        if (handler != &button->gameObject()) return;  // something covers the button there
        press.rawPointerPress = hit;
        press.pointerPress = handler;
        press.eligibleForClick = true;
        // The keys drive now: what a finger pressed before no longer takes them. Otherwise a
        // button that opened a page would take Return again once a key has closed that page.
        events.SetSelectedGameObject(nullptr);
        engine::EventSystem::SendPointerDown(handler, press);
    }
    if (_pointerEventData && engine::Input::GetKeyUp(_bindKey)) {
        engine::PointerEventData press = std::move(*_pointerEventData);
        _pointerEventData.reset();
        engine::GameObject* pressed = press.pointerPress.get();
        if (!pressed) return;
        // The click may destroy the button and this binding with it: nothing runs after it.
        engine::EventSystem::SendPointerUp(pressed, press);
        engine::EventSystem::SendPointerClick(pressed, press);
    }
}
