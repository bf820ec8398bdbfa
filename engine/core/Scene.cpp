/*
 * Passes scene requests to the current Runtime and keeps the process-wide list of load callbacks.
 * A load is only requested here; NotifyLoaded, private but open to Runtime as a friend, runs the
 * callbacks in the order they were added.
 */
#include "engine/core/Scene.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace engine {
namespace {

// Built on the first call, so registering during static initialisation works too.
std::vector<std::function<void(const std::string&)>>& Listeners() {
    static std::vector<std::function<void(const std::string&)>> listeners;
    return listeners;
}

}  // namespace

Scene::~Scene() = default;

void SceneManager::Load(std::string_view name) {
    Runtime::Current().RequestSceneLoad(std::string(name));
}

const std::string& SceneManager::activeSceneName() {
    return Runtime::Current().scene().name();
}

void SceneManager::AddLoadedListener(std::function<void(const std::string&)> listener) {
    Listeners().push_back(std::move(listener));
}

void SceneManager::NotifyLoaded(const std::string& name) {
    for (auto& l : Listeners()) l(name);
}

void DontDestroyOnLoad(GameObject& object) {
    if (object.isDestroying()) {
        Log::Line("DontDestroyOnLoad: '", object.name(),
                  "' is being destroyed; it is not kept across scene loads");
        return;
    }
    // Detached first so that MakePersistent receives a root; passing true keeps the world pose.
    if (object.transform().parent()) object.transform().SetParent(nullptr, true);
    Runtime::Current().MakePersistent(object);
}

}  // namespace engine
