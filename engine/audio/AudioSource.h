#pragma once
// AudioSource: a sound on an object. With playOnEnable it plays each time it is enabled on an
// active object; it stops when disabled, deactivated or destroyed. A loop plays until stopped;
// a one-shot to its end. PlayOneShot adds overlapping one-shots that do not stop with Stop. The
// clip is loaded when the object first becomes active, so the first play does not decode it.
#include <string>

#include "engine/audio/Audio.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Reflect.h"

namespace engine {

class AudioSource : public Behaviour {
    ENGINE_COMPONENT(AudioSource)
public:
    void Reflect(Reflector& r) override;

    /// Starts the clip (restarting it if it plays already).
    void Play();
    void Stop();
    /// True while the source's own voice plays (one-shots of PlayOneShot not counted).
    bool isPlaying() const;
    /// Plays `clip` once at `volumeScale` times the source's volume, beside the source's voice.
    void PlayOneShot(const std::string& clip, float volumeScale = 1.0f);
    /// Applied at once to the source's voice.
    void SetVolume(float volume);

    std::string clip;           ///< resource path of the clip ("Sounds/Coin"); empty: silent
    bool loop = false;          ///< play until stopped
    bool playOnEnable = false;  ///< Play from OnEnable
    float volume = 1.0f;        ///< 0..1, times the master volume

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    AudioVoice m_voice = 0;  ///< the voice Play started; 0 when none
};

}  // namespace engine
