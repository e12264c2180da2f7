#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "quotelist/ZkStockTableHeaderView.h"
#include "quotelist/ZkTableHeaderTitleView.h"

namespace zktest {

// The column titles of a quote list as the list pages make them: three for the left part, the
// rest for the right part, each enabled for sorting unless told otherwise.
class HeaderColumns : public ZkTableHeaderDataSource {
public:
    explicit HeaderColumns(std::vector<std::string> left = {"名称", "现价", "涨跌幅"},
                           std::vector<std::string> right = {"涨跌", "总量", "总金额", "最高",
                                                             "最低", "昨收", "今开"},
                           double rightWidth = 100)
        : rightWidth_(rightWidth) {
        for (const auto& name : left) leftTitles.push_back(title(name));
        for (const auto& name : right) rightTitles.push_back(title(name));
    }
    static std::shared_ptr<ZkTableHeaderTitleView> title(const std::string& name) {
        return ZkTableHeaderTitleView::initWithFrame_title_enable({}, name, true);
    }

    uint32_t numberOfColumnsInTableHeaderView(ZkTableHeaderView& header) override {
        return static_cast<uint32_t>(titlesOf(header).size());
    }
    std::string tableHeaderView_columnNameForColumn(ZkTableHeaderView& header,
                                                    uint32_t column) override {
        return titlesOf(header)[column]->miniTitle();
    }
    std::shared_ptr<ZkTableHeaderTitleView> tableHeaderView_titleViewForColumn(
        ZkTableHeaderView& header, uint32_t column) override {
        return titlesOf(header)[column];
    }
    std::optional<double> tableHeaderView_widthForColumn(ZkTableHeaderView& header,
                                                         uint32_t /*column*/) override {
        if (isLeft(header)) return 280.0 / 3;
        return rightWidth_;
    }

    std::vector<std::shared_ptr<ZkTableHeaderTitleView>> leftTitles;
    std::vector<std::shared_ptr<ZkTableHeaderTitleView>> rightTitles;

private:
    static bool isLeft(ZkTableHeaderView& header) {
        return dynamic_cast<ZkStockTableLeftHeaderView*>(&header) != nullptr;
    }
    std::vector<std::shared_ptr<ZkTableHeaderTitleView>>& titlesOf(ZkTableHeaderView& header) {
        return isLeft(header) ? leftTitles : rightTitles;
    }
    double rightWidth_;
};

}  // namespace zktest
