#pragma once
// InlineFunction<R(Args...), Size>: a move-only callable stored in a fixed buffer inside the
// object, never on the heap. Tween callbacks use it so that creating and running tweens
// allocates nothing. A callable larger than the buffer is a compile error: capture a pointer or
// a Ref instead of large values. Empty function pointers and empty std::function objects make an
// empty InlineFunction, which must not be called (test it with operator bool).
#include <cstddef>
#include <functional>
#include <new>
#include <type_traits>
#include <utility>

namespace engine {

inline constexpr std::size_t kInlineFunctionSize = 48;

template <class Signature, std::size_t Size = kInlineFunctionSize>
class InlineFunction;

template <class R, class... Args, std::size_t Size>
class InlineFunction<R(Args...), Size> {
public:
    InlineFunction() = default;
    InlineFunction(std::nullptr_t) {}

    template <class F, class D = std::decay_t<F>>
    requires(!std::is_same_v<D, InlineFunction> && std::is_invocable_r_v<R, D&, Args...>)
        InlineFunction(F&& f) {
        static_assert(sizeof(D) <= Size,
                      "callable too large for InlineFunction: capture a pointer or a Ref instead");
        static_assert(alignof(D) <= alignof(std::max_align_t), "over-aligned callable");
        static_assert(std::is_nothrow_move_constructible_v<D>,
                      "InlineFunction needs a nothrow-movable callable");
        if constexpr (std::is_pointer_v<D> || std::is_member_pointer_v<D> ||
                      requires(const D& d) { d == nullptr; }) {
            if (f == nullptr) return;
        }
        ::new (static_cast<void*>(m_buffer)) D(std::forward<F>(f));
        m_invoke = [](void* self, Args... args) -> R {
            return std::invoke(*static_cast<D*>(self), std::forward<Args>(args)...);
        };
        m_manage = [](void* dst, void* src) {
            if (dst) ::new (dst) D(std::move(*static_cast<D*>(src)));
            static_cast<D*>(src)->~D();
        };
    }

    InlineFunction(InlineFunction&& other) noexcept { MoveFrom(other); }
    InlineFunction& operator=(InlineFunction&& other) noexcept {
        if (this != &other) {
            Reset();
            MoveFrom(other);
        }
        return *this;
    }
    InlineFunction(const InlineFunction&) = delete;
    InlineFunction& operator=(const InlineFunction&) = delete;
    ~InlineFunction() { Reset(); }

    explicit operator bool() const { return m_invoke != nullptr; }

    R operator()(Args... args) { return m_invoke(m_buffer, std::forward<Args>(args)...); }

    void Reset() {
        if (m_manage) m_manage(nullptr, m_buffer);
        m_invoke = nullptr;
        m_manage = nullptr;
    }

private:
    void MoveFrom(InlineFunction& other) {
        if (!other.m_invoke) return;
        other.m_manage(m_buffer, other.m_buffer);
        m_invoke = other.m_invoke;
        m_manage = other.m_manage;
        other.m_invoke = nullptr;
        other.m_manage = nullptr;
    }

    alignas(std::max_align_t) unsigned char m_buffer[Size];
    R (*m_invoke)(void*, Args...) = nullptr;
    /// Moves *src into dst (when dst is not null), then destroys *src.
    void (*m_manage)(void* dst, void* src) = nullptr;
};

}  // namespace engine
