/*
 * Derives 32-byte keys with Argon2id, in a forked helper process when one runs and otherwise in
 * the caller. startHelper() connects the two processes with a pipe in each direction, and the
 * child then stays in serve(), answering one request after another. derive() sends a request and
 * waits for its answer under a mutex. The stream has no framing beyond the password length, so
 * both sides must handle the same fields in the same order and width. Once an exchange breaks, the
 * pipes are closed and derivation stays in the calling process.
 */
#include "platform/KeyDerivation.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sodium.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

namespace gloam::key_derivation {

namespace {

// The request: password length (u32), password, salt, passes (u64), memory (u64). The answer: one status
// byte (1 = derived) and the key.
constexpr std::size_t kMaxPassword = 4096;

// Both are -1 while there is no helper, and they are set and cleared together. derive() uses them
// under helperMutex, but startHelper() sets them without it, so it has to run before other threads
// exist.
int toHelper = -1, fromHelper = -1;
std::mutex helperMutex;

// A pipe may take only part of the data, so this loops until all is written. A size of zero
// succeeds without a call, which is what an empty password needs.
bool writeAll(int fd, const void* data, std::size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool readAll(int fd, void* data, std::size_t size) {
    auto* p = static_cast<unsigned char*>(data);
    while (size > 0) {
        const ssize_t n = ::read(fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        // Zero means end of file: every write end of the pipe is closed.
        if (n <= 0) return false;
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

std::array<unsigned char, 32> deriveHere(std::string_view password, const KdfParams& params, bool& ok) {
    std::array<unsigned char, 32> key{};
    // sodium_init() returns 1 when the library is already initialised, so only a negative result
    // is a failure. Callers must go by ok and not by the key bytes.
    ok = sodium_init() >= 0 &&
         crypto_pwhash(key.data(), key.size(), password.data(), password.size(), params.salt.data(),
                       params.opsLimit, static_cast<std::size_t>(params.memLimit),
                       crypto_pwhash_ALG_ARGON2ID13) == 0;
    return key;
}

[[noreturn]] void serve(int in, int out) {
    for (;;) {
        std::uint32_t length = 0;
        KdfParams params;
        std::string password;
        // Leaves quietly when the game closes its end. The length is checked before the resize, so
        // a bad one cannot cause a huge allocation.
        if (!readAll(in, &length, sizeof length) || length > kMaxPassword) ::_exit(0);
        password.resize(length);
        if (!readAll(in, password.data(), length) || !readAll(in, params.salt.data(), params.salt.size()) ||
            !readAll(in, &params.opsLimit, sizeof params.opsLimit) ||
            !readAll(in, &params.memLimit, sizeof params.memLimit))
            ::_exit(0);
        bool ok = false;
        std::array<unsigned char, 32> key = deriveHere(password, params, ok);
        sodium_memzero(password.data(), password.size());
        const unsigned char status = ok ? 1 : 0;
        // The key bytes are sent after a failure too: the reader takes 33 bytes either way, and
        // the next answer starts where it expects it.
        const bool sent = writeAll(out, &status, 1) && writeAll(out, key.data(), key.size());
        sodium_memzero(key.data(), key.size());
        if (!sent) ::_exit(0);
    }
}

}  // namespace

bool startHelper() {
    int request[2], answer[2];
    // Close-on-exec keeps these ends out of programs the game starts later; an inherited write end
    // would hide the end of file from the helper.
    if (::pipe2(request, O_CLOEXEC) != 0) return false;
    if (::pipe2(answer, O_CLOEXEC) != 0) {
        ::close(request[0]);
        ::close(request[1]);
        return false;
    }
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid < 0) {
        for (int fd : {request[0], request[1], answer[0], answer[1]}) ::close(fd);
        return false;
    }
    if (pid == 0) {
        // Ends with the game however the game ends; keeps none of its outputs open (a reader of the game's
        // output waits for every writer to close).
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // The death signal covers only a parent that dies after prctl(). If it died earlier, the
        // child already has another parent and must leave by itself.
        if (::getppid() != parent) ::_exit(0);
        const int null = ::open("/dev/null", O_RDWR);
        for (int fd : {0, 1, 2}) ::dup2(null, fd);
        ::close(request[1]);
        ::close(answer[0]);
        // Never returns, so the child does not run on into the game. Its copy of the request
        // pipe's write end had to be closed first, or its own read would never see end of file.
        serve(request[0], answer[1]);
    }
    ::close(request[0]);
    ::close(answer[1]);
    toHelper = request[1];
    fromHelper = answer[0];
    // A helper that died must not kill the game with SIGPIPE; its absence is handled below.
    ::signal(SIGPIPE, SIG_IGN);
    return true;
}

std::array<unsigned char, 32> derive(std::string_view password, const KdfParams& params) {
    {
        std::lock_guard<std::mutex> lock(helperMutex);
        // A password over the limit is derived in this process, because the helper would exit on
        // such a length.
        if (toHelper >= 0 && password.size() <= kMaxPassword) {
            const auto length = static_cast<std::uint32_t>(password.size());
            unsigned char status = 0;
            std::array<unsigned char, 32> key{};
            // The lock is held for the whole exchange, so requests from two threads cannot mix in
            // the pipe.
            if (writeAll(toHelper, &length, sizeof length) && writeAll(toHelper, password.data(), length) &&
                writeAll(toHelper, params.salt.data(), params.salt.size()) &&
                writeAll(toHelper, &params.opsLimit, sizeof params.opsLimit) &&
                writeAll(toHelper, &params.memLimit, sizeof params.memLimit) &&
                readAll(fromHelper, &status, 1) && readAll(fromHelper, key.data(), key.size())) {
                // A status of 0 is an answer from a working helper, so it is thrown as a failure
                // and the pipes stay open for the next request.
                if (status == 1) return key;
                throw std::runtime_error("deriving the save key failed (out of memory for " +
                                         std::to_string(params.memLimit) + " bytes?)");
            }
            // The helper is gone: derive here from now on.
            ::close(toHelper);
            ::close(fromHelper);
            toHelper = fromHelper = -1;
        }
    }
    bool ok = false;
    std::array<unsigned char, 32> key = deriveHere(password, params, ok);
    if (!ok)
        throw std::runtime_error("deriving the save key failed (out of memory for " +
                                 std::to_string(params.memLimit) + " bytes?)");
    return key;
}

}  // namespace gloam::key_derivation
