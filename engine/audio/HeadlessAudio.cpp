/*
 * Stands in for a sound device: it checks that clips look like sound files, notes each start in
 * the platform record and remembers the gain of loops.
 */
#include "engine/audio/HeadlessAudio.h"

#include <fstream>

#include "engine/core/Log.h"
#include "engine/platform/PlatformRecord.h"

namespace engine {

bool HeadlessAudio::LoadClip(const std::string& clip, const std::filesystem::path& file) {
    if (auto it = m_clips.find(clip); it != m_clips.end()) return it->second;
    // The first bytes say whether the file is a sound at all: RIFF....WAVE or an Ogg page.
    char head[12] = {};
    std::ifstream in(file, std::ios::binary);
    // A file shorter than 12 bytes fails here and is reported as unreadable.
    const bool read = in && in.read(head, sizeof head) && in.gcount() == sizeof head;
    const std::string_view h(head, sizeof head);
    // Bytes 4 to 7 of a RIFF header hold a size, so they are skipped.
    const bool ok = read && ((h.substr(0, 4) == "RIFF" && h.substr(8, 4) == "WAVE") ||
                             h.substr(0, 4) == "OggS");
    if (!ok)
        Log::Line("audio: clip '", clip, "': ", file.filename().string(),
                  read ? " is neither a WAV nor an OGG file" : " cannot be read",
                  "; it plays nothing");
    m_clips.emplace(clip, ok);
    return ok;
}

bool HeadlessAudio::Start(AudioVoice voice, const std::string& clip, bool loop, float gain) {
    auto it = m_clips.find(clip);
    if (it == m_clips.end() || !it->second) return false;
    PlatformRecord::Note("sounds", {{"clip", clip}, {"loop", loop}});
    // One-shots are not entered, so SetGain ignores them and GainOf gives -1, a value no real gain
    // has.
    if (loop) m_loops[voice] = gain;
    return true;
}

void HeadlessAudio::SetGain(AudioVoice voice, float gain) {
    if (auto it = m_loops.find(voice); it != m_loops.end()) it->second = gain;
}

float HeadlessAudio::GainOf(AudioVoice voice) const {
    auto it = m_loops.find(voice);
    return it == m_loops.end() ? -1.0f : it->second;
}

}  // namespace engine
