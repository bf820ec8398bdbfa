#pragma once
// ComponentRegistry: class name -> factory, for building templates and scenes. Each module
// registers its component types from one function (RegisterPhysicsTypes(), …) that the host
// calls at start-up, so that the list of what can appear in an asset is explicit.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"

namespace engine {

class ComponentRegistry {
public:
    using Factory = std::unique_ptr<Behaviour> (*)();

    template <class T>
    static void Add() {
        AddFactory(T::kTypeName, [] { return std::unique_ptr<Behaviour>(new T()); });
    }
    /// A second registration of the same name replaces the first.
    static void AddFactory(std::string_view name, Factory factory);
    /// A new component of that class, or nullptr if the name is unknown.
    static std::unique_ptr<Behaviour> Create(std::string_view name);
    static bool Has(std::string_view name);
    static std::vector<std::string> Names();
};

}  // namespace engine
