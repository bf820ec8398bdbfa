#pragma once
// LumoCommonAdTester: lets a tester see an advertisement on desktop, where no screen of the game
// asks for an interstitial. In debug builds F8 requests an interstitial and F9 a rewarded ad; a
// `--show-ad KIND SECONDS` run requests one once at that moment of real time. Requests go through
// LumoCommonDefine's gate like the game's own: nothing shows before the terms are agreed (the
// tester then gets one line saying so). Lives under the persistent root.
#include <string>

#include "engine/core/Behaviour.h"

class LumoCommonAdTester : public engine::Behaviour {
    ENGINE_COMPONENT(LumoCommonAdTester)
public:
    void Update() override;
    void Reflect(engine::Reflector& r) override;

    std::string m_showAdKind;  ///< "interstitial", "rewarded", or empty for none
    float m_showAdAt = 0.0f;   ///< real seconds since start
    bool m_debugKeys = false;  ///< F8 / F9 active

private:
    static void Request(const std::string& kind);
    bool m_shown = false;  ///< the timed request has been made
    double m_elapsed = 0.0;
};
