#include "platform/engine/UserSettings.h"

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include "platform/engine/Log.h"

// settings.json is one JSON object: key -> integer (32-bit) or string. Anything else in the
// file (another type, a parse error) makes it corrupt.

namespace engine {

namespace {

namespace fs = std::filesystem;

const char* kFileName = "settings.json";

bool writeAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// "settings.json.corrupt", or ".corrupt.N" with the first N not taken.
std::string corruptName(const std::string& path) {
    std::string base = path + ".corrupt";
    std::error_code ec;
    if (!fs::exists(base, ec)) return base;
    for (int n = 1;; ++n) {
        std::string candidate = base + "." + std::to_string(n);
        if (!fs::exists(candidate, ec)) return candidate;
    }
}

bool parseInt(const std::string& s, int& out) {
    const char* first = s.data();
    const char* last = s.data() + s.size();
    auto [ptr, ec] = std::from_chars(first, last, out);
    return ec == std::errc() && ptr == last && first != last;
}

} // namespace

UserSettings& UserSettings::getInstance() {
    static UserSettings instance;
    return instance;
}

std::string UserSettings::defaultDataDir() {
    // XDG: a relative XDG_DATA_HOME is invalid and must be ignored.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/bonbon";
    const char* home = std::getenv("HOME");
    std::string h;
    if (home && home[0]) {
        h = home;
    } else if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) {
        h = pw->pw_dir;
    } else {
        h = ".";
    }
    return h + "/.local/share/bonbon";
}

void UserSettings::open(const std::string& dataDir) {
    values_.clear();
    dirty_ = false;
    writeBlocked_ = false;
    std::string dir = dataDir.empty() ? std::string(".") : dataDir;
    path_ = dir + "/" + kFileName;

    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) ENGINE_LOG_ERROR("settings: cannot create %s: %s", dir.c_str(), ec.message().c_str());

    if (!fs::exists(path_, ec)) return;

    std::ifstream in(path_, std::ios::binary);
    std::ostringstream text;
    if (in) text << in.rdbuf();
    if (!in || in.bad() || fs::is_directory(path_, ec)) {
        // Not corrupt, just unreadable: never overwrite what we could not read.
        writeBlocked_ = true;
        ENGINE_LOG_ERROR("settings: cannot read %s; starting from defaults, not saving over it", path_.c_str());
        return;
    }
    const std::string content = text.str();

    rapidjson::Document doc;
    // Iterative: a deeply nested file must not exhaust the stack.
    doc.Parse<rapidjson::kParseIterativeFlag>(content.data(), content.size());
    std::string problem;
    if (doc.HasParseError()) {
        problem = format("%s at offset %zu", rapidjson::GetParseError_En(doc.GetParseError()), doc.GetErrorOffset());
    } else if (!doc.IsObject()) {
        problem = "not an object";
    } else {
        for (auto it = doc.MemberBegin(); it != doc.MemberEnd(); ++it) {
            std::string key(it->name.GetString(), it->name.GetStringLength());
            Value v;
            if (it->value.IsInt()) {
                v.isInt = true;
                v.i = it->value.GetInt();
            } else if (it->value.IsString()) {
                v.isInt = false;
                v.s.assign(it->value.GetString(), it->value.GetStringLength());
            } else {
                problem = "value of \"" + key + "\" is neither an integer nor a string";
                break;
            }
            values_[key] = std::move(v);
        }
    }
    if (problem.empty()) return;

    values_.clear();
    std::string aside = corruptName(path_);
    if (::rename(path_.c_str(), aside.c_str()) == 0) {
        ENGINE_LOG_WARN("settings: %s is corrupt (%s); kept as %s, starting from defaults", path_.c_str(),
                        problem.c_str(), aside.c_str());
    } else {
        // Could not move it aside: keep it untouched rather than save over it.
        writeBlocked_ = true;
        ENGINE_LOG_ERROR("settings: %s is corrupt (%s) and cannot be moved aside (%s); starting from defaults, "
                         "not saving over it",
                         path_.c_str(), problem.c_str(), std::strerror(errno));
    }
}

int UserSettings::getIntegerForKey(const std::string& key, int defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    if (it->second.isInt) return it->second.i;
    int v = 0;
    return parseInt(it->second.s, v) ? v : defaultValue;
}

void UserSettings::setIntegerForKey(const std::string& key, int value) {
    Value& v = values_[key];
    v.isInt = true;
    v.i = value;
    v.s.clear();
    dirty_ = true;
}

std::string UserSettings::getStringForKey(const std::string& key, const std::string& defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    return it->second.isInt ? std::to_string(it->second.i) : it->second.s;
}

void UserSettings::setStringForKey(const std::string& key, const std::string& value) {
    Value& v = values_[key];
    v.isInt = false;
    v.i = 0;
    v.s = value;
    dirty_ = true;
}

bool UserSettings::hasKey(const std::string& key) const { return values_.count(key) != 0; }

void UserSettings::clear() {
    values_.clear();
    dirty_ = false;
}

bool UserSettings::flush() {
    if (path_.empty()) {
        ENGINE_LOG_ERROR("settings: flush before open; nothing written");
        return false;
    }
    if (writeBlocked_) {
        ENGINE_LOG_ERROR("settings: not saving over %s, which could not be read", path_.c_str());
        return false;
    }

    rapidjson::StringBuffer buffer;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    for (const auto& [key, v] : values_) {
        writer.Key(key.data(), static_cast<rapidjson::SizeType>(key.size()));
        if (v.isInt)
            writer.Int(v.i);
        else
            writer.String(v.s.data(), static_cast<rapidjson::SizeType>(v.s.size()));
    }
    writer.EndObject();
    std::string text(buffer.GetString(), buffer.GetSize());
    text += '\n';

    const std::string tmp = path_ + ".tmp";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        ENGINE_LOG_ERROR("settings: cannot write %s: %s", tmp.c_str(), std::strerror(errno));
        return false;
    }
    bool ok = writeAll(fd, text.data(), text.size());
    int err = errno;
    if (ok && ::fsync(fd) != 0) {
        ok = false;
        err = errno;
    }
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        ENGINE_LOG_ERROR("settings: writing %s failed: %s", tmp.c_str(), std::strerror(err));
        ::unlink(tmp.c_str());
        return false;
    }
    if (::rename(tmp.c_str(), path_.c_str()) != 0) {
        ENGINE_LOG_ERROR("settings: cannot replace %s: %s", path_.c_str(), std::strerror(errno));
        ::unlink(tmp.c_str());
        return false;
    }

    // Make the rename itself durable.
    std::string dir = fs::path(path_).parent_path().string();
    if (dir.empty()) dir = ".";
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        // Some file systems cannot sync a directory (EINVAL); the rename is done anyway.
        bool synced = ::fsync(dfd) == 0 || errno == EINVAL;
        err = errno;
        ::close(dfd);
        if (!synced) {
            ENGINE_LOG_ERROR("settings: cannot sync %s: %s", dir.c_str(), std::strerror(err));
            return false;
        }
    }
    dirty_ = false;
    return true;
}

} // namespace engine
