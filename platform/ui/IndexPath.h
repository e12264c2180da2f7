#pragma once

#include <compare>
#include <ostream>

namespace pf {

// A row of a section of a table. Values; any thread.
struct IndexPath {
    int section = 0;
    int row = 0;

    static IndexPath indexPathForRow_inSection(int row, int section) { return {section, row}; }

    friend bool operator==(const IndexPath&, const IndexPath&) = default;
    friend auto operator<=>(const IndexPath&, const IndexPath&) = default;
};

inline std::ostream& operator<<(std::ostream& os, const IndexPath& p) {
    return os << "[" << p.section << ", " << p.row << "]";
}

}  // namespace pf
