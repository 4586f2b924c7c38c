/*
 * Turns the text of an input script into a list of events, or into one error with its line number.
 * Each line loses its comment, is split into words, and is checked from left to right: frame,
 * command, then arguments. The first fault ends the parse, and no partial list is returned.
 * Accepted events keep the order of the text, with frame numbers that never decrease.
 */
#include "platform/engine/InputScript.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "platform/engine/internal/TextExcerpt.h"

namespace engine {

namespace {

std::vector<std::string> splitWords(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream in(line);
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

// The whole word must be used up, so "12px" is refused, and so are infinities and NaN, which the
// library parsers accept.
bool parseCoordinate(const std::string& s, float& out) {
#if defined(__cpp_lib_to_chars)
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size() && std::isfinite(out);
#else
    // Older libc++ (the browser build's) has no float from_chars: strtof, held to the same
    // plain decimal form (no sign '+', no spaces, no hex).
    if (s.empty() || s[0] == '+' || s.find_first_of(" \t\n\v\f\rxXpP") != std::string::npos) return false;
    // strtof sets errno only on failure, so an old value would look like an error here.
    errno = 0;
    char* end = nullptr;
    out = std::strtof(s.c_str(), &end);
    return errno == 0 && end == s.c_str() + s.size() && std::isfinite(out);
#endif
}

}  // namespace

std::optional<std::vector<ScriptEvent>> parseInputScript(const std::string& text, ScriptError* error) {
    std::vector<ScriptEvent> events;
    int lineNo = 0;
    int64_t lastFrame = 0;
    // Captures lineNo by reference, so the error names the line being read at the time of the
    // call.
    auto fail = [&](std::string message) -> std::optional<std::vector<ScriptEvent>> {
        if (error) *error = ScriptError{lineNo, std::move(message)};
        return std::nullopt;
    };

    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        ++lineNo;
        // Cut before splitting, so "10 tap 5 5 # start" leaves four words and a pure comment line
        // leaves none.
        if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::vector<std::string> w = splitWords(line);
        if (w.empty()) continue;

        ScriptEvent ev;
        const std::string& f = w[0];
        auto [end, ec] = std::from_chars(f.data(), f.data() + f.size(), ev.frame);
        // Tested first, because the general check below would report a number that is too large as
        // no number at all.
        if (ec == std::errc::result_out_of_range)
            return fail("frame number '" + excerpt(f) + "' is too large");
        // The end check catches trailing characters: "12a" parses as 12 but stops before the 'a'.
        if (ec != std::errc() || end != f.data() + f.size())
            return fail("frame number expected, got '" + excerpt(f) + "'");
        if (ev.frame < 0) return fail("frame number " + excerpt(f) + " is negative");
        // An equal frame is allowed, so several events can share one.
        if (ev.frame < lastFrame)
            return fail("frame " + excerpt(f) + " comes before frame " + std::to_string(lastFrame) +
                        " of an earlier line");
        if (w.size() < 2) return fail("command missing after the frame number");

        const std::string& cmd = w[1];
        if (cmd == "key") {
            if (w.size() < 3) return fail("'key' needs a key name (back)");
            if (w[2] != "back") return fail("unknown key '" + excerpt(w[2]) + "' (only 'back')");
            if (w.size() > 3) return fail("extra field '" + excerpt(w[3]) + "' after 'key back'");
            ev.kind = ScriptEvent::Kind::KeyBack;
        } else {
            if (cmd == "down")
                ev.kind = ScriptEvent::Kind::Down;
            else if (cmd == "move")
                ev.kind = ScriptEvent::Kind::Move;
            else if (cmd == "up")
                ev.kind = ScriptEvent::Kind::Up;
            else if (cmd == "tap")
                ev.kind = ScriptEvent::Kind::Tap;
            else
                return fail("unknown command '" + excerpt(cmd) + "' (down, move, up, tap or key)");
            if (w.size() < 4) return fail("'" + cmd + "' needs x and y");
            if (w.size() > 4) return fail("extra field '" + excerpt(w[4]) + "' after '" + cmd + " x y'");
            if (!parseCoordinate(w[2], ev.position.x))
                return fail("x is not a number: '" + excerpt(w[2]) + "'");
            if (!parseCoordinate(w[3], ev.position.y))
                return fail("y is not a number: '" + excerpt(w[3]) + "'");
        }
        lastFrame = ev.frame;
        events.push_back(ev);
    }
    // A script without events gives an empty list, which is distinct from the nullopt of a
    // failure.
    return events;
}

}  // namespace engine
