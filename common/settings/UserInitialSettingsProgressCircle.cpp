/*
 * Paints the step dots in one pass that sets visibility afresh for each dot, so no call builds on
 * an earlier one.
 */
#include "common/settings/UserInitialSettingsProgressCircle.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"

void UserInitialSettingsProgressCircle::Reflect(engine::Reflector& r) {
    Behaviour::Reflect(r);
    r.Field("m_circle", m_circle);
}

void UserInitialSettingsProgressCircle::SetProgress(int now, int all) {
    const int n = static_cast<int>(m_circle.size());
    all = std::min(all, n);
    now = std::min(now, n);
    for (int i = 0; i < n; ++i) {
        engine::Image* dot = m_circle[static_cast<size_t>(i)].get();
        if (!dot) continue;
        const bool shown = i < all;
        dot->gameObject().SetActive(shown);
        // With five dots, step 2 of 3 gives two green, one black and two hidden; hidden dots keep
        // their old colour.
        if (shown)
            dot->SetColor(i < now ? engine::Color{0.0f, 1.0f, 0.0f, 1.0f}
                                  : engine::Color{0.0f, 0.0f, 0.0f, 1.0f});
    }
}
