#pragma once
// CommonSound: what makes the settings' sound switch audible, and the tap every button gives.
//
// CommonSettingsSaveData::s_isSound is the switch; the engine's audio mute follows it only when
// ApplySoundSetting runs. The splash runs it right after LoadSaveData; every other writer of
// s_isSound (the settings menu) runs it right after setting the field, so the change is heard at
// once, before the key is even written:
//
//   CommonSettingsSaveData::s_isSound = on;
//   CommonSound::ApplySoundSetting();   // mutes or unmutes now, what is playing included
//   CommonSettingsSaveData::WriteBool(SaveKeys::kIsSound, on);
//   CommonSettingsSaveData::Flush();
//
// While muted nothing is handed to the audio backend, so a muted run records no sound at all.
// Main thread only.
#include <string_view>

namespace CommonSound {

/// The effect every button click plays (assets/Sounds/ButtonTap.wav, made by tiptoe-sounds).
inline constexpr std::string_view kButtonTap = "Sounds/ButtonTap";

/// Sets the audio mute from CommonSettingsSaveData::s_isSound (muted while it is false).
void ApplySoundSetting();

/// Makes every engine::Button click in the process play kButtonTap (once per click, before the
/// button's own listeners). Calling it again changes nothing.
void InstallButtonTaps();

}  // namespace CommonSound
