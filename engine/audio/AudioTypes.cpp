/*
 * Makes AudioSource known to the ComponentRegistry, the one type registered here.
 */
#include "engine/audio/AudioTypes.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/ComponentRegistry.h"

namespace engine {

void RegisterAudioTypes() {
    ComponentRegistry::Add<AudioSource>();
}

}  // namespace engine
