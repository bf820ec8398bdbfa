/*
 * Turns a failed load into one message, finds scene objects by path, and supplies the non-template
 * half of the field codecs. A Reflector gets either a source or a target from its two factories,
 * and that pointer decides whether Field reads or writes. The codecs report through the
 * LoadContext, whose failed flag makes Field skip the remaining reads. Object references are
 * resolved later, when the queued fixups call Resolve.
 */
#include "engine/core/Reflect.h"

#include <cstdio>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace engine {

void LoadContext::Error(std::string_view pointer, std::string_view expected) {
    if (failed) return;
    failed = true;
    // The empty pointer, meaning the top of the source, is shown as "/" so the message still names
    // a place.
    message = file + ": " + std::string(pointer.empty() ? "/" : pointer) + ": expected " +
              std::string(expected);
    if (!via.empty()) message += " (in " + via + ")";
    if (!quiet) Log::Write(message);
}

GameObject* LoadContext::Resolve(std::string_view path) const {
    if (root) {
        Transform* t = root->transform().Find(path);
        return t ? &t->gameObject() : nullptr;
    }
    // Scene paths begin with a root's name.
    const size_t slash = path.find('/');
    // Without a slash, find gives npos and substr takes the whole path: "A/B/C" gives "A", and "A"
    // gives "A".
    const std::string_view first = path.substr(0, slash);
    Runtime* rt = Runtime::TryCurrent();
    if (!rt) return nullptr;
    for (const auto& r : rt->scene().roots())
        if (r->name() == first) {
            if (slash == std::string_view::npos) return r.get();
            Transform* t = r->transform().Find(path.substr(slash + 1));
            // A miss here does not end the search, since a later root of the same name may hold
            // the rest of the path.
            if (t) return &t->gameObject();
        }
    return nullptr;
}

Reflector Reflector::ForRead(const Json& source, LoadContext& ctx, std::string pointer) {
    Reflector r;
    // Only addresses are kept, so the source and the context must outlive the Reflector.
    r.m_source = &source;
    r.m_ctx = &ctx;
    r.m_pointer = std::move(pointer);
    return r;
}

Reflector Reflector::ForWrite(Json& target, bool includeRuntime) {
    Reflector r;
    r.m_target = &target;
    r.m_includeRuntime = includeRuntime;
    return r;
}

std::vector<std::string> Reflector::UnreadKeys(
    std::initializer_list<std::string_view> allowed) const {
    std::vector<std::string> out;
    if (!m_source || !m_source->is_object()) return out;
    for (auto it = m_source->begin(); it != m_source->end(); ++it) {
        // Field records runtime names as seen too, so they do not count as unread.
        if (m_seen.count(it.key())) continue;
        bool ok = false;
        for (auto a : allowed) ok = ok || a == it.key();
        if (!ok) out.push_back(it.key());
    }
    return out;
}

namespace reflect_detail {

const char* TypeOf(const Json& j) {
    switch (j.type()) {
        case Json::value_t::null:
            return "null";
        case Json::value_t::boolean:
            return "a boolean";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
            return "an integer";
        case Json::value_t::number_float:
            return "a number";
        case Json::value_t::string:
            return "a string";
        case Json::value_t::array:
            return "an array";
        case Json::value_t::object:
            return "an object";
        default:
            return "something else";
    }
}

// Needs room for n floats at out. When an element is not a number, those before it have already
// been written.
bool ReadFloats(const Json& j, float* out, size_t n, LoadContext& ctx, const std::string& ptr,
                const char* what) {
    if (!j.is_array() || j.size() != n) {
        ctx.Error(ptr, std::string(what) + ", found " + TypeOf(j));
        return false;
    }
    for (size_t i = 0; i < n; ++i) {
        if (!j[i].is_number()) {
            ctx.Error(ptr + "/" + std::to_string(i),
                      std::string("a number, found ") + TypeOf(j[i]));
            return false;
        }
        out[i] = j[i].get<float>();
    }
    return true;
}

bool ReadColor(const Json& j, Color& c, LoadContext& ctx, const std::string& ptr) {
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        unsigned r = 0, g = 0, b = 0, a = 255;
        // The length is checked as well because %2x accepts a single digit and sscanf ignores
        // trailing text. "#FF8000" gives 255, 128, 0 and keeps alpha 255.
        const bool ok =
            (s.size() == 7 && std::sscanf(s.c_str(), "#%2x%2x%2x", &r, &g, &b) == 3) ||
            (s.size() == 9 && std::sscanf(s.c_str(), "#%2x%2x%2x%2x", &r, &g, &b, &a) == 4);
        if (!ok) {
            ctx.Error(ptr, "a colour \"#RRGGBB\" or \"#RRGGBBAA\", found '" + s + "'");
            return false;
        }
        c = {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
        return true;
    }
    // Alpha starts at 1 for the three-element form, and c is assigned only after every element has
    // been read.
    float v[4] = {1, 1, 1, 1};
    if (j.is_array() && j.size() == 3) {
        if (!ReadFloats(j, v, 3, ctx, ptr, "a colour [r, g, b] or [r, g, b, a]")) return false;
    } else if (!ReadFloats(j, v, 4, ctx, ptr, "a colour [r, g, b] or [r, g, b, a]")) {
        return false;
    }
    c = {v[0], v[1], v[2], v[3]};
    return true;
}

Json WriteColor(const Color& c) {
    return Json::array({c.r, c.g, c.b, c.a});
}

std::string PathOf(const GameObject* object) {
    return object ? object->path() : std::string();
}

}  // namespace reflect_detail
}  // namespace engine
