/*
 * Declares the exchange rate page and the parts it is built from: a text model, a row cell, a
 * self-paging table and the page that owns the table. The table acts as data source, paging
 * delegate and network listener at once, so a query, its answer and the redraw stay inside one
 * object. The page only lays out the captions and starts the query when displayed. Positions are
 * row offsets into the full rate list, and the rows held are replaced as a whole with each
 * non-empty answer.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "frame/ZkViewPage.h"
#include "net/ZkNetworkListener.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "widgets/ZkTableViewOne.h"

// One exchange rate as the information service sends it, every value as text.
class ZkForexQuoteModel : public pf::Object {
public:
    const std::string& positionStr() const { return positionStr_; }
    // Setters take the text by value and move it in, so a temporary such as a formatted number is
    // stored without another copy.
    void setPositionStr(std::string v) { positionStr_ = std::move(v); }
    const std::string& basecurrency() const { return basecurrency_; }
    void setBasecurrency(std::string v) { basecurrency_ = std::move(v); }
    const std::string& date() const { return date_; }
    void setDate(std::string v) { date_ = std::move(v); }
    const std::string& basecurrencyName() const { return basecurrencyName_; }
    void setBasecurrencyName(std::string v) { basecurrencyName_ = std::move(v); }
    const std::string& localcurrency() const { return localcurrency_; }
    void setLocalcurrency(std::string v) { localcurrency_ = std::move(v); }
    const std::string& localcurrencyName() const { return localcurrencyName_; }
    void setLocalcurrencyName(std::string v) { localcurrencyName_ = std::move(v); }
    const std::string& enNewPrice() const { return enNewPrice_; }
    void setEnNewPrice(std::string v) { enNewPrice_ = std::move(v); }

private:
    std::string positionStr_;
    std::string basecurrency_;
    // Digits of the integer in the answer, with no separators added.
    std::string date_;
    std::string basecurrencyName_;
    std::string localcurrency_;
    std::string localcurrencyName_;
    // Already formatted with three decimals by onNetResponse, so it is for display rather than
    // arithmetic.
    std::string enNewPrice_;
};

// One exchange rate row: quoted and base currency names and codes, the price and the date.
class ZkForexQuoteCell : public pf::TableViewCell {
public:
    // The table reports this height through both rowHeight and tableView_heightForRowAtIndexPath.
    // rowHeight casts it to int, so a fractional value here would make the two disagree.
    static double cellHeight() { return 60; }
    // Used both to construct the cell and to dequeue it; if the two differed, no rate cell would
    // be reused.
    static const char* identifier() { return "ZkForexQuoteCell"; }

    ZkForexQuoteCell();
    std::string className() const override { return "ZkForexQuoteCell"; }
    void setData(const ZkForexQuoteModel& model);
    void setFrame(const pf::Rect& frame) override;

    const std::shared_ptr<pf::Label>& priceLabel() const { return _priceLabel; }
    const std::shared_ptr<pf::Label>& dateLabel() const { return _date; }

private:
    std::shared_ptr<pf::Label> _currentCurrencyName;
    std::shared_ptr<pf::Label> _currentCurrencyCode;
    std::shared_ptr<pf::Label> _priceLabel;
    std::shared_ptr<pf::Label> _basicCurrencyName;
    std::shared_ptr<pf::Label> _basicCurrencyCode;
    std::shared_ptr<pf::Label> _date;
    // Assigned after all the labels; setFrame relies on that order when it tests this member
    // alone.
    std::shared_ptr<pf::ImageView> _separator;
};

// The rate list: asks the information service for a page of rates itself and pages on by
// pulling past its ends. Main thread only.
class ZkForexQuoteTableView : public ZkTableViewOne,
                              public ZkTableViewOneDelegate,
                              public ZkNetworkListener {
public:
    // Sets up no data source or delegate; initWithFrame does that.
    explicit ZkForexQuoteTableView(const pf::Rect& frame);
    ~ZkForexQuoteTableView() override;
    static std::shared_ptr<ZkForexQuoteTableView> initWithFrame(const pf::Rect& frame);
    std::string className() const override { return "ZkForexQuoteTableView"; }

    void sendRequest();
    bool onNetResponse(const std::shared_ptr<ZkNetEvent>& event) override;
    // Replaces the rows instead of appending. An empty list leaves rows and positions alone but
    // still ends loading.
    void addDataSource(std::vector<std::shared_ptr<ZkForexQuoteModel>> rows);
    void reloadData();

    bool respondsToRowCount() const override { return true; }
    int rowCount() override { return static_cast<int>(_tableItemArray.size()); }
    bool respondsToRowHeight() const override { return true; }
    int rowHeight() override { return static_cast<int>(ZkForexQuoteCell::cellHeight()); }
    bool willScrollToPrePage() override;
    // Only says that paging is supported; willScrollToPrePage decides whether an earlier page
    // exists at the moment.
    bool respondsToScrollToPrePage() const override { return true; }
    bool scrollToPrePage() override;
    bool willScrollToNextPage() override;
    bool respondsToScrollToNextPage() const override { return true; }
    bool scrollToNextPage() override;

    std::shared_ptr<pf::TableViewCell> tableView_cellForRowAtIndexPath(
        pf::TableView& tableView, const pf::IndexPath& path) override;
    std::optional<double> tableView_heightForRowAtIndexPath(pf::TableView& tableView,
                                                            const pf::IndexPath& path) override;
    void tableView_didSelectRowAtIndexPath(pf::TableView& tableView,
                                           const pf::IndexPath& path) override;

    const std::vector<std::shared_ptr<ZkForexQuoteModel>>& tableItemArray() const {
        return _tableItemArray;
    }
    int32_t beginPosition() const { return beginPosition_; }
    int32_t endPosition() const { return endPosition_; }
    int32_t count() const { return count_; }
    // Affects the next query and the test for a following page, so set it before the first
    // request. It must be positive: with 0 the test end - begin >= 0 would hold even for an empty
    // list.
    void setCount(int32_t count) { count_ = count; }
    int32_t selectedRow() const { return selectedRow_; }

private:
    std::vector<std::shared_ptr<ZkForexQuoteModel>> _tableItemArray;
    // Offset of the first row requested; it moves when a pull starts, before the answer is there.
    int32_t beginPosition_ = 0;
    // Offset just past the last row received, updated only by a non-empty answer.
    int32_t endPosition_ = 0;
    int32_t count_ = 20;
    // -1 until the first rates arrive; after that each reload with rows sets it back to 0.
    int32_t selectedRow_ = -1;
};

// The exchange rates: a caption bar over the rate list, which asks again each time the page is
// shown. No timer, no push. Main thread only.
class ZkForexQuotePage : public ZkViewPage {
public:
    static constexpr const char* kClassName = "ZkForexQuotePage";
    static constexpr const char* kCreator = "createForexQuotePag:";

    // Leaves the table null, and sendRequest dereferences it; use initWithFrame for a working
    // page.
    explicit ZkForexQuotePage(const pf::Rect& frame);
    static std::shared_ptr<ZkForexQuotePage> initWithFrame(const pf::Rect& frame);
    // Ignores its parameter and builds the page at the fixed size 1024 by 639.
    static std::shared_ptr<ZkForexQuotePage> createForexQuotePag(const pf::Value& param);
    std::string className() const override { return kClassName; }

    void setFrame(const pf::Rect& frame) override;
    void sendRequest() override;
    void componentDidDisplay() override;
    void componentDidDisappear() override {}

    const std::shared_ptr<ZkForexQuoteTableView>& tableView() const { return _tableView; }

private:
    std::shared_ptr<pf::Label> _generateHintLabel(const pf::Rect& frame, const std::string& text,
                                                  pf::TextAlignment alignment);

    std::shared_ptr<ZkForexQuoteTableView> _tableView;
};
