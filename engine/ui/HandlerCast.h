#pragma once
// HandlerCast: a component as one of the event handler interfaces (EventHandlers.h), or nullptr.
//
// Dispatch asks every component of every object up the parent chain, on every pointer move of
// a drag; a dynamic_cast that fails walks the whole class tree to say so. Where an interface
// lies inside an object depends only on the object's class, so the answer is kept per class:
// the first component of a class pays for the cast, later ones add an offset. Main thread only.
#include <array>
#include <cstddef>
#include <cstdint>
#include <typeinfo>

#include "engine/core/Behaviour.h"

namespace engine {

template <class H>
H* HandlerCast(Behaviour* b) {
    struct Slot {
        const std::type_info* type = nullptr;
        std::ptrdiff_t offset = 0;  ///< from the Behaviour to the H inside it
        bool implements = false;
    };
    // Far more slots than there are handler classes in a program; once three quarters are
    // taken, further classes are cast every time rather than stored.
    static std::array<Slot, 64> slots{};
    static size_t used = 0;

    if (!b) return nullptr;
    const std::type_info* type = &typeid(*b);
    const auto key = reinterpret_cast<uintptr_t>(type);
    size_t i = static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> 58);
    while (slots[i].type && slots[i].type != type) i = (i + 1) % slots.size();
    if (slots[i].type) {
        if (!slots[i].implements) return nullptr;
        return reinterpret_cast<H*>(reinterpret_cast<char*>(b) + slots[i].offset);
    }
    H* h = dynamic_cast<H*>(b);
    if (used < slots.size() * 3 / 4) {
        slots[i].type = type;
        slots[i].implements = h != nullptr;
        if (h) slots[i].offset = reinterpret_cast<char*>(h) - reinterpret_cast<char*>(b);
        ++used;
    }
    return h;
}

}  // namespace engine
