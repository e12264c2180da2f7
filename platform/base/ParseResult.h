#pragma once

#include <cstddef>
#include <string>

#include "platform/base/Value.h"

namespace pf {

// The outcome of reading outside data: the value read, or why reading failed and the byte offset
// where it did. Parsers return this instead of throwing.
struct ParseResult {
    Value value;
    std::string error;
    size_t offset = 0;

    bool ok() const { return error.empty(); }
};

}  // namespace pf
