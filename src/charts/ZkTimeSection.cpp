/*
 * Converts between minutes and offsets on an axis that joins the sections end to end and leaves
 * out the breaks. Both lookups walk the list from the front, so the sections must be in time
 * order.
 */
#include "charts/ZkTimeSection.h"

#include <algorithm>

ZkTimeSection ZkTimeSection::initWithStart_andEnd(int a, int b) {
    ZkTimeSection s;
    s.start_ = std::min(a, b);
    s.end_ = std::max(a, b);
    return s;
}

int ZkTimeSection::timeOfOffset_inTimeSections(int offset, const ZkTimeSectionList& sections) {
    if (sections.empty()) return 0;
    if (offset == 0) return sections.front().start();
    for (const ZkTimeSection& s : sections) {
        int length = s.end() - s.start();
        // A shared offset goes to the earlier section: with 570-690 and 780-900, offset 120 gives
        // 690 and 121 gives 781.
        if (offset <= length) return s.start() + offset;
        offset -= length;
    }
    return sections.back().end();
}

int ZkTimeSection::offsetOfTime_inTimeSections(int minute, const ZkTimeSectionList& sections) {
    int sum = 0;
    for (const ZkTimeSection& s : sections) {
        if (minute < s.start()) return sum;
        if (minute <= s.end()) return sum + minute - s.start();
        sum += s.end() - s.start();
    }
    return sum + 1;
}

int ZkTimeSection::totalTimeOfSections(const ZkTimeSectionList& sections) {
    int sum = 0;
    for (const ZkTimeSection& s : sections) sum += s.end() - s.start();
    return sum < 1 ? 0 : sum + 1;
}
