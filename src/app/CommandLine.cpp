/*
 * Turns program arguments into a CommandLine record by looking each one up in a table of flags. A
 * table entry carries the flag's name, its help wording and a function that checks the value and
 * stores it. Parsing and the help text walk the same table, so a new entry is accepted and
 * documented at once. Errors travel as text: the entry's function returns the reason, and the
 * parser puts the flag's name in front and gives no record. Conflicts between flags are tested
 * once all arguments are read, so their order does not matter.
 */
#include "app/CommandLine.h"

#include <charconv>
#include <functional>
#include <limits>

namespace engine {

namespace {

// A flag either demands a value or refuses one; there is no optional value.
enum class Arg { None, Value };

// Window sides the game can lay out (below this nothing is readable) and GL can allocate.
constexpr int kMinSide = 48;
constexpr int kMaxSide = 16384;
// Canvas pixels per CSS pixel a page may be pinned to: never coarser than the page itself.
constexpr float kMinDensity = 1.0f;
constexpr float kMaxDensity = 4.0f;

// One row of the table. The valueName is shown in the help and in the missing-value error, and
// stays empty for flags without a value. Error texts from apply leave out the flag's name, since
// the parser adds it: "needs a non-empty value" becomes "--dump needs a non-empty value".
struct Flag {
    const char* name;
    Arg arg;
    const char* valueName;
    const char* help;
    // Applies the flag; returns an error text ("" when fine).
    std::function<std::string(CommandLine&, const std::string&)> apply;
};

// Succeeds only when the number fills the whole string and fits T, so "12x", " 12" and "+5" fail,
// as does a value out of range. A failed call may still have changed out ("12x" leaves 12 there),
// so callers must ignore it on false.
template <typename T>
bool parseWhole(const std::string& s, T& out) {
    if (s.empty()) return false;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size();
}

// A ratio as "2" or "1.5": digits with at most one point, nothing else.
bool parseRatio(const std::string& s, float& out) {
    // Eight characters keep the value below 100000000, well inside float range, so the conversion
    // below cannot throw for overflow.
    if (s.empty() || s.size() > 8) return false;
    int points = 0;
    for (char ch : s) {
        if (ch == '.')
            ++points;
        else if (ch < '0' || ch > '9')
            return false;
    }
    // A lone point has no digits and would make std::stof throw. "1." and ".5" both pass.
    if (points > 1 || s == ".") return false;
    out = std::stof(s);
    return true;
}

// Stores the value and returns "" or leaves the field alone and returns the reason. Only emptiness
// is tested, as in "--assets="; whether the path exists is not looked at here.
std::string needPath(const std::string& v, std::string& field) {
    if (v.empty()) return "needs a non-empty value";
    field = v;
    return "";
}

// Built on the first call and kept for the program's life, so pointers to its entries stay valid
// while the parser uses them.
const std::vector<Flag>& flags() {
    static const std::vector<Flag> table = {
        {"--help", Arg::None, "", "show this help and exit",
         [](CommandLine& c, const std::string&) {
             c.help = true;
             return std::string();
         }},
        {"--version", Arg::None, "", "print the version and exit",
         [](CommandLine& c, const std::string&) {
             c.version = true;
             return std::string();
         }},
        {"--fullscreen", Arg::None, "", "run fullscreen on the desktop",
         [](CommandLine& c, const std::string&) {
             c.fullscreen = true;
             return std::string();
         }},
        {"--windowed", Arg::None, "", "run in a window (the default)",
         [](CommandLine& c, const std::string&) {
             // Kept as its own field instead of clearing fullscreen, so that giving both flags can
             // be noticed after the loop.
             c.windowed = true;
             return std::string();
         }},
        {"--mute", Arg::None, "", "start with sound off",
         [](CommandLine& c, const std::string&) {
             c.mute = true;
             return std::string();
         }},
        {"--data-dir", Arg::Value, "DIR", "where progress is stored (default $XDG_DATA_HOME/bonbon)",
         [](CommandLine& c, const std::string& v) { return needPath(v, c.dataDir); }},
        {"--assets", Arg::Value, "DIR", "asset root to read pictures, sounds and levels from",
         [](CommandLine& c, const std::string& v) { return needPath(v, c.assets); }},
        {"--no-ads", Arg::None, "", "report no rewarded video",
         [](CommandLine& c, const std::string&) {
             c.noAds = true;
             return std::string();
         }},
        {"--back-button", Arg::None, "", "show a back button on screen, as the browser does",
         [](CommandLine& c, const std::string&) {
             c.backButton = true;
             return std::string();
         }},
        {"--density", Arg::Value, "R",
         "browser: draw R canvas pixels per CSS pixel (1 to 4; at most the device's) instead of adapting",
         [](CommandLine& c, const std::string& v) {
             float r = 0;
             // The parser accepts any plain ratio, so the range is tested apart: "0.5" parses but
             // is refused, while "1" and "4.0" are accepted.
             if (!parseRatio(v, r) || r < kMinDensity || r > kMaxDensity)
                 return std::string("needs a ratio from 1 to 4, e.g. 1.5, got '") + v + "'";
             c.density = r;
             return std::string();
         }},
        {"--headless", Arg::None, "", "no window and no GL; nothing is drawn",
         [](CommandLine& c, const std::string&) {
             c.headless = true;
             return std::string();
         }},
        {"--offscreen", Arg::None, "", "real GL drawing without a window",
         [](CommandLine& c, const std::string&) {
             c.offscreen = true;
             return std::string();
         }},
        {"--seed", Arg::Value, "N", "seed of the random generator (unsigned 64-bit)",
         [](CommandLine& c, const std::string& v) {
             uint64_t n = 0;
             // With an unsigned type a minus sign is not part of a number, so "-1" is refused
             // instead of wrapping round to a huge seed.
             if (!parseWhole(v, n)) return std::string("needs an unsigned whole number, got '") + v + "'";
             c.seed = n;
             return std::string();
         }},
        {"--frames", Arg::Value, "N", "stop after N frames",
         [](CommandLine& c, const std::string& v) {
             int64_t n = 0;
             // The type is signed, so "-1" parses and needs its own test; 0 is allowed.
             if (!parseWhole(v, n) || n < 0) return std::string("needs a whole number >= 0, got '") + v + "'";
             c.frames = n;
             return std::string();
         }},
        {"--fast", Arg::None, "", "virtual clock: run frames as fast as possible",
         [](CommandLine& c, const std::string&) {
             c.fast = true;
             return std::string();
         }},
        {"--level", Arg::Value, "N", "open level N directly",
         [](CommandLine& c, const std::string& v) {
             int n = 0;
             // Only the lower bound is tested here.
             if (!parseWhole(v, n) || n < 1) return std::string("needs a level number >= 1, got '") + v + "'";
             c.level = n;
             return std::string();
         }},
        {"--level-file", Arg::Value, "PATH",
         "try a level file: play it as level N (--level, else its name's number, else 5) on a throwaway "
         "record",
         [](CommandLine& c, const std::string& v) { return needPath(v, c.levelFile); }},
        {"--size", Arg::Value, "WxH", "window (or offscreen) size in pixels, e.g. 1920x1080",
         [](CommandLine& c, const std::string& v) {
             // Splits at the first 'x': "1920x1080" gives 1920 and 1080, while "800x600x2" leaves
             // "600x2", which is not a whole number. The npos test must come first, because x + 1
             // would wrap to 0 and read the whole text as the height.
             const auto x = v.find('x');
             int w = 0, h = 0;
             if (x == std::string::npos || !parseWhole(v.substr(0, x), w) ||
                 !parseWhole(v.substr(x + 1), h) || w < kMinSide || h < kMinSide || w > kMaxSide ||
                 h > kMaxSide)
                 return std::string("needs WIDTHxHEIGHT, each ") + std::to_string(kMinSide) + " to " +
                        std::to_string(kMaxSide) + ", got '" + v + "'";
             // Stored only after both sides have passed, so a bad height never leaves a new width
             // behind.
             c.width = w;
             c.height = h;
             return std::string();
         }},
        {"--screenshot", Arg::Value, "FILE.png",
         "write the last frame as PNG (needs a window or --offscreen)",
         [](CommandLine& c, const std::string& v) { return needPath(v, c.screenshot); }},
        {"--input", Arg::Value, "FILE", "play a script of touches and keys by frame number",
         [](CommandLine& c, const std::string& v) { return needPath(v, c.input); }},
        {"--dump", Arg::Value, "FILE", "write the game's state as JSON when the run ends",
         [](CommandLine& c, const std::string& v) { return needPath(v, c.dump); }},
    };
    return table;
}

}  // namespace

// Headless wins if both fields are set. The parser refuses that pair, so the order matters only
// for a record filled in some other way.
RunOptions::Video CommandLine::video() const {
    if (headless) return RunOptions::Video::Headless;
    if (offscreen) return RunOptions::Video::Offscreen;
    return RunOptions::Video::Window;
}

// Expects the arguments without the program name. The first problem ends the parse; its text goes
// to error if that is not null, and on success error is left untouched. A repeated flag is applied
// again, so "--level 3 --level 7" opens level 7.
std::optional<CommandLine> parseCommandLine(const std::vector<std::string>& args, std::string* error) {
    auto fail = [&](std::string message) -> std::optional<CommandLine> {
        if (error) *error = std::move(message);
        return std::nullopt;
    };
    CommandLine out;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        std::string name = arg;
        std::optional<std::string> value;
        // The one short form is mapped to its long name, because the table holds only names
        // starting with "--".
        if (arg == "-h") name = "--help";
        if (arg.rfind("--", 0) != 0 && arg != "-h")
            return fail("unexpected argument '" + arg + "' (see --help)");
        // Cuts at the first '=', so "--input=a=b" has the value "a=b". "--input=" has an empty
        // value, which is not the same as having none and does not consume the next argument.
        if (auto eq = arg.find('='); eq != std::string::npos) {
            name = arg.substr(0, eq);
            value = arg.substr(eq + 1);
        }
        const Flag* flag = nullptr;
        for (const Flag& f : flags())
            if (name == f.name) flag = &f;
        if (!flag) return fail("unknown flag '" + name + "' (see --help)");
        if (flag->arg == Arg::None && value) return fail(name + " takes no value");
        if (flag->arg == Arg::Value && !value) {
            if (i + 1 >= args.size()) return fail(name + " needs a value " + flag->valueName);
            // Takes the next argument whatever it looks like, and moves the index so the loop does
            // not read it again as a flag.
            value = args[++i];
        }
        // Flags without a value get an empty string, which their functions ignore.
        std::string problem = flag->apply(out, value.value_or(""));
        if (!problem.empty()) return fail(name + " " + problem);
    }
    if (out.headless && out.offscreen) return fail("--headless and --offscreen exclude each other");
    if (out.windowed && out.fullscreen) return fail("--windowed and --fullscreen exclude each other");
    // Nothing is drawn headless, so there would be no picture to write.
    if (out.headless && !out.screenshot.empty())
        return fail("--headless and --screenshot exclude each other (use --offscreen for pictures)");
    return out;
}

// Starts at 1 to skip the program name. With no further arguments the list is empty and the result
// is a record of defaults.
std::optional<CommandLine> parseCommandLine(int argc, const char* const* argv, std::string* error) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    return parseCommandLine(args, error);
}

std::string helpText(const std::string& program) {
    std::string text = "Usage: " + program + " [flags]\n\nFlags:\n";
    for (const Flag& f : flags()) {
        std::string left = std::string("  ") + f.name;
        if (f.arg == Arg::Value) left += std::string(" ") + f.valueName;
        // Pads the left column to 26 characters so the help texts line up: "  --seed N" is 10 long
        // and gets 16 blanks. A left part of 26 or more gets two blanks instead, so it never runs
        // into its help text.
        if (left.size() < 26)
            left.resize(26, ' ');
        else
            left += "  ";
        text += left + f.help + "\n";
    }
    return text;
}

}  // namespace engine
