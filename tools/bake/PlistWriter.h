// Streams an Apple XML property list. Callers open and close dicts and arrays in order;
// inside a dict every value follows its key().
#pragma once

#include <filesystem>
#include <sstream>
#include <string>

class PlistWriter {
public:
    PlistWriter();

    PlistWriter& key(const std::string& name);
    PlistWriter& string(const std::string& value);
    PlistWriter& integer(long long value);
    PlistWriter& real(double value);
    PlistWriter& beginDict();
    PlistWriter& endDict();
    PlistWriter& beginArray();
    PlistWriter& endArray();

    // Closes the document and writes it; the writer is spent afterwards.
    void save(const std::filesystem::path& file);

private:
    void indent();
    std::ostringstream out_;
    int depth_ = 0;
};
