/*
 * Steps a Runtime frame by frame and checks in which order, and in which frame, component
 * callbacks arrive. Each Probe appends its label and the callback's name to the shared g_calls
 * list, which the tests compare whole, count in or clear midway to look at a single frame. Effects
 * due at once are checked before the next Frame(), deferred ones such as deletion, Start and a
 * scene load after it. The list is global and outlives a test, so the fixture empties it before
 * each one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/Template.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Runtime.h"

using namespace engine;

namespace {

std::vector<std::string> g_calls;

class Probe : public Behaviour {
    ENGINE_COMPONENT(Probe)
public:
    // Read anew at each call, so a label set after AddComponent on an active object comes too late
    // for Awake and OnEnable, which are already listed under "p".
    std::string label = "p";
    int updates = 0;
    // Runs inside Update once the call is recorded, which lets a test add or destroy things in the
    // middle of a frame.
    std::function<void(Probe&)> onUpdate;

protected:
    void Awake() override { g_calls.push_back(label + ".Awake"); }
    void OnEnable() override { g_calls.push_back(label + ".OnEnable"); }
    void Start() override { g_calls.push_back(label + ".Start"); }
    void Update() override {
        ++updates;
        g_calls.push_back(label + ".Update");
        if (onUpdate) onUpdate(*this);
    }
    void OnDisable() override { g_calls.push_back(label + ".OnDisable"); }
    void OnDestroy() override { g_calls.push_back(label + ".OnDestroy"); }
};

class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override { g_calls.clear(); }
    void Frame() { rt.RunFrame(1.0f / 60.0f); }
    Runtime rt;
};

}  // namespace

TEST_F(LifecycleTest, AwakeAndEnableRunAtOnceStartBeforeFirstUpdate) {
    GameObject& go = GameObject::Create("A");
    go.AddComponent<Probe>();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"p.Awake", "p.OnEnable"}));
    Frame();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"p.Awake", "p.OnEnable", "p.Start", "p.Update"}));
}

TEST_F(LifecycleTest, ComponentAddedDuringUpdateStartsNextFrame) {
    GameObject& go = GameObject::Create("A");
    Probe& p = go.AddComponent<Probe>();
    Probe* added = nullptr;
    // The guard limits this to one extra component; without it p would add another in each later
    // frame and move added on to it.
    p.onUpdate = [&](Probe& self) {
        if (added) return;
        added = &self.gameObject().AddComponent<Probe>();
        added->label = "q";
    };
    Frame();
    EXPECT_EQ(added->updates, 0);
    Frame();
    EXPECT_EQ(added->updates, 1);
}

TEST_F(LifecycleTest, InactiveObjectAwakesOnFirstActivation) {
    GameObject& parent = GameObject::Create("Parent");
    parent.SetActive(false);
    // The child is active in itself, but the inactive parent holds back its callbacks, even across
    // a whole frame.
    GameObject& child = GameObject::Create("Child", &parent.transform());
    child.AddComponent<Probe>();
    EXPECT_TRUE(g_calls.empty());
    Frame();
    EXPECT_TRUE(g_calls.empty());
    parent.SetActive(true);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"p.Awake", "p.OnEnable"}));
    parent.SetActive(false);
    EXPECT_EQ(g_calls.back(), "p.OnDisable");
    parent.SetActive(true);
    EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "p.Awake"), 1);
}

TEST_F(LifecycleTest, DestroyedObjectLivesToEndOfFrameThenRefsAreEmpty) {
    GameObject& go = GameObject::Create("A");
    Probe& p = go.AddComponent<Probe>();
    Ref<GameObject> ref(go);
    Ref<Probe> pref(p);
    Frame();
    Destroy(go);
    EXPECT_TRUE(ref);  // still exists until the frame ends
    EXPECT_TRUE(go.isDestroying());
    const int updatesBefore = p.updates;
    // The next frame: no Update for the destroyed object, then deletion at its end.
    g_calls.clear();
    Frame();
    EXPECT_FALSE(ref);
    EXPECT_FALSE(pref);
    // Comparing the whole list also rules out an Update, which would have put "p.Update" in front.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"p.OnDisable", "p.OnDestroy"}));
    (void)updatesBefore;
}

TEST_F(LifecycleTest, DestroyInsideUpdateSkipsLaterUpdatesOfThatObject) {
    GameObject& a = GameObject::Create("A");
    GameObject& b = GameObject::Create("B");
    Probe& pa = a.AddComponent<Probe>();
    Probe& pb = b.AddComponent<Probe>();
    pb.label = "b";
    // Gets both Start calls and first updates done, so the frame under test holds plain updates
    // only.
    Frame();
    // Counts on A, created first, being updated before B: the other way round "b.Update" would
    // already be listed when B is destroyed.
    pa.onUpdate = [&](Probe&) { Destroy(b); };
    g_calls.clear();
    Frame();
    EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "b.Update"), 0);
    EXPECT_EQ(GameObject::Find("B"), nullptr);
    (void)pa;
}

TEST_F(LifecycleTest, DisabledBeforeStartStartsWhenEnabled) {
    GameObject& go = GameObject::Create("A");
    Probe& p = go.AddComponent<Probe>();
    // Awake and OnEnable have already run here, but no frame has, so Start is still owed.
    p.SetEnabled(false);
    Frame();
    EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "p.Start"), 0);
    p.SetEnabled(true);
    Frame();
    EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "p.Start"), 1);
    // Start and the first Update share the frame after enabling; the disabled frame added no
    // update.
    EXPECT_EQ(p.updates, 1);
}

TEST_F(LifecycleTest, ComponentLookupsRespectActivation) {
    GameObject& root = GameObject::Create("Root");
    GameObject& a = GameObject::Create("A", &root.transform());
    GameObject& b = GameObject::Create("B", &a.transform());
    Probe& deep = b.AddComponent<Probe>();
    a.SetActive(false);
    // deep sits below the inactive A, so the default search passes it by; the argument true takes
    // in inactive objects.
    EXPECT_EQ(root.GetComponentInChildren<Probe>(), nullptr);
    EXPECT_EQ(root.GetComponentInChildren<Probe>(true), &deep);
    std::vector<Probe*> all;
    root.GetComponentsInChildren(all, true);
    EXPECT_EQ(all.size(), 1u);
    // The upward search begins at the object itself and finds deep although B is inactive through
    // A. From A, which has no Probe, it climbs on to the root.
    EXPECT_EQ(b.GetComponentInParent<Probe>(), &deep);
    Probe& top = root.AddComponent<Probe>();
    EXPECT_EQ(a.GetComponentInParent<Probe>(), &top);
    EXPECT_EQ(root.transform().Find("A/B"), &b.transform());
    EXPECT_EQ(root.transform().Find("A/C"), nullptr);
}

TEST_F(LifecycleTest, SceneLoadDestroysEveryObjectAndKeepsStatics) {
    static int s_survivor = 0;
    s_survivor = 42;
    GameObject& go = GameObject::Create("Old");
    GameObject::Create("OldChild", &go.transform()).AddComponent<Probe>().label = "c";
    Ref<GameObject> ref(go);
    Frame();
    SceneManager::Load("Empty");
    EXPECT_TRUE(ref);  // the load waits for the end of the frame
    g_calls.clear();
    Frame();
    EXPECT_FALSE(ref);
    EXPECT_TRUE(rt.scene().roots().empty());
    // The load comes after the frame's updates, so the old component still gets one last Update.
    // Its Start was used up by the frame before the list was cleared.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"c.Update", "c.OnDisable", "c.OnDestroy"}));
    EXPECT_EQ(s_survivor, 42);
}

namespace {

// Destroys its own object from Awake.
class SelfDestroyer : public Probe {
    ENGINE_COMPONENT(SelfDestroyer)
protected:
    // Records the call first, then destroys the object while the AddComponent, SetActive or
    // Instantiate that led here is still running. That caller must notice it before going on to
    // OnEnable.
    void Awake() override {
        Probe::Awake();
        Destroy(gameObject());
    }
};

}  // namespace

TEST_F(LifecycleTest, DestroyedInItsAwakeAComponentGetsNeitherOnEnableNorStartWhicheverTheWay) {
    // The template case names the component only as a string, so the type has to be registered
    // before that case runs.
    ComponentRegistry::Add<SelfDestroyer>();
    struct Case {
        const char* way;
        std::function<void()> build;
    };
    const Case cases[] = {
        {"added to an active object",
         [] { GameObject::Create("A").AddComponent<SelfDestroyer>(); }},
        {"object activated",
         [] {
             GameObject& go = GameObject::Create("A");
             go.SetActive(false);
             // Nothing is called yet; Awake waits for the SetActive(true) below.
             go.AddComponent<SelfDestroyer>();
             go.SetActive(true);
         }},
        {"parent activated",
         [] {
             GameObject& parent = GameObject::Create("P");
             parent.SetActive(false);
             GameObject::Create("A", &parent.transform()).AddComponent<SelfDestroyer>();
             parent.SetActive(true);
         }},
        {"instantiated",
         [] {
             LoadContext ctx;
             ctx.file = "inline";
             auto t = Template::FromJson(
                 Json::parse(R"({"name": "A", "components": [{"type": "SelfDestroyer"}]})"), ctx);
             // A failed ASSERT leaves just this lambda, so the loop's own checks still run for the
             // case.
             ASSERT_NE(Instantiate(*t), nullptr);
         }},
    };
    for (const Case& c : cases) {
        g_calls.clear();
        c.build();
        Frame();
        // OnDisable is absent because it answers an OnEnable, and none was called. OnDestroy still
        // comes, since Awake has run.
        EXPECT_EQ(g_calls, (std::vector<std::string>{"p.Awake", "p.OnDestroy"})) << c.way;
        EXPECT_EQ(GameObject::Find("A"), nullptr) << c.way;
    }
}
