#pragma once

#include <cstdint>

namespace pf {
class View;
}

// What the charts call on the page that shows them: older bars wanted (K-line), a fast swipe to
// either side (both charts), and a new indicator chosen on the K-line chart. The first three are
// optional; a delegate says which it takes. indexTypeChangeTo is sent to every delegate of a
// K-line chart; a page that shows only the trend chart has nothing to do with it. Main thread.
class ZkChartDelegate {
public:
    virtual ~ZkChartDelegate() = default;
    virtual bool respondsToRequestHistoryData() const { return false; }
    virtual void requestHistoryData() {}
    virtual bool respondsToFastSlideToLeft() const { return false; }
    virtual void fastSlideToLeft(pf::View& /*chart*/) {}
    virtual bool respondsToFastSlideToRight() const { return false; }
    virtual void fastSlideToRight(pf::View& /*chart*/) {}
    virtual void indexTypeChangeTo(int32_t /*type*/) {}
};
