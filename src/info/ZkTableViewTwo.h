#pragma once

#include <memory>
#include <string>

#include "widgets/ZkTableTopView.h"
#include "widgets/ZkTableViewOne.h"

// What the news lists' paging table asks of its owner: the same questions as the common paged
// table's (whether a page exists each way, load it, the rows and their height).
class ZkTableViewTwoDelegate : public ZkTableViewOneDelegate {};

// The pull views of the news lists are the common paged table's hints.
using ZkTableTopViewTwo = ZkTableTopView;
using ZkTableBottomViewTwo = ZkTableBottomView;

// The table base of the news title lists: turns pages by pulling past either end, like the common
// paged table, and keeps its pull views with it when its frame changes. A release while a page
// loads asks for nothing, so one pull never starts two loads. Main thread only.
class ZkTableViewTwo : public ZkTableViewOne {
public:
    explicit ZkTableViewTwo(const pf::Rect& frame = {}) : ZkTableViewOne(frame) {}
    static std::shared_ptr<ZkTableViewTwo> initWithFrame(const pf::Rect& frame);
    std::string className() const override { return "ZkTableViewTwo"; }

    // The top view stays above the rows at the new width; the bottom one under the last row, or
    // at the lower edge when the rows end above it.
    void setFrame(const pf::Rect& rect) override;
};
