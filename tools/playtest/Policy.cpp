/*
 * Maps persona names to Policy values and back, parses comma lists of them, and hands the choice
 * of a move to the persona. The list parser looks names up through policyFromName, which compares
 * with policyName's output, so both directions share one table.
 */
#include "Policy.h"

#include <algorithm>

#include "Persona.h"

namespace playbot {

namespace {

// Indexed by the enum's value, so the order has to follow Policy.
constexpr const char* kNames[kPolicyCount] = {"greedy", "casual", "thinker", "random"};

}  // namespace

const char* policyName(Policy policy) {
    const int i = static_cast<int>(policy);
    return i >= 0 && i < kPolicyCount ? kNames[i] : "?";
}

std::optional<Policy> policyFromName(const std::string& name) {
    for (Policy p : kAllPolicies)
        if (name == policyName(p)) return p;
    return std::nullopt;
}

std::optional<std::vector<Policy>> policiesFromList(const std::string& list) {
    std::vector<Policy> out;
    // False on a repeat, which fails the whole list: "both,greedy" gives nothing, because "both"
    // has already added greedy.
    auto add = [&](Policy p) {
        if (std::find(out.begin(), out.end(), p) != out.end()) return false;
        out.push_back(p);
        return true;
    };
    size_t start = 0;
    for (;;) {
        const size_t comma = list.find(',', start);
        const std::string name =
            list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        bool ok = true;
        if (name == "both") {
            ok = add(Policy::Greedy) && add(Policy::Casual);
        } else if (name == "all") {
            for (Policy p : kAllPolicies) ok = ok && add(p);
        } else if (const auto p = policyFromName(name)) {
            ok = add(*p);
        } else {
            ok = false;
        }
        if (!ok) return std::nullopt;
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return out;
}

Move pickMove(const std::vector<Move>& moves, Policy policy, std::mt19937_64& rng) {
    return makePersona(policy)->pick(moves, rng);
}

}  // namespace playbot
