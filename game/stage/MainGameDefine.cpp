#include "game/stage/MainGameDefine.h"

#include "engine/assets/AssetStore.h"

std::shared_ptr<const MainGameDefine> MainGameDefine::instance() {
    // Weak, so that the asset store decides how long the asset lives; while it holds it, no
    // second load happens.
    static std::weak_ptr<const MainGameDefine> s_instance;
    if (auto cached = s_instance.lock()) return cached;
    auto loaded = engine::AssetStore::Load<MainGameDefine>("MainGame/MainGameDefine");
    s_instance = loaded;
    return loaded;
}

void MainGameDefine::Reflect(engine::Reflector& r) {
    r.Field("m_playerHp", m_playerHp);
    r.Field("m_damage", m_damage);
    r.Field("m_clothThreshold", m_clothThreshold);
    r.Field("m_itemPoint", m_itemPoint);
    r.Field("m_invincibleTime", m_invincibleTime);
}
