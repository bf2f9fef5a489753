/*
 * Checks that device requests are recorded and logged when no window exists, and that settings
 * supply the version text and store link. The device is one object for the whole process, so both
 * tests reset it before use.
 */
#include <gtest/gtest.h>

#include "../level/LevelFixture.h"
#include "TestWorld.h"
#include "platform/Device.h"

using namespace gloam;

TEST(Device, RecordsAndLogsWhatTheGameAsksForWithoutAWindow) {
    // Counts and links build up over the life of the process, so the exact numbers below depend on
    // this reset.
    Device::resetForTests();
    test::EventCapture log;
    test::ReportCapture reports;
    Device& d = device();
    d.vibrate();
    d.vibrate();
    EXPECT_EQ(d.vibrationCount(), 2);
    EXPECT_TRUE(d.openURL("https://example.org/gloamhold"));
    // An empty link is refused and reported, and it leaves no trace in the opened links or the
    // event log.
    EXPECT_FALSE(d.openURL(""));
    EXPECT_EQ(d.openedLinks(), (std::vector<std::string>{"https://example.org/gloamhold"}));
    EXPECT_EQ(reports.countContaining("no link given"), 1u);

    ShareIntent intent;
    intent.putExtra(ShareIntent::ExtraSubject, "Gloamhold");
    intent.putExtra(ShareIntent::ExtraText, "Play it");
    intent.chooserTitle = "Share via";
    // The result tells whether the text reached a clipboard, but the intent is recorded even when
    // it did not.
    EXPECT_FALSE(d.share(intent)) << "headless: no clipboard to fill";
    ASSERT_TRUE(d.lastShare());
    // Neither action nor type was set above, so these are the intent's defaults.
    EXPECT_EQ(d.lastShare()->action, "android.intent.action.SEND");
    EXPECT_EQ(d.lastShare()->type, "text/plain");
    EXPECT_EQ(d.lastShare()->extra(ShareIntent::ExtraText), "Play it");

    test::TestWorld tw;
    d.quit(tw.world());
    EXPECT_TRUE(tw->quitRequested());
    EXPECT_EQ(log.events,
              (std::vector<std::string>{"vibrate", "vibrate", "link https://example.org/gloamhold",
                                        "share Play it", "quit"}));
}

TEST(Device, VersionTextAndStorePageComeFromTheSettings) {
    Device::resetForTests();
    test::ReportCapture reports;
    device().configure(nlohmann::json::parse(R"({"version": "1.4"})"));
    EXPECT_EQ(device().versionText(), "1.4");
    device().configure(nlohmann::json::parse(R"({"version": 2})"));
    // A version of the wrong type is reported and the earlier text stays in force.
    EXPECT_EQ(device().versionText(), "1.4");
    EXPECT_EQ(reports.countContaining("\"version\" must be a string"), 1u);
    EXPECT_EQ(device().storePageLink(), "");
    device().configure(nlohmann::json::parse(R"({"storePage": "https://example.org/store"})"));
    EXPECT_EQ(device().storePageLink(), "https://example.org/store");
}
