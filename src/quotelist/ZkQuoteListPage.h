#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "frame/ZkOpenSecurity.h"
#include "frame/ZkViewPage.h"
#include "net/ZkAnswerRetry.h"
#include "net/ZkAutoPushManager.h"
#include "platform/ui/TableView.h"
#include "quote/ZkCodeInfo.h"
#include "quotelist/ZkStockTableView.h"
#include "quotelist/ZkTableHeaderTitleView.h"

namespace pf {
class Label;
class Timer;
}  // namespace pf

class ZkQuoteFieldAnsData;
class ZkRealtimeData;
class ZkStockBasicInfo;
class ZkStockStaticInfo;
class ZkStockTableDataModel;

// What the quote lists (index list, my stocks, ranking) share: a page that owns one two-part
// stock table and serves as its delegate, the data source of its header and of both inner
// tables; it asks the quote server for the static fields of its securities, then for their
// realtime records, builds one row per security and opens a chosen row in the quote page by
// message 2015. Answers are told apart by the event id kept for the latest request of each
// kind, so an answer to an older request changes nothing. Whenever rows come the list follows
// the pushes of the rows it then shows, while it is shown, so that its rows agree with the quote
// page beside it and a pushed row flashes. An answer that never comes, does not read, or cannot
// be asked for keeps the rows shown; the list says what became of it and asks again while it is
// shown, each time after a longer pause up to a bound (ZkAnswerRetry). Main thread only.
class ZkQuoteListPage : public ZkViewPage,
                        public ZkStockTableDelegate,
                        public ZkTableHeaderDataSource,
                        public pf::TableViewDataSource,
                        public pf::TableViewDelegate,
                        public ZkAutoPushDataSource,
                        public ZkAutoPushDelegate {
public:
    using CodeList = std::vector<std::shared_ptr<ZkCodeInfo>>;
    using StaticDic =
        std::unordered_map<std::shared_ptr<ZkCodeInfo>, std::shared_ptr<ZkStockStaticInfo>,
                           ZkCodeInfoPtrHash, ZkCodeInfoPtrEqual>;

    static pf::Rect tableFrame() { return {0, 0, 1024, 639}; }
    static constexpr double kRowHeight = 60;
    static constexpr double kHeaderHeight = 36;
    static constexpr uint32_t kMessageShowStock = zkopen::kShowStock;
    // The line that says what became of a missed answer: over the first row of an empty list,
    // along the bottom of a list whose rows stay.
    static constexpr double kNoAnswerLineHeight = 30;
    // The fields of the basic-data request, in the order they are asked for.
    static const std::vector<int32_t>& basicDataFields();
    // The figure of a column's text as a row shows it ("+1.25%", "3.2万", "1.05亿"); none for a
    // text without one ("--", empty).
    static std::optional<double> figureOfText(const std::string& text);
    // Whether the rows' figures of the column stand in one order: the order the rows were
    // answered in when that order is known, else either order. Rows without a figure are left
    // out.
    static bool figuresInOrder(const std::vector<std::optional<double>>& figures,
                               std::optional<bool> descending);

    // One column: the row model's column name, the title and the short title of its title view.
    struct Column {
        const char* name;
        const char* title;
        const char* miniTitle = nullptr;
    };

    explicit ZkQuoteListPage(int16_t businessType);
    ~ZkQuoteListPage() override;

    // Page protocol.
    void pageDidResizeWithStatus(int32_t status) override;
    // A list about to show follows the pushes of its next rows; one about to go away no longer
    // follows any.
    void componentWillDisplay() override;
    void componentWillDisappear() override;

    // The request chain.
    virtual void sendRequestForBasicData();
    virtual void sendRequestForRealTimeData();
    bool onNetResponse(const std::shared_ptr<ZkNetEvent>& event) override;

    // Push: the securities of the rows shown.
    std::vector<std::shared_ptr<ZkCodeInfo>> getAutoPushDataWithPushType(int32_t pushType) override;
    void onAutoPushDataArrived(const ZkAutoPushRecords& records) override;
    // The rows of the new day, asked as when the list is displayed (sendRequest).
    void onTradingDayBegan(const ZkAutoPushRecords& records) override;

    // Choosing a row.
    virtual void selectItemWithRow(int32_t row);
    virtual void synchronizeToQuotePageWithIndex(int32_t row);

    // Header data source.
    uint32_t numberOfColumnsInTableHeaderView(ZkTableHeaderView& header) override;
    std::string tableHeaderView_columnNameForColumn(ZkTableHeaderView& header,
                                                    uint32_t column) override;
    std::shared_ptr<ZkTableHeaderTitleView> tableHeaderView_titleViewForColumn(
        ZkTableHeaderView& header, uint32_t column) override;
    std::optional<double> tableHeaderView_widthForColumn(ZkTableHeaderView& header,
                                                         uint32_t column) override;
    std::optional<double> heightOftableHeaderView(ZkTableHeaderView& header) override;

    // Both inner tables.
    int tableView_numberOfRowsInSection(pf::TableView& tableView, int section) override;
    std::shared_ptr<pf::TableViewCell> tableView_cellForRowAtIndexPath(
        pf::TableView& tableView, const pf::IndexPath& path) override;
    std::optional<double> tableView_heightForRowAtIndexPath(pf::TableView& tableView,
                                                            const pf::IndexPath& path) override;
    void tableView_didSelectRowAtIndexPath(pf::TableView& tableView,
                                           const pf::IndexPath& path) override;

    const std::shared_ptr<ZkStockTableView>& stockTableView() const { return stockTableView_; }
    // The line that says what became of the last missed answer; none before the first miss,
    // hidden once rows come again.
    const std::shared_ptr<pf::Label>& noAnswerLabel() const { return noAnswerLabel_; }
    // The words of that line while it shows, else empty.
    std::string noAnswerText() const;
    // Answers missed in a row since the last rows came.
    int32_t missedAnswers() const { return retry_.missedAnswers(); }
    // The pending ask after a missed answer, if any.
    const std::shared_ptr<pf::Timer>& askAgainTimer() const { return retry_.timer(); }
    const std::vector<std::shared_ptr<ZkTableHeaderTitleView>>& tableHeadDataSource() const {
        return tableHeadDataSource_;
    }
    const std::vector<std::shared_ptr<ZkStockTableDataModel>>& tableDataSource() const {
        return tableDataSource_;
    }
    const CodeList& codeInfoArray() const { return codeInfoArray_; }
    const StaticDic& basicDataDic() const { return basicDataDic_; }
    int32_t basicDataNetID() const { return basicDataNetID_; }
    int32_t realTimeDataNetID() const { return realTimeDataNetID_; }
    bool autoSelect() const { return _autoSelect; }
    void setAutoSelect(bool autoSelect) { _autoSelect = autoSelect; }

    // The static record of a security from the basic-data answer's fields (none: code and type
    // only).
    static std::shared_ptr<ZkStockStaticInfo> makeStaticInfo(const ZkCodeInfo& code,
                                                             const ZkQuoteFieldAnsData* fields);
    // Pushed records into the rows of their securities, the later of two for one security;
    // the rows they reach are animated, the others not. A record without quote data sets the
    // price 0 unless `keepPriceWithoutQuote`. Answers the indexes of the rows that changed.
    static std::vector<size_t> mergePushedRecords(
        const std::vector<std::shared_ptr<ZkStockTableDataModel>>& rows,
        const ZkAutoPushRecords& records, bool keepPriceWithoutQuote);

protected:
    // Builds the title views and the table; the creators call it once the page is owned.
    void setUpPage();
    virtual const std::vector<Column>& columns() const = 0;
    void _initTableHeaderTitle();
    void _initStockTableView();
    // Steps 1 to 3 of showing a list: fold type from the root controller's layout, show type 1,
    // header reloaded with the caption, right titles laid out.
    void showTableWithCaption(const std::string& caption);

    // Asks for these fields of the list's securities, in this order, as the basic-data request.
    void sendFieldRequest(const std::vector<int32_t>& fields);
    // The static record of each security from a field answer. False for an answer that does
    // not read whole: the records stay as they were and the miss is taken (takeFailedAnswer).
    bool takeBasicData(const std::shared_ptr<ZkNetEvent>& event);
    // One security's static record from the basic-data answer's fields: makeStaticInfo, unless
    // the page keeps more of them.
    virtual std::shared_ptr<ZkStockStaticInfo> staticInfoFor(
        const ZkCodeInfo& code, const ZkQuoteFieldAnsData* fields) const {
        return makeStaticInfo(code, fields);
    }
    // The rows in realtime answer order; a record without static record gets no row.
    virtual void takeRealTimeData(const std::vector<std::shared_ptr<ZkRealtimeData>>& records);
    // After the rows are built and the tables reloaded.
    virtual void didLoadRows() {}
    // Whether the page follows the pushes of its rows whenever rows come.
    virtual bool subscribesToPush() const { return true; }
    // The column whose figure orders the rows, as the server ranked them; none when the rows keep
    // an order of their own. A push round that moves a row past its neighbour asks for the rows
    // again (sendRequest), once until they come, so that the rows shown stay in the ranking's
    // order and still flash as they change.
    virtual std::optional<std::string> orderingColumn() const { return std::nullopt; }
    // The column a server's ranking code orders by, as the rows name it; none for a code the
    // rows show no figure of (a ranking by code, by the rise speed).
    static std::optional<std::string> columnOfSortType(int32_t sortType);
    // Whether a pushed record without quote data leaves a row's latest price as it is (rows
    // built from a sort answer's own fields), rather than setting it 0.
    virtual bool keepsPriceWithoutQuote() const { return false; }
    // Subscribes the rows shown now, in place of those before, while the page is shown and
    // follows pushes; no rows, no subscription.
    void followShownRows();
    // Whether the tables are reloaded now (my stocks: not while its table is edited).
    virtual bool reloadsRows() const { return true; }
    // Whether the realtime request's head carries the list's securities in turn.
    virtual bool setsRealTimeHead() const { return false; }
    // An error event of the network layer that stands for a missed answer
    // (ZkNetworkManager::isNoAnswer): takeFailedAnswer with what became of it. True.
    bool takeNoAnswer(const ZkNetEvent& event);
    // A missed answer: the rows stay, the list shows what became of it, and asks again on the
    // retry's schedule while it is shown, unless it asks on a schedule of its own. True.
    bool takeFailedAnswer(ZkAnswerRetry::Failure failure);
    // Whether the page asks again on a schedule of its own while shown (a refresh timer), so that
    // a missed answer needs no extra ask.
    virtual bool asksAgainItself() const { return false; }
    // Any answer that is not one of the basic-data or realtime chain; false when not taken.
    virtual bool onOtherNetResponse(const std::shared_ptr<ZkNetEvent>&) { return false; }

    std::shared_ptr<ZkStockTableDataModel> makeRow(const std::shared_ptr<ZkStockStaticInfo>& info,
                                                   const std::shared_ptr<ZkRealtimeData>& record);
    // Rows came from an answer: the list is answered again, and the tables reload.
    void reloadRows();
    // Rows a push changed show their new texts, and flash what changed, in both tables where
    // they are, when the window next lays out and draws, once however many pushes came before:
    // the other rows and the tables stay as they were. Nothing while the tables do not reload
    // (my stocks being edited).
    void showPushedRows(const std::vector<size_t>& rows);
    // The record of the row's security (name, code, type); none for a row that is not there.
    std::shared_ptr<ZkStockBasicInfo> basicInfoOfRow(int32_t row) const;
    // Sends with the page as listener. A request of the list that cannot go out (the connection
    // is down) is a missed answer at once, unless `ofTheList` is false (an upload). False then.
    bool sendQuoteEvent(const std::shared_ptr<ZkNetEvent>& event, int32_t& netID,
                        bool ofTheList = true);

    // What several list pages do alike.
    void setHeaderTitle(const std::string& title);
    // The caption back on the header and the arrow of `state` on its title.
    void showHeaderTitleWithSortState(const std::string& title, int32_t state);
    // Clears the header's sort arrows.
    virtual void cancelSortArrows();
    // Turns `pageNum` by `step` pages (up -1, down +1; never before page 0) and answers the first
    // row of the page then shown: page n begins at row n × pageSize whichever way it is reached,
    // so that every row shows on exactly one page.
    static int32_t turnPage(int32_t& pageNum, int32_t step, int32_t pageSize);
    // Opens the row's security by 2015 (or `message`) and brings the page it opens into sight
    // (ZkOpenSecurity.h); false for no row.
    bool openRowInQuotePage(int32_t row, uint32_t message = kMessageShowStock);
    // A row the user tapped: remembered in `selected` and opened.
    void takeTappedRow(int32_t row, int32_t& selected);
    // The row chosen by a new choice, selected and opened once.
    void selectRowOnce(int32_t row);
    // Rows built elsewhere with their paging; the row chosen by a new choice is opened once it
    // is there (an empty page, a late answer to an earlier page turn, leaves it for the next).
    void showRows(std::vector<std::shared_ptr<ZkStockTableDataModel>> rows, bool pageUp,
                  bool pageDown, int32_t selected);
    // A ranking answer's first `showCount` securities with the static record it brings (name,
    // code, type, previous close); returns the number of rows the answer holds. None for an
    // answer that does not read whole: the securities stay and the miss is taken.
    std::optional<int32_t> takeGeneralSortRows(const std::shared_ptr<ZkNetEvent>& event,
                                               int32_t showCount);
    // Where a picker opens: the first touch of the event, or the header's action button.
    pf::Point touchPoint(const pf::TouchEvent* event);
    pf::Point headerActionPoint();

    std::shared_ptr<ZkStockTableView> stockTableView_;
    std::vector<std::shared_ptr<ZkTableHeaderTitleView>> tableHeadDataSource_;
    std::vector<std::shared_ptr<ZkStockTableDataModel>> tableDataSource_;
    // What the tables last took, row by row: a refresh answering the same rows reloads nothing,
    // so that a list standing still draws nothing.
    std::vector<std::string> shownRowTexts_;
    // Rows the tables took from pushes since, by index: their texts are written out when next
    // compared, from the row the cells took, so that a row pushed ten times before a frame is
    // written out once. Pushes alone change a row in place.
    std::map<size_t, std::shared_ptr<const ZkStockTableDataModel>> pushedShownRows_;
    CodeList codeInfoArray_;
    StaticDic basicDataDic_;
    int32_t basicDataNetID_ = 0;
    int32_t realTimeDataNetID_ = 0;
    bool _autoSelect = true;

private:
    // The retry's ask: the page's own request, while it is shown.
    bool askAgain();
    void showNoAnswerLine(const char* text);
    void reloadTables();

    // The rows' figures of the ordering column, in row order.
    std::vector<std::optional<double>> orderingFigures() const;

    int16_t businessType_;
    // The order the rows came in (descending or not), when their figures tell it.
    std::optional<bool> answeredDescending_;
    // The rows were asked for again because a push put them out of order; until they come.
    bool reorderAsked_ = false;
    // Between componentWillDisappear and the next componentWillDisplay: answers still coming
    // show their rows, but subscribe nothing.
    bool gone_ = false;
    std::shared_ptr<pf::Label> noAnswerLabel_;
    ZkAnswerRetry retry_{[this] { return askAgain(); }};
};
