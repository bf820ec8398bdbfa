#pragma once
// The game's sound effects, by the moment they belong to. The clips are WAV files under
// assets/Sounds/ synthesised by tiptoe-sounds (tools/sounds/); the settings' sound switch mutes
// them through the engine's audio mute (common/sound/CommonSound.h).
#include <string_view>

#include "game/stage/MainGameDefine.h"

namespace MainGameSound {

inline constexpr std::string_view kSighting = "Sounds/Sighting";     ///< a guard sees the player
inline constexpr std::string_view kCatch = "Sounds/Catch";           ///< a guard's dash lands
inline constexpr std::string_view kClear = "Sounds/StageClear";      ///< the clear logo appears
inline constexpr std::string_view kFailure = "Sounds/StageFailure";  ///< the failed logo appears

/// The pickup chime of a treasure kind (each kind has its own); the coin's for an unknown kind.
std::string_view TreasureClip(MainGameDefine::ItemType type);

}  // namespace MainGameSound
