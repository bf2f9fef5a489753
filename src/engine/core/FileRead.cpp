/*
 * Reads a whole regular file into a string under a size cap, and turns each failure into an
 * exception that names the path. A missing file gives an empty optional instead. The path is
 * inspected, opened and inspected again through the descriptor before any byte is read.
 */
#include "engine/core/FileRead.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

namespace gloam {

NotARegularFile::NotARegularFile(const std::filesystem::path& file, const std::string& kind)
    : std::system_error(std::make_error_code(std::errc::invalid_argument)),
      message_(file.string() + " is " + kind + ", not a regular file") {}

std::string fileKindName(unsigned mode) {
    // The mode also holds permission bits, so the type bits are masked out before comparing.
    switch (mode & S_IFMT) {
        case S_IFREG:
            return "a regular file";
        case S_IFDIR:
            return "a folder";
        case S_IFIFO:
            return "a FIFO";
        case S_IFCHR:
            return "a character device";
        case S_IFBLK:
            return "a block device";
        case S_IFSOCK:
            return "a socket";
        case S_IFLNK:
            return "a symbolic link";
        default:
            return "not a file";
    }
}

namespace {
// Takes the reason from errno, so call it straight after the failed system call, before anything
// else can overwrite it.
[[noreturn]] void fail(const std::string& what, const std::filesystem::path& p) {
    throw std::system_error(errno, std::generic_category(), what + " " + p.string());
}

bool absent(int err) {
    // ENOTDIR: a file stands where a folder on the path should be, so this file cannot exist either.
    return err == ENOENT || err == ENOTDIR;
}
}  // namespace

std::optional<std::string> readRegularFile(const std::filesystem::path& file, std::size_t maxBytes) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) {
        if (absent(errno)) return std::nullopt;
        fail("cannot inspect", file);
    }
    if (!S_ISREG(st.st_mode)) throw NotARegularFile(file, fileKindName(st.st_mode));
    // Without O_NONBLOCK, opening a FIFO would wait for a writer. O_NOCTTY stops a terminal from
    // becoming the controlling one, and O_CLOEXEC keeps the descriptor out of programs started
    // later.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        // The file can vanish between stat and open, which counts as missing too.
        if (absent(errno)) return std::nullopt;
        fail("cannot open", file);
    }
    // Closes the descriptor on every way out, including the throws below.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    if (::fstat(fd, &st) != 0) fail("cannot inspect", file);
    if (!S_ISREG(st.st_mode)) throw NotARegularFile(file, fileKindName(st.st_mode));
    auto tooLarge = [&](const std::string& size) {
        return std::length_error(file.string() + " is " + size + " bytes, more than the " +
                                 std::to_string(maxBytes) + " allowed");
    };
    if (static_cast<std::size_t>(st.st_size) > maxBytes) throw tooLarge(std::to_string(st.st_size));
    std::string out;
    out.reserve(static_cast<std::size_t>(st.st_size));
    char buf[8192];
    // The reported size only guides the reserve; reading goes on until read returns 0. A call
    // interrupted by a signal is simply repeated.
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            fail("cannot read", file);
        }
        if (n == 0) break;
        out.append(buf, static_cast<std::size_t>(n));
        // The file may grow after fstat; the cap holds regardless.
        if (out.size() > maxBytes) throw tooLarge("more than " + std::to_string(maxBytes));
    }
    return out;
}

}  // namespace gloam
