#pragma once
// Sprite: a PNG picture for images, loaded with stb_image into an RGBA texture.
//
// Sprites are named by resource paths like assets ("UI/ButtonFrame" is
// "<asset root>/UI/ButtonFrame.png"), loaded once and cached for the process, failures
// included: a missing or broken file costs one log line, not one per frame.
//
// SpriteRef is the reflected field kind for a sprite: a component field `SpriteRef m_icon;` reads
// the resource path from an asset ("m_icon": "UI/Circle", or null for none), writes it back in
// snapshots, and loads the picture through Sprite::Load on its first get().
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/AssetRef.h"
#include "engine/core/Math.h"
#include "engine/core/Reflect.h"
#include "engine/ui/UITexture.h"

namespace engine {

class Sprite {
public:
    /// The cached sprite for a resource path, or nullptr after one log line (empty path, a path
    /// leaving the asset root, a missing file, a file that is not a PNG).
    static std::shared_ptr<const Sprite> Load(std::string_view path);
    /// Decodes PNG bytes; nullptr after one log line naming `name` when they are not a PNG.
    static std::shared_ptr<const Sprite> FromPng(const void* data, size_t size, std::string name);
    /// From width × height RGBA pixels (generated pictures, tests); nullptr after a log line when
    /// the sizes do not match.
    static std::shared_ptr<const Sprite> FromPixels(int width, int height,
                                                    std::vector<uint8_t> rgba, std::string name);
    /// Forgets every cached sprite (tests; a designer's reload). Sprites in use stay valid.
    static void ClearCache();

    const std::string& name() const { return m_name; }
    int width() const { return m_texture.width; }
    int height() const { return m_texture.height; }
    Vec2 size() const {
        return {static_cast<float>(m_texture.width), static_cast<float>(m_texture.height)};
    }
    const UITexture& texture() const { return m_texture; }
    /// RGBA of pixel (x, y), y from the top row; the caller keeps inside the picture.
    const uint8_t* PixelAt(int x, int y) const { return &m_pixels[(size_t(y) * width() + x) * 4]; }

private:
    Sprite() = default;
    std::string m_name;
    std::vector<uint8_t> m_pixels;
    UITexture m_texture;
};

/// Loads through the sprite cache instead of the asset store (see above).
template <>
const Sprite* AssetRef<Sprite>::get() const;
using SpriteRef = AssetRef<Sprite>;

}  // namespace engine
