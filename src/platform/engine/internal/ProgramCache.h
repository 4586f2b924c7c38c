#pragma once
// Linked GL programs kept between runs, as the driver's own binaries. A run's first GLSL
// compile costs a driver several milliseconds of start-up (Mesa's: 7 to 10 ms); loading a
// binary it made before takes a fraction of one. The file names the driver that made it and
// carries a checksum: one from another driver, or a damaged one, is passed over (a driver is
// never handed bytes it did not make) and written anew. Only the programs a run asked for
// are written back: those of older builds' shaders do not pile up.
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace engine {

class ProgramCache {
public:
    struct Binary {
        uint32_t format = 0;
        std::vector<uint8_t> bytes;
        bool operator==(const Binary&) const = default;
    };

    // Reads `file` when it holds programs of `driver`. An empty file name keeps nothing.
    ProgramCache(std::string file, std::string driver);

    // A program's key: its shader sources.
    static uint64_t keyOf(const std::string& vertexShader, const std::string& fragmentShader);
    // Marks the program as one this run uses (kept by save()).
    const Binary* find(uint64_t key) const;
    void store(uint64_t key, Binary binary);
    size_t size() const { return programs_.size(); }

    // Writes the file when a program was stored since it was read, or when it holds one
    // this run did not use (whole, or not at all; never through a link in place of its
    // temporary file). False when that failed; the game goes on, compiling again next time.
    bool save();

private:
    void read();

    std::string file_, driver_;
    std::map<uint64_t, Binary> programs_;
    mutable std::set<uint64_t> used_;
    bool changed_ = false;
};

}  // namespace engine
