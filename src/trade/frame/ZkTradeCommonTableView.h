#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frame/ZkViewPage.h"
#include "platform/base/Value.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "trade/frame/ZkTableSearchSupport.h"
#include "trade/frame/ZkTradeQueryDateWidgets.h"
#include "trade/frame/ZkTradeTableDelegate.h"
#include "trade/frame/ZkTradeTableViewEx.h"

class ZkTradeCommonTableView;

// The owner of a query table; both operations are optional.
class TableRowOnClickDelegate {
public:
    virtual ~TableRowOnClickDelegate() = default;
    // A record row was tapped: its 1-based number and its two maps (title -> text, column ->
    // text).
    virtual void buttonClickedWithRow_atRow_keyValues(
        ZkTradeCommonTableView& table, int32_t row, const std::array<ZkTableRowColumns, 2>& maps) {
        (void)table, (void)row, (void)maps;
    }
    // The answer of a lookup: the found record's number and maps, or -1 and none.
    virtual void getRowData_atRow_keyValues(
        ZkTradeCommonTableView& table, int32_t row,
        const std::optional<std::array<ZkTableRowColumns, 2>>& maps) {
        (void)table, (void)row, (void)maps;
    }
};

// The query table of the trade pages: one titled counter query, sent through the table service
// whenever the table is displayed, shown in the trade grid with whatever titled columns the
// answer carries. Long answers of the paged functions are paged by pulling the grid; other
// queries ask for 51 records and offer a more button. An optional date bar gives history queries
// their range. The table does no networking itself. Main thread only.
class ZkTradeCommonTableView : public ZkViewPage,
                               public ZkTradeTableDelegate,
                               public TableArrayDataDelegate,
                               public ZkTradeQueryDateDelegate {
public:
    // Takes `showDateFlag` out of a query page's parameters and says whether it asked for the
    // date bar; the page's table service then shows its errors.
    static bool takeShowDateFlag(pf::Value::Dictionary& params);
    static constexpr int32_t kPageRecords = 21;
    static constexpr int32_t kUnpagedRecords = 51;
    static constexpr const char* kMoreRecords = "1000";
    static constexpr const char* kMoreTitle = "点击查询更多";
    static constexpr double kDateBarHeight = 40;
    static constexpr double kMoreButtonHeight = 30;

    explicit ZkTradeCommonTableView(const pf::Rect& frame) : ZkViewPage(frame) {}
    std::string className() const override { return "ZkTradeCommonTableView"; }

    // No parameters: an unpaged table of function 0.
    static std::shared_ptr<ZkTradeCommonTableView> initPageWithParams_params(
        const pf::Rect& frame, const std::optional<pf::Value::Dictionary>& params);
    // The same with the service's error display off, for pages that embed the table.
    static std::shared_ptr<ZkTradeCommonTableView> initEmbeddedPageWithParams_params(
        const pf::Rect& frame, const std::optional<pf::Value::Dictionary>& params);
    static bool needPaging(int64_t functionId);

    void componentDidDisplay() override;
    void componentDidDisappear() override;
    void refreshTableDate() override;
    bool answersRefreshTableDate() const override { return true; }
    void requestMore();
    void getPagingData();
    bool answersScrollToPrePage() const override { return true; }
    bool answersScrollToNextPage() const override { return true; }
    bool scrollToPrePage(pf::View& grid) override;
    bool scrollToNextPage(pf::View& grid) override;
    void onQueryButtonClick_endDate(const std::string& begin, const std::string& end) override;
    void arrayDataCallBack_keyValues(const std::optional<ZkTradeTableRows>& rows,
                                     const std::optional<ZkTableKeyValues>& keyValues) override;
    void tableQueryDidFail(int32_t senderId) override;
    void tradeTableView_didSelectedAtRow(pf::View& grid, int row) override;
    void getTableDataWithKey_andValue(const std::string& column, const std::string& value);
    void setShowErrorLog(bool on);
    void setRowSelectionEnable(bool on);
    void layoutSubviews() override;

    std::weak_ptr<TableRowOnClickDelegate> delegate() const { return _delegate; }
    void setDelegate(std::weak_ptr<TableRowOnClickDelegate> d) { _delegate = std::move(d); }
    const pf::Value::Dictionary& params() const { return _params; }
    pf::Value::Dictionary& mutableParams() { return _params; }
    const std::optional<ZkTableKeyValues>& cellData() const { return _cellData; }
    void setCellData(std::optional<ZkTableKeyValues> data) { _cellData = std::move(data); }
    bool needPageForPacket() const { return _needPageForPacket; }
    // On, the table pages like the paged functions whatever its function id: 21 records a page,
    // paged by position string.
    void setNeedPageForPacket(bool on);
    const std::shared_ptr<pf::Button>& pageBtn() const { return _pageBtn; }
    const std::shared_ptr<ZkTradeTableViewEx>& tableViewEx() const { return _tableViewEx; }
    const std::shared_ptr<ZkTradeQueryDateWidgets>& dataWidget() const { return _dataWidget; }
    bool showDateFlag() const { return _showDateFlag; }
    int32_t page() const { return _page; }
    const std::vector<std::string>& posStrs() const { return _posStrs; }
    bool nextPage() const { return _nextPage; }
    int64_t functionId() const;

    // The answer record a grid row stands for, numbered from 1 by its first cell's "realRow"
    // where a filtered answer left rows out; 0 without one.
    static int64_t realRowOf(const ZkTradeTableRow& row);
    // The answer's column of that name (by column name); none without it.
    static const std::vector<std::string>* answerColumn(
        const std::optional<ZkTableKeyValues>& keyValues, const char* name);
    // The answer record (from 0) of the record row at the position (from 1): its realRow's where
    // it has one, else its position's.
    static size_t recordOfShownRow(const ZkTradeTableRow& row, size_t position);
    // Appends the column of the tables with a button a row: the header to row 0, and to each
    // record row the button where open(record) says so, else an empty cell.
    static void appendButtonColumn(ZkTradeTableRows& rows, const std::string& header,
                                   const std::string& button,
                                   const std::function<bool(size_t record)>& open);

protected:
    void setUp(const std::optional<pf::Value::Dictionary>& params);
    // The table service, answering this table from now on.
    std::shared_ptr<ZkTableSearchSupport> takeTableService();
    // The answer record (from 0) of a tapped grid row: the row's realRow's when byRealRow and it
    // has one, else its position's; none without an answer or for the header.
    std::optional<size_t> tappedRecord(int row, bool byRealRow = true) const;
    // Shows the rows of an unpaged query: a first answer of 51 records shows 50 and the more
    // button, any other hides the button; the rows that more asked for show whole.
    void showUnpagedRows(ZkTradeTableRows rows);
    // The rows that more asked for are in.
    void stopWaitIndicator();
    // The grid set in by the margins at the sides and at the top and bottom (the date bar above it
    // when there is one), and the more button under it.
    void layoutTableInset(double sides, double ends);
    void startPaging();
    bool paged() const;

    std::shared_ptr<ZkTradeTableViewEx> _tableViewEx;
    bool _showDateFlag = false;
    std::shared_ptr<ZkTradeQueryDateWidgets> _dataWidget;
    pf::Value::Dictionary _params;
    std::weak_ptr<TableRowOnClickDelegate> _delegate;
    std::optional<ZkTableKeyValues> _cellData;
    int32_t _reqCount = 0;
    int32_t _recCount = 0;
    std::vector<std::string> _posStrs;
    int32_t _page = 0;
    bool _nextPage = false;
    std::shared_ptr<pf::Button> _pageBtn;
    int32_t _pageBtnWidth = 0;
    bool pressPageBtn = false;
    std::shared_ptr<pf::ActivityIndicatorView> waitActivityIndicatorView;
    bool _needPageForPacket = false;

private:
    // What a page request changed, put back when it fails so that the next pull asks again.
    struct PagingState {
        int32_t page = 0;
        std::vector<std::string> posStrs;
    };
    std::optional<PagingState> pagingBefore_;
};

// The default query page of the trade function registry: one query table inside the page's
// bounds, inset by 20 points at the sides and 10 at the top and bottom. Created by class name
// ("ZkTradeCommonTableViewPage", "initPageWithParams:params:") with the send parameters; its
// frame may be set afterwards.
class ZkTradeCommonTableViewPage : public ZkViewPage {
public:
    static constexpr const char* kClassName = "ZkTradeCommonTableViewPage";
    static constexpr const char* kCreator = "initPageWithParams:params:";

    explicit ZkTradeCommonTableViewPage(const pf::Rect& frame) : ZkViewPage(frame) {}
    std::string className() const override { return kClassName; }

    static std::shared_ptr<ZkTradeCommonTableViewPage> initPageWithParams_params(
        const pf::Rect& frame, const std::optional<pf::Value::Dictionary>& params);
    // The registered creator: the parameter is the send-parameter dictionary (or none).
    static std::shared_ptr<ZkTradeCommonTableViewPage> createWithParam(const pf::Value& param);

    void componentDidDisplay() override;
    void componentDidDisappear() override;
    void setFrame(const pf::Rect& frame) override;

    const std::shared_ptr<ZkTradeCommonTableView>& detailView() const { return _detailView; }

private:
    static pf::Rect tableFrame(const pf::Rect& bounds);
    std::shared_ptr<ZkTradeCommonTableView> _detailView;
};
