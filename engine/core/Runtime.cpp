#include "engine/core/Runtime.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"

namespace engine {
namespace {

Runtime* g_current = nullptr;

}  // namespace

namespace detail {
double RoutineScaledTime() {
    return g_current ? g_current->time().time : 0.0;
}
double RoutineUnscaledTime() {
    return g_current ? g_current->time().unscaledTime : 0.0;
}
int64_t RoutineFrame() {
    return g_current ? g_current->time().frameCount : 0;
}
}  // namespace detail

Runtime::Runtime()
    : m_scene(std::make_unique<Scene>()),
      m_persistent(std::make_unique<Scene>("DontDestroyOnLoad")),
      m_previous(g_current) {
    g_current = this;
}

Runtime::~Runtime() {
    // Objects go first, while the subsystems they unregister from still exist. OnDestroy of
    // either root may create objects in the other.
    while (!m_scene->m_roots.empty() || !m_persistent->m_roots.empty()) {
        for (auto& root : m_persistent->m_roots) Destroy(*root);
        ReplaceScene("Empty");
    }
    m_routines.clear();
    m_subsystems.clear();
    g_current = m_previous;
}

Runtime& Runtime::Current() {
    assert(g_current && "no engine::Runtime exists: create one before touching scene objects");
    return *g_current;
}

Runtime* Runtime::TryCurrent() {
    return g_current;
}

void Runtime::AddSubsystem(std::type_index type, std::unique_ptr<Subsystem> s) {
    m_subsystemIndex[type] = s.get();
    m_subsystems.push_back(std::move(s));
    std::stable_sort(m_subsystems.begin(), m_subsystems.end(),
                     [](const auto& a, const auto& b) { return a->order() < b->order(); });
}

template <class Fn>
void Runtime::ForEachSubsystem(Fn&& fn) {
    // A hook may create another subsystem; it joins from the next hook on.
    const size_t n = m_subsystems.size();
    for (size_t i = 0; i < n && i < m_subsystems.size(); ++i) fn(*m_subsystems[i]);
}

// The frame, in the order the game's rules depend on.
void Runtime::RunFrame(float realDeltaSeconds) {
    TimeState& t = m_time;
    if (!std::isfinite(realDeltaSeconds) || realDeltaSeconds < 0.0f) realDeltaSeconds = 0.0f;
    // 1. Time: a long stall (breakpoint, minimised window) counts as maximumDeltaTime.
    ++t.frameCount;
    t.unscaledDeltaTime = std::min(realDeltaSeconds, t.maximumDeltaTime);
    t.deltaTime = t.unscaledDeltaTime * t.timeScale;
    t.unscaledTime += t.unscaledDeltaTime;
    t.time += t.deltaTime;

    // 2. Input: the host has fed Input already; what other threads handed back (a backend's
    //    answers) runs first, then the input consumers (the UI events).
    MainThreadQueue::RunPosted();
    ForEachSubsystem([](Subsystem& s) { s.BeginFrame(); });

    // 3. Fixed steps as scaled time accrues: physics step, then trigger events. None at
    //    time scale 0.
    RunFixedSteps();

    // 4. Start of behaviours enabled since the last start phase.
    RunStarts();

    // 5. Update, over a snapshot: behaviours added now update from the next frame.
    m_passSnapshot.assign(m_updaters.begin(), m_updaters.end());
    for (Behaviour* b : m_passSnapshot)
        if (b && b->m_live && b->m_started && !b->m_destroying) b->Update();
    ForEachSubsystem([&](Subsystem& s) { s.AfterUpdate(t); });

    // 6. Routines resume whose wait is over.
    RunRoutines();

    // 7. Tweens and delayed calls advance (scaled by scaled time, unscaled by real time).
    ForEachSubsystem([&](Subsystem& s) { s.AfterRoutines(t); });

    // 8. LateUpdate (cameras follow what moved), then layout.
    m_passSnapshot.assign(m_lateUpdaters.begin(), m_lateUpdaters.end());
    for (Behaviour* b : m_passSnapshot)
        if (b && b->m_live && b->m_started && !b->m_destroying) b->LateUpdate();
    if (m_unusedHooks) DropUnusedHooks();
    ForEachSubsystem([&](Subsystem& s) { s.AfterLateUpdate(t); });

    // 9. Render.
    ForEachSubsystem([](Subsystem& s) { s.Render(); });

    // 10. End of frame: deferred destruction, then a requested scene load.
    FlushDestroyed();
    ForEachSubsystem([](Subsystem& s) { s.EndOfFrame(); });
    if (m_hasPendingScene) {
        m_hasPendingScene = false;
        LoadSceneNow(m_pendingScene);
    }
    CompactBehaviours();
}

void Runtime::RunFixedSteps() {
    TimeState& t = m_time;
    if (t.timeScale <= 0.0f || t.fixedDeltaTime <= 0.0f) return;
    t.fixedAccumulator += t.deltaTime;
    const float frameDelta = t.deltaTime;
    // The small tolerance keeps 0.02 s steps from slipping a frame through rounding.
    while (t.fixedAccumulator + 1e-7 >= t.fixedDeltaTime) {
        t.fixedAccumulator -= t.fixedDeltaTime;
        t.inFixedStep = true;
        t.deltaTime = t.fixedDeltaTime;
        ForEachSubsystem([&](Subsystem& s) { s.FixedStep(t.fixedDeltaTime); });
        t.inFixedStep = false;
        t.deltaTime = frameDelta;
    }
    if (t.fixedAccumulator < 0.0) t.fixedAccumulator = 0.0;
}

void Runtime::QueueStart(Behaviour& b) {
    if (b.m_started || b.m_startQueued) return;
    b.m_startQueued = true;
    m_startQueue.emplace_back(&b);
}

void Runtime::RunStarts() {
    m_startSnapshot.swap(m_startQueue);
    m_startQueue.clear();
    for (Ref<Behaviour>& ref : m_startSnapshot) {
        Behaviour* b = ref.get();
        if (!b) continue;
        b->m_startQueued = false;
        // A behaviour disabled before its start waits for its next OnEnable.
        if (!b->m_live || b->m_destroying || b->m_started) continue;
        b->m_started = true;
        b->Start();
    }
    m_startSnapshot.clear();
}

void Runtime::RegisterBehaviour(Behaviour& b) {
    m_updaters.push_back(&b);
    m_lateUpdaters.push_back(&b);
}

void Runtime::ForgetBehaviour(Behaviour& b) {
    for (auto* list : {&m_updaters, &m_lateUpdaters})
        if (auto it = std::find(list->begin(), list->end(), &b); it != list->end()) *it = nullptr;
    m_behavioursDirty = true;
}

void Runtime::CompactBehaviours() {
    if (!m_behavioursDirty) return;
    std::erase(m_updaters, nullptr);
    std::erase(m_lateUpdaters, nullptr);
    m_behavioursDirty = false;
}

void Runtime::DropUnusedHooks() {
    // Most components have neither hook; walking them twice a frame would cost more than all
    // the hooks that do run. Order among the rest is kept.
    std::erase_if(m_updaters, [](const Behaviour* b) { return b && b->m_noUpdate; });
    std::erase_if(m_lateUpdaters, [](const Behaviour* b) { return b && b->m_noLateUpdate; });
    m_unusedHooks = false;
}

void Runtime::QueueDestroy(Object& o) {
    m_pendingDestroy.emplace_back(&o, o.life());
    ForEachSubsystem([](Subsystem& s) { s.OnDestroyCalled(); });
}

void Runtime::FlushDestroyed() {
    // OnDestroy may destroy more objects; they go in the same flush.
    for (size_t i = 0; i < m_pendingDestroy.size(); ++i) {
        auto [object, life] = m_pendingDestroy[i];
        if (!life->alive) continue;  // went with a destroyed parent
        if (auto* go = dynamic_cast<GameObject*>(object))
            DestroyNow(*go);
        else if (auto* b = dynamic_cast<Behaviour*>(object))
            DestroyNow(*b);
    }
    m_pendingDestroy.clear();
}

void Runtime::DestroyNow(Behaviour& b) {
    StopAllRoutines(b);
    if (b.m_live) {
        b.m_live = false;
        b.OnDisable();
    }
    if (b.m_awoken) b.OnDestroy();
    ForgetBehaviour(b);
    GameObject& object = *b.m_gameObject;
    auto& list = object.m_components;
    auto owned =
        std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &b; });
    if (owned != list.end()) list.erase(owned);
    object.transform().MarkChanged(Transform::kContentChanged);
}

void Runtime::DestroyNow(GameObject& object) {
    struct Walk {
        static void Disable(Runtime& rt, GameObject& o) {
            for (size_t i = 0; i < o.m_components.size(); ++i) {
                Behaviour& b = *o.m_components[i];
                rt.StopAllRoutines(b);
                if (b.m_live) {
                    b.m_live = false;
                    b.OnDisable();
                }
            }
            for (size_t i = 0; i < o.m_children.size(); ++i) Disable(rt, *o.m_children[i]);
        }
        static void Destroyed(Runtime& rt, GameObject& o) {
            for (size_t i = 0; i < o.m_components.size(); ++i) {
                Behaviour& b = *o.m_components[i];
                if (b.m_awoken) {
                    b.m_awoken = false;
                    b.OnDestroy();
                }
                rt.ForgetBehaviour(b);
            }
            for (size_t i = 0; i < o.m_children.size(); ++i) Destroyed(rt, *o.m_children[i]);
        }
    };
    Walk::Disable(*this, object);
    Walk::Destroyed(*this, object);
    Transform* parent = object.m_transform.parent();
    auto& list = parent ? parent->gameObject().m_children : object.m_scene->m_roots;
    auto it =
        std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &object; });
    if (it == list.end()) return;
    list.erase(it);  // deletes the subtree; its Refs read empty from now
    if (parent) parent->MarkChanged(Transform::kContentChanged);
}

void Runtime::ActivateBuilt(GameObject& root) {
    if (building() || !root.activeInHierarchy()) return;
    root.PropagateActivation(true);
    // Its components woke just now: a tree cached before then did not see them.
    root.transform().MarkChanged(Transform::kContentChanged);
}

void Runtime::ReplaceScene(std::string name) {
    for (auto& root : m_scene->m_roots) Destroy(*root);
    FlushDestroyed();
    // Objects created by OnDestroy handlers of the old scene do not outlive it.
    while (!m_scene->m_roots.empty()) {
        for (auto& root : m_scene->m_roots) Destroy(*root);
        FlushDestroyed();
    }
    CompactBehaviours();
    // Persistent behaviours enabled this frame still start; the scene's read empty now.
    std::erase_if(m_startQueue, [](const Ref<Behaviour>& b) { return !b; });
    for (auto& s : m_subsystems) s->OnSceneUnloaded();
    m_scene = std::make_unique<Scene>(std::move(name));
}

void Runtime::MakePersistent(GameObject& root) {
    assert(!root.m_transform.parent() && "only a root object can become persistent");
    Scene* from = root.m_scene;
    if (from == m_persistent.get()) return;
    auto& list = from->m_roots;
    auto it =
        std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &root; });
    if (it == list.end()) return;
    m_persistent->m_roots.push_back(std::move(*it));
    list.erase(it);
    root.SetSceneInSubtree(m_persistent.get());
    ++Transform::s_orderVersion;
}

namespace {
Runtime::SceneBuilder s_sceneBuilder = nullptr;
}

void Runtime::SetSceneBuilder(SceneBuilder builder) { s_sceneBuilder = builder; }

bool Runtime::LoadSceneNow(const std::string& name) {
    ReplaceScene(name);
    bool ok = name == "Empty";
    if (s_sceneBuilder)
        ok = s_sceneBuilder(name);
    else if (!ok)
        Log::Line("scene '", name, "': nothing builds scenes from assets in this program");
    SceneManager::NotifyLoaded(name);
    return ok;
}

// --- Routines ---

RoutineId Runtime::StartRoutine(Behaviour& owner, Routine routine) {
    if (!routine.valid()) return 0;
    if (owner.m_destroying || !owner.m_gameObject || !owner.m_gameObject->activeInHierarchy()) {
        Log::Line("StartRoutine on '", owner.m_gameObject ? owner.m_gameObject->name() : "?",
                  "': the object is inactive or destroyed; the routine does not run");
        return 0;
    }
    auto entry = std::make_unique<RoutineEntry>();
    entry->id = ++m_nextRoutineId;
    entry->owner = &owner;
    entry->routine = std::move(routine);
    RoutineEntry* e = entry.get();
    m_routines.push_back(std::move(entry));
    e->running = true;
    const bool alive = e->routine.Step(true);
    e->running = false;
    if (!alive || e->cancelled) e->routine = Routine();
    return e->id;
}

void Runtime::StopRoutine(const Behaviour& owner, RoutineId id) {
    for (auto& e : m_routines)
        if (e->id == id && e->owner == &owner) {
            e->cancelled = true;
            if (!e->running) e->routine = Routine();
        }
}

void Runtime::StopAllRoutines(const Behaviour& owner) {
    for (auto& e : m_routines)
        if (e->owner == &owner && !e->cancelled) {
            e->cancelled = true;
            if (!e->running) e->routine = Routine();
        }
}

bool Runtime::IsRoutineRunning(const Behaviour& owner, RoutineId id) const {
    for (const auto& e : m_routines)
        if (e->id == id && e->owner == &owner) return !e->cancelled && e->routine.valid();
    return false;
}

size_t Runtime::routineCount() const {
    size_t n = 0;
    for (const auto& e : m_routines)
        if (!e->cancelled && e->routine.valid()) ++n;
    return n;
}

void Runtime::RunRoutines() {
    const size_t n = m_routines.size();
    for (size_t i = 0; i < n; ++i) {
        RoutineEntry* e = m_routines[i].get();
        if (e->cancelled || !e->routine.valid()) continue;
        e->running = true;
        const bool alive = e->routine.Step(false);
        e->running = false;
        if (!alive || e->cancelled) e->routine = Routine();
    }
    std::erase_if(m_routines, [](const auto& e) { return !e->running && !e->routine.valid(); });
}

}  // namespace engine
