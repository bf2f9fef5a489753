/*
 * Tests a typed key-value store kept in an XML file: defaults, persistence, damaged files, refused
 * values and the process-wide instance. Persistence is checked by pointing a second store at the
 * same file, which stands for the next run and sees only what was written to disk. The fixture
 * captures reports as well, because bad data must give a default and a limited number of warnings.
 */
#include <gtest/gtest.h>

#include "PlatformTestUtil.h"
#include "platform/Preferences.h"

namespace gloam {
namespace {

class PreferencesTest : public ::testing::Test {
  protected:
    void SetUp() override { prefs.setFile(file); }
    // The order of the members matters: file is built from tmp, and destruction in reverse order
    // ends the store before the capture and the folder.
    test::TempDir tmp;
    std::filesystem::path file = tmp / "config" / "preferences.xml";
    test::ReportCapture reports;
    Preferences prefs;
};

TEST_F(PreferencesTest, NeverWrittenKeysReadAsEmptyAndZero) {
    EXPECT_EQ(prefs.getString("Language"), "");
    EXPECT_EQ(prefs.getInt("curlvl"), 0);
    // Reading alone must not create the file.
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_TRUE(reports.messages.empty());
}

TEST_F(PreferencesTest, ValuesPersistAcrossRuns) {
    ASSERT_TRUE(prefs.setString("Language", "English"));
    ASSERT_TRUE(prefs.setInt("curlvl", 3));
    // Overwrites the earlier value with text that is not ASCII and ends in a space, both of which
    // the file format could lose.
    ASSERT_TRUE(prefs.setString("Language", "中文 "));
    // The smallest int is written as a subtraction because 2147483648 does not fit an int before
    // the minus sign applies.
    ASSERT_TRUE(prefs.setInt("curlvl", -2147483647 - 1));
    Preferences nextRun;
    nextRun.setFile(file);
    EXPECT_EQ(nextRun.getString("Language"), "中文 ");
    EXPECT_EQ(nextRun.getInt("curlvl"), -2147483647 - 1);
}

TEST_F(PreferencesTest, AKeyWrittenAsTheOtherKindReadsAsZeroAndIsReportedOnce) {
    ASSERT_TRUE(prefs.setInt("Language", 5));
    ASSERT_TRUE(prefs.setString("curlvl", "3"));
    EXPECT_EQ(prefs.getString("Language"), "");
    EXPECT_EQ(prefs.getString("Language"), "");
    EXPECT_EQ(prefs.getInt("curlvl"), 0);
    // Three reads give two messages, one per key: the repeated read of Language adds none.
    EXPECT_EQ(reports.messages.size(), 2u);
}

TEST_F(PreferencesTest, ADamagedFileIsSetAsideAndTheStoreStartsEmpty) {
    std::filesystem::create_directories(file.parent_path());
    // The text breaks off inside a tag, as after an interrupted write.
    test::writeBytes(file, "<value format=\"1\" type=\"preferences\"><object><string name=\"Lang");
    EXPECT_EQ(prefs.getString("Language"), "");
    EXPECT_EQ(prefs.getInt("curlvl"), 0);
    // The damage is reported once although two keys were read.
    ASSERT_EQ(reports.messages.size(), 1u);
    EXPECT_NE(reports.messages[0].find("set aside"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(file.string() + ".bad"));
    // Setting the damaged file aside frees its name, so the next write creates a good one.
    ASSERT_TRUE(prefs.setString("Language", "Français"));
    Preferences nextRun;
    nextRun.setFile(file);
    EXPECT_EQ(nextRun.getString("Language"), "Français");
}

TEST_F(PreferencesTest, ValuesThatAreNotTextOrOutOfTheirRangeReadAsUnsetWithOneWarningEach) {
    const struct {
        const char* name;
        std::string xml;  // the members of the file's object
        const char* key;
    } cases[] = {
        {"invalid UTF-8", "<string name=\"Language\">\xff\xfe</string>", "Language"},
        {"invalid UTF-8 as hex", "<string name=\"Language\" hex=\"1\">c328</string>", "Language"},
        {"refused string", "<string name=\"Language\">Klingon</string>", "Language"},
        {"refused int", "<int name=\"curlvl\">-5</int>", "curlvl"},
    };
    std::filesystem::create_directories(file.parent_path());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Replaces the fixture's capture for this round only, so warnings are counted per case.
        test::ReportCapture local;
        test::writeBytes(file, "<value format=\"1\" type=\"preferences\"><object>" + c.xml +
                                   "<string name=\"other\">kept</string></object></value>");
        // A new store for each case, hiding the fixture's, so that no value or warning already
        // given carries over.
        Preferences prefs;
        prefs.setFile(file);
        // A check returns an empty string to accept a value or the reason for refusing it. The
        // checks are registered before the first read.
        prefs.expect("curlvl",
                     [](const OrderedJson& v) { return v.get<std::int64_t>() >= 0 ? "" : "negative"; });
        prefs.expect("Language",
                     [](const OrderedJson& v) { return v.get<std::string>() == "Klingon" ? "unknown" : ""; });
        for (int read = 0; read < 2; ++read) {
            EXPECT_EQ(prefs.getString(c.key), "");
            EXPECT_EQ(prefs.getInt(c.key), 0);
        }
        // Two rounds of two reads make four, but only two warnings. For the refused text,
        // getString rejects the value and getInt finds the wrong kind, and the second round adds
        // nothing.
        EXPECT_EQ(local.countContaining(std::string("\"") + c.key + "\""), 2u) << "once per kind asked for";
        EXPECT_EQ(prefs.getString("other"), "kept");
        // The store goes on working, and the next write is readable text.
        EXPECT_TRUE(prefs.setInt("curlvl", 3));
        Preferences nextRun;
        nextRun.setFile(file);
        EXPECT_EQ(nextRun.getInt("curlvl"), 3);
        // The write after a bad entry must also carry over its intact neighbour.
        EXPECT_EQ(nextRun.getString("other"), "kept");
    }
}

TEST_F(PreferencesTest, ResetForTestsPointsTheProcessWideStoreAtAFreshFile) {
    Preferences::resetForTests(file);
    ASSERT_TRUE(preferences().setInt("curlvl", 7));
    // Moving to another file must drop the values held in memory, so the key reads as 0. The 7
    // that returns afterwards can only come from the first file.
    Preferences::resetForTests(tmp / "other.xml");
    EXPECT_EQ(preferences().getInt("curlvl"), 0);
    Preferences::resetForTests(file);
    EXPECT_EQ(preferences().getInt("curlvl"), 7);
}

}  // namespace
}  // namespace gloam
