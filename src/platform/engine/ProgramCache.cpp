/*
 * Keeps GL program binaries between runs in one file that is tied to a driver's name. The
 * constructor loads the file; find looks a program up by the key from keyOf, and store adds a
 * newly built one. Both mark the key as used, and save writes back the marked entries and drops
 * the rest, so it belongs after the run's lookups. A file that fails any check while loading
 * leaves the cache empty, and the programs are compiled instead.
 */
#include "platform/engine/internal/ProgramCache.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>
#include <system_error>
#include <utility>

#include "platform/engine/Log.h"
#include "platform/engine/SafeFile.h"

namespace engine {

namespace {

// "BBGLPRG" and the layout's version. Then: the driver's name, the programs (key, format,
// size, bytes), and a checksum of everything before it. Numbers are little-endian.
constexpr char kMagic[8] = {'B', 'B', 'G', 'L', 'P', 'R', 'G', '1'};
// Far more than two small programs take; a file larger than this is not ours.
constexpr size_t kMaxFileSize = 16u << 20;

// FNV-1a, 64 bits. The hash parameter lets one call continue from another's result, as keyOf does.
// It makes both the keys and the file's checksum, so changing it turns existing files into damaged
// ones.
uint64_t fnv1a(const uint8_t* data, size_t size, uint64_t hash = 14695981039346656037ull) {
    for (size_t i = 0; i < size; ++i) {
        hash ^= data[i];
        hash *= 1099511628211ull;
    }
    return hash;
}

// Lowest byte first: 0x0102 in 4 bytes is written as 02 01 00 00. Bits above the given width are
// dropped.
void put(std::vector<uint8_t>& out, uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// Reads little-endian numbers and byte runs, refusing to run past the end.
struct Reader {
    const std::vector<uint8_t>& data;
    size_t at = 0;
    // Once false it stays false, and later reads return zero or nothing, so a caller can read
    // several fields and test once.
    bool ok = true;

    uint64_t number(int bytes) {
        // Compares with what remains instead of adding to the position, which a huge size from the
        // file could overflow.
        if (!ok || data.size() - at < size_t(bytes)) {
            ok = false;
            return 0;
        }
        uint64_t value = 0;
        for (int i = 0; i < bytes; ++i) value |= uint64_t(data[at + i]) << (8 * i);
        at += size_t(bytes);
        return value;
    }
    std::vector<uint8_t> run(uint64_t size) {
        if (!ok || data.size() - at < size) {
            ok = false;
            return {};
        }
        std::vector<uint8_t> bytes(data.begin() + std::ptrdiff_t(at),
                                   data.begin() + std::ptrdiff_t(at + size));
        at += size;
        return bytes;
    }
};

}  // namespace

// An empty file name turns the cache off: nothing is read here and store ignores what it is given.
ProgramCache::ProgramCache(std::string file, std::string driver)
    : file_(std::move(file)), driver_(std::move(driver)) {
    if (!file_.empty()) read();
}

void ProgramCache::read() {
    // Also discards entries that were read before the problem showed up.
    auto passOver = [this](const char* why) {
        ENGINE_LOG_DEBUG("GL programs: %s %s; compiling them", file_.c_str(), why);
        programs_.clear();
    };
    std::error_code ec;
    if (!std::filesystem::exists(file_, ec)) return;  // the first run
    // Something that is not a regular file, such as a directory, counts as size 0 and is passed
    // over below.
    const auto size = std::filesystem::is_regular_file(file_, ec) ? std::filesystem::file_size(file_, ec) : 0;
    if (ec || size == 0 || size > kMaxFileSize) return passOver("is not a program file");
    std::vector<uint8_t> data(size);
    std::ifstream in(file_, std::ios::binary);
    if (!in.read(reinterpret_cast<char*>(data.data()), std::streamsize(size)))
        return passOver("cannot be read");
    // The 8 bytes of magic and 8 of checksum are the least a file can hold; the subtractions below
    // rely on this.
    if (data.size() < sizeof kMagic + 8 || std::memcmp(data.data(), kMagic, sizeof kMagic) != 0)
        return passOver("is not a program file");
    Reader checksum{data, data.size() - 8};
    if (checksum.number(8) != fnv1a(data.data(), data.size() - 8)) return passOver("is damaged");
    // With the checksum cut off, the last program must end exactly at the end of the data, which
    // the final test checks.
    data.resize(data.size() - 8);
    Reader r{data, sizeof kMagic};
    const std::vector<uint8_t> driver = r.run(r.number(4));
    if (!r.ok || std::string(driver.begin(), driver.end()) != driver_)
        return passOver("is from another driver");
    // Testing r.ok stops the loop as soon as the data runs out, however large the count claims to
    // be.
    for (uint64_t count = r.number(4); r.ok && count > 0; --count) {
        const uint64_t key = r.number(8);
        Binary binary;
        binary.format = static_cast<uint32_t>(r.number(4));
        binary.bytes = r.run(r.number(4));
        if (r.ok) programs_[key] = std::move(binary);
    }
    if (!r.ok || r.at != data.size()) return passOver("is damaged");
}

uint64_t ProgramCache::keyOf(const std::string& vertexShader, const std::string& fragmentShader) {
    const auto* v = reinterpret_cast<const uint8_t*>(vertexShader.data());
    const auto* f = reinterpret_cast<const uint8_t*>(fragmentShader.data());
    // The zero byte marks where one source ends, so "ab" with "c" and "a" with "bc" feed different
    // bytes to the hash.
    const uint8_t separator = 0;
    return fnv1a(f, fragmentShader.size(), fnv1a(&separator, 1, fnv1a(v, vertexShader.size())));
}

const ProgramCache::Binary* ProgramCache::find(uint64_t key) const {
    auto it = programs_.find(key);
    if (it == programs_.end()) return nullptr;
    used_.insert(key);
    return &it->second;
}

void ProgramCache::store(uint64_t key, Binary binary) {
    if (file_.empty() || binary.bytes.empty()) return;
    // Marked before the comparison, so an unchanged binary survives the next save without forcing
    // a rewrite.
    used_.insert(key);
    Binary& kept = programs_[key];
    if (kept == binary) return;
    kept = std::move(binary);
    changed_ = true;
}

bool ProgramCache::save() {
    // Marked keys are all present in programs_, so equal sizes mean there is nothing to drop. With
    // five programs loaded and three used, the file is rewritten with three.
    if (!changed_ && used_.size() == programs_.size()) return true;
    std::erase_if(programs_, [this](const auto& entry) { return used_.count(entry.first) == 0; });
    std::vector<uint8_t> out(std::begin(kMagic), std::end(kMagic));
    put(out, driver_.size(), 4);
    out.insert(out.end(), driver_.begin(), driver_.end());
    put(out, programs_.size(), 4);
    for (const auto& [key, binary] : programs_) {
        put(out, key, 8);
        put(out, binary.format, 4);
        put(out, binary.bytes.size(), 4);
        out.insert(out.end(), binary.bytes.begin(), binary.bytes.end());
    }
    // The checksum is computed before put appends it, so it covers everything ahead of itself.
    put(out, fnv1a(out.data(), out.size()), 8);

    // A whole file or none: a run that stops half-way leaves the old one.
    std::string why;
    if (!replaceFile(file_, std::string_view(reinterpret_cast<const char*>(out.data()), out.size()), false,
                     &why)) {
        ENGINE_LOG_DEBUG("GL programs: %s", why.c_str());
        return false;
    }
    changed_ = false;
    return true;
}

}  // namespace engine
