#pragma once
namespace engine {
/// Registers the house-advertisement components with the component registry.
void RegisterAdsTypes();
}  // namespace engine
