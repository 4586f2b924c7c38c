/*
 * Prepares one level file to be tried with a scratch data directory of its own. open checks the
 * file, picks the level number and creates the directory; the returned object owns that directory
 * and its destructor deletes it.
 */
#include "screens/LevelTrial.h"

#include <stdlib.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <utility>

namespace fs = std::filesystem;

namespace {

constexpr int kDefaultTrialLevel = 5;

int levelOfName(const fs::path& file) {
    const std::string stem = file.stem().string();
    // At most three digits keep stoi in range: "012" gives 12, while "level7" and "1234" give 0.
    if (stem.empty() || stem.size() > 3) return 0;
    for (char c : stem)
        if (!std::isdigit(static_cast<unsigned char>(c))) return 0;
    return std::stoi(stem);
}

}  // namespace

std::optional<LevelTrial> LevelTrial::open(const std::string& path, int level, std::string* error) {
    std::error_code ec;
    // Absolute and without ".." segments, as the file lookup wants it.
    const fs::path file = fs::weakly_canonical(fs::absolute(path, ec), ec);
    if (ec || !fs::is_regular_file(file, ec) || !std::ifstream(file)) {
        *error = "cannot read the level file " + path;
        return std::nullopt;
    }
    // A positive argument wins, then the file name, then the default.
    if (level <= 0) level = levelOfName(file);
    if (level <= 0) level = kDefaultTrialLevel;

    std::string dir = (fs::temp_directory_path(ec) / "bonbon-trial-XXXXXX").string();
    // mkdtemp replaces the X characters in dir itself, so dir then names the new directory.
    if (ec || !mkdtemp(dir.data())) {
        *error = "cannot make a scratch progress record for the trial";
        return std::nullopt;
    }
    return LevelTrial(level, file.string(), dir);
}

LevelTrial::LevelTrial(int level, std::string file, std::string dataDir)
    : level_(level), file_(std::move(file)), dataDir_(std::move(dataDir)) {}

// Emptying the source's path leaves one owner, so the directory is not deleted when the moved-from
// object dies.
LevelTrial::LevelTrial(LevelTrial&& other) noexcept
    : level_(other.level_), file_(std::move(other.file_)), dataDir_(std::exchange(other.dataDir_, {})) {}

LevelTrial::~LevelTrial() {
    if (dataDir_.empty()) return;
    std::error_code ec;
    fs::remove_all(dataDir_, ec);
}
