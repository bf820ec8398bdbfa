#pragma once
// WorkMainGame: what one load of the "MainGame" scene shares between its objects. Cleared by the
// main game sequence at the start of every load (Init); the player registers itself when it is
// initialised, and the joystick, the cameras and the guards find it here.
#include "engine/core/Ref.h"

class MainGamePlayer;

class WorkMainGame {
public:
    WorkMainGame() = delete;

    /// The player of the current scene load, or empty. Set by MainGamePlayer::Init, cleared by
    /// Init. A Ref rather than a pointer: the player is destroyed with its scene at the end of
    /// the reload's frame, and everything that runs between that and the next Init (the other
    /// objects' OnDestroy, the new scene's Awake) reads it as empty instead of dangling.
    static inline engine::Ref<MainGamePlayer> s_player;

    /// Forgets the previous load's player. Called first thing in every scene load.
    static void Init() { s_player = nullptr; }
};
