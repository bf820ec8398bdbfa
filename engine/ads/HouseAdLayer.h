#pragma once
// HouseAdLayer: the full-screen picture of a shown house advertisement (HouseAdMediationSdk).
// Object names, for scripts (`tap @HouseAdCloseButton`):
//   HouseAdLayer          the overlay canvas, above every other canvas, under the persistent root
//   HouseAdBackdrop       a dark full-screen image that takes every tap meant for the game
//   HouseAdPanel          the colour block (or picture) with the headline
//   HouseAdCountdown      "Reward in N" while a rewarded ad counts down
//   HouseAdCloseButton    closes the ad; a rewarded ad shows it once the countdown is over
#include <functional>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/platform/AdMediationSdk.h"

namespace engine {

class Button;
class Text;
struct HouseAd;

class HouseAdLayer : public Behaviour {
    ENGINE_COMPONENT(HouseAdLayer)
public:
    /// Builds the layer for `ad` and moves it to the persistent root. `onClose(rewarded)` runs
    /// once, from the close button, before the layer is destroyed.
    static HouseAdLayer& Create(const HouseAd& ad, AdKind kind, float rewardSeconds,
                                std::function<void(bool rewarded)> onClose);

    void Update() override;
    void Reflect(Reflector& r) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

public:

    /// Real seconds left of a rewarded ad's countdown (0 for interstitials and once over).
    float remaining() const { return m_remaining; }
    /// Presses the close button as a tap would (only while it is shown).
    void Close();

private:
    void ShowClose();

    AdKind m_kind = AdKind::Interstitial;
    float m_remaining = 0.0f;
    int m_shownSecond = -1;
    bool m_closed = false;
    Text* m_countdown = nullptr;  ///< children of this object: they live exactly as long
    GameObject* m_closeButton = nullptr;
    std::function<void(bool)> m_onClose;
};

}  // namespace engine
