#include "platform/DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace gloam {

DataFolderLock::~DataFolderLock() {
    for (int fd : fds_) ::close(fd);
}

DataFolderLock::Outcome DataFolderLock::acquire(const DataPaths& paths, std::string& why) {
    std::vector<std::filesystem::path> folders{paths.saveDir.parent_path()};
    const std::filesystem::path prefsFolder = paths.preferencesFile.parent_path();
    if (prefsFolder != folders.front()) folders.push_back(prefsFolder);
    for (std::filesystem::path folder : folders) {
        if (folder.empty()) folder = ".";
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        if (ec) {
            why = folder.string() + ": " + ec.message();
            return Outcome::Unwritable;
        }
        const std::filesystem::path file = folder / kFileName;
        // O_NOFOLLOW|O_NONBLOCK: a symlink or a FIFO planted as the lock file must neither redirect the lock
        // nor block the start.
        int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
        if (fd < 0) {
            why = folder.string() + ": " + std::strerror(errno);
            return Outcome::Unwritable;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int err = errno;
            ::close(fd);
            if (err == EWOULDBLOCK) {
                why = folder.string();
                return Outcome::HeldByOther;
            }
            why = folder.string() + ": " + std::strerror(err);
            return Outcome::Unwritable;
        }
        fds_.push_back(fd);
    }
    // The folder may exist and take the lock yet refuse new files (a read-only mount still lets an
    // existing lock file open; a full quota too): a probe file shows it before any save is lost.
    for (const std::filesystem::path& folder : folders) {
        const std::filesystem::path probe =
            (folder.empty() ? std::filesystem::path(".") : folder) / ".write-probe";
        int fd =
            ::open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
        if (fd < 0) {
            why = folder.string() + ": " + std::strerror(errno);
            return Outcome::Unwritable;
        }
        ::close(fd);
        ::unlink(probe.c_str());
    }
    return Outcome::Held;
}

}  // namespace gloam
