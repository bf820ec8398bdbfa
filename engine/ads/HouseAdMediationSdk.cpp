/*
 * Plays an ad network's part with locally authored ads. LoadAd picks an ad from the catalogue or a
 * failure code and posts the answer after a delay; a success is stored in m_loaded under its kind
 * and unit. ShowAd takes that entry out, stops game time and creates the layer, whose close
 * callback leads to Closed, where the time scale is restored and the reward and hidden events are
 * posted. A show therefore needs a finished load of the same kind and unit, and uses it up.
 */
#include "engine/ads/HouseAdMediationSdk.h"

#include <algorithm>

#include "engine/ads/HouseAdLayer.h"
#include "engine/assets/AssetStore.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/platform/PlatformRecord.h"

namespace engine {
namespace {

constexpr int kNoFill = 204;
constexpr int kNotReady = -24;  // display failure: nothing loaded for the unit

// Bytes after the first of a UTF-8 character have the top bits 10: 0xA9 masked with 0xC0 gives
// 0x80, while the lead byte 0xC3 gives 0xC0.
bool IsContinuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Bytes of the first `count` code points of UTF-8 `text` (all of it when shorter).
size_t CodePointPrefix(const std::string& text, size_t count) {
    // The result is the first byte of the character after the last one kept, so no character is
    // split: for "aéb" and a count of 2 it is 3, as é takes two bytes.
    size_t seen = 0;
    for (size_t i = 0; i < text.size(); ++i)
        if (!IsContinuationByte(text[i]) && seen++ == count) return i;
    return text.size();
}

size_t CodePointCount(const std::string& text) {
    return static_cast<size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return !IsContinuationByte(c); }));
}

int Index(AdKind kind) {
    return kind == AdKind::Interstitial ? 0 : 1;
}

}  // namespace

void HouseAd::Reflect(Reflector& r) {
    r.Field("name", name);
    r.Field("headline", headline);
    r.Field("color", color);
    r.Field("image", image);
    r.Field("kinds", kinds);
}

void HouseAdCatalog::Reflect(Reflector& r) {
    r.Field("ads", ads);
}

std::shared_ptr<HouseAdCatalog> HouseAdCatalog::FromJson(const Json& json, LoadContext& ctx) {
    auto catalog = std::make_shared<HouseAdCatalog>();
    if (!reflect_detail::Read(json, *catalog, ctx, "")) return nullptr;
    for (size_t i = 0; i < catalog->ads.size(); ++i) {
        std::string& headline = catalog->ads[i].headline;
        const size_t cut = CodePointPrefix(headline, kMaxHeadlineCharacters);
        if (cut == headline.size()) continue;
        Log::Line(ctx.file, ": /ads/", i, "/headline: expected at most ", kMaxHeadlineCharacters,
                  " characters, found ", CodePointCount(headline), "; cut to the first ",
                  kMaxHeadlineCharacters);
        headline.resize(cut);
    }
    return catalog;
}

// The seed is read from m_settings because the parameter has been moved from by then; m_settings
// must stay declared ahead of m_random.
HouseAdMediationSdk::HouseAdMediationSdk(Settings settings)
    : m_settings(std::move(settings)),
      m_random(m_settings.seed ? m_settings.seed : std::random_device{}()) {}

HouseAdMediationSdk::~HouseAdMediationSdk() {
    // Replaced while an ad is up: the layer goes, and the game's clock runs again.
    if (HouseAdLayer* shown = layer()) {
        Destroy(shown->gameObject());
        Time::SetTimeScale(m_savedTimeScale);
    }
}

void HouseAdMediationSdk::SetSdkKey(const std::string&) {
    // House ads need no account; the key is neither kept nor shown.
}

void HouseAdMediationSdk::InitializeSdk() {
    PlatformRecord::Note("ads", {{"op", "initialize"}});
    PostInitialized(0.1);
}

const HouseAd* HouseAdMediationSdk::NextAd(AdKind kind) {
    const auto catalog = AssetStore::Load<HouseAdCatalog>(m_settings.catalog);
    if (!catalog || catalog->ads.empty()) return nullptr;
    const std::string name = AdKindName(kind);
    for (size_t i = 0; i < catalog->ads.size(); ++i) {
        // The search starts at m_next, which the kinds share, and wraps around. With three ads and
        // m_next 1, a misfit at 1 and a match at 2 set m_next to (1 + 1 + 1) % 3 = 0.
        const HouseAd& ad = catalog->ads[(m_next + i) % catalog->ads.size()];
        if (std::find(ad.kinds.begin(), ad.kinds.end(), name) != ad.kinds.end()) {
            m_next = (m_next + i + 1) % catalog->ads.size();
            return &ad;
        }
    }
    return nullptr;
}

void HouseAdMediationSdk::LoadAd(AdKind kind, const std::string& adUnitId) {
    PlatformRecord::Note("ads", {{"op", "load"}, {"unit", adUnitId}, {"kind", AdKindName(kind)}});
    const double delay = std::max(0.0, m_settings.loadDelaySeconds);
    int code = m_settings.failureCode;
    // The draw is from 0 up to 1, so a fill rate of 0.75 fails about a quarter of the loads and 0
    // fails them all. A set failure code skips the draw.
    if (code == 0 &&
        std::uniform_real_distribution<double>(0.0, 1.0)(m_random) >= m_settings.fillRate)
        code = kNoFill;
    const HouseAd* ad = code == 0 ? NextAd(kind) : nullptr;
    if (code == 0 && !ad) code = kNoFill;  // no house ad of this kind authored
    if (code != 0) {
        PostLoadFailed(kind, adUnitId, code, delay);
        return;
    }
    const HouseAd copy = *ad;
    // Posted before the loaded event and with the same delay: the ad is to be in m_loaded when
    // listeners hear of it.
    Post([this, kind, adUnitId, copy] { m_loaded[{Index(kind), adUnitId}] = copy; }, delay);
    PostLoaded(kind, adUnitId, delay);
}

bool HouseAdMediationSdk::IsReady(AdKind kind, const std::string& adUnitId) const {
    return m_loaded.count({Index(kind), adUnitId}) > 0;
}

bool HouseAdMediationSdk::IsShowing() const {
    return layer() != nullptr;
}

HouseAdLayer* HouseAdMediationSdk::layer() const {
    return m_layer.get();
}

void HouseAdMediationSdk::ShowAd(AdKind kind, const std::string& adUnitId) {
    PlatformRecord::Note("ads", {{"op", "show"}, {"unit", adUnitId}, {"kind", AdKindName(kind)}});
    auto it = m_loaded.find({Index(kind), adUnitId});
    // Refusing while an ad is up also protects m_savedTimeScale: a second show would save the 0
    // set by the first.
    if (it == m_loaded.end() || IsShowing() || !Runtime::TryCurrent()) {
        PostDisplayFailed(kind, adUnitId, kNotReady);
        return;
    }
    const HouseAd ad = it->second;
    m_loaded.erase(it);
    // The game under the ad stands still; its own scale comes back at the close.
    m_savedTimeScale = Time::timeScale();
    Time::SetTimeScale(0.0f);
    m_layer = &HouseAdLayer::Create(
        ad, kind, m_settings.rewardSeconds,
        [this, kind, adUnitId](bool rewarded) { Closed(kind, adUnitId, rewarded); });
    Log::Line("House ad '", ad.name, "' shown (", AdKindName(kind), ", ", adUnitId, ")");
    PostDisplayed(kind, adUnitId);
}

void HouseAdMediationSdk::Closed(AdKind kind, const std::string& unit, bool rewarded) {
    // Cleared first, so IsShowing is already false when the events below go out.
    m_layer = nullptr;
    Time::SetTimeScale(m_savedTimeScale);
    PlatformRecord::Note("ads", {{"op", "close"}, {"unit", unit}, {"kind", AdKindName(kind)}});
    if (rewarded) PostReward(unit, {"coin", 1});
    PostHidden(kind, unit);
}

}  // namespace engine
