#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "platform/ui/View.h"
#include "trade/frame/ZkTradeTableCellData.h"
#include "trade/frame/ZkTradeTableDelegate.h"

namespace zktest {

// A cell holding a view of its own, `width` points wide: such an item measures its width plus 4.
inline std::shared_ptr<ZkTradeTableCellData> viewOfWidth(double width) {
    auto data = ZkTradeTableCellData::init();
    data->setType(ZkTradeTableCellData::kTypeCustomView);
    data->setCustomView(std::make_shared<pf::View>(pf::Rect{0, 0, width, 10}));
    return data;
}

// The owner of a trade grid in tests: records touched rows, pressed buttons and page requests;
// it offers paging while `paging` holds.
class TradeTableOwner : public ZkTradeTableDelegate {
public:
    void tradeTableView_didSelectedAtRow(pf::View&, int row) override { rows.push_back(row); }
    void tradeTableView_button_clickedWithRow_andColumn(pf::View&, pf::Button&, int row,
                                                        int column) override {
        buttons.emplace_back(row, column);
    }
    bool answersScrollToPrePage() const override { return paging; }
    bool answersScrollToNextPage() const override { return paging; }
    bool scrollToPrePage(pf::View&) override {
        ++pre;
        return true;
    }
    bool scrollToNextPage(pf::View&) override {
        ++next;
        return true;
    }
    bool paging = true;
    std::vector<int> rows;
    std::vector<std::pair<int, int>> buttons;
    int pre = 0;
    int next = 0;
};

}  // namespace zktest
