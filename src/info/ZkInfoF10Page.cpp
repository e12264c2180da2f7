/*
 * Shows chapter tabs for one security and, under them, a text or a list of titles in two views
 * that share one area. submit asks one of two sources for the tabs; the answer fills
 * secondMenuItemArray_, the first tab is pressed in code, and the class of the stored item decides
 * which request follows. Answers return through onNetResponse, which routes them by event id, so
 * the id must be settled before a request is sent. build has to run before any answer arrives,
 * because the receive methods use the views without null checks.
 */
#include "info/ZkInfoF10Page.h"

#include "config/ZkConfigration.h"
#include "frame/ZkComponentFactory.h"
#include "frame/ZkMenuItemInfo.h"
#include "frame/ZkOpenSecurity.h"
#include "net/ZkInfoPackets.h"
#include "net/ZkNetEvent.h"
#include "net/ZkNetworkController.h"
#include "net/ZkOrvoQueryPackets.h"
#include "platform/base/Text.h"
#include "platform/ui/Window.h"
#include "quote/ZkCodeInfo.h"
#include "quote/ZkStockBasicInfo.h"
#include "trade/frame/ZkEntrustInfo.h"
#include "trade/session/ZkTradeConfigration.h"

namespace {

// Nothing else in this file refers to this object; its construction among the static objects does
// the registering, so it must not be dropped as unused.
const ZkComponentClassRegistrar kRegistrar(ZkInfoF10Page::kClassName, ZkInfoF10Page::kCreator,
                                           &ZkInfoF10Page::createInfoF10Page);

// A missing key gives null, which the callers read as "no security": creation fails, and
// updateWithParams turns to its article fields instead.
std::shared_ptr<ZkStockBasicInfo> stockOf(const pf::Value::Dictionary& params) {
    auto it = params.find("basicInfo");
    return it == params.end() ? nullptr : it->second.asObjectOf<ZkStockBasicInfo>();
}

// A missing key gives empty text, so an update without it clears the field and does not keep the
// earlier value.
std::string textParam(const pf::Value::Dictionary& params, const char* key) {
    auto it = params.find(key);
    return it == params.end() ? std::string() : it->second.asText();
}

}  // namespace

ZkInfoF10Page::ZkInfoF10Page() {
    setNavigationStatus(1);
    setMenuStatus(1);
}

// The raw address of this object must not stay registered past its lifetime. componentDidDisappear
// does the same removal, but a page can be destroyed without having gone through it.
ZkInfoF10Page::~ZkInfoF10Page() {
    ZkNetworkController::removeNetworkListener(static_cast<const ZkNetworkListener*>(this));
}

// build calls shared_from_this, which works only once a shared_ptr owns the page, so this work
// can't move into the constructor.
std::shared_ptr<ZkInfoF10Page> ZkInfoF10Page::init() {
    auto page = std::make_shared<ZkInfoF10Page>();
    page->build();
    return page;
}

// Returns null for parameters that are no dictionary or hold no security, and checks this before
// any view is built. Nothing is requested here; the first display does that.
std::shared_ptr<ZkInfoF10Page> ZkInfoF10Page::createInfoF10Page(const pf::Value& params) {
    if (!params.isDictionary()) return nullptr;
    auto stock = stockOf(params.asDictionary());
    if (!stock) return nullptr;
    auto page = init();
    page->stockModel_ = stock;
    return page;
}

void ZkInfoF10Page::build() {
    auto self = std::static_pointer_cast<ZkInfoF10Page>(shared_from_this());
    // Only the exact text "true" picks the category source; a missing key, "TRUE" or "1" all lead
    // to the index. The setting is read once per page, so a later change reaches only pages built
    // after it.
    dataSourceType_ = ZkConfigration::readConfigTextWithKey(kSourceKey).value_or("") == "true";
    detailWidget_ = ZkInformationDetailWidget::initWithFrame({1, 70, 742, 530});
    detailWidget_->adjustForWebContentSize({744, 580});
    addSubview(detailWidget_);
    // Has the same frame as the detail widget and is added after it, so it lies on top. The
    // methods that receive titles or chapter text therefore set both hidden flags together.
    tableView_ = ZkInformationPageContainer::initWithFrame({1, 70, 742, 530});
    tableView_->setPageContainerDelegate(
        std::static_pointer_cast<ZkInformationPageContainerDelegaete>(self));
    tableView_->setShowStyle(2);
    tableView_->setBackgroundColor(pf::Color::patternImage(ZkConfigration::getImgFile("bgd")));
    addSubview(tableView_);
    secondMenu_ = ZkInformationF10Tabs::initWithFrame({0, 0, 750, 70});
    secondMenu_->setMenuDelegate(std::static_pointer_cast<ZkInformationSecondMenuDelegate>(self));
    addSubview(secondMenu_);
    ZkMenuSource menus;
    // Each id here has a case in menuBar_clickedWithMenuID; an entry added without one would show
    // in the menu but do nothing when pressed.
    const struct {
        uint32_t id;
        const char* title;
        const char* image;
    } kMenus[] = {{kMenuTrend, "分时", "mi_fenshi"},
                  {kMenuKline, "k线", "mi_kxian"},
                  {kMenuBuy, "闪买", "mi_buy"},
                  {kMenuSell, "闪卖", "mi_sale"}};
    for (const auto& m : kMenus) {
        auto info = ZkMenuItemInfo::initWithMenuID(m.id);
        info->setTitle(m.title);
        info->setImagePath(m.image);
        menus.push_back(info);
    }
    setMenuSource(menus);
    setBackgroundColor(ZkConfigration::uiColorFromString("#1e1e1e"));
    firstIntoPage_ = true;
}

// Only the first display fetches. Coming back to the page keeps the tabs and text it already has.
void ZkInfoF10Page::componentDidDisplay() {
    if (!firstIntoPage_) return;
    firstIntoPage_ = false;
    submit();
}

void ZkInfoF10Page::componentDidDisappear() {
    ZkNetworkController::removeNetworkListener(this);
}

// Parameters without a security leave the current one in place. A page that is not in a window
// only stores the new security and sends nothing.
void ZkInfoF10Page::updateWithStockinfo(const pf::Value::Dictionary& params) {
    auto stock = stockOf(params);
    if (!stock) return;
    stockModel_ = stock;
    if (window()) submit();
}

bool ZkInfoF10Page::updateWithParams(const pf::Value::Dictionary& params) {
    // A security takes precedence: when the dictionary holds one, the article fields beside it are
    // not read.
    if (stockOf(params)) {
        updateWithStockinfo(params);
        return true;
    }
    serialNO_ = textParam(params, "serialNO");
    date_ = textParam(params, "date");
    contentTitle_ = textParam(params, "contentTitle");
    setTitle(contentTitle_);
    if (window()) submit();
    return true;
}

// A page made by init alone has no security, and both requests below dereference it, so this check
// guards them.
void ZkInfoF10Page::submit() {
    if (!stockModel_) return;
    if (dataSourceType_) {
        getCategories();
    } else {
        getIndex();
    }
}

// The fixed id replaces the one the envelope came with and must be set before sending, since
// onNetResponse picks the receive method by it. It marks the kind of request, so first and later
// title pages, for instance, share one id.
bool ZkInfoF10Page::send(const std::shared_ptr<ZkNetEvent>& event, int32_t eventId) {
    event->setEventID(eventId);
    return sendRequest_Delegate(event);
}

std::string ZkInfoF10Page::serviceSiteForType(int32_t type) {
    const int32_t low = type & 0x000F;
    // Two parts of the type count: the four bits under 0xF000 and the lowest four. 0x1004 gives
    // 0x1000 and 4, so "FB"; 0x1001 fails on the low part and 0x2004 on the high part, so both
    // give "FA". The bits between are ignored: 0x1238 is "FB" too.
    if ((type & 0xF000) == 0x1000 && (low == 4 || low == 8 || low == 9)) return "FB";
    return "FA";
}

void ZkInfoF10Page::getIndex() {
    auto packet = ZkOrvoInfoF10IndexPacket::init();
    packet->setCode(stockModel_->code());
    send(ZkNetEvent::initWithPacketObject(packet.get()), kEventIndex);
}

void ZkInfoF10Page::getCategories() {
    auto packet = ZkInfoCategory::init();
    packet->setServiceSite(serviceSiteForType(stockModel_->type()));
    packet->setQueryType("1");
    auto event = ZkNetEvent::initWithPacketObject(packet.get());
    // This request does not go through send but keeps the envelope's own id, recorded before
    // sending so that the answer can be recognised. A repeated request overwrites the record, and
    // an answer under a different, earlier id is then no longer claimed.
    getSecondMenuItemsEventId_ = event->getEventID();
    sendRequest_Delegate(event);
}

// Runs after both kinds of tab answer. The press is made in code so that the first chapter is
// requested without a tap; with no entries there is nothing to select and no request follows.
void ZkInfoF10Page::tabsDone() {
    if (secondMenuItemArray_.empty()) return;
    secondMenu_->setItemSelected(0);
    secondMenu_->refresh();
    onSecondMenuItemPressed(0);
}

void ZkInfoF10Page::receiveIndex(const std::shared_ptr<ZkNetEvent>& event) {
    // Tabs and array are emptied together because a tab's index is also its slot in the array. An
    // answer without a body leaves both empty.
    secondMenu_->RemoveAllItems();
    secondMenuItemArray_.clear();
    if (auto body = event->getMessageBody()) {
        auto answer = ZkOrvoInfoF10IndexPacket::initWithStream(body);
        while (answer->nextRow()) {
            auto item = std::make_shared<ZkF10IndexItem>();
            item->indexNo = answer->getIndexNo();
            item->indexTitle = answer->getTitle();
            item->indexFilePath = answer->getFilePath();
            item->indexOffset = answer->getOffset();
            item->indexLength = answer->getLength();
            item->indexDatetime = answer->getDatetime();
            item->indexAuthor = answer->getAuthor();
            item->indexInfoType = answer->getInfoType();
            // Taken before the push, so the first row gets 0 and each tab number equals the slot
            // its item is about to fill.
            const auto index = static_cast<int32_t>(secondMenuItemArray_.size());
            secondMenuItemArray_.push_back(item);
            secondMenu_->addMenuItem_andIndex_andType(item->indexTitle, index, wide() ? 1 : 0);
        }
    }
    tabsDone();
}

void ZkInfoF10Page::receiveCategories(const std::shared_ptr<ZkNetEvent>& event) {
    secondMenu_->RemoveAllItems();
    secondMenuItemArray_.clear();
    if (auto body = event->getMessageBody()) {
        auto answer = ZkInfoCategory::initWithStream(body);
        while (answer->nextRow()) {
            const std::string site = answer->getServiceSite();
            const std::string name = answer->getServiceName();
            if (site.empty() || name.empty()) continue;
            // Only the three-letter sites are chapters.
            if (pf::text::utf16Length(site) != 3) continue;
            auto item = ZkInformationMenuItem::create();
            item->setServiceSite(site);
            item->setServiceName(name);
            item->setServiceNO(answer->getServiceNo());
            // Cuts off the last byte, so "FA1" has the parent "FA". The length test above rules
            // out an empty site, so the subtraction can't wrap.
            item->setParentServiceSite(site.substr(0, site.size() - 1));
            // Counts kept rows, not rows read. For the sites "FA", "FA1" and "FA2" the first is
            // skipped for its length, and the other two get 0 and 1, in step with their slots.
            const auto index = static_cast<int32_t>(secondMenuItemArray_.size());
            secondMenuItemArray_.push_back(item);
            secondMenu_->addMenuItem_andIndex_andType(name, index, wide() ? 1 : 0);
        }
    }
    tabsDone();
}

void ZkInfoF10Page::onSecondMenuItemPressed(int32_t index) {
    // The index comes from outside and the array may have been emptied or refilled since, so it is
    // checked before use.
    if (index < 0 || static_cast<size_t>(index) >= secondMenuItemArray_.size()) return;
    const auto& entry = secondMenuItemArray_[static_cast<size_t>(index)];
    // The array holds plain objects from either source, and the cast finds out which: an index
    // item asks for a slice of a file, a menu item for a list of titles.
    if (auto item = std::dynamic_pointer_cast<ZkF10IndexItem>(entry)) {
        openIndexEntry(*item);
    } else if (auto chapter = std::dynamic_pointer_cast<ZkInformationMenuItem>(entry)) {
        openChapter(*chapter);
    }
}

// The security needs no check here: items exist only after a request that submit sends with a
// security, and no method sets stockModel_ back to null.
void ZkInfoF10Page::openIndexEntry(const ZkF10IndexItem& item) {
    auto packet = ZkOrvoInfoF10ContentPacket::init();
    packet->setCode(stockModel_->code());
    packet->setFilePath(item.indexFilePath);
    packet->setOffset(item.indexOffset);
    packet->setLength(item.indexLength);
    send(ZkNetEvent::initWithPacketObject(packet.get()), kEventChapter);
}

void ZkInfoF10Page::openChapter(const ZkInformationMenuItem& item) {
    // Remembered because getInformaitionTitles asks for more titles of the same chapter later.
    // Paging is reset before the request so that the new chapter does not start from the previous
    // one's position.
    serverNO_ = item.serviceNO();
    tableView_->resetPaging();
    auto packet = ZkInfoTitle::init();
    packet->setLServiceNO(serverNO_);
    packet->setVCServiceNO(serverNO_);
    packet->setCodes(stockModel_->code());
    packet->setPosition("0");
    packet->setRequestNum("14");
    send(ZkNetEvent::initWithPacketObject(packet.get()), kEventTitles);
}

void ZkInfoF10Page::getInformaitionTitles() {
    auto packet = ZkInfoTitle::init();
    packet->setLServiceNO(serverNO_);
    packet->setVCServiceNO(serverNO_);
    packet->setCodes(stockModel_ ? stockModel_->code() : std::string());
    // The container supplies the position for the next page; when it has none, the packet's
    // position is left untouched. The answer carries the same id as a first page and is handled by
    // receiveTitles as well.
    if (tableView_->positonInfo()) packet->setPosition(*tableView_->positonInfo());
    packet->setRequestNum("14");
    packet->setQueryType("1");
    send(ZkNetEvent::initWithPacketObject(packet.get()), kEventTitles);
}

void ZkInfoF10Page::getArticle(const std::string& serialNO) {
    auto packet = ZkInfoSerialNoContent::init();
    packet->setSerialNO(pf::text::intValue(serialNO));
    send(ZkNetEvent::initWithPacketObject(packet.get()), kEventArticle);
}

// Both sources end here: a chapter slice and a single article are wrapped in the same kind of
// record, so the widget takes them alike.
void ZkInfoF10Page::showText(const std::string& text) {
    auto record = ZkDetailPageData::create();
    record->setContent(text);
    record->setType(ZkDetailPageData::kTypeF10);
    detailWidget_->SetF10DetailPageConent({{"pageData", pf::Value(record)}});
}

void ZkInfoF10Page::receiveChapterText(const std::shared_ptr<ZkNetEvent>& event) {
    tableView_->setHidden(true);
    detailWidget_->setHidden(false);
    // Stays empty when the body or the row is missing, so these cases and a truly empty chapter
    // all clear the widget below.
    std::string text;
    if (auto body = event->getMessageBody()) {
        auto answer = ZkOrvoInfoF10ContentPacket::initWithStream(body);
        if (answer->nextRow()) text = answer->getContent();
    }
    // Each chapter comes whole in one answer; chapters are never joined.
    if (text.empty()) {
        detailWidget_->CleanF10DetailPageConent();
    } else {
        showText(text);
    }
}

void ZkInfoF10Page::receiveTitles(const std::shared_ptr<ZkNetEvent>& event) {
    const auto rows = ZkInformationPageContainer::rowsOfTitles(*event);
    tableView_->fillPage(rows);
    // The row count picks the view: 14 titles show the table, while one or none brings the detail
    // widget forward.
    if (rows.size() >= 2) {
        tableView_->setHidden(false);
        detailWidget_->setHidden(true);
        return;
    }
    tableView_->setHidden(true);
    detailWidget_->setHidden(false);
    // Clears the text of the previous chapter, which would otherwise stay visible until the
    // article arrives, or for good when there is none.
    detailWidget_->CleanF10DetailPageConent();
    // A chapter of one article shows it at once; a chapter of none asks for nothing.
    if (!rows.empty()) getArticle(rows.back().record->serialNO().value_or(""));
}

void ZkInfoF10Page::receiveArticle(const std::shared_ptr<ZkNetEvent>& event) {
    auto body = event->getMessageBody();
    auto answer = body ? ZkInfoSerialNoContent::initWithStream(body) : nullptr;
    // The order matters: first an answer, then a row, then the column, and only then is the text
    // read. If one fails, the widget is cleared but content_ keeps the last article.
    if (answer && answer->nextRow() && answer->isExistsColumn("vc_sub_content")) {
        content_ = answer->getSubContent();
        showText(content_);
    } else {
        detailWidget_->CleanF10DetailPageConent();
    }
}

bool ZkInfoF10Page::onNetResponse(const std::shared_ptr<ZkNetEvent>& event) {
    if (!event) return false;
    const int32_t id = event->getEventID();
    // getSecondMenuItemsEventId_ is 0 until categories are requested, so without this test an
    // event numbered 0 would pass as their answer.
    if (id == 0) return false;
    const bool ours = id == kEventIndex || id == kEventChapter || id == kEventTitles ||
                      id == kEventArticle || id == getSecondMenuItemsEventId_;
    if (!ours) return false;
    // A failed answer is still claimed with true, since it belongs to this page; the widget is
    // cleared and no receive method runs.
    if (event->getErrorNO() != 0) {
        detailWidget_->CleanF10DetailPageConent();
        // A failed page turn ends the pull's load.
        if (id == kEventTitles) tableView_->cancelPageTurn();
        return true;
    }
    switch (id) {
        case kEventIndex:
            receiveIndex(event);
            break;
        case kEventChapter:
            receiveChapterText(event);
            break;
        case kEventTitles:
            receiveTitles(event);
            break;
        case kEventArticle:
            receiveArticle(event);
            break;
        // Only the category id can get here, because every other id was matched above or turned
        // away by the test on ours. It is a runtime value and can't be a case label.
        default:
            receiveCategories(event);
            break;
    }
    return true;
}

void ZkInfoF10Page::tableCellSelectedWithItem(const std::shared_ptr<ZkInfoTitleModel>& item) {
    tableView_->displayDetailPage(item);
}

// The target is 0 for the trend item and 1 for the K-line item, and travels as "page_target".
void ZkInfoF10Page::postQuote(int32_t target) {
    zkopen::openSecurity(stockModel_, zkopen::kShowStockNoRecord,
                         {{"page_target", pf::Value(target)}});
}

void ZkInfoF10Page::quickOrder(int32_t type) {
    auto order = ZkEntrustInfo::init();
    order->setCode(ZkCodeInfo::initWithCode_AndType(stockModel_->code(), stockModel_->type()));
    order->setType(type);
    ZkTradeConfigration::enterFastEntrustWithEntrustInfo(order);
}

void ZkInfoF10Page::menuBar_clickedWithMenuID(ZkMenuBar*, uint32_t menuID) {
    // quickOrder dereferences the security, so a press on a page without one must end here.
    if (!stockModel_) return;
    switch (menuID) {
        case kMenuTrend:
            postQuote(0);
            break;
        case kMenuKline:
            postQuote(1);
            break;
        case kMenuBuy:
            quickOrder(ZkEntrustInfo::kBuy);
            break;
        case kMenuSell:
            quickOrder(ZkEntrustInfo::kSell);
            break;
        default:
            break;
    }
}

void ZkInfoF10Page::setFrame(const pf::Rect& rect) {
    ZkViewPage::setFrame(rect);
    // A frame can be set before build has made the views. The tabs are made last of the three, so
    // this one test covers them all.
    if (!secondMenu_) return;
    // A width of exactly 750 still counts as narrow, as in wide(). A width of 1024 gives a tab
    // offset of 4 and a content size of 1024 by 580; 750 gives 0 and 750 by 580.
    const bool isWide = rect.width() > 750;
    secondMenu_->ResizeTabsPosition(isWide ? 4 : 0);
    const pf::Size size{isWide ? 1024.0 : 750.0, 580};
    if (!detailWidget_->isHidden()) detailWidget_->adjustForContentSize(size);
    if (!tableView_->isHidden()) tableView_->adjustForContentSize(size);
}
