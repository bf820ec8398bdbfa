/*
 * Makes AudioSource known to the registry that creates components by name.
 */
#include "engine/audio/AudioTypes.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/audio/AudioSource.h"

namespace engine {

void RegisterAudioTypes() {
    ComponentRegistry::Add<AudioSource>();
}

}  // namespace engine
