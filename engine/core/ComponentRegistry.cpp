/*
 * Keeps one process-wide table from class name to factory function, which AddFactory fills and
 * Create reads to build components by name.
 */
#include "engine/core/ComponentRegistry.h"

#include <algorithm>
#include <map>

namespace engine {
namespace {

// Built on first use, so registration works even during static initialisation; std::less<> lets
// string_view keys be looked up without a copy.
std::map<std::string, ComponentRegistry::Factory, std::less<>>& Table() {
    static std::map<std::string, ComponentRegistry::Factory, std::less<>> table;
    return table;
}

}  // namespace

void ComponentRegistry::AddFactory(std::string_view name, Factory factory) {
    Table()[std::string(name)] = factory;
}

std::unique_ptr<Behaviour> ComponentRegistry::Create(std::string_view name) {
    auto it = Table().find(name);
    return it == Table().end() ? nullptr : it->second();
}

bool ComponentRegistry::Has(std::string_view name) {
    return Table().find(name) != Table().end();
}

std::vector<std::string> ComponentRegistry::Names() {
    std::vector<std::string> names;
    for (auto& [n, f] : Table()) names.push_back(n);
    return names;
}

}  // namespace engine
