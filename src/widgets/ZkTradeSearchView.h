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

// Told of the answers of a code search drop-down and of the row the user chose. Both are
// optional: the empty defaults do nothing.
class ZkTradeSearchDelegate {
public:
    using Results = std::vector<std::shared_ptr<ZkSearchCodeInfo>>;
    virtual ~ZkTradeSearchDelegate() = default;
    // The securities of an answer, possibly none (the rows shown then stay).
    virtual void searchResultRecievedWithArray(const Results& results) { (void)results; }
    virtual void userSelectedRowWithInfo(const std::shared_ptr<ZkSearchCodeInfo>& info) {
        (void)info;
    }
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
// delegate. The page shows, hides and places the view. Main thread only.
class ZkTradeSearchView : public pf::View,
                          public pf::TableViewDataSource,
                          public pf::TableViewDelegate,
                          public ZkNetworkListener {
public:
    using Results = ZkTradeSearchDelegate::Results;

    static constexpr const char* kCellIdentifier = "cellforsearch";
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
    // of an empty list, as when no query can go out.
    void searchForString(const std::string& text);
    // The answer of the latest query: its securities replace the rows unless there are none,
    // then the delegate hears of them (also of none).
    bool onNetResponse(const std::shared_ptr<ZkNetEvent>& event) override;

    int32_t searchType() const { return _searchType; }
    void setSearchType(int32_t type) { _searchType = type; }
    // Not retained: a released delegate is skipped.
    std::weak_ptr<ZkTradeSearchDelegate> delegate() const { return _delegate; }
    void setDelegate(std::weak_ptr<ZkTradeSearchDelegate> delegate) {
        _delegate = std::move(delegate);
    }
    const Results& searchResults() const { return _searchResults; }
    // Also shows them.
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

    std::shared_ptr<pf::TableView> _tableView;
    Results _searchResults;
    int32_t _searchType = 0;
    std::weak_ptr<ZkTradeSearchDelegate> _delegate;
    // The event id of the query now awaited; -1 when none is.
    int32_t pendingEventId_ = -1;
    std::optional<std::string> lastAnswerError_;
};
