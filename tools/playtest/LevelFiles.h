#pragma once
// The levels an asset root ships: the numbered files of its level folder.
#include <string>
#include <vector>

namespace playbot {

// Level numbers in rising order; empty when the folder is missing.
std::vector<int> shippedLevels(const std::string& assetRoot);

}  // namespace playbot
