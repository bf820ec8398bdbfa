#pragma once
// Looking things up in a snapshot the real executable wrote (--snapshot), as a tool would.
#include <nlohmann/json.hpp>

#include <string>
#include <string_view>
#include <vector>

namespace e2e {

/// The first object, depth first, whose path is `path` or ends in "/" + `path` ("NextButton",
/// "Header/Bar/StagePlate/StageNo"), or null.
inline const nlohmann::json* FindObject(const nlohmann::json& snap, std::string_view path) {
    if (snap.is_discarded() || !snap.contains("objects")) return nullptr;
    const std::string tail = "/" + std::string(path);
    for (const auto& o : snap["objects"]) {
        const std::string p = o["path"];
        if (p == path || (p.size() >= tail.size() &&
                          p.compare(p.size() - tail.size(), tail.size(), tail) == 0))
            return &o;
    }
    return nullptr;
}

/// Whether that object exists and is active in the hierarchy.
inline bool Shown(const nlohmann::json& snap, std::string_view path) {
    const nlohmann::json* o = FindObject(snap, path);
    return o && (*o)["activeInHierarchy"].get<bool>();
}

/// Every component of `type` in the snapshot, in its order.
inline std::vector<nlohmann::json> Components(const nlohmann::json& snap, std::string_view type) {
    std::vector<nlohmann::json> out;
    if (snap.is_discarded() || !snap.contains("objects")) return out;
    for (const auto& o : snap["objects"])
        for (const auto& c : o["components"])
            if (c["type"] == type) out.push_back(c);
    return out;
}

/// The first component of `type`, or an empty object.
inline nlohmann::json FirstComponent(const nlohmann::json& snap, std::string_view type) {
    const auto all = Components(snap, type);
    return all.empty() ? nlohmann::json::object() : all.front();
}

}  // namespace e2e
