#pragma once
// The desktop audio backend: SDL_mixer on the system's default sound device, 44.1 kHz stereo,
// WAV and OGG clips decoded once into memory, one mixer channel per voice. With no device (a
// server, a container, a broken sound setup) one log line says so and nothing ever plays. Each
// voice that starts on the device is noted in the platform record's "sounds" channel as
// {clip, loop}, like the headless backend's plays, so a windowed run shows what it sounded.
#include <memory>

#include "engine/audio/Audio.h"

namespace engine {

class SdlMixerAudio : public AudioBackend {
public:
    /// Voices that can sound at once; a start beyond them is dropped.
    static constexpr int kChannels = 32;

    /// Opens the device (starting SDL's audio subsystem if the host has not).
    SdlMixerAudio();
    ~SdlMixerAudio() override;
    SdlMixerAudio(const SdlMixerAudio&) = delete;
    SdlMixerAudio& operator=(const SdlMixerAudio&) = delete;

    /// True when a device was opened.
    bool hasDevice() const;

    bool LoadClip(const std::string& clip, const std::filesystem::path& file) override;
    bool Start(AudioVoice voice, const std::string& clip, bool loop, float gain) override;
    void Stop(AudioVoice voice) override;
    void SetGain(AudioVoice voice, float gain) override;
    bool IsPlaying(AudioVoice voice) const override;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;  ///< device state, decoded clips, channel owners
};

}  // namespace engine
