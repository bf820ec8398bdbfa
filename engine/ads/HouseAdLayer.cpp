/*
 * Builds and runs the full-screen layer of one house advertisement. Create assembles canvas,
 * backdrop, panel, countdown and close button in code, then Update counts a rewarded ad down and
 * reveals the button. Close ends the layer and reports through the callback whether a reward is
 * due. A count of enabled layers, kept by OnEnable and OnDisable, tells the input guard when to
 * claim input for the overlay.
 */
#include "engine/ads/HouseAdLayer.h"

#include <cmath>

#include "engine/ads/HouseAdMediationSdk.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Runtime.h"
#include "engine/core/Subsystem.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {
namespace {

// Above every canvas the game authors.
constexpr int kSortingOrder = 30000;

int g_shownLayers = 0;  ///< live, enabled layers

// While an advertisement is shown the keys and the game's own input queries are its: a key
// must not press a button selected under it or steer the game. The pointer still reaches the UI,
// where the ad's canvas lies over everything and takes every tap.
class HouseAdInputGuard final : public Subsystem {
public:
    int order() const override { return 60; }  // after the web view, before the event system
    void BeginFrame() override {
        // The claim is made again at the start of each frame for as long as at least one layer is
        // enabled.
        if (g_shownLayers > 0) Input::ClaimForOverlay(Input::pointerSamples());
    }
};

RectTransform& MakeRect(Transform& parent, const std::string& name, Vec2 anchor, Vec2 position,
                        Vec2 size) {
    GameObject& go = GameObject::Create(name, &parent);
    RectTransform& rt = go.AddComponent<RectTransform>();
    // Both anchors are the same point, so the size delta is the rect's full size and the position
    // is an offset from that point.
    rt.SetAnchors(anchor, anchor);
    rt.SetSizeDelta(size);
    rt.SetAnchoredPosition(position);
    return rt;
}

Text& MakeText(Transform& parent, const std::string& name, Vec2 anchor, Vec2 position, Vec2 size,
               const std::string& text, float fontSize) {
    Text& t = MakeRect(parent, name, anchor, position, size).gameObject().AddComponent<Text>();
    t.SetText(text);
    t.SetFontSize(fontSize);
    t.SetAlignment(TextAnchor::MiddleCenter);
    t.SetWrap(true);
    t.SetColor({1.0f, 1.0f, 1.0f, 1.0f});
    // Labels take no raycasts, so a tap on the "X" reaches the close button beneath it.
    t.SetRaycastTarget(false);
    return t;
}

}  // namespace

HouseAdLayer& HouseAdLayer::Create(const HouseAd& ad, AdKind kind, float rewardSeconds,
                                   std::function<void(bool rewarded)> onClose) {
    // Asking the runtime for the guard here, before the layer exists, brings it in with the first
    // advertisement; without a runtime this step is skipped.
    if (Runtime* runtime = Runtime::TryCurrent()) runtime->Get<HouseAdInputGuard>();
    GameObject& root = GameObject::Create("HouseAdLayer");
    Canvas& canvas = root.AddComponent<Canvas>();
    canvas.SetSortingOrder(kSortingOrder);
    root.AddComponent<CanvasScaler>();
    Transform& t = root.transform();

    RectTransform& backdrop = MakeRect(t, "HouseAdBackdrop", {0.5f, 0.5f}, {0, 0}, {0, 0});
    // Stretching the anchors to the parent's corners turns the zero size delta into exactly the
    // full screen.
    backdrop.SetAnchors({0, 0}, {1, 1});
    backdrop.gameObject().AddComponent<Image>().SetColor({0.05f, 0.05f, 0.08f, 0.92f});

    RectTransform& panel = MakeRect(t, "HouseAdPanel", {0.5f, 0.5f}, {0, 0}, {600, 900});
    Image& panelImage = panel.gameObject().AddComponent<Image>();
    panelImage.SetColor(ad.color);
    if (!ad.image.empty()) {
        Image& picture =
            MakeRect(panel.transform(), "HouseAdPicture", {0.5f, 1.0f}, {0, -230}, {520, 347})
                .gameObject()
                .AddComponent<Image>();
        picture.SetSprite(ad.image);
        // The picture is decoration only and leaves taps to what lies behind it.
        picture.SetRaycastTarget(false);
    }
    MakeText(panel.transform(), "HouseAdTag", {0.0f, 1.0f}, {110, -40}, {200, 50}, "Advertisement",
             26);
    MakeText(panel.transform(), "HouseAdHeadline", {0.5f, 0.0f}, {0, 250}, {540, 300}, ad.headline,
             46);

    HouseAdLayer& layer = root.AddComponent<HouseAdLayer>();
    layer.m_kind = kind;
    layer.m_onClose = std::move(onClose);
    // A negative countdown is clamped to 0, and kinds other than rewarded have none, so their
    // close button shows at once.
    layer.m_remaining = kind == AdKind::Rewarded ? std::max(0.0f, rewardSeconds) : 0.0f;
    layer.m_countdown = &MakeText(t, "HouseAdCountdown", {0.5f, 1.0f}, {0, -90}, {600, 80}, "", 40);

    RectTransform& close = MakeRect(t, "HouseAdCloseButton", {1.0f, 1.0f}, {-80, -80}, {96, 96});
    close.gameObject().AddComponent<Image>().SetColor({0.15f, 0.15f, 0.15f, 0.95f});
    // The reference capture relies on the button being a descendant of the layer's own object, so
    // the two go together.
    close.gameObject().AddComponent<Button>().onClick().AddListener([&layer] { layer.Close(); });
    MakeText(close.transform(), "HouseAdCloseLabel", {0.5f, 0.5f}, {0, 0}, {96, 96}, "X", 48);
    layer.m_closeButton = &close.gameObject();

    if (layer.m_remaining > 0.0f)
        close.gameObject().SetActive(false);
    else
        layer.ShowClose();
    // Run once by hand so that the countdown has its text before the first regular update: with 5
    // seconds left and a delta of 0.016 it already reads "Reward in 5".
    layer.Update();
    DontDestroyOnLoad(root);
    return layer;
}

void HouseAdLayer::OnEnable() {
    ++g_shownLayers;
}

void HouseAdLayer::OnDisable() {
    --g_shownLayers;
}

// Only an open rewarded ad has work here. The button is revealed in the step that brings the
// remaining time to 0.
void HouseAdLayer::Update() {
    if (m_kind != AdKind::Rewarded || m_closed) return;
    if (m_remaining > 0.0f) {
        // Real time: the game's clock stands still while the ad is shown.
        m_remaining = std::max(0.0f, m_remaining - Time::unscaledDeltaTime());
        if (m_remaining <= 0.0f) ShowClose();
    }
    // Rounded up, so 4.2 seconds left reads 5, and 0 appears only when the countdown is over.
    const int second = static_cast<int>(std::ceil(m_remaining));
    // The text is rewritten only when the whole second changes; the initial -1 matches no real
    // value, so the first pass writes it even with a countdown of 0.
    if (second == m_shownSecond) return;
    m_shownSecond = second;
    m_countdown->SetText(second > 0 ? "Reward in " + std::to_string(second)
                                    : std::string("Reward earned"));
}

void HouseAdLayer::ShowClose() {
    m_closeButton->SetActive(true);
}

void HouseAdLayer::Close() {
    // Refuses a second close, and also a close requested from code while the countdown still hides
    // the button.
    if (m_closed || !m_closeButton->activeSelf()) return;
    m_closed = true;
    // Moved to a local, so the callable does not live in the layer while it runs and the layer
    // cannot call it again.
    auto onClose = std::move(m_onClose);
    Destroy(gameObject());
    // The kind alone decides the reward, because a rewarded ad cannot get past the check above
    // before its countdown has ended.
    if (onClose) onClose(m_kind == AdKind::Rewarded);
}

void HouseAdLayer::Reflect(Reflector& r) {
    Behaviour::Reflect(r);
    r.Field("m_remaining", m_remaining, FieldUse::Runtime);
    r.Field("m_closed", m_closed, FieldUse::Runtime);
}

}  // namespace engine
