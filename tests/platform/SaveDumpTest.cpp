/*
 * Fills a data folder through SaveStore and Preferences, then runs the dump over it and compares
 * the whole text. The dump gets just the paths and the store settings, so it has to read
 * everything back from disk with the same password. A second test runs it on an empty folder, and
 * the last checks how key names are quoted.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "PlatformTestUtil.h"
#include "platform/Preferences.h"
#include "platform/SaveDump.h"

namespace gloam {
namespace {

TEST(SaveDump, PrintsEveryKeySortedThenThePreferences) {
    test::TempDir tmp;
    const DataPaths paths = DataPaths::forDataDir(tmp.path());
    const SaveStoreSettings settings{"lantern", KdfLimits::Minimum};
    {
        // The inner scope destroys the store and the preferences before the dump runs, so nothing
        // can come from their memory.
        SaveStore store;
        store.setDirectory(paths.saveDir);
        store.configure(settings);
        // Saved out of alphabetical order on purpose, "tut" first, so the sorted output cannot be
        // the order of saving.
        ASSERT_TRUE(store.save("tut", false));
        ASSERT_TRUE(store.save("curchkpnt", -1));
        ASSERT_TRUE(store.save("ads", true));
        ASSERT_TRUE(store.saveValue("setting", SavedValue{"settings",
                                                          {{"sound", true},
                                                           {"vibration", false},
                                                           {"vfx", true},
                                                           {"fog", true},
                                                           {"quality", 2},
                                                           {"coins", 0}}}));
        ASSERT_TRUE(store.saveValue("stick", SavedValue{"btnset",
                                                        {{"anchoredPosition", {0.1, -2.5, 0.0}},
                                                         {"scale", {150.0, 150.0, 0.0}},
                                                         {"transp", 0.5}}}));
        ASSERT_TRUE(store.save("odd key", 1));
        Preferences prefs;
        prefs.setFile(paths.preferencesFile);
        ASSERT_TRUE(prefs.setString("Language", "English"));
    }
    std::ostringstream out;
    ASSERT_EQ(runSaveDump(paths, settings, nullptr, out), 0);
    // Keys are sorted, but the fields inside a record keep the order they were saved in. "curlvl"
    // was not set and still prints, as 0.
    EXPECT_EQ(
        out.str(),
        "ads bool true\n"
        "curchkpnt int -1\n"
        "\"odd key\" int 1\n"
        "setting settings {\"sound\":true,\"vibration\":false,\"vfx\":true,\"fog\":true,\"quality\":2,"
        "\"coins\":0}\n"
        "stick btnset {\"anchoredPosition\":[0.1,-2.5,0.0],\"scale\":[150.0,150.0,0.0],\"transp\":0.5}\n"
        "tut bool false\n"
        "preference Language string \"English\"\n"
        "preference curlvl int 0\n");
}

// Dumping must leave no trace: no save folder, salt or preferences file may appear just because
// someone looked.
TEST(SaveDump, AnEmptyDataDirPrintsOnlyThePreferencesAndCreatesNothing) {
    test::TempDir tmp;
    std::ostringstream out;
    ASSERT_EQ(runSaveDump(DataPaths::forDataDir(tmp.path()), SaveStoreSettings{"lantern", KdfLimits::Minimum},
                          nullptr, out),
              0);
    EXPECT_EQ(out.str(), "preference Language string \"\"\npreference curlvl int 0\n");
    EXPECT_TRUE(test::fileNames(tmp.path()).empty());
}

// A space, a quote, a line break or an empty name would make the line's fields ambiguous, so such
// keys are printed as quoted, escaped strings. Non-ASCII letters do not need it and stay bare.
TEST(SaveDump, KeysThatWouldBreakTheLineAreQuoted) {
    EXPECT_EQ(dumpKey("ftime"), "ftime");
    EXPECT_EQ(dumpKey("ключ"), "ключ");
    EXPECT_EQ(dumpKey(""), "\"\"");
    EXPECT_EQ(dumpKey("a b"), "\"a b\"");
    EXPECT_EQ(dumpKey("a\nb"), "\"a\\nb\"");
    EXPECT_EQ(dumpKey("say\"hi\""), "\"say\\\"hi\\\"\"");
}

}  // namespace
}  // namespace gloam
