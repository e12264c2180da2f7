/*
 * Shows the configured market indexes two lines at a time and rolls the next pair up from below on
 * a repeating timer. The lines are built from the settings text and kept twice: in display order
 * for the roll, and by code for finding the line of a pushed quote. An answer to the field request
 * fills in names and previous prices and then signs up for pushes. A wrap of the roll leads back
 * to a new request. Requests and rolling use shared_from_this, so a shared_ptr must own the view
 * first.
 */
#include "home/ZkIndexMarqueeView.h"

#include <cstdlib>

#include "config/ZkConfigration.h"
#include "config/ZkStyle.h"
#include "home/ZkHomeFormat.h"
#include "home/ZkHomeLabel.h"
#include "home/ZkHomeTimer.h"
#include "net/ZkNetEvent.h"
#include "net/ZkNetworkController.h"
#include "net/ZkTradingDay.h"
#include "platform/base/RunLoop.h"
#include "platform/ui/Animation.h"
#include "quote/ZkBaseRealtimeData.h"
#include "quote/ZkCodeInfo.h"
#include "quote/ZkFuturesRealtimeData.h"
#include "quote/ZkQuoteFieldAnsData.h"
#include "quote/ZkQuoteFieldPacket.h"
#include "quote/ZkRealtimeData.h"
#include "quote/ZkStockBasicInfo.h"

namespace {

std::shared_ptr<pf::Label> makeLabel(const pf::Rect& frame, pf::TextAlignment align) {
    return zkhome::makeLabel(frame, 12, align);
}

}  // namespace

// --- A line -----------------------------------------------------------------------------------

ZkIndexMarqueeItemView::ZkIndexMarqueeItemView(const pf::Rect& frame) : pf::View(frame) {
    stockName_ = makeLabel({3, 0, 55, 24}, pf::TextAlignment::Left);
    stockName_->setTextColor(pf::Color::white(1));
    price_ = makeLabel({58, 0, 56, 24}, pf::TextAlignment::Right);
    amplitude_ = makeLabel({120, 0, 40, 24}, pf::TextAlignment::Right);
    addSubview(stockName_);
    addSubview(price_);
    addSubview(amplitude_);
}

// Replays the last price through updateWithNewPrice, so that texts and colours follow the new
// info. Before a first price newPrice_ is 0 and just the name changes.
void ZkIndexMarqueeItemView::setBasicInfo(const std::shared_ptr<ZkStockBasicInfo>& info) {
    basicInfo_ = info;
    stockName_->setText(info ? info->name() : "");
    updateWithNewPrice(newPrice_);
}

// A price below 1, or a line without info, leaves the texts alone, so a quote without a price does
// not wipe the last good one. The info needs its previous price set before this call, as the
// change is worked out from it.
void ZkIndexMarqueeItemView::updateWithNewPrice(int32_t p) {
    if (p < 1 || !basicInfo_) return;
    stockName_->setText(basicInfo_->name());
    newPrice_ = p;
    price_->setText(basicInfo_->stringOfPrice(p));
    amplitude_->setText(basicInfo_->zhangdiefuOfNewPrice(p));
    const int32_t status = basicInfo_->dataStatusOfPrice(p);
    const pf::Color color =
        status == 3   ? ZkConfigration::uiColorFromString(ZkTextColour::kStripRise)
        : status == 1 ? pf::Color::rgba(0, 1, 0)
                      : ZkConfigration::uiColorFromString(ZkTextColour::kStripSteady);
    price_->setTextColor(color);
    amplitude_->setTextColor(color);
}

// --- The ticker -------------------------------------------------------------------------------

std::shared_ptr<ZkIndexMarqueeView> ZkIndexMarqueeView::initWithFrame(const pf::Rect& frame) {
    auto view = std::make_shared<ZkIndexMarqueeView>(frame);
    view->openError_ = 0;
    view->setBackgroundColor(pf::Color::clear());
    view->setClipsToBounds(true);
    view->_loadIndexesCodes();
    return view;
}

ZkIndexMarqueeView::~ZkIndexMarqueeView() {
    // The timer repeats and would go on firing without its view. The raw base pointers are used
    // because shared_from_this no longer works in a destructor.
    if (timer_) timer_->invalidate();
    ZkNetworkController::removeNetworkListener(static_cast<const ZkNetworkListener*>(this));
    ZkNetworkController::unregisterAutoPush(static_cast<const ZkAutoPushDelegate*>(this));
}

// Rebuilds the lines from "type-code" entries; an entry without both halves is skipped and takes
// no tag. "4352-1A0001, 4608, 4608-2A01" gives two lines, tagged 0 and 1. The built-in list steps
// in when the setting is missing or empty.
void ZkIndexMarqueeView::_loadIndexesCodes() {
    for (const auto& line : itemArray_) line->removeFromSuperview();
    itemArray_.clear();
    itemDic_.clear();
    std::string text = ZkConfigration::readConfigTextWithKey("home_indexs").value_or("");
    if (text.empty()) text = kDefaultIndexes;
    int tag = 0;
    for (const auto& raw : zkhome::split(text, ',')) {
        const std::string piece = zkhome::trim(raw);
        if (piece.empty()) continue;
        const auto parts = zkhome::split(piece, '-');
        if (parts.size() < 2) continue;
        const std::string type = zkhome::trim(parts[0]), code = zkhome::trim(parts[1]);
        if (type.empty() || code.empty()) continue;
        auto line = ZkIndexMarqueeItemView::initWithFrame({});
        line->setTag(tag++);
        auto info = ZkStockBasicInfo::initWithCode_andType(
            code, static_cast<int32_t>(std::strtol(type.c_str(), nullptr, 10)));
        line->setBasicInfo(info);
        itemArray_.push_back(line);
        itemDic_[code] = line;
    }
}

void ZkIndexMarqueeView::sendRequest() {
    auto packet = ZkQuoteFieldPacket::init();
    for (const auto& line : itemArray_) {
        if (const auto& info = line->basicInfo())
            packet->addReqData(ZkCodeInfo::initWithCode_AndType(info->code(), info->type()));
    }
    // What onNetResponse reads from the answer is asked for here, so a further value read there
    // needs its field in this list.
    for (int32_t field : {1, 77, 2, 49, 46}) packet->addReqField(field);
    auto event = ZkNetEvent::initWithPacketObject(packet.get());
    event->setSenderId(kSenderId);
    ZkNetworkController::sendRequest_Delegate(
        event, std::dynamic_pointer_cast<ZkNetworkListener>(shared_from_this()));
}

bool ZkIndexMarqueeView::onNetResponse(const std::shared_ptr<ZkNetEvent>& event) {
    std::shared_ptr<ZkQuoteFieldAnsData> fields;
    if (event) {
        if (auto body = event->getMessageBody()) {
            if (auto packet = ZkQuoteFieldPacket::initWithStream(body))
                fields = packet->getAnsFieldData();
        }
    }
    if (fields) {
        for (const auto& line : itemArray_) {
            const auto& info = line->basicInfo();
            if (!info) continue;
            const std::string& c = info->code();
            // Name and previous price go into the info before the new price is shown, since the
            // last call below words and colours the line from them.
            info->setName(fields->getStockNameWidth(c).value_or(""));
            line->setBasicInfo(info);
            info->setPreviousPrice(info->future() ? fields->getPrevSettlementPrice(c)
                                                  : fields->getLastClosePriceWidth(c));
            info->setOpenPrice(fields->getOpenPriceWithCode(c));
            line->updateWithNewPrice(fields->getNewPriceWithCode(c));
        }
    }
    // Reached after an unreadable answer too, so the pushes can still bring prices when the
    // request failed.
    ZkNetworkController::registerAutoPush(
        std::dynamic_pointer_cast<ZkAutoPushDelegate>(shared_from_this()));
    return true;
}

std::vector<std::shared_ptr<ZkCodeInfo>> ZkIndexMarqueeView::getAutoPushDataWithPushType(int32_t) {
    std::vector<std::shared_ptr<ZkCodeInfo>> codes;
    for (const auto& line : itemArray_) {
        if (const auto& info = line->basicInfo())
            codes.push_back(ZkCodeInfo::initWithCode_AndType(info->code(), info->type()));
    }
    return codes;
}

void ZkIndexMarqueeView::onAutoPushDataArrived(const ZkAutoPushRecords& records) {
    for (const auto& object : records) {
        auto record = std::dynamic_pointer_cast<ZkRealtimeData>(object);
        if (!record || !record->getCodeInfo() || !record->getData()) continue;
        auto it = itemDic_.find(record->getCodeInfo()->getCode());
        auto line = it == itemDic_.end() ? nullptr : it->second;
        // A futures line measures its change against the previous settlement price, which the push
        // brings along; it has to be in place before the price update below.
        if (line && line->basicInfo() && line->basicInfo()->future()) {
            if (auto futures = std::dynamic_pointer_cast<ZkFuturesRealtimeData>(record->getData()))
                line->basicInfo()->setPreviousPrice(futures->getPreSettlingPrice());
        }
        // Counts records with an open price of 0 across calls, and good records do not reset it.
        // The ninth makes the count 9, which is over 8: it goes back to 0 and one new request is
        // sent.
        if (record->getData()->getOpen() == 0) ++openError_;
        if (openError_ > 8) {
            openError_ = 0;
            sendRequest();
        }
        if (line) line->updateWithNewPrice(record->getData()->getNewPrice());
    }
}

void ZkIndexMarqueeView::onTradingDayBegan(const ZkAutoPushRecords&) {
    zktradingday::askAgainIfShown(*this, [this] { sendRequest(); });
}

void ZkIndexMarqueeView::setTimer(const std::shared_ptr<pf::Timer>& timer) {
    zkhome::replaceTimer(timer_, timer);
}

void ZkIndexMarqueeView::_resetStatus() {
    for (const auto& line : itemArray_) line->removeFromSuperview();
    const double W = frame().width();
    // The first two lines rest at y 2 and 22, the same places where a roll sets its incoming pair
    // down.
    for (size_t i = 0; i < 2 && i < itemArray_.size(); ++i) {
        pf::Animation::removeAllAnimations(*itemArray_[i]);
        itemArray_[i]->setFrame({0, 20.0 * static_cast<double>(i) + 2, W, 24});
        addSubview(itemArray_[i]);
    }
    focusIndex_ = 0;
}

void ZkIndexMarqueeView::beginRoll() {
    _resetStatus();
    // Two lines or fewer are on show already, so they stand still and no timer is started.
    if (itemArray_.size() < 3) return;
    // The timer's block holds the view weakly; a strong pointer would form a cycle with timer_ and
    // keep the view alive.
    std::weak_ptr<ZkIndexMarqueeView> weak =
        std::static_pointer_cast<ZkIndexMarqueeView>(shared_from_this());
    setTimer(pf::Timer::scheduled(kRollPeriod, true, [weak](pf::Timer& timer) {
        if (auto me = weak.lock()) me->rollToNext(&timer);
    }));
}

void ZkIndexMarqueeView::endRoll() {
    if (timer_) timer_->invalidate();
}

void ZkIndexMarqueeView::rollToNext(pf::Timer*) {
    const auto n = static_cast<int32_t>(itemArray_.size());
    if (n == 0) return;
    const double W = frame().width(), H = frame().height();
    const int32_t f = focusIndex_;
    auto at = [&](int32_t i) { return itemArray_[static_cast<size_t>(((i % n) + n) % n)]; };
    auto current = at(f), next = at(f + 1), third = at(f + 2), fourth = at(f + 3);
    // The incoming pair is put below the visible area before the animation block opens, so that
    // this jump is not itself animated.
    third->setFrame({0, H, W, 24});
    fourth->setFrame({0, H + 24, W, 24});
    if (third->superview().get() != this) addSubview(third);
    if (fourth->superview().get() != this) addSubview(fourth);
    std::weak_ptr<ZkIndexMarqueeView> weak =
        std::static_pointer_cast<ZkIndexMarqueeView>(shared_from_this());
    pf::Animation::beginAnimations(kAnimationId);
    pf::Animation::setAnimationDuration(kAnimationDuration);
    pf::Animation::setAnimationDidStopCallback(
        [weak](const std::string& id, bool finished, const pf::Value& context) {
            if (auto me = weak.lock()) me->animationDidStop_finished_context(id, finished, context);
        });
    current->setFrame({0, -H, W, 24});
    next->setFrame({0, -H + 24, W, 24});
    third->setFrame({0, 2, W, 24});
    fourth->setFrame({0, 22, W, 24});
    pf::Animation::commitAnimations();
    const int32_t focus = (f + 2) % n;
    // A smaller focus means the list has wrapped, as from 6 to (6 + 2) % 7 = 1. The one-shot timer
    // is kept out of timer_, where it would replace the roll's own.
    if (focus < f) {
        pf::Timer::scheduled(0.05, false, [weak](pf::Timer&) {
            if (auto me = weak.lock()) me->sendRequest();
        });
    }
    focusIndex_ = focus;
}

void ZkIndexMarqueeView::animationDidStop_finished_context(const std::string& animationId,
                                                           bool finished, const pf::Value&) {
    const auto n = static_cast<int32_t>(itemArray_.size());
    // With 3 lines the fourth of a roll is the first one again, so taking the outgoing pair off
    // would remove a line on show.
    if (animationId != kAnimationId || !finished || n < 4) return;
    const int32_t f = focusIndex_;
    itemArray_[static_cast<size_t>((f + n - 2) % n)]->removeFromSuperview();
    itemArray_[static_cast<size_t>((f + n - 1) % n)]->removeFromSuperview();
}
