#pragma once
// Test support for the physics module: a runtime, one fixed step per frame, and a behaviour
// that writes down the trigger events its object receives.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine::test {

/// One trigger event as a receiver saw it.
struct TriggerEvent {
    char kind;          ///< 'E'nter, 'S'tay, e'X'it
    std::string other;  ///< name of the other collider's object
    std::string otherTag;
    int64_t step;  ///< physics step number, from 1
    friend bool operator==(const TriggerEvent&, const TriggerEvent&) = default;
};

class EventLog : public Behaviour {
    ENGINE_COMPONENT(EventLog)

public:
    std::vector<TriggerEvent> events;
    /// Runs after the event is written down; may destroy or deactivate anything.
    std::function<void(char kind, Collider& other)> react;

    int Count(char kind) const {
        int n = 0;
        for (const auto& e : events) n += e.kind == kind;
        return n;
    }

protected:
    void OnTriggerEnter(Collider& other) override { Record('E', other); }
    void OnTriggerStay(Collider& other) override { Record('S', other); }
    void OnTriggerExit(Collider& other) override { Record('X', other); }

private:
    void Record(char kind, Collider& other) {
        events.push_back(
            {kind, other.gameObject().name(), other.tag(), PhysicsWorld::Current().stepCount()});
        if (react) react(kind, other);
    }
};

class PhysicsScene : public ::testing::Test {
protected:
    PhysicsScene() {
        Log::SetEchoToStderr(false);
        Log::ClearTail();
    }
    ~PhysicsScene() override { Log::SetEchoToStderr(true); }

    /// One frame of exactly one fixed step.
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) rt.RunFrame(0.02f);
    }

    BoxCollider& Box(const std::string& name, const Vec3& position, const Vec3& size, bool trigger,
                     Transform* parent = nullptr) {
        GameObject& o = GameObject::Create(name, parent);
        o.transform().SetPosition(position);
        auto& box = o.AddComponent<BoxCollider>();
        box.SetSize(size);
        box.SetIsTrigger(trigger);
        return box;
    }

    /// A 2 m tall, 0.5 m radius controller whose centre is `position`.
    CharacterController& Character(const std::string& name, const Vec3& position) {
        GameObject& o = GameObject::Create(name);
        o.SetTag("Player");
        o.transform().SetPosition(position);
        return o.AddComponent<CharacterController>();
    }

    Runtime rt;
};

}  // namespace engine::test
