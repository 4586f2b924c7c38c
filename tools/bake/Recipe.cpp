/*
 * Parses line-based recipe text into named entries and converts their settings on demand. Reading
 * splits a line into tokens, takes the first as the name and stores the rest as strings in a map.
 * The typed getters build on the plain text getter, so a missing key fails the same way in all
 * that have no fallback. Each entry carries its file and line, which the getters put into their
 * errors.
 */
#include "Recipe.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace {

std::vector<std::string> tokenize(const std::string& line, const std::string& origin) {
    std::vector<std::string> tokens;
    std::string current;
    // `any` records that a token has begun even if it holds no characters, so a pair of quotes
    // alone yields an empty token. Quotes may also open inside a token: file="a b" gives file=a b.
    bool quoted = false, any = false;
    for (char ch : line) {
        if (ch == '"') {
            quoted = !quoted;
            any = true;
        } else if (!quoted && ch == '#') {
            // Ends the line even in the middle of a token: a#b yields a.
            break;
        } else if (!quoted && (ch == ' ' || ch == '\t' || ch == '\r')) {
            if (any) tokens.push_back(current);
            current.clear();
            any = false;
        } else {
            current += ch;
            any = true;
        }
    }
    if (quoted) throw std::runtime_error(origin + ": unterminated quote");
    // The last token has no blank after it to push it.
    if (any) tokens.push_back(current);
    return tokens;
}

// Keeps empty parts between commas but adds none after a trailing one: "1,,2," gives "1", "" and
// "2". Empty text gives no parts.
std::vector<std::string> split(const std::string& text) {
    std::vector<std::string> parts;
    std::stringstream in(text);
    std::string part;
    while (std::getline(in, part, ',')) parts.push_back(part);
    return parts;
}

}  // namespace

std::string Recipe::text(const std::string& key) const {
    auto it = values.find(key);
    if (it == values.end()) throw std::runtime_error(origin + ": " + name + " needs " + key + "=");
    return it->second;
}

std::string Recipe::text(const std::string& key, const std::string& fallback) const {
    auto it = values.find(key);
    return it == values.end() ? fallback : it->second;
}

double Recipe::number(const std::string& key) const {
    const std::string value = text(key);
    try {
        size_t used = 0;
        double result = std::stod(value, &used);
        // stod stops quietly at the first character it cannot use, so 12px would pass as 12. This
        // throw lands in the catch below, which adds the origin and key.
        if (used != value.size()) throw std::invalid_argument(value);
        return result;
    } catch (const std::exception&) {
        throw std::runtime_error(origin + ": " + key + "=" + value + " is not a number");
    }
}

double Recipe::number(const std::string& key, double fallback) const {
    // The fallback covers only a missing key; a value that is present but malformed still throws.
    return has(key) ? number(key) : fallback;
}

std::vector<double> Recipe::numbers(const std::string& key) const {
    std::vector<double> result;
    for (const std::string& part : list(key)) {
        try {
            result.push_back(std::stod(part));
        } catch (const std::exception&) {
            throw std::runtime_error(origin + ": " + key + " holds " + part + ", not a number");
        }
    }
    return result;
}

std::vector<std::string> Recipe::list(const std::string& key) const { return split(text(key)); }

std::vector<Recipe> readRecipes(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) throw std::runtime_error("cannot read " + file.string());
    std::vector<Recipe> recipes;
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        const std::string origin = file.filename().string() + ":" + std::to_string(lineNo);
        std::vector<std::string> tokens = tokenize(line, origin);
        // Blank and comment lines yield no entry but have been counted, so later origins stay
        // correct.
        if (tokens.empty()) continue;
        Recipe recipe;
        recipe.name = tokens[0];
        recipe.origin = origin;
        for (size_t i = 1; i < tokens.size(); ++i) {
            size_t eq = tokens[i].find('=');
            if (eq == std::string::npos || eq == 0)
                throw std::runtime_error(origin + ": expected key=value, got " + tokens[i]);
            // Splits at the first '=', so a=b=c stores b=c under a, and "a=" stores an empty
            // value. A key repeated on the line keeps its last value.
            recipe.values[tokens[i].substr(0, eq)] = tokens[i].substr(eq + 1);
        }
        recipes.push_back(std::move(recipe));
    }
    return recipes;
}
