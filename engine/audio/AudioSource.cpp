/*
 * Ties one voice of the audio service to a component's life: enabling may start it, and disabling
 * stops it.
 */
#include "engine/audio/AudioSource.h"

namespace engine {

void AudioSource::Reflect(Reflector& r) {
    Behaviour::Reflect(r);
    r.Field("clip", clip);
    r.Field("loop", loop);
    r.Field("playOnEnable", playOnEnable);
    r.Field("volume", volume);
    r.Field("m_voice", m_voice, FieldUse::Runtime);
}

void AudioSource::Play() {
    Stop();
    if (!clip.empty()) m_voice = Audio::Play(clip, loop, volume);
}

void AudioSource::Stop() {
    // Harmless when nothing was started, because no voice is numbered 0.
    Audio::Stop(m_voice);
    m_voice = 0;
}

bool AudioSource::isPlaying() const {
    return m_voice != 0 && Audio::IsPlaying(m_voice);
}

void AudioSource::PlayOneShot(const std::string& oneShot, float volumeScale) {
    // The returned voice is dropped, so neither Stop nor SetVolume reaches this sound afterwards.
    Audio::Play(oneShot, false, volume * volumeScale);
}

void AudioSource::SetVolume(float v) {
    volume = v;
    Audio::SetVolume(m_voice, volume);
}

void AudioSource::Awake() {
    if (!clip.empty()) Audio::Load(clip);
}

void AudioSource::OnEnable() {
    if (playOnEnable) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

}  // namespace engine
