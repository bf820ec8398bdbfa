/*
 * Captures the running scenes as one JSON document and writes it to disk. SnapshotScene walks each
 * root depth first into a flat object list, where an object's path shows its place in the tree.
 * WriteSnapshot adds the caller's sections, writes a temporary file and renames it over the
 * target, so a failed write leaves an earlier snapshot untouched.
 */
#include "engine/assets/Snapshot.h"

#include <fstream>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace engine {
namespace {

void AddObject(const GameObject& o, Json& list) {
    Json node = Json::object();
    node["path"] = o.path();
    node["activeSelf"] = o.activeSelf();
    node["activeInHierarchy"] = o.activeInHierarchy();
    node["tag"] = o.tag();
    node["position"] = reflect_detail::Write(o.transform().position(), false);
    node["rotation"] = reflect_detail::Write(o.transform().rotation(), false);
    node["scale"] = reflect_detail::Write(o.transform().lossyScale(), false);
    Json comps = Json::array();
    for (const auto& c : o.components()) {
        Json cj = Json::object();
        cj["type"] = c->TypeName();
        // Passing true includes Runtime fields, which clones and templates leave out. Fields land
        // beside "type" in the same object, so a component field of that name would overwrite it.
        Reflector r = Reflector::ForWrite(cj, true);
        c->Reflect(r);
        comps.push_back(std::move(cj));
    }
    node["components"] = std::move(comps);
    list.push_back(std::move(node));
    for (int i = 0; i < o.transform().childCount(); ++i)
        AddObject(o.transform().GetChild(i)->gameObject(), list);
}

}  // namespace

Json SnapshotScene() {
    Runtime& rt = Runtime::Current();
    const TimeState& t = rt.time();
    Json snap = Json::object();
    snap["scene"] = rt.scene().name();
    snap["frame"] = t.frameCount;
    snap["time"] = t.time;
    snap["unscaledTime"] = t.unscaledTime;
    snap["timeScale"] = t.timeScale;
    Json objects = Json::array();
    // The scene's objects, then the persistent ones (DontDestroyOnLoad).
    for (Scene* scene : {&rt.scene(), &rt.persistentScene()})
        for (const auto& root : scene->roots()) AddObject(*root, objects);
    snap["objects"] = std::move(objects);
    return snap;
}

bool WriteSnapshot(const std::filesystem::path& file, const Json& sections) {
    Json snap = SnapshotScene();
    // Sections are added only under unused keys, so a caller's "objects" or "frame" cannot replace
    // the scene's own.
    if (sections.is_object())
        for (const auto& [key, value] : sections.items())
            if (!snap.contains(key)) snap[key] = value;
    const std::string text = snap.dump(2);
    // "snap.json" is first written as "snap.json.tmp" in the same folder, which keeps the final
    // rename within one file system.
    std::filesystem::path tmp = file;
    tmp += ".tmp";
    std::error_code ec;
    if (std::filesystem::is_directory(file, ec)) {
        Log::Line("snapshot: '", file.string(), "' is a directory; nothing is written");
        return false;
    }
    bool written = false;
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << text << '\n';
        // Closed by hand because buffered text may reach the disk only now; a full disk then shows
        // in fail(), which the destructor would hide.
        out.close();
        written = !out.fail();
    }
    if (!written) {
        std::filesystem::remove(tmp, ec);  // a half-written file helps nobody
        Log::Line("snapshot: cannot write '", file.string(),
                  "'; check the folder exists and is writable");
        return false;
    }
    std::filesystem::rename(tmp, file, ec);
    if (ec) {
        // Copied before the clean-up, because remove reuses ec and would overwrite the reason.
        const std::string why = ec.message();
        std::filesystem::remove(tmp, ec);  // the failed move must not leave FILE.tmp behind
        Log::Line("snapshot: cannot move '", tmp.string(), "' to '", file.string(), "': ", why);
        return false;
    }
    return true;
}

}  // namespace engine
