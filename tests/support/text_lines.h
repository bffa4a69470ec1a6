// Captured output split at its line ends, for tests that check what a command printed line by line.
#pragma once

#include <sstream>
#include <string>
#include <vector>

namespace lumo::test {

inline std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

} // namespace lumo::test
