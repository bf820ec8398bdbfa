#pragma once
// A key-value store that lives only in memory: the default process-wide store, the fallback when
// save.db cannot be used, and the store of tests that do not look at the file.
#include <functional>
#include <map>
#include <variant>

#include "engine/platform/KeyValueStore.h"

namespace engine {

class MemoryKeyValueStore : public KeyValueStore {
public:
    int32_t GetInt(std::string_view key, int32_t def) const override;
    std::string GetString(std::string_view key, std::string_view def) const override;
    bool HasKey(std::string_view key) const override;
    void SetInt(std::string_view key, int32_t value) override;
    void SetString(std::string_view key, std::string_view value) override;
    void DeleteKey(std::string_view key) override;
    /// Nothing to flush: always true.
    bool Save() override { return true; }

    /// Number of keys held.
    std::size_t Size() const { return m_values.size(); }

private:
    using Value = std::variant<int32_t, std::string>;
    std::map<std::string, Value, std::less<>> m_values;  ///< every key and its typed value
};

}  // namespace engine
