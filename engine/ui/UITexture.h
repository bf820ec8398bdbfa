#pragma once
// UITexture: pixels the UI draws from, CPU side. The GL renderer uploads a texture the first time
// it sees its id and again whenever its version changes. Rows run from the top of the picture
// (v = 0) down (v = 1).
#include <atomic>
#include <cstdint>

namespace engine {

enum class UITextureFormat : uint8_t {
    Rgba8,   ///< 4 bytes a pixel, not premultiplied (PNG sprites)
    Alpha8,  ///< 1 byte a pixel, coverage (the glyph atlas); drawn as white with that alpha
};

struct UITexture {
    uint64_t id = 0;  ///< process-unique, never reused; 0 means "no texture" (solid colour)
    int width = 0;
    int height = 0;
    UITextureFormat format = UITextureFormat::Rgba8;
    const uint8_t* pixels = nullptr;  ///< width × height pixels, owned by whoever made the texture
    uint64_t version = 1;             ///< bumped by the owner after the pixels change

    static uint64_t NextId() {
        static std::atomic<uint64_t> next{0};
        return ++next;
    }
};

}  // namespace engine
