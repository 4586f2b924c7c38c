#pragma once
// Trying a level file by hand (--level-file): the level it plays as, the file by its
// absolute path, and a throwaway progress record, so a trial never touches the player's.
#include <optional>
#include <string>

class LevelTrial {
public:
    // `level` is the level asked for (0: none): else the number the file is named by
    // ("37.json"), else 5, the first level with every rule. Null with `error` set when the
    // file cannot be read or no scratch record can be made.
    static std::optional<LevelTrial> open(const std::string& path, int level, std::string* error);

    LevelTrial(LevelTrial&& other) noexcept;
    LevelTrial& operator=(LevelTrial&&) = delete;
    LevelTrial(const LevelTrial&) = delete;
    LevelTrial& operator=(const LevelTrial&) = delete;
    // Removes the scratch record.
    ~LevelTrial();

    int level() const { return level_; }
    const std::string& file() const { return file_; }
    const std::string& dataDir() const { return dataDir_; }

private:
    LevelTrial(int level, std::string file, std::string dataDir);

    int level_;
    std::string file_;
    std::string dataDir_;
};
