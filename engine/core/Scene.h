#pragma once
// Scene: the root objects of one loaded scene description. SceneManager::Load replaces the
// current scene at the end of the frame; process-wide state (statics, cached assets) survives.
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

}  // namespace engine
