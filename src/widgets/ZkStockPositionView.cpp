/*
 * Sends a trade query whenever the view enters a window and shows the answer as a table of stock
 * positions. The reply is copied from its packet into a row model, from which the table callbacks
 * fill the cells and the header bar; a tap hands the row's stock code to the delegate. Cells and
 * header share one column order: values go in pairs, one above the other, and each pair stands
 * under one header label. The table reaches the view through weak pointers, which the factory sets
 * once the object has an owner.
 */
#include "widgets/ZkStockPositionView.h"

#include "config/ZkConfigration.h"
#include "net/ZkNetEvent.h"
#include "net/ZkNetworkController.h"
#include "platform/base/Text.h"
#include "trade/session/ZkTradeConfigration.h"
#include "trade/session/ZkTradeQueryPacket.h"
#include "trade/session/ZkUserTradeInfoModels.h"

// --- ZkStockQueryRowData
// ---------------------------------------------------------------------------

std::string ZkStockQueryRowData::valueOfColumn(int32_t index) const {
    // An index outside the row gives an empty string, so callers need no range check of their own.
    if (index < 0 || index >= count()) return "";
    return dataArray_[static_cast<size_t>(index)];
}

// --- ZkStockQueryDataModel
// -------------------------------------------------------------------------

void ZkStockQueryDataModel::loadDataFromPacket(ZkTradeQueryPacket& packet) {
    // The rows go first, so whatever the packet holds, none from an earlier answer survive.
    rowArray_.clear();
    // A negative count means there is no table at all, and the titles go as well. A count of 0
    // keeps the titles and just yields no rows.
    if (packet.contentRowCount() < 0) {
        fullTitleArray_.clear();
        shortTitleArray_.clear();
        return;
    }
    fullTitleArray_ = packet.fullTitles().value_or(std::vector<std::string>{});
    shortTitleArray_ = packet.shortTitles().value_or(std::vector<std::string>{});
    // The full titles set the number of values in each row. A missing value is stored as an empty
    // string, so the ones after it keep their columns.
    const auto columns = static_cast<int32_t>(fullTitleArray_.size());
    for (int32_t r = 0; r < packet.contentRowCount(); ++r) {
        auto row = ZkStockQueryRowData::init();
        // Code and gain are read by field name, so they do not depend on which columns are
        // displayed or in what order.
        row->setCodeValue(packet.contentAtRow_withColumn(r, "stock_code").value_or(""));
        row->setGainLoss(
            pf::text::floatValue(packet.contentAtRow_withColumn(r, "income_balance").value_or("")));
        for (int32_t i = 0; i < columns; ++i)
            row->addData(packet.contentAtRow_withIndex(r, i).value_or(""));
        rowArray_.push_back(std::move(row));
    }
}

std::shared_ptr<ZkStockQueryRowData> ZkStockQueryDataModel::rowDataOfRow(int32_t index) const {
    // Null marks a row that does not exist; the callers test for it, as a tap or a redraw may name
    // a row the model no longer has.
    if (index < 0 || index >= count()) return nullptr;
    return rowArray_[static_cast<size_t>(index)];
}

std::string ZkStockQueryDataModel::fullTitleOfColumn(int32_t index) const {
    if (index < 0 || static_cast<size_t>(index) >= fullTitleArray_.size()) return "";
    return fullTitleArray_[static_cast<size_t>(index)];
}

std::string ZkStockQueryDataModel::shortTitleOfColumn(int32_t index) const {
    if (index < 0 || static_cast<size_t>(index) >= shortTitleArray_.size()) return "";
    return shortTitleArray_[static_cast<size_t>(index)];
}

// --- TradePositionCell
// -----------------------------------------------------------------------------

TradePositionCell::TradePositionCell(pf::TableViewCellStyle style, std::string reuseIdentifier)
    : pf::TableViewCell(style, std::move(reuseIdentifier)) {
    for (size_t i = 0; i < objectArray_.size(); ++i) {
        const int n = static_cast<int>(i);
        pf::Rect frame;
        if (n < 2) {
            frame = n == 0 ? pf::Rect{5, 2, 80, 25} : pf::Rect{5, 24, 80, 18};
        } else {
            // Labels 2 and 3 stand at x = 90, labels 4 and 5 at x = 205. Even ones take the upper
            // line (y 2, height 25), odd ones the lower (y 24, height 18), so label 5 gets {205,
            // 24, 110, 18}.
            frame = {90.0 + 115 * (n / 4), 2.0 + 22 * (n % 2), 110, 25.0 - 7 * (n % 2)};
        }
        auto label = pf::Label::withFrame(frame);
        label->setBackgroundColor(pf::Color::clear());
        label->setTextAlignment(n < 2 ? pf::TextAlignment::Left : pf::TextAlignment::Right);
        contentView()->addSubview(label);
        objectArray_[i] = std::move(label);
    }
}

void TradePositionCell::setStockQueryRowData(const ZkStockQueryRowData& row) {
    // One colour serves the whole row. Only a gain above 0 takes the gain colour; exactly 0 counts
    // with the losses.
    const pf::Color color =
        ZkConfigration::uiColorFromString(row.gainLoss() > 0 ? kGainColor : kLossColor);
    for (size_t i = 0; i < objectArray_.size(); ++i) {
        objectArray_[i]->setTextColor(color);
        if (static_cast<int32_t>(i) < row.count())
            objectArray_[i]->setText(row.valueOfColumn(static_cast<int32_t>(i)));
    }
}

// --- ZkStockPositionView
// ---------------------------------------------------------------------------

ZkStockPositionView::ZkStockPositionView(const pf::Rect& frame)
    : pf::View(frame),
      contentTable_(
          pf::TableView::withFrame_style({{0, 0}, frame.size}, pf::TableViewStyle::Plain)) {
    contentTable_->setBackgroundColor(pf::Color::clear());
    contentTable_->setAutoresizingMask(pf::AutoresizingFlexibleWidth |
                                       pf::AutoresizingFlexibleHeight);
    addSubview(contentTable_);
}

std::shared_ptr<ZkStockPositionView> ZkStockPositionView::initWithFrame(const pf::Rect& frame) {
    auto view = std::make_shared<ZkStockPositionView>(frame);
    // Done here and not in the constructor, because a weak pointer to the view can only be made
    // from the shared_ptr that owns it.
    view->contentTable_->setDataSource(std::weak_ptr<pf::TableViewDataSource>(view));
    view->contentTable_->setDelegate(std::weak_ptr<pf::TableViewDelegate>(view));
    return view;
}

ZkStockPositionView::~ZkStockPositionView() {
    // The cast passes the address of the listener base, which can differ from that of the whole
    // object when a class has several bases.
    ZkNetworkController::removeNetworkListener(static_cast<const ZkNetworkListener*>(this));
}

void ZkStockPositionView::layoutSubviews() {
    contentTable_->setFrame(bounds());
}

void ZkStockPositionView::didMoveToWindow() {
    // This is also called when the view leaves its window; window() is then null and nothing is
    // sent.
    if (window()) sendRequest();
}

void ZkStockPositionView::sendRequest() {
    auto query = ZkTradeQueryPacket::initWithSubSysNo_funId(subSystemID_, fuctionID_);
    // With no account present the query still goes out, only without the login columns.
    if (auto account = ZkTradeConfigration::sharedManager()->usermodels()) {
        // Only the trade counters travel encrypted; nowhere else may the password go.
        if (ZkNetworkController::isTradeSystemNo(subSystemID_))
            query->setValue_forColumn(account->password(), "password");
        query->setValue_forColumn(account->account(), "fund_account");
    }
    auto event = ZkNetEvent::initWithPacketObject(&query->tablePacket());
    event->setResveredData_forKey(std::string("true"), "qt");
    // The listener is passed as a shared_ptr to the view's own type, so the view must already be
    // owned by one when it enters a window.
    auto self = std::dynamic_pointer_cast<ZkStockPositionView>(shared_from_this());
    ZkNetworkController::sendRequest_Delegate(event, self);
}

bool ZkStockPositionView::onNetResponse(const std::shared_ptr<ZkNetEvent>& event) {
    // An answer to another function leaves the model untouched; the table is then merely redrawn
    // from the rows it had.
    if (event && event->getFunctionId() == fuctionID_) {
        // A failed envelope brings no positions, whatever body it has.
        const bool failed = event->getReturnCode() != 0 || event->getErrorNO() != 0;
        // A failure still passes through the loader, with a null stream, so the rows of the
        // previous answer are cleared instead of looking current.
        auto answer =
            ZkTradeQueryPacket::initWithStream(failed ? nullptr : event->getMessageBody());
        model_->loadDataFromPacket(*answer);
    }
    contentTable_->reloadData();
    return true;
}

// Bar column i joins titles 2i and 2i + 1 with a slash. With three titles, column 0 shows the
// first two, column 1 shows the third alone and column 2 is empty.
std::string ZkStockPositionView::titleOfBarColumn(const std::vector<std::string>& shortTitles,
                                                  int i) {
    const size_t n = shortTitles.size();
    const size_t first = 2 * static_cast<size_t>(i);
    if (i < 0 || first >= n) return "";
    if (first + 1 < n)
        return pf::text::format("%s/%s", shortTitles[first].c_str(),
                                shortTitles[first + 1].c_str());
    return shortTitles[first];
}

int ZkStockPositionView::tableView_numberOfRowsInSection(pf::TableView&, int) {
    return model_->count();
}

std::shared_ptr<pf::TableViewCell> ZkStockPositionView::tableView_cellForRowAtIndexPath(
    pf::TableView& tableView, const pf::IndexPath& indexPath) {
    auto cell = tableView.dequeueReusableCellWithIdentifier(TradePositionCell::kReuseIdentifier);
    if (!cell)
        cell = std::make_shared<TradePositionCell>(pf::TableViewCellStyle::Default,
                                                   TradePositionCell::kReuseIdentifier);
    // Filled here as well, so the cell is complete when returned, whether new or reused; filling
    // it again with the same row changes nothing.
    tableView_willDisplayCell_forRowAtIndexPath(tableView, *cell, indexPath);
    return cell;
}

void ZkStockPositionView::tableView_willDisplayCell_forRowAtIndexPath(pf::TableView&,
                                                                      pf::TableViewCell& cell,
                                                                      const pf::IndexPath& path) {
    auto* positionCell = dynamic_cast<TradePositionCell*>(&cell);
    auto row = model_->rowDataOfRow(path.row);
    // A cell of another class or a row past the model's end is left as it is.
    if (positionCell && row) positionCell->setStockQueryRowData(*row);
}

std::optional<double> ZkStockPositionView::tableView_heightForHeaderInSection(pf::TableView&,
                                                                              int section) {
    if (section == 0) return kTitleBarHeight;
    return std::nullopt;
}

std::shared_ptr<pf::View> ZkStockPositionView::tableView_viewForHeaderInSection(pf::TableView&,
                                                                                int section) {
    if (section != 0) return nullptr;
    // Built anew on each call, so a reload after an answer picks up the titles now in the model.
    auto bar = pf::View::withFrame({0, 0, 320, kTitleBarHeight});
    bar->setBackgroundColor(ZkConfigration::uiColorOfCSS_forKey("tradehead", "bgd"));
    bar->setTag(kTitleBarTag);
    // The positions and widths repeat those of the cell's labels (5, 90 and 205), so each heading
    // stands over its pair of values; change both together.
    const pf::Rect frames[] = {
        {5, 0, 80, kTitleBarHeight}, {90, 0, 110, kTitleBarHeight}, {205, 0, 110, kTitleBarHeight}};
    for (int i = 0; i < 3; ++i) {
        auto label = pf::Label::withFrame(frames[i]);
        label->setBackgroundColor(pf::Color::clear());
        label->setTextColor(ZkConfigration::uiColorOfCSS_forKey("tradehead", "fc"));
        label->setFont(ZkConfigration::systemFontOfSize(kTitleFontSize));
        label->setTextAlignment(i == 0 ? pf::TextAlignment::Left : pf::TextAlignment::Right);
        label->setText(titleOfBarColumn(model_->shortTitleArray(), i));
        bar->addSubview(label);
    }
    return bar;
}

std::optional<pf::IndexPath> ZkStockPositionView::tableView_willSelectRowAtIndexPath(
    pf::TableView&, const pf::IndexPath& path) {
    auto row = model_->rowDataOfRow(path.row);
    if (auto delegate = delegate_.lock(); delegate && row)
        delegate->userSelectedCode(row->codeValue());
    // Returning no path refuses the selection, so the row never stays marked; the tap has already
    // been reported above.
    return std::nullopt;
}
