#pragma once

#include <memory>

#include "platform/base/Object.h"

namespace pf {
class Button;
class View;
}  // namespace pf

// The owner role of the trade frame's tables, taken also by the message centre page. Every
// operation is optional; a table asks for a page only of an owner that says it offers paging.
class ZkTradeTableDelegate {
public:
    virtual ~ZkTradeTableDelegate() = default;

    virtual void tradeTableView_didSelectedAtRow(pf::View& table, int row) {
        (void)table;
        (void)row;
    }
    virtual void tradeTableView_button_clickedWithRow_andColumn(pf::View& table, pf::Button& button,
                                                                int row, int column) {
        (void)table;
        (void)button;
        (void)row;
        (void)column;
    }
    virtual void tradeTableView_didSelectedAtRow_withItem(pf::View& table, int row,
                                                          const std::shared_ptr<pf::Object>& item) {
        (void)table;
        (void)row;
        (void)item;
    }
    // Whether the owner offers scrollToPrePage / scrollToNextPage.
    virtual bool answersScrollToPrePage() const { return false; }
    virtual bool answersScrollToNextPage() const { return false; }
    virtual bool scrollToPrePage(pf::View& table) {
        (void)table;
        return false;
    }
    virtual bool scrollToNextPage(pf::View& table) {
        (void)table;
        return false;
    }
};
