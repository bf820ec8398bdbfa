/*
 * Turns floor boxes, extra triangles and obstacle boxes into a single Detour tile. Build looks in
 * a process-wide cache first, and on a miss BuildUncached validates the input, voxelises the
 * floors with Recast, cuts out the obstacles, shrinks the result by the agent radius and packs the
 * polygons for Detour. The steps feed each other, so their order matters. A failed build gives a
 * null pointer and is not cached; a finished one is shared as const data, which the cache keeps
 * alive until ClearCache.
 */
#include "engine/nav/NavMeshData.h"

#include <DetourAlloc.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Reflect.h"

namespace engine {

void NavMeshBuildSettings::Reflect(Reflector& r) {
    r.Field("agentRadius", agentRadius);
    r.Field("agentHeight", agentHeight);
    r.Field("agentClimb", agentClimb);
    r.Field("agentSlope", agentSlope);
    r.Field("cellSize", cellSize);
    r.Field("cellHeight", cellHeight);
    r.Field("minRegionArea", minRegionArea);
}

void NavMeshBox::Reflect(Reflector& r) {
    r.Field("center", center);
    r.Field("rotation", rotation);
    r.Field("halfExtents", halfExtents);
}

namespace {

// The asset's fields, read in one strict pass.
struct NavMeshAsset {
    NavMeshBuildSettings settings;
    NavMeshGeometry geometry;
    // The boxes and the mesh sit beside "settings" at the top level of the asset, which is why
    // Validate can name a place such as /floors/0/halfExtents.
    void Reflect(Reflector& r) {
        r.Field("settings", settings);
        r.Field("floors", geometry.floors);
        r.Field("obstacles", geometry.obstacles);
        r.Field("vertices", geometry.vertices);
        r.Field("triangles", geometry.triangles);
    }
};

// A grid side longer than this makes a build too slow and too large for a phone.
constexpr int kMaxGridSide = 4096;
// Detour's own limit of vertices per polygon; dtCreateNavMeshData refuses a mesh with more.
constexpr int kMaxVertsPerPoly = 6;
// Detour's query filter passes a polygon only if it shares a flag with the filter, so a polygon
// left at 0 is never walked on.
constexpr unsigned short kWalkFlag = 1;

// Recast's own messages become log lines (errors only; it reports progress as warnings too).
class BuildContext final : public rcContext {
public:
    explicit BuildContext(std::string_view what) : rcContext(true), m_what(what) {}

protected:
    void doLog(const rcLogCategory category, const char* msg, const int len) override {
        if (category == RC_LOG_ERROR)
            Log::Line(m_what, ": navigation mesh build: ", std::string_view(msg, size_t(len)));
    }

private:
    // A view, not a copy: the text passed to Build must outlive the context, which lives only as
    // long as one BuildUncached call.
    std::string_view m_what;
};

// Frees a Recast object on whichever return BuildUncached takes. The operators do not test for
// null, so `p` is checked right after each allocation. One Owned per pointer: a copy would free it
// again.
template <class T, void (*Free)(T*)>
struct Owned {
    T* p;
    ~Owned() { Free(p); }
    T* operator->() const { return p; }
    T& operator*() const { return *p; }
};

// Logs and returns null in one expression, so a failing step can simply return it.
std::shared_ptr<const NavMeshData> Fail(std::string_view what, std::string_view problem) {
    Log::Line(what, ": navigation mesh not built: ", problem);
    return nullptr;
}

bool Finite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// The bits of the index choose the signs: bit 0 is x, bit 1 is y, bit 2 is z. Corner 5 (binary
// 101) is +x, -y, +z. The face table in AppendBoxTriangles depends on this numbering.
std::array<Vec3, 8> Corners(const NavMeshBox& b) {
    std::array<Vec3, 8> c;
    for (int i = 0; i < 8; ++i) {
        const Vec3 local{i & 1 ? b.halfExtents.x : -b.halfExtents.x,
                         i & 2 ? b.halfExtents.y : -b.halfExtents.y,
                         i & 4 ? b.halfExtents.z : -b.halfExtents.z};
        c[size_t(i)] = b.center + b.rotation * local;
    }
    return c;
}

// The triangles of a box but those facing down, each wound so that cross(b - a, c - a) points
// out of the box: Recast calls a triangle walkable when that normal points up.
void AppendBoxTriangles(const NavMeshBox& box, std::vector<float>& verts, std::vector<int>& tris) {
    // Corner indices in the numbering of Corners, going round each face so that the two triangles
    // (0, 1, 2) and (0, 2, 3) of a row cover it. The row {2, 3, 7, 6} has the y bit set
    // throughout: it is the local top.
    static constexpr int kFaces[6][4] = {{0, 2, 6, 4}, {1, 5, 7, 3}, {0, 4, 5, 1},
                                         {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 6, 7, 5}};
    const auto c = Corners(box);
    // Indices in `tris` count from the start of the shared vertex list, so each box is offset by
    // the vertices before it. All eight corners are added even if some faces are dropped.
    const int base = int(verts.size() / 3);
    for (const Vec3& v : c) verts.insert(verts.end(), {v.x, v.y, v.z});
    for (const auto& f : kFaces) {
        for (const auto& t : {std::array{f[0], f[1], f[2]}, std::array{f[0], f[2], f[3]}}) {
            const Vec3 n =
                glm::cross(c[size_t(t[1])] - c[size_t(t[0])], c[size_t(t[2])] - c[size_t(t[0])]);
            const Vec3 out =
                (c[size_t(t[0])] + c[size_t(t[1])] + c[size_t(t[2])]) / 3.0f - box.center;
            // A face looking down is never walked on; left out, it leaves the filters fewer
            // spans to walk.
            const Vec3 outward = glm::dot(n, out) >= 0.0f ? n : -n;
            // Drops faces whose outward normal points more than 30 degrees below the horizontal
            // (sin 30 = 0.5). Steeper sides stay, as they still make the box solid.
            if (outward.y < -0.5f * glm::length(outward)) continue;
            // A negative half extent mirrors the box and reverses the table's winding; comparing
            // with the direction away from the centre restores it.
            if (glm::dot(n, out) >= 0.0f)
                tris.insert(tris.end(), {base + t[0], base + t[1], base + t[2]});
            else
                tris.insert(tris.end(), {base + t[0], base + t[2], base + t[1]});
        }
    }
}

// Convex hull of points in the x-z plane (monotone chain), as x, y, z triples for Recast.
std::vector<float> FootprintOf(const NavMeshBox& box) {
    auto pts = Corners(box);
    std::sort(pts.begin(), pts.end(),
              [](const Vec3& a, const Vec3& b) { return a.x < b.x || (a.x == b.x && a.z < b.z); });
    auto cross = [](const Vec3& o, const Vec3& a, const Vec3& b) {
        return (a.x - o.x) * (b.z - o.z) - (a.z - o.z) * (b.x - o.x);
    };
    // Each of the two passes can push up to eight points, so 16 slots are enough.
    std::vector<Vec3> hull(16);
    size_t k = 0;
    // First pass, with x rising, builds one side of the hull. Popping on <= 0 also removes
    // duplicates and points on a straight line, so the eight corners of an upright box, which
    // coincide in pairs, come down to four.
    for (size_t i = 0; i < pts.size(); ++i) {
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], pts[i]) <= 0.0f) --k;
        hull[k++] = pts[i];
    }
    // Second pass goes back for the other side; `t` keeps it from popping points of the first.
    for (size_t i = pts.size() - 1, t = k + 1; i > 0; --i) {
        while (k >= t && cross(hull[k - 2], hull[k - 1], pts[i - 1]) <= 0.0f) --k;
        hull[k++] = pts[i - 1];
    }
    // The second pass ends on the starting point, so the last entry is a repeat.
    hull.resize(k > 1 ? k - 1 : k);
    std::vector<float> out;
    // The height is left at 0 because the caller gives the vertical range separately.
    for (const Vec3& p : hull) out.insert(out.end(), {p.x, 0.0f, p.z});
    return out;
}

// Smaller than any floor a stage can walk on: the smallest extent a collider keeps as well.
constexpr float kMinFloorHalfExtent = 1e-4f;

std::string FormatNumber(float v) {
    char text[32];
    // %g keeps tiny values visible: 0.0000001 prints as 1e-07, where std::to_string would show
    // 0.000000.
    std::snprintf(text, sizeof text, "%g", double(v));
    return text;
}

// One triangle with an area is enough. Indexes the vertices unchecked, so Validate calls it only
// after its range test.
bool HasAreaTriangle(const NavMeshGeometry& g) {
    for (size_t t = 0; t + 2 < g.triangles.size(); t += 3) {
        const Vec3& a = g.vertices[g.triangles[t]];
        const Vec3 n =
            glm::cross(g.vertices[g.triangles[t + 1]] - a, g.vertices[g.triangles[t + 2]] - a);
        if (glm::dot(n, n) > 0.0f) return true;
    }
    return false;
}

// Returns the first problem as text for the log, or an empty string when the build may go on.
// Later tests lean on earlier ones: sizes are compared once they are known to be finite, and
// triangles are measured once their indices are known to be in range.
std::string Validate(const NavMeshGeometry& g, const NavMeshBuildSettings& s) {
    const float values[] = {s.agentRadius, s.agentHeight, s.agentClimb,   s.agentSlope,
                            s.cellSize,    s.cellHeight,  s.minRegionArea};
    for (float v : values)
        if (!std::isfinite(v) || v < 0.0f) return "a setting is negative or not a number";
    // Besides limiting the cost, this keeps the divisions by cell size in BuildUncached away from
    // zero.
    if (s.cellSize < 0.01f || s.cellHeight < 0.01f)
        return "cellSize and cellHeight must be at least 0.01 m";
    if (s.agentHeight <= 0.0f) return "agentHeight must be above 0";
    if (s.agentSlope > 90.0f) return "agentSlope must be 0 to 90 degrees";
    for (const auto* list : {&g.floors, &g.obstacles})
        for (const NavMeshBox& b : *list)
            if (!Finite(b.center) || !Finite(b.halfExtents) || glm::any(glm::isnan(b.rotation)))
                return "a box has a coordinate that is not a number";
    // A floor box with no size gives Recast triangles with no area, and a grid of no cells when
    // it is the only floor; its rasteriser does not survive either.
    for (size_t i = 0; i < g.floors.size(); ++i) {
        const Vec3& h = g.floors[i].halfExtents;
        // The absolute value is tested, so a mirrored floor box with negative half extents is
        // accepted.
        if (glm::any(glm::lessThan(glm::abs(h), Vec3(kMinFloorHalfExtent))))
            return "/floors/" + std::to_string(i) + "/halfExtents: expected half extents of at " +
                   "least 0.0001 m, found [" + FormatNumber(h.x) + ", " + FormatNumber(h.y) + ", " +
                   FormatNumber(h.z) + "]";
    }
    if (g.triangles.size() % 3 != 0) return "the triangle index count is not a multiple of 3";
    for (uint32_t i : g.triangles)
        if (i >= g.vertices.size()) return "a triangle index is out of range";
    for (const Vec3& v : g.vertices)
        if (!Finite(v)) return "a vertex is not a number";
    if (g.floors.empty() && g.triangles.empty()) return "there is no floor";
    if (!g.triangles.empty() && !HasAreaTriangle(g))
        return "/triangles: expected at least one triangle with an area, found " +
               std::to_string(g.triangles.size() / 3) + " with none";
    return {};
}

// Keeps the full input next to the result, because equal hashes do not prove equal input.
struct CacheEntry {
    NavMeshGeometry geometry;
    NavMeshBuildSettings settings;
    std::shared_ptr<const NavMeshData> data;
};

// The mutex guards both the entries and the hit count. A multimap lets different inputs with the
// same hash stand side by side.
struct Cache {
    std::mutex mutex;
    std::multimap<uint64_t, CacheEntry> entries;
    size_t hits = 0;
};

Cache& TheCache() {
    static Cache cache;
    return cache;
}

// `h` carries the running hash, so successive calls act like one call over the joined bytes.
// Hashing bytes tells 0.0 from -0.0 although they compare equal; that costs a cache hit, never a
// wrong result.
void HashBytes(uint64_t& h, const void* data, size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;  // FNV-1a
}

}  // namespace

std::shared_ptr<const NavMeshData> NavMeshData::FromJson(const Json& json, LoadContext& ctx) {
    NavMeshAsset asset;
    if (!reflect_detail::Read(json, asset, ctx, "")) return nullptr;
    // The file name stands in front of the build's log lines.
    auto data = Build(asset.geometry, asset.settings, ctx.file);
    if (!data) ctx.failed = true;  // Build said why; the store remembers the failure
    return data;
}

uint64_t NavMeshData::HashOf(const NavMeshGeometry& g, const NavMeshBuildSettings& s) {
    uint64_t h = 14695981039346656037ull;
    const float settings[] = {s.agentRadius, s.agentHeight, s.agentClimb,   s.agentSlope,
                              s.cellSize,    s.cellHeight,  s.minRegionArea};
    HashBytes(h, settings, sizeof settings);
    for (const auto* list : {&g.floors, &g.obstacles}) {
        const size_t n = list->size();
        // The count goes in before the boxes so that the lists cannot blur: one floor and no
        // obstacle hashes as 1, box, 0, the same box as an obstacle as 0, 1, box.
        HashBytes(h, &n, sizeof n);
        for (const NavMeshBox& b : *list) {
            const float f[] = {b.center.x,      b.center.y,     b.center.z,   b.rotation.x,
                               b.rotation.y,    b.rotation.z,   b.rotation.w, b.halfExtents.x,
                               b.halfExtents.y, b.halfExtents.z};
            HashBytes(h, f, sizeof f);
        }
    }
    if (!g.vertices.empty()) HashBytes(h, g.vertices.data(), g.vertices.size() * sizeof(Vec3));
    if (!g.triangles.empty())
        HashBytes(h, g.triangles.data(), g.triangles.size() * sizeof(uint32_t));
    return h;
}

// `what` only labels log lines and is not part of the key, so two assets with the same content
// share one result. Bad input is tried and logged again on each call, since only successes are
// stored.
std::shared_ptr<const NavMeshData> NavMeshData::Build(const NavMeshGeometry& geometry,
                                                      const NavMeshBuildSettings& settings,
                                                      std::string_view what) {
    const uint64_t key = HashOf(geometry, settings);
    Cache& cache = TheCache();
    {
        // The lock covers the lookup alone; holding it through a build would make other threads
        // wait for the whole of it.
        std::lock_guard lock(cache.mutex);
        auto [first, last] = cache.entries.equal_range(key);
        for (auto it = first; it != last; ++it)
            if (it->second.settings == settings && it->second.geometry == geometry) {
                ++cache.hits;
                return it->second.data;
            }
    }
    auto data = BuildUncached(geometry, settings, what);
    if (data) {
        std::lock_guard lock(cache.mutex);
        cache.entries.emplace(key, CacheEntry{geometry, settings, data});
    }
    return data;
}

size_t NavMeshData::cacheSize() {
    std::lock_guard lock(TheCache().mutex);
    return TheCache().entries.size();
}

size_t NavMeshData::cacheHits() {
    std::lock_guard lock(TheCache().mutex);
    return TheCache().hits;
}

// Meshes already handed out live on through their shared pointers; only the cache's own references
// go. The hit count starts again from 0.
void NavMeshData::ClearCache() {
    std::lock_guard lock(TheCache().mutex);
    TheCache().entries.clear();
    TheCache().hits = 0;
}

std::shared_ptr<const NavMeshData> NavMeshData::BuildUncached(const NavMeshGeometry& geometry,
                                                              const NavMeshBuildSettings& s,
                                                              std::string_view what) {
    if (std::string problem = Validate(geometry, s); !problem.empty()) return Fail(what, problem);
    BuildContext ctx(what);

    // 1. Floor triangles: the boxes' faces and the extra mesh.
    std::vector<float> verts;
    std::vector<int> tris;
    for (const NavMeshBox& b : geometry.floors) AppendBoxTriangles(b, verts, tris);
    // The extra mesh numbers its vertices from 0 but they come after the box corners: with two
    // floor boxes, index 0 becomes 16.
    const int meshBase = int(verts.size() / 3);
    for (const Vec3& v : geometry.vertices) verts.insert(verts.end(), {v.x, v.y, v.z});
    for (uint32_t i : geometry.triangles) tris.push_back(meshBase + int(i));
    const int nverts = int(verts.size() / 3), ntris = int(tris.size() / 3);

    // 2. The grid over the floor, with room above it for the agent.
    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentSlope;
    // Recast wants these in cells. Height and radius round up and climb rounds down, so the grid
    // does not promise more room than was asked for. The defaults give 20 cells of height, 4 of
    // climb and 3 of radius. The 1e-4 absorbs rounding noise: a ratio of 3.00001 stays 3 instead
    // of becoming 4.
    cfg.walkableHeight = int(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = int(std::floor(s.agentClimb / cfg.ch));
    cfg.walkableRadius = int(std::ceil(s.agentRadius / cfg.cs - 1e-4f));
    cfg.maxEdgeLen = int(12.0f / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    // Square metres to cells: the default 0.5 m² is about 18 cells. The merge limit below is a
    // plain 400 cells, so its area in metres changes with cellSize; at the default it is about 11
    // m².
    cfg.minRegionArea = int(s.minRegionArea / (cfg.cs * cfg.cs));
    cfg.mergeRegionArea = int(20.0f * 20.0f);
    cfg.maxVertsPerPoly = kMaxVertsPerPoly;
    cfg.detailSampleDist = cfg.cs * 6.0f;
    cfg.detailSampleMaxError = cfg.ch;
    // Only floors set the bounds; an obstacle reaching past them does not enlarge the grid.
    rcCalcBounds(verts.data(), nverts, cfg.bmin, cfg.bmax);
    cfg.bmax[1] += s.agentHeight;
    {
        // Recast rounds floor heights up to its grid: put the first floor's top just under a
        // grid line, so that it (and every floor a whole number of cells above or below it)
        // comes out where it is; other floors come out less than a cell high.
        const size_t reference = geometry.floors.empty() ? verts.size() / 3 : 8;
        float top = verts[1];
        for (size_t v = 0; v < reference; ++v) top = std::max(top, verts[v * 3 + 1]);
        // For a floor from y -0.2 to 0 with 0.1 m cells this gives 2 + 2 = 4 cells and a bottom at
        // -0.3999. The top is then 3.999 cells up, rounds to 4, and comes out at 0.0001. The extra
        // 2 keeps the new bottom below the lowest vertex.
        const float cells = std::floor((top - cfg.bmin[1]) / cfg.ch) + 2.0f;
        cfg.bmin[1] = top - cells * cfg.ch + 1e-3f * cfg.ch;
    }
    // The spans in double, before Recast sees them: far-apart floors (±3e38) overflow a float
    // span to infinity, and Recast's int grid size would wrap negative and pass a size check.
    const double cellsX = (double(cfg.bmax[0]) - cfg.bmin[0]) / cfg.cs;
    const double cellsZ = (double(cfg.bmax[2]) - cfg.bmin[2]) / cfg.cs;
    const double cellsY = (double(cfg.bmax[1]) - cfg.bmin[1]) / cfg.ch;
    // Written as !(a <= b) so that NaN is refused as well. At the default cell size 4096 cells are
    // about 680 m.
    if (!(cellsX <= kMaxGridSide) || !(cellsZ <= kMaxGridSide) || !(cellsY <= 65535.0)) {
        Log::Line(what, ": navigation mesh not built: the floor spans ", cellsX, " x ", cellsZ,
                  " x ", cellsY, " cells of ", cfg.cs, " x ", cfg.cs, " x ", cfg.ch, " m (at most ",
                  kMaxGridSide, " a side, 65535 high); raise cellSize");
        return nullptr;
    }
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    // Recast rounds to the nearest whole cell, so a strip 0.05 m wide is 0.3 of a default cell and
    // gives a width of 0.
    if (cfg.width < 1 || cfg.height < 1) {
        Log::Line(what, ": navigation mesh not built: the floor is narrower than one cell (",
                  cellsX * cfg.cs, " x ", cellsZ * cfg.cs, " m, cells of ", cfg.cs,
                  " m); lower cellSize or widen the floor");
        return nullptr;
    }

    // 3. Voxelise the floor and keep what an agent can stand on.
    Owned<rcHeightfield, rcFreeHeightField> solid{rcAllocHeightfield()};
    if (!solid.p || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax,
                                         cfg.cs, cfg.ch))
        return Fail(what, "out of memory");
    // Must start as RC_NULL_AREA: the marking call writes only the walkable triangles. The others
    // are still rasterised, as solid matter that takes up space.
    std::vector<unsigned char> areas(size_t(ntris), RC_NULL_AREA);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts.data(), nverts, tris.data(), ntris,
                            areas.data());
    // From here on a bare nullptr is enough where Recast fails, since its error message reaches
    // the log through ctx.
    if (!rcRasterizeTriangles(&ctx, verts.data(), nverts, tris.data(), areas.data(), ntris, *solid,
                              cfg.walkableClimb))
        return nullptr;
    // Runs before the other two filters because it can make spans walkable, such as a low kerb;
    // they then take away ledges and places without headroom, including among those.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    Owned<rcCompactHeightfield, rcFreeCompactHeightfield> chf{rcAllocCompactHeightfield()};
    if (!chf.p ||
        !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf))
        return nullptr;

    // 4. Obstacles cut their footprints out before the erosion, so that the agent radius keeps
    //    agents clear of them as it keeps them clear of edges.
    for (const NavMeshBox& b : geometry.obstacles) {
        // The vertical extent comes from the turned corners, as a tilted box reaches higher and
        // lower than its half height.
        float lo = b.center.y, hi = b.center.y;
        for (const Vec3& c : Corners(b)) {
            lo = std::min(lo, c.y);
            hi = std::max(hi, c.y);
        }
        const std::vector<float> footprint = FootprintOf(b);
        if (footprint.size() < 9) continue;  // flat in x-z: covers no cell
        // Reaches agentHeight below the obstacle to remove floors with too little headroom: for
        // one from 1.5 to 2.5 m and a 2 m agent the cut runs from -0.5 to 2.5, so a floor at 0 is
        // closed. Obstacles are never rasterised, so their tops do not become floors.
        rcMarkConvexPolyArea(&ctx, footprint.data(), int(footprint.size() / 3), lo - s.agentHeight,
                             hi, RC_NULL_AREA, *chf);
    }
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return nullptr;

    // 5. Regions, contours, polygons and the height detail.
    if (!rcBuildDistanceField(&ctx, *chf)) return nullptr;
    if (!rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) return nullptr;
    Owned<rcContourSet, rcFreeContourSet> cset{rcAllocContourSet()};
    if (!cset.p || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset))
        return nullptr;
    Owned<rcPolyMesh, rcFreePolyMesh> pmesh{rcAllocPolyMesh()};
    if (!pmesh.p || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh)) return nullptr;
    Owned<rcPolyMeshDetail, rcFreePolyMeshDetail> dmesh{rcAllocPolyMeshDetail()};
    if (!dmesh.p || !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist,
                                           cfg.detailSampleMaxError, *dmesh))
        return nullptr;
    // Recast can succeed with an empty mesh. Testing for it here, and for the vertex limit next,
    // gives the log a reason that Detour's bare refusal would not.
    if (pmesh->npolys == 0)
        return Fail(what,
                    "nothing is walkable (floors too small, too steep, too low under "
                    "obstacles, or covered by them)");
    if (pmesh->nverts >= 0xffff) {
        Log::Line(what, ": navigation mesh not built: ", pmesh->nverts,
                  " vertices is more than one mesh holds; raise cellSize");
        return nullptr;
    }
    for (int i = 0; i < pmesh->npolys; ++i) {
        // The flag must be taken from the area before the next line overwrites it. With area 0
        // throughout, no polygon costs more to cross than another.
        pmesh->flags[i] = pmesh->areas[i] == RC_WALKABLE_AREA ? kWalkFlag : 0;
        pmesh->areas[i] = 0;
    }

    // 6. The Detour tile.
    dtNavMeshCreateParams params{};
    params.verts = pmesh->verts;
    params.vertCount = pmesh->nverts;
    params.polys = pmesh->polys;
    params.polyAreas = pmesh->areas;
    params.polyFlags = pmesh->flags;
    params.polyCount = pmesh->npolys;
    params.nvp = pmesh->nvp;
    params.detailMeshes = dmesh->meshes;
    params.detailVerts = dmesh->verts;
    params.detailVertsCount = dmesh->nverts;
    params.detailTris = dmesh->tris;
    params.detailTriCount = dmesh->ntris;
    // In metres again, unlike the cell counts in cfg.
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.agentClimb;
    // Polygon vertices are whole grid steps; this origin and the two cell sizes below are what
    // turn them back into world positions.
    rcVcopy(params.bmin, pmesh->bmin);
    rcVcopy(params.bmax, pmesh->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    // Lets Detour find the polygons near a point through a tree instead of testing each one.
    params.buildBvTree = true;
    unsigned char* tileData = nullptr;
    int tileSize = 0;
    if (!dtCreateNavMeshData(&params, &tileData, &tileSize))
        return Fail(what, "Detour refused the polygon mesh");
    auto data = std::make_shared<NavMeshData>();
    data->m_settings = s;
    // The tile is copied into the vector so that it frees itself; Detour's buffer came from its
    // own allocator and has to go back through dtFree.
    data->m_tile.assign(tileData, tileData + tileSize);
    dtFree(tileData);
    data->m_polygonCount = pmesh->npolys;
    // These are the bounds of the grid, with the lowered bottom and the added headroom, not a
    // tight box around the polygons.
    data->m_boundsMin = {pmesh->bmin[0], pmesh->bmin[1], pmesh->bmin[2]};
    data->m_boundsMax = {pmesh->bmax[0], pmesh->bmax[1], pmesh->bmax[2]};
    return data;
}

}  // namespace engine
