#pragma once
// Audio: sound effects and loops by resource path, with a master volume and a mute. Game code
// calls the static service; a backend does the playing:
//   SdlMixerAudio     SDL_mixer on the system's sound device (windowed runs)
//   HeadlessAudio     plays nothing and notes every play in the platform record (headless runs
//                     and tests)
//
// Clips: "Sounds/Step" is assets/Sounds/Step.wav, or Step.ogg when there is no .wav. A clip that
// cannot be found or decoded costs one log line, once, and plays nothing.
//
// Mute and master volume take effect at once, on what is playing too. While muted nothing is
// handed to the backend: a one-shot asked for is dropped, a loop is kept and starts (from its
// beginning) when the mute is lifted, and loops playing when the mute comes on are stopped and
// kept the same way. So a muted run records nothing as played.
//
// Main thread only.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

/// A playing (or, for a loop under the mute, waiting) sound; 0 is "none". Never reused.
using AudioVoice = uint32_t;

/// What a backend does. The service decides what to play and at what gain; a backend only
/// carries it out, for voices numbered by the service.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    /// Loads the clip (once; later calls answer from the backend's cache). False after one log
    /// line when the file cannot be read or decoded. `file` is the resolved WAV or OGG file.
    virtual bool LoadClip(const std::string& clip, const std::filesystem::path& file) = 0;
    /// Starts a loaded clip on a new voice at `gain` (0..1, master volume included). False when
    /// nothing could start (no device, every channel busy).
    virtual bool Start(AudioVoice voice, const std::string& clip, bool loop, float gain) = 0;
    /// Stops a voice; a voice that already ended is ignored.
    virtual void Stop(AudioVoice voice) = 0;
    /// Changes a playing voice's gain (0..1).
    virtual void SetGain(AudioVoice voice, float gain) = 0;
    /// True while the voice is audible: a loop until stopped, a one-shot until its end.
    virtual bool IsPlaying(AudioVoice voice) const = 0;
};

class Audio {
public:
    /// Loads the clip now rather than at its first Play (decoding an OGG takes a moment). False
    /// after one log line (once per clip) when it cannot be loaded.
    static bool Load(std::string_view clip);
    /// Plays `clip` once, or looping until Stop, at `volume` (0..1) times the master volume.
    /// Returns the voice, or 0 when nothing plays (a bad clip, a one-shot under the mute, no
    /// free channel).
    static AudioVoice Play(std::string_view clip, bool loop = false, float volume = 1.0f);
    static void Stop(AudioVoice voice);
    /// A voice's own volume (0..1), applied at once.
    static void SetVolume(AudioVoice voice, float volume);
    /// True while the voice sounds, or, for a loop under the mute, would sound.
    static bool IsPlaying(AudioVoice voice);
    /// Stops every voice (a scene's sources stop with their objects; this is for the host).
    static void StopAll();

    /// 0..1 (clamped), applied at once to every voice. Default 1.
    static void SetMasterVolume(float volume);
    static float MasterVolume();
    /// Silences everything at once (the settings' sound switch). Default off.
    static void SetMuted(bool muted);
    static bool Muted();

    /// The file a clip resource path names: the .wav, else the .ogg, under the asset root. Empty
    /// after one log line when the path is unsafe or neither file exists.
    static std::filesystem::path FileFor(std::string_view clip);

    /// Replaces the backend (the host at start-up, tests per test); voices of the old one are
    /// dropped. nullptr installs a fresh HeadlessAudio. Volume and mute are kept.
    static void SetBackend(std::unique_ptr<AudioBackend> backend);
    /// The backend in use: a HeadlessAudio until SetBackend is called.
    static AudioBackend& Backend();
};

}  // namespace engine
