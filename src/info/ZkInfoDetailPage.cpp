/*
 * Shows one article, fetched either as ordinary news by serial number or as stock news by serial
 * number, file path and group. The parameters fill the page's fields and isStock_ picks the
 * request. The id of the sent event then tells onNetResponse which packet type can read the
 * answer, and both paths end in show, which joins the answer's text with the page's fields for the
 * detail widget.
 */
#include "info/ZkInfoDetailPage.h"

#include "config/ZkConfigration.h"
#include "frame/ZkComponentFactory.h"
#include "info/ZkInfoTitleModel.h"
#include "net/ZkInfoPackets.h"
#include "net/ZkNetEvent.h"
#include "net/ZkNetworkController.h"
#include "net/ZkOrvoQueryPackets.h"
#include "platform/base/Text.h"
#include "platform/ui/Window.h"

namespace {

const ZkComponentClassRegistrar kRegistrar(ZkInfoDetailPage::kClassName, ZkInfoDetailPage::kCreator,
                                           &ZkInfoDetailPage::createInfoDetailPage);

std::string textParam(const pf::Value::Dictionary& params, const char* key) {
    auto it = params.find(key);
    // An absent key reads as empty text, so readParams overwrites every field it covers and leaves
    // nothing over from an earlier article.
    return it == params.end() ? std::string() : it->second.asText();
}

}  // namespace

ZkInfoDetailPage::ZkInfoDetailPage() {
    setMenuStatus(2);
}

ZkInfoDetailPage::~ZkInfoDetailPage() = default;

std::shared_ptr<ZkInfoDetailPage> ZkInfoDetailPage::init() {
    auto page = std::make_shared<ZkInfoDetailPage>();
    page->detailWidget_ = ZkInformationDetailWidget::initWithFrame({1, 0, 598, 530});
    // Black text needs the light ground the news centre gives its article view.
    page->detailWidget_->setBackgroundColor(ZkConfigration::uiColorFromString("#ECECEC"));
    page->setBackgroundColor(ZkConfigration::uiColorFromString("#ECECEC"));
    page->addSubview(page->detailWidget_);
    return page;
}

std::shared_ptr<ZkInfoDetailPage> ZkInfoDetailPage::createInfoDetailPage(const pf::Value& params) {
    auto page = init();
    // Parameters that are not a dictionary still give a page, with empty fields and the ordinary
    // news path.
    if (params.isDictionary()) page->readParams(params.asDictionary());
    page->isStock_ =
        params.isDictionary() && textParam(params.asDictionary(), kStockKey) == kStockValue;
    page->setTitle(page->contentTitle_);
    return page;
}

void ZkInfoDetailPage::readParams(const pf::Value::Dictionary& params) {
    serialNO_ = textParam(params, "serialNO");
    date_ = textParam(params, "date");
    contentTitle_ = textParam(params, "contentTitle");
    filePath_ = textParam(params, "vcFilePath");
    // The stock-news list keeps an article's file path under "url"; the content request needs it.
    if (filePath_.empty()) filePath_ = textParam(params, "url");
    group_ = textParam(params, "group");
}

bool ZkInfoDetailPage::updateWithParams(const pf::Value::Dictionary& params) {
    readParams(params);
    setTitle(contentTitle_);
    isStock_ = textParam(params, kStockKey) == kStockValue;
    // Off screen nothing is requested now, as componentWillDisplay will send the request with the
    // new fields. On screen that call may not come again, so the request has to go out here.
    if (window()) submitWithFlag(isStock_);
    return true;
}

void ZkInfoDetailPage::componentWillDisplay() {
    // Runs at each display, so a page shown again fetches its article anew.
    submitWithFlag(isStock_);
}

void ZkInfoDetailPage::componentDidDisappear() {
    ZkNetworkController::removeNetworkListener(this);
}

void ZkInfoDetailPage::submitWithFlag(bool flag) {
    if (flag) {
        getSotckInfoDetailContent();
    } else {
        getInfoDetailContent();
    }
}

void ZkInfoDetailPage::getInfoDetailContent() {
    // Clears the previous article first, so it does not stand under the new title while the answer
    // is on its way.
    detailWidget_->CleanDetailPageContent();
    auto packet = ZkInfoSerialNoContent::init();
    // This packet takes the serial number as an integer, whereas the stock packet below takes the
    // same field as text.
    packet->setSerialNO(pf::text::intValue(serialNO_));
    auto event = ZkNetEvent::initWithPacketObject(packet.get());
    getContentEventId_ = event->getEventID();
    sendRequest_Delegate(event);
}

void ZkInfoDetailPage::getSotckInfoDetailContent() {
    auto packet = ZkOrvoStockInfoContentPacket::init();
    packet->setSerialNo(serialNO_);
    packet->setFilepath(filePath_);
    packet->setGroup(group_);
    auto event = ZkNetEvent::initWithPacketObject(packet.get());
    // Kept apart from the ordinary request's id, because the two answers have different columns
    // and need different readers.
    getStockContentEventId_ = event->getEventID();
    sendRequest_Delegate(event);
}

bool ZkInfoDetailPage::onNetResponse(const std::shared_ptr<ZkNetEvent>& event) {
    // A failed answer is reported as not handled, before its id is looked at, and the widget is
    // left as it was.
    if (!event || event->getErrorNO() != 0) return false;
    const int32_t id = event->getEventID();
    // The test against 0 stops an event with id 0 from matching a request id that is itself 0.
    if (id != 0 && id == getContentEventId_) {
        receiveInfoDetailContent(event);
        return true;
    }
    if (id != 0 && id == getStockContentEventId_) {
        receiveStockInfoDetailContent(event);
        return true;
    }
    return false;
}

void ZkInfoDetailPage::show(const std::string& content) {
    // Just the content comes from the answer; serial number, date and title are the page's current
    // fields, so those must belong to the article requested.
    auto record = ZkDetailPageData::create();
    record->setSerialNO(serialNO_);
    record->setDate(date_);
    record->setTitle(contentTitle_);
    record->setContent(content);
    record->setType(ZkDetailPageData::kTypeArticlePage);
    record->setSource(source_);
    detailWidget_->SetDetailPageConent({{"pageData", pf::Value(record)}});
}

void ZkInfoDetailPage::receiveInfoDetailContent(const std::shared_ptr<ZkNetEvent>& event) {
    auto body = event->getMessageBody();
    if (!body) return;
    auto answer = ZkInfoSerialNoContent::initWithStream(body);
    // nextRow has to come first, as it moves to the row that getSubContent reads. One row is used;
    // with no row or without the column, the widget is not touched.
    if (!answer->nextRow() || !answer->isExistsColumn("vc_sub_content")) return;
    show(answer->getSubContent());
}

void ZkInfoDetailPage::receiveStockInfoDetailContent(const std::shared_ptr<ZkNetEvent>& event) {
    auto body = event->getMessageBody();
    if (!body) return;
    auto answer = ZkOrvoStockInfoContentPacket::initWithStream(body);
    // Same order as for ordinary news, but the stock answer carries its text in a different
    // column.
    if (!answer->nextRow() || !answer->isExistsColumn("vc_content")) return;
    show(answer->getContent());
}
