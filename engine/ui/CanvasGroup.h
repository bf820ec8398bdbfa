#pragma once
// CanvasGroup: settings shared by an object's whole UI subtree. Nested groups combine: alphas
// multiply, and one group that is not interactable or does not block raycasts is enough.
#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/core/Reflect.h"

namespace engine {

class GameObject;

class CanvasGroup final : public Behaviour {
    ENGINE_COMPONENT(CanvasGroup)
public:
    void Reflect(Reflector& r) override;

    /// Opacity multiplied into every graphic below, 0..1 (clamped when set).
    float alpha() const { return m_alpha; }
    void SetAlpha(float alpha);
    /// False: buttons, toggles, sliders, scroll views and drop-downs below ignore input.
    bool interactable() const { return m_interactable; }
    void SetInteractable(bool value);
    /// False: graphics below are invisible to raycasts (taps go through to what lies behind).
    bool blocksRaycasts() const { return m_blocksRaycasts; }
    void SetBlocksRaycasts(bool value);

    /// Whether every enabled group on `object` and its ancestors allows interaction.
    static bool AllowsInteraction(const GameObject& object);
    /// Active, enabled groups in the process that do not allow interaction. While there are
    /// none, a control whose object is active needs no walk up its parents to know it may be
    /// used (every group above it is then active).
    static int blockingGroups() { return s_blocking; }
    /// Bumped whenever a group's say on interaction may have changed (its flag, its enabling);
    /// controls re-tint when it moves.
    static uint64_t interactionVersion() { return s_interactionVersion; }

    ~CanvasGroup() override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void Count(bool blocking);

    float m_alpha = 1.0f;
    bool m_interactable = true;
    bool m_blocksRaycasts = true;
    bool m_counted = false;  ///< counted in s_blocking
    static inline int s_blocking = 0;
    static inline uint64_t s_interactionVersion = 0;
};

}  // namespace engine
