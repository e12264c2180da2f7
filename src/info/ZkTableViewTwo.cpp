/*
 * Places two pull hints around a paged table when its frame is set, one above the first row and
 * one below the rows.
 */
#include "info/ZkTableViewTwo.h"

#include <cmath>

std::shared_ptr<ZkTableViewTwo> ZkTableViewTwo::initWithFrame(const pf::Rect& frame) {
    auto table = std::make_shared<ZkTableViewTwo>(frame);
    table->attachAsOwnDataSourceAndDelegate();
    return table;
}

void ZkTableViewTwo::setFrame(const pf::Rect& rect) {
    ZkTableViewOne::setFrame(rect);
    const double width = rect.width();
    const double height = ZkTablePullHintView::kHeight;
    if (const auto& top = topView()) {
        top->setFrame({0, -height, width, height});
        top->setBackgroundColor(pf::Color::clear());
        if (!top->superview()) addSubview(top);
    }
    const auto& bottom = bottomView();
    if (bottom && multiPages() && tableCellCount() != 0 && tableCellHeight() != 0) {
        bottom->setBackgroundColor(pf::Color::clear());
        // Five rows of 60 end at 300, so in a table 400.5 high the hint goes to 400; ten rows put
        // it at 600.
        double y = static_cast<double>(tableCellCount()) * tableCellHeight();
        if (rect.height() > y) y = std::trunc(rect.height());
        bottom->setFrame({0, y, width, height});
        if (!bottom->superview()) addSubview(bottom);
    }
}
