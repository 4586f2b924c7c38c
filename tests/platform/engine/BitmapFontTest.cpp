/*
 * Checks the parser for text font descriptions and the loader built on top of it. parseFnt is
 * handed strings directly, so the parsed values, or the line and message of an FntParseError, can
 * be compared without any picture on disk. BitmapFont::load runs against a temporary asset root
 * into which the test writes the font text and its page pictures. Many of the faulty texts are a
 * valid two-line head with one bad line added.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "EngineTestFiles.h"
#include "platform/engine/internal/BitmapFont.h"

using engine::BitmapFont;
using engine::FntParseError;
using engine::parseFnt;

namespace {

// A file that cannot be opened is not reported here: the result is then an empty string, and the
// failure shows up in the caller's parse.
std::string fixture(const std::string& name) {
    std::ifstream in(std::string(BONBON_TEST_FIXTURES) + "/engine/" + name);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

const std::string kHead =
    "common lineHeight=12 base=10 scaleW=32 scaleH=16 pages=1\npage id=0 file=\"p.png\"\n";

}  // namespace

TEST(BitmapFontTest, ParsesTheTinyFont) {
    FntParseError error;
    auto data = parseFnt(fixture("tiny.fnt"), &error);
    ASSERT_TRUE(data) << error.line << ": " << error.message;
    EXPECT_EQ(data->lineHeight, 12);
    EXPECT_EQ(data->base, 10);
    EXPECT_EQ(data->scaleW, 32);
    ASSERT_EQ(data->pages, std::vector<std::string>{"tiny.png"});
    ASSERT_EQ(data->glyphs.size(), 4u);
    const auto& a = data->glyphs.at('A');
    EXPECT_EQ(a.width, 8);
    EXPECT_EQ(a.xoffset, 1);
    EXPECT_EQ(a.yoffset, 2);
    EXPECT_EQ(a.xadvance, 9);
    EXPECT_EQ(data->glyphs.at('.').y, 6);
    EXPECT_EQ(data->kernings.at({'A', 'V'}), -2);
}

TEST(BitmapFontTest, AcceptsWindowsLineEndsAndQuotedSpaces) {
    auto data = parseFnt(
        "info face=\"Two Words\" size=3\r\ncommon lineHeight=5\r\npage id=0 file=\"my page.png\"\r\n");
    ASSERT_TRUE(data);
    EXPECT_EQ(data->pages[0], "my page.png");
}

TEST(BitmapFontTest, ErrorsNameTheirLine) {
    // A line of 0 marks faults that belong to no single line and show only once the whole text is
    // read, such as pages=2 with one page line.
    struct Case {
        std::string text;
        int line;
        const char* mentions;
    } cases[] = {
        {"common lineHeight=abc\n", 1, "lineHeight"},
        {"info face=\"x\"\n", 0, "common"},
        {"common lineHeight=12\n", 0, "page"},
        {kHead + "char id=65 x=0 y=0 width=8 height=8 xadvance=9 page=1\n", 3, "page 1"},
        {kHead + "char id=65 x=0 width=8 height=8 xadvance=9\n", 3, "\"y\""},
        {kHead + "\nkerning first=65 second\n", 4, "key=value"},
        {kHead + "page id=1 file=\"unterminated\n", 3, "quote"},
        {kHead + "char id=65 x=0 y=0 width=999999 height=8 xadvance=9\n", 3, "width"},
        {kHead + "char id=65 x=-4 y=0 width=8 height=8 xadvance=9\n", 3, "\"x\""},
        {kHead + "char id=65 x=0 y=0 width=8 height=8 xadvance=99999999999999\n", 3, "xadvance"},
        {kHead + "page id=0 file=\"again.png\"\n", 3, "twice"},
        {"common lineHeight=12 pages=2\npage id=0 file=\"p.png\"\n", 0, "pages"},
        {"common lineHeight=12\npage id=1 file=\"p.png\"\n", 0, "page 0"},
        {"common lineHeight=0\n", 1, "lineHeight"},
        {"common lineHeight=12\ncommon lineHeight=12\n", 2, "common"},
    };
    for (const auto& c : cases) {
        FntParseError error;
        EXPECT_FALSE(parseFnt(c.text, &error)) << c.text;
        EXPECT_EQ(error.line, c.line) << c.text << " -> " << error.message;
        EXPECT_NE(error.message.find(c.mentions), std::string::npos) << c.text << " -> " << error.message;
    }
}

TEST(BitmapFontTest, LoadsPagesBesideTheFontAndCaches) {
    enginetest::TempAssetRoot root;
    // The caches outlive a test, so they are emptied here, to keep earlier loads from answering,
    // and again at the end, to drop fonts read from this temporary root.
    enginetest::clearResourceCaches();
    root.writeText("fonts/tiny.fnt", fixture("tiny.fnt"));
    root.writePng("fonts/tiny.png", 32, 16);
    auto font = BitmapFont::load("fonts/tiny.fnt");
    ASSERT_TRUE(font);
    EXPECT_EQ(font->page(0)->width(), 32);
    // Equal pointers mean the second load returned the same object.
    EXPECT_EQ(BitmapFont::load("fonts/tiny.fnt"), font);

    // A missing page, a glyph outside its page and a missing file all give null.
    root.writeText("fonts/nopage.fnt", kHead);
    EXPECT_FALSE(BitmapFont::load("fonts/nopage.fnt"));
    root.writeText("fonts/p.png", "");
    root.writePng("fonts/p.png", 32, 16);
    // The glyph spans x 30 to 38 on a page 32 wide. Its page picture has to exist by now, or the
    // load would fail for that reason instead.
    root.writeText("fonts/outside.fnt", kHead + "char id=65 x=30 y=0 width=8 height=8 xadvance=9\n");
    EXPECT_FALSE(BitmapFont::load("fonts/outside.fnt"));
    EXPECT_FALSE(BitmapFont::load("fonts/absent.fnt"));
    enginetest::clearResourceCaches();
}
