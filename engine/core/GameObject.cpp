/*
 * Builds the object tree and drives the component lifecycle over it. Create links an object into
 * its parent or scene, AddComponent and SetActive run the hooks that an active position in the
 * hierarchy calls for, and Destroy marks, stops routines and queues, leaving deletion to the
 * Runtime. Hooks may re-enter this code, so m_awoken and m_live are set before the call they
 * guard.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace engine {

GameObject::GameObject(std::string name, Scene* scene) : m_name(std::move(name)), m_scene(scene) {}

GameObject::~GameObject() {
    // Children first, so that a component's destructor may still look at its parent.
    m_children.clear();
    m_components.clear();
}

GameObject& GameObject::Create(std::string name, Transform* parent) {
    Runtime& rt = Runtime::Current();
    // A child takes its parent's scene rather than the current one, so a subtree stays within one
    // scene.
    Scene* scene = parent ? parent->gameObject().m_scene : &rt.scene();
    auto owned = std::unique_ptr<GameObject>(new GameObject(std::move(name), scene));
    GameObject& obj = *owned;
    if (parent) {
        obj.m_transform.m_parent = parent;
        parent->gameObject().m_children.push_back(std::move(owned));
    } else {
        scene->m_roots.push_back(std::move(owned));
    }
    obj.m_transform.MarkChanged(Transform::kContentChanged);
    return obj;
}

void GameObject::SetLayer(int32_t layer) {
    if (layer < 0 || layer >= kLayerCount) {
        Log::Line("SetLayer(", layer, ") on '", m_name, "': layers are 0 to ", kLayerCount - 1,
                  "; the layer stays ", m_layer);
        return;
    }
    if (m_layer == layer) return;
    m_layer = layer;
    m_transform.MarkChanged(Transform::kContentChanged);
}

bool GameObject::activeInHierarchy() const {
    for (const Transform* t = &m_transform; t; t = t->parent())
        if (!t->gameObject().m_activeSelf) return false;
    return true;
}

std::string GameObject::path() const {
    std::string p = m_name;
    // Each ancestor is put in front: "Guard" becomes "Stage/Guard", then "World/Stage/Guard".
    for (const Transform* t = m_transform.parent(); t; t = t->parent())
        p = t->gameObject().m_name + "/" + p;
    return p;
}

void GameObject::SetActive(bool active) {
    if (m_activeSelf == active) return;
    // Hooks depend on the effective state: switching on an object under an inactive parent gives
    // false before and after, so none run.
    const bool before = activeInHierarchy();
    m_activeSelf = active;
    const bool after = activeInHierarchy();
    if (before != after) PropagateActivation(after);
    // After the hooks: what they see and do is part of the change.
    m_transform.MarkChanged(Transform::kContentChanged);
}

void GameObject::PropagateActivation(bool active) {
    Runtime& rt = Runtime::Current();
    if (rt.building()) return;  // the builder activates the finished tree in one pass
    // Parent first in both directions; each object's components in their order.
    if (active) {
        // Indexed because a hook may add components, and a growing vector would invalidate
        // iterators; the reference b stays good, as the component itself does not move.
        for (size_t i = 0; i < m_components.size(); ++i) {
            Behaviour& b = *m_components[i];
            if (!m_activeSelf || !activeInHierarchy()) return;  // a hook switched us off again
            if (b.m_destroying) continue;
            if (!b.m_awoken) {
                b.m_awoken = true;
                b.Awake();
            }
            // A component destroyed in its Awake is never enabled (as when added directly).
            if (b.m_enabled && !b.m_live && !b.m_destroying && activeInHierarchy()) {
                b.m_live = true;
                b.OnEnable();
                rt.QueueStart(b);
            }
        }
    } else {
        for (size_t i = 0; i < m_components.size(); ++i) {
            Behaviour& b = *m_components[i];
            // SetEnabled(false) leaves routines running, so components that are not live are
            // covered here too.
            rt.StopAllRoutines(b);
            if (b.m_live) {
                b.m_live = false;
                b.OnDisable();
            }
        }
    }
    for (size_t i = 0; i < m_children.size(); ++i) {
        GameObject& child = *m_children[i];
        // A child with its own flag off was inactive before and after, so its whole subtree is
        // skipped.
        if (child.m_activeSelf) child.PropagateActivation(active);
    }
}

Behaviour& GameObject::AddComponent(std::unique_ptr<Behaviour> component) {
    Behaviour& b = *component;
    // Owner and list entry come before Awake, so the hook can use gameObject() and find the
    // component through GetComponent.
    b.m_gameObject = this;
    m_components.push_back(std::move(component));
    m_transform.MarkChanged(Transform::kContentChanged);
    Runtime& rt = Runtime::Current();
    rt.RegisterBehaviour(b);
    // On an inactive object or during a build, Awake is left to a later activation pass.
    if (!rt.building() && activeInHierarchy()) {
        b.m_awoken = true;
        b.Awake();
        // m_live can already be set here if Awake itself toggled the component or its object;
        // OnEnable must not run twice.
        if (b.m_enabled && !b.m_live && activeInHierarchy() && !b.m_destroying) {
            b.m_live = true;
            b.OnEnable();
            rt.QueueStart(b);
        }
    }
    return b;
}

GameObject* GameObject::Find(std::string_view name) {
    Runtime* rt = Runtime::TryCurrent();
    if (!rt) return nullptr;
    struct Walk {
        static GameObject* In(GameObject& o, std::string_view name) {
            // An inactive or dying object hides its whole subtree. Among duplicates the first in
            // depth-first order wins, and the current scene comes before the persistent one.
            if (!o.activeInHierarchy() || o.m_destroying) return nullptr;
            if (o.m_name == name) return &o;
            for (auto& c : o.m_children)
                if (GameObject* f = In(*c, name)) return f;
            return nullptr;
        }
    };
    for (Scene* scene : {&rt->scene(), &rt->persistentScene()})
        for (auto& root : scene->roots())
            if (GameObject* f = Walk::In(*root, name)) return f;
    return nullptr;
}

void GameObject::SetSceneInSubtree(Scene* scene) {
    // Only the scene pointers change; ownership and the root lists are untouched.
    m_scene = scene;
    for (auto& child : m_children) child->SetSceneInSubtree(scene);
}

void Destroy(GameObject* object) {
    if (object) Destroy(*object);
}

void Destroy(GameObject& object) {
    if (object.m_destroying) return;
    Runtime& rt = Runtime::Current();
    // Stop updating at once: the whole subtree is marked, and routines end now.
    struct Mark {
        static void Run(Runtime& rt, GameObject& o) {
            o.m_destroying = true;
            o.life()->destroying = true;
            for (auto& c : o.m_components) {
                c->m_destroying = true;
                c->life()->destroying = true;
                rt.StopAllRoutines(*c);
            }
            for (auto& child : o.m_children) Run(rt, *child);
        }
    };
    Mark::Run(rt, object);
    object.m_transform.MarkChanged(Transform::kContentChanged);
    // Only the top object is queued: its destructor releases the children and components.
    rt.QueueDestroy(object);
}

void Destroy(Behaviour& component) {
    if (component.m_destroying) return;
    component.m_destroying = true;
    component.life()->destroying = true;
    if (component.m_gameObject)
        component.m_gameObject->transform().MarkChanged(Transform::kContentChanged);
    Runtime& rt = Runtime::Current();
    rt.StopAllRoutines(component);
    rt.QueueDestroy(component);
}

}  // namespace engine
