/*
 * Feeds a table header or a whole stock table from fixed data held in memory, with no request
 * sent. The column titles and the row records sit in plain vectors, and the table reaches them
 * through the data source and delegate calls. A test fills the rows with addStock, has
 * showStockTable wire page and table together and load both, and may then change a price with
 * push. The page knows its table by a weak pointer alone, so the two can be torn down in either
 * order.
 */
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
        // The order of the names becomes the column numbers, as every lookup below indexes these
        // vectors directly.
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
        // The column is not checked, so it must be below the count given for the same header.
        return titlesOf(header)[column]->miniTitle();
    }
    std::shared_ptr<ZkTableHeaderTitleView> tableHeaderView_titleViewForColumn(
        ZkTableHeaderView& header, uint32_t column) override {
        return titlesOf(header)[column];
    }
    std::optional<double> tableHeaderView_widthForColumn(ZkTableHeaderView& header,
                                                         uint32_t /*column*/) override {
        // Three left columns share 280 points, about 93.3 each. A left list of another length
        // keeps this width per column, so it would no longer add up to 280.
        if (isLeft(header)) return 280.0 / 3;
        return rightWidth_;
    }

    // The header is handed these very views, so a test can tap one directly: rightTitles[1] is 总量
    // with the default names.
    std::vector<std::shared_ptr<ZkTableHeaderTitleView>> leftTitles;
    std::vector<std::shared_ptr<ZkTableHeaderTitleView>> rightTitles;

private:
    static bool isLeft(ZkTableHeaderView& header) {
        // The cast is made on a pointer, so another kind of header gives null instead of throwing,
        // and counts as the right part.
        return dynamic_cast<ZkStockTableLeftHeaderView*>(&header) != nullptr;
    }
    std::vector<std::shared_ptr<ZkTableHeaderTitleView>>& titlesOf(ZkTableHeaderView& header) {
        return isLeft(header) ? leftTitles : rightTitles;
    }
    double rightWidth_;
};

}  // namespace zktest

#include "platform/ui/TableView.h"
#include "quote/ZkRealtimeData.h"
#include "quote/ZkStockRealtimeData.h"
#include "quote/ZkStockStaticInfo.h"
#include "quotelist/ZkStockTableCell.h"
#include "quotelist/ZkStockTableDataModel.h"
#include "quotelist/ZkStockTableView.h"

namespace zktest {

// A quote list page with real rows and cells: the header's data source, both tables' data source
// and the stock table's delegate, as the list pages are.
class QuoteRowsPage : public HeaderColumns,
                      public pf::TableViewDataSource,
                      public pf::TableViewDelegate,
                      public ZkStockTableDelegate {
public:
    // Prices are whole thousandths: 10250 is shown as 10.25, and against a previous price of 10000
    // it is a rise of 2.50%.
    struct Stock {
        const char* name;
        const char* code;
        int32_t previous;
        int32_t price;
    };

    QuoteRowsPage()
        : HeaderColumns({"名称", "现价", "涨跌幅"},
                        {"涨跌", "总量", "总金额", "最高", "最低", "昨收", "今开", "买入", "卖出"},
                        100) {}

    // Derives a full quote from one price, keeping low < open < latest < high and the best buy and
    // sell prices 10 to either side. For 10250 that gives 10160, 10200, 10250 and 10370, with
    // 10240 bid and 10260 asked.
    static std::shared_ptr<ZkRealtimeData> record(const std::string& code, int32_t price,
                                                  int32_t volume) {
        auto market = std::make_shared<ZkStockRealtimeData>();
        market->setNewPrice(price);
        market->setOpen(price - 50);
        market->setMaxPrice(price + 120);
        market->setMinPrice(price - 90);
        market->setBuyPrice1(price - 10);
        market->setSellPrice1(price + 10);
        market->setBuyCount1(500);
        market->setSellCount1(300);
        market->setTotal(volume);
        // Both factors become float before multiplying: 1306250 shares at 10250 would overflow 32
        // bits. The division by 1000 undoes the price scale, giving about 13.39 million.
        market->setTotalAmount(static_cast<float>(volume) * static_cast<float>(price) / 1000.0f);
        return std::make_shared<ZkRealtimeData>(ZkCodeInfo::initWithCode_AndType(code, 0x1101),
                                                std::make_shared<ZkStockOtherData>(), market);
    }
    // Only appends the record. A table already showing learns of the new row at its next reload,
    // for instance through push.
    void addStock(const Stock& s) {
        auto basic = ZkStockBasicInfo::initWithName_code_andType(s.name, s.code, 0x1101);
        basic->setHand(100);
        basic->setPreviousPrice(s.previous);
        auto row = ZkStockTableDataModel::init();
        // The volume grows with the price, so stocks of different prices show different volumes:
        // 10250 gives 1306250.
        row->setStaticData_realTimeData(
            ZkStockStaticInfo::initWithBasicInfo_andFundInfo(basic, nullptr),
            record(s.code, s.price, 1234500 + s.price * 7));
        rows.push_back(row);
    }
    // A push of a new price for one row: the pages mark only the rows it updates.
    void push(size_t row, int32_t price) {
        // Marks of an earlier push are cleared first, so one row at most is animated when the
        // cells are filled again.
        for (auto& r : rows) r->setAnimated(false);
        rows[row]->setAnimated(true);
        // The code comes from the row's present record, and the static data with the previous
        // price stays, so the change is still measured from the same base.
        rows[row]->setRealTimeData(record(rows[row]->codeInfo()->getCode(), price, 2345600));
        // Before showStockTable, or once the table is gone, only the row data changes.
        if (auto t = table.lock())
            t->reloadAllTableDataWithCount(static_cast<uint32_t>(rows.size()));
    }

    int tableView_numberOfRowsInSection(pf::TableView&, int) override {
        return static_cast<int>(rows.size());
    }
    std::shared_ptr<pf::TableViewCell> tableView_cellForRowAtIndexPath(
        pf::TableView& tableView, const pf::IndexPath& path) override {
        auto cell = ZkStockTableCell::dequeueForTable(tableView, table.lock());
        cell->setDataModel(*rows[path.row]);
        cell->setSelectionStyle(pf::TableViewCellSelectionStyle::None);
        return cell;
    }

    // My stocks deletes its rows in the edit mode.
    bool respondsToCommitEditingStyle() const override { return true; }
    void tableView_commitEditingStyle_forRowAtIndexPath(pf::TableView& tableView,
                                                        pf::TableViewCellEditingStyle,
                                                        const pf::IndexPath& path) override {
        // The record goes first, so a row count asked for during the deletion is already one
        // lower. The editing style is not looked at.
        rows.erase(rows.begin() + path.row);
        tableView.deleteRowsAtIndexPaths_withRowAnimation({path}, pf::TableViewRowAnimation::None);
    }

    std::vector<std::shared_ptr<ZkStockTableDataModel>> rows;
    std::weak_ptr<ZkStockTableView> table;
};

// Makes a stock table on the page, as the pages drive it, shown in half screen.
inline std::shared_ptr<ZkStockTableView> showStockTable(const std::shared_ptr<QuoteRowsPage>& page,
                                                        const pf::Rect& frame, int16_t business,
                                                        const std::string& caption) {
    auto table = ZkStockTableView::initWithFrame(frame);
    // Set before any reload, because the cells are made with this pointer.
    page->table = table;
    table->setDelegate(page);
    table->setHeaderDataSource(page);
    table->setTableDataSource(page);
    table->setTableDelegate(page);
    table->setBusinessType(business);
    table->setFoldType(ZkFoldTypeHalf);
    table->setShowType(ZkShowTypeNormal);
    table->reloadAllTableHeaderData();
    table->headerView()->leftHeaderView()->setTitle(caption);
    table->setPageUpEnable(false);
    table->setPageDownEnable(false);
    // The count is taken here, so stocks are best added before this call.
    table->reloadAllTableDataWithCount(static_cast<uint32_t>(page->rows.size()));
    // The page does not keep the table alive; the caller holds it or adds it to a window.
    return table;
}

}  // namespace zktest
