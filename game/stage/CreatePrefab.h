#pragma once
// CreatePrefab: places one template under its own object before its first frame (in Start).
// It keeps no reference to what it placed.
#include "engine/assets/Template.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Reflect.h"

class CreatePrefab : public engine::Behaviour {
    ENGINE_COMPONENT(CreatePrefab)
public:
    void Reflect(engine::Reflector& r) override;

protected:
    void Start() override;

private:
    engine::TemplateRef m_createPrefab;  ///< the template to place; null places nothing
};
