#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace gloam {

// Whole-file reads and crash-safe whole-file writes.
//
// A write goes to a fresh temporary file (".tmp-PID-N") in the target's folder, is flushed to the disk
// (fsync), renamed over the target and the folder is flushed, so a process killed (or a machine losing power)
// at any moment leaves either the old content or the new one, never a mix. All functions throw
// std::system_error naming the path on an operating-system failure.
namespace atomic_file {

// Replaces `target` with `data`. The folder must exist.
void write(const std::filesystem::path& target, std::string_view data);

// Creates `target` with `data` only if it does not exist yet (written and flushed under a temporary
// name, then hard-linked into place, so no reader ever sees a partial file). Returns false and
// leaves the existing file alone when another writer got there first.
bool createExclusive(const std::filesystem::path& target, std::string_view data);

// The file's bytes, or nullopt when it does not exist (see readRegularFile: anything but a regular
// file is refused without blocking). Throws std::length_error when the file is larger than
// `maxBytes`, so a stray huge file cannot exhaust memory.
std::optional<std::string> read(const std::filesystem::path& file, std::size_t maxBytes);

// Renames a bad file out of the way, keeping it for inspection: `NAME` becomes `NAME.bad`, or
// `NAME.bad-2`, `-3` ... when an earlier one is still there. Returns the new path.
std::filesystem::path setAside(const std::filesystem::path& file);

// True for the temporary files that write() creates; a kill between create and rename leaves them.
bool isTemporary(const std::filesystem::path& file);

// True for a temporary whose writer (the process id in its name) is still running: this one or another.
bool isOwnedByARunningProcess(const std::filesystem::path& file);

// Removes temporary files that an interrupted write left in `dir`, and only those: a temporary of a
// process still running may be about to be renamed into place.
void removeTemporaries(const std::filesystem::path& dir);

// Flushes the folder's entry list, so a rename or a removal in it survives a power loss.
void syncDirectory(const std::filesystem::path& dir);

}  // namespace atomic_file
}  // namespace gloam
