#pragma once

#include <string>
#include <vector>

namespace zkhome {

// Applies a fixed-point format of the home widgets' own making ("%.2f", "%.3f%@" with the suffix
// already in place) to a number; any other text gives "".
std::string applyFormat(const std::string& format, double value);

// Trims blanks and line breaks at both ends.
std::string trim(const std::string& text);

// Splits at every occurrence of the separator; an empty text gives one empty piece.
std::vector<std::string> split(const std::string& text, char separator);

}  // namespace zkhome
