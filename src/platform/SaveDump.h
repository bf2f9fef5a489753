#pragma once

#include "platform/DataPaths.h"
#include "platform/SaveStore.h"

#include <functional>
#include <ostream>
#include <string>

namespace gloam {

class Preferences;

// `gloamhold --data-dir DIR --dump-save`: every saved key, decoded, one per line, sorted by key,
// then the two preferences:
//
//   ads bool true
//   curchkpnt int -1
//   setting settings {"sound":true,...}        records as compact JSON, fields in stored order
//   preference Language string "English"       strings JSON-quoted ("" when never written)
//   preference curlvl int 0
//
// A key is printed as it is unless it is empty or holds whitespace, '"', '\' or control
// characters; then it is JSON-quoted so each line still splits into three fields. Damaged key
// files are handled as in any load: reported on standard error and set aside.
void writeSaveDump(SaveStore& store, Preferences& prefs, std::ostream& out);

// Opens the folders of `paths` with their own store and preferences (the process-wide ones are
// left alone), configured from `settings`, with the game's preference checks applied by `expect`, and writes
// the dump. Returns the exit status.
int runSaveDump(const DataPaths& paths, const SaveStoreSettings& settings,
                const std::function<void(Preferences&)>& expect, std::ostream& out);

// The key as the dump prints it (see above).
std::string dumpKey(const std::string& key);

}  // namespace gloam
