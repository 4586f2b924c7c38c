#pragma once
// Asset lookup: one asset root and search paths below it. A relative name is tried as
// root/<path>/<name> for each search path in order, after root/<name> itself. Absolute
// names are used as they are. Names containing ".." segments are refused, so level numbers
// or other built names can never reach outside the root.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class FileUtils {
public:
    static FileUtils& getInstance();

    void setAssetRoot(std::string root);
    const std::string& getAssetRoot() const { return root_; }
    // Appended after the paths already present ("" is implied first).
    void addSearchPath(const std::string& path);
    void setSearchPaths(std::vector<std::string> paths);
    const std::vector<std::string>& getSearchPaths() const { return paths_; }

    // Full path of an existing file, or "" when none of the places has it.
    std::string fullPathForFilename(const std::string& name) const;
    bool isFileExist(const std::string& name) const { return !fullPathForFilename(name).empty(); }
    // Whole file as bytes/text; nullopt when missing, unreadable or larger than `limit`
    // (then `why` says which). Every asset the game reads is far below the default.
    static constexpr size_t kDefaultReadLimit = 16u << 20;
    std::optional<std::string> getStringFromFile(const std::string& name, size_t limit = kDefaultReadLimit,
                                                 std::string* why = nullptr) const;
    // Directory part of a resolved name ("res/assests/" for "res/assests/gameplay.plist").
    static std::string directoryOf(const std::string& path);
    // Changes whenever the root or the search paths do, so caches of lookups know when
    // their answers may no longer hold.
    uint64_t lookupGeneration() const { return generation_; }

private:
    uint64_t generation_ = 0;
    std::string root_ = ".";
    std::vector<std::string> paths_;
};

}  // namespace engine
