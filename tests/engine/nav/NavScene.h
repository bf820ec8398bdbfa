#pragma once
// Test support for navigation: a runtime and small stages of box floors and walls declared
// through a NavMeshSurface, as stage templates do.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshData.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/nav/NavMeshSystem.h"
#include "engine/physics/BoxCollider.h"

namespace engine::test {

class NavScene : public ::testing::Test {
protected:
    NavScene() {
        Log::SetEchoToStderr(false);
        Log::ClearTail();
        NavMeshData::ClearCache();
    }
    ~NavScene() override { Log::SetEchoToStderr(true); }

    struct StageParts {
        GameObject* root;
        GameObject* floor;
        GameObject* walls;
        NavMeshSurface* surface;
    };

    /// An inactive stage: a `width` × `depth` floor whose top is y = 0, centred on the origin,
    /// with an empty wall group; Activate() builds and adds its mesh.
    StageParts Stage(float width, float depth, const std::string& name = "Stage") {
        GameObject& root = GameObject::Create(name);
        root.SetActive(false);
        GameObject& floor = GameObject::Create("Floor", &root.transform());
        GameObject& walls = GameObject::Create("Walls", &root.transform());
        GameObject& tile = GameObject::Create("Tile", &floor.transform());
        tile.transform().SetLocalPosition({0, -0.5f, 0});
        tile.AddComponent<BoxCollider>().SetSize({width, 1, depth});
        auto& surface = root.AddComponent<NavMeshSurface>();
        surface.SetFloorRoot(&floor);
        return {&root, &floor, &walls, &surface};
    }

    /// A solid wall box standing on the floor, `size` wide, centred at (x, size.y / 2, z).
    GameObject& Wall(StageParts& stage, const Vec3& centerXZ, const Vec3& size) {
        GameObject& w = GameObject::Create("Wall", &stage.walls->transform());
        w.transform().SetPosition({centerXZ.x, size.y * 0.5f, centerXZ.z});
        w.AddComponent<BoxCollider>().SetSize(size);
        return w;
    }

    NavMeshAgent& Agent(const std::string& name, const Vec3& position,
                        Transform* parent = nullptr) {
        GameObject& o = GameObject::Create(name, parent);
        o.transform().SetPosition(position);
        return o.AddComponent<NavMeshAgent>();
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) rt.RunFrame(1.0f / 60.0f);
    }

    /// Runs frames until the agent is within 0.1 of its destination; returns the frames used,
    /// or -1 after `limit`.
    int WalkUntilArrived(NavMeshAgent& agent, int limit) {
        for (int i = 1; i <= limit; ++i) {
            Frames(1);
            if (agent.remainingDistance() < 0.1f) return i;
        }
        return -1;
    }

    Runtime rt;
};

}  // namespace engine::test
