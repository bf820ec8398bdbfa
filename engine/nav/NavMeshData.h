#pragma once
// NavMeshData: a navigation mesh built with Recast from walkable geometry. Immutable once
// built; shared by every NavMeshSystem that adds it. Builds are cached for the process by a
// hash of the geometry and settings, so a stage loaded again costs no second build.
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Math.h"
#include "engine/nav/NavMeshBuildSettings.h"
#include "engine/nav/NavMeshGeometry.h"

namespace engine {

struct LoadContext;

class NavMeshData {
public:
    /// The asset form (AssetRef<NavMeshData>, "Stages/Stage01NavMesh"), built or taken from
    /// the cache when first loaded:
    ///   { "settings": { "agentRadius": 0.5, … },
    ///     "floors":    [ { "center": [0, -0.5, 0], "rotation": [0, 0, 0],
    ///                      "halfExtents": [20, 0.5, 20] } ],
    ///     "obstacles": [ … boxes … ], "vertices": [ [x, y, z], … ], "triangles": [ 0, 1, 2 ] }
    /// Every key is optional but the floor. A bad field or a failed build fails the asset.
    static std::shared_ptr<const NavMeshData> FromJson(const nlohmann::json& json,
                                                       LoadContext& ctx);

    /// Builds (or takes from the cache) the mesh of `geometry`. Returns nullptr after one log
    /// line naming `what` (e.g. the stage's path) if the settings are out of range, the
    /// geometry is malformed or too large, or nothing in it is walkable.
    static std::shared_ptr<const NavMeshData> Build(const NavMeshGeometry& geometry,
                                                    const NavMeshBuildSettings& settings,
                                                    std::string_view what = "navigation mesh");
    /// The same without looking in or filling the cache (benchmarks, tools).
    static std::shared_ptr<const NavMeshData> BuildUncached(const NavMeshGeometry& geometry,
                                                            const NavMeshBuildSettings& settings,
                                                            std::string_view what);
    /// Cached builds and the number of builds that were served from the cache.
    static size_t cacheSize();
    static size_t cacheHits();
    static void ClearCache();
    /// The key of the cache: a hash of every geometry value and setting.
    static uint64_t HashOf(const NavMeshGeometry& geometry, const NavMeshBuildSettings& settings);

    const NavMeshBuildSettings& settings() const { return m_settings; }
    int polygonCount() const { return m_polygonCount; }
    Vec3 boundsMin() const { return m_boundsMin; }
    Vec3 boundsMax() const { return m_boundsMax; }
    /// The Detour tile, as NavMeshSystem adds it.
    const std::vector<unsigned char>& tile() const { return m_tile; }

private:
    NavMeshBuildSettings m_settings;
    std::vector<unsigned char> m_tile;
    int m_polygonCount = 0;
    Vec3 m_boundsMin{0.0f};
    Vec3 m_boundsMax{0.0f};
};

}  // namespace engine
