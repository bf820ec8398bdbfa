#pragma once
// An audio backend with no device: clips are checked (the file exists and starts like a WAV or an
// OGG file) but never decoded, and every start is noted in the platform record's "sounds" channel
// as {clip, loop}. A one-shot ends at once; a loop plays until stopped.
#include <map>
#include <set>

#include "engine/audio/Audio.h"

namespace engine {

class HeadlessAudio : public AudioBackend {
public:
    bool LoadClip(const std::string& clip, const std::filesystem::path& file) override;
    bool Start(AudioVoice voice, const std::string& clip, bool loop, float gain) override;
    void Stop(AudioVoice voice) override { m_loops.erase(voice); }
    void SetGain(AudioVoice voice, float gain) override;
    bool IsPlaying(AudioVoice voice) const override { return m_loops.count(voice) != 0; }

    /// The gain of a playing loop, or -1 when the voice is not playing.
    float GainOf(AudioVoice voice) const;

private:
    std::map<std::string, bool> m_clips;  ///< clip -> loaded, failures included
    std::map<AudioVoice, float> m_loops;  ///< playing loops and their gains
};

}  // namespace engine
