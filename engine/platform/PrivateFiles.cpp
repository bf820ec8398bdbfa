#include "engine/platform/PrivateFiles.h"

#include <system_error>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#endif

namespace engine {
namespace {

#ifndef _WIN32
constexpr mode_t kOwnerOnlyFile = S_IRUSR | S_IWUSR;

// Creates the file owner-only when `create` and it is missing; otherwise takes the group and
// other bits off a regular file (a link is left alone). An existing file is never opened here:
// closing a descriptor would drop every POSIX lock this process holds on the file, SQLite's
// included.
void MakePrivate(const std::filesystem::path& file, bool create) {
    if (create) {
        const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                              kOwnerOnlyFile);
        if (fd >= 0) {
            ::close(fd);
            return;
        }
    }
    struct stat info {};
    if (::lstat(file.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
        (info.st_mode & (S_IRWXG | S_IRWXO)))
        ::chmod(file.c_str(), info.st_mode & S_IRWXU);
}
#endif

}  // namespace

bool CreatePrivateDirectory(const std::filesystem::path& dir, std::string& why) {
    std::error_code ec;
    if (dir.empty() || std::filesystem::is_directory(dir, ec)) return true;
    if (dir.has_parent_path()) std::filesystem::create_directories(dir.parent_path(), ec);
    if (ec) {
        why = ec.message();
        return false;
    }
#ifndef _WIN32
    if (::mkdir(dir.c_str(), S_IRWXU) != 0 && errno != EEXIST) {
        why = std::strerror(errno);
        return false;
    }
#else
    std::filesystem::create_directory(dir, ec);
    if (ec) {
        why = ec.message();
        return false;
    }
#endif
    return true;
}

void MakeDatabaseFilePrivate(const std::filesystem::path& file) {
#ifndef _WIN32
    MakePrivate(file, true);
    for (const char* suffix : {"-wal", "-shm"}) MakePrivate(file.string() + suffix, false);
#else
    (void)file;
#endif
}

}  // namespace engine
