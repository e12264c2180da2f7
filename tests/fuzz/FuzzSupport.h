#pragma once

#include "platform/base/Value.h"

namespace zkfuzz {

// Doubles may not survive a write and re-read bit for bit; values holding one are compared by
// shape only.
inline bool containsDouble(const pf::Value& v) {
    if (v.isDouble()) return true;
    for (const auto& e : v.asArray()) {
        if (containsDouble(e)) return true;
    }
    for (const auto& [k, e] : v.asDictionary()) {
        if (containsDouble(e)) return true;
    }
    return false;
}

}  // namespace zkfuzz
