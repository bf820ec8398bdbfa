#pragma once
// Light: the scene's directional light. It shines along its object's forward (+Z); the first
// enabled light of the scene lights everything. Without one, the render system uses
// Light::kDefault* (a white light from above and in front, grey ambient).
#include "engine/core/Behaviour.h"
#include "engine/core/Reflect.h"

namespace engine {

class Light : public Behaviour {
    ENGINE_COMPONENT(Light)
public:
    void Reflect(Reflector& r) override;

    const Color& color() const { return m_color; }
    void SetColor(const Color& c) { m_color = c; }
    float intensity() const { return m_intensity; }
    void SetIntensity(float intensity) { m_intensity = intensity < 0.0f ? 0.0f : intensity; }
    /// Added to every lit surface regardless of its orientation.
    const Color& ambientColor() const { return m_ambientColor; }
    void SetAmbientColor(const Color& c) { m_ambientColor = c; }

    /// World direction the light travels in (unit length).
    Vec3 direction() const;

    static constexpr Vec3 kDefaultDirection{0.3f, -0.8f, 0.5f};  ///< not normalised
    static constexpr Color kDefaultAmbient{0.45f, 0.45f, 0.5f, 1.0f};

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    Color m_color{1.0f, 0.96f, 0.9f, 1.0f};
    float m_intensity = 1.0f;  ///< multiplier of color, >= 0
    Color m_ambientColor{0.4f, 0.42f, 0.48f, 1.0f};
};

}  // namespace engine
