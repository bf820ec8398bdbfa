/*
 * Keeps a process-wide list of source functions and runs them against one runtime.
 */
#include "engine/core/DebugLine.h"

#include <algorithm>

namespace engine {

namespace {
std::vector<DebugLineSource>& Sources() {
    static std::vector<DebugLineSource> sources;
    return sources;
}
}  // namespace

void AddDebugLineSource(DebugLineSource source) {
    auto& sources = Sources();
    // Null is dropped here because CollectDebugLines calls every entry without a check.
    if (source && std::find(sources.begin(), sources.end(), source) == sources.end())
        sources.push_back(source);
}

void CollectDebugLines(Runtime& runtime, DebugLineList& out) {
    for (DebugLineSource source : Sources()) source(runtime, out);
}

}  // namespace engine
