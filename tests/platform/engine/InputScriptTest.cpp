/*
 * Tests the parser that turns a text script into a list of input events, each with a frame number,
 * a kind and a position. Good scripts are compared event by event. Bad ones must give no list and
 * fill a ScriptError with the line and a message instead. Failing inputs sit in tables, and the
 * expected text is only searched for inside the message, so the wording around it may change.
 */
#include <gtest/gtest.h>

#include "platform/engine/InputScript.h"

using engine::ScriptError;
using engine::ScriptEvent;
using Kind = engine::ScriptEvent::Kind;

TEST(InputScriptTest, ReadsEveryCommandWithCommentsAndBlankLines) {
    const std::string text =
        "# a swap on the first row\n"
        "\n"
        "0 down 100 200\n"
        "  3\tmove 130.5 -20   # past the edge is fine\n"
        "3 up 130.5 -20\r\n"
        "10 tap 240 400\n"
        "10 key back\n";
    ScriptError err;
    // Seven lines give five events, as the comment and the blank line add none. The tab, the extra
    // spaces, the trailing comment and the CRLF ending must not leak into the fields.
    auto events = engine::parseInputScript(text, &err);
    ASSERT_TRUE(events) << err.line << ": " << err.message;
    ASSERT_EQ(events->size(), 5u);
    const struct {
        int64_t frame;
        Kind kind;
        float x, y;
    } want[] = {{0, Kind::Down, 100, 200},
                {3, Kind::Move, 130.5f, -20},
                {3, Kind::Up, 130.5f, -20},
                {10, Kind::Tap, 240, 400},
                {10, Kind::KeyBack, 0, 0}};
    for (size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ((*events)[i].frame, want[i].frame);
        EXPECT_EQ((*events)[i].kind, want[i].kind);
        EXPECT_FLOAT_EQ((*events)[i].position.x, want[i].x);
        EXPECT_FLOAT_EQ((*events)[i].position.y, want[i].y);
    }
}

TEST(InputScriptTest, EmptyOrCommentOnlyScriptHasNoEvents) {
    ScriptError err;
    auto events = engine::parseInputScript("# nothing\n\n   \n", &err);
    // An empty list is still a success, which is why the result and its size are checked apart.
    ASSERT_TRUE(events);
    EXPECT_TRUE(events->empty());
}

TEST(InputScriptTest, BadLinesNameTheirLineAndTheFault) {
    const struct {
        const char* text;
        int line;
        const char* mentions;
    } cases[] = {
        {"0 jump 1 2\n", 1, "unknown command 'jump'"},
        {"0 tap 1\n", 1, "needs x and y"},
        {"0 tap\n", 1, "needs x and y"},
        {"0 tap 1 2 3\n", 1, "extra field '3'"},
        {"0 tap one 2\n", 1, "x is not a number"},
        {"0 tap 1 2px\n", 1, "y is not a number"},
        {"0 tap nan 2\n", 1, "x is not a number"},
        {"x tap 1 2\n", 1, "frame number expected"},
        {"1.5 tap 1 2\n", 1, "frame number expected"},
        {"-1 tap 1 2\n", 1, "negative"},
        {"99999999999999999999 tap 1 2\n", 1, "too large"},
        {"5\n", 1, "command missing"},
        {"# ok\n5 tap 1 2\n4 tap 1 2\n", 3, "comes before frame 5"},
        {"0 key\n", 1, "needs a key name"},
        {"0 key home\n", 1, "unknown key 'home'"},
        {"0 key back now\n", 1, "extra field 'now'"},
        {"0 tap 1 2\n\n\n2 DOWN 1 2\n", 4, "unknown command 'DOWN'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ScriptError err;
        EXPECT_FALSE(engine::parseInputScript(c.text, &err));
        EXPECT_EQ(err.line, c.line);
        EXPECT_NE(err.message.find(c.mentions), std::string::npos) << err.message;
    }
}

TEST(InputScriptTest, MessagesShowOnlyAShortEscapedPieceOfABadLine) {
    // Ten MiB in a single field, so a message that copied the field whole would break the size
    // limit below.
    const std::string huge(10u << 20, 'z');
    const struct {
        std::string text;
        const char* shows;
    } cases[] = {
        {huge + " tap 1 2\n", "got 'zzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzz...'"},
        {"0 " + huge + " 1 2\n", "unknown command 'zzzz"},
        {"0 tap 1 " + huge + "\n", "y is not a number: 'zzzz"},
        {"0 tap \x1b[2J\x07 2\n", "x is not a number: '\\x1b[2J\\x07'"},
        {"0 key \xff\xfe\n", "unknown key '\\xff\\xfe'"},
        {"0 jump\\ 1 2\n", "unknown command 'jump\\\\'"},
    };
    for (const auto& c : cases) {
        ScriptError err;
        EXPECT_FALSE(engine::parseInputScript(c.text, &err));
        EXPECT_LT(err.message.size(), 120u);
        EXPECT_NE(err.message.find(c.shows), std::string::npos) << err.message;
        // Bytes from 0x80 up fail whether char is signed (they are negative) or unsigned (they are
        // above 0x7e).
        for (const char ch : err.message) EXPECT_TRUE(ch >= 0x20 && ch < 0x7f) << err.message;
    }
}

TEST(InputScriptTest, EqualFramesAreAllowed) {
    // The error pointer may be null. Frames may repeat but not go back.
    auto events = engine::parseInputScript("2 down 1 1\n2 up 1 1\n2 tap 3 3\n", nullptr);
    ASSERT_TRUE(events);
    EXPECT_EQ(events->size(), 3u);
}
