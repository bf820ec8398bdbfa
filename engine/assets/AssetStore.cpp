/*
 * Turns resource paths into JSON files under the asset root and keeps what came of each load,
 * success or failure, in one static state guarded by a mutex. A typed load asks Cached first, then
 * LoadJson, and hands its result, null included, to Store. Failure lines are kept per path, so a
 * caller that hits a silent cached failure can still quote the reason.
 */
#include "engine/assets/AssetStore.h"

#include "engine/assets/AssetFile.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

struct StoreState {
    std::mutex mutex;
    std::filesystem::path root = TIPTOE_ASSET_DIR;
    // Keyed by type as well as path: one file loaded as two types has two entries over one parsed
    // document. A null value marks a failed load.
    std::map<std::pair<std::type_index, std::string>, std::shared_ptr<const void>> typed;
    std::map<std::string, std::shared_ptr<const Json>> json;
    std::map<std::string, bool> failedJson;
    std::map<std::string, std::string, std::less<>> failures;  ///< path -> its log line
};

// A count, not a flag, so QuietFailures scopes can nest: with two open it is 2, and this thread
// logs again once it is back at 0.
thread_local int t_quiet = 0;

StoreState& S() {
    static StoreState s;
    return s;
}

}  // namespace

bool AssetStore::IsSafeResourcePath(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos ||
        path.find('\0') != std::string_view::npos)
        return false;
    size_t start = 0;
    // The <= catches a trailing slash: for "a/" the second pass starts at 2, the size, and finds
    // an empty part. For "a/b" start ends at 4 and the loop stops.
    while (start <= path.size()) {
        const size_t end = std::min(path.find('/', start), path.size());
        const std::string_view part = path.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = end + 1;
    }
    return true;
}

void AssetStore::SetRoot(std::filesystem::path root) {
    std::lock_guard lock(S().mutex);
    S().root = std::move(root);
}

const std::filesystem::path& AssetStore::root() {
    return S().root;
}

std::string AssetStore::DisplayName(std::string_view resourcePath) {
    return (S().root.filename() / (std::string(resourcePath) + ".json")).generic_string();
}

std::filesystem::path AssetStore::FileFor(std::string_view resourcePath) {
    return S().root / (std::string(resourcePath) + ".json");
}

std::shared_ptr<const Json> AssetStore::LoadJson(std::string_view resourcePath) {
    StoreState& s = S();
    const std::string key(resourcePath);
    {
        std::lock_guard lock(s.mutex);
        if (auto it = s.json.find(key); it != s.json.end()) return it->second;
        if (s.failedJson.count(key)) return nullptr;
    }
    auto fail = [&](const std::string& what) {
        std::string line = DisplayName(resourcePath) + ": " + what;
        if (!quiet()) Log::Write(line);
        RecordFailure(resourcePath, std::move(line));
        // Locked only after RecordFailure, which takes the same non-recursive mutex and would
        // deadlock under it.
        std::lock_guard lock(s.mutex);
        s.failedJson[key] = true;
        return nullptr;
    };
    if (!IsSafeResourcePath(resourcePath))
        return fail(
            "/: expected a resource path inside the asset folder (no '..', no leading '/')");
    std::string text, why;
    if (!ReadWholeFile(FileFor(resourcePath), text, why))
        return fail("/: expected an existing, readable file (" + why + ")");
    Json parsed;
    JsonError error;
    if (!ParseJsonStrict(text, parsed, error))
        return fail(error.pointer + ": expected " + error.expected);
    // The mutex is free during reading and parsing, so two threads may both parse one path; the
    // later entry replaces the earlier, and each caller's pointer keeps its own document alive.
    auto shared = std::make_shared<const Json>(std::move(parsed));
    std::lock_guard lock(s.mutex);
    s.json[key] = shared;
    return shared;
}

std::shared_ptr<const void> AssetStore::Cached(std::type_index type, std::string_view path,
                                               bool& found) {
    std::lock_guard lock(S().mutex);
    auto it = S().typed.find({type, std::string(path)});
    // Tells a cached failure (found, but null) from a path not yet loaded; a null return alone
    // would make Load retry a bad asset on each request.
    found = it != S().typed.end();
    return found ? it->second : nullptr;
}

void AssetStore::Store(std::type_index type, std::string_view path,
                       std::shared_ptr<const void> asset) {
    std::lock_guard lock(S().mutex);
    S().typed[{type, std::string(path)}] = std::move(asset);
}

void AssetStore::ClearCache() {
    std::lock_guard lock(S().mutex);
    // Typed assets and JSON go together, since a JSON entry left behind would feed the old content
    // to the next typed load. Pointers already handed out stay valid.
    S().typed.clear();
    S().json.clear();
    S().failedJson.clear();
    S().failures.clear();
}

std::string AssetStore::FailureOf(std::string_view resourcePath) {
    std::lock_guard lock(S().mutex);
    auto it = S().failures.find(resourcePath);
    return it == S().failures.end() ? std::string() : it->second;
}

void AssetStore::RecordFailure(std::string_view path, std::string line) {
    std::lock_guard lock(S().mutex);
    S().failures.insert_or_assign(std::string(path), std::move(line));
}

AssetStore::QuietFailures::QuietFailures() {
    ++t_quiet;
}
AssetStore::QuietFailures::~QuietFailures() {
    --t_quiet;
}
bool AssetStore::quiet() {
    return t_quiet > 0;
}

}  // namespace engine
