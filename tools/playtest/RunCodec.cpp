/*
 * Packs one run and its index into a single text line and unpacks it again. The line holds the
 * word "run", a fixed series of numbers, the seed and two length-prefixed texts, and is escaped as
 * a whole at the end. Decoding goes the opposite way: it undoes the escapes first, because the
 * lengths count unescaped bytes, then reads the fields in the order they were written and rejects
 * a line that does not fit exactly.
 */
#include "RunCodec.h"

#include <charconv>
#include <cstdint>
#include <vector>

namespace playbot {

namespace {

// Strings travel with their length first, so faults and boards may hold any byte.
void putText(std::string& out, const std::string& text) {
    // "ab c" becomes "4:ab c"; the length, not a delimiter, ends the text.
    out += std::to_string(text.size());
    out += ':';
    out += text;
}

// Reads fields from left to right, each successful read moving at_ past what it took. It holds a
// reference, so the string must outlive the reader.
class Reader {
public:
    explicit Reader(const std::string& line) : line_(line) {}

    template <typename T>
    bool number(T* out) {
        // std::from_chars does not skip blanks itself. It also fails on a number too large for T,
        // which rejects the line.
        skipSpace();
        const char* begin = line_.data() + at_;
        const auto [end, ec] = std::from_chars(begin, line_.data() + line_.size(), *out);
        if (ec != std::errc() || end == begin) return false;
        at_ += static_cast<size_t>(end - begin);
        return true;
    }

    bool text(std::string* out) {
        size_t length = 0;
        if (!number(&length) || at_ >= line_.size() || line_[at_] != ':') return false;
        ++at_;
        // Compared with what remains rather than by adding to at_, since a huge length could wrap
        // the sum round.
        if (length > line_.size() - at_) return false;
        *out = line_.substr(at_, length);
        at_ += length;
        return true;
    }

    bool done() const { return at_ == line_.size(); }

private:
    void skipSpace() {
        while (at_ < line_.size() && line_[at_] == ' ') ++at_;
    }
    const std::string& line_;
    size_t at_ = 0;
};

}  // namespace

std::string encodeRun(size_t index, const RunResult& r) {
    std::string out = "run";
    // The order is the format: decodeRun reads these 22 values by position, so a new field needs a
    // matching change to the array size and indices there.
    for (long long value : {static_cast<long long>(index),        static_cast<long long>(r.level),
                            static_cast<long long>(r.policy),     static_cast<long long>(r.end),
                            static_cast<long long>(r.movesGiven), static_cast<long long>(r.movesUsed),
                            static_cast<long long>(r.movesLeft),  static_cast<long long>(r.refused),
                            static_cast<long long>(r.score),      static_cast<long long>(r.goal),
                            static_cast<long long>(r.stars),      static_cast<long long>(r.targetsLeft),
                            static_cast<long long>(r.frames),     static_cast<long long>(r.settles),
                            static_cast<long long>(r.faultMove),  static_cast<long long>(r.eagerSwipes),
                            static_cast<long long>(r.scoreAtEnd), static_cast<long long>(r.rescue),
                            static_cast<long long>(r.offers),     static_cast<long long>(r.rescues),
                            static_cast<long long>(r.hintsSeen),  static_cast<long long>(r.thinkingFrames)}) {
        out += ' ';
        out += std::to_string(value);
    }
    // The seed stays outside the long long list and is written and read in its own type.
    out += ' ' + std::to_string(r.seed) + ' ';
    putText(out, r.fault);
    out += ' ';
    putText(out, r.board);
    // The texts are length-prefixed, but a newline in them would still split the line the
    // parent reads; they are escaped to keep one run a line.
    std::string line;
    // Backslashes are doubled so that a backslash followed by the letter n in a text is not
    // decoded as a newline.
    for (char c : out) {
        if (c == '\\')
            line += "\\\\";
        else if (c == '\n')
            line += "\\n";
        else
            line += c;
    }
    return line + '\n';
}

// Expects the line without its closing newline, which would be left over after the board and fail
// done().
std::optional<std::pair<size_t, RunResult>> decodeRun(const std::string& escaped) {
    std::string line;
    for (size_t i = 0; i < escaped.size(); ++i) {
        if (escaped[i] != '\\') {
            line += escaped[i];
            continue;
        }
        if (++i == escaped.size()) return std::nullopt;
        if (escaped[i] == 'n')
            line += '\n';
        else if (escaped[i] == '\\')
            line += '\\';
        else
            return std::nullopt;
    }
    if (line.rfind("run ", 0) != 0) return std::nullopt;
    const std::string fields = line.substr(3);
    Reader in(fields);
    long long v[22];
    for (long long& value : v)
        if (!in.number(&value)) return std::nullopt;
    RunResult r;
    // Checked before the casts, so that no value outside the enums gets in and a negative index
    // does not turn into a huge size_t.
    if (v[2] < 0 || v[2] >= kPolicyCount || v[17] < 0 || v[17] > 1 || v[3] < 0 ||
        v[3] > static_cast<long long>(RunResult::End::Unplayable) || v[0] < 0)
        return std::nullopt;
    r.level = static_cast<int>(v[1]);
    r.policy = static_cast<Policy>(v[2]);
    r.end = static_cast<RunResult::End>(v[3]);
    r.movesGiven = static_cast<int>(v[4]);
    r.movesUsed = static_cast<int>(v[5]);
    r.movesLeft = static_cast<int>(v[6]);
    r.refused = static_cast<int>(v[7]);
    r.score = static_cast<int>(v[8]);
    r.goal = static_cast<int>(v[9]);
    r.stars = static_cast<int>(v[10]);
    r.targetsLeft = static_cast<int>(v[11]);
    r.frames = v[12];
    r.settles = static_cast<int>(v[13]);
    r.faultMove = static_cast<int>(v[14]);
    r.eagerSwipes = static_cast<int>(v[15]);
    r.scoreAtEnd = static_cast<int>(v[16]);
    r.rescue = v[17] != 0;
    r.offers = static_cast<int>(v[18]);
    r.rescues = static_cast<int>(v[19]);
    r.hintsSeen = static_cast<int>(v[20]);
    r.thinkingFrames = v[21];
    // The blank before each text is skipped while its length is read; blanks after the colon
    // belong to the text.
    if (!in.number(&r.seed) || !in.text(&r.fault) || !in.text(&r.board) || !in.done()) return std::nullopt;
    return std::pair{static_cast<size_t>(v[0]), r};
}

}  // namespace playbot
