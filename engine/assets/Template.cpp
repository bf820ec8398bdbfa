/*
 * Turns JSON object trees into live game objects and live objects back into JSON. Instantiate,
 * Clone and scene loading all end in one recursive builder, which creates a node, adds its
 * components, then descends into its children. A build has a fixed order: begin, create the nodes,
 * run the fixups that were put off, end, then activate the result or discard it. The load context
 * carries the failed flag, the message and the fixups through the recursion, so the first error
 * stops the remaining steps. A nested template is built with a context of its own, while the stack
 * of template paths is shared so that cycles are found.
 */
#include "engine/assets/Template.h"

#include <algorithm>

#include "engine/assets/SceneLoader.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace engine {
namespace {

// Node refuses a key that is not listed here, so a new node key needs an entry as well as the code
// that reads it. The error text in Node spells the same list out.
constexpr std::string_view kNodeKeys[] = {"name",     "tag",      "active", "layer",
                                          "position", "rotation", "scale",  "components",
                                          "children", "template"};

// Builds object trees while the runtime holds lifecycle calls back. Every error goes to the
// load context (one line for the whole load); the caller discards what was built.
class Builder {
public:
    // Both arguments are kept by reference and must outlive the builder.
    Builder(LoadContext& ctx, std::vector<std::string>& templateStack)
        : m_ctx(ctx), m_stack(templateStack) {}

    /// Returns the created object (also when a later part of it failed), or nullptr. `depth`
    /// counts the levels above this node in the tree being built, through nested templates.
    GameObject* Node(const Json& node, const std::string& ptr, Transform* parent, bool isRoot,
                     int depth) {
        // Depth starts at 0, so with a limit of 256 the levels 0 to 255 are built and a node at
        // depth 256 is refused. The test comes before anything is created.
        if (depth >= kMaxObjectDepth) {
            m_ctx.Error(ptr, "objects nested at most " + std::to_string(kMaxObjectDepth) +
                                 " levels deep (children, nested templates included)");
            return nullptr;
        }
        if (!node.is_object()) {
            m_ctx.Error(ptr,
                        std::string("an object tree node, found ") + reflect_detail::TypeOf(node));
            return nullptr;
        }
        // Keys are checked before the object exists, so a misspelt key leaves nothing of this node
        // to discard.
        for (auto it = node.begin(); it != node.end(); ++it)
            if (std::find(std::begin(kNodeKeys), std::end(kNodeKeys), it.key()) ==
                std::end(kNodeKeys)) {
                m_ctx.Error(ptr + "/" + it.key(),
                            "a node key (name, tag, active, layer, position, rotation, "
                            "scale, components, children, template)");
                return nullptr;
            }

        GameObject* obj = nullptr;
        // The template is built first and becomes this node's object. The fields, components and
        // children below are then applied on top of it.
        if (auto t = node.find("template"); t != node.end()) {
            obj = Nested(*t, ptr + "/template", parent, depth);
            if (!obj) return nullptr;
        } else {
            obj = &GameObject::Create("GameObject", parent);
        }
        // Scene roots pass isRoot as false, so the context of a scene build has no single root;
        // reference paths there begin with a root's name instead.
        if (isRoot && !m_ctx.root) m_ctx.root = obj;

        // The locals start from the object's present values, so whatever the reads below do not
        // overwrite is set back unchanged. That is how a node can move a nested template and still
        // keep its tag.
        std::string name = obj->name();
        std::string tag = obj->tag();
        bool active = obj->activeSelf();
        int32_t layer = obj->layer();
        Vec3 position = obj->transform().localPosition();
        Quat rotation = obj->transform().localRotation();
        Vec3 scale = obj->transform().localScale();
        Reflector r = Reflector::ForRead(node, m_ctx, ptr);
        r.Field("name", name);
        r.Field("tag", tag);
        r.Field("active", active);
        // The range is tested on the JSON number before it is narrowed: 4294967296 is refused
        // here, whereas a cast to 32 bits first could turn it into layer 0. A value written 3.0 is
        // a float in JSON and is refused too.
        if (auto l = node.find("layer"); l != node.end()) {
            // A number 0..31, or the name of a layer the engine names.
            if (l->is_string() && (*l == "Default" || *l == "UI"))
                layer = *l == "UI" ? kUILayer : kDefaultLayer;
            else if (!l->is_number_integer() || *l < 0 || *l >= kLayerCount)
                m_ctx.Error(ptr + "/layer", "a render layer 0 to 31, \"Default\" or \"UI\"");
            else
                layer = l->get<int32_t>();
        }
        r.Field("position", position);
        r.Field("rotation", rotation);
        r.Field("scale", scale);
        // No setter runs after a failed read. The object is still returned so that the caller can
        // discard it.
        if (m_ctx.failed) return obj;
        obj->SetName(std::move(name));
        obj->SetTag(std::move(tag));
        obj->SetActive(active);
        obj->SetLayer(layer);
        obj->transform().SetLocalPosition(position);
        obj->transform().SetLocalRotation(rotation);
        obj->transform().SetLocalScale(scale);

        if (auto comps = node.find("components"); comps != node.end()) {
            if (!comps->is_array()) {
                m_ctx.Error(ptr + "/components", "an array of components");
                return obj;
            }
            for (size_t i = 0; i < comps->size() && !m_ctx.failed; ++i)
                Component((*comps)[i], ptr + "/components/" + std::to_string(i), *obj);
        }
        if (auto kids = node.find("children"); kids != node.end() && !m_ctx.failed) {
            if (!kids->is_array()) {
                m_ctx.Error(ptr + "/children", "an array of object tree nodes");
                return obj;
            }
            // The returned child is not needed: it is already under this object, and a failure
            // shows in the context, which ends the loop.
            for (size_t i = 0; i < kids->size() && !m_ctx.failed; ++i)
                Node((*kids)[i], ptr + "/children/" + std::to_string(i), &obj->transform(), false,
                     depth + 1);
        }
        return obj;
    }

private:
    void Component(const Json& c, const std::string& ptr, GameObject& obj) {
        if (!c.is_object()) {
            m_ctx.Error(ptr, "a component object");
            return;
        }
        auto type = c.find("type");
        if (type == c.end() || !type->is_string()) {
            m_ctx.Error(ptr + "/type", "a component type name");
            return;
        }
        auto created = ComponentRegistry::Create(type->get<std::string>());
        if (!created) {
            m_ctx.Error(ptr + "/type",
                        "a registered component type, found '" + type->get<std::string>() + "'");
            return;
        }
        Behaviour& b = obj.AddComponent(std::move(created));
        Reflector r = Reflector::ForRead(c, m_ctx, ptr);
        b.Reflect(r);
        if (m_ctx.failed) return;
        // This has to follow Reflect, because a key counts as unread until a field has asked for
        // it. "type" is exempt since it was taken from the JSON directly, and just the first
        // unknown key is reported.
        if (auto extra = r.UnreadKeys({"type"}); !extra.empty())
            m_ctx.Error(ptr + "/" + extra.front(),
                        std::string("a field of ") + b.TypeName() + " (unknown field name)");
    }

    GameObject* Nested(const Json& ref, const std::string& ptr, Transform* parent, int depth) {
        if (!ref.is_string()) {
            m_ctx.Error(ptr, "a template resource path");
            return nullptr;
        }
        const std::string path = ref.get<std::string>();
        // The stack holds the templates now being built, not all those used so far, so two
        // siblings may both name the same hat. If A nests B and B nests A, the stack is A, B when
        // A is asked for again, and that is refused.
        if (std::find(m_stack.begin(), m_stack.end(), path) != m_stack.end()) {
            m_ctx.Error(ptr, "a template that does not contain itself ('" + path + "' does)");
            return nullptr;
        }
        std::shared_ptr<const Template> tmpl;
        {
            // One line for this load, naming where the template was asked for and why it
            // does not load; also when its failure was cached by an earlier load.
            AssetStore::QuietFailures quiet;
            tmpl = Template::Load(path);
        }
        if (!tmpl) {
            m_ctx.Error(ptr, "a template that loads, found '" + path + "' (" +
                                 AssetStore::FailureOf(path) + ")");
            return nullptr;
        }
        // A separate context gives the template its own root, fixups and file name, so its
        // pointers start at "" in its own file. The via text grows outwards, as in "B.json at
        // /template, in A.json at /children/0/template".
        LoadContext inner;
        inner.file = tmpl->file();
        inner.quiet = m_ctx.quiet;
        inner.via = m_ctx.file + " at " + ptr + (m_ctx.via.empty() ? "" : ", in " + m_ctx.via);
        m_stack.push_back(path);
        Builder nested(inner, m_stack);
        // Depth is passed on without adding one, because the template's root takes the place of
        // the node that names it. For a node at depth 3, the template's children and the node's
        // own children are both at depth 4.
        GameObject* obj = nested.Node(tmpl->tree(), "", parent, true, depth);
        // The template's fixups run once its own tree is complete, before the outer node renames
        // the root or adds children. A fixup may fail as well, so the flag is tested before each
        // one.
        for (auto& fix : inner.fixups)
            if (!inner.failed) fix();
        // Popped on failure as well as success, so the stack again matches the templates still
        // being built.
        m_stack.pop_back();
        if (inner.failed) {
            // The flag is set directly instead of through Error, which would report the same
            // problem a second time. Returning nullptr hides the partial object from the caller,
            // so it is discarded here.
            m_ctx.failed = true;  // the inner error's line names this file and pointer too
            m_ctx.message = inner.message;
            if (obj) Runtime::Current().DiscardBuilt(*obj);
            return nullptr;
        }
        return obj;
    }

    LoadContext& m_ctx;
    std::vector<std::string>& m_stack;
};

// Builds one tree and either activates it or removes it. Fixups wait until all nodes exist, since
// a reference may point to a later sibling, and they run before EndBuild, while lifecycle calls
// are still held back.
GameObject* BuildTree(const Json& tree, const std::string& file, Transform* parent) {
    Runtime& rt = Runtime::Current();
    LoadContext ctx;
    ctx.file = file;
    std::vector<std::string> stack;
    rt.BeginBuild();
    Builder builder(ctx, stack);
    GameObject* root = builder.Node(tree, "", parent, true, 0);
    for (auto& fix : ctx.fixups)
        if (!ctx.failed) fix();
    rt.EndBuild();
    if (ctx.failed) {
        // The root is null when the first node was refused outright, and otherwise may be partly
        // built.
        if (root) rt.DiscardBuilt(*root);
        return nullptr;
    }
    // The root cannot be null here, because Node returns nullptr only after marking the context as
    // failed.
    rt.ActivateBuilt(*root);
    return root;
}

}  // namespace

// Checks just that the top level is an object; the builder checks the rest on each build. The tree
// and the file name are copied because they are needed long after this load's context is gone.
std::shared_ptr<Template> Template::FromJson(const Json& json, LoadContext& ctx) {
    if (!json.is_object()) {
        ctx.Error("", std::string("an object tree node, found ") + reflect_detail::TypeOf(json));
        return nullptr;
    }
    auto t = std::make_shared<Template>();
    t->m_tree = json;
    t->m_file = ctx.file;
    return t;
}

GameObject* Instantiate(const Template& tmpl, Transform* parent) {
    return BuildTree(tmpl.tree(), tmpl.file(), parent);
}

GameObject* Instantiate(const TemplateRef& tmpl, Transform* parent) {
    if (tmpl.empty()) {
        Log::Line("Instantiate: the template reference is empty; nothing is created");
        return nullptr;
    }
    // A failure cached by an earlier load is silent in the store: this load still says why.
    const bool knownBad = !AssetStore::FailureOf(tmpl.path()).empty();
    // The earlier failure has to be looked up before get(), which may itself fail for the first
    // time and log its line. Looked up afterwards, that line would be written twice.
    const Template* t = tmpl.get();
    if (!t && knownBad) Log::Write(AssetStore::FailureOf(tmpl.path()));
    return t ? Instantiate(*t, parent) : nullptr;
}

GameObject* Instantiate(std::string_view templatePath, Transform* parent) {
    // The temporary reference lasts until the call returns, which keeps the template alive during
    // the build.
    return Instantiate(TemplateRef(std::string(templatePath)), parent);
}

GameObject* Instantiate(const TemplateRef& tmpl, const Vec3& position, const Quat& rotation,
                        Transform* parent) {
    GameObject* obj = Instantiate(tmpl, parent);
    // The move comes after activation, so Awake and OnEnable have already run with the object at
    // its authored place. Code in them cannot rely on this position.
    if (obj) obj->transform().SetPositionAndRotation(position, rotation);
    return obj;
}

// Writes the node format that Builder reads. There is no "template" key in the result: objects
// that came from a nested template are written out in full.
Json SerializeTree(const GameObject& object, bool includeRuntime) {
    Json node = Json::object();
    node["name"] = object.name();
    node["tag"] = object.tag();
    node["active"] = object.activeSelf();
    if (object.layer() != kDefaultLayer) node["layer"] = object.layer();
    const Transform& t = object.transform();
    node["position"] = reflect_detail::Write(t.localPosition(), false);
    node["rotation"] = reflect_detail::Write(t.localRotation(), false);
    node["scale"] = reflect_detail::Write(t.localScale(), false);
    Json comps = Json::array();
    for (const auto& c : object.components()) {
        // Components and children already being destroyed are left out, so a copy does not bring
        // them back.
        if (c->isDestroying()) continue;
        Json cj = Json::object();
        cj["type"] = c->TypeName();
        Reflector r = Reflector::ForWrite(cj, includeRuntime);
        c->Reflect(r);
        comps.push_back(std::move(cj));
    }
    node["components"] = std::move(comps);
    Json kids = Json::array();
    for (int i = 0; i < t.childCount(); ++i) {
        const GameObject& child = t.GetChild(i)->gameObject();
        if (!child.isDestroying()) kids.push_back(SerializeTree(child, includeRuntime));
    }
    node["children"] = std::move(kids);
    return node;
}

GameObject* Clone(const GameObject& original, Transform* parent) {
    // References inside the tree are written as scene paths; make them relative to the copy.
    Json tree = SerializeTree(original, false);
    // The trailing slash keeps similar names apart. For an original at "Stage/Guard",
    // "Stage/Guard/Hat" becomes "Hat" and "Stage/Guard" becomes "", while "Stage/Guard2/Hat" stays
    // as it is and still points outside the copy.
    const std::string prefix = original.path() + "/";
    const std::string self = original.path();
    std::function<void(Json&)> relink = [&](Json& j) {
        if (j.is_string()) {
            const auto& s = j.get_ref<const std::string&>();
            if (s == self)
                j = "";
            else if (s.rfind(prefix, 0) == 0)
                j = s.substr(prefix.size());
        } else if (j.is_structured()) {
            for (auto& e : j) relink(e);
        }
    };
    for (auto& c : tree["components"]) relink(c);
    // Relinking is applied to the components of each node and not to the node itself, so object
    // names and tags are left alone.
    std::function<void(Json&)> relinkKids = [&](Json& node) {
        for (auto& c : node["components"]) relink(c);
        for (auto& k : node["children"]) relinkKids(k);
    };
    for (auto& k : tree["children"]) relinkKids(k);
    return BuildTree(tree, "clone of '" + original.path() + "'", parent);
}

bool BuildRoots(const Json& roots, const std::string& file, const std::string& pointer) {
    Runtime& rt = Runtime::Current();
    LoadContext ctx;
    ctx.file = file;
    if (!roots.is_array()) {
        ctx.Error(pointer, "an array of object tree nodes");
        return false;
    }
    std::vector<std::string> stack;
    std::vector<GameObject*> built;
    rt.BeginBuild();
    Builder builder(ctx, stack);
    // A root that failed partway is still returned and added to the list, so the clean-up below
    // covers it too.
    for (size_t i = 0; i < roots.size() && !ctx.failed; ++i)
        if (GameObject* o =
                builder.Node(roots[i], pointer + "/" + std::to_string(i), nullptr, false, 0))
            built.push_back(o);
    // Run after the last root is built, so an object in the first root can refer to one in the
    // last.
    for (auto& fix : ctx.fixups)
        if (!ctx.failed) fix();
    rt.EndBuild();
    if (ctx.failed) {
        for (GameObject* o : built) rt.DiscardBuilt(*o);
        return false;
    }
    // Activation is a second pass: no root wakes until all of them are built and their fixups have
    // run.
    for (GameObject* o : built) rt.ActivateBuilt(*o);
    return true;
}

bool BuildSceneFromAsset(const std::string& name) {
    if (name == "Empty") return true;
    const std::string path = "Scenes/" + name;
    // Read before LoadJson for the same reason as in Instantiate: a failure that is new to this
    // call has already been logged by the store.
    const bool knownBad = !AssetStore::FailureOf(path).empty();
    auto json = AssetStore::LoadJson(path);
    if (!json) {
        if (knownBad) Log::Write(AssetStore::FailureOf(path));  // this load fails too: say so
        return false;
    }
    const std::string file = AssetStore::DisplayName(path);
    // The lookup of "objects" at the end is on a const value, where nlohmann requires the key to
    // exist, so its presence is settled here.
    if (!json->is_object() || !json->contains("objects")) {
        Log::Line(file, ": /objects: expected a scene description { \"objects\": [ … ] }");
        return false;
    }
    for (auto it = json->begin(); it != json->end(); ++it)
        if (it.key() != "objects") {
            Log::Line(file, ": /", it.key(), ": expected only \"objects\" in a scene description");
            return false;
        }
    // The pointer prefix makes messages match the file: the first component of the third root is
    // "/objects/2/components/0".
    return BuildRoots((*json)["objects"], file, "/objects");
}

void InstallSceneBuilder() { Runtime::SetSceneBuilder(&BuildSceneFromAsset); }

}  // namespace engine
