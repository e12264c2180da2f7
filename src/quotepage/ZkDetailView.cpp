/*
 * Turns trade ticks into a bounded list of text rows and shows them in a table, newest at the
 * bottom. A batch replaces the list and a pushed tick extends it; both pass through
 * ticketCellDataFromStockTickData, which can judge a tick by the one before it, and then through
 * addTicket and a table reload. The security's record has to come first, since lots, decimals and
 * trading hours depend on it; a batch that arrives before the previous close is parked until
 * setBasicInfo is called again.
 */
#include "quotepage/ZkDetailView.h"

#include <utility>

#include "config/ZkConfigration.h"
#include "platform/base/Text.h"
#include "quote/ZkStockBasicInfo.h"
#include "quote/ZkStockInfoDataImpl.h"

namespace {

// Trading sections used when the market metadata has none for the code type.
const std::vector<ZkDetailView::Section> kFuturesSections{{555, 690}, {780, 915}};
// Minutes since midnight: 570 is 09:30, 690 is 11:30, 780 is 13:00 and 900 is 15:00. Keep the
// pairs in time order, since timeStringOfTimeOffset adds up their lengths.
const std::vector<ZkDetailView::Section> kStockSections{{570, 690}, {780, 900}};

}  // namespace

// --- Cell -------------------------------------------------------------------------------------

ZkTicketCell::ZkTicketCell(const std::string& reuseIdentifier)
    : pf::TableViewCell(pf::TableViewCellStyle::Default, reuseIdentifier) {
    setBackgroundColor(pf::Color::clear());
    setSelectionStyle(pf::TableViewCellSelectionStyle::None);
    timeLabel_ = makeLabel(pf::TextAlignment::Left, 12, false, true);
    priceLabel_ = makeLabel(pf::TextAlignment::Right, 12, true, false);
    volumeLabel_ = makeLabel(pf::TextAlignment::Right, 12, true, false);
}

std::shared_ptr<pf::Label> ZkTicketCell::makeLabel(pf::TextAlignment alignment, double size,
                                                   bool shrink, bool styled) {
    auto label = pf::Label::withFrame({});
    label->setBackgroundColor(pf::Color::clear());
    label->setTextAlignment(alignment);
    label->setFont(pf::Font::systemFontOfSize(size));
    // Shrinking figures stop at the platform's legible floor.
    label->setAdjustsFontSizeToFitWidth(shrink);
    if (styled) label->setTextColor(ZkConfigration::uiColorOfCSS_forKey("qtext", "fc"));
    contentView()->addSubview(label);
    return label;
}

const std::shared_ptr<pf::Label>& ZkTicketCell::positionLabel() {
    if (!positionLabel_) {
        positionLabel_ = makeLabel(pf::TextAlignment::Right, 12, true, true);
        setNeedsLayout();
    }
    return positionLabel_;
}

const std::shared_ptr<pf::Label>& ZkTicketCell::directionLabel() {
    if (!directionLabel_) {
        directionLabel_ = makeLabel(pf::TextAlignment::Right, 10, true, true);
        setNeedsLayout();
    }
    return directionLabel_;
}

void ZkTicketCell::setType(int32_t type) {
    type_ = type;
    setNeedsLayout();
}

void ZkTicketCell::setCellData(const ZkTicketCellData& data) {
    timeLabel_->setText(data.time);
    priceLabel_->setText(data.price);
    priceLabel_->setTextColor(data.priceColor);
    volumeLabel_->setText(data.volume);
    volumeLabel_->setTextColor(data.volumeColor);
    if (type_ == 1) {
        positionLabel()->setText(data.position);
        directionLabel()->setText(data.direction);
    }
}

void ZkTicketCell::layoutSubviews() {
    pf::TableViewCell::layoutSubviews();
    const double h = frame().height();
    if (type_ == 0) {
        timeLabel_->setFrame({4, 0, 40, h});
        priceLabel_->setFrame({48, 0, 80, h});
        volumeLabel_->setFrame({132, 0, 64, h});
        // Tests the field, because the getter would create the label. The empty frame hides a
        // label left over from a futures row.
        if (positionLabel_) positionLabel_->setFrame({});
        if (directionLabel_) directionLabel_->setFrame({});
    } else if (type_ == 1) {
        timeLabel_->setFrame({4, 0, 40, h});
        priceLabel_->setFrame({48, 0, 32, h});
        volumeLabel_->setFrame({84, 0, 40, h});
        positionLabel()->setFrame({128, 0, 32, h});
        directionLabel()->setFrame({164, 0, 32, h});
    }
}

// --- The list ---------------------------------------------------------------------------------

ZkDetailView::ZkDetailView(const pf::Rect& frame) : pf::View(frame) {
    tableView_ = pf::TableView::withFrame_style({0, 0, frame.width(), frame.height()},
                                                pf::TableViewStyle::Plain);
    tableView_->setRowHeight(26);
    tableView_->setSeparatorStyle(pf::TableViewCellSeparatorStyle::None);
    tableView_->setAllowsSelection(false);
    tableView_->setBackgroundColor(pf::Color::clear());
    addSubview(tableView_);
}

std::shared_ptr<ZkDetailView> ZkDetailView::initWithFrame(const pf::Rect& frame) {
    auto view = std::make_shared<ZkDetailView>(frame);
    // These need a shared pointer to the view, which does not exist inside the constructor, so a
    // view built without this factory has a table without a data source.
    view->tableView_->setDataSource(std::static_pointer_cast<pf::TableViewDataSource>(view));
    view->tableView_->setDelegate(std::static_pointer_cast<pf::TableViewDelegate>(view));
    return view;
}

void ZkDetailView::setFrame(const pf::Rect& frame) {
    pf::View::setFrame(frame);
    if (tableView_) tableView_->setFrame({0, 0, frame.width(), frame.height()});
}

void ZkDetailView::setBasicInfo(const std::shared_ptr<ZkStockBasicInfo>& info) {
    if (!info) return;
    // The object's identity counts, not its contents: passing the held object again means its
    // fields may have been filled in. The store is emptied before the refresh, so a later call
    // does not show the same ticks twice.
    if (info == basicInfo_) {
        // The security's fields came: ticks parked for want of its previous close show now.
        if (!storageArray_.empty() && info->previousPrice() >= 1)
            refreshWithTicketsArray(std::exchange(storageArray_, {}));
        return;
    }
    // Ticks parked for another security are not this one's.
    storageArray_.clear();
    const int32_t heldType = basicInfo_ ? basicInfo_->type() : 0;
    if (info->type() != heldType) {
        tradeTimeArray_.clear();
        const auto sections = ZkStockInfoDataImpl::sharedManager()->getOpenCloseTime(
            static_cast<int16_t>(info->type()));
        if (sections && !sections->empty()) {
            for (const auto& s : *sections)
                if (s) tradeTimeArray_.emplace_back(s->openTime(), s->closeTime());
        } else {
            tradeTimeArray_ = info->future() ? kFuturesSections : kStockSections;
        }
    }
    basicInfo_ = info;
    // A security that is neither keeps the type already set.
    if (info->stock())
        setType(0);
    else if (info->future())
        setType(1);
}

void ZkDetailView::setType(int32_t type) {
    if (type == type_) return;
    type_ = type;
    maxCount_ = type == 0 ? 36 : type == 1 ? 26 : 12;
    refreshDataDisplay();
}

void ZkDetailView::clearData() {
    objectArray_.clear();
    storageArray_.clear();
    // Otherwise the next tick could be judged by a quote from before the clearing. The security
    // and its trading sections stay.
    lastTickData_.reset();
    refreshDataDisplay();
}

void ZkDetailView::upadateWithDataArray(const std::vector<ZkStockTickData>& ticks) {
    // Without the previous close the colours cannot be told; the ticks wait for the fields.
    if (!basicInfo_ || basicInfo_->previousPrice() < 1) {
        storageArray_ = ticks;
        return;
    }
    refreshWithTicketsArray(ticks);
}

void ZkDetailView::refreshWithTicketsArray(const std::vector<ZkStockTickData>& ticks) {
    objectArray_.clear();
    lastTickData_.reset();
    // Expects the oldest tick first: a tick is compared with the one before it, and a full list
    // drops its front. Of 40 accepted ticks with a cap of 36, the last 36 remain.
    for (const auto& tick : ticks) addTicket(ticketCellDataFromStockTickData(tick));
    refreshDataDisplay();
    if (!objectArray_.empty()) scrollToNewest();
}

void ZkDetailView::updateWithTickData(const std::optional<ZkStockTickData>& tick) {
    if (tick) addTicket(ticketCellDataFromStockTickData(*tick));
    // Measured before the reload, which changes the content height. Less than 52, two rows of 26,
    // counts as being at the end: content 520 high, an offset of 300 and a table 200 high leave
    // 20, so the list follows the new tick. A reader further up is not moved.
    const double fromEnd = tableView_->contentSize().height -
                           (tableView_->contentOffset().y + tableView_->frame().height());
    refreshDataDisplay();
    if (fromEnd < 52 && !objectArray_.empty()) scrollToNewest();
}

void ZkDetailView::scrollToNewest() {
    tableView_->scrollToRowAtIndexPath_atScrollPosition_animated(
        pf::IndexPath::indexPathForRow_inSection(count() - 1, 0),
        pf::TableViewScrollPosition::Bottom, true);
}

// Makes the row for a tick and remembers the tick for the next comparison, so calls must follow
// trade order. Without a security, a whole lot or a price it returns null and changes nothing.
// From a full list the returned record has been taken out, so the caller must pass it to addTicket
// or the list stays one row short.
std::shared_ptr<ZkTicketCellData> ZkDetailView::ticketCellDataFromStockTickData(
    const ZkStockTickData& tick) {
    if (!basicInfo_) return nullptr;
    if (tick.getVolume() <= 0 || tick.getVolume() / basicInfo_->hand() == 0 || tick.getPrice() == 0)
        return nullptr;
    const pf::Color rise = colorForKey("KeyForClrPriceRise");
    const pf::Color stable = colorForKey("KeyForClrPriceStable");
    const pf::Color fall = colorForKey("KeyForClrPriceFall");
    std::shared_ptr<ZkTicketCellData> row;
    if (count() < maxCount_ || objectArray_.empty()) {
        row = std::make_shared<ZkTicketCellData>();
    } else {
        // A full list hands its oldest record over to the newest row.
        row = objectArray_.front();
        objectArray_.erase(objectArray_.begin());
    }
    row->time = timeStringOfTimeOffset(tick.getTime());
    row->price = basicInfo_->stringOfPrice(tick.getPrice());
    const int32_t status = basicInfo_->dataStatusOfPrice(tick.getPrice());
    row->priceColor = status == 3 ? rise : status == 1 ? fall : stable;
    row->volume = basicInfo_->stringOfVolume(tick.getVolume());
    bool buy = false;
    if (tick.getBuyOrSell() == ZkStockTickData::kBuy) {
        buy = true;
    } else if (tick.getBuyOrSell() != ZkStockTickData::kSell) {
        // An unmarked tick is judged by the previous quote. With a bid of 1000 and an ask of 1004,
        // a price of 1004 is a buy and 1000 a sell; 1002 lies between, so it is a buy only if this
        // tick's own ask is 1002 or lower and not 0. With no previous tick both sides are 0 and
        // the result is a sell.
        const int32_t pBid = lastTickData_ ? lastTickData_->getBuyPrice() : 0;
        const int32_t pAsk = lastTickData_ ? lastTickData_->getSellPrice() : 0;
        if (pAsk > tick.getPrice() && tick.getPrice() > pBid)
            buy = tick.getPrice() >= tick.getSellPrice() && tick.getSellPrice() != 0;
        else
            buy = tick.getPrice() >= pAsk && pAsk != 0;
    }
    row->volumeColor = buy ? rise : fall;
    if (basicInfo_->future()) {
        row->position = basicInfo_->stringOfVolume(tick.getChicang());
        row->direction = lastTickData_ ? getFuturesKPC_change_isBuy(
                                             tick.getVolume(),
                                             tick.getChicang() - lastTickData_->getChicang(), buy)
                                       : std::string("--");
    }
    // Comes last, since the comparisons above need the earlier tick.
    lastTickData_ = tick;
    return row;
}

void ZkDetailView::addTicket(const std::shared_ptr<ZkTicketCellData>& row) {
    if (!row) return;
    objectArray_.push_back(row);
    // Drops one row at most, which is enough as long as the list was within maxCount_ before.
    if (count() > maxCount_) objectArray_.erase(objectArray_.begin());
}

void ZkDetailView::removeObjectAtIndex(int32_t index) {
    if (index < 0 || index >= count()) return;
    objectArray_.erase(objectArray_.begin() + index);
}

void ZkDetailView::refreshDataDisplay() {
    tableView_->reloadData();
}

pf::Color ZkDetailView::colorForKey(const std::string& key) const {
    if (!drawDictionary_) return pf::Color::white(1);
    return ZkLatestPriceView::colorOf(*drawDictionary_, key);
}

// Walks through the sections to turn a minute offset into clock time. With the stock hours above,
// offset 1 becomes 0 and gives 690 - (120 - 0) = 570, 09:30; offset 122 becomes 121, reaches the
// second section and gives 900 - (240 - 121) = 781, 13:01. An offset beyond the last section gives
// 00:00.
std::string ZkDetailView::timeStringOfTimeOffset(int16_t time) const {
    int32_t value = time;
    if (basicInfo_ && basicInfo_->stock()) {
        value = time - 1;
        // Offset 0 is shown five minutes before the open: 690 - (120 + 5) = 565, 09:25.
        if (value == -1) value = -5;
    }
    int32_t total = 0;
    int32_t minute = 0;
    for (const auto& [open, close] : tradeTimeArray_) {
        total += close - open;
        if (total >= value) {
            minute = close - (total - value);
            break;
        }
    }
    return pf::text::format("%02d:%02d", minute / 60, minute % 60);
}

// Compares the change in open interest with the volume. For a volume of 10, a change of -10 means
// both sides closed, 10 that both opened and 0 that positions changed hands; -4 on a buy is a
// short being closed. The exact matches are tested before the sign, or they would read as
// one-sided trades.
std::string ZkDetailView::getFuturesKPC_change_isBuy(int32_t volume, int32_t change, bool isBuy) {
    if (volume + change == 0) return "双平仓";
    if (volume == change) return "双开仓";
    if (change == 0) return "换手";
    if (change < 0) return isBuy ? "空平仓" : "多平仓";
    return isBuy ? "多开仓" : "空开仓";
}

int ZkDetailView::tableView_numberOfRowsInSection(pf::TableView&, int) {
    return count();
}

std::shared_ptr<pf::TableViewCell> ZkDetailView::tableView_cellForRowAtIndexPath(
    pf::TableView& tableView, const pf::IndexPath& path) {
    auto cell = std::dynamic_pointer_cast<ZkTicketCell>(
        tableView.dequeueReusableCellWithIdentifier(kCellIdentifier));
    if (!cell) cell = std::make_shared<ZkTicketCell>(kCellIdentifier);
    // Has to precede setCellData, which writes the futures texts by type; a dequeued cell may
    // still have an earlier one.
    cell->setType(type_);
    if (path.row >= 0 && path.row < count())
        cell->setCellData(*objectArray_[static_cast<size_t>(path.row)]);
    return cell;
}
