/*
 * Keeps every value in one ordered map whose variant remembers whether it is an integer or a
 * string. Reads fall back to the default on a missing key or a type mismatch, without converting:
 * a stored "7" read through GetInt gives the default.
 */
#include "engine/platform/MemoryKeyValueStore.h"

namespace engine {

int32_t MemoryKeyValueStore::GetInt(std::string_view key, int32_t def) const {
    // The map's transparent comparator lets a string_view be looked up without building a
    // std::string.
    const auto it = m_values.find(key);
    if (it == m_values.end()) return def;
    const int32_t* value = std::get_if<int32_t>(&it->second);
    return value ? *value : def;
}

std::string MemoryKeyValueStore::GetString(std::string_view key, std::string_view def) const {
    const auto it = m_values.find(key);
    if (it == m_values.end()) return std::string(def);
    const std::string* value = std::get_if<std::string>(&it->second);
    return value ? *value : std::string(def);
}

bool MemoryKeyValueStore::HasKey(std::string_view key) const {
    return m_values.find(key) != m_values.end();
}

void MemoryKeyValueStore::SetInt(std::string_view key, int32_t value) {
    const auto it = m_values.find(key);
    if (it != m_values.end()) {
        // Assigning to the variant also switches its type, so an integer can replace a string.
        it->second = value;
    } else {
        m_values.emplace(std::string(key), value);
    }
}

void MemoryKeyValueStore::SetString(std::string_view key, std::string_view value) {
    const auto it = m_values.find(key);
    if (it != m_values.end()) {
        it->second = std::string(value);
    } else {
        m_values.emplace(std::string(key), std::string(value));
    }
}

void MemoryKeyValueStore::DeleteKey(std::string_view key) {
    const auto it = m_values.find(key);
    // Erasing the end iterator is undefined behaviour, hence the check for a missing key.
    if (it != m_values.end()) m_values.erase(it);
}

}  // namespace engine
