#pragma once

#include <initializer_list>
#include <utility>

#include "charts/ZkTimeSection.h"

namespace zktest {

// A trading day's sessions from (start, end) minute pairs.
inline ZkTimeSectionList sections(std::initializer_list<std::pair<int, int>> list) {
    ZkTimeSectionList out;
    for (auto [a, b] : list) out.push_back(ZkTimeSection::initWithStart_andEnd(a, b));
    return out;
}

}  // namespace zktest
