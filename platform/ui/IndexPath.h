#pragma once

#include <compare>
#include <memory>
#include <optional>
#include <ostream>

#include "platform/base/Value.h"

namespace pf {

// A row of a section of a table. Values; any thread.
struct IndexPath {
    int section = 0;
    int row = 0;

    static IndexPath indexPathForRow_inSection(int row, int section) { return {section, row}; }

    friend bool operator==(const IndexPath&, const IndexPath&) = default;
    friend auto operator<=>(const IndexPath&, const IndexPath&) = default;
};

// An index path carried in a value, as message parameters carry one.
class IndexPathObject : public Object {
public:
    explicit IndexPathObject(IndexPath path) : path(path) {}
    static Value value(IndexPath path) { return Value(std::make_shared<IndexPathObject>(path)); }
    // The index path a value carries; none for any other value.
    static std::optional<IndexPath> of(const Value& value) {
        auto object = value.asObjectOf<IndexPathObject>();
        return object ? std::optional(object->path) : std::nullopt;
    }

    const IndexPath path;
};

inline std::ostream& operator<<(std::ostream& os, const IndexPath& p) {
    return os << "[" << p.section << ", " << p.row << "]";
}

}  // namespace pf
