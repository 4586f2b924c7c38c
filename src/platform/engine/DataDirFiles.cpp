/*
 * Tells whether a path leads to one of the data directory's own files by building their names and
 * comparing each with the path, first resolved, then by inode.
 */
#include "platform/engine/DataDirFiles.h"

#include <sys/stat.h>

#include <filesystem>
#include <vector>

#include "platform/engine/SafeFile.h"

namespace engine {

namespace {

namespace fs = std::filesystem;

constexpr const char* kRecordName = "settings.json";

// If the file system cannot resolve the path, a purely textual clean-up still gives something to
// compare.
std::string resolved(const std::string& path) {
    std::error_code ec;
    const fs::path full = fs::weakly_canonical(fs::absolute(followLinks(path), ec), ec);
    return ec ? fs::absolute(path, ec).lexically_normal().string() : full.string();
}

// Catches hard links, whose resolved paths differ; a missing file never matches here.
bool sameInode(const std::string& a, const std::string& b) {
    struct stat sa {
    }, sb{};
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

}  // namespace

std::string dataDirFileAt(const std::string& path, const std::string& dataDir) {
    if (path.empty()) return "";
    const std::string dir = dataDir.empty() ? std::string(".") : dataDir;
    std::vector<std::string> own;
    for (const char* name : {kRecordName, kProgramCacheName}) {
        const std::string file = (fs::path(dir) / name).string();
        own.push_back(file);
        own.push_back(file + ".tmp");
        // A record that is a link is written at its target, its temporary file beside it.
        own.push_back(temporaryFileFor(file));
    }
    const std::string asked = resolved(path);
    // Returns the name built above, not the caller's spelling: with dataDir "data",
    // "data/./settings.json" gives "data/settings.json".
    for (const std::string& file : own)
        if (resolved(file) == asked || sameInode(path, file)) return file;
    return "";
}

}  // namespace engine
