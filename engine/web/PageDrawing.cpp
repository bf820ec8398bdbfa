/*
 * Turns a stored display list into UI batches for one frame, and answers link and anchor lookups
 * from the same data. Index files item numbers under the bands they cross and has to run after the
 * items are in and before Draw, which without bands paints at most the white background. Draw
 * gathers the bands in view, restores drawing order, flips page coordinates (y down) into screen
 * coordinates (y up) and hands the visible quads to PushQuad. PushQuad extends the last batch
 * where clip and texture allow, so that neighbouring items share one.
 */
#include "engine/web/PageDrawing.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/ui/UIBatch.h"

namespace engine {
namespace {

void PushQuad(UIBatchList& out, const UITexture* texture, const Rect& clip, const Rect& r,
              Vec2 uv0, Vec2 uv1, const uint8_t color[4]) {
    UIDrawBatch* batch = out.batches.empty() ? nullptr : &out.batches.back();
    // A solid quad can join a batch of whatever texture because its vertices use kSolidUv, and a
    // batch that so far holds only solid quads takes the first texture that comes. Only the last
    // batch is tried: adding to an earlier one would change the drawing order and break its
    // contiguous index range.
    const bool fits =
        batch && batch->clip == clip &&
        (texture == nullptr || batch->texture == nullptr || batch->texture == texture);
    if (!fits) {
        out.batches.push_back({});
        batch = &out.batches.back();
        batch->firstIndex = static_cast<uint32_t>(out.indices.size());
        batch->clipped = true;
        batch->clip = clip;
        // Index of the one matrix that Draw pushes right after clearing the list.
        batch->transform = 0;
    }
    if (texture) batch->texture = texture;
    const auto base = static_cast<uint32_t>(out.vertices.size());
    // Bottom-left, top-left, top-right, bottom-right with y up, which is why corner 0 is paired
    // with uv1.y below.
    const Vec2 corners[4] = {{r.x, r.y}, {r.x, r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.y}};
    // uv0 is the top-left texel, uv1 the bottom-right (texture rows run from the top).
    const Vec2 uvs[4] = {{uv0.x, uv1.y}, {uv0.x, uv0.y}, {uv1.x, uv0.y}, {uv1.x, uv1.y}};
    for (int i = 0; i < 4; ++i) {
        UIVertex v;
        v.position = {corners[i].x, corners[i].y, 0.0f};
        v.uv = texture ? uvs[i] : kSolidUv;
        for (int c = 0; c < 4; ++c) v.color[c] = color[c];
        out.vertices.push_back(v);
    }
    for (const uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) out.indices.push_back(base + k);
    batch->indexCount += 6;
}

}  // namespace

void PageDrawing::Index() {
    float bottom = 0.0f;
    for (const Item& item : items) bottom = std::max(bottom, item.box.yMax());
    // A bottom of 600 gives 600 / 256 = 2, plus 1, so three bands; an empty page still gets one.
    // Assigning also discards the bands of an earlier call.
    m_bands.assign(static_cast<std::size_t>(bottom / kBandHeight) + 1, {});
    const auto last = static_cast<long>(m_bands.size()) - 1;
    for (uint32_t i = 0; i < items.size(); ++i) {
        const Rect& box = items[i].box;
        // An item from y 250 to 520 goes into bands 0, 1 and 2. The clamp puts a box that starts
        // above the page into band 0.
        const long first = std::clamp(static_cast<long>(box.y / kBandHeight), 0L, last);
        const long end = std::clamp(static_cast<long>(box.yMax() / kBandHeight), 0L, last);
        for (long b = first; b <= end; ++b) m_bands[std::size_t(b)].push_back(i);
    }
}

void PageDrawing::Draw(const Rect& view, float scrollY, Vec2 screenSize, bool transparent,
                       UIBatchList& out) const {
    out.Clear();
    out.screenSize = screenSize;
    out.transforms.push_back(glm::ortho(0.0f, screenSize.x, 0.0f, screenSize.y, -1.0f, 1.0f));
    static constexpr uint8_t kWhite[4] = {255, 255, 255, 255};
    if (!transparent) PushQuad(out, nullptr, view, view, kSolidUv, kSolidUv, kWhite);
    if (m_bands.empty() || view.empty()) return;

    // Page pixels to screen pixels: whole pixels, so that glyphs stay sharp while scrolling.
    const float top = std::round(scrollY * scale);
    const float viewTop = screenSize.y - view.yMax();
    const float dx = view.x, dy = viewTop - top;
    auto toScreen = [&](const Rect& r) {
        // With a screen 1000 high, a view whose top is at 900 and top = 300, dy is 100 - 300 =
        // -200. An item at y 350, 20 high, lands at 1000 - (350 - 200 + 20) = 830, so its upper
        // edge is at 850, 50 below the view's top.
        return Rect{r.x + dx, screenSize.y - (r.y + dy + r.height), r.width, r.height};
    };

    const auto last = static_cast<long>(m_bands.size()) - 1;
    const long first = std::clamp(static_cast<long>(top / kBandHeight), 0L, last);
    const long end = std::clamp(static_cast<long>((top + view.height) / kBandHeight), 0L, last);
    std::vector<uint32_t> shown;
    for (long b = first; b <= end; ++b)
        shown.insert(shown.end(), m_bands[std::size_t(b)].begin(), m_bands[std::size_t(b)].end());
    // An item that crosses bands was collected once per band. Sorting the indices restores drawing
    // order across bands and puts the duplicates side by side for unique. A single band is already
    // ascending and free of duplicates, as Index filled it.
    if (end > first) {
        std::sort(shown.begin(), shown.end());
        shown.erase(std::unique(shown.begin(), shown.end()), shown.end());
    }
    uint32_t lastClip = UINT32_MAX;
    Rect clip;
    for (const uint32_t i : shown) {
        const Item& item = items[i];
        if (item.clip != lastClip) {
            lastClip = item.clip;
            // Clip 0 is unbounded, so the view itself is used and no unbounded rect goes through
            // the conversion.
            clip = item.clip == 0 ? view : toScreen(clips[item.clip]).Intersect(view);
        }
        const Rect r = toScreen(item.box);
        if (!r.Overlaps(clip)) continue;
        const UITexture* texture =
            item.texture < 0 ? nullptr : &textures[std::size_t(item.texture)]->texture;
        if (item.word == kNoWord) {
            PushQuad(out, texture, clip, r, item.uv0, item.uv1, item.color);
            continue;
        }
        const Word& word = words[item.word];
        // A word item needs a texture index of 0 or more, since its glyph positions are divided by
        // that atlas's size.
        const float aw = float(texture->width), ah = float(texture->height);
        for (uint32_t g = word.first; g < word.first + word.count; ++g) {
            const Glyph& glyph = glyphs[g];
            const Rect box{item.pen.x + glyph.box.x, item.pen.y + glyph.box.y, glyph.box.width,
                           glyph.box.height};
            const Rect q = toScreen(box);
            if (!q.Overlaps(clip)) continue;
            PushQuad(out, texture, clip, q, {glyph.atlasX / aw, glyph.atlasY / ah},
                     {(glyph.atlasX + glyph.box.width) / aw, (glyph.atlasY + glyph.box.height) / ah},
                     item.color);
        }
    }
}

std::string PageDrawing::LinkAt(int x, int y) const {
    const Vec2 p{float(x), float(y)};
    // Searched from the back, so where link areas overlap the later one in the document wins.
    for (auto it = links.rbegin(); it != links.rend(); ++it) {
        // y down here, so the rect's "bottom" edge is its top; Contains does not care.
        if (it->box.Contains(p)) return it->address;
    }
    return {};
}

int PageDrawing::AnchorTop(std::string_view id) const {
    if (id.empty()) return -1;
    const auto it = anchors.find(std::string(id));
    return it == anchors.end() ? -1 : it->second;
}

std::size_t PageDrawing::bytes() const {
    // A deque has no capacity(), so items are counted by size.
    std::size_t total = items.size() * sizeof(Item) + clips.capacity() * sizeof(Rect) +
                        glyphs.capacity() * sizeof(Glyph) + words.capacity() * sizeof(Word);
    for (const auto& band : m_bands) total += band.capacity() * sizeof(uint32_t);
    for (const auto& t : textures) total += t->pixels.capacity();
    for (const Link& link : links) total += sizeof(Link) + link.address.capacity();
    return total;
}

}  // namespace engine
