/*
 * Maps a treasure kind to its pickup clip; Coin has no case of its own and shares the default with
 * out-of-range values.
 */
#include "game/sound/MainGameSound.h"

namespace MainGameSound {

std::string_view TreasureClip(MainGameDefine::ItemType type) {
    switch (type) {
        case MainGameDefine::ItemType::AcademicHat:
            return "Sounds/TreasureAcademicHat";
        case MainGameDefine::ItemType::Computer:
            return "Sounds/TreasureComputer";
        default:
            return "Sounds/TreasureCoin";
    }
}

}  // namespace MainGameSound
