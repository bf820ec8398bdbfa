/*
 * Keeps the table of voices that stands between game code and the backend. Play checks the clip
 * through a cached load, numbers a voice and hands it to the backend; later calls look that number
 * up and ignore one that is not in the table. Mute and master volume are applied here, so the
 * backend only receives final gains. Everything works on one state reached through S(), without
 * locks.
 */
#include "engine/audio/Audio.h"

#include <algorithm>
#include <map>

#include "engine/assets/AssetStore.h"
#include "engine/audio/HeadlessAudio.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

struct Voice {
    std::string clip;
    bool loop = false;
    float volume = 1.0f;   ///< the voice's own, 0..1
    bool started = false;  ///< handed to the backend; false for a loop waiting out the mute
};

struct AudioState {
    std::unique_ptr<AudioBackend> backend;
    float master = 1.0f;
    bool muted = false;
    // Raised before use, so the first voice is 1 and 0 stays free to mean none.
    AudioVoice lastVoice = 0;
    std::map<AudioVoice, Voice> voices;  ///< started voices and loops waiting out the mute
    std::map<std::string, bool> clips;   ///< clip -> loadable, so a bad clip logs once
};

// The state is made on first use, and the backend is filled in whenever it is missing, so callers
// may use it without a null check.
AudioState& S() {
    static AudioState s;
    if (!s.backend) s.backend = std::make_unique<HeadlessAudio>();
    return s;
}

float Clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

// `started` follows the backend's answer, and the other functions rely on it to decide whether the
// backend knows the voice.
bool StartVoice(AudioState& s, AudioVoice id, Voice& v) {
    v.started = s.backend->Start(id, v.clip, v.loop, s.master * v.volume);
    return v.started;
}

// One-shots that ran to their end leave the table when the next sound starts.
void ForgetFinished(AudioState& s) {
    std::erase_if(s.voices, [&](const auto& entry) {
        const Voice& v = entry.second;
        return !v.loop && !s.backend->IsPlaying(entry.first);
    });
}

// Failures are cached as well as successes, so a bad clip is neither searched for nor logged again
// until SetBackend clears the table.
bool Loadable(AudioState& s, std::string_view clip) {
    auto it = s.clips.find(std::string(clip));
    if (it != s.clips.end()) return it->second;
    const std::filesystem::path file = Audio::FileFor(clip);
    const bool ok = !file.empty() && s.backend->LoadClip(std::string(clip), file);
    s.clips.emplace(std::string(clip), ok);
    return ok;
}

}  // namespace

std::filesystem::path Audio::FileFor(std::string_view clip) {
    if (!AssetStore::IsSafeResourcePath(clip)) {
        Log::Line("audio: clip '", clip,
                  "' is not a path relative to the asset root without '.', '..' or empty "
                  "parts; it plays nothing");
        return {};
    }
    // The order decides: with both files present, the .wav is used.
    for (const char* ext : {".wav", ".ogg"}) {
        std::filesystem::path file = AssetStore::root() / (std::string(clip) + ext);
        std::error_code ec;
        if (std::filesystem::is_regular_file(file, ec)) return file;
    }
    Log::Line("audio: clip '", clip, "': no file ", clip, ".wav or ", clip,
              ".ogg under the asset root; it plays nothing");
    return {};
}

bool Audio::Load(std::string_view clip) {
    return Loadable(S(), clip);
}

AudioVoice Audio::Play(std::string_view clip, bool loop, float volume) {
    AudioState& s = S();
    if (!Loadable(s, clip)) return 0;
    // Comes after the load check, so a bad clip is reported even under the mute.
    if (s.muted && !loop) return 0;
    ForgetFinished(s);
    const AudioVoice id = ++s.lastVoice;
    Voice v{std::string(clip), loop, Clamp01(volume), false};
    // Under the mute a loop skips the start and is stored with `started` false. If the backend
    // refuses, the number is used up but no entry is made.
    if (!s.muted && !StartVoice(s, id, v)) return 0;
    s.voices.emplace(id, std::move(v));
    return id;
}

void Audio::Stop(AudioVoice voice) {
    AudioState& s = S();
    auto it = s.voices.find(voice);
    if (it == s.voices.end()) return;
    if (it->second.started) s.backend->Stop(voice);
    s.voices.erase(it);
}

void Audio::SetVolume(AudioVoice voice, float volume) {
    AudioState& s = S();
    auto it = s.voices.find(voice);
    if (it == s.voices.end()) return;
    it->second.volume = Clamp01(volume);
    // With master 0.5 and a voice volume of 0.4, the backend gets 0.2.
    if (it->second.started) s.backend->SetGain(voice, s.master * it->second.volume);
}

bool Audio::IsPlaying(AudioVoice voice) {
    AudioState& s = S();
    auto it = s.voices.find(voice);
    if (it == s.voices.end()) return false;
    return it->second.started ? s.backend->IsPlaying(voice) : it->second.loop;
}

void Audio::StopAll() {
    AudioState& s = S();
    for (const auto& [id, v] : s.voices)
        if (v.started) s.backend->Stop(id);
    s.voices.clear();
}

void Audio::SetMasterVolume(float volume) {
    AudioState& s = S();
    s.master = Clamp01(volume);
    for (const auto& [id, v] : s.voices)
        if (v.started) s.backend->SetGain(id, s.master * v.volume);
}

float Audio::MasterVolume() {
    return S().master;
}

void Audio::SetMuted(bool muted) {
    AudioState& s = S();
    if (s.muted == muted) return;
    s.muted = muted;
    if (muted) {
        // Silence at once: one-shots end, loops wait for the mute to lift.
        ForgetFinished(s);
        // A loop keeps its entry with `started` false, which marks it for a new start. A one-shot
        // is erased, and erase returns the next iterator.
        for (auto it = s.voices.begin(); it != s.voices.end();) {
            if (it->second.started) s.backend->Stop(it->first);
            it->second.started = false;
            it = it->second.loop ? std::next(it) : s.voices.erase(it);
        }
    } else {
        // Only waiting loops can be in the table here, since one-shots were erased when the mute
        // came on and refused while it lasted.
        for (auto& [id, v] : s.voices) StartVoice(s, id, v);
    }
}

bool Audio::Muted() {
    return S().muted;
}

void Audio::SetBackend(std::unique_ptr<AudioBackend> backend) {
    AudioState& s = S();
    // Must run before the swap, so that the old backend is told to stop its voices. The clip
    // answers go too, because they came from that backend.
    StopAll();
    s.clips.clear();
    s.backend = backend ? std::move(backend) : std::make_unique<HeadlessAudio>();
}

AudioBackend& Audio::Backend() {
    return *S().backend;
}

}  // namespace engine
