/*
 * Fetches the registered user's notices a page at a time, lists them, and shows the chosen one's
 * text beside the list. Display sends the first list request; its answer goes through
 * onNetResponse to takeList, which fills the list and selects its first row, and that selection
 * returns through the table delegate and requests the text. Paging rests on page_ and posStrs_,
 * where posStrs_[n] is the position sent to fetch page n. Create the page through
 * createInfoCenterPage, since the list's delegate needs a page already owned by a shared pointer.
 */
#include "service/ZkInfoCenterPage.h"

#include "config/ZkConfigration.h"
#include "config/ZkSysConfig.h"
#include "frame/ZkComponentFactory.h"
#include "net/ZkManagementPackets.h"
#include "net/ZkNetEvent.h"
#include "net/ZkNetworkController.h"
#include "platform/base/Text.h"
#include "service/ZkNotifyInfoCenter.h"

namespace {

const ZkComponentClassRegistrar kRegistrar(ZkInfoCenterPage::kClassName, ZkInfoCenterPage::kCreator,
                                           &ZkInfoCenterPage::createInfoCenterPage);

constexpr const char* kBackground = "#ececec";

// "yyyyMMddHHmmss", or with a one-digit hour when the text is a character short.
std::optional<double> parseCreateTime(const std::string& text) {
    // "2024010293015" becomes "20240102" + "0" + "93015", which reads as 09:30:15 on that day.
    if (text.size() == 13) {
        return pf::text::parseDate(text.substr(0, 8) + "0" + text.substr(8), "yyyyMMddHHmmss");
    }
    return pf::text::parseDate(text, "yyyyMMddHHmmss");
}

}  // namespace

ZkInfoCenterPage::ZkInfoCenterPage() : ZkViewPage(pf::Rect(0, 0, 600, 580)) {
    setNavigationStatus(0);
    setMenuStatus(2);
    setPageCacheType(1);
    setTitle(kTitle);
    // These child frames hold only until attach() calls setFrame, which lays the children out from
    // the page's real size.
    infoListView_ = ZkInfoListView::initWithFrame({0, 0, 180, 688});
    infoListView_->setSection(true);
    infoListView_->setMultiPage(true);
    infoListView_->setBackgroundColor(ZkConfigration::uiColorFromString(kBackground));
    addSubview(infoListView_);
    detailView_ = ZkInfoDetailView::initWithFrame({280, 0, 744, 688});
    detailView_->setBackgroundColor(ZkConfigration::uiColorFromString("#ECECEC"));
    addSubview(detailView_);
    verlineImageView_ = pf::ImageView::withImage(ZkConfigration::getImgFile("line_zixunlist_gray"));
    verlineImageView_->setFrame({280, 0, 2, 688});
    addSubview(verlineImageView_);
    setBackgroundColor(ZkConfigration::uiColorFromString(kBackground));
    detailItem_ = std::make_shared<ZkInfoDetailItem>();
    // The empty position stands for the first page and goes out as "0". The vector keeps at least
    // this entry, so the size() - 1 in the scroll methods can't fall below zero.
    posStrs_ = {""};
}

std::shared_ptr<ZkInfoCenterPage> ZkInfoCenterPage::createInfoCenterPage(const pf::Value&) {
    auto page = std::make_shared<ZkInfoCenterPage>();
    page->attach();
    return page;
}

// Kept out of the constructor because weak_from_this() yields nothing until make_shared has
// finished, and the list would get a null delegate.
void ZkInfoCenterPage::attach() {
    infoListView_->setDelegate(
        std::dynamic_pointer_cast<ZkTradeTableDelegate>(weak_from_this().lock()));
    setFrame(frame());
}

void ZkInfoCenterPage::setFrame(const pf::Rect& frame) {
    ZkViewPage::setFrame(frame);
    const double h = frame.height();
    // A call that comes before the children exist sets only the page's own frame.
    if (!infoListView_) return;
    // The list column stays 180 wide and the detail takes the rest: a 600-wide page gives it 420.
    infoListView_->setFrame({0, 0, 180, h});
    verlineImageView_->setFrame({180, 0, 2, h});
    detailView_->setFrame({180, 0, frame.width() - 180, h});
}

std::optional<std::string> ZkInfoCenterPage::registeredTelephone() {
    auto telephone = ZkConfigration::readConfigTextWithKey(ZkSysConfig::kKeyUserTelephone);
    // Missing, empty and unknown numbers become one "none", so takeList can compare two results
    // directly.
    if (!telephone || telephone->empty() || *telephone == ZkSysConfig::kUnknown)
        return std::nullopt;
    return telephone;
}

void ZkInfoCenterPage::pushMessageListSubmitWithPostion(const std::string& position) {
    if (!ZkNetworkController::isNetWorkAvailable()) {
        ZkConfigration::MessageBox(kTextNoNetwork);
        return;
    }
    ZkNotifyInfoCenter::removeAllNotify();
    auto packet = ZkPushMessageListQuery::init();
    packet->setPositionStr(position.empty() ? "0" : position);
    packet->setRequestNum(kRequestNum);
    // Only the registered user's own number is ever sent; without one the server is asked for
    // no one's notices.
    auto telephone = registeredTelephone();
    if (telephone) packet->setMobileTel(*telephone);
    // Stored even when there is none, and before sending, so that takeList can tell whether the
    // user changed while the request was under way.
    listTelephone_ = telephone;
    send(ZkNetEvent::initWithPacketObject(packet.get()), kListEventId, listSenderId_);
}

void ZkInfoCenterPage::pushMessageContentSubmit(const ZkInfoTitleModel& item) {
    if (!ZkNetworkController::isNetWorkAvailable()) {
        ZkConfigration::MessageBox(kTextNoNetwork);
        return;
    }
    auto packet = ZkPushMessageContentQuery::init();
    // takeContent labels the text with this serial number, not with one read from the answer. A
    // notice without a number is asked for with an empty one.
    contentSerial_ = item.serialNO().value_or("");
    packet->setSerialNo(contentSerial_);
    send(ZkNetEvent::initWithPacketObject(packet.get()), kContentEventId, contentSenderId_);
}

// Both kinds of request draw from one counter. It wraps from INT32_MAX to 1, which avoids signed
// overflow and skips 0, the mark for "nothing waited for".
void ZkInfoCenterPage::send(const std::shared_ptr<ZkNetEvent>& event, int32_t eventId,
                            int32_t& senderId) {
    event->setEventID(eventId);
    // Written through the reference to listSenderId_ or contentSenderId_ before sending, so an
    // answer delivered during the send call is already recognised.
    senderId = nextSenderId_;
    nextSenderId_ = nextSenderId_ == INT32_MAX ? 1 : nextSenderId_ + 1;
    event->setSenderId(senderId);
    sendRequest_Delegate(event);
}

bool ZkInfoCenterPage::onNetResponse(const std::shared_ptr<ZkNetEvent>& event) {
    if (!event) return false;
    const int32_t id = event->getEventID();
    if (id != kListEventId && id != kContentEventId) return false;
    const bool isList = id == kListEventId;
    int32_t& waited = isList ? listSenderId_ : contentSenderId_;
    // Nothing of this kind is waited for: not this page's. An answer to an earlier request of the
    // same kind is overtaken by the last one.
    if (waited == 0) return false;
    // With list requests 3 and 4 sent, answer 3 is consumed here without effect, and an error it
    // carries isn't shown either; only answer 4 goes on.
    if (event->getSenderId() != waited) return true;
    // Cleared before the error check, so a failed request also ends the wait and a repeated answer
    // is turned away above.
    waited = 0;
    if (event->getErrorNO() != 0) {
        ZkConfigration::MessageBox(event->getErrorInfo());
        return false;
    }
    if (isList) {
        takeList(event);
    } else {
        takeContent(event);
    }
    return true;
}

void ZkInfoCenterPage::takeContent(const std::shared_ptr<ZkNetEvent>& event) {
    auto answer = ZkPushMessageContentQuery::initWithStream(event->getMessageBody());
    // An answer with too few rows or no text column leaves the detail view as it was.
    if (answer->getRowCount() < 2) return;
    answer->locateRow(1);
    if (!answer->isExistsColumn("vc_content")) return;
    // The title and date were already put into detailItem_ by tableCellSelectedWithItem; the
    // answer adds only the text.
    detailItem_->serialNO = contentSerial_;
    detailItem_->content = answer->getContent();
    detailView_->setDetail(*detailItem_);
}

void ZkInfoCenterPage::takeList(const std::shared_ptr<ZkNetEvent>& event) {
    // A list asked for someone who is no longer the registered user is shown to no one.
    if (listTelephone_ != registeredTelephone()) return;
    auto answer = ZkPushMessageListQuery::initWithStream(event->getMessageBody());
    // A longer answer than asked for gives only the notices asked for.
    answer->keepFirstRows(pf::text::intValue(kRequestNum));
    ZkInfoListView::Notices notices;
    std::string position;
    while (answer->nextRow()) {
        auto notice = std::make_shared<ZkInfoTitleModel>();
        notice->setTitle(answer->getTitle());
        // A time that can't be parsed leaves date and time unset, but the notice is still listed.
        if (auto when = parseCreateTime(answer->getCreateTime())) {
            notice->setDate(pf::text::formatDate(*when, "yyyy/MM/dd"));
            notice->setTime(pf::text::formatDate(*when, "HH:mm:ss"));
        }
        notice->setSerialNO(answer->getSerialNo());
        // After the loop this holds the last kept row's position, which is why the surplus rows
        // are cut off first.
        position = answer->getPositionStr();
        notices.push_back(std::move(notice));
    }
    // After the first page posStrs_ is {"", p}, and p fetches page 1. An empty answer adds
    // nothing.
    if (!notices.empty()) posStrs_.push_back(position);
    infoListView_->setPageUpEnable(page_ > 0);
    // Only a full page of nine enables paging down; a last page of exactly nine therefore offers
    // one more, empty page.
    nextPage_ = notices.size() == kPageSize;
    infoListView_->setPageDownEnable(nextPage_);
    infoListView_->setArray(notices);
    // Must follow setArray, since it looks the row up in the new rows. It calls back into this
    // page and requests the first notice's text; with an empty list it does nothing.
    infoListView_->setSelectRow(0);
}

void ZkInfoCenterPage::tradeTableView_didSelectedAtRow_withItem(
    pf::View&, int, const std::shared_ptr<pf::Object>& item) {
    // The row number counts within a day's section, so the notice is identified by the item, not
    // by the row.
    auto notice = std::dynamic_pointer_cast<ZkInfoTitleModel>(item);
    if (!notice) return;
    tableCellSelectedWithItem(notice);
}

void ZkInfoCenterPage::tableCellSelectedWithItem(const std::shared_ptr<ZkInfoTitleModel>& item) {
    if (!item) return;
    detailItem_->title = item->title();
    detailItem_->date = item->date();
    pushMessageContentSubmit(*item);
}

bool ZkInfoCenterPage::scrollToNextPage(pf::View&) {
    ++page_;
    // Stops at the last known position: with two entries and page_ at 1, page_ becomes 2 and is
    // set back to 1.
    if (page_ >= static_cast<int32_t>(posStrs_.size()))
        page_ = static_cast<int32_t>(posStrs_.size()) - 1;
    pushMessageListSubmitWithPostion(posStrs_[static_cast<size_t>(page_)]);
    return true;
}

bool ZkInfoCenterPage::scrollToPrePage(pf::View&) {
    // From page 2 with {"", a, b, c}, page_ becomes 1, the entries shrink to {"", a}, and a is
    // sent; the answer then appends b again.
    page_ = std::max(0, page_ - 1);
    // The entries past the one that asks for the page wanted go: its answer appends its own
    // position again.
    while (posStrs_.size() > static_cast<size_t>(page_) + 1) posStrs_.pop_back();
    if (page_ >= static_cast<int32_t>(posStrs_.size()))
        page_ = static_cast<int32_t>(posStrs_.size()) - 1;
    pushMessageListSubmitWithPostion(posStrs_[static_cast<size_t>(page_)]);
    return true;
}

void ZkInfoCenterPage::getInformaitionTitles() {
    // A first page asked for again starts the paging again.
    page_ = 0;
    posStrs_ = {""};
    pushMessageListSubmitWithPostion(posStrs_.front());
}

void ZkInfoCenterPage::componentDidDisplay() {
    getInformaitionTitles();
}

bool ZkInfoCenterPage::updateWithParams(const pf::Value::Dictionary&) {
    // Off screen nothing is requested, because componentDidDisplay loads the first page when the
    // page is shown.
    if (window()) getInformaitionTitles();
    return true;
}
