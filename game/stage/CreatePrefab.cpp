/*
 * Instantiates the authored template once, in Start, as a child of this object.
 */
#include "game/stage/CreatePrefab.h"

void CreatePrefab::Reflect(engine::Reflector& r) {
    Behaviour::Reflect(r);
    r.Field("m_createPrefab", m_createPrefab);
}

void CreatePrefab::Start() {
    if (!m_createPrefab.empty()) engine::Instantiate(m_createPrefab, &transform());
}
