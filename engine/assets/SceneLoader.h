#pragma once
// Scene descriptions: assets "Scenes/<name>" holding { "objects": [ object trees… ] } in the
// template format. Object reference paths in a scene begin with a root's name.
#include <string>

namespace engine {

/// Builds the scene description into the (fresh) current scene. The name "Empty" needs no
/// asset. A missing or malformed description leaves the scene empty after one log line.
bool BuildSceneFromAsset(const std::string& name);

/// Makes BuildSceneFromAsset the runtime's scene builder, so that scene loads read assets.
/// Called once at start-up, before the first load of a scene other than "Empty".
void InstallSceneBuilder();

}  // namespace engine
