/*
 * Connects the stored sound setting to the engine's audio mute and gives button clicks a shared
 * tap sound through one click hook.
 */
#include "common/sound/CommonSound.h"

#include "common/settings/CommonSettingsSaveData.h"
#include "engine/audio/Audio.h"
#include "engine/ui/Button.h"

namespace CommonSound {

void ApplySoundSetting() {
    engine::Audio::SetMuted(!CommonSettingsSaveData::s_isSound);
}

void InstallButtonTaps() {
    engine::Button::SetClickHook([](engine::Button&) { engine::Audio::Play(kButtonTap); });
}

}  // namespace CommonSound
