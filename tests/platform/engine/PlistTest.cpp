/*
 * Feeds property-list text to the parser and checks both the value tree it returns and the error
 * code it fills in. One test walks a dictionary holding the supported value kinds, the next runs a
 * table of malformed documents, and the last goes through the file loader. The error object is an
 * out parameter, so a test creates it first and reads it after the call.
 */
#include <gtest/gtest.h>

#include "EngineTestFiles.h"
#include "platform/engine/internal/Plist.h"

using engine::parsePlist;
using engine::PlistError;
using engine::PlistErrorCode;
using enginetest::plist;

TEST(PlistTest, ReadsEveryValueKind) {
    PlistError error;
    auto root = parsePlist(plist(R"(<dict>
      <key>name</key><string>a &amp; b</string>
      <key>count</key><integer> -42 </integer>
      <key>ratio</key><real>2.5</real>
      <key>on</key><true/>
      <key>off</key><false/>
      <key>list</key><array><integer>1</integer><real>0.5</real><dict/></array>
      <key>empty</key><string></string>
    </dict>)"),
                           &error);
    // Stops here on failure, since the lines below dereference root.
    ASSERT_TRUE(root) << error.message;
    EXPECT_EQ(error.code, PlistErrorCode::None);
    ASSERT_TRUE(root->isDict());
    EXPECT_EQ(*root->get("name")->string(), "a & b");
    // The text is " -42 ", so blanks around a number are accepted, whereas "12abc" below is
    // refused.
    EXPECT_EQ(root->get("count")->integer(), -42);
    // An integer can also be read as a number; the conversion does not work the other way, as the
    // ratio shows.
    EXPECT_EQ(root->get("count")->number(), -42.0);
    EXPECT_EQ(root->get("ratio")->number(), 2.5);
    EXPECT_FALSE(root->get("ratio")->integer().has_value());  // a real is not an integer
    EXPECT_EQ(root->get("on")->boolean(), true);
    EXPECT_EQ(root->get("off")->boolean(), false);
    const auto& list = root->get("list")->array();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].integer(), 1);
    EXPECT_TRUE(list[2].isDict());
    EXPECT_EQ(*root->get("empty")->string(), "");
    EXPECT_EQ(root->get("absent"), nullptr);
    // Asking a value for something it is not gives null or an empty array, so lookups need no kind
    // check first.
    EXPECT_EQ(root->get("name")->get("x"), nullptr);  // not a dict
    EXPECT_TRUE(root->get("name")->array().empty());
}

TEST(PlistTest, MalformedInputGivesNamedErrors) {
    // 100 arrays nested and closed properly: the text is well formed, so depth is the one thing
    // left to complain about.
    std::string deep;
    for (int i = 0; i < 100; ++i) deep += "<array>";
    for (int i = 0; i < 100; ++i) deep += "</array>";
    // The code tells the failures apart: 1e999 is beyond a double and the 23-digit integer beyond
    // 64 bits, so both are BadNumber, not clamped values.
    struct Case {
        std::string text;
        PlistErrorCode code;
    } cases[] = {
        {"", PlistErrorCode::NotXml},
        {"<plist><dict>", PlistErrorCode::NotXml},
        {"<dict></dict>", PlistErrorCode::NotPlist},
        {"<plist version=\"1.0\"></plist>", PlistErrorCode::NotPlist},
        {plist("<dict/><dict/>"), PlistErrorCode::NotPlist},
        {plist("<dict><key>a</key></dict>"), PlistErrorCode::KeyWithoutValue},
        {plist("<dict><key>a</key><key>b</key><string/></dict>"), PlistErrorCode::KeyWithoutValue},
        {plist("<dict><string>x</string></dict>"), PlistErrorCode::BadElement},
        {plist("<dict><key>a</key><integer>1</integer><key>a</key><integer>2</integer></dict>"),
         PlistErrorCode::DuplicateKey},
        {plist("<integer>12abc</integer>"), PlistErrorCode::BadNumber},
        {plist("<integer></integer>"), PlistErrorCode::BadNumber},
        {plist("<integer>99999999999999999999999</integer>"), PlistErrorCode::BadNumber},
        {plist("<real>nan</real>"), PlistErrorCode::BadNumber},
        {plist("<real>inf</real>"), PlistErrorCode::BadNumber},
        {plist("<real>1e999</real>"), PlistErrorCode::BadNumber},
        {plist("<data>AAAA</data>"), PlistErrorCode::BadElement},
        {plist(deep), PlistErrorCode::TooDeep},
    };
    for (const auto& c : cases) {
        PlistError error;
        EXPECT_FALSE(parsePlist(c.text, &error)) << c.text;
        EXPECT_EQ(error.code, c.code) << c.text << " -> " << error.message;
        EXPECT_FALSE(error.message.empty());
    }
}

TEST(PlistTest, LoadPlistReportsAMissingFile) {
    // Must outlive both loads, because they look for their names under this root.
    enginetest::TempAssetRoot root;
    PlistError error;
    EXPECT_FALSE(engine::loadPlist("nope.plist", &error));
    EXPECT_EQ(error.code, PlistErrorCode::FileMissing);
    root.writeText("ok.plist", plist("<array/>"));
    EXPECT_TRUE(engine::loadPlist("ok.plist", &error));
}
