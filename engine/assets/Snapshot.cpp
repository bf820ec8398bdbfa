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
    for (const auto& root : rt.scene().roots()) AddObject(*root, objects);
    snap["objects"] = std::move(objects);
    return snap;
}

bool WriteSnapshot(const std::filesystem::path& file, const Json& sections) {
    Json snap = SnapshotScene();
    if (sections.is_object())
        for (const auto& [key, value] : sections.items())
            if (!snap.contains(key)) snap[key] = value;
    const std::string text = snap.dump(2);
    std::filesystem::path tmp = file;
    tmp += ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << text << '\n';
        if (!out) {
            Log::Line("snapshot: cannot write '", file.string(),
                      "'; check the folder exists and is writable");
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(tmp, file, ec);
    if (ec) {
        Log::Line("snapshot: cannot move '", tmp.string(), "' to '", file.string(),
                  "': ", ec.message());
        return false;
    }
    return true;
}

}  // namespace engine
