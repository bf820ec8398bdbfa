// The layout pass does only what changed: every change that moves, hides, reorders or
// re-layers what a canvas shows must reach both the frame's pass (what is drawn) and a raycast
// made before the next frame.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "UITestUtil.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"

using namespace engine;
using namespace uitest;

namespace {

/// A canvas with a 400 × 400 panel in the middle of the screen holding, back to front, "Other"
/// and "Target" (100 × 100, both centred) and "Edge" (50 × 50 on the panel's right edge); a
/// plain object holding "Held" below them, an inactive "Hidden" above them, an empty "Side"
/// rect further down, and a second canvas behind the first with "Cover" in the middle.
struct Shown {
    Canvas* canvas = nullptr;
    Canvas* behind = nullptr;
    RectTransform* panel = nullptr;
    CanvasGroup* group = nullptr;
    Image* other = nullptr;
    Image* target = nullptr;
    Image* edge = nullptr;
    GameObject* holder = nullptr;
    GameObject* hidden = nullptr;
    RectTransform* side = nullptr;

    Shown() {
        canvas = &MakeCanvas("Canvas", 0);
        panel = &MakeRect(canvas->transform(), "Panel", {0, 0}, {400, 400});
        group = &panel->gameObject().AddComponent<CanvasGroup>();
        other = &MakeImage(panel->transform(), "Other", {0, 0}, {100, 100});
        target = &MakeImage(panel->transform(), "Target", {0, 0}, {100, 100});
        edge = &MakeImage(panel->transform(), "Edge", {0, 0}, {50, 50});
        edge->rectTransform()->SetAnchors({1.0f, 0.5f}, {1.0f, 0.5f});
        holder = &GameObject::Create("Holder", &canvas->transform());
        MakeImage(holder->transform(), "Held", {0, -300}, {100, 100});
        hidden = &MakeImage(canvas->transform(), "Hidden", {0, 300}, {100, 100}).gameObject();
        hidden->SetActive(false);
        side = &MakeRect(canvas->transform(), "Side", {0, -450}, {100, 100});
        behind = &MakeCanvas("Behind", -1);
        MakeImage(behind->transform(), "Cover", {0, 0}, {100, 100});
    }
    RectTransform& rect() { return *target->rectTransform(); }
};

struct Change {
    const char* what;
    std::function<void(Shown&)> apply;
    Vec2 at;                 ///< screen point whose front-most hit the change decides
    const char* front;       ///< name of that hit afterwards ("" for none)
    bool movesHit = true;    ///< the hit there was another before the change
};

const Change kChanges[] = {
    {"anchored position", [](Shown& s) { s.rect().SetAnchoredPosition({150, 0}); }, {500, 640},
     "Target"},
    {"size delta", [](Shown& s) { s.rect().SetSizeDelta({300, 100}); }, {500, 640}, "Target"},
    {"size", [](Shown& s) { s.rect().SetSize({300, 100}); }, {500, 640}, "Target"},
    {"anchors", [](Shown& s) { s.rect().SetAnchors({1.0f, 0.5f}, {1.0f, 0.5f}); }, {600, 640},
     "Target"},
    {"anchor min and max",
     [](Shown& s) {
         s.rect().SetAnchorMin({0.0f, 0.5f});
         s.rect().SetAnchorMax({0.0f, 0.5f});
     },
     {170, 640}, "Target"},
    {"pivot", [](Shown& s) { s.rect().SetPivot({0.0f, 0.5f}); }, {450, 640}, "Target"},
    {"stretch", [](Shown& s) { s.rect().Stretch(); }, {200, 640}, "Target"},
    {"local position", [](Shown& s) { s.rect().SetLocalPosition({150, 0, 0}); }, {500, 640},
     "Target"},
    {"transform position",
     [](Shown& s) { s.target->transform().SetLocalPosition({150, 0, 0}); }, {500, 640}, "Target"},
    {"transform scale", [](Shown& s) { s.target->transform().SetLocalScale({3, 1, 1}); },
     {500, 640}, "Target"},
    {"transform rotation",
     [](Shown& s) { s.target->transform().SetLocalEulerAngles({0, 0, 45}); }, {425, 640},
     "Target"},
    {"parent's position", [](Shown& s) { s.panel->SetAnchoredPosition({0, 300}); }, {360, 940},
     "Target"},
    {"parent's size", [](Shown& s) { s.panel->SetSizeDelta({600, 400}); }, {660, 640}, "Edge"},
    {"plain parent's scale", [](Shown& s) { s.holder->transform().SetLocalScale({3, 1, 1}); },
     {500, 340}, "Held"},
    {"deactivated", [](Shown& s) { s.target->gameObject().SetActive(false); }, {360, 640},
     "Other"},
    {"activated", [](Shown& s) { s.hidden->SetActive(true); }, {360, 940}, "Hidden"},
    {"graphic disabled", [](Shown& s) { s.target->SetEnabled(false); }, {360, 640}, "Other"},
    {"raycast target", [](Shown& s) { s.target->SetRaycastTarget(false); }, {360, 640}, "Other"},
    {"group blocks raycasts", [](Shown& s) { s.group->SetBlocksRaycasts(false); }, {360, 640},
     "Cover"},
    {"group disabled",
     [](Shown& s) {
         s.group->SetBlocksRaycasts(false);
         s.group->SetEnabled(false);
     },
     {360, 640}, "Target", false},
    {"group alpha", [](Shown& s) { s.group->SetAlpha(0.25f); }, {360, 640}, "Target", false},
    {"group added",
     [](Shown& s) { s.target->gameObject().AddComponent<CanvasGroup>().SetBlocksRaycasts(false); },
     {360, 640}, "Other"},
    {"graphic added",
     [](Shown& s) { s.side->gameObject().AddComponent<Image>(); }, {360, 190}, "Side"},
    {"object created", [](Shown& s) { MakeImage(s.canvas->transform(), "Fresh", {0, 300}, {100, 100}); },
     {360, 940}, "Fresh"},
    {"object destroyed", [](Shown& s) { Destroy(s.target->gameObject()); }, {360, 640}, "Other"},
    {"graphic destroyed", [](Shown& s) { Destroy(*s.target); }, {360, 640}, "Other"},
    {"sibling order", [](Shown& s) { s.target->transform().SetSiblingIndex(0); }, {360, 640},
     "Other"},
    {"new parent", [](Shown& s) { s.target->transform().SetParent(&s.side->transform(), false); },
     {360, 190}, "Target"},
    {"canvas sorting order", [](Shown& s) { s.behind->SetSortingOrder(1); }, {360, 640}, "Cover"},
    {"nested canvas sorting",
     [](Shown& s) {
         Canvas& nested = s.other->gameObject().AddComponent<Canvas>();
         nested.SetSortingOrder(5);
         nested.SetOverrideSorting(true);
     },
     {360, 640}, "Other"},
    {"canvas disabled", [](Shown& s) { s.canvas->SetEnabled(false); }, {360, 640}, "Cover"},
};

std::string FrontAt(Vec2 p) {
    std::vector<RaycastResult> hits;
    EventSystem::current().RaycastAll(p, hits);
    return hits.empty() ? "" : hits.front().gameObject->name();
}

/// What the layers say is drawn, in order: graphic, alpha, raycast flag and screen corners.
std::string Drawn(const UISystem& ui) {
    std::string out;
    char buf[160];
    for (const UILayer& layer : ui.layers()) {
        out += layer.canvas->gameObject().name() + "@" + std::to_string(layer.sortingOrder) + ":";
        for (const UIDrawItem& item : layer.items) {
            std::array<Vec2, 4> c{};
            const bool on = item.rect->GetScreenCorners(c);
            std::snprintf(buf, sizeof buf, " %s a%.2f r%d %d (%.1f %.1f %.1f %.1f %.1f %.1f)",
                          item.graphic->gameObject().name().c_str(), item.alpha,
                          item.raycastable ? 1 : 0, on ? 1 : 0, c[0].x, c[0].y, c[1].x, c[1].y,
                          c[2].x, c[2].y);
            out += buf;
        }
        out += "\n";
    }
    return out;
}

class UISystemTest : public UITest {};

}  // namespace

TEST_F(UISystemTest, EveryChangeReachesTheNextFrameAndARaycastBeforeIt) {
    for (const Change& change : kChanges) {
        SCOPED_TRACE(change.what);
        {  // Changed between frames, then tapped before the next frame's pass.
            Runtime local;
            Shown scene;
            local.RunFrame(1.0f / 60.0f);
            const std::string before = FrontAt(change.at);
            if (change.movesHit) EXPECT_NE(before, change.front) << "the row tests nothing";
            change.apply(scene);
            EXPECT_EQ(FrontAt(change.at), change.front);
        }
        {  // Changed during a frame: what that frame's pass leaves is what a fresh walk finds.
            Runtime local;
            Shown scene;
            local.RunFrame(1.0f / 60.0f);
            change.apply(scene);
            local.RunFrame(1.0f / 60.0f);
            UISystem& ui = local.Get<UISystem>();
            const std::string drawn = Drawn(ui);
            for (Canvas* c : {scene.canvas, scene.behind})
                c->transform().MarkChanged(Transform::kContentChanged);
            ui.UpdateLayout();
            EXPECT_EQ(drawn, Drawn(ui));
            EXPECT_EQ(FrontAt(change.at), change.front);
        }
    }
}

TEST_F(UISystemTest, AQuietFrameLeavesTheTreesUnmarkedAndALaterChangeStillLands) {
    Shown scene;
    Frame();
    // Nothing changed: one frame on, no tree carries a mark and the draw lists are the same.
    const std::string drawn = Drawn(ui());
    Frame();
    for (Canvas* c : {scene.canvas, scene.behind}) EXPECT_EQ(c->transform().changeMarks(), 0);
    EXPECT_EQ(Drawn(ui()), drawn);
    // Writing the values things already have marks nothing.
    scene.rect().SetAnchoredPosition(scene.rect().anchoredPosition());
    scene.target->transform().SetLocalScale(scene.target->transform().localScale());
    scene.group->SetAlpha(scene.group->alpha());
    EXPECT_EQ(scene.canvas->transform().changeMarks(), 0);
    // A change on a branch the quiet frames skipped still moves what it should, twice over.
    for (float x : {150.0f, -150.0f}) {
        scene.rect().SetAnchoredPosition({x, 0});
        Frame();
        Vec2 centre;
        ASSERT_TRUE(scene.rect().ScreenCenter(centre));
        EXPECT_FLOAT_EQ(centre.x, 360.0f + x);
        EXPECT_EQ(FrontAt({360.0f + x, 640.0f}), "Target");
    }
}
