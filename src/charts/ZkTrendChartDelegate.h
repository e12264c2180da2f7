#pragma once

namespace pf {
class View;
}

// What the trend chart calls on the page that shows it: a fast horizontal swipe to either side.
// Both calls are optional; a delegate says which it takes.
class ZkTrendChartDelegate {
public:
    virtual ~ZkTrendChartDelegate() = default;
    virtual bool respondsToFastSlideToLeft() const { return false; }
    virtual void fastSlideToLeft(pf::View& /*chart*/) {}
    virtual bool respondsToFastSlideToRight() const { return false; }
    virtual void fastSlideToRight(pf::View& /*chart*/) {}
};
