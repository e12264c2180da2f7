#pragma once

#include <cstdint>

namespace pf {
class View;
}

// What the K-line chart calls on the page that shows it: older bars wanted, a fast swipe to
// either side, and a new indicator chosen on the chart. The first three are optional; a delegate
// says which it takes. indexTypeChangeTo is sent to every delegate. Main thread.
class ZkChartDelegate {
public:
    virtual ~ZkChartDelegate() = default;
    virtual bool respondsToRequestHistoryData() const { return false; }
    virtual void requestHistoryData() {}
    virtual bool respondsToFastSlideToLeft() const { return false; }
    virtual void fastSlideToLeft(pf::View& /*chart*/) {}
    virtual bool respondsToFastSlideToRight() const { return false; }
    virtual void fastSlideToRight(pf::View& /*chart*/) {}
    virtual void indexTypeChangeTo(int32_t type) = 0;
};
