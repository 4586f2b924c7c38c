#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "../../support/TempDir.h"
#include "platform/engine/Director.h"
#include "platform/host/DesktopHost.h"
#include "platform/host/HostBridge.h"
#include "platform/host/RecordingHost.h"

namespace fs = std::filesystem;
using host::HostBridge;

namespace {

// WatchRewardVideo is the one name checked with the signature "()Z"; the other names are checked
// with "()V". The loops below pick the signature by comparing with that name.
const char* const kGameMethods[] = {"WatchRewardVideo", "showRewardVideo", "loadRewardedVideoAd",
                                    "loadIntestial",    "showIntestial",   "rateMe",
                                    "privacy",          "shareApp",        "closeApp"};

class HostBridgeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The cases that expect isEnding() to be false depend on this reset, because closeApp on
        // the desktop host leaves the director ending.
        engine::Director::getInstance().reset();
        bridge().clear();
    }
    void TearDown() override {
        // Callbacks registered by a case capture its local variables by reference. Those are gone
        // once the body returns, so the entries must go too before anything can call them.
        bridge().clear();
        engine::Director::getInstance().reset();
    }
    static HostBridge& bridge() { return HostBridge::shared(); }
};

TEST_F(HostBridgeTest, EveryCallLooksItsMethodUpAnew) {
    int first = 0, second = 0;
    bridge().registerVoid("loadIntestial", [&] { ++first; });
    EXPECT_TRUE(bridge().callStaticVoidMethod("loadIntestial"));
    // Registering the same name again replaces the callback. The second call therefore reaches
    // only the new one, and both counters end at 1.
    bridge().registerVoid("loadIntestial", [&] { ++second; });
    EXPECT_TRUE(bridge().callStaticVoidMethod("loadIntestial"));
    bridge().unregister("loadIntestial");
    EXPECT_FALSE(bridge().callStaticVoidMethod("loadIntestial"));
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
}

TEST_F(HostBridgeTest, MissingMethodsAreSkippedAndBooleanCallsCountAsFalse) {
    EXPECT_FALSE(bridge().callStaticVoidMethod("rateMe"));
    // False has two meanings for a boolean call: no such method, or a method that answered false.
    // For a void call it only means that the method was not found.
    EXPECT_FALSE(bridge().callStaticBooleanMethod("WatchRewardVideo"));
    EXPECT_FALSE(bridge().has("rateMe", "()V"));
}

TEST_F(HostBridgeTest, AMethodWithAnotherSignatureIsNotFound) {
    int voidCalls = 0, boolCalls = 0;
    bridge().registerVoid("WatchRewardVideo", [&] { ++voidCalls; });
    bridge().registerBool("showRewardVideo", [&] {
        ++boolCalls;
        return true;
    });
    EXPECT_TRUE(bridge().has("WatchRewardVideo", "()V"));
    EXPECT_FALSE(bridge().has("WatchRewardVideo", "()Z"));
    // The signature is part of the lookup: a void method is not run for a boolean call, nor the
    // reverse. Both counters staying at 0 shows that nothing was called by mistake.
    EXPECT_FALSE(bridge().callStaticBooleanMethod("WatchRewardVideo"));
    EXPECT_FALSE(bridge().callStaticVoidMethod("showRewardVideo"));
    EXPECT_EQ(voidCalls, 0);
    EXPECT_EQ(boolCalls, 0);
}

TEST_F(HostBridgeTest, AMethodMayRemoveItselfWhileItRuns) {
    int calls = 0;
    // The callback removes its own entry while it is still running. The bridge has to keep the
    // function alive until it returns, or the captured references would be destroyed in the middle
    // of the call.
    bridge().registerVoid("closeApp", [&] {
        ++calls;
        bridge().unregister("closeApp");
    });
    EXPECT_TRUE(bridge().callStaticVoidMethod("closeApp"));
    EXPECT_FALSE(bridge().callStaticVoidMethod("closeApp"));
    EXPECT_EQ(calls, 1);
}

TEST_F(HostBridgeTest, RecordingHostCountsEveryGameMethod) {
    {
        host::RecordingHost rec(bridge(), false);
        for (const char* m : kGameMethods)
            EXPECT_TRUE(bridge().has(m, m == std::string("WatchRewardVideo") ? "()Z" : "()V")) << m;
        EXPECT_FALSE(bridge().callStaticBooleanMethod("WatchRewardVideo"));
        rec.setVideoAvailable(true);
        EXPECT_TRUE(bridge().callStaticBooleanMethod("WatchRewardVideo"));
        bridge().callStaticVoidMethod("loadIntestial");
        bridge().callStaticVoidMethod("loadIntestial");
        bridge().callStaticVoidMethod("closeApp");
        EXPECT_EQ(rec.calls("WatchRewardVideo"), 2);
        EXPECT_EQ(rec.calls("loadIntestial"), 2);
        EXPECT_EQ(rec.calls("closeApp"), 1);
        EXPECT_EQ(rec.calls("showIntestial"), 0);
        EXPECT_EQ(rec.calls("noSuchMethod"), 0);
        // The fake only counts: it does not end the game.
        EXPECT_FALSE(engine::Director::getInstance().isEnding());
    }
    // Gone with the fake, so no call reaches a dead object.
    for (const char* m : kGameMethods) EXPECT_FALSE(bridge().has(m, "()V") || bridge().has(m, "()Z")) << m;
    EXPECT_FALSE(bridge().callStaticVoidMethod("loadIntestial"));
}

// Opening is turned off so that rateMe and privacy do not start a real opener on the machine that
// runs the tests.
host::DesktopHostConfig quietConfig() {
    host::DesktopHostConfig c;
    c.openUrls = false;
    return c;
}

TEST_F(HostBridgeTest, DesktopHostAnswersTheVideoQueryFromItsConfiguration) {
    auto config = quietConfig();
    host::installDesktopHost(bridge(), config);
    EXPECT_TRUE(bridge().callStaticBooleanMethod("WatchRewardVideo"));
    config.adsAvailable = false;
    // The changed setting is installed again; the new registrations take the place of the earlier
    // ones under the same names.
    host::installDesktopHost(bridge(), config);
    EXPECT_FALSE(bridge().callStaticBooleanMethod("WatchRewardVideo"));
}

TEST_F(HostBridgeTest, DesktopHostRegistersEveryGameMethodAndCloseAppEndsTheLoop) {
    host::installDesktopHost(bridge(), quietConfig());
    for (const char* m : kGameMethods)
        EXPECT_TRUE(bridge().has(m, m == std::string("WatchRewardVideo") ? "()Z" : "()V")) << m;
    for (const char* m : {"showRewardVideo", "loadRewardedVideoAd", "loadIntestial", "showIntestial",
                          "rateMe", "privacy", "shareApp"})
        EXPECT_TRUE(bridge().callStaticVoidMethod(m)) << m;
    EXPECT_FALSE(engine::Director::getInstance().isEnding());
    EXPECT_TRUE(bridge().callStaticVoidMethod("closeApp"));
    EXPECT_TRUE(engine::Director::getInstance().isEnding());
}

// A fake opener: a script that writes each of its arguments on a line of its own.
class OpenUrlTest : public HostBridgeTest {
protected:
    void SetUp() override {
        HostBridgeTest::SetUp();
        opener_ = dir_ + "/fake-open";
        out_ = dir_ + "/argv.txt";
        // The first redirection empties argv.txt, so each run starts afresh, and "done" is added
        // after the last argument. One argument u thus gives the lines u and done. The unnamed
        // stream closes at the end of the statement, which must happen before the script is run.
        std::ofstream(opener_) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << out_
                               << "'\necho done >> '" << out_ << "'\n";
        fs::permissions(opener_, fs::perms::owner_all);
    }
    void TearDown() override {
        // Waits for openers still running, so none writes to argv.txt after the fixture's members
        // are gone.
        host::reapUrlOpeners(true);
        HostBridgeTest::TearDown();
    }
    // A file that does not exist gives an empty list, which the cases use to show that no opener
    // ran.
    std::vector<std::string> recordedArgs() {
        host::reapUrlOpeners(true);  // waits for the opener to finish
        std::ifstream in(out_);
        std::vector<std::string> lines;
        for (std::string l; std::getline(in, l);) lines.push_back(l);
        return lines;
    }
    // Must be declared before dir_, whose initialiser reads it; members are initialised in the
    // order of declaration.
    testsupport::TempDir tmp_{"bonbon-opener-"};
    std::string dir_ = tmp_.string(), opener_, out_;
};

TEST_F(OpenUrlTest, TheUrlReachesTheOpenerAsOneArgumentWithoutAShell) {
    // With a shell in between, the semicolon, the substitutions, the pipe or the ampersand would
    // take effect: the text would be split, the file pwned would appear or the script would
    // vanish. The checks below look for each of these.
    const std::string url = "file:///tmp/a; rm -rf " + dir_ + " $(touch " + dir_ + "/pwned) `id` | x & y";
    ASSERT_TRUE(host::openUrl(opener_, url));
    EXPECT_EQ(recordedArgs(), (std::vector<std::string>{url, "done"}));
    EXPECT_FALSE(fs::exists(dir_ + "/pwned"));
    EXPECT_TRUE(fs::exists(opener_));
    EXPECT_EQ(host::reapUrlOpeners(false), 0);
}

TEST_F(OpenUrlTest, OnlyTheGamesKindsOfAddressAreOpened) {
    const char* refused[] = {"http://www.debian.org/",
                             "file://relative/page.html",
                             "-n https://x",
                             "https://",
                             "appstream://",
                             "file:///",
                             "javascript:alert(1)",
                             "https://www.debian.org/\nsecond",
                             "appstream://io.github.bonbon.Bonbon\t",
                             ""};
    for (const char* url : refused) EXPECT_FALSE(host::openUrl(opener_, url)) << url;
    EXPECT_EQ(host::reapUrlOpeners(true), 0);
    EXPECT_FALSE(fs::exists(out_));
    for (const char* url : {"appstream://io.github.bonbon.Bonbon", "file:///usr/share/bonbon/privacy.html"}) {
        ASSERT_TRUE(host::openUrl(opener_, url)) << url;
        EXPECT_EQ(recordedArgs(), (std::vector<std::string>{url, "done"}));
    }
}

TEST_F(OpenUrlTest, AMissingOpenerIsReportedNotFatal) {
    // The failure to start the program has to come back to the caller as false.
    EXPECT_FALSE(host::openUrl(dir_ + "/no-such-opener", "https://www.debian.org/"));
}

TEST_F(OpenUrlTest, DesktopHostOpensItsConfiguredAddresses) {
    host::DesktopHostConfig c;
    c.opener = opener_;
    c.privacyUrl = "file:///usr/share/bonbon/privacy.html";
    host::installDesktopHost(bridge(), c);
    EXPECT_TRUE(bridge().callStaticVoidMethod("rateMe"));
    EXPECT_EQ(recordedArgs(), (std::vector<std::string>{"appstream://io.github.bonbon.Bonbon", "done"}));
    EXPECT_TRUE(bridge().callStaticVoidMethod("privacy"));
    EXPECT_EQ(recordedArgs(), (std::vector<std::string>{c.privacyUrl, "done"}));

    // Not opened when opening is off, nor when no privacy page was found.
    fs::remove(out_);
    // The calls below still return true, since that only says the method was found. With the old
    // argv.txt removed, an empty list at the end means that neither call started the opener.
    c.openUrls = false;
    host::installDesktopHost(bridge(), c);
    EXPECT_TRUE(bridge().callStaticVoidMethod("rateMe"));
    c.openUrls = true;
    c.privacyUrl.clear();
    host::installDesktopHost(bridge(), c);
    EXPECT_TRUE(bridge().callStaticVoidMethod("privacy"));
    EXPECT_TRUE(recordedArgs().empty());
}

TEST_F(HostBridgeTest, ShareCopiesItsTextAndReportsOnlyWhenTheClipboardTookIt) {
    std::vector<std::string> copied;
    bool clipboardWorks = true;
    auto c = quietConfig();
    // Stands in for the real clipboard. It captures clipboardWorks by reference, so changing the
    // variable later changes the answer without another install.
    c.copyText = [&](const std::string& text) {
        copied.push_back(text);
        return clipboardWorks;
    };
    host::installDesktopHost(bridge(), c);
    int reports = 0;
    bridge().onReport(HostBridge::kShareCopied, [&] { ++reports; });
    EXPECT_TRUE(bridge().callStaticVoidMethod("shareApp"));
    EXPECT_EQ(copied, std::vector<std::string>{host::kShareText});
    EXPECT_EQ(reports, 1);

    clipboardWorks = false;
    // The handler is set again so that a count staying at 1 is due to the refused copy and not to
    // a missing handler.
    bridge().onReport(HostBridge::kShareCopied, [&] { ++reports; });
    EXPECT_TRUE(bridge().callStaticVoidMethod("shareApp"));
    EXPECT_EQ(copied.size(), 2u);
    EXPECT_EQ(reports, 1);
}

// Without SDL's video the clipboard is not there: a refusal, not a crash.
TEST_F(HostBridgeTest, TheClipboardWithoutVideoRefuses) {
    if (SDL_WasInit(SDL_INIT_VIDEO)) GTEST_SKIP() << "another test left SDL's video on";
    EXPECT_FALSE(host::copyToClipboard("text"));
}

// Escaping works byte by byte: a space becomes %20, and the two UTF-8 bytes c3 a9 become %C3%A9.
// Slashes and the characters ~ _ - . stay as they are. A relative or empty path gives an empty
// result.
TEST(FileUrlTest, EscapesWhatAUrlCannotHoldAndRefusesRelativePaths) {
    const struct {
        const char* path;
        const char* url;
    } cases[] = {
        {"/usr/share/bonbon/privacy.html", "file:///usr/share/bonbon/privacy.html"},
        {"/home/a b/x#y?z%.html", "file:///home/a%20b/x%23y%3Fz%25.html"},
        {"/home/\xc3\xa9l\xc3\xa8ve/p~_-.html", "file:///home/%C3%A9l%C3%A8ve/p~_-.html"},
        {"relative/privacy.html", ""},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(host::fileUrl(c.path), c.url) << c.path;
}

TEST(FileUrlTest, TheFirstExistingFileIsTakenAtItsRealPath) {
    testsupport::TempDir tmp("bonbon-fileurl-");
    const fs::path dir = tmp.string();
    fs::create_directories(dir / "share" / "bonbon");
    fs::create_directories(dir / "assets");
    std::ofstream(dir / "share" / "bonbon" / "privacy.html") << "<p>nothing</p>";
    const std::string real = host::fileUrl(fs::canonical(dir / "share" / "bonbon" / "privacy.html"));
    EXPECT_EQ(host::firstFileUrl({dir / "missing.html", dir / "assets",
                                  dir / "assets" / ".." / "share" / "bonbon" / "privacy.html"}),
              real);
    EXPECT_EQ(real.find(".."), std::string::npos);
    EXPECT_EQ(host::firstFileUrl({dir / "missing.html", dir / "assets"}), "");
}

TEST(FileUrlTest, OnlyAnHtmlFileInsideItsOwnTreeIsOpened) {
    // The page is opened by the desktop's URL handler: a link to a script or to a file
    // elsewhere must never be handed to it.
    testsupport::TempDir tmp("bonbon-fileurl-");
    const fs::path dir = tmp.string();
    fs::create_directories(dir / "tree" / "docs");
    fs::create_directories(dir / "outside");
    std::ofstream(dir / "outside" / "page.html") << "<p>elsewhere</p>";
    std::ofstream(dir / "tree" / "docs" / "privacy-en.html") << "<p>ours</p>";
    std::ofstream(dir / "tree" / "run.sh") << "#!/bin/sh";
    const struct {
        const char* name;
        fs::path target;  // what tree/<name> links to; empty: a directory of that name
        bool opened;
    } cases[] = {
        {"in-tree.html", dir / "tree" / "docs" / "privacy-en.html", true},
        {"relative.html", "docs/privacy-en.html", true},
        {"outside.html", dir / "outside" / "page.html", false},
        {"climbs.html", "../outside/page.html", false},
        {"script.html", dir / "tree" / "run.sh", false},
        {"dir.html", "", false},
    };
    for (const auto& c : cases) {
        const fs::path page = dir / "tree" / c.name;
        if (c.target.empty())
            fs::create_directory(page);
        else
            fs::create_symlink(c.target, page);
        EXPECT_EQ(host::firstFileUrl({page}).empty(), !c.opened) << c.name;
    }
    std::ofstream(dir / "tree" / "privacy.txt") << "plain";
    EXPECT_EQ(host::firstFileUrl({dir / "tree" / "privacy.txt"}), "");
    EXPECT_EQ(host::firstFileUrl({dir / "tree" / "outside.html", dir / "tree" / "docs" / "privacy-en.html"}),
              host::fileUrl(fs::canonical(dir / "tree" / "docs" / "privacy-en.html")));
}

}  // namespace
