#pragma once
// Stored settings: integers and strings under string keys, in one file under the data
// directory. flush() writes a fresh temporary file (never through a link left in its place),
// syncs it and renames it over the old one, so a crash at any moment leaves the old or the
// new record; a record that is a link to a file elsewhere keeps that file up to date. A
// leading UTF-8 byte-order mark is read past (and not written back). A file that is not a JSON object
// is renamed aside (".corrupt" with a number) and the game starts from defaults with a log
// line. Values this version does not read (booleans, reals, large numbers, arrays, objects)
// are kept and written back as they were; asking for them gives the default.
#include <functional>
#include <map>
#include <string>

namespace engine {

class UserSettings {
public:
    static UserSettings& getInstance();

    // Loads <dir>/settings.json (missing: empty). Creates the directory when needed.
    void open(const std::string& dataDir);
    const std::string& path() const { return path_; }

    int getIntegerForKey(const std::string& key, int defaultValue = 0) const;
    void setIntegerForKey(const std::string& key, int value);
    std::string getStringForKey(const std::string& key, const std::string& defaultValue = "") const;
    void setStringForKey(const std::string& key, const std::string& value);
    bool hasKey(const std::string& key) const;
    // False (with a log line) when the file could not be written; the old file stays.
    bool flush();
    // Why the last flush failed, for the player: "No space left on device" ("" after a
    // flush that wrote).
    const std::string& lastFlushError() const { return lastError_; }
    // Called after each flush that wrote the file (a browser copies it to its own store).
    void setFlushListener(std::function<void()> listener) { onFlushed_ = std::move(listener); }
    // Forgets everything in memory (not on disk); for tests.
    void clear();

    // Default data directory: $XDG_DATA_HOME/bonbon or ~/.local/share/bonbon.
    static std::string defaultDataDir();

private:
    struct Value {
        enum class Kind { Int, String, Json };
        Kind kind = Kind::Int;
        int i = 0;
        std::string s;     // the string, or for Json the value's JSON text
        int jsonType = 0;  // rapidjson::Type of a Json value
    };
    std::map<std::string, Value> values_;
    std::string path_;
    bool dirty_ = false;
    std::function<void()> onFlushed_;
    // Set when the file exists but could not be read or moved aside: never save over it.
    bool writeBlocked_ = false;
    std::string lastError_;
};

}  // namespace engine
