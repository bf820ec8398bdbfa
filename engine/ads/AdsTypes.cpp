/*
 * Puts HouseAdLayer into the component registry.
 */
#include "engine/ads/AdsTypes.h"

#include "engine/ads/HouseAdLayer.h"
#include "engine/assets/ComponentRegistry.h"

namespace engine {

void RegisterAdsTypes() {
    ComponentRegistry::Add<HouseAdLayer>();
}

}  // namespace engine
