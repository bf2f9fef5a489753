/*
 * Supplies platform tests with a folder that deletes itself, a recorder for reported problems and
 * small file helpers. Both classes acquire in the constructor and release in the destructor, so
 * clean-up also happens when a test returns early.
 */
#pragma once
// Shared helpers of the platform tests: a temporary folder and a capture of reported errors.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Log.h"

namespace gloam::test {

// Owns its folder. Copying is forbidden because the first copy destroyed would delete the folder
// under the other.
class TempDir {
  public:
    TempDir() {
        // mkdtemp replaces the six trailing X characters in place, so it needs a writable buffer,
        // and the final name is read back from it.
        std::string tmpl = (std::filesystem::temp_directory_path() / "gloam-platform-XXXXXX").string();
        if (::mkdtemp(tmpl.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        path_ = tmpl;
    }
    ~TempDir() {
        // The overload with an error code does not throw on a failed removal, which matters inside
        // a destructor.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

  private:
    std::filesystem::path path_;
};

// Collects logError/logWarning messages for the lifetime of the object.
class ReportCapture {
  public:
    ReportCapture() {
        // The handler holds this object's address, so it cannot be copied. Captures may nest, but
        // must end in reverse order for the right handler to return.
        previous_ = setDiagnosticHandler([this](Severity s, std::string_view m) {
            if (s != Severity::Info) messages.emplace_back(m);
        });
    }
    ~ReportCapture() { setDiagnosticHandler(previous_); }
    ReportCapture(const ReportCapture&) = delete;
    ReportCapture& operator=(const ReportCapture&) = delete;

    size_t countContaining(const std::string& text) const {
        size_t n = 0;
        // Counts messages that contain the text, not occurrences: two matches in one message add
        // 1.
        for (const auto& m : messages) n += m.find(text) != std::string::npos;
        return n;
    }
    std::vector<std::string> messages;

  private:
    DiagnosticHandler previous_;
};

inline std::string readBytes(const std::filesystem::path& p) {
    // A file that cannot be opened reads as an empty string.
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void writeBytes(const std::filesystem::path& p, const std::string& data) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << data;
}

// Every file name in a folder, sorted.
inline std::vector<std::string> fileNames(const std::filesystem::path& dir) {
    std::vector<std::string> out;
    std::error_code ec;
    // A missing folder yields an empty list instead of an exception.
    for (const auto& e : std::filesystem::directory_iterator(dir, ec))
        out.push_back(e.path().filename().string());
    // Directory iteration has no defined order, so sorting makes the result comparable.
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace gloam::test
