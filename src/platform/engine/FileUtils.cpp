/*
 * Turns asset names into paths of existing files and reads them as text up to a size limit. A
 * relative name is tried under the asset root first and then under each search path in the order
 * added; the first regular file wins. Changes to the root or the search paths raise a generation
 * counter.
 */
#include "platform/engine/FileUtils.h"

#include <filesystem>

#include "platform/engine/Log.h"
#include "platform/engine/SafeFile.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// Compares whole segments, split at either kind of slash: "a/../b" is caught, while "a..b" passes.
bool hasParentSegment(const std::string& name) {
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find_first_of("/\\", start);
        if (end == std::string::npos) end = name.size();
        if (name.compare(start, end - start, "..") == 0 && end - start == 2) return true;
        start = end + 1;
    }
    return false;
}

bool isFile(const fs::path& p) {
    // With the error code a failed query counts as "no file" instead of throwing.
    std::error_code ec;
    return fs::is_regular_file(p, ec);
}

std::string join(const std::string& a, const std::string& b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    if (a.back() == '/') return a + b;
    return a + "/" + b;
}

}  // namespace

FileUtils& FileUtils::getInstance() {
    static FileUtils instance;
    return instance;
}

void FileUtils::setAssetRoot(std::string root) {
    root_ = root.empty() ? std::string(".") : std::move(root);
    ++generation_;
}

void FileUtils::addSearchPath(const std::string& path) {
    if (path.empty()) return;  // "" is always tried first anyway
    for (const auto& p : paths_)
        if (p == path) return;
    paths_.push_back(path);
    ++generation_;
}

void FileUtils::setSearchPaths(std::vector<std::string> paths) {
    paths_.clear();
    // Raised here as well, because an empty list would otherwise clear the paths without a new
    // generation. addSearchPath() then drops empty and repeated entries.
    ++generation_;
    for (const auto& p : paths) addSearchPath(p);
}

std::string FileUtils::fullPathForFilename(const std::string& name) const {
    if (name.empty()) return "";
    if (hasParentSegment(name)) {
        ENGINE_LOG_WARN("FileUtils: refusing \"%s\": names may not contain \"..\"", name.c_str());
        return "";
    }
    // An absolute name skips the root and the search paths, but not the ".." check above.
    if (fs::path(name).is_absolute()) return isFile(name) ? name : "";
    std::string direct = join(root_, name);
    if (isFile(direct)) return direct;
    for (const auto& p : paths_) {
        if (hasParentSegment(p)) continue;
        // Relative search paths lie under the root: with root "assets" and path "hd", "a.png" is
        // tried as assets/a.png, then assets/hd/a.png.
        std::string base = fs::path(p).is_absolute() ? p : join(root_, p);
        std::string candidate = join(base, name);
        if (isFile(candidate)) return candidate;
    }
    return "";
}

std::optional<std::string> FileUtils::getStringFromFile(const std::string& name, size_t limit,
                                                        std::string* why) const {
    std::string path = fullPathForFilename(name);
    if (path.empty()) {
        if (why) *why = "not found";
        return std::nullopt;
    }
    std::string problem;
    auto text = readFileLimited(path, limit, &problem);
    if (!text) {
        // The reason goes to the caller if it asked for one, else to the log.
        if (why)
            *why = problem;
        else
            ENGINE_LOG_WARN("FileUtils: cannot read %s: %s", path.c_str(), problem.c_str());
    }
    return text;
}

std::string FileUtils::directoryOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    // Keeps the trailing slash, so a file name can be appended directly: "a/b.png" gives "a/".
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace engine
