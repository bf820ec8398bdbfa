/*
 * Registers a directional light with the render system while it is enabled, and reads and writes
 * its colours and intensity.
 */
#include "engine/render/Light.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/render/RenderSystem.h"

namespace engine {

void Light::Reflect(Reflector& r) {
    Behaviour::Reflect(r);
    r.Field("color", m_color);
    r.Field("intensity", m_intensity);
    r.Field("ambientColor", m_ambientColor);
    // The setter turns a negative loaded intensity into 0.
    if (r.reading()) SetIntensity(m_intensity);
}

Vec3 Light::direction() const {
    return glm::normalize(transform().forward());
}

void Light::OnEnable() {
    Runtime::Current().Get<RenderSystem>().Add(*this);
}

void Light::OnDisable() {
    if (auto* rs = Runtime::Current().Find<RenderSystem>()) rs->Remove(*this);
}

}  // namespace engine
