/*
 * Exercises SaveStore on real files in temporary folders: exact round trips, encoding, damaged
 * files, lost salts, key names, process kills and write-behind saving. Many tests write with one
 * store and read with a new one, which stands for the next run of the game and has just the disk
 * to go by. The key depends on the password and on the salt kept in the save folder, so a store
 * has to be given its folder and configured before use. Faults show up as default values plus
 * captured reports, and the tests count those reports to prove that each fault is told once.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <chrono>
#include <cstdint>
#include <functional>
#include <limits>

#include "PlatformTestUtil.h"
#include "platform/Preferences.h"
#include "platform/SaveStore.h"
#include "platform/XmlSerializer.h"

namespace gloam {
namespace {

using test::readBytes;
using test::writeBytes;

// Gives the file name the store uses for a key: "k", two hex digits per byte, then ".sav". "ab"
// becomes "k6162.sav" and the empty key "k.sav". The loop takes unsigned chars because a byte such
// as 0xd0 would otherwise be negative and index outside the digits.
std::string hexName(const std::string& key) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out = "k";
    for (unsigned char c : key) {
        out += kDigits[c >> 4];
        out += kDigits[c & 15];
    }
    return out + ".sav";
}

// The folder is set before configure() because configure() may start deriving the key from that
// folder's salt. The minimum key-derivation limits keep the many stores made here quick to open.
void configureForTest(SaveStore& s, const std::filesystem::path& dir,
                      const std::string& password = "lantern") {
    s.setDirectory(dir);
    s.configure(Serializer::Xml, Encoder::Password, password, true, KdfLimits::Minimum);
}

// Each float is widened to double, which is exact, so narrowing it after a load must give the same
// bits back.
SavedValue layout(float x, float y, float transp) {
    return SavedValue{"btnset",
                      {{"anchoredPosition", {static_cast<double>(x), static_cast<double>(y), 0.0}},
                       {"scale", {150.0, 150.0, 0.0}},
                       {"transp", static_cast<double>(transp)}}};
}

// Member order matters: `dir` is built from `tmp`, so `tmp` must be declared first. Destruction
// runs the other way, so the store is gone before the capture and the folder.
class SaveStoreTest : public ::testing::Test {
  protected:
    // Configures the store but saves nothing, so at the start of a test the save folder does not
    // exist yet.
    void SetUp() override { configureForTest(store, dir); }
    std::filesystem::path fileOf(const std::string& key) const { return dir / hexName(key); }

    test::TempDir tmp;
    std::filesystem::path dir = tmp / "saves";
    test::ReportCapture reports;
    SaveStore store;
};

TEST_F(SaveStoreTest, EveryValueLoadsBackExactly) {
    for (bool b : {true, false}) {
        ASSERT_TRUE(store.save("ads", b));
        EXPECT_EQ(store.loadBool("ads"), b);
    }
    for (std::int32_t i :
         {0, -1, 1, 10, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()}) {
        ASSERT_TRUE(store.save("curchkpnt", i));
        EXPECT_EQ(store.loadInt("curchkpnt"), i);
    }
    // Includes negative zero, the smallest subnormal 1.4e-45 and the largest finite float, where
    // rounding or a flush to zero would show.
    for (float f : {0.1f, -0.0f, 1e-38f, 1.4e-45f, 3.4028235e38f, 1234567.9f, 0.33333334f}) {
        ASSERT_TRUE(store.saveValue("stick", layout(f, -f, f)));
        std::optional<SavedValue> back = store.loadValue("stick");
        ASSERT_TRUE(back);
        EXPECT_EQ(back->type, "btnset");
        EXPECT_EQ(back->value.dump(), layout(f, -f, f).value.dump());  // kinds and declared order
        float got = static_cast<float>(back->value["transp"].get<double>());
        // A bit comparison tells -0.0 from 0.0, which == does not.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(got), std::bit_cast<std::uint32_t>(f)) << f;
    }
    EXPECT_TRUE(reports.messages.empty());
}

TEST_F(SaveStoreTest, NeverSavedKeysReadAsZeroAndTouchNothing) {
    EXPECT_FALSE(store.loadBool("ads"));
    EXPECT_EQ(store.loadInt("lvls"), 0);
    EXPECT_FALSE(store.loadValue("setting"));
    EXPECT_FALSE(store.exists("ftime"));
    EXPECT_TRUE(store.entries().empty());
    // With no folder there is nothing to delete, and the call must not create one in order to find
    // that out.
    store.deleteAll();
    EXPECT_FALSE(std::filesystem::exists(dir)) << "reading must not create the save folder";
    EXPECT_TRUE(reports.messages.empty());
}

// Checks both sides of encoding: the text cannot be found in the file, and the same password in
// the same folder reads it from any later store.
TEST_F(SaveStoreTest, FilesAreEncodedAndBoundToThePassword) {
    ASSERT_TRUE(store.saveValue("setting", SavedValue{"settings", {{"sound", true}, {"coins", 4242}}}));
    std::string bytes = readBytes(fileOf("setting"));
    EXPECT_EQ(bytes.find("coins"), std::string::npos);
    EXPECT_EQ(bytes.find("4242"), std::string::npos);

    // Same folder, same password, another instance (a later run) reads it.
    SaveStore later;
    configureForTest(later, dir);
    EXPECT_EQ(later.loadValue("setting")->value["coins"], 4242);

    // Configuring again with the same password keeps working; another password no longer reads it.
    later.configure(Serializer::Xml, Encoder::Password, "lantern", true, KdfLimits::Minimum);
    EXPECT_TRUE(later.exists("setting"));
    // The folder and its salt stay the same and just the password changes, so the failed read
    // comes from the password alone.
    later.configure(Serializer::Xml, Encoder::Password, "willows", true, KdfLimits::Minimum);
    EXPECT_FALSE(later.exists("setting"));
    EXPECT_EQ(reports.countContaining("failed authentication"), 1u);
}

TEST_F(SaveStoreTest, EncodingOffWritesPlainXml) {
    SaveStore plain;
    plain.setDirectory(tmp / "plain");
    // The `false` switches encoding off although a password is given, so the file is the
    // serializer's plain text and can be compared whole.
    plain.configure(Serializer::Xml, Encoder::Password, "lantern", false, KdfLimits::Minimum);
    ASSERT_TRUE(plain.save("lvls", 3));
    EXPECT_EQ(readBytes(tmp / "plain" / hexName("lvls")),
              "<value format=\"1\" type=\"int\"><int>3</int></value>");
    EXPECT_EQ(plain.loadInt("lvls"), 3);
    EXPECT_FALSE(std::filesystem::exists(tmp / "plain" / "key.salt")) << "no key is needed without encoding";
}

// deleteAll() removes the saved keys and nothing else. Files set aside as bad, both salt files and
// the preferences beside the folder have to survive it.
TEST_F(SaveStoreTest, ExistsAndDeleteAllKeepSaltSetAsideFilesAndPreferences) {
    Preferences prefs;
    prefs.setFile(tmp / "preferences.xml");
    ASSERT_TRUE(prefs.setString("Language", "Deutsch"));
    ASSERT_TRUE(prefs.setInt("curlvl", 4));

    for (const char* key : {"ftime", "lvls", "curcoins"}) ASSERT_TRUE(store.save(key, 1));
    ASSERT_TRUE(store.save("tut", true));
    // Written past the store, straight to the key's path, to play a damaged file without having
    // saved that key.
    writeBytes(fileOf("broken"), "junk");
    EXPECT_FALSE(store.exists("broken"));  // sets it aside
    EXPECT_TRUE(store.exists("ftime"));
    EXPECT_TRUE(store.exists("tut"));

    store.deleteAll();
    for (const char* key : {"ftime", "lvls", "curcoins", "tut"}) EXPECT_FALSE(store.exists(key)) << key;
    EXPECT_TRUE(store.entries().empty());
    // The full listing proves both halves at once: no key file is left, and nothing that should
    // stay has gone.
    EXPECT_EQ(test::fileNames(dir),
              (std::vector<std::string>{hexName("broken") + ".bad", "key.salt", "key.salt.copy"}));

    // A new object has to read the file, so this checks the disk and not values still held by
    // `prefs`.
    Preferences nextRun;
    nextRun.setFile(tmp / "preferences.xml");
    EXPECT_EQ(nextRun.getString("Language"), "Deutsch");
    EXPECT_EQ(nextRun.getInt("curlvl"), 4);

    ASSERT_TRUE(store.save("ftime", 1));  // the store goes on after delete all
    EXPECT_EQ(store.loadInt("ftime"), 1);
}

// Each way a key file can go bad is reported once, set aside with its bytes and reads as never
// saved; the store keeps working for that key afterwards.
TEST(SaveStoreDamage, BadFilesAreReportedOnceSetAsideAndTheGameGoesOn) {
    // `damage` gets the valid file's bytes and edits or replaces them. The test then writes the
    // result back as the file that the next run finds. It also gets the folder, because some cases
    // need a second store to make their bytes.
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path& dir, std::string& bytes)> damage;
    };
    const Case cases[] = {
        {"flipped header byte", [](auto&, std::string& b) { b[0] ^= 0x01; }},
        {"flipped nonce byte", [](auto&, std::string& b) { b[10] ^= 0x80; }},
        {"flipped ciphertext byte", [](auto&, std::string& b) { b[b.size() / 2] ^= 0x20; }},
        {"flipped tag byte", [](auto&, std::string& b) { b.back() ^= 0x01; }},
        {"truncated to nothing", [](auto&, std::string& b) { b.clear(); }},
        {"truncated to the header", [](auto&, std::string& b) { b.resize(5); }},
        {"truncated by one byte", [](auto&, std::string& b) { b.pop_back(); }},
        {"grown by one byte", [](auto&, std::string& b) { b.push_back('x'); }},
        {"another password",
         [](const std::filesystem::path& d, std::string& b) {
             // Overwrites the same key in the same folder, so the salt matches and just the
             // password differs.
             SaveStore other;
             configureForTest(other, d, "willows");
             ASSERT_TRUE(other.saveValue("setting", SavedValue{"settings", {{"coins", 9}}}));
             b = readBytes(d / hexName("setting"));
         }},
        {"copied from another key",
         [](const std::filesystem::path& d, std::string& b) {
             // These bytes decode correctly under their own key name, so the case passes only if
             // the key's name is part of what is authenticated. Otherwise one save could be copied
             // over another.
             SaveStore same;
             configureForTest(same, d);
             ASSERT_TRUE(same.saveValue("jumpbtn", layout(1, 2, 0.5f)));
             b = readBytes(d / hexName("jumpbtn"));
         }},
        {"copied from another install (same password, other salt)",
         [](const std::filesystem::path& d, std::string& b) {
             // A sibling folder gets a salt of its own, so the same password gives a different
             // encryption key there.
             SaveStore elsewhere;
             configureForTest(elsewhere, d.parent_path() / "elsewhere");
             ASSERT_TRUE(elsewhere.saveValue("setting", SavedValue{"settings", {{"coins", 9}}}));
             b = readBytes(d.parent_path() / "elsewhere" / hexName("setting"));
         }},
        {"plain XML where encoding is on",
         [](auto&, std::string& b) {
             // Valid XML, but with encoding on it must be refused and not read as a fallback.
             b = XmlSerializer::write(SavedValue{"settings", {{"coins", 1}}});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir tmp;
        const auto dir = tmp / "saves";
        SaveStore store;
        configureForTest(store, dir);
        ASSERT_TRUE(store.saveValue("setting", SavedValue{"settings", {{"coins", 100}}}));
        const auto file = dir / hexName("setting");
        std::string bytes = readBytes(file);
        // `bytes` keeps the damaged content, which is compared with the set-aside copy further
        // down.
        c.damage(dir, bytes);
        writeBytes(file, bytes);

        // The capture starts after the damage is done, so anything the helper stores reported is
        // not counted.
        test::ReportCapture reports;
        SaveStore nextRun;  // a fresh run meets the damaged file
        configureForTest(nextRun, dir);
        // Takes every way of reading in turn. The first one meets the damage, reports it and moves
        // the file, so the later ones find no file and stay silent.
        EXPECT_FALSE(nextRun.exists("setting"));
        EXPECT_FALSE(nextRun.loadValue("setting"));
        EXPECT_EQ(nextRun.loadInt("setting"), 0);
        auto all = nextRun.entries();
        EXPECT_TRUE(std::none_of(all.begin(), all.end(), [](auto& e) { return e.first == "setting"; }));
        // The conditional avoids reading messages[0] when the assertion fails because the list is
        // empty.
        ASSERT_EQ(reports.messages.size(), 1u) << (reports.messages.empty() ? "" : reports.messages[0]);
        EXPECT_NE(reports.messages[0].find("\"setting\""), std::string::npos) << reports.messages[0];
        EXPECT_NE(reports.messages[0].find(".bad"), std::string::npos) << reports.messages[0];
        EXPECT_FALSE(std::filesystem::exists(file));
        // The copy must match byte for byte, so that whatever can still be recovered from it is
        // not lost.
        EXPECT_EQ(readBytes(file.string() + ".bad"), bytes) << "set aside, not deleted";

        // The moved file leaves the name free, so the same store can save and load that key again
        // without a restart.
        ASSERT_TRUE(nextRun.saveValue("setting", SavedValue{"settings", {{"coins", 7}}}));
        EXPECT_EQ(nextRun.loadValue("setting")->value["coins"], 7);
    }
}

TEST_F(SaveStoreTest, SecondDamageOfAKeyKeepsTheFirstSetAsideCopy) {
    // The junk is written before any save, so the folder has to be made by hand.
    std::filesystem::create_directories(dir);
    for (const char* junk : {"first", "second"}) {
        writeBytes(fileOf("lvls"), junk);
        EXPECT_EQ(store.loadInt("lvls"), 0);
    }
    // The first copy keeps the plain ".bad" name and later ones get a number, so the second damage
    // becomes ".bad-2" and overwrites nothing.
    EXPECT_EQ(readBytes(fileOf("lvls").string() + ".bad"), "first");
    EXPECT_EQ(readBytes(fileOf("lvls").string() + ".bad-2"), "second");
    EXPECT_EQ(reports.messages.size(), 2u);
}

// The salt is kept twice, and without it no save can be decoded. Every round harms one of the two
// files and expects the next run to read the old value and leave both files whole again. Because
// each round repairs what it broke, the next one starts from a good pair.
TEST_F(SaveStoreTest, AMissingOrDamagedSaltIsRestoredFromItsCopyAndNamed) {
    ASSERT_TRUE(store.save("lvls", 2));
    const std::string good = readBytes(dir / "key.salt");
    ASSERT_EQ(readBytes(dir / "key.salt.copy"), good);
    struct Case {
        const char* name;
        std::function<void()> damage;
    };
    // 32 hex digits, that is 16 bytes, so the salt part is well formed and the limits are what
    // gets the line refused.
    const std::string kHex = "00112233445566778899aabbccddeeff";
    for (const Case& c : std::vector<Case>{
             {"original deleted", [&] { std::filesystem::remove(dir / "key.salt"); }},
             {"original garbage", [&] { writeBytes(dir / "key.salt", "garbage"); }},
             // Sixteen passes and 1 GiB: a start of seconds and a gigabyte, never written by the game.
             {"absurd limits",
              [&] { writeBytes(dir / "key.salt", "gloamhold-kdf 1 argon2id13 16 1073741824 " + kHex); }},
             {"copy deleted", [&] { std::filesystem::remove(dir / "key.salt.copy"); }},
             {"copy damaged", [&] { writeBytes(dir / "key.salt.copy", "x"); }},
         }) {
        SCOPED_TRACE(c.name);
        c.damage();
        // A capture for each round lets the count below start from zero.
        test::ReportCapture local;
        SaveStore nextRun;
        configureForTest(nextRun, dir);
        // Loading needs the key, so by the time it returns the salt has been checked and the pair
        // repaired.
        EXPECT_EQ(nextRun.loadInt("lvls"), 2);
        EXPECT_EQ(readBytes(dir / "key.salt"), good);
        EXPECT_EQ(readBytes(dir / "key.salt.copy"), good);
        EXPECT_FALSE(std::filesystem::exists(fileOf("lvls").string() + ".bad"));
        // A copy that is merely absent is written again without a word. The other four cases each
        // name the file once, so the expected count is 0 for this one and 1 for the rest.
        const bool copyWasDeleted = std::string(c.name) == "copy deleted";
        EXPECT_EQ(local.countContaining("key.salt"), copyWasDeleted ? 0u : 1u);
    }
}

// With no usable salt the store can neither read the old keys nor write new ones. It leaves the
// files as they are, and they can be read again once the salt is put back.
TEST_F(SaveStoreTest, WithBothSaltFilesLostTheKeysWaitUntouchedForTheSaltsReturn) {
    ASSERT_TRUE(store.save("lvls", 2));
    const std::string good = readBytes(dir / "key.salt");
    // The line has the right shape but asks for 1099511627776 bytes, 1 TiB, of memory. It has to
    // be turned down before anything of that size is tried.
    writeBytes(dir / "key.salt",
               "gloamhold-kdf 1 argon2id13 1 1099511627776 00112233445566778899aabbccddeeff\n");
    std::filesystem::remove(dir / "key.salt.copy");
    {
        test::ReportCapture local;
        SaveStore lostRun;
        configureForTest(lostRun, dir);
        // The value reads as 0 without the file being judged damaged. Setting it aside here would
        // take good data out of place for a fault in the salt.
        EXPECT_EQ(lostRun.loadInt("lvls"), 0);
        EXPECT_FALSE(lostRun.save("lvls", 9)) << "a save with a new salt would strand the old keys";
        EXPECT_FALSE(lostRun.save("tut", true));
        // One load and two saves have failed by now, yet the lost salt is reported once.
        ASSERT_EQ(local.messages.size(), 1u);
        EXPECT_NE(local.messages[0].find((dir / "key.salt").string() + " is damaged"), std::string::npos)
            << local.messages[0];
        EXPECT_TRUE(std::filesystem::exists(fileOf("lvls")));
        EXPECT_FALSE(std::filesystem::exists(fileOf("lvls").string() + ".bad"));
    }
    writeBytes(dir / "key.salt", good);
    // A new store is used because it looks at the salt afresh and so finds the restored file.
    SaveStore restoredRun;
    configureForTest(restoredRun, dir);
    EXPECT_EQ(restoredRun.loadInt("lvls"), 2);

    // Clearing every key is the way out without the salt: a fresh one is made, the lost one kept aside.
    writeBytes(dir / "key.salt", "garbage");
    std::filesystem::remove(dir / "key.salt.copy");
    SaveStore clearingRun;
    configureForTest(clearingRun, dir);
    // With the old keys gone, a new salt no longer strands anything, so the save that follows is
    // accepted.
    clearingRun.deleteAll();
    ASSERT_TRUE(clearingRun.save("lvls", 3));
    EXPECT_EQ(clearingRun.loadInt("lvls"), 3);
    EXPECT_EQ(readBytes(dir / "key.salt.bad"), "garbage");
}

// A folder with saves has its key derived on a worker from configure() on; what it finds is the same, and a
// repair it made is reported once, on the caller's thread.
TEST_F(SaveStoreTest, AKeyDerivedAheadReadsAndReportsAsOneDerivedOnFirstUse) {
    ASSERT_TRUE(store.save("lvls", 6));
    // With the original gone, deriving the key has to go through the copy, which gives the worker
    // a repair to report.
    std::filesystem::remove(dir / "key.salt");
    {
        test::ReportCapture local;
        SaveStore ahead;
        configureForTest(ahead, dir);
        EXPECT_EQ(local.messages.size(), 0u) << "nothing reported from the worker";
        // The first use collects the worker's result, and this is where the held-back report comes
        // out.
        EXPECT_EQ(ahead.loadInt("lvls"), 6);
        EXPECT_EQ(local.countContaining("restored from its copy"), 1u);
        // The changed value, 7 in place of 6, is what the last check of this test looks for.
        ASSERT_TRUE(ahead.save("lvls", 7));
    }
    SaveStore elsewhere;  // pointed at another folder after configure: the worker's key is not used there
    configureForTest(elsewhere, dir);
    // The key being derived belongs to the salt in `dir`. The other folder has no salt yet and
    // must get a key of its own.
    elsewhere.setDirectory(tmp / "other");
    EXPECT_EQ(elsewhere.loadInt("lvls"), 0);
    ASSERT_TRUE(elsewhere.save("lvls", 1));
    // Going back must pick up the first folder's key again, and the 7 proves that it is the right
    // one.
    elsewhere.setDirectory(dir);
    EXPECT_EQ(elsewhere.loadInt("lvls"), 7);
}

TEST_F(SaveStoreTest, KeysWithControlCharactersPrintEscapedAndWhole) {
    // The length is given because the zero byte would end a plain C string early. "end" is added
    // separately because its "e" would otherwise be read as another hex digit of \x1b.
    const std::string key = std::string("lv\0ls\n\x1b", 7) + "end";
    ASSERT_TRUE(store.save(key, 3));
    // Asking for a bool where an int is stored is a simple way to get a report that quotes the
    // key.
    EXPECT_FALSE(store.loadBool(key));
    ASSERT_EQ(reports.messages.size(), 1u);
    EXPECT_NE(reports.messages[0].find("key \"lv\\u0000ls\\n\\u001bend\" holds a int"), std::string::npos)
        << reports.messages[0];
}

// The limits are written in the salt file, and other limits would give another key. The folder's
// own values therefore win over the setting, or raising it would lock the player out of existing
// saves.
TEST_F(SaveStoreTest, KdfLimitsSettingOnlyAppliesToNewFolders) {
    ASSERT_TRUE(store.save("lvls", 5));
    const std::string saltBefore = readBytes(dir / "key.salt");
    SaveStore laterRun;  // the setting was raised; the folder keeps its own limits
    laterRun.setDirectory(dir);
    laterRun.configure(Serializer::Xml, Encoder::Password, "lantern", true, KdfLimits::Sensitive);
    EXPECT_EQ(laterRun.loadInt("lvls"), 5);
    EXPECT_EQ(readBytes(dir / "key.salt"), saltBefore);
}

// A mismatch returns the default and leaves the file alone, so a later load with the right type
// still works. Asking again in the wrong way adds no second report.
TEST_F(SaveStoreTest, WrongTypesReadAsNeverSavedAndAreReportedOnce) {
    ASSERT_TRUE(store.save("lvls", 3));
    EXPECT_FALSE(store.loadBool("lvls"));
    EXPECT_FALSE(store.loadBool("lvls"));
    ASSERT_TRUE(store.save("ads", true));
    EXPECT_EQ(store.loadInt("ads"), 0);
    EXPECT_EQ(reports.countContaining("\"lvls\" holds a int, not a bool"), 1u);
    EXPECT_EQ(reports.countContaining("\"ads\" holds a bool, not a int"), 1u);
    EXPECT_EQ(reports.messages.size(), 2u);
    EXPECT_EQ(store.loadInt("lvls"), 3) << "a type mismatch is not damage: the file stays";
}

TEST_F(SaveStoreTest, RefusesValuesThatContradictTheirType) {
    std::vector<std::string> saved;
    // The observer records which saves were accepted. It must hear of "f" and of none of the
    // refused ones.
    store.setSaveObserver([&](const std::string& key) { saved.push_back(key); });
    // The refusals, in order: a fraction tagged int, 2^40 which does not fit 32 bits, a number
    // tagged bool, an empty type name, and binary data inside a record. Each is reported, which
    // makes the 5 counted below.
    EXPECT_FALSE(store.saveValue("a", SavedValue{"int", 1.5}));
    EXPECT_FALSE(store.saveValue("b", SavedValue{"int", std::int64_t{1} << 40}));
    EXPECT_FALSE(store.saveValue("c", SavedValue{"bool", 1}));
    EXPECT_FALSE(store.saveValue("d", SavedValue{"", true}));
    EXPECT_FALSE(store.saveValue("e", SavedValue{"settings", OrderedJson::binary({1, 2})}));
    EXPECT_TRUE(store.saveValue("f", SavedValue{"int", -5}));
    EXPECT_EQ(saved, std::vector<std::string>{"f"});
    EXPECT_EQ(reports.messages.size(), 5u);
    // A refused save must leave nothing behind, so the key still reads as absent.
    EXPECT_FALSE(store.exists("a"));
}

// Keys are arbitrary bytes, and the hex file names keep separators, dots and control characters
// out of the path. The same encoding can be reversed, which is how entries() gets the original
// keys back.
TEST_F(SaveStoreTest, KeyNamesStayInsideTheFolderAndComeBackFromEntries) {
    const std::vector<std::string> keys = {"",
                                           "..",
                                           "../../escape",
                                           "/absolute",
                                           "a/b",
                                           "a\\b",
                                           " spaced key ",
                                           "ключ",
                                           "日本語",
                                           "tab\tnl\n",
                                           std::string("nul\0key", 7),
                                           std::string(SaveStore::kMaxKeyBytes, 'x')};
    for (size_t i = 0; i < keys.size(); ++i)
        ASSERT_TRUE(store.save(keys[i], static_cast<std::int32_t>(i))) << keys[i];

    // The parent folder is listed, so a key such as "../../escape" that climbed one level up would
    // show here as an extra name.
    EXPECT_EQ(test::fileNames(tmp.path()), std::vector<std::string>{"saves"});
    auto all = store.entries();
    ASSERT_EQ(all.size(), keys.size());
    std::vector<std::string> sorted = keys;
    // std::string compares characters as unsigned bytes, so the non-ASCII keys sort after the
    // ASCII ones. entries() has to return the same order.
    std::sort(sorted.begin(), sorted.end());
    for (size_t i = 0; i < all.size(); ++i) {
        EXPECT_EQ(all[i].first, sorted[i]);
        // Every key was saved with its position in `keys` as the value, so finding the key again
        // gives the number it must hold.
        auto index = std::find(keys.begin(), keys.end(), all[i].first) - keys.begin();
        EXPECT_EQ(all[i].second, (SavedValue{"int", index}));
    }
    // One byte above the limit is refused with a report, while the key of exactly kMaxKeyBytes was
    // accepted above.
    EXPECT_FALSE(store.save(std::string(SaveStore::kMaxKeyBytes + 1, 'x'), 1));
    EXPECT_EQ(reports.countContaining("allowed"), 1u);
}

// Before configure() each call returns its default or false. They share a single report, which
// names the first call made, here save("ftime").
TEST(SaveStoreUnconfigured, EveryAccessIsHarmlessAndReportedOnce) {
    test::TempDir tmp;
    test::ReportCapture reports;
    SaveStore store;
    store.setDirectory(tmp / "saves");
    EXPECT_FALSE(store.save("ftime", 1));
    EXPECT_FALSE(store.exists("ftime"));
    EXPECT_FALSE(store.loadBool("ads"));
    EXPECT_EQ(store.loadInt("lvls"), 0);
    EXPECT_FALSE(store.loadValue("setting"));
    EXPECT_TRUE(store.entries().empty());
    store.deleteAll();
    // An empty password leaves the store unconfigured and adds the second and last report.
    store.configure(Serializer::Xml, Encoder::Password, "", true, KdfLimits::Minimum);
    EXPECT_FALSE(store.isConfigured()) << "an empty password is refused";
    EXPECT_FALSE(store.save("ftime", 1));
    ASSERT_EQ(reports.messages.size(), 2u);
    EXPECT_NE(reports.messages[0].find("before configure() (first call: save(\"ftime\"))"),
              std::string::npos);
    EXPECT_NE(reports.messages[1].find("empty password"), std::string::npos);
    // Neither the refused saves nor deleteAll() may create the folder.
    EXPECT_FALSE(std::filesystem::exists(tmp / "saves"));
}

TEST(SaveStoreProcessWide, ResetForTestsGivesAFreshUnconfiguredStoreInTheFolder) {
    test::TempDir a, b;
    test::ReportCapture reports;
    // The reference is taken before the reset and used after it, so resetting has to renew the
    // object in place and not replace it.
    SaveStore& store = saveStore();
    SaveStore::resetForTests(a.path());
    store.configure(Serializer::Xml, Encoder::Password, "lantern", true, KdfLimits::Minimum);
    ASSERT_TRUE(saveStore().save("ftime", 1));
    EXPECT_TRUE(std::filesystem::exists(a / hexName("ftime")));

    SaveStore::resetForTests(b.path());
    EXPECT_EQ(&saveStore(), &store);
    EXPECT_FALSE(store.isConfigured());
    EXPECT_FALSE(store.exists("ftime"));
    // The old password is forgotten with the reset, so exists() above counts as a call before
    // configure() and is reported.
    EXPECT_EQ(reports.countContaining("before configure()"), 1u);
    store.configure(SaveStoreSettings{"lantern", KdfLimits::Minimum});
    // The key was saved in the first folder. It must not show up here through anything the store
    // remembered.
    EXPECT_FALSE(store.exists("ftime"));
    EXPECT_EQ(store.directory(), b.path());
}

// A child saves one key over and over, alternating two values of different sizes, and is killed at
// varied moments; the parent must always find one whole value.
TEST(SaveStoreCrash, KillingASaveAtAnyMomentLeavesTheOldOrTheNewValue) {
    // Two complete values are the only allowed outcomes, so the parent needs both of them for the
    // comparison.
    const SavedValue a = layout(1.5f, 2.5f, 0.25f);
    SavedValue b = layout(-3.0f, 4.0f, 1.0f);
    b.value["extra"] = std::string(300, 'b');  // a torn write would show as a bad length or tag
    // The delays run from 0.2 ms to 50 ms, so that kills can land while the child is still
    // starting as well as in the middle of its saves.
    const int delaysUs[] = {200, 900, 2500, 4000, 7000, 11000, 16000, 23000, 35000, 50000};
    for (int delay : delaysUs) {
        SCOPED_TRACE(delay);
        test::TempDir tmp;
        const auto dir = tmp / "saves";
        {
            // The first value is on disk before the fork, so even a child killed before its first
            // write leaves something to find.
            SaveStore first;
            configureForTest(first, dir);
            ASSERT_TRUE(first.saveValue("setting", a));
        }
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            SaveStore writer;
            configureForTest(writer, dir);
            // The 20 s limit ends the child by itself should the parent fail before it sends the
            // kill.
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            for (unsigned i = 0; std::chrono::steady_clock::now() < until; ++i) {
                // Starts with `b` when i is 0, so the first write already differs from the value
                // the parent saved.
                writer.saveValue("setting", i % 2 ? a : b);
            }
            ::_exit(0);
        }
        ::usleep(static_cast<useconds_t>(delay));
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // Confirms that the child died from the signal. Had it left its loop and exited, no save
        // would have been interrupted.
        ASSERT_TRUE(WIFSIGNALED(status));

        test::ReportCapture reports;
        SaveStore after;
        configureForTest(after, dir);
        // The load runs before any new save, so it sees the folder just as the kill left it.
        std::optional<SavedValue> v = after.loadValue("setting");
        ASSERT_TRUE(v);
        EXPECT_TRUE(*v == a || *v == b);
        EXPECT_TRUE(reports.messages.empty()) << reports.messages.front();
        // The next save clears what the killed write left behind.
        ASSERT_TRUE(after.save("ftime", 1));
        for (const auto& name : test::fileNames(dir)) EXPECT_FALSE(name.starts_with(".tmp-")) << name;
    }
}

// Another copy's write in flight (or one of this process's) must survive a clean-up; only what a dead
// writer left, or a name no writer makes, goes.
TEST(SaveStoreCrash, CleanUpRemovesOnlyTemporariesNoRunningProcessCanOwn) {
    test::TempDir tmp;
    const auto dir = tmp / "saves";
    std::filesystem::create_directories(dir);
    // A child that exits at once provides a process id that was real and is now free. waitpid()
    // must come before the id is used, because an exited child keeps its id until it is collected.
    pid_t dead = ::fork();
    ASSERT_GE(dead, 0);
    if (dead == 0) ::_exit(0);
    ASSERT_EQ(::waitpid(dead, nullptr, 0), dead);
    // The number after ".tmp-" is the writer's process id. This process and its parent are both
    // running, so their files may still be in use and have to stay.
    const std::string mine = ".tmp-" + std::to_string(::getpid()) + "-9";
    const std::string parent = ".tmp-" + std::to_string(::getppid()) + "-3";
    const std::string gone = ".tmp-" + std::to_string(dead) + "-1";
    // ".tmp-stray" carries no process id, so no writer can be using it and it goes along with the
    // dead child's file.
    for (const auto& name : {mine, parent, gone, std::string(".tmp-stray")}) writeBytes(dir / name, "x");
    SaveStore store;
    configureForTest(store, dir);
    // The save is what triggers the clean-up. Until then all four files are still there.
    ASSERT_TRUE(store.save("ftime", 1));
    const auto names = test::fileNames(dir);
    EXPECT_EQ(std::count(names.begin(), names.end(), mine), 1);
    EXPECT_EQ(std::count(names.begin(), names.end(), parent), 1);
    EXPECT_EQ(std::count(names.begin(), names.end(), gone), 0);
    EXPECT_EQ(std::count(names.begin(), names.end(), ".tmp-stray"), 0);
}

// A FIFO would block open() for ever and a device read without end; each is named for what it is and left.
TEST(SaveStoreFiles, AnythingButARegularFileIsRefusedWithoutBlockingAndLeftInPlace) {
    test::TempDir tmp;
    const auto dir = tmp / "saves";
    {
        SaveStore first;
        configureForTest(first, dir);
        ASSERT_TRUE(first.save("lvls", 4));
        ASSERT_TRUE(first.save("ftime", 1));
    }
    // `plant` puts something that is not a regular file at a path, and `kind` is the wording the
    // report must use for it.
    const struct {
        const char* name;
        std::function<void(const std::filesystem::path&)> plant;
        const char* kind;
    } cases[] = {
        {"FIFO", [](const auto& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, "is a FIFO"},
        {"symlink to a device", [](const auto& p) { std::filesystem::create_symlink("/dev/zero", p); },
         "is a character device"},
        {"folder", [](const auto& p) { std::filesystem::create_directory(p); }, "is a folder"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto key = dir / hexName("ftime");
        // Clears what the round before left at this path. For a symlink this removes the link and
        // not the device it points to.
        std::filesystem::remove_all(key);
        c.plant(key);
        test::ReportCapture reports;
        SaveStore run;
        configureForTest(run, dir);
        EXPECT_EQ(run.loadInt("ftime"), 0);
        // The odd entry affects its own key alone, and the other key still loads.
        EXPECT_EQ(run.loadInt("lvls"), 4);
        ASSERT_EQ(reports.messages.size(), 1u);
        EXPECT_NE(reports.messages[0].find(c.kind), std::string::npos) << reports.messages[0];
        // Damaged files are moved to ".bad", but these are left where they stand.
        EXPECT_FALSE(std::filesystem::exists(key.string() + ".bad"));

        // In place of the salt, the copy stands in.
        std::filesystem::remove(dir / "key.salt");
        c.plant(dir / "key.salt");
        SaveStore saltRun;
        configureForTest(saltRun, dir);
        EXPECT_EQ(saltRun.loadInt("lvls"), 4);
        // The same capture runs through the whole round, so the counts add up: 1 for the key, 2
        // with the salt, 3 with the preferences.
        EXPECT_EQ(reports.countContaining(c.kind), 2u);
        // Puts a regular salt file back in place, so that the next round starts from a whole pair.
        std::filesystem::remove_all(dir / "key.salt");
        std::filesystem::copy_file(dir / "key.salt.copy", dir / "key.salt");

        // Preferences reads its file under the same rule, so it returns 0 with a report and does
        // not hang on the FIFO.
        Preferences prefs;
        std::filesystem::remove_all(tmp / "preferences.xml");
        c.plant(tmp / "preferences.xml");
        prefs.setFile(tmp / "preferences.xml");
        EXPECT_EQ(prefs.getInt("curlvl"), 0);
        EXPECT_EQ(reports.countContaining(c.kind), 3u);
    }
}

// The password is required and must be a string with something in it. "kdf" may be left out, which
// gives Interactive, but an unknown name or a number is refused.
TEST(SaveStoreSettingsTest, ReadsPasswordAndKdfFromTheSettingsFile) {
    auto s =
        SaveStoreSettings::fromSettings(nlohmann::json::parse(R"({"saveStore":{"password":"lantern"}})"));
    EXPECT_EQ(s.password, "lantern");
    EXPECT_EQ(s.kdf, KdfLimits::Interactive);
    s = SaveStoreSettings::fromSettings(
        nlohmann::json::parse(R"({"saveStore":{"password":"lantern","kdf":"minimum"}})"));
    EXPECT_EQ(s.kdf, KdfLimits::Minimum);

    // Each faulty file is paired with a part of the message it must cause, so the text has to name
    // the setting at fault.
    const std::pair<const char*, const char*> bad[] = {
        {R"({})", "\"saveStore\" is missing"},
        {R"([])", "\"saveStore\" is missing"},
        {R"({"saveStore":"lantern"})", "must be an object"},
        {R"({"saveStore":{}})", "saveStore.password"},
        {R"({"saveStore":{"password":""}})", "saveStore.password"},
        {R"({"saveStore":{"password":7}})", "saveStore.password"},
        {R"({"saveStore":{"password":"lantern","kdf":"fast"}})", "saveStore.kdf\" is fast"},
        {R"({"saveStore":{"password":"lantern","kdf":2}})", "saveStore.kdf\" is 2"},
    };
    for (const auto& [json, fault] : bad) {
        // Caught by hand and not with EXPECT_THROW, because the message has to be checked as well
        // as the type.
        try {
            SaveStoreSettings::fromSettings(nlohmann::json::parse(json));
            // Reached when nothing was thrown, which means that a faulty file was accepted.
            ADD_FAILURE() << "accepted " << json;
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find(fault), std::string::npos) << json << " -> " << e.what();
        }
    }
}

}  // namespace
}  // namespace gloam

namespace gloam {
namespace {

// With write-behind on, a save returns before its file has to be written, and loads from the same
// store already see the new value. flush() waits until the disk has caught up.
TEST(SaveStoreWriteBehind, LoadsSeeSavesAtOnceAndFlushPutsTheNewestOnDiskInOrder) {
    test::TempDir tmp;
    const auto dir = tmp / "saves";
    test::ReportCapture reports;
    SaveStore store;
    configureForTest(store, dir);
    store.setWriteBehind(true);
    // The last round is i = 199, so the newest values are 199 and, since 199 is odd, false. The
    // second store must find exactly these.
    for (int i = 0; i < 200; ++i) {
        ASSERT_TRUE(store.save("curchkpnt", i));
        ASSERT_TRUE(store.save("canchkpnt", i % 2 == 0));
        EXPECT_EQ(store.loadInt("curchkpnt"), i) << "a load sees the save before it at once";
        EXPECT_EQ(store.loadBool("canchkpnt"), i % 2 == 0);
    }
    store.saveValue("layout", layout(1, 2, 0.5f));
    EXPECT_EQ(*store.loadValue("layout"), layout(1, 2, 0.5f));
    store.flush();
    // Checked straight after flush(), because before it the file need not exist yet.
    EXPECT_TRUE(std::filesystem::exists(dir / hexName("layout")));
    // A second store reads only the disk: it finds the newest value of every key.
    SaveStore reader;
    configureForTest(reader, dir);
    EXPECT_EQ(reader.loadInt("curchkpnt"), 199);
    EXPECT_FALSE(reader.loadBool("canchkpnt"));
    // deleteAll comes after the saves before it, however far behind the writer is.
    store.save("ftime", 1);
    // Had the deletion overtaken the queued save, "ftime" would be written afterwards and come
    // back.
    store.deleteAll();
    store.flush();
    EXPECT_FALSE(reader.exists("ftime"));
    EXPECT_FALSE(store.exists("curchkpnt"));
    // Ends write-behind before the reports are checked, so nothing is left to be written in the
    // background.
    store.setWriteBehind(false);
    EXPECT_TRUE(reports.messages.empty()) << reports.messages.front();
}

// As the synchronous store's kill test: whatever moment the writer thread is killed at, each key holds one
// whole value, and a key written before the saves began is never lost.
TEST(SaveStoreWriteBehind, KillingTheWriterLeavesWholeValuesAndKeepsOlderKeys) {
    const SavedValue a = layout(1.5f, 2.5f, 0.25f);
    SavedValue b = layout(-3.0f, 4.0f, 1.0f);
    // The extra 300 bytes make the two values differ in length, so a mixture of both could not
    // pass for either.
    b.value["extra"] = std::string(300, 'b');
    for (int delay : {300, 3000, 12000, 40000}) {
        SCOPED_TRACE(delay);
        test::TempDir tmp;
        const auto dir = tmp / "saves";
        {
            SaveStore first;
            configureForTest(first, dir);
            ASSERT_TRUE(first.saveValue("setting", a));
            // Not touched again by the child, so its loss would mean that writing one key can harm
            // another.
            ASSERT_TRUE(first.save("levels", 3));
        }
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            SaveStore writer;
            configureForTest(writer, dir);
            // Switched on inside the child because fork() copies just the calling thread. A writer
            // thread started by the parent would not exist here.
            writer.setWriteBehind(true);
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            for (unsigned i = 0; std::chrono::steady_clock::now() < until; ++i) {
                writer.saveValue("setting", i % 2 ? a : b);
                // The second key keeps the writer busy with more than one file, so a kill can also
                // fall between two of them.
                writer.save("counter", static_cast<std::int32_t>(i));
            }
            ::_exit(0);
        }
        ::usleep(static_cast<useconds_t>(delay));
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);

        test::ReportCapture reports;
        SaveStore after;
        configureForTest(after, dir);
        std::optional<SavedValue> v = after.loadValue("setting");
        ASSERT_TRUE(v);
        EXPECT_TRUE(*v == a || *v == b);
        // Unlike "setting", this key has one valid value, the 3 saved before the fork.
        EXPECT_EQ(after.loadInt("levels"), 3);
        // Silence shows that no file was found damaged, so nothing was quietly set aside to make
        // the checks above pass.
        EXPECT_TRUE(reports.messages.empty()) << reports.messages.front();
    }
}

}  // namespace
}  // namespace gloam
