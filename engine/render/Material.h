#pragma once
// Material: named colour properties. The lit shader takes its base colour from "Color_8C6512B0"
// (kBaseColor). A renderer's first material is its own instance, so changing one object's
// colour never recolours others that started from the same authored values.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Material {
public:
    static constexpr std::string_view kBaseColor = "Color_8C6512B0";

    bool HasProperty(std::string_view name) const { return Find(name) != nullptr; }
    /// The property's colour, or opaque white if it does not exist.
    Color GetColor(std::string_view name) const {
        const Color* c = Find(name);
        return c ? *c : Color{};
    }
    /// Creates the property if missing.
    void SetColor(std::string_view name, const Color& color) {
        if (Color* c = Find(name)) {
            *c = color;
        } else {
            m_colors.emplace_back(std::string(name), color);
        }
        ++m_version;
    }
    const std::vector<std::pair<std::string, Color>>& colors() const { return m_colors; }
    /// Bumped on every change; lets the renderer re-sort batches only when needed.
    uint64_t version() const { return m_version; }
    /// Translucent materials draw after opaque ones, back to front, without depth writes.
    bool translucent = false;

private:
    const Color* Find(std::string_view name) const {
        for (auto& [n, c] : m_colors)
            if (n == name) return &c;
        return nullptr;
    }
    Color* Find(std::string_view name) {
        return const_cast<Color*>(static_cast<const Material*>(this)->Find(name));
    }
    std::vector<std::pair<std::string, Color>> m_colors;
    uint64_t m_version = 0;
};

}  // namespace engine
