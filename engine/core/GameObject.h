#pragma once
// GameObject: a named, tagged node of the scene tree with a Transform and components.
//
// Ownership: a scene owns its root objects, an object owns its children and its components.
// Code never deletes objects: Destroy() defers the deletion to the end of the frame, and Refs
// to the object read empty after that.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace engine {

class Behaviour;
class Scene;

/// Render layers, 0..31: each object is on one, and each camera's culling mask says which it
/// draws. The engine names two; the game may use the others as it likes.
inline constexpr int32_t kDefaultLayer = 0;
inline constexpr int32_t kUILayer = 5;  ///< UI canvases and what only the UI camera shows
inline constexpr int32_t kLayerCount = 32;

class GameObject final : public Object {
public:
    /// Creates an object under `parent`, or as a root of the current scene. Its components'
    /// Awake/OnEnable run as they are added, when the object is active in the hierarchy.
    static GameObject& Create(std::string name = "GameObject", Transform* parent = nullptr);
    ~GameObject() override;

    const std::string& name() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }
    const std::string& tag() const { return m_tag; }
    void SetTag(std::string tag) { m_tag = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return m_tag == tag; }
    /// Render layer, 0..31 (kDefaultLayer unless set). Another number is refused with one log
    /// line. Children do not follow: each object has its own.
    int32_t layer() const { return m_layer; }
    void SetLayer(int32_t layer);

    /// The object's own flag; activeInHierarchy also needs every ancestor active.
    bool activeSelf() const { return m_activeSelf; }
    bool activeInHierarchy() const;
    /// Activation runs Awake (first time), OnEnable for the subtree; deactivation runs OnDisable,
    /// stops routines and takes colliders and agents out of their worlds.
    void SetActive(bool active);

    Transform& transform() { return m_transform; }
    const Transform& transform() const { return m_transform; }
    Scene* scene() const { return m_scene; }
    /// True from the Destroy call on: the object no longer updates.
    bool isDestroying() const { return m_destroying; }
    /// Slash-separated names from the scene root ("World/Stage/Guard (2)").
    std::string path() const;

    // --- Components ---
    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        return static_cast<T&>(AddComponent(std::make_unique<T>(std::forward<Args>(args)...)));
    }
    Behaviour& AddComponent(std::unique_ptr<Behaviour> component);
    const std::vector<std::unique_ptr<Behaviour>>& components() const { return m_components; }

    template <class T>
    T* GetComponent() const;
    template <class T>
    void GetComponents(std::vector<T*>& out) const;
    /// Searches this object, then its descendants depth first. Inactive objects are skipped
    /// unless `includeInactive`.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
    /// Searches this object, then its ancestors.
    template <class T>
    T* GetComponentInParent() const;

    /// Finds a live object by name among the current scene's roots and their subtrees, then
    /// among the persistent objects (DontDestroyOnLoad).
    static GameObject* Find(std::string_view name);

private:
    friend class Transform;
    friend class Scene;
    friend class Runtime;
    friend class Behaviour;
    friend void Destroy(GameObject&);
    GameObject(std::string name, Scene* scene);

    void PropagateActivation(bool parentActive);
    void SetSceneInSubtree(Scene* scene);
    void ForEachInSubtree(auto&& fn);

    std::string m_name;
    std::string m_tag = "Untagged";
    int32_t m_layer = kDefaultLayer;
    bool m_activeSelf = true;
    bool m_destroying = false;
    Transform m_transform{*this};
    Scene* m_scene = nullptr;
    std::vector<std::unique_ptr<GameObject>> m_children;
    std::vector<std::unique_ptr<Behaviour>> m_components;
};

/// Marks an object (and its subtree) for destruction at the end of the frame.
void Destroy(GameObject& object);
void Destroy(GameObject* object);
void Destroy(Behaviour& component);

}  // namespace engine

#include "engine/core/Behaviour.h"

namespace engine {

template <class T>
T* GameObject::GetComponent() const {
    if constexpr (std::is_final_v<T>) {
        // Only the exact type can match: comparing types is a fraction of a dynamic_cast's
        // walk of the class tree, and the UI looks its final classes up several times a frame.
        for (const auto& c : m_components)
            if (typeid(*c) == typeid(T) && !c->isDestroying()) return static_cast<T*>(c.get());
    } else {
        for (const auto& c : m_components)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->isDestroying()) return t;
    }
    return nullptr;
}

template <class T>
void GameObject::GetComponents(std::vector<T*>& out) const {
    for (const auto& c : m_components)
        if (auto* t = dynamic_cast<T*>(c.get()); t && !c->isDestroying()) out.push_back(t);
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (const auto& child : m_children)
        if (!includeInactive && !child->activeSelf())
            continue;
        else if (T* t = child->GetComponentInChildren<T>(includeInactive))
            return t;
    return nullptr;
}

template <class T>
void GameObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return;
    GetComponents(out);
    for (const auto& child : m_children)
        if (includeInactive || child->activeSelf())
            child->GetComponentsInChildren(out, includeInactive);
}

template <class T>
T* GameObject::GetComponentInParent() const {
    for (const Transform* t = &m_transform; t; t = t->parent())
        if (T* found = t->gameObject().GetComponent<T>()) return found;
    return nullptr;
}

}  // namespace engine
