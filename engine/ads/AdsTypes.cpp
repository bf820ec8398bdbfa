/*
 * Adds the house-advertisement layer to the component registry in one call.
 */
#include "engine/ads/AdsTypes.h"

#include "engine/ads/HouseAdLayer.h"
#include "engine/core/ComponentRegistry.h"

namespace engine {

void RegisterAdsTypes() {
    ComponentRegistry::Add<HouseAdLayer>();
}

}  // namespace engine
