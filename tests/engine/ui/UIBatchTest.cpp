/*
 * Checks the batch list made from laid-out canvases: which quads share a draw, how a mask splits
 * and culls them, how colours combine, and what is left out when nothing would show. Each test
 * sets up a small scene around the middle of a 720 × 1280 screen, calls Build, then reads the
 * batches, vertices or skip counters. The expected counts rest on four vertices and six indices a
 * quad.
 */
#include <gtest/gtest.h>

#include "UITestUtil.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UIBatch.h"

using namespace engine;
using namespace uitest;

namespace {

class UIBatchTest : public UITest {
protected:
    const UIBatchList& Build() {
        // The frame goes first so that the layout pass has taken in new and changed objects before
        // they are batched.
        Frame();
        ui().BuildBatches();
        return ui().batches();
    }
};

}  // namespace

TEST_F(UIBatchTest, ConsecutiveGraphicsShareABatchInDrawOrder) {
    auto icon = Sprite::FromPixels(2, 2, std::vector<uint8_t>(16, 255), "Test/Icon");
    auto badge = Sprite::FromPixels(2, 2, std::vector<uint8_t>(16, 255), "Test/Badge");
    Canvas& back = MakeCanvas("Back", 0);
    MakeImage(back.transform(), "A", {0, 0}, {100, 100});
    MakeImage(back.transform(), "Icon", {0, 0}, {50, 50}).SetSprite(icon);
    MakeImage(back.transform(), "B", {0, 0}, {100, 100});
    MakeImage(back.transform(), "Badge", {0, 0}, {50, 50}).SetSprite(badge);
    // A higher canvas draws after, though it comes first in the hierarchy.
    Canvas& front = MakeCanvas("Front", 1);
    front.transform().SetSiblingIndex(0);
    MakeImage(front.transform(), "C", {0, 0}, {100, 100});

    const UIBatchList& b = Build();
    // A, Icon, B in the icon's batch; Badge and C in the badge's: solid quads fit either, and
    // screen canvases share one projection.
    ASSERT_EQ(b.batches.size(), 2u);
    EXPECT_EQ(b.batches[0].texture, &icon->texture());
    // Three quads of 6 indices; B has no texture of its own, so it stays with the icon instead of
    // opening a batch.
    EXPECT_EQ(b.batches[0].indexCount, 18u);
    EXPECT_EQ(b.batches[1].texture, &badge->texture());
    EXPECT_EQ(b.batches[1].indexCount, 12u);
    EXPECT_EQ(b.transforms.size(), 1u);
    // Vertices are screen pixels: A's bottom-left corner; solid quads sample no texture.
    EXPECT_EQ(b.vertices[0].position, Vec3(310, 590, 0));
    EXPECT_EQ(b.vertices[0].uv, kSolidUv);
    // Vertex 4 starts the second quad, the icon: its bottom-left corner has v = 1, so v runs
    // downwards.
    EXPECT_EQ(b.vertices[4].uv, Vec2(0, 1));
}

TEST_F(UIBatchTest, ClipRectsSplitBatchesAndHiddenRowsAreSkipped) {
    Canvas& canvas = MakeCanvas();
    Image& view = MakeImage(canvas.transform(), "View", {0, 0}, {400, 300});
    view.gameObject().AddComponent<RectMask>();
    // Row centres run 125, 75, ... -125 for the first six, filling the view from 150 to -150. Row
    // 6 spans -150 to -200: it only touches the bottom edge and is culled with the rest, 60 - 6 =
    // 54.
    for (int i = 0; i < 60; ++i)
        MakeImage(view.transform(), "Row", {0, 125.0f - 50.0f * i}, {400, 50});
    const UIBatchList& b = Build();
    ASSERT_EQ(b.batches.size(), 2u);
    // The view's own quad is not clipped by the mask it carries; only its children are.
    EXPECT_FALSE(b.batches[0].clipped);
    EXPECT_TRUE(b.batches[1].clipped);
    EXPECT_EQ(b.batches[1].clip, (Rect{160, 490, 400, 300}));
    EXPECT_EQ(b.batches[1].indexCount / 6, 6u);  // the six rows inside the view
    EXPECT_EQ(b.culledGraphics, 54u);
}

TEST_F(UIBatchTest, ColourTintAndGroupAlphaMultiply) {
    Canvas& canvas = MakeCanvas();
    canvas.gameObject().AddComponent<CanvasGroup>().SetAlpha(0.5f);
    Image& img = MakeImage(canvas.transform(), "Dim", {0, 0}, {100, 100});
    img.SetColor({1, 0.5f, 0, 0.8f});
    img.SetTint({0.5f, 1, 1, 1});
    const UIBatchList& b = Build();
    ASSERT_FALSE(b.vertices.empty());
    const uint8_t* c = b.vertices[0].color;
    // Red 1 × 0.5 and green 0.5 × 1 both give 127.5, rounded to 128; alpha is 0.8 × 1 × 0.5 = 0.4,
    // which is 102 of 255.
    EXPECT_EQ((std::array<int, 4>{c[0], c[1], c[2], c[3]}), (std::array<int, 4>{128, 128, 0, 102}));
    // Disabled: not drawn.
    img.SetEnabled(false);
    EXPECT_TRUE(Build().batches.empty());
}

TEST_F(UIBatchTest, GraphicsWithNoAlphaLeftAreNotDrawnButStillTakeRaycasts) {
    Canvas& canvas = MakeCanvas();
    Image& pad = MakeImage(canvas.transform(), "TouchArea", {0, 0}, {720, 1280});
    pad.SetColor({1, 1, 1, 0});
    RectTransform& hidden = MakeRect(canvas.transform(), "Hidden", {0, 0}, {100, 100});
    hidden.gameObject().AddComponent<CanvasGroup>().SetAlpha(0.0f);
    MakeImage(hidden.transform(), "InHiddenGroup", {0, 0}, {100, 100});
    MakeImage(canvas.transform(), "Faded", {0, 0}, {50, 50}).SetTint({1, 1, 1, 0});

    const UIBatchList& b = Build();
    EXPECT_TRUE(b.batches.empty());
    EXPECT_TRUE(b.vertices.empty());
    // One for each way to lose the alpha: the colour, the group above and the tint. "Hidden"
    // itself has no graphic to count.
    EXPECT_EQ(b.invisibleGraphics, 3u);
    std::vector<RaycastResult> results;
    EventSystem::current().RaycastAll(Vec2(360, 640), results);
    ASSERT_FALSE(results.empty());
    EXPECT_EQ(results.back().gameObject->name(), "TouchArea");  // the back-most hit

    pad.SetColor({1, 1, 1, 0.5f});  // shows again
    EXPECT_EQ(Build().batches.size(), 1u);
}
