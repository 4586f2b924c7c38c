// The real executable: exit codes of flags that cannot work, and pictures of the title, a
// level and the win panel at the screen shapes players have, against the 480 x 800 picture.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

fs::path binary() { return fs::path(BONBON_TEST_ASSETS).parent_path() / "bonbon"; }

std::string fixture(const std::string& name) { return std::string(BONBON_TEST_FIXTURES) + "/" + name; }

// Runs the game with `flags`; its exit code, or -1 when it did not exit normally. Mesa's
// software driver keeps allocations to the end of the process, so runs that draw are not
// leak-checked (the headless ones are).
int runGame(const std::string& flags, const fs::path& log) {
    const bool draws = flags.find("--offscreen") != std::string::npos;
    const std::string command = std::string(draws ? "ASAN_OPTIONS=detect_leaks=0 " : "") +
                                "SDL_AUDIODRIVER=dummy '" + binary().string() + "' " + flags + " >'" +
                                log.string() + "' 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string readText(const fs::path& path) {
    std::string text;
    if (FILE* f = std::fopen(path.string().c_str(), "rb")) {
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
        std::fclose(f);
    }
    return text;
}

struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    const uint8_t* at(int x, int y) const { return &rgba[(size_t(y) * width + x) * 4]; }
};

bool load(const fs::path& path, Picture& out) {
    SDL_Surface* raw = IMG_Load(path.string().c_str());
    if (!raw) return false;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    if (!s) return false;
    out.width = s->w;
    out.height = s->h;
    out.rgba.resize(size_t(s->w) * s->h * 4);
    for (int y = 0; y < s->h; ++y)
        std::memcpy(&out.rgba[size_t(y) * s->w * 4], static_cast<uint8_t*>(s->pixels) + y * s->pitch,
                    size_t(s->w) * 4);
    SDL_FreeSurface(s);
    return true;
}

// Mean difference per channel (0..255) between `ref` and the box of `shot` at (x0, y0)
// (pixels, from the top-left) of size w x h, scaled to the reference by averaging.
double meanDifference(const Picture& ref, const Picture& shot, double x0, double y0, double w, double h) {
    const double sx = w / ref.width, sy = h / ref.height;
    double total = 0;
    for (int y = 0; y < ref.height; ++y)
        for (int x = 0; x < ref.width; ++x) {
            const int ax = int(x0 + x * sx), bx = std::max(ax + 1, int(x0 + (x + 1) * sx));
            const int ay = int(y0 + y * sy), by = std::max(ay + 1, int(y0 + (y + 1) * sy));
            double sum[3] = {0, 0, 0};
            int n = 0;
            for (int v = ay; v < by && v < shot.height; ++v)
                for (int u = ax; u < bx && u < shot.width; ++u, ++n)
                    for (int c = 0; c < 3; ++c) sum[c] += shot.at(u, v)[c];
            if (n == 0) return 255;
            for (int c = 0; c < 3; ++c) total += std::abs(sum[c] / n - ref.at(x, y)[c]);
        }
    return total / (3.0 * ref.width * ref.height);
}

struct Screen {
    const char* name;
    std::string flags;  // after the common ones
};

const Screen kScreens[] = {
    {"title", "--frames 200"},
    {"level", "--level 1 --frames 400"},
    {"win", "--frames 5100 --input '" + fixture("scripts/win-level1.txt") + "'"},
};

class ScreenShapes : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        if (!fs::exists(binary())) GTEST_SKIP() << "no bonbon beside the baked assets";
    }
    // The picture of `screen` at `size`; false (with a failure) when none was written.
    bool shoot(const Screen& screen, const std::string& size, Picture& out) {
        const fs::path png = tmp_.path() / (std::string(screen.name) + "-" + size + ".png");
        const fs::path data = tmp_.path() / (std::string(screen.name) + "-" + size + "-data");
        const std::string flags = "--offscreen --fast --no-ads --seed 5 --size " + size + " --data-dir '" +
                                  data.string() + "' --screenshot '" + png.string() + "' " + screen.flags;
        const fs::path log = tmp_.path() / "log.txt";
        const int rc = runGame(flags, log);
        if (rc != 0 && readText(log).find("no display") != std::string::npos) return false;
        EXPECT_EQ(rc, 0) << flags << "\n" << readText(log);
        if (!load(png, out)) {
            ADD_FAILURE() << "no picture " << png;
            return false;
        }
        // Kept for a look when BONBON_SCREENSHOTS names a folder.
        if (const char* keep = std::getenv("BONBON_SCREENSHOTS")) {
            std::error_code ec;
            fs::create_directories(keep, ec);
            fs::copy_file(png, fs::path(keep) / png.filename(), fs::copy_options::overwrite_existing, ec);
        }
        return true;
    }
    testsupport::TempDir tmp_{"bonbon-shots-"};
};

// Wider than 3:5, the game area is fitted by height and centred; beside it the screen's
// background extends, dimmed and soft (no edge of the game's pictures);
// taller, the full width shows and the picture matches a 480-wide one of the same shape, whose
// board (laid out in the middle) matches the 480 x 800 board.
TEST_P(ScreenShapes, TheGameAreaScaledMatchesThe480x800Picture) {
    const std::string size = GetParam();
    const int w = std::stoi(size), h = std::stoi(size.substr(size.find('x') + 1));
    for (const Screen& screen : kScreens) {
        SCOPED_TRACE(std::string(screen.name) + " at " + size);
        Picture ref, shot;
        if (!shoot(screen, "480x800", ref)) GTEST_SKIP() << "no GL context";
        ASSERT_TRUE(shoot(screen, size, shot));
        ASSERT_EQ(shot.width, w);
        ASSERT_EQ(shot.height, h);
        if (w * 800 >= h * 480) {
            const double scale = h / 800.0, gw = 480 * scale, x0 = std::max(0.0, std::round((w - gw) / 2));
            EXPECT_LT(meanDifference(ref, shot, x0, 0, gw, h), 6.0);
            if (x0 >= 2) {  // beside the game: its background, dimmed and soft
                for (int y = 0; y < h; y += h / 7)
                    for (int x : {0, int(x0) - 2, w - 2}) {
                        const uint8_t* p = shot.at(x, y);
                        const uint8_t* next = shot.at(x + 1, y);
                        EXPECT_LT(p[0] + p[1] + p[2], 3 * 200) << x << "," << y;
                        EXPECT_GT(p[0] + p[1] + p[2], 3 * 40) << x << "," << y << ": not a dark bar";
                        for (int c = 0; c < 3; ++c) EXPECT_LE(std::abs(p[c] - next[c]), 3) << x << "," << y;
                    }
            }
        } else {
            const int tallHeight = int(std::lround(480.0 * h / w));
            Picture tall;
            ASSERT_TRUE(shoot(screen, "480x" + std::to_string(tallHeight), tall));
            EXPECT_LT(meanDifference(tall, shot, 0, 0, w, h), 6.0);
            // The board: design rows 125..565 lie in the middle of both pictures.
            if (std::string(screen.name) != "title") {
                Picture board, refBoard;
                auto crop = [](const Picture& p, int top, int rows, Picture& out) {
                    out.width = p.width;
                    out.height = rows;
                    out.rgba.assign(p.rgba.begin() + size_t(top) * p.width * 4,
                                    p.rgba.begin() + size_t(top + rows) * p.width * 4);
                };
                crop(ref, 800 - 565, 440, refBoard);
                const int top = (tallHeight - 800) / 2 + (800 - 565);
                crop(tall, top, 440, board);
                EXPECT_LT(meanDifference(refBoard, board, 0, 0, 480, 440), 8.0);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, ScreenShapes,
                         ::testing::Values("1920x1080", "1366x768", "800x480", "1080x2400"),
                         [](const auto& info) {
                             std::string name = info.param;
                             return "s" + name.replace(name.find('x'), 1, "_");
                         });

// Level 1 counts green candies: in the HUD's targets well the green icon shows whole above
// its count, at every shape of window. Positions are design units from the top of the game
// area (480 wide), the one counter standing at x 382.8.
class HudCounter : public ScreenShapes {};

TEST_P(HudCounter, TheIconShowsAboveItsCount) {
    const std::string size = GetParam();
    const int w = std::stoi(size), h = std::stoi(size.substr(size.find('x') + 1));
    Picture shot;
    if (!shoot({"hud", "--level 1 --frames 400"}, size, shot)) GTEST_SKIP() << "no GL context";
    const double scale = w * 800 >= h * 480 ? h / 800.0 : w / 480.0;
    const double x0 = std::max(0.0, std::round((w - 480 * scale) / 2));
    auto share = [&](double cx, double cy, double half, auto&& test) {
        int hits = 0, n = 0;
        for (double y = cy - half; y <= cy + half; y += 0.5)
            for (double x = cx - half; x <= cx + half; x += 0.5, ++n) {
                const int px = int(x0 + x * scale), py = int(y * scale);
                if (px >= 0 && py >= 0 && px < shot.width && py < shot.height && test(shot.at(px, py)))
                    ++hits;
            }
        return double(hits) / n;
    };
    auto green = [](const uint8_t* p) { return p[1] > p[0] + 40 && p[1] > p[2] + 40; };
    // The candy's body: green but for its highlight.
    EXPECT_GT(share(382.8, 35, 8, green), 0.8);
    // The count: light digits inside dark outlines, below the icon and no longer over it.
    auto light = [](const uint8_t* p) { return p[0] > 200 && p[1] > 200 && p[2] > 170; };
    EXPECT_GT(share(382.8, 55, 6, light), 0.15);
    EXPECT_LT(share(382.8, 35, 8, light), 0.1);
}

INSTANTIATE_TEST_SUITE_P(Sizes, HudCounter,
                         ::testing::Values("480x800", "480x1067", "1920x1080", "1080x2400"),
                         [](const auto& info) {
                             std::string name = info.param;
                             return "s" + name.replace(name.find('x'), 1, "_");
                         });

// A row and a column eliminator to collect: at HUD size (480 x 800, a unit a pixel) their
// icons differ in much of their area, not in a few thin stripes. With the old striped
// candies about a quarter of the pixels differed.
TEST(HudCounter, RowAndColumnTargetsAreToldApart) {
    if (!fs::exists(binary())) GTEST_SKIP() << "no bonbon beside the baked assets";
    const testsupport::TempDir tmp("bonbon-eliminators-");
    const fs::path png = tmp.path() / "hud.png";
    const int rc =
        runGame("--offscreen --fast --seed 5 --frames 400 --data-dir '" + (tmp.path() / "d").string() +
                    "' --level-file '" + fixture("levels/eliminator-targets.json") + "' --screenshot '" +
                    png.string() + "'",
                tmp.path() / "log.txt");
    if (rc != 0 && readText(tmp.path() / "log.txt").find("no display") != std::string::npos)
        GTEST_SKIP() << "no GL context";
    ASSERT_EQ(rc, 0) << readText(tmp.path() / "log.txt");
    Picture shot;
    ASSERT_TRUE(load(png, shot));
    ASSERT_EQ(shot.width, 480);
    // Two counters with their icons at x 357.8 (row) and 407.8 (column), 35 below the top.
    int differ = 0, n = 0;
    for (int dy = -12; dy <= 12; ++dy)
        for (int dx = -12; dx <= 12; ++dx, ++n) {
            const uint8_t* row = shot.at(357 + dx, 35 + dy);
            const uint8_t* column = shot.at(407 + dx, 35 + dy);
            if (std::abs(row[0] - column[0]) + std::abs(row[1] - column[1]) + std::abs(row[2] - column[2]) >
                90)
                ++differ;
        }
    EXPECT_GT(double(differ) / n, 0.35);
}

// Out of moves with a video offered: the panel and its buttons show their pictures, not the
// black of the shade under them.
TEST(VideoOffer, ThePanelShowsItsOwnPicture) {
    if (!fs::exists(binary())) GTEST_SKIP() << "no bonbon beside the baked assets";
    const testsupport::TempDir tmp("bonbon-offer-");
    const fs::path png = tmp.path() / "offer.png";
    const int rc = runGame("--offscreen --fast --seed 5 --frames 3402 --data-dir '" +
                               (tmp.path() / "d").string() + "' --input '" +
                               fixture("scripts/fail-level1.txt") + "' --screenshot '" + png.string() + "'",
                           tmp.path() / "log.txt");
    if (rc != 0 && readText(tmp.path() / "log.txt").find("no display") != std::string::npos)
        GTEST_SKIP() << "no GL context";
    ASSERT_EQ(rc, 0) << readText(tmp.path() / "log.txt");
    Picture shot, panel;
    ASSERT_TRUE(load(png, shot));
    ASSERT_TRUE(load(fs::path(BONBON_TEST_ASSETS) / "res" / "vdpanel.png", panel));
    // The panel is drawn at its own size in the middle of the 480 x 800 screen; its left
    // quarter holds no button or text, so it shows the picture as it is.
    const int left = 240 - panel.width / 2, top = 400 - panel.height / 2;
    double diff = 0;
    int n = 0;
    for (int y = panel.height / 3; y < panel.height * 2 / 3; ++y)
        for (int x = panel.width / 16; x < panel.width / 4; ++x, ++n) {
            const uint8_t* want = panel.at(x, y);
            const uint8_t* got = shot.at(left + x, top + y);
            if (want[3] < 255) continue;
            for (int c = 0; c < 3; ++c) diff += std::abs(int(want[c]) - int(got[c]));
        }
    ASSERT_GT(n, 0);
    EXPECT_LT(diff / (3.0 * n), 12.0);
}

// An asset root given relative to the working folder loads as fully as an absolute one: the
// atlases were missed when a resolved name was joined to the relative root a second time.
TEST(MainAssetRoot, ARelativeRootLoadsTheAtlases) {
    if (!fs::exists(binary())) GTEST_SKIP() << "no bonbon beside the baked assets";
    const testsupport::TempDir tmp("bonbon-relative-");
    const fs::path root = fs::path(BONBON_TEST_ASSETS).lexically_normal();
    const fs::path log = tmp.path() / "log.txt";
    const std::string command = "cd '" + root.parent_path().string() + "' && SDL_AUDIODRIVER=dummy '" +
                                binary().string() + "' --headless --frames 150 --assets '" +
                                root.filename().string() + "' --data-dir '" + (tmp.path() / "d").string() +
                                "' >'" + log.string() + "' 2>&1";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << readText(log);
    EXPECT_EQ(readText(log).find("atlas"), std::string::npos) << readText(log);
}

// Mean difference per channel over the opaque pixels of `ref`, drawn into the box of `shot`
// at (x0, y0) of size w x h (nearest pixel); only rows ref[top, bottom) count.
double opaqueDifference(const Picture& ref, const Picture& shot, double x0, double y0, double w, double h,
                        int top = 0, int bottom = -1) {
    if (bottom < 0) bottom = ref.height;
    double total = 0;
    int n = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < ref.width; ++x) {
            const uint8_t* want = ref.at(x, y);
            if (want[3] < 255) continue;
            const int u = int(x0 + (x + 0.5) * w / ref.width), v = int(y0 + (y + 0.5) * h / ref.height);
            if (u < 0 || v < 0 || u >= shot.width || v >= shot.height) return 255;
            const uint8_t* got = shot.at(u, v);
            for (int c = 0; c < 3; ++c) total += std::abs(int(want[c]) - int(got[c]));
            ++n;
        }
    return n ? total / (3.0 * n) : 255;
}

// The title with --mute shows the muted switch and the gear; the gear opens the settings
// panel, drawn with its own picture over the shade.
TEST(SettingsPanel, TheTitleAndThePanelShowTheirPictures) {
    if (!fs::exists(binary())) GTEST_SKIP() << "no bonbon beside the baked assets";
    const testsupport::TempDir tmp("bonbon-settings-");
    const fs::path script = tmp.path() / "open.txt", title = tmp.path() / "title.png",
                   open = tmp.path() / "open.png";
    {
        FILE* f = std::fopen(script.string().c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fputs("150 tap 454 774\n", f);  // the gear, in the top right corner
        std::fclose(f);
    }
    const std::string common =
        "--offscreen --fast --seed 5 --size 480x800 --data-dir '" + (tmp.path() / "d").string() + "'";
    const int rc = runGame(common + " --mute --frames 140 --screenshot '" + title.string() + "'",
                           tmp.path() / "log.txt");
    if (rc != 0 && readText(tmp.path() / "log.txt").find("no display") != std::string::npos)
        GTEST_SKIP() << "no GL context";
    ASSERT_EQ(rc, 0) << readText(tmp.path() / "log.txt");
    ASSERT_EQ(runGame(common + " --frames 170 --input '" + script.string() + "' --screenshot '" +
                          open.string() + "'",
                      tmp.path() / "log.txt"),
              0)
        << readText(tmp.path() / "log.txt");

    const fs::path res = fs::path(BONBON_TEST_ASSETS) / "res";
    Picture shot, mute, volume, gear, panel;
    ASSERT_TRUE(load(title, shot));
    ASSERT_TRUE(load(res / "mute.png", mute));
    ASSERT_TRUE(load(res / "volume.png", volume));
    ASSERT_TRUE(load(res / "settings.png", gear));
    ASSERT_TRUE(load(res / "settings_panel.png", panel));
    // The switch: 0.75 of 90 units at (0.18, 0.23) of the visible area.
    const double side = 67.5, sx = 0.18 * 480 - side / 2, sy = 800 - 0.23 * 800 - side / 2;
    const double toMute = opaqueDifference(mute, shot, sx, sy, side, side);
    EXPECT_LT(toMute, 16.0);
    EXPECT_LT(toMute * 3, opaqueDifference(volume, shot, sx, sy, side, side));
    EXPECT_LT(opaqueDifference(gear, shot, 480 - 4 - 44, 4, 44, 44), 16.0);

    ASSERT_TRUE(load(open, shot));
    // Centred at its own size; the strips under its title and under the last button hold
    // only the picture.
    const double left = 240 - panel.width / 2.0, top = 400 - panel.height / 2.0;
    EXPECT_LT(opaqueDifference(panel, shot, left, top, panel.width, panel.height, 62, 86), 12.0);
    EXPECT_LT(opaqueDifference(panel, shot, left, top, panel.width, panel.height, 414, 430), 12.0);
}

// Flags that cannot work stop at once with a message and exit code 2.
// A recorded run in real time, its sound mixed by SDL's disk driver into 16-bit stereo
// frames; empty when the driver is missing. `settings` is written as the run's stored
// settings first.
std::vector<int16_t> recordMix(const testsupport::TempDir& tmp, const std::string& script, int frames,
                               const std::string& settings, std::string& log) {
    const fs::path raw = tmp.path() / "mix.raw", logFile = tmp.path() / "log.txt", data = tmp.path() / "data";
    fs::create_directories(data);
    if (!settings.empty()) std::ofstream(data / "settings.json") << settings;
    const std::string command = "SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE='" + raw.string() + "' '" +
                                binary().string() + "' --headless --no-ads --seed 5 --data-dir '" +
                                data.string() + "' --frames " + std::to_string(frames) + " --input '" +
                                fixture(script) + "' >'" + logFile.string() + "' 2>&1";
    const int status = std::system(command.c_str());
    log = readText(logFile);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        log = "exit status " + std::to_string(status) + "\n" + log;
        return {};
    }
    const std::string bytes = readText(raw);
    std::vector<int16_t> mix(bytes.size() / 2);
    std::memcpy(mix.data(), bytes.data(), mix.size() * 2);
    return mix;
}

struct MixFigures {
    int peak = 0, fullScale = 0;
    double differing = 0;  // share of frames whose two channels differ audibly
};

MixFigures measure(const std::vector<int16_t>& mix) {
    MixFigures f;
    size_t differ = 0;
    for (size_t i = 0; i + 1 < mix.size(); i += 2) {
        for (int16_t s : {mix[i], mix[i + 1]}) {
            f.peak = std::max(f.peak, std::abs(int(s)));
            f.fullScale += std::abs(int(s)) >= 32767;
        }
        differ += std::abs(int(mix[i]) - int(mix[i + 1])) > 64;
    }
    f.differing = mix.empty() ? 0 : double(differ) / double(mix.size() / 2);
    return f;
}

// The recorded level-1 win in real time: cascades and the move bonus start dozens of
// effects together, and no sample of the mix reaches full scale; the music and the
// effects are stereo.
TEST(MainSound, TheMixOfARecordedWinNeverClips) {
    if (!fs::exists(binary())) GTEST_SKIP() << "no bonbon beside the baked assets";
    testsupport::TempDir tmp{"bonbon-mix-"};
    std::string log;
    const std::vector<int16_t> mix = recordMix(tmp, "scripts/win-level1.txt", 5100, "", log);
    if (mix.empty()) GTEST_SKIP() << "no disk audio driver: " << log;
    EXPECT_NE(log.find("loadIntestial"), std::string::npos) << "the result panel came";
    const MixFigures f = measure(mix);
    EXPECT_GT(mix.size(), size_t(60) * 44100 * 2) << "a minute and more of stereo sound";
    EXPECT_EQ(f.fullScale, 0);
    EXPECT_GT(f.peak, 8000) << "and not silent";
    EXPECT_GT(f.differing, 0.5) << "the two speakers differ";
}

// The same session with the music switched off, so that only effects are heard: each tap
// and each swap of the script asks for an effect within 150 ms of game time, and the mix
// has that effect starting within 150 ms of the moment it was asked for. Before, the first
// 6.3 s (three menu taps and the first swap) were silent. The game's and the mix's clocks
// are tied by the cue sheet the audio writes beside a disk recording, so a busy machine
// that stretches one against the other does not matter. The mix is stereo and never at
// full scale.
TEST(MainSound, EveryTapAndSwapIsHeardWithin150Ms) {
    if (!fs::exists(binary())) GTEST_SKIP() << "no bonbon beside the baked assets";
    testsupport::TempDir tmp{"bonbon-taps-"};
    // Events: each tap, and each swap at the move that makes it.
    std::vector<int> events;
    {
        std::ifstream script(fixture("scripts/win-level1.txt"));
        std::string line, previous;
        while (std::getline(script, line)) {
            int frame = 0;
            char kind[16] = {};
            if (std::sscanf(line.c_str(), "%d %15s", &frame, kind) != 2) continue;
            if (std::string(kind) == "tap" || (std::string(kind) == "move" && previous == "down"))
                events.push_back(frame);
            previous = kind;
        }
    }
    ASSERT_GT(events.size(), size_t(20));
    std::string log;
    const std::vector<int16_t> mix =
        recordMix(tmp, "scripts/win-level1.txt", events.back() + 60, "{\"musicOn\":0}", log);
    if (mix.empty()) GTEST_SKIP() << "no disk audio driver: " << log;
    struct Cue {
        double clock = 0;
        long long frame = 0;
        std::string file;
    };
    std::vector<Cue> cues;
    {
        std::ifstream sheet(tmp.path() / "mix.raw.cues");
        Cue c;
        while (sheet >> c.clock >> c.frame >> c.file) cues.push_back(c);
    }
    ASSERT_FALSE(cues.empty()) << "no cue sheet beside the mix";

    // An effect asked for starts on one of the next buffers the mixer fills: somewhere in the
    // 150 ms after its cue, at a multiple of 256 frames. It is heard there when the mix
    // (both speakers summed) follows the effect's own waveform: a normalised correlation of
    // at least 0.4 over its first 0.2 s, whatever else sounds at the time (the swipes reach
    // 0.55 to 0.8 under the landings and chimes around them, a wrong effect 0.1).
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 || Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0)
        GTEST_SKIP() << "no mixer to decode the effects";
    const auto correlation = [&](const std::string& file, long long cueFrame) {
        Mix_Chunk* chunk = Mix_LoadWAV((fs::path(BONBON_TEST_ASSETS) / "res" / file).string().c_str());
        if (!chunk) return -1.0;
        const auto* pcm = reinterpret_cast<const int16_t*>(chunk->abuf);
        const size_t length = std::min<size_t>(chunk->alen / 4, 44100 / 5);
        double best = 0;
        for (long long start = cueFrame; start <= cueFrame + 44100 * 15 / 100; start += 256) {
            if (size_t(start + length) * 2 > mix.size()) break;
            double xy = 0, xx = 0, yy = 0;
            for (size_t i = 0; i < length; ++i) {
                const double x = double(pcm[2 * i]) + pcm[2 * i + 1];
                const double y = double(mix[size_t(start + i) * 2]) + mix[size_t(start + i) * 2 + 1];
                xy += x * y, xx += x * x, yy += y * y;
            }
            if (xx > 0 && yy > 0) best = std::max(best, xy / std::sqrt(xx * yy));
        }
        Mix_FreeChunk(chunk);
        return best;
    };
    for (int frame : events) {
        // The game's clock stands at the frame's start when its input is handled.
        const double at = frame / 60.0;
        const auto cue = std::find_if(cues.begin(), cues.end(), [at](const Cue& c) {
            return c.clock >= at - 0.02 && c.clock <= at + 0.15;
        });
        if (cue == cues.end()) {
            ADD_FAILURE() << "no effect asked for within 150 ms of frame " << frame;
            continue;
        }
        EXPECT_GE(correlation(cue->file, cue->frame), 0.4)
            << cue->file << ", asked for at frame " << frame << ", is not heard in the mix after "
            << double(cue->frame) / 44100 << " s";
    }
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    const MixFigures f = measure(mix);
    EXPECT_EQ(f.fullScale, 0);
    EXPECT_GT(f.differing, 0.1) << "effects sound from their columns";
}

// A fast headless run draws only its last frame, which nobody sees either: its dump still
// counts that frame's draw calls as a run that drew every frame does.
TEST(MainDump, AFastHeadlessRunCountsTheDrawCallsOfItsLastFrame) {
    if (!fs::exists(binary())) GTEST_SKIP() << "no bonbon beside the baked assets";
    testsupport::TempDir tmp{"bonbon-dump-"};
    auto drawCalls = [&](const std::string& video, const std::string& flags) {
        const fs::path dump = tmp.path() / "dump.json", log = tmp.path() / "log.txt";
        fs::remove(dump);
        const int rc =
            runGame(video + " --fast --no-ads --seed 5 --data-dir '" + (tmp.path() / "data").string() +
                        "' --dump '" + dump.string() + "' " + flags,
                    log);
        const std::string text = readText(dump);
        const size_t at = text.find("\"drawCalls\":");
        return rc == 0 && at != std::string::npos ? std::atoi(text.c_str() + at + 12) : -1;
    };
    for (const char* flags : {"--frames 200", "--level 1 --frames 400"}) {
        SCOPED_TRACE(flags);
        const int headless = drawCalls("--headless", flags);
        const int drawn = drawCalls("--offscreen", flags);
        if (drawn < 0) GTEST_SKIP() << "no GL context";
        EXPECT_GT(headless, 0);
        EXPECT_EQ(headless, drawn);
    }
}

TEST(MainExitCodes, FlagsThatCannotWorkExitWithTwo) {
    if (!fs::exists(binary())) GTEST_SKIP() << "no bonbon beside the baked assets";
    const testsupport::TempDir tmp("bonbon-flags-");
    const struct {
        std::string flags, says;
    } cases[] = {
        {"--headless --frames 5 --input '" + tmp.string() + "'", "is a directory"},
        {"--headless --frames 5 --input '" + tmp.string() + "/none.txt'", "cannot read the input script"},
        {"--headless --frames 5 --screenshot '" + tmp.string() + "/a.png'", "--headless and --screenshot"},
        {"--size 12x12", "--size needs"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        const fs::path log = tmp.path() / "log.txt";
        EXPECT_EQ(runGame(c.flags + " --data-dir '" + tmp.string() + "/d'", log), 2);
        EXPECT_NE(readText(log).find(c.says), std::string::npos) << readText(log);
    }
    EXPECT_FALSE(fs::exists(tmp.path() / "a.png"));
}

}  // namespace
