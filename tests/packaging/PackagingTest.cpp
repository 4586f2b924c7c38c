// The installed files agree with the game: the man page documents the flags --help prints,
// and the metainfo's component id is the one the rate button asks the software centre for.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/CommandLine.h"
#include "platform/host/DesktopHost.h"

namespace {

using FlagList = std::vector<std::pair<std::string, std::string>>;  // name, value name

std::string packagingFile(const std::string& name) {
    std::ifstream in(std::string(BONBON_TEST_PACKAGING) + "/" + name);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

FlagList helpFlags() {
    FlagList flags;
    std::istringstream help(engine::helpText("bonbon"));
    const std::regex line(R"(^  (--[a-z-]+)(?: ([^ ]+))?  +.*$)");
    std::smatch m;
    for (std::string l; std::getline(help, l);)
        if (std::regex_match(l, m, line)) flags.emplace_back(m[1], m[2]);
    return flags;
}

// Each flag stands as `.B \-\-name` or `.BI \-\-name " VALUE"` after a `.TP`.
FlagList manPageFlags(const std::string& page) {
    FlagList flags;
    std::istringstream in(page);
    const std::regex line(R"re(^\.BI? ((?:\\-|[a-z])+)(?: " ([^"]+)")?$)re");
    bool afterTp = false;
    std::smatch m;
    for (std::string l; std::getline(in, l);) {
        if (afterTp && std::regex_match(l, m, line)) {
            std::string name = m[1];
            for (size_t at; (at = name.find("\\-")) != std::string::npos;) name.replace(at, 2, "-");
            if (name.rfind("--", 0) == 0) flags.emplace_back(name, m[2]);
        }
        afterTp = l == ".TP";
    }
    return flags;
}

TEST(PackagingTest, TheManPageDocumentsTheFlagsOfHelpInTheirOrder) {
    const std::string page = packagingFile("bonbon.6");
    ASSERT_FALSE(page.empty());
    const FlagList help = helpFlags();
    ASSERT_GT(help.size(), 10u);
    EXPECT_EQ(manPageFlags(page), help);
    // The parser itself: a flag the page lacks or spells differently shows.
    EXPECT_EQ(manPageFlags(".TP\n.B \\-\\-mute\n.TP\n.BI \\-\\-size \" WxH\"\n.B \\-\\-stray\n"),
              (FlagList{{"--mute", ""}, {"--size", "WxH"}}));
}

TEST(PackagingTest, TheRateButtonAsksForTheMetainfosComponent) {
    const std::string metainfo = packagingFile(std::string(host::kComponentId) + ".metainfo.xml");
    ASSERT_FALSE(metainfo.empty()) << "the metainfo file is named after the component id";
    EXPECT_NE(metainfo.find(std::string("<id>") + host::kComponentId + "</id>"), std::string::npos);
    EXPECT_NE(metainfo.find("<launchable type=\"desktop-id\">bonbon.desktop</launchable>"),
              std::string::npos);
    EXPECT_FALSE(packagingFile("bonbon.desktop").empty());
    EXPECT_EQ(host::DesktopHostConfig{}.rateUrl, std::string("appstream://") + host::kComponentId);
    EXPECT_NE(std::string(host::kShareText).find(host::DesktopHostConfig{}.rateUrl), std::string::npos);
}

// A version raised in the build shows in the man page's header and the metainfo's releases.
TEST(PackagingTest, TheManPageAndTheMetainfoCarryTheBuildsVersion) {
    const std::string version = BONBON_TEST_VERSION;
    std::smatch m;
    const std::string page = packagingFile("bonbon.6");
    ASSERT_TRUE(std::regex_search(page, m, std::regex(R"re(^\.TH BONBON 6 \S+ "Bonbon ([^"]+)")re")));
    EXPECT_EQ(m[1], version);
    const std::string metainfo = packagingFile(std::string(host::kComponentId) + ".metainfo.xml");
    ASSERT_TRUE(std::regex_search(metainfo, m, std::regex(R"re(<release version="([^"]+)")re")));
    EXPECT_EQ(m[1], version) << "the newest release comes first";
}

}  // namespace
