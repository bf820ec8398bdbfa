#pragma once
// AssetRef<T>: a field that names an asset by its resource path ("Stages/Stage01NavMesh") and
// loads it from the asset store on first use. Reflection reads and writes it as the path.
#include <memory>
#include <string>

#include "engine/assets/AssetStore.h"

namespace engine {

template <class T>
class AssetRef {
public:
    using ResourcePathTag = void;

    AssetRef() = default;
    explicit AssetRef(std::string path) : m_path(std::move(path)) {}
    const std::string& path() const { return m_path; }
    bool empty() const { return m_path.empty(); }
    /// Loads (once) and returns the asset, or nullptr after one log line if it cannot be.
    const T* get() const;
    const T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }

private:
    std::string m_path;
    mutable std::shared_ptr<const T> m_cache;
};

template <class T>
const T* AssetRef<T>::get() const {
    if (!m_cache && !m_path.empty()) m_cache = AssetStore::Load<T>(m_path);
    return m_cache.get();
}

}  // namespace engine
