/*
 * Lays index tiles out in a scrolling strip, keeps them aligned after a drag, and feeds them with
 * quotes. Tiles are first collected and then placed by showView. A request asks for all the tiles
 * at once; its answer sets names, amounts and previous prices and signs up for pushes, which go on
 * to change amounts and prices. A request that fails shows a line of text over the strip's lower
 * edge and is reported to the retry helper, until a readable answer hides the line again. Leaving
 * the page has to end retry, pushes and listening together.
 */
#include "home/ZkPageSwitchWidgets.h"

#include <cmath>

#include "config/ZkConfigration.h"
#include "home/ZkExponentScrollWidgets.h"
#include "home/ZkTileStrip.h"
#include "net/ZkNetEvent.h"
#include "net/ZkNetworkController.h"
#include "net/ZkTradingDay.h"
#include "platform/gfx/Font.h"
#include "platform/ui/Label.h"
#include "quote/ZkBaseRealtimeData.h"
#include "quote/ZkCodeInfo.h"
#include "quote/ZkQuoteFieldAnsData.h"
#include "quote/ZkQuoteFieldPacket.h"
#include "quote/ZkQuoteUnits.h"
#include "quote/ZkRealtimeData.h"

// --- The indicator ----------------------------------------------------------------------------

void CustomColorPageControl::setImagePageStateNormal(std::shared_ptr<pf::Image> image) {
    normal_ = std::move(image);
    updateDots();
}

void CustomColorPageControl::setImagePageStateHightlighted(std::shared_ptr<pf::Image> image) {
    highlighted_ = std::move(image);
    updateDots();
}

void CustomColorPageControl::endTrackingWithTouch_withEvent(const pf::Touch* touch,
                                                            const pf::TouchEvent* event) {
    // The base class deals with the touch first and may change the current page, so the dot
    // pictures are set again afterwards.
    pf::PageControl::endTrackingWithTouch_withEvent(touch, event);
    updateDots();
}

void CustomColorPageControl::updateDots() {
    // Without either picture the control keeps its standard dots.
    if (!normal_ && !highlighted_) return;
    setDotImage(normal_);
    setCurrentDotImage(highlighted_);
}

// --- The strip --------------------------------------------------------------------------------

std::shared_ptr<ZkPageSwitchWidgets> ZkPageSwitchWidgets::initWithScreenNum_splitScreenNum(
    const pf::Rect& frame, double splitScreenNum) {
    auto strip = std::make_shared<ZkPageSwitchWidgets>(frame);
    strip->views_.reserve(static_cast<size_t>(std::max(0.0, splitScreenNum)));
    strip->splitScreenNum_ = splitScreenNum;
    // Until a request has gone out there is no event number to match, and onNetResponse drops what
    // arrives.
    strip->sendEventID_ = kNoRequest;
    strip->pageControl_ = CustomColorPageControl::initWithFrame({});
    return strip;
}

// A strip 900 wide split in 3 has tiles 300 wide. A split of 0 or less gives 0 in place of a
// division by zero.
double ZkPageSwitchWidgets::tileWidth() const {
    return splitScreenNum_ > 0 ? frame().width() / splitScreenNum_ : 0;
}

// Just collects the view; it is placed by the next showView.
void ZkPageSwitchWidgets::addUIView(const std::shared_ptr<pf::View>& view) {
    if (view) views_.push_back(view);
}

void ZkPageSwitchWidgets::clearViews() {
    for (const auto& view : views_) view->removeFromSuperview();
    views_.clear();
}

// May be called again after the tiles change: frames and page count are set anew, and the page
// control is added just when it is not there yet. The strip is its own scroll delegate, so a
// shared_ptr must own it by now.
void ZkPageSwitchWidgets::showView() {
    const double W = frame().width(), H = frame().height(), w = tileWidth();
    zkhome::layOutTiles(*this, views_, w, H, paging(),
                        std::dynamic_pointer_cast<pf::ScrollViewDelegate>(shared_from_this()));
    pageControl_->setFrame({0, H - 15, W, 15});
    pageControl_->setNumberOfPages(static_cast<int>(views_.size()));
    pageControl_->setBackgroundColor(pf::Color::clear());
    pageControl_->setImagePageStateNormal(ZkConfigration::getImgFile("BluePoint.png"));
    pageControl_->setImagePageStateHightlighted(ZkConfigration::getImgFile("RedPoint.png"));
    pageControl_->setAlpha(0.5);
    if (paging()) {
        if (pageControl_->superview().get() != this) addSubview(pageControl_);
    } else {
        pageControl_->removeFromSuperview();
    }
}

// --- Settling ---------------------------------------------------------------------------------

void ZkPageSwitchWidgets::scrollViewDidEndDragging_willDecelerate(pf::ScrollView& scrollView,
                                                                  bool decelerate) {
    // A strip still gliding is left to scrollViewDidEndDecelerating, as settling it now would cut
    // the glide short.
    if (decelerate) return;
    endAutoAdjust(scrollView);
    calcCurPage(scrollView);
}

void ZkPageSwitchWidgets::scrollViewDidEndDecelerating(pf::ScrollView& scrollView) {
    // The pull-back from the end goes first, and the strip settles on a tile just when it returns
    // true. A paging strip gets false and stays where it is.
    if (endOfScroll(scrollView)) endAutoAdjust(scrollView);
    calcCurPage(scrollView);
}

bool ZkPageSwitchWidgets::endOfScroll(pf::ScrollView& scrollView) {
    if (paging()) return false;
    return zkhome::pullBackFromEnd(scrollView, static_cast<double>(views_.size()), splitScreenNum_,
                                   tileWidth());
}

void ZkPageSwitchWidgets::endAutoAdjust(pf::ScrollView& scrollView) {
    if (paging()) return;
    zkhome::settleOnTile(scrollView, static_cast<int64_t>(views_.size()), splitScreenNum_,
                         tileWidth());
}

void ZkPageSwitchWidgets::calcCurPage(pf::ScrollView& scrollView) {
    const double S = scrollView.frame().width();
    if (S <= 0) return;
    // The page changes at half a width: with S = 300 an offset of 140 gives floor(-10 / 300) + 1 =
    // 0, and 160 gives floor(10 / 300) + 1 = 1.
    const int page = static_cast<int>(std::floor((scrollView.contentOffset().x - S / 2) / S)) + 1;
    if (pageControl_->currentPage() == page) return;
    pageControl_->setCurrentPage(page);
    pageControl_->updateDots();
}

// --- Quotes -----------------------------------------------------------------------------------

namespace {

// A tile's amount format reads hundreds of the currency unit, as a Shanghai or Shenzhen index's
// amount comes; any other security's is brought to that unit first (ZkQuoteUnits.h).
float tileAmount(int32_t type, float amount) {
    return static_cast<float>(ZkQuoteUnits::shownAmount(type, amount) / 100);
}

}  // namespace

void ZkPageSwitchWidgets::sendRequest() {
    if (views_.empty()) return;
    // Without a network no event is made; the failure is shown at once and goes the same way as a
    // failed answer.
    if (!ZkNetworkController::isNetWorkAvailable()) {
        takeFailedAnswer(ZkAnswerRetry::Failure::NoConnection);
        return;
    }
    auto packet = ZkQuoteFieldPacket::init();
    for (const auto& view : views_) {
        auto tile = std::dynamic_pointer_cast<ZkExponentScrollWidgets>(view);
        if (!tile) continue;
        packet->addReqData(
            ZkCodeInfo::initWithCode_AndType(tile->code(), static_cast<int16_t>(tile->type())));
    }
    // Open interest too, so that a futures tile has its amount before the first push.
    for (int32_t field : {2, 49, 51, 1, 77, 98}) packet->addReqField(field);
    auto event = ZkNetEvent::initWithPacketObject(packet.get());
    // Noted before the sending, so that the answer finds its number. A later request overwrites
    // it, and the answer to the earlier one is then ignored.
    sendEventID_ = event->getEventID();
    ZkNetworkController::sendRequest_Delegate(
        event, std::dynamic_pointer_cast<ZkNetworkListener>(shared_from_this()));
}

bool ZkPageSwitchWidgets::onNetResponse(const std::shared_ptr<ZkNetEvent>& event) {
    if (!event || event->getEventID() != sendEventID_) return true;
    if (auto failure = ZkAnswerRetry::failureOf(*event)) {
        takeFailedAnswer(*failure);
        return true;
    }
    // An error number that failureOf does not report as a failure ends here, with the tiles, the
    // failure line and the retry as they were.
    if (event->getErrorNO() != 0) return true;
    std::shared_ptr<ZkQuoteFieldAnsData> fields;
    if (auto body = event->getMessageBody()) {
        if (auto packet = ZkQuoteFieldPacket::initWithStream(body))
            fields = packet->getAnsFieldData();
    }
    // Figures from an answer cut short would show its missing securities as zero.
    if (!fields || fields->getError() != 0 || fields->readError()) {
        // The tiles keep their earlier figures; just the failure line is shown over them.
        takeFailedAnswer(ZkAnswerRetry::Failure::Unreadable);
    } else {
        retry_.answered();
        if (noAnswerLabel_) noAnswerLabel_->setHidden(true);
        for (const auto& view : views_) {
            auto tile = std::dynamic_pointer_cast<ZkExponentScrollWidgets>(view);
            if (!tile) continue;
            const std::string& c = tile->code();
            tile->exponentName()->setText(fields->getStockNameWidth(c).value_or(""));
            tile->turnover()->setText(c);
            float amount = 0;
            int32_t previous = 0;
            // A futures tile shows open interest as its amount and is measured against the
            // previous settlement price; the others show the traded amount and are measured
            // against the last close.
            if (ZkCodeInfo::getMarketWithType(tile->type()) == ZkCodeInfo::kMarketFutures) {
                amount = static_cast<float>(fields->getChiCangWithCode(c));
                previous = fields->getPrevSettlementPrice(c);
            } else {
                amount = tileAmount(tile->type(), fields->getMoneyWithCode(c));
                previous = fields->getLastClosePriceWidth(c);
            }
            tile->setTotalmoney(amount);
            tile->setDataWith_preClose(fields->getNewPriceWithCode(c), previous);
        }
    }
    // Done after an unreadable answer as well, so that pushes can update the tiles while the
    // request is still to be repeated.
    ZkNetworkController::registerAutoPush(
        std::dynamic_pointer_cast<ZkAutoPushDelegate>(shared_from_this()));
    return true;
}

std::vector<std::shared_ptr<ZkCodeInfo>> ZkPageSwitchWidgets::getAutoPushDataWithPushType(int32_t) {
    std::vector<std::shared_ptr<ZkCodeInfo>> codes;
    for (const auto& view : views_) {
        if (auto tile = std::dynamic_pointer_cast<ZkExponentScrollWidgets>(view))
            codes.push_back(
                ZkCodeInfo::initWithCode_AndType(tile->code(), static_cast<int16_t>(tile->type())));
    }
    return codes;
}

// A record goes to the first tile with the same code and type, and the search ends there. The type
// is narrowed to 16 bits as in the request, so both sides compare alike.
void ZkPageSwitchWidgets::onAutoPushDataArrived(const ZkAutoPushRecords& records) {
    for (const auto& object : records) {
        auto record = std::dynamic_pointer_cast<ZkRealtimeData>(object);
        if (!record || !record->getCodeInfo()) continue;
        const auto& info = *record->getCodeInfo();
        for (const auto& view : views_) {
            auto tile = std::dynamic_pointer_cast<ZkExponentScrollWidgets>(view);
            if (!tile || tile->code() != info.getCode() ||
                static_cast<int16_t>(tile->type()) != info.getCodeType())
                continue;
            if (const auto& data = record->getData()) {
                tile->setTotalmoney(tileAmount(tile->type(), data->getTotalAmount()));
                // No previous price is taken from a push, so -1 is passed in its place.
                tile->setDataWith_preClose(data->getNewPrice(), -1);
            }
            break;
        }
    }
}

void ZkPageSwitchWidgets::onTradingDayBegan(const ZkAutoPushRecords&) {
    zktradingday::askAgainIfShown(*this, [this] { sendRequest(); });
}

// The label is made at the first failure and reused for later ones with the text of the new cause.
// It takes no touches, so taps and drags still reach the tiles beneath.
void ZkPageSwitchWidgets::takeFailedAnswer(ZkAnswerRetry::Failure failure) {
    if (!noAnswerLabel_) {
        noAnswerLabel_ = std::make_shared<pf::Label>(pf::Rect{});
        noAnswerLabel_->setTextAlignment(pf::TextAlignment::Center);
        noAnswerLabel_->setTextColor(pf::Color::white(0.9));
        noAnswerLabel_->setBackgroundColor(pf::Color::rgba(0, 0, 0, 0.6));
        noAnswerLabel_->setFont(pf::Font::systemFontOfSize(13));
        noAnswerLabel_->setUserInteractionEnabled(false);
    }
    noAnswerLabel_->setText(ZkAnswerRetry::textOf(failure));
    noAnswerLabel_->setHidden(false);
    if (noAnswerLabel_->superview().get() != this) addSubview(noAnswerLabel_);
    // Tiles added since the last failure would otherwise cover the line.
    bringSubviewToFront(noAnswerLabel_.get());
    placeNoAnswerLine();
    retry_.missed();
}

// The label lies inside the scrolled content, so its x follows the offset to stay in view.
// Scrolled by 300 in a strip 900 wide and 100 high, its frame is 300, 78, 900, 22.
void ZkPageSwitchWidgets::placeNoAnswerLine() {
    if (!noAnswerLabel_) return;
    const double W = frame().width(), H = frame().height();
    noAnswerLabel_->setFrame({contentOffset().x, H - 22, W, 22});
}

// Runs on each scroll step, else the failure line would slide away with the tiles.
void ZkPageSwitchWidgets::scrollViewDidScroll(pf::ScrollView&) {
    placeNoAnswerLine();
}

// Empty while no failure has occurred yet, and again once a readable answer has hidden the line.
std::string ZkPageSwitchWidgets::noAnswerText() const {
    return noAnswerLabel_ && !noAnswerLabel_->isHidden() ? noAnswerLabel_->text() : std::string();
}

void ZkPageSwitchWidgets::unSubscribeAllExponentAutoPushListener() {
    // Not shown any more: nothing is asked again until the page shows it.
    retry_.stop();
    // The strip has several base classes, and each cast gives the pointer to the very base that
    // the call expects.
    ZkNetworkController::unregisterAutoPush(static_cast<const ZkAutoPushDelegate*>(this));
    ZkNetworkController::removeNetworkListener(static_cast<const ZkNetworkListener*>(this));
}
