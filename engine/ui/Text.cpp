/*
 * Shapes a label's string and turns the glyphs into quads textured from one process-wide atlas.
 * Setters store a value, drop m_layout and mark the mesh dirty; a change of the string or of
 * markup handling goes through Changed, which also parses m_rich again. layout() shapes anew when
 * the pixel scale, rect size or default language differs from the recorded one, and BuildMesh and
 * LinkAt both work from its result. MeshStale catches the changes that no setter of this label
 * sees.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/text/FontLibrary.h"
#include "engine/ui/text/GlyphAtlas.h"
#include "engine/ui/text/TextShaper.h"

namespace engine {
namespace {

/// The glyph atlas every Text draws from, and its texture view for the renderer.
struct SharedGlyphs {
    GlyphAtlas atlas{FontLibrary::Shared()};
    UITexture texture;

    SharedGlyphs() {
        texture.id = UITexture::NextId();
        texture.format = UITextureFormat::Alpha8;
        Refresh();
    }
    /// Publishes atlas changes: the renderer re-uploads when the version moves.
    void Refresh() {
        if (!atlas.Dirty() && texture.width == atlas.Width() && texture.height == atlas.Height())
            return;
        texture.width = atlas.Width();
        texture.height = atlas.Height();
        // Pointer and size are published together, so the renderer does not pair an old buffer
        // with new dimensions.
        texture.pixels = atlas.Pixels().data();
        ++texture.version;
        atlas.ClearDirty();
    }
};

SharedGlyphs& Glyphs() {
    static SharedGlyphs glyphs;
    return glyphs;
}

// The version starts at 1 and a Text records 0 until its first layout, so a new label counts as
// stale.
struct DefaultLanguage {
    std::string tag = "en";
    uint64_t version = 1;
};

DefaultLanguage& Default() {
    static DefaultLanguage d;
    return d;
}

// linkAddress returns a reference, so its answer for a bad index needs a string that outlives the
// call.
const std::string kNoAddress;

}  // namespace

void Text::Reflect(Reflector& r) {
    Graphic::Reflect(r);
    r.Field("text", m_text);
    r.Field("fontSize", m_fontSize);
    r.Field("alignment", m_alignment);
    r.Field("wrap", m_wrap);
    r.Field("richText", m_richText);
    r.Field("bold", m_bold);
    r.Field("lineSpacing", m_lineSpacing);
    r.Field("language", m_language);
    // Reading writes straight into the members, past the setters, so the limits are applied here:
    // a font size of 0 becomes 1. Changed() comes last and is needed, because SetFontSize returns
    // early when a layout exists and the stored size is already within limits.
    if (r.reading()) {
        SetFontSize(m_fontSize);
        SetLineSpacing(m_lineSpacing);
        Changed();
    }
}

void Text::SetDefaultLanguage(std::string language) {
    DefaultLanguage& d = Default();
    if (language.empty()) language = "en";
    if (language == d.tag) return;
    d.tag = std::move(language);
    // Labels compare this counter with the one they recorded, so no list of labels is needed.
    // Those with a language of their own are shaped again too.
    ++d.version;
}

const std::string& Text::defaultLanguage() {
    return Default().tag;
}

void Text::Changed() {
    // With markup off, the raw string is the visible text and there are no links.
    m_rich = m_richText ? ParseRichText(m_text) : RichText{m_text, {}, {}};
    m_layout.reset();
    SetMeshDirty();
}

void Text::SetText(std::string text) {
    if (text == m_text) return;
    m_text = std::move(text);
    Changed();
}

void Text::SetFontSize(float size) {
    // NaN and infinity become 32, 0 becomes 1 and 5000 becomes 1000.
    const float s = std::isfinite(size) ? std::clamp(size, 1.0f, 1000.0f) : 32.0f;
    if (s == m_fontSize && m_layout) return;
    m_fontSize = s;
    m_layout.reset();
    SetMeshDirty();
}

void Text::SetAlignment(TextAnchor a) {
    m_alignment = a;
    m_layout.reset();
    SetMeshDirty();
}

void Text::SetWrap(bool wrap) {
    m_wrap = wrap;
    m_layout.reset();
    SetMeshDirty();
}

void Text::SetRichText(bool rich) {
    if (rich == m_richText) return;
    m_richText = rich;
    Changed();
}

void Text::SetBold(bool bold) {
    m_bold = bold;
    m_layout.reset();
    SetMeshDirty();
}

void Text::SetLineSpacing(float spacing) {
    // Zero, negative and non-finite values become 1, and 25 becomes 10.
    m_lineSpacing = (std::isfinite(spacing) && spacing > 0.0f) ? std::min(spacing, 10.0f) : 1.0f;
    m_layout.reset();
    SetMeshDirty();
}

void Text::SetLanguage(std::string language) {
    m_language = std::move(language);
    m_layout.reset();
    SetMeshDirty();
}

// Layout pixels per canvas unit. Other methods divide by it, so it must stay above zero; without a
// usable canvas scale it is 1.
float Text::PixelScale() const {
    const RectTransform* rt = rectTransform();
    const Canvas* c = rt ? rt->canvas() : nullptr;
    // Screen canvases: glyphs at the screen's pixel density. World labels: one pixel per unit.
    if (c && c->renderMode() != RenderMode::WorldSpace && c->scaleFactor() > 0.0f)
        return c->scaleFactor();
    return 1.0f;
}

TextStyle Text::Style(float scale) const {
    TextStyle s;
    // A size of 32 on a canvas with scale 1.5 is shaped at 48 pixels.
    s.pixelSize = m_fontSize * scale;
    s.language = m_language.empty() ? Default().tag : m_language;
    s.bold = m_bold;
    const Vec2 box = rectTransform() ? rectTransform()->size() : Vec2(0.0f);
    // A rect without width cannot hold a line, so wrapping is off until it has one.
    s.wrap = m_wrap && box.x > 0.0f;
    s.boxWidth = box.x * scale;
    s.boxHeight = box.y * scale;
    // The anchors are listed row by row, three to a row: LowerCenter is 7, so 7 % 3 = 1 is the
    // column and 7 / 3 = 2 the row. Reordering TextAnchor or either align enum breaks this.
    const int a = static_cast<int>(m_alignment);
    s.horizontal = static_cast<HorizontalAlign>(a % 3);
    s.vertical = static_cast<VerticalAlign>(a / 3);
    s.lineSpacing = m_lineSpacing;
    return s;
}

std::shared_ptr<const TextLayout> Text::layout() {
    const float scale = PixelScale();
    const Vec2 box = rectTransform() ? rectTransform()->size() : Vec2(0.0f);
    if (!m_layout || scale != m_layoutScale || box != m_layoutBox ||
        m_layoutLanguageVersion != Default().version) {
        m_layout = TextShaper::Shared().Shape(m_rich, Style(scale));
        m_layoutScale = scale;
        m_layoutBox = box;
        m_layoutLanguageVersion = Default().version;
    }
    return m_layout;
}

Vec2 Text::preferredSize() {
    const float scale = PixelScale();
    TextStyle s = Style(scale);
    // Measures without touching m_layout. The height is left open, and so is the width unless
    // wrapping, so the answer is what the text needs; 96 pixels at scale 2 come back as 48 units.
    s.boxHeight = 0.0f;
    if (!s.wrap) s.boxWidth = 0.0f;
    const auto l = TextShaper::Shared().Shape(m_rich, s);
    return Vec2(l->width, l->height) / scale;
}

bool Text::MeshStale() const {
    // Another label can clear the shared atlas or make it grow while packing its own glyphs.
    // Either way the texture coordinates stored in this mesh no longer fit.
    const SharedGlyphs& g = Glyphs();
    return m_atlasGeneration != g.atlas.Generation() || m_atlasWidth != g.atlas.Width() ||
           m_atlasHeight != g.atlas.Height() || PixelScale() != m_layoutScale ||
           m_layoutLanguageVersion != Default().version;
}

void Text::BuildMesh(UIMesh& out) {
    SharedGlyphs& shared = Glyphs();
    GlyphAtlas& atlas = shared.atlas;
    const std::shared_ptr<const TextLayout> l = layout();
    const float scale = m_layoutScale;
    out.texture = &shared.texture;

    // Every glyph into the atlas first: packing may grow the atlas, which changes the texture
    // coordinates of glyphs placed before.
    std::vector<AtlasGlyph> placed(l->glyphs.size());
    for (int attempt = 0; attempt < 2; ++attempt) {
        const uint32_t generation = atlas.Generation();
        for (size_t i = 0; i < l->glyphs.size(); ++i)
            placed[i] = atlas.Get(l->glyphs[i].face, l->glyphs[i].glyph, l->pixelSize);
        // A clear midway drops the glyphs fetched before it, so a second pass fetches them all
        // again. Two passes are the limit, or a text too big for the atlas would loop forever.
        if (atlas.Generation() == generation) break;  // not cleared while packing this text
    }
    // Read after packing, since the coordinates below are fractions of the final size.
    const float w = static_cast<float>(atlas.Width()), h = static_cast<float>(atlas.Height());
    const Rect r = rectTransform()->rect();
    for (size_t i = 0; i < l->glyphs.size(); ++i) {
        const AtlasGlyph& a = placed[i];
        // Glyphs without a bitmap, such as a space, need no quad.
        if (!a.found || a.rect.Empty()) continue;
        const ShapedGlyph& g = l->glyphs[i];
        // Whole pixels, so that glyph bitmaps are sampled texel for texel.
        const float left = std::round(g.x + g.offsetX + a.bearingX);
        const float top = std::round(g.y + g.offsetY - a.bearingY);
        // Layout y runs down from the top of the rect, canvas y runs up. With yMax 100, scale 2,
        // top 10 and height 20 the quad spans y 85 to 95.
        const Vec2 lo(r.x + left / scale, r.yMax() - (top + a.rect.height) / scale);
        const Vec2 hi(r.x + (left + a.rect.width) / scale, r.yMax() - top / scale);
        // Atlas rows run downwards, so the lower corner takes the larger v.
        const Vec2 uv0(a.rect.x / w, (a.rect.y + a.rect.height) / h);
        const Vec2 uv1((a.rect.x + a.rect.width) / w, a.rect.y / h);
        if (g.hasColor) {
            const Color c{g.color.r / 255.0f, g.color.g / 255.0f, g.color.b / 255.0f,
                          g.color.a / 255.0f};
            out.AddQuad(lo, hi, uv0, uv1, c, true);
        } else {
            out.AddQuad(lo, hi, uv0, uv1);
        }
    }
    // Publishes the glyphs packed above, then records the atlas state that these coordinates were
    // computed for, which MeshStale compares.
    shared.Refresh();
    m_atlasGeneration = atlas.Generation();
    m_atlasWidth = atlas.Width();
    m_atlasHeight = atlas.Height();
}

const std::string& Text::linkAddress(int index) const {
    if (index < 0 || index >= linkCount()) return kNoAddress;
    return m_rich.links[static_cast<size_t>(index)];
}

int Text::LinkAt(Vec2 screenPoint, const Camera* camera) const {
    if (m_rich.links.empty()) return -1;
    const RectTransform* rt = rectTransform();
    const Canvas* c = rt ? rt->canvas() : nullptr;
    if (!rt || !c || !rt->laidOut()) return -1;
    Vec2 local;
    if (c->renderMode() == RenderMode::WorldSpace && camera) {
        Ray ray;
        if (!c->ScreenToCanvasRay(screenPoint, camera, ray)) return -1;
        // Moves the ray into the rect's space, where the text lies in the plane z = 0; w is 1 for
        // a point and 0 for a direction. With o.z = 5 and d.z = -1, t is 5. A ray parallel to the
        // plane, or one that meets it behind its origin, hits nothing.
        const Vec3 o = Vec3(rt->canvasToLocal() * Vec4(ray.origin, 1.0f));
        const Vec3 d = Vec3(rt->canvasToLocal() * Vec4(ray.direction, 0.0f));
        if (std::abs(d.z) < 1e-9f) return -1;
        const float t = -o.z / d.z;
        if (t < 0.0f) return -1;
        local = Vec2(o + d * t);
    } else if (!rt->ScreenPointToLocal(screenPoint, local)) {
        return -1;
    }
    // The layout is made for drawing; a text that was never drawn (headless) shapes now.
    const std::shared_ptr<const TextLayout> l = const_cast<Text*>(this)->layout();
    const Rect r = rt->rect();
    // Undoes BuildMesh's mapping, from canvas units back to layout pixels with y down. layout()
    // has to run first because it sets m_layoutScale. The engine:: prefix is needed, since a plain
    // LinkAt would find this member.
    return engine::LinkAt(*l, (local.x - r.x) * m_layoutScale,
                          (r.yMax() - local.y) * m_layoutScale);
}

}  // namespace engine
