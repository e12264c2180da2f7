/*
 * Runs a drop-down list of securities from typed text to chosen row: searchForString sends a
 * query, onNetResponse takes the answer, and the securities become table rows and a delegate call.
 * pendingEventId_ ties an answer to the newest query, and queries_ does the same for outcomes
 * posted to the main loop, so late news of an older text is dropped. Found rows, empty answers and
 * failures all go through setSearchResults, which keeps the table's visibility in step with
 * _searchResults. The view must be owned by a shared_ptr, as initWithFrame arranges, because its
 * callbacks call shared_from_this.
 */
#include "widgets/ZkTradeSearchView.h"

#include <cmath>
#include <utility>

#include "config/ZkConfigration.h"
#include "frame/ZkCodeSearchService.h"
#include "net/ZkNetEvent.h"
#include "net/ZkNetworkController.h"
#include "platform/base/RunLoop.h"
#include "quote/ZkSearchCodeInfo.h"

ZkTradeSearchCell::ZkTradeSearchCell(pf::TableViewCellStyle style, std::string reuseIdentifier)
    : pf::TableViewCell(style, std::move(reuseIdentifier)) {
    _nameLabel = pf::Label::withFrame({2, 0, 62, 30});
    _nameLabel->setFont(ZkConfigration::systemFontOfSize(16));
    _nameLabel->setBackgroundColor(pf::Color::clear());
    // A long name loses its middle, so its start and end stay readable; the code label below loses
    // its head and keeps its last characters.
    _nameLabel->setLineBreakMode(pf::LineBreakMode::TruncateMiddle);
    _nameLabel->setHighlightedTextColor(pf::Color::white(1));
    contentView()->addSubview(_nameLabel);

    _codeLabel = pf::Label::withFrame({70, 0, 30, 30});
    _codeLabel->setFont(ZkConfigration::systemFontOfSize(14));
    _codeLabel->setTextAlignment(pf::TextAlignment::Right);
    _codeLabel->setBackgroundColor(pf::Color::clear());
    _codeLabel->setLineBreakMode(pf::LineBreakMode::TruncateHead);
    _codeLabel->setHighlightedTextColor(pf::Color::white(1));
    contentView()->addSubview(_codeLabel);
}

std::shared_ptr<ZkTradeSearchCell> ZkTradeSearchCell::initWithStyle_reuseIdentifier(
    pf::TableViewCellStyle style, std::string reuseIdentifier) {
    return std::make_shared<ZkTradeSearchCell>(style, std::move(reuseIdentifier));
}

void ZkTradeSearchCell::setFrame(const pf::Rect& frame) {
    pf::TableViewCell::setFrame(frame);
    if (!_nameLabel) return;  // still being built
    const double w = frame.width();
    // For a width of 320 the name gets trunc(294 * 3 / 5) = 176 points, from 2 to 178; the code
    // then runs from 180 for 118 points and ends at 298, leaving 22 free on the right. Truncating
    // puts the split on a whole point.
    const double name = std::trunc((w - 26) * 3 / 5);
    _nameLabel->setFrame({2, 0, name, 30});
    _codeLabel->setFrame({name + 4, 0, w - 26 - name, 30});
}

void ZkTradeSearchCell::setName(const std::string& name) {
    _nameLabel->setText(name);
}

void ZkTradeSearchCell::setCode(const std::string& code) {
    _codeLabel->setText(code);
}

// Defined here because the header declares ZkTradeSearchView only after this class.
void ZkTradeSearchDelegate::searchFailedWithMessage(const std::string& message) {
    ZkTradeSearchView::tellOnce(message);
}

ZkTradeSearchView::ZkTradeSearchView(const pf::Rect& frame) : pf::View(frame) {
    _tableView = pf::TableView::withFrame_style({0, 0, frame.width(), frame.height()},
                                                pf::TableViewStyle::Grouped);
    _tableView->setRowHeight(kTableRowHeight);
    // An empty list would only be a grey box over the form.
    _tableView->setHidden(true);
    addSubview(_tableView);
}

ZkTradeSearchView::~ZkTradeSearchView() {
    // No answer of a pending query may reach the view once it is gone.
    ZkNetworkController::removeNetworkListener(this);
}

std::shared_ptr<ZkTradeSearchView> ZkTradeSearchView::initWithFrame(const pf::Rect& frame) {
    auto view = std::make_shared<ZkTradeSearchView>(frame);
    view->_tableView->setDataSource(std::static_pointer_cast<pf::TableViewDataSource>(view));
    view->_tableView->setDelegate(std::static_pointer_cast<pf::TableViewDelegate>(view));
    return view;
}

void ZkTradeSearchView::setFrame(const pf::Rect& frame) {
    pf::View::setFrame(frame);
    if (_tableView) _tableView->setFrame({0, 0, frame.width(), frame.height()});
}

void ZkTradeSearchView::setSearchResults(Results results) {
    // A row without a security would have nothing to show or hand on.
    std::erase(results, nullptr);
    _searchResults = std::move(results);
    // Only the table's flag changes here: a view hidden by foundNothing stays hidden until its
    // owner shows it, even when new rows arrive.
    _tableView->setHidden(_searchResults.empty());
    // The table reads its row count and cells back from _searchResults, so the new rows must be
    // stored before this call.
    _tableView->reloadData();
    // Rows open over every field of the form, those the page added after the view too.
    if (auto parent = superview(); parent && !_searchResults.empty())
        parent->bringSubviewToFront(this);
}

std::shared_ptr<pf::View> ZkTradeSearchView::hitTest(pf::Point p) {
    if (_searchResults.empty()) return nullptr;
    return pf::View::hitTest(p);
}

void ZkTradeSearchView::tellOnce(const std::string& message) {
    ZkConfigration::MessageBoxUnlessShown(message);
}

void ZkTradeSearchView::tellDelegate(const Results& results) {
    // The delegate may let the view go; keep it for the length of the call.
    auto keep = shared_from_this();
    if (auto delegate = _delegate.lock()) delegate->searchResultRecievedWithArray(results);
}

// The delegate hears twice, first of an empty list and then of the reason. The rows are dropped
// before either call, so searchResults() is already empty inside them, and the weak delegate is
// locked afresh for the second because the first may have released or replaced it.
void ZkTradeSearchView::foundNothing(const std::string& message) {
    auto keep = shared_from_this();
    setHidden(true);
    setSearchResults({});
    tellDelegate({});
    if (auto delegate = _delegate.lock()) delegate->searchFailedWithMessage(message);
}

void ZkTradeSearchView::searchForString(const std::string& text) {
    // Cleared first, so that an answer to the previous text no longer matches, however this call
    // ends.
    pendingEventId_ = -1;
    lastAnswerError_.reset();
    // With no connection, typing "6" and then "60" posts outcomes numbered 1 and 2; when the loop
    // runs the first, queries_ is already 2, so only the second reports.
    const uint64_t query = ++queries_;
    std::weak_ptr<pf::Object> weak = weak_from_this();
    // From the main loop, as an answer would come; not once a later text was asked for.
    auto later = [weak, query](void (*what)(ZkTradeSearchView&)) {
        // The block holds the view weakly, so a waiting outcome does not keep it alive; the lock
        // inside does so while it runs.
        pf::RunLoop::main().post([weak, query, what] {
            auto self = std::static_pointer_cast<ZkTradeSearchView>(weak.lock());
            if (self && self->queries_ == query) what(*self);
        });
    };
    if (text.empty()) {
        ZkNetworkController::removeNetworkListener(this);
        // Clearing the field is no failed look-up, so this skips foundNothing: the view is not
        // hidden and no message is told.
        later([](ZkTradeSearchView& view) { view.tellDelegate({}); });
        return;
    }
    auto event = ZkCodeSearchService::tradeCodeQueryEvent(text, _searchType);
    // Noted before sending, so that an answer would match however soon it came.
    pendingEventId_ = event->getEventID();
    auto self = std::static_pointer_cast<ZkTradeSearchView>(shared_from_this());
    if (ZkNetworkController::sendRequest_Delegate(
            event, std::static_pointer_cast<ZkNetworkListener>(self))) {
        return;
    }
    pendingEventId_ = -1;
    // Set at once, though the delegate hears only from the main loop: lastAnswerError() gives the
    // reason as soon as this call returns.
    lastAnswerError_ = "code query not sent: no connection";
    later([](ZkTradeSearchView& view) { view.foundNothing(kTextLookupFailed); });
}

bool ZkTradeSearchView::onNetResponse(const std::shared_ptr<ZkNetEvent>& event) {
    if (!event) return true;
    // Answers to texts since typed over would replace the rows of the text now in the field.
    if (event->getEventID() != pendingEventId_) return true;
    // Reset before the delegate is told: a search started from its callback stores a new id, which
    // a later reset would wipe out.
    pendingEventId_ = -1;
    std::string error;
    std::optional<ZkCodeSearchService::Failure> failure;
    Results results = ZkCodeSearchService::tradeCodeResultsOfAnswer(*event, &error, &failure);
    // An error text alone does not stop the listing: rows that could be read are still shown, and
    // only failure or an empty list leads to foundNothing.
    lastAnswerError_ = error.empty() ? std::nullopt : std::optional<std::string>(error);
    // Done before the empty test, so an answer holding nothing but null entries counts as no
    // security found.
    std::erase(results, nullptr);
    if (failure) {
        foundNothing(failure->serverInfo.empty() ? kTextLookupFailed : failure->serverInfo);
    } else if (results.empty()) {
        foundNothing(kTextNoSuchCode);
    } else {
        setSearchResults(results);
        // Passes the local list, not _searchResults, so a delegate that replaces the rows in its
        // callback does not change the list it is reading.
        tellDelegate(results);
    }
    return true;
}

int ZkTradeSearchView::numberOfSectionsInTableView(pf::TableView& /*tableView*/) {
    return 1;
}

int ZkTradeSearchView::tableView_numberOfRowsInSection(pf::TableView& /*tableView*/,
                                                       int /*section*/) {
    return static_cast<int>(_searchResults.size());
}

std::shared_ptr<pf::TableViewCell> ZkTradeSearchView::tableView_cellForRowAtIndexPath(
    pf::TableView& tableView, const pf::IndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<ZkTradeSearchCell>(
        tableView.dequeueReusableCellWithIdentifier(kCellIdentifier));
    // The cast gives null both when there is no cell to reuse and when the cell is of another
    // class.
    if (!cell) {
        cell = ZkTradeSearchCell::initWithStyle_reuseIdentifier(pf::TableViewCellStyle::Default,
                                                                kCellIdentifier);
    }
    if (indexPath.row >= 0 && indexPath.row < static_cast<int>(_searchResults.size())) {
        // No null check is needed: setSearchResults is the only writer of _searchResults and
        // strips null entries.
        const auto& info = _searchResults[static_cast<size_t>(indexPath.row)];
        cell->setName(info->name());
        cell->setCode(info->code());
    }
    return cell;
}

std::optional<double> ZkTradeSearchView::tableView_heightForRowAtIndexPath(
    pf::TableView& /*tableView*/, const pf::IndexPath& /*path*/) {
    return kRowHeight;
}

void ZkTradeSearchView::tableView_didSelectRowAtIndexPath(pf::TableView& /*tableView*/,
                                                          const pf::IndexPath& path) {
    if (path.row < 0 || path.row >= static_cast<int>(_searchResults.size())) return;
    // A copy of the pointer, not a reference into the vector: the delegate may start something
    // that replaces the rows, and the chosen record must outlive that.
    auto info = _searchResults[static_cast<size_t>(path.row)];
    auto keep = shared_from_this();
    if (auto delegate = _delegate.lock()) delegate->userSelectedRowWithInfo(info);
}
