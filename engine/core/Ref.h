#pragma once
// engine::Ref<T> is the one way to hold another scene object or component across frames. It
// reads as empty once its target is destroyed (at the end of the frame of the Destroy call), so
// holders test it like a null check instead of keeping dangling pointers.
#include <cstdint>
#include <memory>

namespace engine {

/// Shared between an object and every Ref to it; flipped when the object is really destroyed.
struct LifeBlock {
    bool alive = true;
    /// Set by the Destroy call (the object and its subtree), before `alive` drops at the end of
    /// the frame. Refs still read the object; what is bound to it (tweens) stops here.
    bool destroying = false;
};

/// Base of everything a Ref can point at: game objects and components.
class Object {
public:
    Object() : m_life(std::make_shared<LifeBlock>()), m_instanceId(++s_nextId) {}
    virtual ~Object() { m_life->alive = false; }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    /// Unique for the process, never reused; stable for snapshots and logs.
    int64_t instanceId() const { return m_instanceId; }
    const std::shared_ptr<LifeBlock>& life() const { return m_life; }

private:
    std::shared_ptr<LifeBlock> m_life;
    int64_t m_instanceId;
    static inline int64_t s_nextId = 0;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : m_ptr(target), m_life(target ? target->life() : nullptr) {}
    Ref(T& target) : Ref(&target) {}
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : Ref(other.get()) {}

    T* get() const { return (m_life && m_life->alive) ? m_ptr : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    void Reset() {
        m_ptr = nullptr;
        m_life.reset();
    }
    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }

private:
    T* m_ptr = nullptr;
    std::shared_ptr<LifeBlock> m_life;
};

}  // namespace engine
