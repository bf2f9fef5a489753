#pragma once

#include "platform/DataPaths.h"

#include <filesystem>
#include <string>
#include <vector>

namespace gloam {

// One copy of the game per data folder. Two copies writing one folder would race on every key (and each
// would clear the other's half-written files), so the program takes an advisory lock (flock) on a lock file
// in each folder it writes and holds it for the whole run; the kernel drops it when the process ends,
// however it ends, so a crash never leaves a stale lock behind.
class DataFolderLock {
  public:
    enum class Outcome {
        Held,         // the folders are ours for the run
        HeldByOther,  // another running copy holds one of them: do not write anything
        Unwritable,   // a folder cannot be created or written: play on, nothing will be kept
    };

    static constexpr const char* kFileName = "gloamhold.lock";

    DataFolderLock() = default;
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    // Locks the folder holding the saves and the one holding the preferences (once when they are the
    // same). `why` receives the folder and the reason when the outcome is not Held.
    Outcome acquire(const DataPaths& paths, std::string& why);

  private:
    std::vector<int> fds_;
};

}  // namespace gloam
