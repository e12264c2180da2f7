#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "net/ZkNetworkListener.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/View.h"

class ZkSearchCodeInfo;

// Told of the answers of a code search drop-down and of the row the user chose. All are
// optional: the empty defaults do nothing, but for the look-up that found nothing, which the
// view's notice tells.
class ZkTradeSearchDelegate {
public:
    using Results = std::vector<std::shared_ptr<ZkSearchCodeInfo>>;
    virtual ~ZkTradeSearchDelegate() = default;
    // The securities of an answer, possibly none (then the view has hidden itself).
    virtual void searchResultRecievedWithArray(const Results& results) { (void)results; }
    virtual void userSelectedRowWithInfo(const std::shared_ptr<ZkSearchCodeInfo>& info) {
        (void)info;
    }
    // The latest query found nothing to list: it failed or its answer held no security. The view
    // has hidden itself and let its rows go; the message says why, for the user. The default
    // tells it (ZkTradeSearchView::tellOnce); a page that tells its look-ups' failures in words
    // of its own says nothing here.
    virtual void searchFailedWithMessage(const std::string& message);
};

// One row of the drop-down: the security's name, then its code right-aligned; the name takes
// three fifths of the width less 26 points.
class ZkTradeSearchCell : public pf::TableViewCell {
public:
    ZkTradeSearchCell(pf::TableViewCellStyle style, std::string reuseIdentifier);
    static std::shared_ptr<ZkTradeSearchCell> initWithStyle_reuseIdentifier(
        pf::TableViewCellStyle style, std::string reuseIdentifier);

    std::string className() const override { return "ZkTradeSearchCell"; }

    void setFrame(const pf::Rect& frame) override;
    void setName(const std::string& name);
    void setCode(const std::string& code);

    const std::shared_ptr<pf::Label>& nameLabel() const { return _nameLabel; }
    const std::shared_ptr<pf::Label>& codeLabel() const { return _codeLabel; }

private:
    std::shared_ptr<pf::Label> _nameLabel;
    std::shared_ptr<pf::Label> _codeLabel;
};

// The list of securities that opens under the code field of an order page. Each call of
// searchForString sends one code query (104/217) of at most 20 securities of the search type;
// the answer to the latest query fills the rows, and choosing a row hands its security to the
// delegate. The page shows and places the view.
//
// The view never stands over the form without a security to offer: while it has no rows it
// draws nothing and lets touches through to the fields under it, and when the latest query
// finds nothing (it failed, or its answer held no security) the view hides itself, lets its
// rows go and has the user told once why: in the server's own words when it gave some (an error
// envelope that is no time-out, a refusal in the body), else kTextLookupFailed for a failure
// (no answer in time, a spoilt or missing body, a query that could not go) and kTextNoSuchCode
// for no security. Main thread only.
class ZkTradeSearchView : public pf::View,
                          public pf::TableViewDataSource,
                          public pf::TableViewDelegate,
                          public ZkNetworkListener {
public:
    using Results = ZkTradeSearchDelegate::Results;

    static constexpr const char* kCellIdentifier = "cellforsearch";
    static constexpr const char* kTextLookupFailed = "证券代码查询失败，请稍后重试";
    static constexpr const char* kTextNoSuchCode = "无此证券代码";
    static constexpr double kTableRowHeight = 30;
    static constexpr double kRowHeight = 28;

    // Use initWithFrame: the view only becomes its table's data source once it is owned.
    explicit ZkTradeSearchView(const pf::Rect& frame = {});
    ~ZkTradeSearchView() override;
    static std::shared_ptr<ZkTradeSearchView> initWithFrame(const pf::Rect& frame);

    std::string className() const override { return "ZkTradeSearchView"; }

    // The table follows at (0, 0) with the new size.
    void setFrame(const pf::Rect& frame) override;

    // Sends the code query for the whole text; an answer to an earlier text that comes later is
    // dropped. The empty text sends nothing (no security has an empty code): the delegate hears
    // of an empty list, and the rows stay. A query that cannot go out fails, from the main loop.
    void searchForString(const std::string& text);
    // The answer of the latest query: its securities replace the rows, and the delegate hears of
    // them; an answer without any is a look-up that found nothing (above).
    bool onNetResponse(const std::shared_ptr<ZkNetEvent>& event) override;

    // Tells the user the message, in the message box, unless the alert on screen already says
    // it: each keystroke's failing query would otherwise stack one more.
    static void tellOnce(const std::string& message);

    // Nothing while there are no rows to choose, so that the fields under the view stay in reach.
    std::shared_ptr<pf::View> hitTest(pf::Point p) override;

    int32_t searchType() const { return _searchType; }
    void setSearchType(int32_t type) { _searchType = type; }
    // Not retained: a released delegate is skipped.
    std::weak_ptr<ZkTradeSearchDelegate> delegate() const { return _delegate; }
    void setDelegate(std::weak_ptr<ZkTradeSearchDelegate> delegate) {
        _delegate = std::move(delegate);
    }
    const Results& searchResults() const { return _searchResults; }
    // Also shows them, over the view's siblings.
    void setSearchResults(Results results);
    // Why the latest answer, or some of its rows, gave no securities; none when all read.
    const std::optional<std::string>& lastAnswerError() const { return lastAnswerError_; }

    const std::shared_ptr<pf::TableView>& tableView() const { return _tableView; }

    // As the table's data source and delegate.
    int numberOfSectionsInTableView(pf::TableView& tableView) override;
    int tableView_numberOfRowsInSection(pf::TableView& tableView, int section) override;
    std::shared_ptr<pf::TableViewCell> tableView_cellForRowAtIndexPath(
        pf::TableView& tableView, const pf::IndexPath& indexPath) override;
    std::optional<double> tableView_heightForRowAtIndexPath(pf::TableView& tableView,
                                                            const pf::IndexPath& path) override;
    void tableView_didSelectRowAtIndexPath(pf::TableView& tableView,
                                           const pf::IndexPath& path) override;

private:
    void tellDelegate(const Results& results);
    // The latest query found nothing: hidden, the rows gone, the delegate told why.
    void foundNothing(const std::string& message);

    std::shared_ptr<pf::TableView> _tableView;
    Results _searchResults;
    int32_t _searchType = 0;
    std::weak_ptr<ZkTradeSearchDelegate> _delegate;
    // The event id of the query now awaited; -1 when none is.
    int32_t pendingEventId_ = -1;
    // Counts the texts asked for, so that what a text's query tells from the main loop is
    // dropped once another was asked for.
    uint64_t queries_ = 0;
    std::optional<std::string> lastAnswerError_;
};
