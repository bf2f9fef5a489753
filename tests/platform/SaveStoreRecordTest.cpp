/*
 * Saves reflected structs through SaveStore's typed save() and load() and checks what comes back.
 * A struct's registered name becomes the stored type tag and its reflect() gives the field names
 * and their order. A load whose tag or fields do not match yields a default struct and a report.
 * Registration therefore has to come before the first save, which the fixture's suite set-up sees
 * to.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

#include "PlatformTestUtil.h"
#include "engine/reflect/Reflect.h"
#include "platform/SaveStore.h"

namespace gloam {
namespace {

// Stand-ins for the game's records, registered under their own names so they never clash with
// the real ones.
struct TestLayout {
    Vec3 anchoredPosition{};
    Vec3 scale{};
    float transp = 0;
    static void reflect(Reflector<TestLayout>& r) {
        r.field("anchoredPosition", &TestLayout::anchoredPosition)
            .field("scale", &TestLayout::scale)
            .field("transp", &TestLayout::transp);
    }
};

// A second record type, so that a key holding one type can be loaded as the other.
struct TestOptions {
    bool sound = false;
    int quality = 0;
    int coins = 0;
    static void reflect(Reflector<TestOptions>& r) {
        r.field("sound", &TestOptions::sound)
            .field("quality", &TestOptions::quality)
            .field("coins", &TestOptions::coins);
    }
};

// Has a reflect() but is not added to the registry, so there is no type name to save it under.
struct Unregistered {
    int a = 0;
    static void reflect(Reflector<Unregistered>& r) { r.field("a", &Unregistered::a); }
};

class SaveStoreRecords : public ::testing::Test {
  protected:
    // Runs once for the suite and not per test, because the registry is shared by the whole
    // process and outlives each fixture.
    static void SetUpTestSuite() {
        Registry::instance().add<TestLayout>("testlayout");
        Registry::instance().add<TestOptions>("testoptions");
    }
    void SetUp() override {
        store.setDirectory(tmp / "saves");
        store.configure(Serializer::Xml, Encoder::Password, "lantern", true, KdfLimits::Minimum);
    }
    test::TempDir tmp;
    test::ReportCapture reports;
    SaveStore store;
};

TEST_F(SaveStoreRecords, RecordsRoundTripBitExactInDeclaredOrder) {
    // Covers values that a careless text form would lose: negative zero, the subnormal 1e-38 and a
    // number close to the largest float.
    const TestLayout saved{{0.1f, -0.0f, 1e-38f}, {150.0f, 3.4e38f, 0.0f}, 0.7f};
    ASSERT_TRUE(store.save("stick", saved));
    TestLayout back = store.load<TestLayout>("stick");
    for (int i = 0; i < 3; ++i) {
        // Compares bits because -0.0f == 0.0f is true, so a lost sign would pass an ordinary
        // comparison.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(back.anchoredPosition[i]),
                  std::bit_cast<std::uint32_t>(saved.anchoredPosition[i]));
        EXPECT_EQ(std::bit_cast<std::uint32_t>(back.scale[i]), std::bit_cast<std::uint32_t>(saved.scale[i]));
    }
    EXPECT_EQ(std::bit_cast<std::uint32_t>(back.transp), std::bit_cast<std::uint32_t>(saved.transp));

    ASSERT_TRUE(store.save("setting", TestOptions{true, 2, 130}));
    // Reads the untyped value to see the stored tag and field order, which the typed load would
    // hide.
    std::optional<SavedValue> raw = store.loadValue("setting");
    ASSERT_TRUE(raw);
    EXPECT_EQ(raw->type, "testoptions");
    EXPECT_EQ(raw->value.dump(), R"({"sound":true,"quality":2,"coins":130})");
    TestOptions opts = store.load<TestOptions>("setting");
    EXPECT_TRUE(opts.sound);
    EXPECT_EQ(opts.quality, 2);
    EXPECT_EQ(opts.coins, 130);
    EXPECT_TRUE(reports.messages.empty());
}

TEST_F(SaveStoreRecords, MismatchedOrUnfitRecordsReadAsNeverSavedAndAreReported) {
    EXPECT_EQ(store.load<TestOptions>("never").coins, 0);
    EXPECT_TRUE(reports.messages.empty()) << "a never-saved key is not an error";

    // The coordinates are nonzero, so a zero in the next load comes from the default and not from
    // reading the wrong record.
    ASSERT_TRUE(store.save("stick", TestLayout{{1, 2, 0}, {3, 4, 0}, 1}));
    EXPECT_EQ(store.load<TestOptions>("stick").coins, 0);
    EXPECT_EQ(reports.countContaining("holds a testlayout, not a testoptions"), 1u);

    // The tag is right but the contents are not: first text where a number belongs, then a field
    // the struct does not have. Both give the same report, hence the count of 2 below.
    ASSERT_TRUE(store.saveValue("setting", SavedValue{"testoptions", {{"coins", "many"}}}));
    EXPECT_EQ(store.load<TestOptions>("setting").coins, 0);
    ASSERT_TRUE(store.saveValue("gamepad", SavedValue{"testoptions", {{"bogus", 1}}}));
    EXPECT_EQ(store.load<TestOptions>("gamepad").coins, 0);
    EXPECT_EQ(reports.countContaining("does not fit testoptions"), 2u);

    // Refused at save time, so a record that could not be loaded again is not written.
    EXPECT_FALSE(store.save("x", Unregistered{1}));
    EXPECT_EQ(reports.countContaining("not registered"), 1u);
}

}  // namespace
}  // namespace gloam
