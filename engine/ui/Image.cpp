/*
 * Turns an image component's settings into textured quads for its UI rect. Setters normalise and
 * store a value, then mark the mesh dirty; the geometry itself is made later in BuildMesh, which
 * picks one of three shapes by type. Positions come from the RectTransform's last layout result.
 * Sprite and path are kept in step by both SetSprite overloads, while loading through Reflect
 * stores only the path and leaves the sprite to be resolved in Awake.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"

namespace engine {

void Image::Reflect(Reflector& r) {
    Graphic::Reflect(r);
    r.Field("sprite", m_spritePath);
    r.Field("imageType", m_type);  // "type" names the component class
    r.Field("border", m_border);
    r.Field("fillCenter", m_fillCenter);
    r.Field("fillMethod", m_fillMethod);
    r.Field("fillOrigin", m_fillOrigin);
    r.Field("fillAmount", m_fillAmount);
    r.Field("pixelsPerUnit", m_pixelsPerUnit);
    // Loaded values bypass the setters, so their limits are applied here. A fill amount that is
    // not finite falls back to a full picture.
    if (r.reading()) {
        m_spriteResolved = false;
        m_fillAmount = std::isfinite(m_fillAmount) ? std::clamp(m_fillAmount, 0.0f, 1.0f) : 1.0f;
        m_fillOrigin = m_fillOrigin != 0 ? 1 : 0;
        // Written as a negated comparison so that NaN is replaced along with zero and negatives;
        // BuildSliced divides by this value.
        if (!(m_pixelsPerUnit > 0.0f)) m_pixelsPerUnit = 1.0f;
    }
}

void Image::Awake() {
    Graphic::Awake();
    // Authored sprites load with the scene, so a bad path is reported at load time.
    if (!m_spriteResolved) SetSprite(m_spritePath);
}

void Image::SetSprite(std::string path) {
    m_spritePath = std::move(path);
    m_sprite = m_spritePath.empty() ? nullptr : Sprite::Load(m_spritePath);
    m_spriteResolved = true;
    SetMeshDirty();
}

void Image::SetSprite(std::shared_ptr<const Sprite> sprite) {
    m_sprite = std::move(sprite);
    // Reflect writes the path, not the pointer, so the path has to follow the sprite.
    m_spritePath = m_sprite ? m_sprite->name() : std::string();
    m_spriteResolved = true;
    SetMeshDirty();
}

void Image::SetType(ImageType type) {
    m_type = type;
    SetMeshDirty();
}

void Image::SetBorder(Vec4 border) {
    m_border = glm::max(border, Vec4(0.0f));
    SetMeshDirty();
}

void Image::SetFillCenter(bool value) {
    m_fillCenter = value;
    SetMeshDirty();
}

void Image::SetFillMethod(FillMethod method) {
    m_fillMethod = method;
    SetMeshDirty();
}

void Image::SetFillOrigin(int origin) {
    m_fillOrigin = origin != 0 ? 1 : 0;
    SetMeshDirty();
}

void Image::SetFillAmount(float amount) {
    const float a = std::isfinite(amount) ? std::clamp(amount, 0.0f, 1.0f) : 0.0f;
    // Compared after clamping: setting 1.5 on a full bar gives 1 again and causes no rebuild.
    if (a == m_fillAmount) return;
    m_fillAmount = a;
    SetMeshDirty();
}

void Image::BuildMesh(UIMesh& out) {
    const Rect r = rectTransform()->rect();
    out.texture = m_sprite ? &m_sprite->texture() : nullptr;
    if (r.empty()) return;
    switch (m_type) {
        case ImageType::Simple:
            // Texture rows run top-down: the bottom edge samples v = 1.
            out.AddQuad(r.min(), r.max(), {0.0f, 1.0f}, {1.0f, 0.0f});
            break;
        case ImageType::Sliced:
            BuildSliced(out, r);
            break;
        case ImageType::Filled:
            BuildFilled(out, r);
            break;
    }
}

void Image::BuildSliced(UIMesh& out, const Rect& r) const {
    if (!m_sprite) {
        // Without a picture there is nothing to keep at its size: a plain quad.
        out.AddQuad(r.min(), r.max(), {0.0f, 1.0f}, {1.0f, 0.0f});
        return;
    }
    const Vec2 tex = m_sprite->size();
    // Borders read by Reflect are not clamped there, so negatives are removed here too. Each side
    // is also held to the texture's size, which keeps its UV within 0..1.
    Vec4 b = glm::min(glm::max(m_border, Vec4(0.0f)), Vec4(tex.x, tex.y, tex.x, tex.y));
    // From sprite pixels to canvas units: a 16 pixel border at 2 pixels per unit is 8 units wide.
    Vec4 units = b / m_pixelsPerUnit;
    // Corners that do not fit shrink together, keeping their proportion.
    const float sx = units.x + units.z > r.width ? r.width / (units.x + units.z) : 1.0f;
    const float sy = units.y + units.w > r.height ? r.height / (units.y + units.w) : 1.0f;
    // Borders of 30 and 10 units in a rect 20 wide get sx = 0.5 and become 15 and 5, so the middle
    // column has no width left.
    units.x *= sx;
    units.z *= sx;
    units.y *= sy;
    units.w *= sy;
    const float xs[4] = {r.x, r.x + units.x, r.xMax() - units.z, r.xMax()};
    const float ys[4] = {r.y, r.y + units.y, r.yMax() - units.w, r.yMax()};
    // UVs come from the unshrunk pixel borders, so a corner that was shrunk still shows its whole
    // part of the picture.
    const float us[4] = {0.0f, b.x / tex.x, 1.0f - b.z / tex.x, 1.0f};
    // Rows go up from the bottom while v falls from 1 to 0: a bottom border of 8 in a texture 32
    // high ends at v = 0.75.
    const float vs[4] = {1.0f, 1.0f - b.y / tex.y, b.w / tex.y, 0.0f};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            if (row == 1 && col == 1 && !m_fillCenter) continue;
            // Columns or rows without extent, from a zero border or borders that use up the rect,
            // give no quad.
            if (xs[col + 1] - xs[col] <= 0.0f || ys[row + 1] - ys[row] <= 0.0f) continue;
            out.AddQuad({xs[col], ys[row]}, {xs[col + 1], ys[row + 1]}, {us[col], vs[row]},
                        {us[col + 1], vs[row + 1]});
        }
}

// Cuts the quad and its UVs by the same share, so the picture is cropped rather than squeezed.
// With a = 0.25 and a width of 200, origin 0 keeps the left 50 units with u from 0 to 0.25, and
// origin 1 the right 50 with u from 0.75 to 1.
void Image::BuildFilled(UIMesh& out, const Rect& r) const {
    const float a = m_fillAmount;
    if (a <= 0.0f) return;
    Vec2 lo = r.min(), hi = r.max();
    Vec2 uv0{0.0f, 1.0f}, uv1{1.0f, 0.0f};
    if (m_fillMethod == FillMethod::Horizontal) {
        if (m_fillOrigin == 0) {
            hi.x = lo.x + r.width * a;
            uv1.x = a;
        } else {
            lo.x = hi.x - r.width * a;
            uv0.x = 1.0f - a;
        }
    } else {
        // Vertical fill works on v, which is 1 at the bottom: a quarter from the bottom spans v 1
        // to 0.75, a quarter from the top 0.25 to 0.
        if (m_fillOrigin == 0) {
            hi.y = lo.y + r.height * a;
            uv1.y = 1.0f - a;
        } else {
            lo.y = hi.y - r.height * a;
            uv0.y = a;
        }
    }
    out.AddQuad(lo, hi, uv0, uv1);
}

}  // namespace engine
