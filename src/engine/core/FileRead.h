#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

namespace gloam {

// Raised for a path that exists but is not a regular file (a folder, a FIFO, a device, a socket), so a
// planted FIFO cannot block a read for ever nor /dev/zero fill memory. A std::system_error, so callers that
// leave a file alone on an operating-system failure treat it the same way; its message says what the path is.
class NotARegularFile : public std::system_error {
  public:
    NotARegularFile(const std::filesystem::path& file, const std::string& kind);
    const char* what() const noexcept override { return message_.c_str(); }

  private:
    std::string message_;
};

// The whole of a regular file, read without ever blocking on what stands at `file`: the path is checked
// before it is opened (a device is never opened), opened non-blocking, and checked again on the open file
// (the path may have been swapped in between). Returns nullopt when nothing is at the path. Throws
// NotARegularFile, std::length_error when the file is larger than `maxBytes` (also when it grows while read),
// and std::system_error naming the path on any other failure.
std::optional<std::string> readRegularFile(const std::filesystem::path& file, std::size_t maxBytes);

// readRegularFile for data the program cannot do without: every failure, a missing file too, becomes one
// `Error` (the caller's error type) reading "FILE: cannot read WHAT: REASON".
template <class Error>
std::string readRequiredFile(const std::filesystem::path& file, std::size_t maxBytes,
                             const std::string& what) {
    std::optional<std::string> text;
    try {
        text = readRegularFile(file, maxBytes);
    } catch (const std::exception& e) {
        throw Error(file.string() + ": cannot read " + what + ": " + e.what());
    }
    if (!text) throw Error(file.string() + ": cannot read " + what + ": no such file");
    return std::move(*text);
}

// What a file's mode is, in words ("a folder", "a FIFO", "a character device" ...).
std::string fileKindName(unsigned mode);

}  // namespace gloam
