#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "frame/ZkViewPage.h"
#include "platform/base/Value.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "trade/frame/ZkTableSearchSupport.h"
#include "trade/frame/ZkTradeQueryDateWidgets.h"
#include "trade/frame/ZkTradeTableDelegate.h"
#include "widgets/ZkGroupTableView.h"

// The trade page of the history queries of the stock, margin and futures counters: the answer
// rows grouped by their first column (the date) under an optional bar of begin and end dates.
// The first fetch asks for 51 records and shows 50 with a button that fetches the rest (up to
// 1000); the shared table service sends the queries and hands the rows back while the page is
// its delegate, from display to disappearance. Created by class name
// ("ZkTradeQueryWithDataView", "initPageWithParams:params:") with the registry's send
// parameters. Main thread only.
class ZkTradeQueryWithDataView : public ZkViewPage,
                                 public ZkTradeTableDelegate,
                                 public TableArrayDataDelegate,
                                 public ZkTradeQueryDateDelegate {
public:
    static constexpr const char* kClassName = "ZkTradeQueryWithDataView";
    static constexpr const char* kCreator = "initPageWithParams:params:";
    static constexpr int32_t kFirstRecords = 51;
    static constexpr int32_t kMoreRecords = 1000;
    static constexpr const char* kMoreTitle = "点击查询更多";
    // A full fetch that comes back full may have left records at the counter.
    static constexpr const char* kRecordsLeftOut = "仅显示前1000条记录，请缩小查询日期范围";
    static constexpr double kDateBarHeight = 40;
    static constexpr int32_t kMoreButtonHeight = 30;
    static constexpr int32_t kDisplayDays = 7;

    explicit ZkTradeQueryWithDataView(const pf::Rect& frame) : ZkViewPage(frame) {}
    std::string className() const override { return kClassName; }

    static std::shared_ptr<ZkTradeQueryWithDataView> initPageWithParams_params(
        const pf::Rect& frame, const std::optional<pf::Value::Dictionary>& params);
    // The registered creator: the parameter is the send-parameter dictionary (or none).
    static std::shared_ptr<ZkTradeQueryWithDataView> createWithParam(const pf::Value& param);

    void componentDidDisplay() override;
    void componentDidDisappear() override;
    void onQueryButtonClick_endDate(const std::string& begin, const std::string& end) override;
    bool answersRefreshTableDate() const override { return true; }
    void refreshTableDate() override;
    void arrayDataCallBack_keyValues(const std::optional<ZkTradeTableRows>& rows,
                                     const std::optional<ZkTableKeyValues>& keyValues) override;
    void tableQueryDidFail(int32_t senderId) override;
    void requestMore();
    void tradeTableView_didSelectedAtRow(pf::View& grid, int row) override;

    // The local date n days before now, "yyyyMMdd".
    static std::string getLasNDate(int32_t n);
    // "yyyyMMdd" as "yyyy-MM-dd"; "----" for an empty text.
    static std::string changeDateFormat(const std::string& text);

    void setShowErrorLog(bool on);
    void setRowSelectionEnable(bool on);
    void layoutSubviews() override;
    void setFrame(const pf::Rect& frame) override;

    const std::optional<ZkTableKeyValues>& cellData() const { return _cellData; }
    void setCellData(std::optional<ZkTableKeyValues> data) { _cellData = std::move(data); }
    std::weak_ptr<pf::Object> delegate() const { return _delegate; }
    void setDelegate(std::weak_ptr<pf::Object> d) { _delegate = std::move(d); }
    const std::shared_ptr<pf::Button>& pageBtn() const { return _pageBtn; }
    void setPageBtn(std::shared_ptr<pf::Button> button) { _pageBtn = std::move(button); }

    const std::shared_ptr<ZkGroupTableView>& tableViewEx() const { return _tableViewEx; }
    const std::shared_ptr<ZkTradeQueryDateWidgets>& dataWidget() const { return _dataWidget; }
    const pf::Value::Dictionary& params() const { return _params; }
    bool showDateFlag() const { return _showDateFlag; }
    int32_t pageBtnWidth() const { return _pageBtnWidth; }
    bool pressPageBtn() const { return _pressPageBtn; }
    const std::shared_ptr<pf::ActivityIndicatorView>& waitActivityIndicatorView() const {
        return _waitActivityIndicatorView;
    }

private:
    void setUp(const std::optional<pf::Value::Dictionary>& given);
    void sendQuery();
    void stopWaiting();
    void showMoreButton(bool shown);

    std::shared_ptr<ZkGroupTableView> _tableViewEx;
    bool _showDateFlag = false;
    pf::Value::Dictionary _params;
    std::shared_ptr<ZkTradeQueryDateWidgets> _dataWidget;
    std::weak_ptr<pf::Object> _delegate;
    std::optional<ZkTableKeyValues> _cellData;
    std::shared_ptr<pf::Button> _pageBtn;
    int32_t _pageBtnWidth = 0;
    bool _pressPageBtn = false;
    std::shared_ptr<pf::ActivityIndicatorView> _waitActivityIndicatorView;
};
