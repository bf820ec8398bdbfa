#pragma once
// Runtime: the engine instance. It owns the current scene, the time, the subsystems and the
// bookkeeping of behaviours and routines, and runs the frame (RunFrame). One runtime is
// current at a time; tests make their own.
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Subsystem.h"
#include "engine/core/Time.h"

namespace engine {

class Runtime {
public:
    Runtime();
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    static Runtime& Current();
    static Runtime* TryCurrent();

    /// Runs one frame of `realDeltaSeconds` (capped by maximumDeltaTime). The recipe is in
    /// Runtime.cpp, one comment per step.
    void RunFrame(float realDeltaSeconds);

    TimeState& time() { return m_time; }
    Scene& scene() { return *m_scene; }
    /// The root that scene loads leave alone (objects handed to DontDestroyOnLoad).
    Scene& persistentScene() { return *m_persistent; }

    /// The subsystem of type T, created on first use.
    template <class T>
    T& Get() {
        auto it = m_subsystemIndex.find(typeid(T));
        if (it != m_subsystemIndex.end()) return static_cast<T&>(*it->second);
        auto owned = std::make_unique<T>();
        T& ref = *owned;
        AddSubsystem(typeid(T), std::move(owned));
        return ref;
    }
    template <class T>
    T* Find() {
        auto it = m_subsystemIndex.find(typeid(T));
        return it == m_subsystemIndex.end() ? nullptr : static_cast<T*>(it->second);
    }

    /// Destroys every object of the current scene now (OnDisable, OnDestroy) and starts an
    /// empty one named `name`. SceneManager::Load defers to this at the end of the frame.
    void ReplaceScene(std::string name);
    /// Moves a root of the current scene to the persistent root (see DontDestroyOnLoad).
    void MakePersistent(GameObject& root);
    /// Builds a scene description into the current scene (used by scene loads).
    bool LoadSceneNow(const std::string& name);

    /// What builds a named scene into the fresh current scene; the asset store installs its
    /// own (InstallSceneBuilder). Without one only "Empty" builds. Process-wide.
    using SceneBuilder = bool (*)(const std::string& name);
    static void SetSceneBuilder(SceneBuilder builder);

    // --- Used by the object model; not for game code ---
    void RegisterBehaviour(Behaviour& b);
    /// A behaviour's class turned out to have no Update or LateUpdate of its own.
    void NoteUnusedHook() { m_unusedHooks = true; }
    void QueueStart(Behaviour& b);
    void QueueDestroy(Object& o);
    void BeginBuild() { ++m_buildDepth; }
    void EndBuild() { --m_buildDepth; }
    bool building() const { return m_buildDepth > 0; }
    /// Runs Awake/OnEnable over a tree built while lifecycle calls were held back.
    void ActivateBuilt(GameObject& root);
    /// Deletes a tree that failed to build; none of its hooks had run.
    void DiscardBuilt(GameObject& root) { DestroyNow(root); }
    RoutineId StartRoutine(Behaviour& owner, Routine routine);
    void StopRoutine(const Behaviour& owner, RoutineId id);
    void StopAllRoutines(const Behaviour& owner);
    bool IsRoutineRunning(const Behaviour& owner, RoutineId id) const;
    size_t routineCount() const;
    void RequestSceneLoad(std::string name) {
        m_pendingScene = std::move(name);
        m_hasPendingScene = true;
    }
    const std::vector<std::unique_ptr<Subsystem>>& subsystems() const { return m_subsystems; }

private:
    struct RoutineEntry {
        RoutineId id = 0;
        const Behaviour* owner = nullptr;
        Routine routine;
        bool running = false;
        bool cancelled = false;
    };

    void AddSubsystem(std::type_index type, std::unique_ptr<Subsystem> s);
    void RunFixedSteps();
    void RunStarts();
    void RunRoutines();
    void FlushDestroyed();
    void DestroyNow(GameObject& object);
    void DestroyNow(Behaviour& component);
    void CompactBehaviours();
    /// Takes behaviours without an Update (LateUpdate) of their own off those passes.
    void DropUnusedHooks();
    void ForgetBehaviour(Behaviour& b);
    template <class Fn>
    void ForEachSubsystem(Fn&& fn);

    TimeState m_time;
    std::unique_ptr<Scene> m_scene;
    std::unique_ptr<Scene> m_persistent;
    std::vector<std::unique_ptr<Subsystem>> m_subsystems;
    std::unordered_map<std::type_index, Subsystem*> m_subsystemIndex;

    /// Behaviours in the order they were added, less those whose class turned out to have no
    /// Update (or no LateUpdate); destroyed ones read nullptr until compacted.
    std::vector<Behaviour*> m_updaters;
    std::vector<Behaviour*> m_lateUpdaters;
    std::vector<Behaviour*> m_passSnapshot;
    std::vector<Ref<Behaviour>> m_startQueue;
    std::vector<Ref<Behaviour>> m_startSnapshot;
    std::vector<std::pair<Object*, std::shared_ptr<LifeBlock>>> m_pendingDestroy;
    std::vector<std::unique_ptr<RoutineEntry>> m_routines;
    RoutineId m_nextRoutineId = 0;
    bool m_behavioursDirty = false;
    bool m_unusedHooks = false;  ///< some behaviour ran a base Update or LateUpdate
    int m_buildDepth = 0;
    bool m_hasPendingScene = false;
    std::string m_pendingScene;
    Runtime* m_previous = nullptr;
};

}  // namespace engine
