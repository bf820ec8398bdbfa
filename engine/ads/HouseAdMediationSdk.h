#pragma once
// HouseAdMediationSdk: the desktop ad mediation backend. It serves the maker's own "house"
// advertisements described in assets/Ads/HouseAds.json instead of a network's:
//
//   {"ads": [{"name": "Lantern", "headline": "…", "color": "#D9822E",
//             "image": "Ads/LanternBanner", "kinds": ["interstitial", "rewarded"]}, …]}
//
// (`image` is an optional sprite resource path; without it the colour block is the picture.)
// A load answers after `loadDelaySeconds` of real time: loaded with the next ad of that kind, or
// failed with 204 (no fill) at the rate `1 - fillRate`, or with `failureCode` while that is set.
//
// Showing one puts a HouseAdLayer over every canvas: a full-screen overlay that takes every tap,
// at time scale 0 for as long as it is shown (the previous scale comes back at its close). It
// lives under the persistent root, so only its own close ends it. A rewarded advertisement
// counts down `rewardSeconds` before its close button appears; closing it grants the reward.
// Closing delivers the hidden event.
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Reflect.h"
#include "engine/platform/AdMediationSdk.h"

namespace engine {

class HouseAdLayer;

/// One house advertisement as authored.
struct HouseAd {
    std::string name;
    std::string headline;
    Color color{0.2f, 0.4f, 0.8f, 1.0f};  ///< the block behind the headline
    std::string image;                    ///< sprite resource path; empty: the colour only
    std::vector<std::string> kinds{"interstitial", "rewarded"};
    void Reflect(Reflector& r);
};

/// Longer than any headline the ad's box shows: the rest would only cost shaping time.
inline constexpr std::size_t kMaxHeadlineCharacters = 200;

/// assets/Ads/HouseAds.json.
struct HouseAdCatalog {
    std::vector<HouseAd> ads;
    void Reflect(Reflector& r);
    /// Reads strictly; a headline longer than kMaxHeadlineCharacters is cut there, with one
    /// line naming the file and the field.
    static std::shared_ptr<HouseAdCatalog> FromJson(const Json& json, LoadContext& ctx);
};

class HouseAdMediationSdk : public AdMediationSdk {
public:
    struct Settings {
        double loadDelaySeconds = 1.5;         ///< real seconds from a load request to its answer
        double fillRate = 1.0;                 ///< share of loads that find an ad, 0..1
        int failureCode = 0;                   ///< non-zero: every load fails with it (injection)
        float rewardSeconds = 5.0f;            ///< countdown of a rewarded ad before its close
        uint32_t seed = 0;                     ///< 0: a random seed
        std::string catalog = "Ads/HouseAds";  ///< resource path of the ad list
    };

    explicit HouseAdMediationSdk(Settings settings);
    HouseAdMediationSdk() : HouseAdMediationSdk(Settings{}) {}
    ~HouseAdMediationSdk() override;

    void SetSdkKey(const std::string& key) override;
    void InitializeSdk() override;
    void LoadAd(AdKind kind, const std::string& adUnitId) override;
    bool IsReady(AdKind kind, const std::string& adUnitId) const override;
    void ShowAd(AdKind kind, const std::string& adUnitId) override;
    bool IsShowing() const override;

    Settings& settings() { return m_settings; }
    /// The layer on screen, or nullptr.
    HouseAdLayer* layer() const;

private:
    friend class HouseAdLayer;
    /// Called by the layer's close button.
    void Closed(AdKind kind, const std::string& unit, bool rewarded);
    const HouseAd* NextAd(AdKind kind);

    Settings m_settings;
    std::mt19937 m_random;
    std::map<std::pair<int, std::string>, HouseAd> m_loaded;  ///< (kind, unit) → ad ready
    size_t m_next = 0;                                        ///< round robin over the catalogue
    Ref<HouseAdLayer> m_layer;
    float m_savedTimeScale = 1.0f;
};

}  // namespace engine
