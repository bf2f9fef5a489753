/*
 * Prints a save folder and the two preferences as text, one line each. It works on its own store
 * and preferences, so damaged files are reported and set aside as in any load.
 */
#include "platform/SaveDump.h"

#include "platform/Preferences.h"

namespace gloam {

namespace {
std::string compact(const OrderedJson& j) {
    // Replace, not throw: a string with invalid UTF-8 must not end the dump.
    return j.dump(-1, ' ', false, OrderedJson::error_handler_t::replace);
}
}  // namespace

std::string dumpKey(const std::string& key) {
    bool plain = !key.empty();
    for (unsigned char c : key) {
        // Bytes above 0x7f stay plain, so a UTF-8 key is printed unquoted.
        if (c <= ' ' || c == '"' || c == '\\' || c == 0x7f) plain = false;
    }
    return plain ? key : compact(OrderedJson(key));
}

void writeSaveDump(SaveStore& store, Preferences& prefs, std::ostream& out) {
    for (const auto& [key, value] : store.entries()) {
        out << dumpKey(key) << ' ' << value.type << ' ' << compact(value.value) << '\n';
    }
    out << "preference Language string " << compact(OrderedJson(prefs.getString("Language"))) << '\n';
    out << "preference curlvl int " << prefs.getInt("curlvl") << '\n';
}

int runSaveDump(const DataPaths& paths, const SaveStoreSettings& settings,
                const std::function<void(Preferences&)>& expect, std::ostream& out) {
    SaveStore store;
    store.setDirectory(paths.saveDir);
    store.configure(settings);
    // An empty password leaves the store unconfigured, and its dump would pass for an empty save.
    if (!store.isConfigured()) return 1;
    Preferences prefs;
    prefs.setFile(paths.preferencesFile);
    if (expect) expect(prefs);
    writeSaveDump(store, prefs, out);
    out.flush();
    // The flush above makes a failed write show in the stream state first.
    return out ? 0 : 1;
}

}  // namespace gloam
