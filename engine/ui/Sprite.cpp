/*
 * Turns a resource path, PNG bytes or raw RGBA bytes into a shared, read-only picture. The
 * factories form a chain: Load checks the path, reads the file and passes its bytes on to FromPng,
 * which decodes them and passes the pixels to FromPixels, where the sprite is made. A step that
 * fails logs one line and returns null. Load keeps its result, null included, in a process-wide
 * map without a lock, so calls must not overlap between threads.
 */
#include "engine/ui/Sprite.h"

#include <stb_image.h>

#include <cstring>
#include <map>

#include "engine/assets/AssetFile.h"
#include "engine/assets/AssetStore.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

// Bigger pictures are a content mistake on a phone, and the limit keeps a corrupt header from
// asking for gigabytes.
constexpr int kMaxSide = 8192;

// Built on first call, so it is ready even for code that runs during static initialisation.
// std::less<> lets find() take a string_view without making a std::string first.
std::map<std::string, std::shared_ptr<const Sprite>, std::less<>>& Cache() {
    static std::map<std::string, std::shared_ptr<const Sprite>, std::less<>> cache;
    return cache;
}

/// Why a sprite path is refused, or empty when it is acceptable.
std::string_view BadPath(std::string_view path) {
    if (path.empty()) return "an empty path";
    if (path.front() == '/' || path.find('\\') != std::string_view::npos ||
        path.find(':') != std::string_view::npos)
        return "a path relative to the asset root with '/' separators";
    size_t start = 0;
    // With <= a trailing slash is caught too: for "UI/" start reaches 3, the size, and the last
    // part is empty.
    while (start <= path.size()) {
        const size_t slash = path.find('/', start);
        const std::string_view part = path.substr(
            start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (part == ".." || part == "." || part.empty())
            return "a path without '.', '..' or empty parts";
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return {};
}

}  // namespace

std::shared_ptr<const Sprite> Sprite::FromPixels(int width, int height, std::vector<uint8_t> rgba,
                                                 std::string name) {
    // The sides are bounded before they are multiplied, so the product stays at or below 8192 x
    // 8192 x 4 = 268435456. A 2 x 3 picture needs exactly 24 bytes.
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide ||
        rgba.size() != size_t(width) * size_t(height) * 4) {
        Log::Line("sprite '", name, "': ", width, " x ", height, " RGBA pixels expected, got ",
                  rgba.size(), " bytes; no sprite made");
        return nullptr;
    }
    // The constructor is private, so std::make_shared could not call it.
    std::shared_ptr<Sprite> s(new Sprite());
    s->m_name = std::move(name);
    s->m_pixels = std::move(rgba);
    // Each sprite gets its own id, and UI batches compare textures by id.
    s->m_texture.id = UITexture::NextId();
    s->m_texture.width = width;
    s->m_texture.height = height;
    s->m_texture.format = UITextureFormat::Rgba8;
    // Points into the sprite's own vector, so it is taken after the move, and m_pixels must not be
    // resized afterwards.
    s->m_texture.pixels = s->m_pixels.data();
    return s;
}

std::shared_ptr<const Sprite> Sprite::FromPng(const void* data, size_t size, std::string name) {
    static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // The length is tested first so that memcmp has eight bytes to read. stb_image decodes other
    // formats as well; the signature keeps them out.
    if (size < sizeof kSignature || std::memcmp(data, kSignature, sizeof kSignature) != 0) {
        Log::Line("sprite '", name, "': not a PNG file (", size == 0 ? "empty" : "no PNG signature",
                  "); the image draws no picture");
        return nullptr;
    }
    int w = 0, h = 0, channels = 0;
    // stb_image takes the length as an int, so the size is bounded before the cast. Reading only
    // the header gives the dimensions before memory is spent on pixels.
    if (size > size_t(1) << 30 ||
        !stbi_info_from_memory(static_cast<const stbi_uc*>(data), static_cast<int>(size), &w, &h,
                               &channels)) {
        Log::Line("sprite '", name, "': not a readable PNG (",
                  size > size_t(1) << 30 ? "over 1 GiB" : stbi_failure_reason(),
                  "); the image draws no picture");
        return nullptr;
    }
    if (w > kMaxSide || h > kMaxSide) {
        Log::Line("sprite '", name, "': ", w, " x ", h, " pixels exceeds the ", kMaxSide,
                  "-pixel limit; the image draws no picture");
        return nullptr;
    }
    // The final 4 asks for RGBA whatever the file holds; `channels` receives the file's own count.
    stbi_uc* pixels = stbi_load_from_memory(static_cast<const stbi_uc*>(data),
                                            static_cast<int>(size), &w, &h, &channels, 4);
    if (!pixels) {
        Log::Line("sprite '", name, "': not a readable PNG (", stbi_failure_reason(),
                  "); the image draws no picture");
        return nullptr;
    }
    std::vector<uint8_t> rgba(pixels, pixels + size_t(w) * size_t(h) * 4);
    stbi_image_free(pixels);
    return FromPixels(w, h, std::move(rgba), std::move(name));
}

std::shared_ptr<const Sprite> Sprite::Load(std::string_view path) {
    auto& cache = Cache();
    if (auto it = cache.find(path); it != cache.end()) return it->second;
    std::shared_ptr<const Sprite> result;
    if (const std::string_view why = BadPath(path); !why.empty()) {
        Log::Line("sprite '", path, "': expected ", why, "; the image draws no picture");
    } else {
        const std::filesystem::path file = AssetStore::root() / (std::string(path) + ".png");
        std::string bytes, reason;
        if (!ReadWholeFile(file, bytes, reason)) {
            // Matches the wording of ReadWholeFile's reason; if that changes, only the log text
            // here differs.
            const bool missing = reason == "no such file";
            Log::Line("sprite '", path, "': ", missing ? "no file " : "cannot read ",
                      std::string(path), ".png under the asset root",
                      missing ? "" : " (" + reason + ")", "; the image draws no picture");
        } else {
            result = FromPng(bytes.data(), bytes.size(), std::string(path));
        }
    }
    cache.emplace(std::string(path), result);
    return result;
}

void Sprite::ClearCache() {
    // An AssetRef that already holds a sprite keeps the old picture; one that holds none loads
    // afresh on its next get().
    Cache().clear();
}

template <>
const Sprite* AssetRef<Sprite>::get() const {
    // A failed load leaves m_cache empty, so each later get() calls Load again; the null entry in
    // the map turns that into a lookup.
    if (!m_cache && !m_path.empty()) m_cache = Sprite::Load(m_path);
    return m_cache.get();
}

}  // namespace engine
