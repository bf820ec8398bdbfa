#pragma once
// InstanceLock: whether this process is the only one using a data directory, so that two
// instances of the game never write one save store. Held from Acquire until destroyed; the host
// holds it for the process's life.
//
// The family's backend does the locking (the same seam as HttpExchange): desktop holds an
// advisory lock on "instance.lock" in the directory (flock; LockFileEx on Windows), which the
// system drops however the process ends, so a crash leaves no stale lock behind. A family whose
// storage is shared another way (browser tabs) brings its own.
#include <filesystem>
#include <memory>
#include <string>

namespace engine {

class InstanceLock {
public:
    enum class Outcome {
        Acquired,       ///< no other process holds it; this one does until destroyed
        HeldElsewhere,  ///< another process holds it
        Unavailable,    ///< no lock could be taken (a directory that cannot be written…)
    };

    /// Tries once and never waits. nullptr unless Acquired; `why` says what failed for
    /// Unavailable. Creates the directory (owner-only) when missing.
    static std::unique_ptr<InstanceLock> Acquire(const std::filesystem::path& dataDir,
                                                 Outcome& outcome, std::string& why);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    /// The lock file's name inside the data directory.
    static constexpr const char* kFileName = "instance.lock";

private:
    struct Handle;
    explicit InstanceLock(std::unique_ptr<Handle> handle);
    std::unique_ptr<Handle> m_handle;
};

}  // namespace engine
