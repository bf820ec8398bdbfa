// The desktop family's instance lock: an advisory lock on a file in the data directory.
#include "engine/platform/InstanceLock.h"

#include "engine/platform/PrivateFiles.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#endif

namespace engine {

#ifdef _WIN32

// Owns the open file, and with it the lock. Each early return in Acquire destroys it, so a failed
// attempt leaves nothing open.
struct InstanceLock::Handle {
    HANDLE file = INVALID_HANDLE_VALUE;
    ~Handle() {
        if (file != INVALID_HANDLE_VALUE) CloseHandle(file);  // releases the lock
    }
};

std::unique_ptr<InstanceLock> InstanceLock::Acquire(const std::filesystem::path& dataDir,
                                                    Outcome& outcome, std::string& why) {
    // Set first, so that each early return below reports Unavailable unless it says otherwise.
    outcome = Outcome::Unavailable;
    if (!CreatePrivateDirectory(dataDir, why)) return nullptr;
    auto handle = std::make_unique<Handle>();
    // The sharing flags let a second instance open the file too, so that LockFileEx decides who
    // holds it and the loser gets HeldElsewhere, not a failed open.
    handle->file = CreateFileW((dataDir / kFileName).c_str(), GENERIC_READ | GENERIC_WRITE,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle->file == INVALID_HANDLE_VALUE) {
        why = "cannot open " + std::string(kFileName) + " (error " +
              std::to_string(GetLastError()) + ")";
        return nullptr;
    }
    // Zeroed, it places the lock at offset 0. One byte is enough, as every instance asks for the
    // same one, and Windows allows locking past the end of an empty file.
    OVERLAPPED whole{};
    if (!LockFileEx(handle->file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0,
                    &whole)) {
        // Read at once, before another system call can replace it.
        const DWORD error = GetLastError();
        if (error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING) {
            outcome = Outcome::HeldElsewhere;
        } else {
            why =
                "cannot lock " + std::string(kFileName) + " (error " + std::to_string(error) + ")";
        }
        return nullptr;
    }
    outcome = Outcome::Acquired;
    // The constructor is private, out of make_unique's reach.
    return std::unique_ptr<InstanceLock>(new InstanceLock(std::move(handle)));
}

#else

struct InstanceLock::Handle {
    int fd = -1;
    ~Handle() {
        if (fd >= 0) ::close(fd);  // releases the lock
    }
};

std::unique_ptr<InstanceLock> InstanceLock::Acquire(const std::filesystem::path& dataDir,
                                                    Outcome& outcome, std::string& why) {
    outcome = Outcome::Unavailable;
    if (!CreatePrivateDirectory(dataDir, why)) return nullptr;
    auto handle = std::make_unique<Handle>();
    const std::filesystem::path file = dataDir / kFileName;
    // O_CLOEXEC matters to the lock: a program started by the game would otherwise inherit the
    // descriptor and keep the lock held after the game ends. O_NOFOLLOW makes the open fail when
    // the name is a symbolic link, and 0600 applies only when the file is created here.
    handle->fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0600);
    if (handle->fd < 0) {
        why = "cannot open " + std::string(kFileName) + " (" + std::strerror(errno) + ")";
        return nullptr;
    }
    // flock, not fcntl: its lock belongs to this descriptor alone, so no other open and close
    // of the file in this process can drop it.
    if (::flock(handle->fd, LOCK_EX | LOCK_NB) != 0) {
        // LOCK_NB turns waiting into this error, so it means another open of the file has the
        // lock; `why` is then left untouched.
        if (errno == EWOULDBLOCK)
            outcome = Outcome::HeldElsewhere;
        else
            why = "cannot lock " + std::string(kFileName) + " (" + std::strerror(errno) + ")";
        return nullptr;
    }
    // The file itself stays behind after release. Its presence means nothing; only the lock on it
    // counts.
    outcome = Outcome::Acquired;
    return std::unique_ptr<InstanceLock>(new InstanceLock(std::move(handle)));
}

#endif

InstanceLock::InstanceLock(std::unique_ptr<Handle> handle) : m_handle(std::move(handle)) {}
// Defined here, where Handle is complete, because destroying the unique_ptr needs its full type.
InstanceLock::~InstanceLock() = default;

}  // namespace engine
