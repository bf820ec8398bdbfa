/*
 * Stores a group's settings and keeps two process-wide values for controls: a tally of blocking
 * groups and a version that moves with interaction changes. Count is the one place that alters the
 * tally, and m_counted remembers whether this group is in it. Alpha and raycast changes mark the
 * Transform's content instead.
 */
#include "engine/ui/CanvasGroup.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"

namespace engine {

void CanvasGroup::Reflect(Reflector& r) {
    Behaviour::Reflect(r);
    r.Field("alpha", m_alpha);
    r.Field("interactable", m_interactable);
    r.Field("blocksRaycasts", m_blocksRaycasts);
    if (r.reading()) transform().MarkChanged(Transform::kContentChanged);
}

void CanvasGroup::SetAlpha(float alpha) {
    // NaN and infinities become 1, fully opaque; 1.5 also gives 1 and -0.2 gives 0.
    const float clamped = std::isfinite(alpha) ? std::clamp(alpha, 0.0f, 1.0f) : 1.0f;
    if (clamped == m_alpha) return;
    m_alpha = clamped;
    // The draw lists carry the groups' alpha.
    transform().MarkChanged(Transform::kContentChanged);
}

void CanvasGroup::SetBlocksRaycasts(bool value) {
    if (value == m_blocksRaycasts) return;
    m_blocksRaycasts = value;
    transform().MarkChanged(Transform::kContentChanged);
}

CanvasGroup::~CanvasGroup() {
    // Gives back this group's share if it is still counted; after OnDisable this does nothing.
    Count(false);
}

void CanvasGroup::SetInteractable(bool value) {
    if (value == m_interactable) return;
    m_interactable = value;
    ++s_interactionVersion;
    // A disabled group stays out of the tally; OnEnable adds it later if needed.
    Count(isActiveAndEnabled() && !value);
}

void CanvasGroup::OnEnable() {
    ++s_interactionVersion;
    Count(!m_interactable);
}

void CanvasGroup::OnDisable() {
    ++s_interactionVersion;
    Count(false);
}

void CanvasGroup::Count(bool blocking) {
    // Repeated calls with the same state change nothing, so one group adds at most 1.
    if (blocking == m_counted) return;
    s_blocking += blocking ? 1 : -1;
    m_counted = blocking;
}

bool CanvasGroup::AllowsInteraction(const GameObject& object) {
    std::vector<CanvasGroup*> groups;
    for (const Transform* t = &object.transform(); t; t = t->parent()) {
        groups.clear();
        t->gameObject().GetComponents(groups);
        for (const CanvasGroup* g : groups)
            if (g->enabled() && !g->m_interactable) return false;
    }
    return true;
}

}  // namespace engine
