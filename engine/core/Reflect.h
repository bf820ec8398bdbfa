#pragma once
// Reflection of authored and runtime fields.
//
// A component or record lists its fields once, by their authored names:
//
//   void Reflect(engine::Reflector& r) override {
//       Behaviour::Reflect(r);
//       r.Field("m_moveSpead", m_moveSpead);
//       r.Field("m_target", m_target);                       // Ref<GameObject>: a path
//       r.Field("m_state", m_state, engine::FieldUse::Runtime);  // shown in snapshots only
//   }
//
// The same list serves reading (templates, scenes, definition assets) and writing (snapshots,
// clones). Supported field types: bool, integers, float, double, std::string, enums (by name
// when ENGINE_ENUM_NAMES is given, else by number; a number must be one of the names' indices,
// or below the enum's `Max` when it has one), Vec2/Vec3/Vec4, Quat (Euler degrees),
// Color ([r, g, b(, a)] or "#RRGGBB(AA)"), std::array, std::vector, records with a Reflect
// member, Ref<GameObject> / Ref<Component> (a path inside the same tree), and resource paths
// (AssetRef<T>, engine/assets/AssetRef.h).
//
// Reading is strict: a wrong type, a wrong array length, an unknown enum name, a path that
// names no object or an unknown field fails the whole asset with one log line
// "<file>: <JSON pointer>: expected <what>".
#include <array>
#include <concepts>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_set>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {

using Json = nlohmann::json;

enum class FieldUse {
    Authored,  ///< read from assets, written to snapshots and clones
    Runtime,   ///< state the code owns (m_state, m_hp): written to snapshots only
};

/// What one load (of a template, a scene or a definition asset) shares across its fields.
struct LoadContext {
    std::string file;            ///< "assets/MainGame/MainGameDefine.json", for messages
    GameObject* root = nullptr;  ///< template root for object paths; nullptr: scene roots
    std::vector<std::function<void()>> fixups;  ///< object references, resolved after the build
    bool failed = false;
    bool quiet = false;   ///< record the error line in `message` without writing it
    std::string message;  ///< the first error's line
    std::string via;      ///< where a nested load was asked for ("Outer.json: /template"), or ""

    /// Reports the first error of the load as one log line; later ones are consequences.
    void Error(std::string_view pointer, std::string_view expected);
    /// The object that a reference path names ("" is the root), or nullptr.
    GameObject* Resolve(std::string_view path) const;
};

class Reflector {
public:
    /// Reads fields from `source` (an object) as part of `ctx`; `pointer` locates `source`.
    static Reflector ForRead(const Json& source, LoadContext& ctx, std::string pointer);
    /// Writes fields into `target`; runtime fields only with `includeRuntime`.
    static Reflector ForWrite(Json& target, bool includeRuntime);

    bool reading() const { return m_source != nullptr; }
    bool writing() const { return m_target != nullptr; }

    template <class T>
    void Field(std::string_view name, T& value, FieldUse use = FieldUse::Authored);

    /// Names of the source object that no Field call consumed (after Reflect has run).
    std::vector<std::string> UnreadKeys(std::initializer_list<std::string_view> allowed = {}) const;
    LoadContext* context() const { return m_ctx; }
    const std::string& pointer() const { return m_pointer; }

private:
    Reflector() = default;
    const Json* m_source = nullptr;
    Json* m_target = nullptr;
    LoadContext* m_ctx = nullptr;
    std::string m_pointer;
    bool m_includeRuntime = false;
    std::unordered_set<std::string> m_seen;
};

// --- Enum names ---

/// Specialise through ENGINE_ENUM_NAMES(Type, "A", "B", …) for enums numbered 0, 1, 2, …
template <class E>
struct EnumNames {
    static constexpr bool kDefined = false;
};

#define ENGINE_ENUM_NAMES(Type, ...)                                                         \
    template <>                                                                              \
    struct engine::EnumNames<Type> {                                                         \
        static constexpr bool kDefined = true;                                               \
        static constexpr std::array kNames = std::to_array<std::string_view>({__VA_ARGS__}); \
    }

// --- Resource paths ---

/// A field type that is a resource path (AssetRef<T> of the asset store): a string or null when
/// authored, constructible from the path, read back through path() and empty().
template <class T>
concept ResourcePath = requires(const T& t, std::string s) {
    typename T::ResourcePathTag;
    T(std::move(s));
    { t.path() } -> std::convertible_to<const std::string&>;
    { t.empty() } -> std::convertible_to<bool>;
};

// --- Field codecs ---

namespace reflect_detail {

template <class T>
concept Record = requires(T& t, Reflector& r) {
    t.Reflect(r);
};
template <class T>
struct IsStdArray : std::false_type {};
template <class T, size_t N>
struct IsStdArray<std::array<T, N>> : std::true_type {};
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {
    using Target = T;
};

const char* TypeOf(const Json& j);
bool ReadFloats(const Json& j, float* out, size_t n, LoadContext& ctx, const std::string& ptr,
                const char* what);
bool ReadColor(const Json& j, Color& c, LoadContext& ctx, const std::string& ptr);
Json WriteColor(const Color& c);
std::string PathOf(const GameObject* object);

template <class T>
bool Read(const Json& j, T& v, LoadContext& ctx, const std::string& ptr);
template <class T>
Json Write(const T& v, bool includeRuntime);

template <class T>
bool Read(const Json& j, T& v, LoadContext& ctx, const std::string& ptr) {
    auto fail = [&](std::string_view expected) {
        ctx.Error(ptr, std::string(expected) + ", found " + TypeOf(j));
        return false;
    };
    if constexpr (std::is_same_v<T, bool>) {
        if (!j.is_boolean()) return fail("true or false");
        v = j.get<bool>();
    } else if constexpr (std::is_integral_v<T>) {
        if (!j.is_number_integer()) return fail("an integer");
        if (j.is_number_unsigned()) {
            const auto u = j.get<uint64_t>();
            if (u > static_cast<uint64_t>(std::numeric_limits<T>::max()))
                return fail("an integer in range");
            v = static_cast<T>(u);
        } else {
            const auto s = j.get<int64_t>();
            if constexpr (std::is_unsigned_v<T>) {
                if (s < 0) return fail("a non-negative integer");
            } else if (s < static_cast<int64_t>(std::numeric_limits<T>::min()) ||
                       s > static_cast<int64_t>(std::numeric_limits<T>::max())) {
                return fail("an integer in range");
            }
            v = static_cast<T>(s);
        }
    } else if constexpr (std::is_floating_point_v<T>) {
        if (!j.is_number()) return fail("a number");
        v = j.get<T>();
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!j.is_string()) return fail("a string");
        v = j.get<std::string>();
    } else if constexpr (std::is_enum_v<T>) {
        using U = std::underlying_type_t<T>;
        if (j.is_number_integer()) {
            U u{};
            if (!Read(j, u, ctx, ptr)) return false;
            // A number outside the enumeration would index past the arrays it sizes.
            std::size_t count = 0;
            if constexpr (EnumNames<T>::kDefined)
                count = EnumNames<T>::kNames.size();
            else if constexpr (requires { T::Max; })
                count = static_cast<std::size_t>(T::Max);
            if (count > 0) {
                bool inside = static_cast<std::make_unsigned_t<U>>(u) < count;
                if constexpr (std::is_signed_v<U>) inside = inside && u >= 0;
                if (!inside) {
                    ctx.Error(ptr, "an enumeration value 0 to " + std::to_string(count - 1) +
                                       ", found " + std::to_string(+u));
                    return false;
                }
            }
            v = static_cast<T>(u);
        } else if (j.is_string()) {
            if constexpr (EnumNames<T>::kDefined) {
                const auto name = j.get<std::string>();
                for (size_t i = 0; i < EnumNames<T>::kNames.size(); ++i)
                    if (EnumNames<T>::kNames[i] == name) {
                        v = static_cast<T>(i);
                        return true;
                    }
                std::string names;
                for (auto n : EnumNames<T>::kNames)
                    names += (names.empty() ? "" : ", ") + std::string(n);
                return fail("one of " + names);
            } else {
                return fail("an enumeration number");
            }
        } else {
            return fail("an enumeration name or number");
        }
    } else if constexpr (std::is_same_v<T, Vec2>) {
        return ReadFloats(j, &v.x, 2, ctx, ptr, "an array of 2 numbers");
    } else if constexpr (std::is_same_v<T, Vec3>) {
        return ReadFloats(j, &v.x, 3, ctx, ptr, "an array of 3 numbers");
    } else if constexpr (std::is_same_v<T, Vec4>) {
        return ReadFloats(j, &v.x, 4, ctx, ptr, "an array of 4 numbers");
    } else if constexpr (std::is_same_v<T, Quat>) {
        Vec3 e{0.0f};
        if (!ReadFloats(j, &e.x, 3, ctx, ptr, "Euler degrees as an array of 3 numbers"))
            return false;
        v = QuatFromEuler(e);
    } else if constexpr (std::is_same_v<T, Color>) {
        return ReadColor(j, v, ctx, ptr);
    } else if constexpr (IsStdArray<T>::value) {
        if (!j.is_array() || j.size() != v.size())
            return fail("an array of " + std::to_string(v.size()) + " elements");
        for (size_t i = 0; i < v.size(); ++i)
            if (!Read(j[i], v[i], ctx, ptr + "/" + std::to_string(i))) return false;
    } else if constexpr (IsVector<T>::value) {
        if (!j.is_array()) return fail("an array");
        v.clear();
        v.resize(j.size());
        for (size_t i = 0; i < j.size(); ++i)
            if (!Read(j[i], v[i], ctx, ptr + "/" + std::to_string(i))) return false;
    } else if constexpr (IsRef<T>::value) {
        using Target = typename IsRef<T>::Target;
        if (j.is_null()) {
            v = nullptr;
            return true;
        }
        if (!j.is_string()) return fail("an object path string or null");
        // The tree is complete only after the build: resolve then.
        ctx.fixups.push_back([&v, path = j.get<std::string>(), &ctx, ptr] {
            GameObject* target = ctx.Resolve(path);
            if (!target)
                return ctx.Error(ptr, "a path to an object of this tree, found '" + path + "'");
            if constexpr (std::is_same_v<Target, GameObject>) {
                v = target;
            } else {
                Target* c = target->GetComponent<Target>();
                if (!c)
                    return ctx.Error(ptr, "an object with a " + std::string(Target::kTypeName) +
                                              " at '" + path + "'");
                v = c;
            }
        });
    } else if constexpr (ResourcePath<T>) {
        if (j.is_null()) {
            v = T();
            return true;
        }
        if (!j.is_string()) return fail("a resource path string or null");
        v = T(j.get<std::string>());
    } else if constexpr (Record<T>) {
        if (!j.is_object()) return fail("an object");
        Reflector r = Reflector::ForRead(j, ctx, ptr);
        v.Reflect(r);
        if (ctx.failed) return false;
        if (auto extra = r.UnreadKeys(); !extra.empty()) {
            ctx.Error(ptr + "/" + extra.front(), "a known field name");
            return false;
        }
    } else {
        static_assert(sizeof(T) == 0, "this field type cannot be reflected");
    }
    return !ctx.failed;
}

template <class T>
Json Write(const T& v, bool includeRuntime) {
    if constexpr (std::is_same_v<T, bool> || std::is_arithmetic_v<T> ||
                  std::is_same_v<T, std::string>) {
        if constexpr (std::is_floating_point_v<T>) {
            if (!std::isfinite(v)) return Json(nullptr);
        }
        return Json(v);
    } else if constexpr (std::is_enum_v<T>) {
        const auto u = static_cast<std::underlying_type_t<T>>(v);
        if constexpr (EnumNames<T>::kDefined) {
            if (u >= 0 && static_cast<size_t>(u) < EnumNames<T>::kNames.size())
                return Json(std::string(EnumNames<T>::kNames[static_cast<size_t>(u)]));
        }
        return Json(static_cast<int64_t>(u));
    } else if constexpr (std::is_same_v<T, Vec2>) {
        return Json::array({v.x, v.y});
    } else if constexpr (std::is_same_v<T, Vec3>) {
        return Json::array({v.x, v.y, v.z});
    } else if constexpr (std::is_same_v<T, Vec4>) {
        return Json::array({v.x, v.y, v.z, v.w});
    } else if constexpr (std::is_same_v<T, Quat>) {
        const Vec3 e = EulerFromQuat(v);
        return Json::array({e.x, e.y, e.z});
    } else if constexpr (std::is_same_v<T, Color>) {
        return WriteColor(v);
    } else if constexpr (IsStdArray<T>::value || IsVector<T>::value) {
        Json a = Json::array();
        for (const auto& e : v) a.push_back(Write(e, includeRuntime));
        return a;
    } else if constexpr (IsRef<T>::value) {
        using Target = typename IsRef<T>::Target;
        if (!v) return Json(nullptr);
        if constexpr (std::is_same_v<Target, GameObject>)
            return Json(PathOf(v.get()));
        else
            return Json(PathOf(&v->gameObject()));
    } else if constexpr (ResourcePath<T>) {
        return v.empty() ? Json(nullptr) : Json(v.path());
    } else if constexpr (Record<T>) {
        Json o = Json::object();
        Reflector r = Reflector::ForWrite(o, includeRuntime);
        const_cast<T&>(v).Reflect(r);
        return o;
    } else {
        static_assert(sizeof(T) == 0, "this field type cannot be reflected");
    }
}

}  // namespace reflect_detail

template <class T>
void Reflector::Field(std::string_view name, T& value, FieldUse use) {
    if (m_target) {
        if (use == FieldUse::Runtime && !m_includeRuntime) return;
        (*m_target)[std::string(name)] = reflect_detail::Write(value, m_includeRuntime);
        return;
    }
    if (!m_source || m_ctx->failed) return;
    std::string key(name);
    if (use == FieldUse::Runtime) {
        // Runtime state may appear in a snapshot used as a template; it is never read.
        m_seen.insert(std::move(key));
        return;
    }
    auto it = m_source->find(key);
    m_seen.insert(key);
    if (it == m_source->end()) return;  // absent: the field keeps its initial value
    reflect_detail::Read(*it, value, *m_ctx, m_pointer + "/" + key);
}

}  // namespace engine
