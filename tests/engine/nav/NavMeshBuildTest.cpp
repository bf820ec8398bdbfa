// Building navigation meshes: what a surface collects, what the mesh covers, the cache, bad
// input, the debug view and authoring.
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>

#include "engine/assets/AssetStore.h"
#include "engine/assets/Snapshot.h"
#include "engine/assets/Template.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/nav/NavScene.h"
#include "engine/nav/NavTypes.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/SphereCollider.h"

namespace engine {
namespace {

// Drives navigation meshes along two routes and checks what comes out. Stage tests fill an
// inactive box stage and then activate it, which makes the surface collect its colliders, build a
// mesh and register it with NavMeshSystem, where points and paths are queried. The other tests
// hand geometry to NavMeshData::Build() directly, or reach it through an asset or a template. A
// refused build yields null and one log line, so the fixture's emptied log and mesh cache are what
// make the exact counts here meaningful.
class NavBuild : public test::NavScene {};

// Checks the sorting rule: a collider under the floor root is floor unless it carries a
// NavMeshObstacle, and a solid collider elsewhere in the stage is an obstacle. CollectGeometry()
// is called directly, so the boxes are compared before any rasterising.
TEST_F(NavBuild, SurfaceTakesFloorsAndObstaclesFromItsColliders) {
    StageParts s = Stage(10, 10);
    // Wall() lifts the box by half its height, so its centre is (3, 1, 0) and its half extents are
    // (0.5, 1, 2).
    Wall(s, {3, 0, 0}, {1, 2, 4});  // obstacle: outside the floor root
    GameObject& crate = GameObject::Create("Crate", &s.floor->transform());
    crate.transform().SetPosition({-3, 0.5f, 0});
    crate.AddComponent<BoxCollider>();
    crate.AddComponent<NavMeshObstacle>();  // marked: not floor
    GameObject& zone = GameObject::Create("Zone", &s.walls->transform());
    zone.AddComponent<BoxCollider>().SetIsTrigger(true);  // triggers are neither
    GameObject& hero = GameObject::Create("Hero", &s.root->transform());
    hero.AddComponent<CharacterController>();  // movers are neither
    GameObject& ball = GameObject::Create("Ball", &s.walls->transform());
    ball.AddComponent<SphereCollider>().SetRadius(0.25f);  // an obstacle as its box
    GameObject& hidden = GameObject::Create("Hidden", &s.walls->transform());
    hidden.AddComponent<BoxCollider>();
    hidden.SetActive(false);  // inactive: left out

    // Activation comes last because it builds the mesh from the tree as it stands at that moment.
    s.root->SetActive(true);
    const NavMeshGeometry g = s.surface->CollectGeometry();
    ASSERT_EQ(g.floors.size(), 1u);
    // The tile is a 10 × 1 × 10 box sunk by 0.5, which puts its top at y = 0.
    EXPECT_EQ(g.floors[0].center, Vec3(0, -0.5f, 0));
    EXPECT_EQ(g.floors[0].halfExtents, Vec3(5, 0.5f, 5));
    ASSERT_EQ(g.obstacles.size(), 3u);
    // In tree order: the marked crate under the floor, the wall, the ball.
    EXPECT_EQ(g.obstacles[0].center, Vec3(-3, 0.5f, 0));
    EXPECT_EQ(g.obstacles[1].halfExtents, Vec3(0.5f, 1, 2));
    EXPECT_EQ(g.obstacles[2].halfExtents, Vec3(0.25f));
}

// The probes bracket the agent radius instead of pinning it: 0.3 from the wall or the floor's edge
// must be blocked, 0.7 from either must be free.
TEST_F(NavBuild, MeshCoversTheFloorMinusObstaclesGrownByTheAgentRadius) {
    StageParts s = Stage(10, 10);
    Wall(s, {0, 0, 0}, {2, 2, 2});
    GameObject& beam =
        Wall(s, {0, 0, 3}, {2, 0.5f, 2});  // a beam overhead leaves the floor under it
    // Wall() stood the beam on the floor; raised to y = 3 its underside is at 2.75, which leaves
    // headroom for the agent.
    beam.transform().SetPosition({0, 3.0f, 3});
    s.root->SetActive(true);
    NavMeshSystem& nav = NavMeshSystem::Current();
    ASSERT_EQ(nav.dataCount(), 1u);
    Vec3 hit;
    struct Probe {
        Vec3 p;
        bool walkable;
    };
    const Probe probes[] = {
        {{3, 0, -3}, true},
        {{0, 0, 3}, true},  // open floor; under the beam
        {{0, 0, 0}, false},
        {{1.3f, 0, 0}, false},  // in the wall; within a radius of it
        {{1.7f, 0, 0}, true},
        {{4.7f, 0, 0}, false},  // clear of it; within a radius of the edge
        {{-4.3f, 0, -4.3f}, true},
    };
    for (const Probe& probe : probes) {
        // The search distance is kept at 0.05 so that a blocked probe cannot snap to walkable
        // floor nearby and pass as found.
        const bool found = nav.SamplePosition(probe.p, 0.05f, hit);
        EXPECT_EQ(found, probe.walkable) << probe.p.x << ", " << probe.p.z;
        if (found) {
            EXPECT_NEAR(hit.y, 0.0f, 0.01f);
        }
    }
    std::vector<Vec3> corners;
    // The straight line between these points runs through the wall, so a valid path needs at least
    // one bend besides its two ends.
    ASSERT_TRUE(nav.CalculatePath({-3, 0, 0}, {3, 0, 0}, corners));
    ASSERT_GE(corners.size(), 3u) << "bends around the wall";
    // Distance from the wall's footprint, x and z in [-1, 1]; the grown hole has cut corners.
    auto clearance = [](const Vec3& p) {
        // Clamping at zero makes this the distance to the nearest side or corner: (1.3, 1.4) gives
        // (0.3, 0.4) and so 0.5, while a point inside the footprint gives 0. Height is ignored.
        return glm::length(
            Vec2(std::max(std::abs(p.x) - 1, 0.0f), std::max(std::abs(p.z) - 1, 0.0f)));
    };
    for (const Vec3& c : corners) EXPECT_GE(clearance(c), 0.4f);

    const DebugLineList lines = nav.DebugLines();
    // One square outline and one square hole would come to exactly 8 segments; the mesh has to
    // show more than that.
    EXPECT_GT(lines.size(), 8u);
    for (const DebugLine& l : lines)
        for (const Vec3& p : {l.from, l.to}) {
            // The floor ends at 5, so this asks for the same 0.4 of clearance at the edge as the
            // next check asks around the wall.
            EXPECT_LE(std::abs(p.x), 4.6f);
            EXPECT_LE(std::abs(p.z), 4.6f);
            EXPECT_GE(clearance(p), 0.4f);
        }
}

// Pointer equality tells a cached mesh from a rebuilt one. The counts rely on the fixture having
// emptied the cache.
TEST_F(NavBuild, SameGeometryIsBuiltOnceAndOtherGeometryAgain) {
    NavMeshGeometry g;
    g.floors.push_back({{0, -0.5f, 0}, Identity(), {5, 0.5f, 5}});
    NavMeshBuildSettings settings;
    auto first = NavMeshData::Build(g, settings);
    auto second = NavMeshData::Build(g, settings);
    ASSERT_TRUE(first);
    EXPECT_EQ(first, second);
    EXPECT_EQ(NavMeshData::cacheHits(), 1u);
    settings.agentRadius = 0.3f;
    auto thinner = NavMeshData::Build(g, settings);
    ASSERT_TRUE(thinner);
    EXPECT_NE(thinner, first);
    g.obstacles.push_back({{0, 1, 0}, Identity(), {1, 1, 1}});
    // Only the obstacle is new here, so geometry must be part of the cache key too. The result is
    // dropped at once but still counts below: plain, thinner, and thinner with an obstacle make 3.
    EXPECT_NE(NavMeshData::Build(g, settings), thinner);
    EXPECT_EQ(NavMeshData::cacheSize(), 3u);
    // Both calls hash the same geometry and the settings differ in agentRadius alone, so the hash
    // has to cover the settings.
    EXPECT_NE(NavMeshData::HashOf(g, settings), NavMeshData::HashOf(g, NavMeshBuildSettings{}));
}

// Each case breaks one rule and names the text its log line must contain. The two messages
// starting with /floors also prove that the offending entry is identified by index.
TEST_F(NavBuild, BadInputIsRefusedWithOneLine) {
    NavMeshGeometry floor;
    floor.floors.push_back({{0, -0.5f, 0}, Identity(), {5, 0.5f, 5}});
    NavMeshBuildSettings zeroCell;
    zeroCell.cellSize = 0.0f;
    NavMeshGeometry badIndex;
    badIndex.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
    // Index 7 points past the three vertices.
    badIndex.triangles = {0, 1, 7};
    NavMeshBuildSettings huge;
    // 0.01 is the smallest cell size accepted, so this passes the settings check and fails on grid
    // size instead: a 1000 m floor would need 100,000 cells along each side.
    huge.cellSize = 0.01f;
    NavMeshGeometry wide;
    wide.floors.push_back({{0, -0.5f, 0}, Identity(), {500, 0.5f, 500}});
    const NavMeshGeometry empty;
    // Far apart: the span overflows a float and Recast's grid size would wrap negative.
    NavMeshGeometry farApart;
    // 3e38 still fits in a float, whose limit is about 3.4e38, but the distance of 6e38 between
    // the two floors does not.
    farApart.floors.push_back({{-3e38f, -0.5f, -3e38f}, Identity(), {1, 0.5f, 1}});
    farApart.floors.push_back({{3e38f, -0.5f, 3e38f}, Identity(), {1, 0.5f, 1}});
    // The same overflow in height alone; the footprint is just 2 m across, so a check on x and z
    // would let it through.
    NavMeshGeometry farUp;
    farUp.floors.push_back({{0, -3e38f, 0}, Identity(), {1, 0.5f, 1}});
    farUp.floors.push_back({{0, 3e38f, 0}, Identity(), {1, 0.5f, 1}});
    NavMeshGeometry covered = floor;
    // The obstacle reaches 6 m from the centre and the floor 5 m, so the input is valid but no
    // floor is left.
    covered.obstacles.push_back({{0, 1, 0}, Identity(), {6, 1, 6}});
    // Degenerate floors once crashed the rasteriser: a point, a box too small to tell from one,
    // a floor narrower than one cell and a mesh whose triangles have no area.
    NavMeshGeometry point;
    point.floors.push_back({{0, -0.5f, 0}, Identity(), {0, 0, 0}});
    // Starts from a good floor so that the bad box sits at index 1, which the expected message
    // must report.
    NavMeshGeometry speck = floor;
    speck.floors.push_back({{3, -0.5f, 0}, Identity(), {1e-30f, 1e-30f, 1e-30f}});
    NavMeshGeometry sliver;
    // 0.01 is above the minimum half extent, so this gets past that check and is refused for its
    // 0.02 m width.
    sliver.floors.push_back({{0, -0.5f, 0}, Identity(), {0.01f, 0.5f, 0.01f}});
    NavMeshGeometry flatMesh;
    // The three vertices lie on one line, so both windings below enclose no area.
    flatMesh.vertices = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
    flatMesh.triangles = {0, 1, 2, 2, 1, 0};
    struct Case {
        // A reference is enough because the geometries are locals that outlive the table; the
        // settings are copied.
        const NavMeshGeometry& g;
        NavMeshBuildSettings s;
        const char* says;
    };
    const Case cases[] = {
        {floor, zeroCell, "cellSize and cellHeight must be at least 0.01 m"},
        {badIndex, {}, "a triangle index is out of range"},
        {empty, {}, "there is no floor"},
        {wide, huge, "raise cellSize"},
        {farApart, {}, "raise cellSize"},
        {farUp, {}, "raise cellSize"},
        {covered, {}, "nothing is walkable"},
        {point, {}, "/floors/0/halfExtents: expected half extents of at least 0.0001 m"},
        {speck, {}, "/floors/1/halfExtents: expected half extents of at least 0.0001 m"},
        {sliver, {}, "narrower than one cell"},
        {flatMesh, {}, "/triangles: expected at least one triangle with an area"},
    };
    for (const Case& c : cases) {
        // Emptied per case, so the counts below belong to this build alone.
        Log::ClearTail();
        EXPECT_EQ(NavMeshData::Build(c.g, c.s, "stage 'Test'"), nullptr) << c.says;
        // With a single line in the tail, the reason and the caller's label checked next must both
        // be in that line.
        EXPECT_EQ(Log::Tail().size(), 1u) << c.says;
        EXPECT_EQ(Log::Count(c.says), 1u) << c.says;
        EXPECT_EQ(Log::Count("stage 'Test'"), 1u) << c.says;
    }
    Log::ClearTail();
    // A failed build returns null, so passing its result straight on must give an invalid handle
    // and one log line, not a crash.
    EXPECT_FALSE(NavMeshSystem::Current().Add(nullptr).valid());
    EXPECT_EQ(Log::Count("NavMeshSystem.Add"), 1u);
    NavMeshSystem::Current().Remove(NavMeshHandle{12345});  // a stale handle is ignored
    EXPECT_EQ(NavMeshSystem::Current().dataCount(), 0u);
}

// The winding order of a triangle decides which side can be walked on; the same square is built
// facing up and then facing down.
TEST_F(NavBuild, TriangleFloorsWalkWhereTheyFaceUp) {
    NavMeshGeometry g;
    g.vertices = {{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}};
    // For the first triangle, b - a = (10, 0, 10) and c - a = (10, 0, 0), whose cross product is
    // (0, 100, 0).
    g.triangles = {0, 2, 1, 0, 3, 2};  // cross(b - a, c - a) points up
    auto up = NavMeshData::Build(g, {});
    ASSERT_TRUE(up);
    EXPECT_GT(up->polygonCount(), 0);
    // Reversed winding gives (0, -100, 0). The triangles still have an area, so they pass the
    // input checks and fail for lack of walkable floor.
    g.triangles = {0, 1, 2, 0, 2, 3};
    Log::ClearTail();
    EXPECT_EQ(NavMeshData::Build(g, {}), nullptr);
    EXPECT_EQ(Log::Count("nothing is walkable"), 1u);
}

// The left floor spans x from -13 to -7 and the right one from 7 to 13, leaving a 14 m gap.
TEST_F(NavBuild, TwoStagesAtOnceAreSeparateMeshes) {
    StageParts left = Stage(6, 6, "Left");
    // The stage is moved while inactive, so its mesh is built at the final position.
    left.root->transform().SetPosition({-10, 0, 0});
    StageParts right = Stage(6, 6, "Right");
    right.root->transform().SetPosition({10, 0, 0});
    left.root->SetActive(true);
    right.root->SetActive(true);
    NavMeshSystem& nav = NavMeshSystem::Current();
    EXPECT_EQ(nav.dataCount(), 2u);
    NavMeshAgent& agent = Agent("Guard", {-10, 0, 0});
    std::vector<Vec3> corners;
    // An unreachable target still returns true, with a path that stops where the mesh does;
    // callers must look at the last corner to learn whether it arrives.
    ASSERT_TRUE(nav.CalculatePath({-10, 0, 0}, {10, 0, 0}, corners));
    EXPECT_LT(corners.back().x, -7.0f) << "no path across the gap: it ends on the left mesh";
    // Deactivating a stage takes its mesh out of the system, so the count falls back to 1.
    right.root->SetActive(false);
    EXPECT_TRUE(agent.isOnNavMesh()) << "the other stage going leaves this one's agents";
    EXPECT_EQ(nav.dataCount(), 1u);
}

TEST_F(NavBuild, MeshDataLoadsAsAnAssetAndBadAssetsFailWithOneLine) {
    // The asset root is shared by the whole process, so it is remembered here and put back at the
    // end.
    const std::filesystem::path oldRoot = AssetStore::root();
    // The process id keeps test processes running side by side out of each other's files.
    const std::filesystem::path dir =
        std::filesystem::path(::testing::TempDir()) / ("navassets." + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "Stages");
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before it is loaded.
    std::ofstream(dir / "Stages" / "Nav.json") << R"({
        "settings": { "agentRadius": 0.4, "cellSize": 0.2 },
        "floors": [ { "center": [0, -0.5, 0], "halfExtents": [5, 0.5, 5] } ],
        "obstacles": [ { "center": [0, 1, 0], "rotation": [0, 45, 0], "halfExtents": [1, 1, 1] } ] })";
    // The key is spelled "centre" where the format has "center", so reading fails on an unknown
    // field and the error gives its path.
    std::ofstream(dir / "Stages" / "Bad.json") << R"({ "floors": [ { "centre": [0, 0, 0] } ] })";
    // Well-formed and correctly named, so this one is read in full and refused by the mesh build.
    std::ofstream(dir / "Stages" / "Point.json")
        << R"({ "floors": [ { "center": [0, 0, 0], "halfExtents": [0, 0, 0] } ] })";
    AssetStore::SetRoot(dir);
    AssetStore::ClearCache();

    auto data = AssetStore::Load<NavMeshData>("Stages/Nav");
    ASSERT_TRUE(data);
    EXPECT_FLOAT_EQ(data->settings().agentRadius, 0.4f);
    EXPECT_GT(data->polygonCount(), 3);
    // A second load returns the same object instead of building again.
    EXPECT_EQ(AssetStore::Load<NavMeshData>("Stages/Nav"), data);
    EXPECT_TRUE(NavMeshSystem::Current().Add(data).valid());
    Vec3 hit;
    // The crate reaches 1 m from the origin and grows by the 0.4 radius, so the nearest walkable
    // floor is about 1.4 m away, well beyond the 0.3 searched.
    EXPECT_FALSE(NavMeshSystem::Current().SamplePosition({0, 0, 0}, 0.3f, hit)) << "the crate";

    Log::ClearTail();
    EXPECT_EQ(AssetStore::Load<NavMeshData>("Stages/Bad"), nullptr);
    EXPECT_EQ(Log::Tail().size(), 1u);
    EXPECT_EQ(Log::Count("Stages/Bad.json: /floors/0/centre"), 1u);
    Log::ClearTail();
    EXPECT_EQ(AssetStore::Load<NavMeshData>("Stages/Point"), nullptr);
    EXPECT_EQ(Log::Tail().size(), 1u);
    EXPECT_EQ(Log::Count("Stages/Point.json: navigation mesh not built: /floors/0/halfExtents"),
              1u);

    AssetStore::SetRoot(oldRoot);
    AssetStore::ClearCache();
    std::filesystem::remove_all(dir);
}

// Takes a whole stage from JSON to a walking agent, so it also covers order: the surface must have
// its mesh registered by the time the guard is checked.
TEST_F(NavBuild, ComponentsLoadFromTemplatesByFieldName) {
    RegisterPhysicsTypes();
    RegisterNavTypes();
    for (const char* name : {"NavMeshAgent", "NavMeshSurface", "NavMeshObstacle"})
        EXPECT_TRUE(ComponentRegistry::Has(name)) << name;
    // "floorRoot" is given as an object's name and has to resolve to the child called Floor.
    const Json tree = Json::parse(R"({
        "name": "Stage",
        "components": [ { "type": "NavMeshSurface", "floorRoot": "Floor", "agentRadius": 0.4,
                          "cellSize": 0.2, "agentHeight": 1.8 } ],
        "children": [
          { "name": "Floor", "children": [
              { "name": "Tile", "position": [0, -0.5, 0], "components": [
                  { "type": "BoxCollider", "size": [8, 1, 8] } ] } ] },
          { "name": "Guard", "position": [1, 0, 1], "components": [
              { "type": "NavMeshAgent", "speed": 2, "acceleration": 2, "angularSpeed": 240,
                "stoppingDistance": 0.05, "updateRotation": false, "radius": 0.35 } ] } ] })");
    LoadContext ctx;
    ctx.file = "test";
    auto tmpl = Template::FromJson(tree, ctx);
    ASSERT_TRUE(tmpl);
    GameObject* stage = Instantiate(*tmpl);
    ASSERT_NE(stage, nullptr);
    auto* surface = stage->GetComponent<NavMeshSurface>();
    auto* guard = stage->transform().Find("Guard")->gameObject().GetComponent<NavMeshAgent>();
    ASSERT_TRUE(surface && guard);
    EXPECT_FLOAT_EQ(surface->settings().agentRadius, 0.4f);
    EXPECT_FLOAT_EQ(surface->settings().cellSize, 0.2f);
    EXPECT_EQ(surface->floorRoot(), &stage->transform().Find("Floor")->gameObject());
    // A valid handle shows that instantiating the template was enough to build and register the
    // mesh.
    EXPECT_TRUE(surface->handle().valid());
    EXPECT_FLOAT_EQ(guard->speed(), 2.0f);
    EXPECT_FLOAT_EQ(guard->angularSpeed(), 240.0f);
    EXPECT_FLOAT_EQ(guard->stoppingDistance(), 0.05f);
    EXPECT_FALSE(guard->updateRotation());
    EXPECT_FLOAT_EQ(guard->radius(), 0.35f);
    EXPECT_TRUE(guard->isOnNavMesh());
    ASSERT_TRUE(guard->SetDestination({-2, 0, -2}));
    // From (1, 1) to (-2, -2) is 3 m on both axes, so √18 ≈ 4.243. The distance is available
    // straight after SetDestination(), with no frame run in between.
    EXPECT_NEAR(guard->remainingDistance(), std::sqrt(18.0f), 0.05f);
    const std::string snap = SnapshotScene().dump();
    // Matches just the leading "4." so that rounding in the path length cannot break the test.
    EXPECT_NE(snap.find("\"remainingDistance\":4."), std::string::npos) << snap;
    EXPECT_NE(snap.find("\"hasPath\":true"), std::string::npos);
    EXPECT_NE(snap.find("\"polygonCount\":"), std::string::npos);

    const Json bad = Json::parse(
        R"({ "name": "G", "components": [ { "type": "NavMeshAgent", "speed": -3 } ] })");
    LoadContext badCtx;
    badCtx.file = "assets/BadGuard.json";
    Log::ClearTail();
    // One bad field fails the whole instantiation, and the log line names the file taken from the
    // load context.
    EXPECT_EQ(Instantiate(*Template::FromJson(bad, badCtx)), nullptr);
    EXPECT_EQ(Log::Count("assets/BadGuard.json"), 1u);
}

}  // namespace
}  // namespace engine
