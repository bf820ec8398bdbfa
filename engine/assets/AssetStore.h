#pragma once
// AssetStore: resource paths ("MainGame/MainGameDefine") map to JSON files under the asset root
// ("<root>/MainGame/MainGameDefine.json"). Each asset is loaded once and cached for the process,
// failures included, so a bad file costs one log line, not one per frame.
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <typeindex>

#include <nlohmann/json.hpp>

namespace engine {

using Json = nlohmann::json;
struct LoadContext;

class AssetStore {
public:
    /// The folder resource paths are relative to (default: the build's bundled assets/).
    static void SetRoot(std::filesystem::path root);
    static const std::filesystem::path& root();
    /// "assets/<path>.json" as shown in messages: relative to the root's parent.
    static std::string DisplayName(std::string_view resourcePath);
    static std::filesystem::path FileFor(std::string_view resourcePath);

    /// The parsed file, or nullptr after one log line (missing file, bad JSON, hostile path).
    static std::shared_ptr<const Json> LoadJson(std::string_view resourcePath);

    /// A typed asset. T is either a record with Reflect (a definition asset, read strictly) or a
    /// type with `static std::shared_ptr<T> FromJson(const Json&, LoadContext&)`.
    template <class T>
    static std::shared_ptr<const T> Load(std::string_view resourcePath);

    /// Forgets every cached asset (tests; a designer's reload).
    static void ClearCache();

    /// A resource path from authored data stays inside the asset root: not empty, relative,
    /// no backslash or NUL, and no empty, "." or ".." component.
    static bool IsSafeResourcePath(std::string_view path);

    /// The log line of the failed load of `resourcePath` (of any kind), or "" if it has not
    /// failed. A cached failure is silent; a caller that fails because of it repeats this line.
    static std::string FailureOf(std::string_view resourcePath);

    /// While one lives on this thread, a failing load records its line (FailureOf) without
    /// writing it, so that the caller can write one line that also says where the asset was
    /// needed ("Outer.json: /children/0/template: expected a template that loads, …").
    class QuietFailures {
    public:
        QuietFailures();
        ~QuietFailures();
        QuietFailures(const QuietFailures&) = delete;
        QuietFailures& operator=(const QuietFailures&) = delete;
    };
    static bool quiet();

private:
    static void RecordFailure(std::string_view path, std::string line);
    static std::shared_ptr<const void> Cached(std::type_index type, std::string_view path,
                                              bool& found);
    static void Store(std::type_index type, std::string_view path,
                      std::shared_ptr<const void> asset);
};

}  // namespace engine

#include "engine/core/Reflect.h"

namespace engine {

template <class T>
std::shared_ptr<const T> AssetStore::Load(std::string_view resourcePath) {
    bool found = false;
    if (auto cached = Cached(typeid(T), resourcePath, found); found)
        return std::static_pointer_cast<const T>(cached);
    std::shared_ptr<const T> result;
    if (auto json = LoadJson(resourcePath)) {
        LoadContext ctx;
        ctx.file = DisplayName(resourcePath);
        ctx.quiet = quiet();
        if constexpr (requires(const Json& j, LoadContext& c) { T::FromJson(j, c); }) {
            result = T::FromJson(*json, ctx);
        } else {
            auto record = std::make_shared<T>();
            reflect_detail::Read(*json, *record, ctx, "");
            for (auto& fix : ctx.fixups) fix();
            if (!ctx.failed) result = std::move(record);
        }
        if (ctx.failed) {
            result = nullptr;
            RecordFailure(resourcePath, ctx.message.empty()
                                            ? ctx.file + ": the asset failed (see the line above)"
                                            : ctx.message);
        }
    }
    Store(typeid(T), resourcePath, result);
    return result;
}

}  // namespace engine
