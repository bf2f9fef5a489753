/*
 * Replaces or creates whole files so that readers meet complete content only, using POSIX calls
 * directly. write() and createExclusive() share writeTemporary() and differ in the last step:
 * rename() replaces the target, while link() refuses an existing one. The folder is flushed
 * afterwards so the new name lasts too. Temporary names carry the writer's process id, which
 * removeTemporaries() uses to tell leftovers from writes in progress.
 */
#include "platform/AtomicFile.h"

#include "engine/core/FileRead.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <stdexcept>
#include <system_error>

namespace gloam::atomic_file {

namespace {

constexpr std::string_view kTempPrefix = ".tmp-";

// Reads errno, so a caller that cleans up first must save it and put it back before calling this.
[[noreturn]] void fail(const std::string& what, const std::filesystem::path& p) {
    throw std::system_error(errno, std::generic_category(), what + " " + p.string());
}

// Closes the descriptor on every way out, exceptions included. release() hands it over for an
// explicit close whose result can be checked.
class Fd {
  public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    int release() {
        int f = fd_;
        fd_ = -1;
        return f;
    }

  private:
    int fd_;
};

// A bare name such as "a.dat" has an empty parent path, which open() would reject, so it becomes
// ".".
std::filesystem::path folderOf(const std::filesystem::path& p) {
    auto parent = p.parent_path();
    return parent.empty() ? std::filesystem::path(".") : parent;
}

}  // namespace

void syncDirectory(const std::filesystem::path& dir) {
    Fd fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() < 0) fail("cannot open folder", dir);
    if (::fsync(fd.get()) != 0) fail("cannot flush folder", dir);
}

namespace {

// Writes `data` to a new temporary beside `target` and flushes it; returns its path.
std::filesystem::path writeTemporary(const std::filesystem::path& target, std::string_view data) {
    // Shared by all threads, so two writes in one process get different numbers.
    static std::atomic<unsigned> counter{0};
    std::filesystem::path temp;
    int raw = -1;
    // O_EXCL makes the temporary ours alone even if another writer picks the same name.
    for (int attempt = 0; attempt < 100 && raw < 0; ++attempt) {
        // Not derived from the target's name: that may already be near the 255-byte limit.
        temp = folderOf(target) /
               (std::string(kTempPrefix) + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        // Mode 0600 travels with the file: after the rename or link the target is readable by its
        // owner only, whatever mode a replaced file had.
        raw = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        // A taken name, perhaps left by an earlier process with the same id, just moves on to the
        // next number. Other errors won't improve with retries and are thrown at once.
        if (raw < 0 && errno != EEXIST) fail("cannot create", temp);
    }
    if (raw < 0) fail("cannot create a temporary file for", target);
    Fd fd(raw);
    auto cleanup = [&temp] { ::unlink(temp.c_str()); };
    size_t done = 0;
    while (done < data.size()) {
        // write() may accept only part of the data. If 4 of 10 bytes go out, the next round
        // continues at offset 4 with 6 left.
        ssize_t n = ::write(fd.get(), data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            int err = errno;
            cleanup();
            errno = err;
            fail("cannot write", temp);
        }
        done += static_cast<size_t>(n);
    }
    // A failed fsync() skips the close, and the Fd destructor then does it. Otherwise release()
    // comes first, so the descriptor isn't closed twice.
    if (::fsync(fd.get()) != 0 || ::close(fd.release()) != 0) {
        int err = errno;
        cleanup();
        errno = err;
        fail("cannot flush", temp);
    }
    return temp;
}

}  // namespace

void write(const std::filesystem::path& target, std::string_view data) {
    std::filesystem::path temp = writeTemporary(target, data);
    // The temporary lies in the target's own folder, and so normally on the same file system,
    // which rename() needs to swap the name in one step.
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        int err = errno;
        ::unlink(temp.c_str());
        errno = err;
        fail("cannot rename a temporary file onto", target);
    }
    // If this throws, the target already holds the new data; only its survival of a power loss is
    // in doubt.
    syncDirectory(folderOf(target));
}

bool createExclusive(const std::filesystem::path& target, std::string_view data) {
    std::filesystem::path temp = writeTemporary(target, data);
    int rc = ::link(temp.c_str(), target.c_str());
    // Saved before the unlink can change it. The temporary name goes in either case; after a
    // successful link the data lives on under the target's name.
    int err = errno;
    ::unlink(temp.c_str());
    if (rc != 0) {
        if (err == EEXIST) return false;
        errno = err;
        fail("cannot create", target);
    }
    syncDirectory(folderOf(target));
    return true;
}

std::optional<std::string> read(const std::filesystem::path& file, std::size_t maxBytes) {
    return readRegularFile(file, maxBytes);
}

// For "a.xml" it tries "a.xml.bad", then "a.xml.bad-2", and so on up to "a.xml.bad-9999".
std::filesystem::path setAside(const std::filesystem::path& file) {
    for (int n = 1; n < 10000; ++n) {
        std::filesystem::path dest = file;
        dest += n == 1 ? std::string(".bad") : ".bad-" + std::to_string(n);
        // link() fails if dest exists, so an older set-aside file is never overwritten.
        if (::link(file.c_str(), dest.c_str()) == 0) {
            if (::unlink(file.c_str()) != 0) fail("cannot remove", file);
            syncDirectory(folderOf(file));
            return dest;
        }
        if (errno == EEXIST) continue;
        // Some file systems have no hard links: fall back to a check-then-rename.
        if (errno == EPERM || errno == EOPNOTSUPP || errno == EMLINK) {
            std::error_code ec;
            // rename() would silently replace an existing file, so taken names are skipped here.
            if (std::filesystem::exists(dest, ec)) continue;
            if (::rename(file.c_str(), dest.c_str()) != 0) fail("cannot rename", file);
            syncDirectory(folderOf(file));
            return dest;
        }
        fail("cannot set aside", file);
    }
    // No system call failed at this point, so errno is set by hand for fail() to report.
    errno = EEXIST;
    fail("too many set-aside copies of", file);
}

bool isTemporary(const std::filesystem::path& file) {
    return file.filename().string().starts_with(kTempPrefix);
}

bool isOwnedByARunningProcess(const std::filesystem::path& file) {
    const std::string name = file.filename().string();
    if (!name.starts_with(kTempPrefix)) return false;
    const std::string_view rest = std::string_view(name).substr(kTempPrefix.size());
    pid_t pid = 0;
    // For ".tmp-123-7" this reads 123 and leaves end at the second dash. ".tmp-123" and ".tmp-x-7"
    // are turned down below, where the end of the text is tested before *end is read.
    auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), pid);
    if (ec != std::errc() || end == rest.data() || pid <= 0 || end == rest.data() + rest.size() ||
        *end != '-')
        return false;  // not a name write() makes: nobody's
    // Our own writes may be in flight (another thread); another live process's too. EPERM means the process
    // exists under another user.
    return pid == ::getpid() || ::kill(pid, 0) == 0 || errno == EPERM;
}

void removeTemporaries(const std::filesystem::path& dir) {
    // With the error code, a folder that is missing or can't be opened gives an empty loop instead
    // of an exception.
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
        if (isTemporary(entry.path()) && !isOwnedByARunningProcess(entry.path()))
            std::filesystem::remove(entry.path(), ec);
    }
}

}  // namespace gloam::atomic_file
