// Objects handed to DontDestroyOnLoad, and tweens and delayed calls across scene loads.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/Snapshot.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/tween/Tween.h"

using namespace engine;

namespace {

// Counts its callbacks, so a test can tell a component that was left alone from one that was
// disabled and enabled again by a load.
struct Counter : Behaviour {
    ENGINE_COMPONENT(Counter)
    int starts = 0, updates = 0, enables = 0, disables = 0;
    // Points at a variable of the test, because the component's own fields are gone by the time
    // the count is read.
    int* destroyed = nullptr;

protected:
    void OnEnable() override { ++enables; }
    void Start() override { ++starts; }
    void Update() override { ++updates; }
    void OnDisable() override { ++disables; }
    void OnDestroy() override {
        if (destroyed) ++*destroyed;
    }
};

// Adds a Counter and asks for a scene load within the same Update, so the load happens while the
// Counter's Start is still due.
struct Adder : Behaviour {
    ENGINE_COMPONENT(Adder)
    Counter* added = nullptr;

protected:
    void Update() override {
        if (added) return;
        added = &gameObject().AddComponent<Counter>();
        SceneManager::Load("Empty");
    }
};

class PersistentTest : public ::testing::Test {
protected:
    // Silences the log for the length of each test; the destructor turns it back on for whatever
    // runs next.
    PersistentTest() { Log::SetEchoToStderr(false); }
    ~PersistentTest() override { Log::SetEchoToStderr(true); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) rt.RunFrame(1.0f / 60.0f);
    }
    /// Requests a load and runs the frame at whose end it happens.
    void Load(const char* name) {
        SceneManager::Load(name);
        Frames(1);
    }
    Runtime rt;
};

TEST_F(PersistentTest, APersistentObjectKeepsItsComponentsEnabledAcrossLoads) {
    GameObject& keeper = GameObject::Create("Services");
    Counter& c = keeper.AddComponent<Counter>();
    GameObject& scenery = GameObject::Create("Scenery");
    Ref<GameObject> sceneryRef(scenery);
    DontDestroyOnLoad(keeper);
    Frames(2);
    Load("Empty");
    Load("Empty");
    EXPECT_FALSE(sceneryRef);
    Frames(3);
    EXPECT_TRUE(c.isActiveAndEnabled());
    // Still the one enable from AddComponent: neither the move to the persistent scene nor the two
    // loads switched the component off and on.
    EXPECT_EQ(c.enables, 1);
    EXPECT_EQ(c.disables, 0);
    EXPECT_EQ(c.starts, 1);
    // 2 frames, then 1 for each of the two loads, then 3: the load frames update persistent
    // objects like any other frame.
    EXPECT_EQ(c.updates, 7);
    EXPECT_EQ(GameObject::Find("Services"), &keeper);
    EXPECT_EQ(keeper.scene(), &rt.persistentScene());
    const Json snap = SnapshotScene();
    ASSERT_EQ(snap["objects"].size(), 1u);  // snapshots list persistent objects too
    EXPECT_EQ(snap["objects"][0]["path"], "Services");
}

TEST_F(PersistentTest, UntargetedDelayedCallsOutliveLoadsTargetedOnesDieWithTheirTarget) {
    GameObject& scenery = GameObject::Create("Scenery");
    GameObject& keeper = GameObject::Create("Services");
    DontDestroyOnLoad(keeper);
    std::vector<std::string> ran;
    Tween::DelayedCall(0.5f, [&] { ran.push_back("scaled"); });
    Tween::DelayedCall(
        0.5f, [&] { ran.push_back("unscaled"); }, true);
    Tween::DelayedCall(0.5f, [&] { ran.push_back("scenery"); }).SetTarget(scenery);
    Tween::DelayedCall(0.5f, [&] { ran.push_back("keeper"); }).SetTarget(keeper);
    Load("Empty");
    Load("Empty");
    // Four calls were made; the one aimed at Scenery went with it in the first load, while the two
    // without a target stayed.
    EXPECT_EQ(Tween::AliveCount(), 3);
    Time::SetTimeScale(0.0f);
    // 40 frames are about 0.67 s of unscaled time, past the 0.5 s delay, while scaled time stands
    // still. The keeper's call waits too, since it runs on scaled time.
    Frames(40);
    EXPECT_EQ(ran, (std::vector<std::string>{"unscaled"}));
    Time::SetTimeScale(1.0f);
    // The scaled calls had only the two load frames behind them, about 0.03 s; 40 more frames take
    // them past 0.5 s.
    Frames(40);
    EXPECT_EQ(ran, (std::vector<std::string>{"unscaled", "scaled", "keeper"}));
    EXPECT_EQ(Tween::AliveCount(), 0);
}

TEST_F(PersistentTest, APersistentObjectsTweenRunsOnThroughALoad) {
    GameObject& keeper = GameObject::Create("Banner");
    DontDestroyOnLoad(keeper);
    int done = 0;
    Tween::MoveX(keeper.transform(), 1.0f, 0.5f).OnComplete([&] { ++done; });
    Frames(10);
    Load("Empty");
    // 10 + 1 + 30 frames make about 0.68 s, enough for the 0.5 s tween only if it kept its
    // progress through the load.
    Frames(30);
    EXPECT_EQ(keeper.transform().position().x, 1.0f);
    EXPECT_EQ(done, 1);
}

TEST_F(PersistentTest, AChildLeavesItsParentKeepingItsPoseAndOutlivesIt) {
    GameObject& parent = GameObject::Create("Stage");
    parent.transform().SetPosition({1.0f, 2.0f, 3.0f});
    GameObject& child = GameObject::Create("Layer", &parent.transform());
    child.transform().SetLocalPosition({1.0f, 0.0f, 0.0f});
    GameObject& grandchild = GameObject::Create("Slot", &child.transform());
    // Detaches the child first, since a persistent object cannot stay under one that the load
    // destroys. The world position is kept: 1 + 1 = 2 in x, with y and z from the parent. The
    // grandchild moves along with it.
    DontDestroyOnLoad(child);
    EXPECT_EQ(child.transform().parent(), nullptr);
    EXPECT_EQ(child.transform().position(), Vec3(2.0f, 2.0f, 3.0f));
    EXPECT_EQ(grandchild.scene(), &rt.persistentScene());
    Ref<GameObject> ref(child);
    Load("Empty");
    EXPECT_TRUE(ref);
    EXPECT_EQ(GameObject::Find("Stage"), nullptr);
    EXPECT_EQ(GameObject::Find("Slot"), &grandchild);
}

TEST_F(PersistentTest, APersistentObjectMovedUnderASceneObjectGoesWithTheScene) {
    GameObject& keeper = GameObject::Create("Keeper");
    DontDestroyOnLoad(keeper);
    GameObject& scenery = GameObject::Create("Scenery");
    // Parenting moves the object into its new parent's scene, which undoes DontDestroyOnLoad.
    keeper.transform().SetParent(&scenery.transform());
    EXPECT_EQ(keeper.scene(), &rt.scene());
    Ref<GameObject> ref(keeper);
    Load("Empty");
    EXPECT_FALSE(ref);
}

TEST_F(PersistentTest, AComponentEnabledInTheLoadFrameStillStarts) {
    GameObject& keeper = GameObject::Create("Keeper");
    DontDestroyOnLoad(keeper);
    Adder& adder = keeper.AddComponent<Adder>();
    Frames(1);  // Adder's Update adds a Counter (it starts next frame) and requests a load
    ASSERT_NE(adder.added, nullptr);
    // The load has already happened at the end of this frame; the pending Start must survive it
    // and run in the next one.
    EXPECT_EQ(adder.added->starts, 0);
    Frames(1);
    EXPECT_EQ(adder.added->starts, 1);
    EXPECT_EQ(adder.added->updates, 1);
}

TEST_F(PersistentTest, DestroyingAPersistentObjectAndEndingTheRuntimeRunOnDestroy) {
    int destroyed = 0;
    {
        // A second Runtime inside the test, so that its end can be observed; the objects created
        // in this block belong to it.
        Runtime own;
        GameObject& a = GameObject::Create("A");
        a.AddComponent<Counter>().destroyed = &destroyed;
        DontDestroyOnLoad(a);
        GameObject& b = GameObject::Create("B");
        b.AddComponent<Counter>().destroyed = &destroyed;
        DontDestroyOnLoad(b);
        Destroy(a);
        own.RunFrame(1.0f / 60.0f);
        EXPECT_EQ(destroyed, 1);
        EXPECT_EQ(GameObject::Find("A"), nullptr);
        DontDestroyOnLoad(b);  // twice is harmless
    }
    // B was never destroyed explicitly: the end of `own` at the closing brace ran its OnDestroy,
    // the second count after A's.
    EXPECT_EQ(destroyed, 2);
}

}  // namespace
