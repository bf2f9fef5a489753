#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/XmlSerializer.h"

namespace gloam {
namespace {

SavedValue roundTrip(const SavedValue& v) {
    return XmlSerializer::read(XmlSerializer::write(v));
}

TEST(XmlSerializer, KeepsEveryJsonKindDistinct) {
    const OrderedJson value = {{"b", true},
                               {"i", -7},
                               {"u", std::numeric_limits<std::uint64_t>::max()},
                               {"imin", std::numeric_limits<std::int64_t>::min()},
                               {"f", 2.0},  // a float that looks like an integer must stay a float
                               {"s", "2"},
                               {"n", nullptr},
                               {"a", {1, 1.0, "1", false, OrderedJson::array(), OrderedJson::object()}},
                               {"o", {{"inner", {{"deep", OrderedJson::array({0.5})}}}}}};
    SavedValue back = roundTrip(SavedValue{"mixed", value});
    EXPECT_EQ(back.type, "mixed");
    EXPECT_EQ(back.value, value);
    EXPECT_EQ(back.value.dump(), value.dump());  // kinds and member order, not only equality
    EXPECT_TRUE(back.value["f"].is_number_float());
    EXPECT_TRUE(back.value["u"].is_number_unsigned());
    EXPECT_TRUE(back.value["a"][0].is_number_integer());
    EXPECT_TRUE(back.value["a"][1].is_number_float());
}

TEST(XmlSerializer, FloatsStoredAsDoublesComeBackBitExact) {
    const float inf = std::numeric_limits<float>::infinity();
    const float cases[] = {0.1f,          -0.0f,   0.0f,     1e-38f,  FLT_MIN,  FLT_TRUE_MIN,
                           -FLT_TRUE_MIN, FLT_MAX, -FLT_MAX, 3.4e38f, 1.0f / 3, 16777217.0f,
                           123456.789f,   inf,     -inf,     0.7f,    1e10f,    -2.5e-7f};
    for (float f : cases) {
        SavedValue back = roundTrip(SavedValue{"btnset", {{"transp", static_cast<double>(f)}}});
        ASSERT_TRUE(back.value["transp"].is_number_float()) << f;
        const float got = static_cast<float>(back.value["transp"].get<double>());
        EXPECT_EQ(std::bit_cast<std::uint32_t>(got), std::bit_cast<std::uint32_t>(f)) << f;
    }
    // Doubles too, not only those that came from floats.
    for (double d : {0.1, -0.0, 5e-324, DBL_MAX, 1.0 / 3, 9007199254740993.0}) {
        double got = roundTrip(SavedValue{"x", d}).value.get<double>();
        EXPECT_EQ(std::bit_cast<std::uint64_t>(got), std::bit_cast<std::uint64_t>(d)) << d;
    }
    double nan = roundTrip(SavedValue{"x", std::nan("")}).value.get<double>();
    EXPECT_TRUE(std::isnan(nan));
}

TEST(XmlSerializer, StringsComeBackExactly) {
    const std::string cases[] = {"",
                                 " ",
                                 "  leading and trailing  ",
                                 "\r\n\t line\r\nbreaks\n",
                                 "<&>\"' ]]> <!-- -->",
                                 "English",
                                 "中文 한국어 Русский ﻿",
                                 std::string("\x01\x1f\x7f", 3),
                                 std::string("nul\0inside", 10)};
    for (const std::string& s : cases) {
        OrderedJson obj = {{s, s}};  // the same text as a member name
        SavedValue back = roundTrip(SavedValue{"t", {{"s", s}, {"o", obj}}});
        EXPECT_EQ(back.value["s"].get<std::string>(), s);
        EXPECT_EQ(back.value["o"], obj);
    }
}

TEST(XmlSerializer, AcceptsHandIndentedDocuments) {
    SavedValue v = XmlSerializer::read(
        "<?xml version=\"1.0\"?>\n<value format=\"1\" type=\"bool\">\n  <bool>true</bool>\n</value>\n");
    EXPECT_EQ(v, (SavedValue{"bool", true}));
}

TEST(XmlSerializer, RejectsMalformedDocumentsNamingTheFault) {
    struct Case {
        const char* xml;
        const char* fault;
    };
    const Case cases[] = {
        {"", "not well-formed"},
        {"<value format=\"1\" type=\"int\"><int>1</int>", "not well-formed"},
        {"<other format=\"1\" type=\"int\"><int>1</int></other>", "root element"},
        {"<value format=\"2\" type=\"int\"><int>1</int></value>", "unsupported format"},
        {"<value format=\"1\"><int>1</int></value>", "no type"},
        {"<value format=\"1\" type=\"int\"></value>", "exactly one"},
        {"<value format=\"1\" type=\"int\"><int>1</int><int>2</int></value>", "exactly one"},
        {"<value format=\"1\" type=\"int\"><long>1</long></value>", "unknown element <long>"},
        {"<value format=\"1\" type=\"int\"><int>1.5</int></value>", "<int>"},
        {"<value format=\"1\" type=\"int\"><int>99999999999999999999</int></value>", "<int>"},
        {"<value format=\"1\" type=\"int\"><uint>-1</uint></value>", "<uint>"},
        {"<value format=\"1\" type=\"int\"><int></int></value>", "<int>"},
        {"<value format=\"1\" type=\"x\"><float>1e999</float></value>", "<float>"},
        {"<value format=\"1\" type=\"x\"><float>0x1p3</float></value>", "<float>"},
        {"<value format=\"1\" type=\"bool\"><bool>yes</bool></value>", "<bool>"},
        {"<value format=\"1\" type=\"x\"><bool><int>1</int></bool></value>", "plain text"},
        {"<value format=\"1\" type=\"x\"><array>3</array></value>", "elements only"},
        {"<value format=\"1\" type=\"x\"><object><int>1</int></object></value>", "no name"},
        {"<value format=\"1\" type=\"x\"><object><int name=\"a\">1</int><int "
         "name=\"a\">2</int></object></value>",
         "twice"},
        {"<value format=\"1\" type=\"x\"><string hex=\"1\">zz</string></value>", "hex"},
    };
    for (const Case& c : cases) {
        try {
            XmlSerializer::read(c.xml);
            ADD_FAILURE() << "accepted: " << c.xml;
        } catch (const SaveFormatError& e) {
            EXPECT_NE(std::string(e.what()).find(c.fault), std::string::npos) << c.xml << " -> " << e.what();
        }
    }
}

TEST(XmlSerializer, RefusesNestingBeyondTheLimitBothWays) {
    OrderedJson deep = 1;
    for (int i = 0; i < XmlSerializer::kMaxDepth + 2; ++i) deep = OrderedJson::array({deep});
    EXPECT_THROW(XmlSerializer::write(SavedValue{"x", deep}), SaveFormatError);

    std::string xml = "<value format=\"1\" type=\"x\">";
    for (int i = 0; i < 10000; ++i) xml += "<array>";
    for (int i = 0; i < 10000; ++i) xml += "</array>";
    xml += "</value>";
    EXPECT_THROW(XmlSerializer::read(xml), SaveFormatError);
}

}  // namespace
}  // namespace gloam
