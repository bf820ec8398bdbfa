#pragma once
// Scene: the root objects of one loaded scene description. SceneManager::Load replaces the
// current scene at the end of the frame; process-wide state (statics, cached assets) survives,
// and so do the objects handed to DontDestroyOnLoad.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class GameObject;

class Scene {
public:
    explicit Scene(std::string name = "Empty") : m_name(std::move(name)) {}
    ~Scene();
    const std::string& name() const { return m_name; }
    const std::vector<std::unique_ptr<GameObject>>& roots() const { return m_roots; }

private:
    friend class GameObject;
    friend class Transform;
    friend class Runtime;
    std::string m_name;
    std::vector<std::unique_ptr<GameObject>> m_roots;
};

class SceneManager {
public:
    /// Requests a load of the scene description "Scenes/<name>"; it happens at the end of the
    /// frame. A later request in the same frame replaces an earlier one.
    static void Load(std::string_view name);
    static const std::string& activeSceneName();
    /// Called after each load has built the new scene (the snapshot writer and the game's
    /// scene-entry code listen here). Listeners live for the process.
    static void AddLoadedListener(std::function<void(const std::string& name)> listener);

private:
    friend class Runtime;
    static void NotifyLoaded(const std::string& name);
};

/// Moves `object` (with its subtree) to the runtime's persistent root: scene loads neither
/// destroy nor disable it, and its components go on running Update, routines and the rest
/// until the object itself is destroyed or the runtime ends. A child object leaves its parent
/// first, keeping its world pose. Tweens bound to it live as long as it does.
void DontDestroyOnLoad(GameObject& object);

}  // namespace engine
