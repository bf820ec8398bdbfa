#include "engine/audio/SdlMixerAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

#include "engine/core/Log.h"
#include "engine/platform/PlatformRecord.h"

namespace engine {

struct SdlMixerAudio::Impl {
    bool ownsSubsystem = false;  ///< we started SDL's audio subsystem and stop it again
    bool device = false;         ///< Mix_OpenAudio succeeded
    std::map<std::string, Mix_Chunk*> chunks;   ///< decoded clips; nullptr: failed
    std::array<AudioVoice, kChannels> owner{};  ///< the voice each channel last started
    std::map<AudioVoice, int> channelOf;        ///< voice -> its channel

    int ChannelOf(AudioVoice voice) const {
        auto it = channelOf.find(voice);
        if (it == channelOf.end() || owner[size_t(it->second)] != voice) return -1;
        return it->second;
    }
};

namespace {

// ALSA's library writes its own diagnostics to standard error (a dozen lines on a machine with no
// sound card) when SDL tries it. Keep them off, so that no device costs the one line below. SDL
// loads ALSA at run time; loading it here first gives the same library instance, whose handler
// then stays set.
extern "C" void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}

void SilenceAlsaDiagnostics() {
#if defined(__linux__)  // ALSA is Linux's; elsewhere (a browser's Web Audio) there is none
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    static void* s_alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!s_alsa) return;  // no ALSA on this machine: nothing to silence
    if (auto set = reinterpret_cast<int (*)(Handler)>(dlsym(s_alsa, "snd_lib_error_set_handler")))
        set(&QuietAlsa);
#endif
}

int MixVolume(float gain) {
    return static_cast<int>(std::lround(std::clamp(gain, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

}  // namespace

SdlMixerAudio::SdlMixerAudio() : m_impl(std::make_unique<Impl>()) {
    Impl& m = *m_impl;
    SilenceAlsaDiagnostics();
    if (SDL_WasInit(SDL_INIT_AUDIO) == 0) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            Log::Line("audio: no sound device (", SDL_GetError(), "); sounds are not played");
            return;
        }
        m.ownsSubsystem = true;
    }
    // Without the OGG decoder only WAV clips load; each OGG clip then says so when loaded.
    Mix_Init(MIX_INIT_OGG);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        Log::Line("audio: no sound device (", Mix_GetError(), "); sounds are not played");
        Mix_Quit();
        return;
    }
    m.device = true;
    Mix_AllocateChannels(kChannels);
}

SdlMixerAudio::~SdlMixerAudio() {
    Impl& m = *m_impl;
    if (m.device) {
        Mix_HaltChannel(-1);
        for (auto& [clip, chunk] : m.chunks)
            if (chunk) Mix_FreeChunk(chunk);
        Mix_CloseAudio();
        Mix_Quit();
    }
    if (m.ownsSubsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlMixerAudio::hasDevice() const {
    return m_impl->device;
}

bool SdlMixerAudio::LoadClip(const std::string& clip, const std::filesystem::path& file) {
    Impl& m = *m_impl;
    if (!m.device) return false;  // said once, when the device failed
    if (auto it = m.chunks.find(clip); it != m.chunks.end()) return it->second != nullptr;
    Mix_Chunk* chunk = Mix_LoadWAV(file.string().c_str());
    if (!chunk)
        Log::Line("audio: clip '", clip, "': cannot decode ", file.filename().string(), " (",
                  Mix_GetError(), "); it plays nothing");
    m.chunks.emplace(clip, chunk);
    return chunk != nullptr;
}

bool SdlMixerAudio::Start(AudioVoice voice, const std::string& clip, bool loop, float gain) {
    Impl& m = *m_impl;
    auto it = m.chunks.find(clip);
    if (!m.device || it == m.chunks.end() || !it->second) return false;
    // The channel's volume is set before the clip starts, so no sample sounds at the last
    // voice's volume.
    const int channel = Mix_GroupAvailable(-1);
    if (channel < 0 || channel >= kChannels) return false;  // every channel busy
    Mix_Volume(channel, MixVolume(gain));
    if (Mix_PlayChannel(channel, it->second, loop ? -1 : 0) < 0) return false;
    m.owner[size_t(channel)] = voice;
    m.channelOf[voice] = channel;
    std::erase_if(m.channelOf, [&](const auto& e) { return m.owner[size_t(e.second)] != e.first; });
    // As the headless backend does: a windowed run's snapshot lists what the device played.
    PlatformRecord::Note("sounds", {{"clip", clip}, {"loop", loop}});
    return true;
}

void SdlMixerAudio::Stop(AudioVoice voice) {
    Impl& m = *m_impl;
    if (const int channel = m.ChannelOf(voice); channel >= 0) {
        Mix_HaltChannel(channel);
        m.owner[size_t(channel)] = 0;
    }
    m.channelOf.erase(voice);
}

void SdlMixerAudio::SetGain(AudioVoice voice, float gain) {
    if (const int channel = m_impl->ChannelOf(voice); channel >= 0)
        Mix_Volume(channel, MixVolume(gain));
}

bool SdlMixerAudio::IsPlaying(AudioVoice voice) const {
    const int channel = m_impl->ChannelOf(voice);
    return channel >= 0 && Mix_Playing(channel) != 0;
}

}  // namespace engine
