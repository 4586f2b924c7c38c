// One line of a recipe file: a name followed by key=value settings.
//
// Recipe files (assets/art/*.txt, assets/fonts/fonts.txt, assets/sound/sounds.txt) hold one
// entry a line; '#' starts a comment. Tokens are separated by blanks; a token may be quoted
// with double quotes to hold blanks ("fonts/Marker Felt.ttf").
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

struct Recipe {
    std::string name;
    std::map<std::string, std::string> values;
    std::string origin;  // "file:line", for error messages

    bool has(const std::string& key) const { return values.count(key) != 0; }
    std::string text(const std::string& key) const;  // throws when missing
    std::string text(const std::string& key, const std::string& fallback) const;
    double number(const std::string& key) const;
    double number(const std::string& key, double fallback) const;
    std::vector<double> numbers(const std::string& key) const;    // comma separated
    std::vector<std::string> list(const std::string& key) const;  // comma separated
};

// Reads every entry of a recipe file; throws std::runtime_error naming file and line.
std::vector<Recipe> readRecipes(const std::filesystem::path& file);
