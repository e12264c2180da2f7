#pragma once

#include <vector>

class ZkTimeSection;
using ZkTimeSectionList = std::vector<ZkTimeSection>;

// One stretch of trading time in minutes after midnight (China time). A minute past midnight of
// the next day stays above 1440 so that a night session keeps the axis in time order. A value.
class ZkTimeSection {
public:
    ZkTimeSection() = default;
    // Start is the smaller of the two, end the larger.
    static ZkTimeSection initWithStart_andEnd(int a, int b);

    int start() const { return start_; }
    void setStart(int v) { start_ = v; }
    int end() const { return end_; }
    void setEnd(int v) { end_ = v; }

    // The minute at an axis offset; the last section's end past the axis, 0 without sections.
    static int timeOfOffset_inTimeSections(int offset, const ZkTimeSectionList& sections);
    // The axis offset of a minute: a minute in a break maps to where the break begins, one after
    // the last section to one past the last offset.
    static int offsetOfTime_inTimeSections(int minute, const ZkTimeSectionList& sections);
    // Sum of (end - start) plus 1; 0 when that sum is below 1.
    static int totalTimeOfSections(const ZkTimeSectionList& sections);

    friend bool operator==(const ZkTimeSection&, const ZkTimeSection&) = default;

private:
    int start_ = 0;
    int end_ = 0;
};
