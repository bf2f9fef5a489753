/*
 * Checks how the save store is filled on the first entry to the menu, repaired after an
 * interrupted or failed attempt, and partly reset on later entries, and how button layouts pass
 * between saved records and on-screen controls. The store tests call firstRunInitialisation with
 * the same defaults, often twice, and compare what the store holds in between. The key "ftime"
 * marks a finished first run, so it may exist only once the other keys are stored. The store and
 * the preferences are reached through global functions, so each test, or each round of a loop,
 * opens a StoreSandbox before touching them.
 */
#include <gtest/gtest.h>

#include "TestWorld.h"
#include "data/GameData.h"
#include "data/SaveKeys.h"

using namespace gloam;

namespace {
// The four layouts differ in position and opacity, so a layout stored under the wrong key shows
// up. The last number of the settings is the coins value, 5, which the tests read back.
FirstRunDefaults defaults() {
    FirstRunDefaults d;
    d.defaultSetting = settings{true, true, false, true, 2, 5};
    d.jump = btnset{{-150, 170, 0}, {190, 190, 0}, 0.6f};
    d.pause = btnset{{-90, -80, 0}, {110, 110, 0}, 0.5f};
    d.act = btnset{{-380, 130, 0}, {150, 150, 0}, 0.7f};
    d.joystick = btnset{{260, 230, 0}, {150, 150, 0}, 0.8f};
    return d;
}

// Kept in sorted order, because the first test compares it position by position with the store's
// entries. A new first-run key has to be inserted at its sorted place.
const char* kAllKeys[] = {"actbtn",   "actbtndef",   "ads",     "canchkpnt",  "curchkpnt", "curcoins",
                          "ftime",    "gamepad",     "jumpbtn", "jumpbtndef", "lvls",      "onscreen",
                          "pausebtn", "pausebtndef", "setting", "stick",      "stickdef",  "tut"};
}  // namespace

TEST(FirstRun, AFreshStoreGetsAllEighteenKeysWithTheirFirstValues) {
    test::StoreSandbox sandbox;
    firstRunInitialisation(defaults());
    SaveStore& s = saveStore();
    const auto entries = s.entries();
    // Must be an ASSERT: with more entries than names, the loop below would read past the end of
    // kAllKeys.
    ASSERT_EQ(entries.size(), std::size(kAllKeys));
    for (size_t i = 0; i < entries.size(); ++i) EXPECT_EQ(entries[i].first, kAllKeys[i]);
    EXPECT_EQ(s.loadInt("ftime"), 1);
    EXPECT_EQ(s.load<settings>("setting").coins, 5);
    const auto pad = s.load<gamepadsetting>("gamepad");
    EXPECT_EQ(pad.pause, 359);
    EXPECT_EQ(pad.action, 353);
    EXPECT_EQ(pad.jump, 352);
    EXPECT_EQ(s.load<btnset>("jumpbtndef").anchoredPosition, Vec3(-150, 170, 0));
    EXPECT_EQ(s.load<btnset>("stick").transp, 0.8f);
    EXPECT_TRUE(s.loadBool("ads"));
    EXPECT_TRUE(s.loadBool("tut"));
    EXPECT_EQ(s.loadInt("onscreen"), 0) << "on-screen controls: automatic";
    EXPECT_EQ(s.loadInt("lvls"), 0);
    EXPECT_FALSE(s.loadBool("canchkpnt"));
    EXPECT_EQ(s.loadInt("curchkpnt"), -1);
    EXPECT_EQ(s.loadInt("curcoins"), 10);
}

TEST(FirstRun, ARunKilledAtAnySaveOfTheFirstRunIsCompletedByTheNextStart) {
    // The n-th save "kills" the run by throwing out of the store's observer once it is on disk; the next
    // start must find the first-run set incomplete and write all of it.
    struct Killed {};
    for (int killAt = 1; killAt <= 16; ++killAt) {
        SCOPED_TRACE("killed after save " + std::to_string(killAt));
        test::StoreSandbox sandbox;
        int saves = 0;
        // The lambda holds references to saves and killAt, which live for one round only, so it
        // has to be taken out of the store before the round ends.
        saveStore().setSaveObserver([&](const std::string&) {
            if (++saves == killAt) throw Killed{};
        });
        bool killed = false;
        try {
            firstRunInitialisation(defaults());
        } catch (const Killed&) {
            killed = true;
        }
        // Removed before the second start, so that its saves run undisturbed and the store keeps
        // no reference to this round's variables.
        saveStore().setSaveObserver(nullptr);
        // A round in which nothing was thrown has no interrupted run to complete.
        if (!killed) continue;
        firstRunInitialisation(defaults());
        EXPECT_EQ(saveStore().entries().size(), std::size(kAllKeys));
        EXPECT_TRUE(saveStore().loadBool("ads"));
        EXPECT_EQ(saveStore().load<settings>("setting").coins, 5);
    }
}

TEST(FirstRun, AFailingSaveLeavesTheFirstRunUnmarkedSoItIsRetried) {
    test::StoreSandbox sandbox;
    // A folder where the "ads" key file should be makes that one save fail.
    std::filesystem::create_directories(sandbox.dir() / "saves" / "k616473.sav");
    test::ReportCapture reports;
    firstRunInitialisation(defaults());
    // One failed key is enough to withhold the mark. Had "ftime" been written anyway, the next
    // start would take the set for complete and "ads" would stay missing.
    EXPECT_FALSE(saveStore().exists("ftime"));
    // The obstacle is an empty folder, which remove deletes just as it does a file; the second
    // call can then write the key there.
    std::filesystem::remove(sandbox.dir() / "saves" / "k616473.sav");
    firstRunInitialisation(defaults());
    EXPECT_EQ(saveStore().loadInt("ftime"), 1);
    EXPECT_TRUE(saveStore().loadBool("ads"));
}

TEST(FirstRun, MenuEntryResetsTheAttemptButKeepsProgressAndEachMissingKeyIsWrittenOnItsOwn) {
    test::StoreSandbox sandbox;
    SaveStore& s = saveStore();
    // "gamepad", "tut" and "onscreen" exist without "ftime": they keep their values, all the others are
    // written.
    s.save("gamepad", gamepadsetting{360, 0, 351});
    s.save("tut", false);
    s.save("onscreen", int32_t{2});
    firstRunInitialisation(defaults());
    EXPECT_EQ(s.load<gamepadsetting>("gamepad").pause, 360);
    EXPECT_EQ(s.load<gamepadsetting>("gamepad").action, 0) << "a saved key code of 0 (no key) loads as 0";
    EXPECT_FALSE(s.loadBool("tut"));
    EXPECT_EQ(s.loadInt("onscreen"), 2);
    // The 3 keys saved beforehand plus 15 written now make the 18.
    EXPECT_EQ(s.entries().size(), std::size(kAllKeys));

    // A later menu entry after play: progress stays, the attempt is forgotten.
    s.save("lvls", int32_t{3});
    s.save("canchkpnt", true);
    s.save("curchkpnt", int32_t{2});
    s.save("curcoins", int32_t{20});
    settings changed = s.load<settings>("setting");
    changed.coins = 99;
    s.save("setting", changed);
    firstRunInitialisation(defaults());
    EXPECT_EQ(s.loadInt("lvls"), 3);
    EXPECT_EQ(s.load<settings>("setting").coins, 99);
    EXPECT_FALSE(s.loadBool("canchkpnt"));
    EXPECT_EQ(s.loadInt("curchkpnt"), -1);
    // Back from 20 to 10, although the coins in "setting" are now 99: the attempt's coins restart
    // at their own fixed value and do not follow that setting.
    EXPECT_EQ(s.loadInt("curcoins"), 10);
}

TEST(FirstRun, DeleteAllKeepsPreferencesAndLeadsToAFullFirstRunAgain) {
    test::StoreSandbox sandbox;
    test::TestWorld tw;
    tw->scenes().setBuildList({{0, "Startup", "scenes/none"}});
    firstRunInitialisation(defaults());
    // Set to false so that the true read at the end can only come from a new first run, not from a
    // value that survived the deletion.
    saveStore().save("tut", false);
    preferences().setString(PrefKeys::Language, "German");
    preferences().setInt(PrefKeys::Curlvl, 4);
    deleteAllSavedData(tw.world());
    EXPECT_TRUE(saveStore().entries().empty());
    EXPECT_EQ(preferences().getString(PrefKeys::Language), "German");
    EXPECT_EQ(preferences().getInt(PrefKeys::Curlvl), 4);
    firstRunInitialisation(defaults());
    EXPECT_TRUE(saveStore().loadBool("tut")) << "the tutorial is due again after clearing";
}

namespace {
// An in-memory control that just stores what it is given. The odd starting values make it visible
// which properties a call changed and which it left alone.
struct FakeControl : ControlRect {
    Vec2 pos{7, 7}, sz{1, 1};
    Color col{0.2f, 0.3f, 0.4f, 1};
    Vec2 anchoredPosition() const override { return pos; }
    void setAnchoredPosition(const Vec2& p) override { pos = p; }
    Vec2 size() const override { return sz; }
    void setSize(const Vec2& s) override { sz = s; }
    Color color() const override { return col; }
    void setColor(const Color& c) override { col = c; }
};
}  // namespace

TEST(Btnset, ApplyAndCaptureIncludingTheJoystickKnob) {
    FakeControl stick, knob;
    // The z values of 9 show that only x and y reach the control: capturing it afterwards gives 0
    // for both.
    applyStickBtnset(btnset{{260, 230, 9}, {150, 150, 9}, 0.4f}, stick, knob);
    EXPECT_EQ(stick.pos, Vec2(260, 230));
    EXPECT_EQ(stick.sz, Vec2(150, 150));
    // The control's own tint is replaced by white, and the record's transp becomes the alpha, so
    // 0.4 here means 40 percent opaque.
    EXPECT_EQ(stick.col, Color(1, 1, 1, 0.4f));
    EXPECT_EQ(knob.sz, Vec2(100, 100));
    EXPECT_EQ(knob.pos, Vec2(7, 7)) << "the knob keeps the position the scene gave it";
    EXPECT_EQ(knob.col, Color(1, 1, 1, 0.4f));
    const btnset back = captureBtnset(stick);
    EXPECT_EQ(back.anchoredPosition, Vec3(260, 230, 0));
    EXPECT_EQ(back.scale, Vec3(150, 150, 0));
    EXPECT_EQ(back.transp, 0.4f);
}
