#pragma once
// CommonNotice: a short message shown for a moment over a screen and then hidden again (a
// copy that worked, a link that could not be opened). It counts real time, so it also goes away
// while the game is paused under the settings menu.
//
// The component sits on an object that stays active; `m_label` is the message's object, hidden
// until Show. A notice marked `m_forUnopenedLinks` is the one ShowUnopenedLink finds: the most
// recently enabled such notice, so a screen opened over another speaks for itself.
#include <vector>

#include "engine/core/Reflect.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

class CommonNotice : public engine::Behaviour {
    ENGINE_COMPONENT(CommonNotice)
public:
    /// For screens built in code: what the design would author. Call before it is enabled.
    void Configure(engine::GameObject* label, float seconds, bool forUnopenedLinks);
    /// Shows the message for `m_seconds` of real time, from the start again if it is shown.
    void Show();
    bool shown() const;

    /// Shows the front-most notice for links that could not be opened; false when no screen has
    /// one (the log line of the failed open is then all the player gets).
    static bool ShowUnopenedLink();

    void Reflect(engine::Reflector& r) override;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    engine::Ref<engine::GameObject> m_label;  ///< authored; the message, hidden until shown
    float m_seconds = 1.5f;                   ///< authored; real seconds it stays
    bool m_forUnopenedLinks = false;          ///< authored; speaks for links that cannot open
    float m_left = 0.0f;                      ///< real seconds until it hides; 0 while hidden

    /// Notices for unopened links while enabled, oldest first; kept by OnEnable and OnDisable.
    static std::vector<engine::Ref<CommonNotice>>& LinkNotices();
};
