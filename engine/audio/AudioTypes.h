#pragma once

namespace engine {

/// Registers the audio components with the ComponentRegistry; the host calls it once at
/// start-up, with the other modules' Register…Types().
void RegisterAudioTypes();

}  // namespace engine
