#pragma once
// Templates (prefabs) and object trees.
//
// A template is a JSON tree of objects (see docs/assets.md):
//   { "name": "Guard", "tag": "Untagged", "active": true,
//     "position": [0, 0, 0], "rotation": [0, 90, 0], "scale": [1, 1, 1],
//     "components": [ { "type": "MeshRenderer", "mesh": "Capsule" } ],
//     "children": [ … ],
//     "template": "Templates/Hat" }      // optional: build this node from another template
// Instantiate builds a copy, resolves references inside it, then runs Awake and OnEnable of
// every active component before it returns; Start follows in the next start phase.
#include <memory>
#include <string>
#include <string_view>

#include "engine/assets/AssetRef.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"

namespace engine {

/// A tree deeper than this (children of children…, nested templates included) is refused with
/// one line: content never needs it, and every level costs stack and a longer JSON pointer.
inline constexpr int kMaxObjectDepth = 256;

class Template {
public:
    /// Validated lazily: the tree is checked fully when first instantiated.
    static std::shared_ptr<Template> FromJson(const Json& json, LoadContext& ctx);
    static std::shared_ptr<const Template> Load(std::string_view resourcePath) {
        return AssetStore::Load<Template>(resourcePath);
    }

    const Json& tree() const { return m_tree; }
    const std::string& file() const { return m_file; }

private:
    Json m_tree;
    std::string m_file;
};

using TemplateRef = AssetRef<Template>;

/// Builds a copy of `tmpl` under `parent` (nullptr: a root of the current scene). Returns
/// nullptr after one log line if the tree is malformed; nothing of it is left behind.
GameObject* Instantiate(const Template& tmpl, Transform* parent = nullptr);
GameObject* Instantiate(const TemplateRef& tmpl, Transform* parent = nullptr);
GameObject* Instantiate(std::string_view templatePath, Transform* parent = nullptr);
/// Instantiate, then place the copy at a world position and rotation.
GameObject* Instantiate(const TemplateRef& tmpl, const Vec3& position, const Quat& rotation,
                        Transform* parent = nullptr);
/// A copy of a live object's tree (authored fields only), under `parent`.
GameObject* Clone(const GameObject& original, Transform* parent = nullptr);

/// Builds the nodes of `roots` (a JSON array of object trees) as scene roots. `file` names the
/// source in messages. Returns false (and leaves nothing) on the first error.
bool BuildRoots(const Json& roots, const std::string& file, const std::string& pointer);

/// The authored tree of a live object, in template form (used by Clone and tools).
Json SerializeTree(const GameObject& object, bool includeRuntime);

}  // namespace engine
