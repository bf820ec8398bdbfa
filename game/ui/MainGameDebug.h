#pragma once
// Debug overlays of the game scene.
//
// Com_DebugFps writes the frame rate into the label on its object every frame, in the culture's
// "00.00" (60.00, 07.50; 30,00 in German). While the game is paused (time scale 0) the scaled
// frame time is 0 and the rate has no value: the label keeps its last reading.
//
// The debug panel (Templates/UI/DebugPanel) is a set of authored widgets with no behaviour: its
// components only name them. MainGameDebugUIManager shows the panel in debug builds and removes
// it from release builds as it wakes; none of its graphics take taps, so it never covers the game.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/platform/Culture.h"

namespace engine {
class Button;
class Dropdown;
class ScrollRect;
class Text;
}  // namespace engine

class Com_DebugFps : public engine::Behaviour {
    ENGINE_COMPONENT(Com_DebugFps)
public:
    /// 1 / `deltaTime` in "00.00" of `culture`; nullopt when the rate is not finite (a paused
    /// frame) rather than a number that no frame had.
    static std::optional<std::string> RateText(float deltaTime, const engine::Culture& culture);

protected:
    void Awake() override;
    void Update() override;

private:
    engine::Ref<engine::Text> m_cacheText;  ///< the label on this object, taken in Awake
    engine::Culture m_culture;              ///< the device's, read once with the label
};

/// The panel's root: shown in debug builds only.
class MainGameDebugUIManager : public engine::Behaviour {
    ENGINE_COMPONENT(MainGameDebugUIManager)
protected:
    void Awake() override;
};

/// A panel component that only names its authored widgets.
class MainGameDebugPanel : public engine::Behaviour {
public:
    void Reflect(engine::Reflector& r) override;

protected:
    engine::Ref<engine::Text> m_text;  ///< authored; the panel's caption or read-out
};

class MainGameDebugChangeCamera : public MainGameDebugPanel {
    ENGINE_COMPONENT(MainGameDebugChangeCamera)
public:
    void Reflect(engine::Reflector& r) override;

private:
    engine::Ref<engine::Dropdown> m_dropdown;  ///< authored; the camera table's rows
};

class MainGameDebugChangeHp : public MainGameDebugPanel {
    ENGINE_COMPONENT(MainGameDebugChangeHp)
};

class MainGameDebugChangeStage : public MainGameDebugPanel {
    ENGINE_COMPONENT(MainGameDebugChangeStage)
public:
    void Reflect(engine::Reflector& r) override;

private:
    engine::Ref<engine::Dropdown> m_dropdown;  ///< authored; the stage catalogue's rows
};

class MainGameDebugUserInfo : public MainGameDebugPanel {
    ENGINE_COMPONENT(MainGameDebugUserInfo)
public:
    void Reflect(engine::Reflector& r) override;

private:
    engine::Ref<engine::ScrollRect> m_scroll;  ///< authored; the stored settings, listed
};

class MainGameDebugVibrationTest : public MainGameDebugPanel {
    ENGINE_COMPONENT(MainGameDebugVibrationTest)
public:
    void Reflect(engine::Reflector& r) override;

private:
    engine::Ref<engine::Button> m_button;  ///< authored
};

class MainGameDebugAdvertisement : public MainGameDebugPanel {
    ENGINE_COMPONENT(MainGameDebugAdvertisement)
public:
    void Reflect(engine::Reflector& r) override;

private:
    engine::Ref<engine::Button> m_button;  ///< authored
};

class MainGameDebugCreateMap : public MainGameDebugPanel {
    ENGINE_COMPONENT(MainGameDebugCreateMap)
};

/// The empty panel for attribution events.
class MainGameDebugAdjust : public MainGameDebugPanel {
    ENGINE_COMPONENT(MainGameDebugAdjust)
};

namespace tiptoe {
/// Registers the debug overlay components.
void RegisterDebugTypes();
}  // namespace tiptoe
