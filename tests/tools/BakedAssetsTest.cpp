// Every picture, frame, animation, font, particle file and sound the game asks for must be
// in the baked asset root, found the way the game looks names up.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <pugixml.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "../support/BakedAssets.h"

namespace fs = std::filesystem;

namespace {

// The kind picks the check a name gets in EveryNameTheGameUsesIsBaked: frames and animations are
// looked up among the names baked() gathers from the plists, all other kinds are resolved to a
// file on disk. The switch there has no default case, so a kind added here needs its own case or
// its names pass unchecked.
enum class Kind {
    Frame,      // a frame of one of the five atlases
    Image,      // a picture file
    Animation,  // a frame animation of one of the two animation files
    Font,       // a bitmap font with its page
    Particle,   // a particle file whose texture exists
    Sound,      // a non-empty sound file
    File,       // any non-empty file
};

// One row stands for one name or a whole run of them, both ends included: {"ice%d.png", -5, -1}
// asks for ice-5.png up to ice-1.png, five names.
struct Wanted {
    const char* format;  // printf-style with one %d when first <= last
    int first;
    int last;
    Kind kind;
};

// Since 0 > -1, expand() returns such a row's text untouched and never hands it to snprintf.
constexpr int kOne = 0, kNone = -1;  // first > last: the name as it stands

// The names the game uses, in one table.
const Wanted kWanted[] = {
    // Pieces, specials, target icons.
    {"simple%d.png", 1, 22, Kind::Frame},
    {"row%d.png", 1, 5, Kind::Frame},
    {"column%d.png", 1, 5, Kind::Frame},
    {"tandl_%d.png", 1, 5, Kind::Frame},
    {"bomb%d.png", 1, 5, Kind::Frame},
    {"12.png", kOne, kNone, Kind::Frame},
    // Board cells, frame and obstacles.
    {"tile.png", kOne, kNone, Kind::Frame},
    {"tile2.png", kOne, kNone, Kind::Frame},
    {"tile_%d.png", 1, 14, Kind::Frame},
    {"ice%d.png", -5, -1, Kind::Frame},
    {"ice_%d.png", 2, 5, Kind::Frame},
    {"stone_%d.png", 1, 5, Kind::Frame},
    {"collect.png", kOne, kNone, Kind::Frame},
    {"defaultsprite.png", kOne, kNone, Kind::Frame},
    // Effects.
    {"blue.png", kOne, kNone, Kind::Frame},
    {"green.png", kOne, kNone, Kind::Frame},
    {"orange.png", kOne, kNone, Kind::Frame},
    {"yellow.png", kOne, kNone, Kind::Frame},
    {"red.png", kOne, kNone, Kind::Frame},
    {"explosion%d.png", 0, 2, Kind::Frame},
    {"res/sprite/%d.png", 1, 5, Kind::Image},
    {"match5", kOne, kNone, Kind::Animation},
    {"match5glow", kOne, kNone, Kind::Animation},
    {"icebreak", kOne, kNone, Kind::Animation},
    {"default", kOne, kNone, Kind::Animation},
    // HUD and level panels.
    {"newtarget.png", kOne, kNone, Kind::Frame},
    {"star.png", kOne, kNone, Kind::Frame},
    {"comstar.png", kOne, kNone, Kind::Frame},
    {"nomorematch.png", kOne, kNone, Kind::Frame},
    {"movebonus.png", kOne, kNone, Kind::Frame},
    {"nice.png", kOne, kNone, Kind::Frame},
    {"whoops.png", kOne, kNone, Kind::Frame},
    {"hint_3.png", kOne, kNone, Kind::Frame},
    {"hint_4.png", kOne, kNone, Kind::Frame},
    {"hint_5.png", kOne, kNone, Kind::Frame},
    {"hint_tl.png", kOne, kNone, Kind::Frame},
    {"card_ice.png", kOne, kNone, Kind::Image},
    {"card_floor.png", kOne, kNone, Kind::Image},
    {"card_chain.png", kOne, kNone, Kind::Image},
    {"card_stone.png", kOne, kNone, Kind::Image},
    {"card_items.png", kOne, kNone, Kind::Image},
    {"card_bomb.png", kOne, kNone, Kind::Image},
    {"card_score.png", kOne, kNone, Kind::Image},
    {"card_combo.png", kOne, kNone, Kind::Image},
    {"card_lock.png", kOne, kNone, Kind::Image},
    {"card_marker.png", kOne, kNone, Kind::Image},
    {"arrw.png", kOne, kNone, Kind::Image},
    {"black.png", kOne, kNone, Kind::Image},
    {"res/bar_base.png", kOne, kNone, Kind::Image},
    {"res/bar.png", kOne, kNone, Kind::Image},
    {"res/targetpanel.png", kOne, kNone, Kind::Image},
    {"vdpanel.png", kOne, kNone, Kind::Image},
    {"watchvideo.png", kOne, kNone, Kind::Image},
    {"vdclose.png", kOne, kNone, Kind::Image},
    // Result panels.
    {"res/ribbon.png", kOne, kNone, Kind::Image},
    {"res/levelcompletetxt.png", kOne, kNone, Kind::Image},
    {"res/levefailedtxt.png", kOne, kNone, Kind::Image},
    {"target_home.png", kOne, kNone, Kind::Frame},
    {"target_next.png", kOne, kNone, Kind::Frame},
    {"target_retry.png", kOne, kNone, Kind::Frame},
    {"leftstar.png", kOne, kNone, Kind::Frame},
    {"midstar.png", kOne, kNone, Kind::Frame},
    {"clstar.png", kOne, kNone, Kind::Frame},
    // Loading and title screens.
    {"res/loading_page.jpg", kOne, kNone, Kind::Image},
    {"res/loading_page_icon.png", kOne, kNone, Kind::Image},
    {"res/loading_page_bar.png", kOne, kNone, Kind::Image},
    {"loading_page_barfill.png", kOne, kNone, Kind::Image},
    {"bgs/portrait/%d.jpg", 1, 10, Kind::Image},
    {"bgs/portrait/main.jpg", kOne, kNone, Kind::Image},
    {"title.png", kOne, kNone, Kind::Image},
    {"play_btn.png", kOne, kNone, Kind::Image},
    {"pr.png", kOne, kNone, Kind::Image},
    {"share.png", kOne, kNone, Kind::Image},
    {"volume.png", kOne, kNone, Kind::Frame},
    {"mute.png", kOne, kNone, Kind::Frame},
    {"rate.png", kOne, kNone, Kind::Frame},
    // Settings panel of the title screen.
    {"settings.png", kOne, kNone, Kind::Image},
    {"settings_panel.png", kOne, kNone, Kind::Image},
    {"set_music.png", kOne, kNone, Kind::Image},
    {"set_effects.png", kOne, kNone, Kind::Image},
    {"set_fullscreen.png", kOne, kNone, Kind::Image},
    {"toggle_on.png", kOne, kNone, Kind::Image},
    {"toggle_off.png", kOne, kNone, Kind::Image},
    {"reset_btn.png", kOne, kNone, Kind::Image},
    {"reset_panel.png", kOne, kNone, Kind::Image},
    {"yes_btn.png", kOne, kNone, Kind::Image},
    {"no_btn.png", kOne, kNone, Kind::Image},
    // World map and level pages.
    {"world%d.png", 1, 4, Kind::Frame},
    {"island_cloud1.png", kOne, kNone, Kind::Frame},
    {"levelpage_%d.png", 0, 3, Kind::Frame},
    {"lockbtn.png", kOne, kNone, Kind::Frame},
    // Fonts.
    {"res/assests/fnt_score.fnt", kOne, kNone, Kind::Font},
    {"res/assests/map_num2.fnt", kOne, kNone, Kind::Font},
    {"res/fonts-export.fnt", kOne, kNone, Kind::Font},
    {"fonts/Marker Felt.ttf", kOne, kNone, Kind::File},
    // Particles.
    {"res/particle/special2.plist", kOne, kNone, Kind::Particle},
    {"res/particle/bomb.plist", kOne, kNone, Kind::Particle},
    {"res/particle/blue.plist", kOne, kNone, Kind::Particle},
    {"res/particle/green.plist", kOne, kNone, Kind::Particle},
    {"res/particle/orange.plist", kOne, kNone, Kind::Particle},
    {"res/particle/yellow.plist", kOne, kNone, Kind::Particle},
    {"res/particle/red.plist", kOne, kNone, Kind::Particle},
    {"particlerc.plist", kOne, kNone, Kind::Particle},
    {"defaultParticle.plist", kOne, kNone, Kind::Particle},
    // Sounds and music.
    {"sound/match3.ogg", kOne, kNone, Kind::Sound},
    {"sound/match5.ogg", kOne, kNone, Kind::Sound},
    {"sound/specialgenrate.ogg", kOne, kNone, Kind::Sound},
    {"sound/srowcol.ogg", kOne, kNone, Kind::Sound},
    {"sound/bombexplode.ogg", kOne, kNone, Kind::Sound},
    {"sound/icebreak.ogg", kOne, kNone, Kind::Sound},
    {"sound/chainbreak.ogg", kOne, kNone, Kind::Sound},
    {"sound/objectcollect.ogg", kOne, kNone, Kind::Sound},
    {"sound/no_match.ogg", kOne, kNone, Kind::Sound},
    {"sound/level_won.ogg", kOne, kNone, Kind::Sound},
    {"sound/lose.ogg", kOne, kNone, Kind::Sound},
    {"sound/star_1.mp3", kOne, kNone, Kind::Sound},
    {"res/sound/gameplay.ogg", kOne, kNone, Kind::Sound},
    // The level files of the four worlds.
    {"Level/%d.json", 1, 192, Kind::File},
};

// References keep the array type, which the range-for loops below need; a plain auto copy would
// decay to a pointer.
const auto& kAtlases = testsupport::kBakedAtlases;
const auto& kAnimationFiles = testsupport::kBakedAnimations;

// The same root that useBakedAssetRoot() gives FileUtils, read here straight from disk without the
// engine. Where loadBakedAssets() hands back a message for a skip, a missing file makes these
// tests fail.
const fs::path kRoot = BONBON_TEST_ASSETS;

// Turns a row into the names it stands for, in rising order: {"explosion%d.png", 0, 2} gives
// explosion0.png, explosion1.png and explosion2.png.
std::vector<std::string> expand(const Wanted& wanted) {
    if (wanted.first > wanted.last) return {wanted.format};
    std::vector<std::string> names;
    for (int i = wanted.first; i <= wanted.last; ++i) {
        // Room for 127 characters and the terminator. snprintf cuts a longer name short, and the
        // cut name would then be the one looked up.
        char buffer[128];
        std::snprintf(buffer, sizeof buffer, wanted.format, i);
        names.emplace_back(buffer);
    }
    return names;
}

// The game's lookup: <root>/<name>, <root>/res/<name>, <root>/res/panelccs/<name>.
std::optional<fs::path> resolve(const std::string& name) {
    // The order matters: the root itself comes first, then the search paths in the order
    // useBakedAssetRoot() sets them, and the first hit wins. An empty name leads only to folders,
    // so it resolves to nothing.
    for (const fs::path& candidate :
         {kRoot / name, kRoot / "res" / name, kRoot / "res" / "panelccs" / name}) {
        std::error_code ec;
        // The error_code overloads turn an absent path into a plain false instead of an exception.
        // An empty file counts as missing, and the search goes on to the next folder.
        if (fs::is_regular_file(candidate, ec) && fs::file_size(candidate, ec) > 0) return candidate;
    }
    return std::nullopt;
}

// Binary mode keeps the bytes as they are on every platform, which the header checks by offset
// rely on. A file that cannot be opened gives an empty string, which the callers then report as a
// wrong format.
std::string readAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Width and height from a PNG header; nullopt when the file is no PNG.
std::optional<std::array<int, 2>> pngSize(const fs::path& file) {
    const std::string data = readAll(file);
    // The size test comes first because the width and height below end at byte 23. The compare
    // starts at 1 to skip the signature's first byte, which is not a letter.
    if (data.size() < 24 || data.compare(1, 3, "PNG") != 0) return std::nullopt;
    // PNG stores its numbers with the high byte first: 00 00 04 00 reads as 4 << 8 = 1024. The
    // casts to unsigned char stop bytes of 0x80 and above from being sign-extended and spoiling
    // the other bits.
    auto be32 = [&](size_t at) {
        return (static_cast<unsigned char>(data[at]) << 24) |
               (static_cast<unsigned char>(data[at + 1]) << 16) |
               (static_cast<unsigned char>(data[at + 2]) << 8) | static_cast<unsigned char>(data[at + 3]);
    };
    // After the 8 signature bytes come the IHDR chunk's length and name, 4 bytes each, so the
    // width starts at 16 and the height at 20.
    return std::array<int, 2>{static_cast<int>(be32(16)), static_cast<int>(be32(20))};
}

// The value node that follows <key>name</key> in a plist dict.
pugi::xml_node valueOf(pugi::xml_node dict, const char* name) {
    // A plist dict lists keys and values as alternating siblings, so the value is whatever element
    // comes right after its key. With no such key the result is a null node, on which pugixml lets
    // calls be chained: text is empty, numbers take their default and loops over children do
    // nothing.
    for (pugi::xml_node key = dict.child("key"); key; key = key.next_sibling("key"))
        if (std::string(key.text().get()) == name) return key.next_sibling();
    return {};
}

// The caller owns the document because the returned node is only a handle into it and must not
// outlive it. A parse error is recorded without stopping, and a null root makes the lookups that
// follow come up empty.
pugi::xml_node plistRoot(pugi::xml_document& doc, const fs::path& file) {
    const pugi::xml_parse_result parsed = doc.load_file(file.c_str());
    EXPECT_TRUE(parsed) << file << ": " << parsed.description();
    return doc.child("plist").child("dict");
}

// Frame names of all atlases are merged into one set, so which atlas held a name is lost here.
// Each animation maps to its frame names in file order.
struct Baked {
    std::set<std::string> frames;
    std::map<std::string, std::vector<std::string>> animations;
};

const Baked& baked() {
    // Built once, on the first call, and shared by the tests of this process. A parse error met
    // while building is therefore reported only in the test that called first.
    static const Baked result = [] {
        Baked b;
        for (const char* atlas : kAtlases) {
            const auto file = resolve(atlas);
            // A missing atlas is passed over here and shows up later as its frames failing by
            // name; AtlasFramesLieInsideTheirTextures names the file itself.
            if (!file) continue;
            pugi::xml_document doc;
            const pugi::xml_node frames = valueOf(plistRoot(doc, *file), "frames");
            for (pugi::xml_node key = frames.child("key"); key; key = key.next_sibling("key"))
                b.frames.insert(key.text().get());
        }
        for (const char* animations : kAnimationFiles) {
            const auto file = resolve(animations);
            if (!file) continue;
            pugi::xml_document doc;
            const pugi::xml_node dict = valueOf(plistRoot(doc, *file), "animations");
            for (pugi::xml_node key = dict.child("key"); key; key = key.next_sibling("key")) {
                // The entry is made even when no frames follow, so the name test can tell an empty
                // animation from an absent one. A name found in both files collects the frames of
                // both.
                std::vector<std::string>& frames = b.animations[key.text().get()];
                for (pugi::xml_node frame : valueOf(key.next_sibling(), "frames").children("string"))
                    frames.push_back(frame.text().get());
            }
        }
        return b;
    }();
    return result;
}

// Reads the text form of a bitmap font line by line, then checks its characters and its page
// picture. A failed ASSERT here leaves only this function, so the calling test carries on with its
// next name.
void checkFont(const std::string& name, const fs::path& file) {
    const std::string text = readAll(file);
    std::set<int> ids;
    std::string page;
    int scaleW = 0, scaleH = 0;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        // The trailing space keeps the "chars count=" line out.
        if (line.rfind("char ", 0) == 0) {
            // Stays -1 when the line has no readable id, which lies outside the range checked
            // below.
            int id = -1;
            std::sscanf(line.c_str(), "char id=%d", &id);
            ids.insert(id);
        } else if (line.rfind("common ", 0) == 0) {
            const size_t w = line.find("scaleW="), h = line.find("scaleH=");
            // 7 is the length of "scaleW="; stoi then stops at the first character that is no
            // digit, so "512 scaleH=256" gives 512.
            if (w != std::string::npos) scaleW = std::stoi(line.substr(w + 7));
            if (h != std::string::npos) scaleH = std::stoi(line.substr(h + 7));
        } else if (line.rfind("page ", 0) == 0) {
            const size_t open = line.find("file=\"");
            // 6 is the length of file=" with its quote. In page id=0 file="a.png" the match is at
            // 10, the name starts at 16 and the closing quote is at 21, so 21 - 10 - 6 = 5
            // characters are taken. With several page lines the last one counts.
            if (open != std::string::npos) page = line.substr(open + 6, line.find('"', open + 6) - open - 6);
        }
    }
    // The target counters' font shows numbers only: it holds the space, the minus and digits.
    const bool numbers = name == "res/assests/map_num2.fnt";
    // The printable ASCII range, from the space to the tilde.
    for (int c = 32; c <= 126; ++c) {
        if (numbers && c != ' ' && c != '-' && (c < '0' || c > '9')) continue;
        EXPECT_TRUE(ids.count(c)) << name << " lacks character " << c;
    }
    ASSERT_FALSE(page.empty()) << name << " names no page";
    // The page is looked for beside the font file, not through resolve().
    const auto size = pngSize(file.parent_path() / page);
    ASSERT_TRUE(size) << name << ": page " << page << " is missing or no PNG";
    // Glyph rectangles are given in pixels of a page this size, so a page baked at another size
    // would cut the wrong areas.
    EXPECT_EQ((*size)[0], scaleW) << name;
    EXPECT_EQ((*size)[1], scaleH) << name;
}

void checkParticle(const std::string& name, const fs::path& file) {
    pugi::xml_document doc;
    const pugi::xml_node root = plistRoot(doc, file);
    const std::string texture = valueOf(root, "texture").text().get();
    // The texture goes through the game's lookup, not the particle file's own folder. A missing
    // key gives an empty name, which resolves to nothing and fails here too.
    EXPECT_TRUE(resolve(texture)) << name << ": texture \"" << texture << "\" is missing";
    // Only the presence of these keys is checked, not their values.
    for (const char* key :
         {"maxParticles", "duration", "emissionRate", "life", "startSize", "startColor", "endColor"})
        EXPECT_TRUE(valueOf(root, key)) << name << " lacks " << key;
    // startColorVar is not in the list above, but its absence still fails here: a null node has no
    // children, so the count is 0 instead of 4.
    for (const char* key : {"startColor", "startColorVar", "endColor"}) {
        const auto reals = valueOf(root, key).children("real");
        EXPECT_EQ(std::distance(reals.begin(), reals.end()), 4) << name << ": " << key << " wants r, g, b, a";
    }
}

// Looks at the leading bytes only, to catch a file whose content does not match its extension;
// whether it decodes is not tested. Whatever is not .ogg is taken for MP3.
void checkSound(const std::string& name, const fs::path& file) {
    const std::string data = readAll(file);
    if (file.extension() == ".ogg") {
        EXPECT_EQ(data.compare(0, 4, "OggS"), 0) << name << " is no Ogg file";
    } else {
        // An MP3 starts with an ID3 tag or directly with a frame, whose first eleven bits are set:
        // 0xff, then a byte with its top three bits on, such as 0xfb, since 0xfb & 0xe0 = 0xe0.
        EXPECT_TRUE(data.compare(0, 3, "ID3") == 0 ||
                    (data.size() > 1 && static_cast<unsigned char>(data[0]) == 0xff &&
                     (static_cast<unsigned char>(data[1]) & 0xe0) == 0xe0))
            << name << " is no MP3 file";
    }
}

}  // namespace

// Missing frames and plain files are recorded and the loop goes on, but a failed ASSERT in this
// body ends the whole test, so the rows after it stay unchecked in that run.
TEST(BakedAssets, EveryNameTheGameUsesIsBaked) {
    for (const Wanted& wanted : kWanted) {
        for (const std::string& name : expand(wanted)) {
            switch (wanted.kind) {
                case Kind::Frame:
                    EXPECT_TRUE(baked().frames.count(name)) << "atlas frame " << name;
                    break;
                case Kind::Animation: {
                    auto it = baked().animations.find(name);
                    // Has to stop the test, because the next line dereferences the iterator.
                    ASSERT_NE(it, baked().animations.end()) << "animation " << name;
                    EXPECT_FALSE(it->second.empty()) << "animation " << name << " has no frames";
                    break;
                }
                case Kind::Image: {
                    const auto file = resolve(name);
                    ASSERT_TRUE(file) << "image " << name;
                    // Other pictures, such as the .jpg backgrounds, only have to exist and be
                    // non-empty.
                    if (file->extension() == ".png") {
                        EXPECT_TRUE(pngSize(*file)) << name << " is no PNG";
                    }
                    break;
                }
                case Kind::Font: {
                    const auto file = resolve(name);
                    ASSERT_TRUE(file) << "font " << name;
                    checkFont(name, *file);
                    break;
                }
                case Kind::Particle: {
                    const auto file = resolve(name);
                    ASSERT_TRUE(file) << "particle file " << name;
                    checkParticle(name, *file);
                    break;
                }
                case Kind::Sound: {
                    const auto file = resolve(name);
                    ASSERT_TRUE(file) << "sound " << name;
                    checkSound(name, *file);
                    break;
                }
                case Kind::File:
                    EXPECT_TRUE(resolve(name)) << "file " << name;
                    break;
            }
        }
    }
}

TEST(BakedAssets, AnimationFramesExistInTheAtlases) {
    // Without this, animation files that failed to load would let the loops run over nothing and
    // pass.
    ASSERT_FALSE(baked().animations.empty());
    for (const auto& [name, frames] : baked().animations)
        for (const std::string& frame : frames)
            EXPECT_TRUE(baked().frames.count(frame)) << name << " needs " << frame;
}

TEST(BakedAssets, AtlasFramesLieInsideTheirTextures) {
    // Kept across all atlases because frames are asked for by bare name, so a name must mean one
    // picture. The set in baked() would silently merge such duplicates.
    std::set<std::string> seen;
    for (const char* atlas : kAtlases) {
        const auto file = resolve(atlas);
        ASSERT_TRUE(file) << atlas;
        pugi::xml_document doc;
        const pugi::xml_node root = plistRoot(doc, *file);
        // A missing scale reads as 0 and fails as well.
        EXPECT_GT(valueOf(root, "scale").text().as_double(), 0.0) << atlas;
        const auto size = pngSize(file->parent_path() / valueOf(root, "texture").text().get());
        ASSERT_TRUE(size) << atlas << ": texture missing";
        EXPECT_LE((*size)[0], 2048) << atlas;
        EXPECT_LE((*size)[1], 2048) << atlas;
        const pugi::xml_node frames = valueOf(root, "frames");
        for (pugi::xml_node key = frames.child("key"); key; key = key.next_sibling("key")) {
            const std::string name = key.text().get();
            EXPECT_TRUE(seen.insert(name).second) << name << " is in two atlases";
            const pugi::xml_node rect = key.next_sibling("dict");
            // The defaults are chosen to fail the bounds check below: an absent position reads as
            // -1, an absent size as 0.
            const int x = valueOf(rect, "x").text().as_int(-1), y = valueOf(rect, "y").text().as_int(-1);
            const int w = valueOf(rect, "w").text().as_int(0), h = valueOf(rect, "h").text().as_int(0);
            // A frame may touch the edge but not cross it: on a texture 1024 wide, x = 1000 with w
            // = 24 passes and x = 1001 fails.
            EXPECT_TRUE(x >= 0 && y >= 0 && w > 0 && h > 0 && x + w <= (*size)[0] && y + h <= (*size)[1])
                << atlas << ": " << name << " at " << x << "," << y << " " << w << "x" << h;
        }
    }
}
