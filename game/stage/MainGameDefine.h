#pragma once
// MainGameDefine: the tuning of the points economy, read from the definition asset
// "MainGame/MainGameDefine" (assets/MainGame/MainGameDefine.json; the numbers are explained in
// docs/tuning.md). Points are at once the player's life and score, and they pick one of five
// costume levels: the level of `hp` is the first i with clothThreshold()[i] >= hp, else LV5.
#include <array>
#include <cstdint>
#include <memory>

#include "engine/core/Reflect.h"

class MainGameDefine {
public:
    /// Treasure kinds; indexes itemPoint() and a treasure's models.
    enum class ItemType : int32_t { Coin = 0, AcademicHat = 1, Computer = 2, Max = 3 };
    /// Costume levels of the player, LV1 (plainest) to LV5.
    enum class Cloath : int32_t { LV1 = 0, LV2 = 1, LV3 = 2, LV4 = 3, LV5 = 4, Max = 5 };

    /// The loaded asset, loaded on first use and kept for the process. It is loaded again only
    /// once it is no longer alive: the asset store has let it go (AssetStore::ClearCache) and no
    /// caller still holds it. nullptr when the asset is missing or malformed: the asset store
    /// has said why in one log line.
    static std::shared_ptr<const MainGameDefine> instance();

    int32_t playerHp() const { return m_playerHp; }
    int32_t damage() const { return m_damage; }
    const std::array<int32_t, static_cast<size_t>(Cloath::Max)>& clothThreshold() const {
        return m_clothThreshold;
    }
    const std::array<int32_t, static_cast<size_t>(ItemType::Max)>& itemPoint() const {
        return m_itemPoint;
    }
    float invincibleTime() const { return m_invincibleTime; }

    void Reflect(engine::Reflector& r);

private:
    int32_t m_playerHp = 11;  ///< points at the start of an attempt
    int32_t m_damage = 10;    ///< points lost per catch by a guard
    /// Entry i: the highest points that still wear level i; ascending. Entry 4 caps the points
    /// and is the maximum of the points bar.
    std::array<int32_t, static_cast<size_t>(Cloath::Max)> m_clothThreshold{};
    /// Entry k: the points gained by collecting a treasure of kind k.
    std::array<int32_t, static_cast<size_t>(ItemType::Max)> m_itemPoint{};
    float m_invincibleTime = 2.0f;  ///< seconds of invulnerability; authored, read by no one yet
};

ENGINE_ENUM_NAMES(MainGameDefine::ItemType, "Coin", "AcademicHat", "Computer");
ENGINE_ENUM_NAMES(MainGameDefine::Cloath, "LV1", "LV2", "LV3", "LV4", "LV5");
