/*
 * Loads the sub-categories of a menu record and, where there are none, its titles a page at a
 * time, and shows either list as table rows. viewDidDisplay starts the chain: a changed menu sends
 * the category request, and its reply leads to displayMenuNameList or to getInformationTitle.
 * onNetResponse tells replies apart by the event ids stored before sending. Paging rests on the
 * cursors of a page record: the reply for page n stores under key n where page n + 1 starts, so
 * page n is requested with key n - 1. A touched row sends a message that carries its data or a new
 * page.
 */
#include "info/ZkInformationTableView.h"

#include <cstdio>
#include <ctime>

#include "config/ZkConfigration.h"
#include "frame/ZkComponentFactory.h"
#include "frame/ZkMessageCenter.h"
#include "net/ZkInfoPackets.h"
#include "net/ZkNetEvent.h"
#include "net/ZkNetworkController.h"
#include "platform/base/Clock.h"
#include "platform/base/Text.h"

namespace {

constexpr uint32_t kMsgAddPage = 2003;
constexpr uint32_t kMsgInfoDetail = 2017;

pf::Color colour(const char* text) {
    return ZkConfigration::uiColorFromString(text);
}

// The frame starts empty, so a label made here needs a setFrame from its cell before it can be
// seen.
std::shared_ptr<pf::Label> label(double size, const char* textColour) {
    auto l = pf::Label::withFrame({});
    l->setFont(ZkConfigration::systemFontOfSize(size));
    l->setTextColor(colour(textColour));
    l->setBackgroundColor(pf::Color::clear());
    return l;
}

// The length check keeps substr from throwing on a start beyond the end of a short text. Whatever
// follows the eighth character is dropped: "1234567890" with "-" gives "1234-56-78". Nothing
// checks that the characters are digits.
std::string joined(const std::string& text, const char* separator) {
    if (text.size() < 8) return text;
    return text.substr(0, 4) + separator + text.substr(4, 2) + separator + text.substr(6, 2);
}

}  // namespace

// --- Records ---------------------------------------------------------------------------------

std::string ZkInformationTitleCellData::changeDateFormat(const std::optional<std::string>& text) {
    if (!text || text->empty()) return "----";
    return joined(*text, "-");
}

std::string ZkInformationF10DetailCellData::changeDateFormat(const std::string& text) {
    return joined(text, "/");
}

// --- ZkInformationTitleCell ------------------------------------------------------------------

std::shared_ptr<ZkInformationTitleCell> ZkInformationTitleCell::initWithStyle_reuseIdentifier(
    pf::TableViewCellStyle style, const std::string& identifier) {
    auto cell = std::make_shared<ZkInformationTitleCell>(style, identifier);
    cell->build();
    return cell;
}

// Runs once for a cell, from the factory above; refresh then fills and places the labels whenever
// the cell is given other data. The frame comes first because the divider and the highlight take
// their sizes from it.
void ZkInformationTitleCell::build() {
    const pf::Rect f = frame();
    setFrame({f.minX(), f.minY(), 724, 46});
    setBackgroundColor(pf::Color::clear());
    titleLabel_ = label(18, "#ffffff");
    titleLabel_->setTag(10000);
    commentLabel_ = label(12, "#566e7a");
    commentLabel_->setTag(10000);
    dateLabel_ = label(12, "#f0f0f0");
    dateLabel_->setTag(10001);
    arrowImage_ = pf::ImageView::withImage(ZkConfigration::getImgFile("arrow_right1"));
    newImage_ = pf::ImageView::withFrame({});
    newImage_->setTag(10002);
    for (const auto& v : std::vector<std::shared_ptr<pf::View>>{titleLabel_, commentLabel_,
                                                                dateLabel_, arrowImage_, newImage_})
        contentView()->addSubview(v);
    // Starts at y 44 and is 2 high, so it ends on the lower edge of the 46 high cell; its width is
    // 724 + 4 = 728.
    auto line = pf::ImageView::withFrame({1, 44, frame().width() + 4, 2});
    line->setImage(ZkConfigration::getImgFile("line_zixun"));
    contentView()->addSubview(line);
    auto selected = pf::View::withFrame({});
    selected->setBackgroundColor(pf::Color::clear());
    // The height is 46 - 2 = 44, which keeps the highlight as tall as the part of the cell above
    // the divider.
    auto image =
        pf::ImageView::withFrame({1, frame().minY(), frame().width(), frame().height() - 2});
    image->setImage(ZkConfigration::getImgFile("home_zixun_selected"));
    selected->addSubview(image);
    setSelectedBackgroundView(selected);
}

// Everything is hidden first, and the chosen layout shows what it uses. A reused cell whose new
// data is null therefore stays blank instead of showing the row it held before.
void ZkInformationTitleCell::refresh() {
    for (const auto& v : std::vector<std::shared_ptr<pf::View>>{titleLabel_, commentLabel_,
                                                                dateLabel_, arrowImage_, newImage_})
        v->setHidden(true);
    if (!data_) return;
    titleLabel_->setText(data_->title.value_or(""));
    dateLabel_->setText(data_->date.value_or(""));
    commentLabel_->setText(data_->comment.value_or(""));
    // A missing comment and an empty one are treated alike. Rows built by receiveInformationTitle
    // set no comment and so take layoutType_1.
    if (data_->comment.value_or("").empty()) {
        layoutType_1();
    } else {
        layoutType_2();
    }
}

// Picks a layout by number without looking at the data; a value other than 0 or 1 leaves the cell
// as it is.
void ZkInformationTitleCell::layoutPosition(int32_t position) {
    if (position == 0) layoutType_1();
    if (position == 1) layoutType_2();
}

// Layout without a comment: the title is centred in the 46 high cell (7 + 32 + 7). Date and arrow
// share the right edge 650 + 65 = 691 + 24 = 715. The colours are set again because a reused cell
// may still have those of layoutType_2.
void ZkInformationTitleCell::layoutType_1() {
    titleLabel_->setFrame({10, 7, 606, 32});
    titleLabel_->setTextColor(colour("#ffffff"));
    dateLabel_->setFrame({650, 28, 65, 16});
    dateLabel_->setTextColor(colour("#f0f0f0"));
    commentLabel_->setFrame({10, 28, 606, 16});
    commentLabel_->setText("");
    commentLabel_->setHidden(true);
    arrowImage_->setFrame({691, 6, 24, 24});
    for (const auto& v :
         std::vector<std::shared_ptr<pf::View>>{titleLabel_, dateLabel_, arrowImage_, newImage_})
        v->setHidden(false);
}

// Layout with a comment: the title moves up to y 4 and the comment takes the strip from y 28. Date
// and arrow now end at 635 + 65 = 676 + 24 = 700. The comment text is not touched here, so after
// layoutType_1 has cleared it, it stays empty until refresh sets it again.
void ZkInformationTitleCell::layoutType_2() {
    titleLabel_->setFrame({10, 4, 606, 32});
    titleLabel_->setTextColor(colour("#898989"));
    dateLabel_->setFrame({635, 28, 65, 16});
    dateLabel_->setTextColor(colour("#595959"));
    commentLabel_->setFrame({10, 28, 606, 16});
    arrowImage_->setFrame({676, 6, 24, 24});
    for (const auto& v : std::vector<std::shared_ptr<pf::View>>{titleLabel_, commentLabel_,
                                                                dateLabel_, arrowImage_, newImage_})
        v->setHidden(false);
}

// tm_year counts from 1900 and tm_mon from 0, hence the two additions: 100 and 0 print as 2000/01.
// localtime_r fills the caller's struct, not a static one shared with other callers.
std::string ZkInformationTitleCell::getCurrentDate() {
    const auto now = static_cast<std::time_t>(pf::now());
    std::tm local{};
    localtime_r(&now, &local);
    char text[40];
    std::snprintf(text, sizeof text, "%04d/%02d/%02d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday);
    return text;
}

// Fields that the row lacks are left out of the message, so its receiver has to cope with absent
// keys. "date" is sent as the row shows it, already formatted, which can be "----".
void ZkInformationTitleCell::displayDetailPage() {
    if (!data_) return;
    auto message = ZkMessage::create(kMsgInfoDetail);
    if (data_->serialNO) message->params()["serialNO"] = pf::Value(*data_->serialNO);
    if (data_->date) message->params()["date"] = pf::Value(*data_->date);
    if (data_->title) message->params()["contentTitle"] = pf::Value(*data_->title);
    ZkMessageCenter::postMessage(message);
}

// --- ZkInformationMenuCell -------------------------------------------------------------------

std::shared_ptr<ZkInformationMenuCell> ZkInformationMenuCell::initWithStyle_reuseIdentifier(
    pf::TableViewCellStyle style, const std::string& identifier) {
    auto cell = std::make_shared<ZkInformationMenuCell>(style, identifier);
    cell->build();
    return cell;
}

void ZkInformationMenuCell::build() {
    const pf::Rect f = frame();
    setFrame({f.minX(), f.minY(), f.width(), 44});
    setBackgroundColor(pf::Color::clear());
    titleLabel_ = label(16, "#1861b1");
    titleLabel_->setFrame({10, 1, 300, 42});
    contentView()->addSubview(titleLabel_);
    auto line = pf::ImageView::withFrame({0, 43, 320, 1});
    line->setImage(ZkConfigration::getImgFile("line_zhishu"));
    contentView()->addSubview(line);
}

// Writes an empty text when there is no record, so that a reused cell doesn't keep the name of its
// former row.
void ZkInformationMenuCell::refresh() {
    titleLabel_->setText(data_ && data_->item ? data_->item->serviceName() : std::string());
}

void ZkInformationMenuCell::displayDetailPage() {
    if (!data_ || !data_->item) return;
    // The page receives the menu record as a creation parameter. It has to exist before the
    // message is built, because the message carries the page itself.
    auto page = ZkComponentFactory::createAndRegComponent_withParam_ID(
        "informationListPage",
        pf::Value(pf::Value::Dictionary{{"menuItem", pf::Value(data_->item)}}),
        "informationListPage");
    // Without a page registered under that name there is nothing to show.
    if (!page) return;
    auto message = ZkMessage::create(kMsgAddPage);
    message->params()["targetpage"] = pf::Value(page);
    ZkMessageCenter::sendMessage(message);
}

// --- ZkInformationTableView ------------------------------------------------------------------

ZkInformationTableView::~ZkInformationTableView() {
    // The cast picks the listener part of this object, whose address can differ from that of the
    // whole table because of the multiple inheritance. A raw pointer is used since no shared
    // pointer to the object can be obtained during destruction.
    ZkNetworkController::removeNetworkListener(static_cast<const ZkNetworkListener*>(this));
}

std::shared_ptr<ZkInformationTableView> ZkInformationTableView::self() {
    return std::static_pointer_cast<ZkInformationTableView>(shared_from_this());
}

// The setup is done here and not in the constructor because the delegate and the listener are
// passed as shared pointers to the table, which exist only once make_shared has returned.
std::shared_ptr<ZkInformationTableView> ZkInformationTableView::initWithFrame(
    const pf::Rect& frame) {
    auto table = std::make_shared<ZkInformationTableView>(frame);
    table->attachAsOwnDataSourceAndDelegate();
    table->setZkDelegate(std::static_pointer_cast<ZkTableViewOneDelegate>(table));
    table->setMultiPages(true);
    table->setGettingData(false);
    table->setBackgroundColor(pf::Color::clear());
    table->setSeparatorStyle(pf::TableViewCellSeparatorStyle::None);
    ZkNetworkController::addNetworkListener(std::static_pointer_cast<ZkNetworkListener>(table));
    return table;
}

// Indexes have to be registered in order from 0: with two records present, 2 is accepted and 3 is
// ignored. A negative index turns into a huge unsigned number and is ignored too. Registering an
// index again keeps its saved page.
void ZkInformationTableView::setPageIndexWithItemIndex(int32_t index) {
    if (static_cast<uint32_t>(index) > positionInfoWithItem_.size()) return;
    const std::string key = std::to_string(index);
    if (positionInfoWithItem_.count(key)) return;
    positionInfoWithItem_[key] = std::make_shared<PageRecord>(PageRecord{{"CurrentPage", "0"}});
}

void ZkInformationTableView::setMenuItem_AndIndex(
    const std::shared_ptr<ZkInformationMenuItem>& record, int32_t index) {
    // Compares the pointers, not their contents. The same record under another index changes
    // nothing, currentIndex_ included.
    if (record == menuItem_) return;
    // Saves the page of the menu being left, which must happen before the members below are
    // overwritten. The record is also put back into the map, because the index may have been
    // registered after the menu was chosen; the blank record made then is replaced by the one in
    // use.
    if (positionWithPages_ && positionInfoWithItem_.count(std::to_string(currentIndex_))) {
        (*positionWithPages_)["CurrentPage"] = std::to_string(currentPage_);
        positionInfoWithItem_[std::to_string(currentIndex_)] = positionWithPages_;
    }
    menuItem_ = record;
    menuChanged_ = true;
    // A menu without a registered page record still pages: its cursors live in a record of its
    // own until the menu changes.
    positionWithPages_ = std::make_shared<PageRecord>(PageRecord{{"CurrentPage", "0"}});
    positonInfo_.reset();
    currentPage_ = 0;
    // The cast also rules out negative indexes, which become larger than the map can be.
    if (static_cast<uint32_t>(index) < positionInfoWithItem_.size()) {
        auto it = positionInfoWithItem_.find(std::to_string(index));
        if (it != positionInfoWithItem_.end()) {
            positionWithPages_ = it->second;
            // Restores the place in the list. A saved "CurrentPage" of 3 makes currentPage_ 3, and
            // the cursor under "2" is where that page starts. Page 0 needs no cursor.
            currentPage_ = pf::text::intValue((*positionWithPages_)["CurrentPage"]);
            if (currentPage_ > 0) {
                auto cursor = positionWithPages_->find(std::to_string(currentPage_ - 1));
                if (cursor != positionWithPages_->end()) positonInfo_ = cursor->second;
            }
        }
    }
    currentIndex_ = index;
}

// Chooses a menu whose paging is not kept: it always starts on page 0 with a fresh record. Unlike
// setMenuItem_AndIndex, it doesn't save the page of the menu being left, though cursors already
// stored in a registered record remain there.
void ZkInformationTableView::setMenuItem(const std::shared_ptr<ZkInformationMenuItem>& record) {
    if (record == menuItem_) return;
    menuItem_ = record;
    menuChanged_ = true;
    positionWithPages_ = std::make_shared<PageRecord>(PageRecord{{"CurrentPage", "0"}});
    currentPage_ = 0;
    positonInfo_.reset();
    // No index: leaving this menu saves its page under none.
    currentIndex_ = -1;
}

// After a menu change the categories are asked for first, since their reply decides which list is
// shown. Otherwise a menu list is rebuilt from memory, while titles are requested again from the
// current cursor, which brings back the same page.
void ZkInformationTableView::viewDidDisplay() {
    if (menuChanged_) {
        getInformationMenu();
    } else if (tableType_ == 1) {
        displayMenuNameList();
    } else {
        getInformationTitle();
    }
}

// Takes effect with the next title request, so call it before viewDidDisplay. With several pages
// one of the `count` rows is held back: 9 shows at most 8.
void ZkInformationTableView::setCount_andOnlyOnePage(int32_t count, bool onlyOnePage) {
    count_ = count;
    onlyOnePage_ = onlyOnePage;
}

void ZkInformationTableView::getInformationMenu() {
    if (!menuItem_) return;
    auto packet = ZkInfoCategory::init();
    packet->setServiceSite(menuItem_->serviceSite());
    auto event = ZkNetEvent::initWithPacketObject(packet.get());
    // Stored before sending, so that onNetResponse can match the reply however early it comes.
    getInformationMenuEventId_ = event->getEventID();
    ZkNetworkController::sendRequest_Delegate(event,
                                              std::static_pointer_cast<ZkNetworkListener>(self()));
}

// Turns the reply into the list of direct sub-categories. If none is left, the menu is an end
// point and its titles are requested instead. A reply without a body counts as having none.
void ZkInformationTableView::receiveInformationMenu(const std::shared_ptr<ZkNetEvent>& event) {
    menuItemArray_.clear();
    const size_t parentLength = menuItem_ ? menuItem_->serviceSite().size() : 0;
    if (auto body = event->getMessageBody()) {
        auto answer = ZkInfoCategory::initWithStream(body);
        while (answer->nextRow()) {
            const std::string site = answer->getServiceSite();
            const std::string name = answer->getServiceName();
            // A direct child's site is one character longer than the parent's: under "A", "AB" is
            // kept while "A" and "ABC" are skipped. Only the length is compared, not the leading
            // characters. Rows without a site or a name are dropped.
            if (site.empty() || name.empty() || site.size() != parentLength + 1) continue;
            auto item = ZkInformationMenuItem::create();
            item->setServiceSite(site);
            item->setServiceName(name);
            if (answer->isExistsColumn("l_service_no")) item->setServiceNO(answer->getServiceNo());
            item->setParentServiceSite(site.substr(0, site.size() - 1));
            menuItemArray_.push_back(item);
        }
    }
    if (!menuItemArray_.empty()) {
        tableType_ = 1;
        setMultiPages(false);
        setGettingData(false);
        displayMenuNameList();
    } else {
        tableType_ = 0;
        setMultiPages(!onlyOnePage_);
        setGettingData(false);
        getInformationTitle();
    }
    // Cleared here and not when the request is sent, so a display before the reply, or after a
    // failed request, asks for the categories again.
    menuChanged_ = false;
}

// Wraps the stored records into new row objects without a request; this is what makes showing the
// menu list again cheap.
void ZkInformationTableView::displayMenuNameList() {
    tableItemArray_.clear();
    for (const auto& item : menuItemArray_) {
        auto data = std::make_shared<ZkInformationMenuCellData>();
        data->item = item;
        tableItemArray_.push_back(data);
    }
    reloadData();
}

void ZkInformationTableView::getInformationTitle() {
    // Without a network the rows on screen and the id of an earlier request are left untouched.
    if (!ZkNetworkController::isNetWorkAvailable()) return;
    // From here on a late reply to an earlier title request no longer matches and can't overwrite
    // the newer list.
    getInformationTitleEventId_ = -1;
    // Titles are looked up by service number; without one there is nothing to ask for, so the list
    // is emptied.
    if (!menuItem_ || menuItem_->serviceNO().empty()) {
        tableItemArray_.clear();
        reloadData();
        return;
    }
    auto packet = ZkInfoTitle::init();
    packet->setLServiceNO(menuItem_->serviceNO());
    packet->setVCServiceNO(menuItem_->serviceNO());
    // No cursor, as on page 0 after a menu change, means that the request carries no position.
    if (positonInfo_) packet->setPosition(*positonInfo_);
    packet->setRequestNum(std::to_string(count_));
    auto event = ZkNetEvent::initWithPacketObject(packet.get());
    getInformationTitleEventId_ = event->getEventID();
    ZkNetworkController::sendRequest_Delegate(event,
                                              std::static_pointer_cast<ZkNetworkListener>(self()));
}

// Replaces the rows with the page received and stores the cursor for the page after it. A reply
// without a body empties the list.
void ZkInformationTableView::receiveInformationTitle(const std::shared_ptr<ZkNetEvent>& event) {
    tableItemArray_.clear();
    responeNum_ = 0;
    std::string cursor;
    if (auto body = event->getMessageBody()) {
        auto answer = ZkInfoTitle::initWithStream(body);
        // Keeps a column that the reply lacks (nullopt) apart from one that is present but empty.
        auto column = [&](const char* name) -> std::optional<std::string> {
            if (!answer->isExistsColumn(name)) return std::nullopt;
            return answer->getStringValue(name);
        };
        while (answer->nextRow()) {
            // One row more than a page shows is requested, to learn whether another page follows.
            // With count_ 9, the ninth row is counted but not shown, and willScrollToNextPage sees
            // 9 == 9; five rows are all shown and 5 != 9 ends the paging. The skip comes before
            // the cursor is read, so the next page begins with the held back row.
            if (!onlyOnePage_) {
                ++responeNum_;
                if (responeNum_ == count_) continue;
            }
            auto data = std::make_shared<ZkInformationTitleCellData>();
            data->title = column("vc_title");
            if (auto date = column("l_send_date")) {
                data->date = ZkInformationTitleCellData::changeDateFormat(date);
            }
            data->serialNO = column("l_serial_no");
            data->url = column("vc_http_url");
            data->source = column("vc_source");
            // The next page continues after the last row shown, so the cursor is that row's
            // position; the first row's would ask for most of this page again.
            if (auto position = column("vc_position_str"); position && !position->empty()) {
                cursor = *position;
            }
            tableItemArray_.push_back(data);
        }
    }
    // Stored under the page just received, where scrollToNextPage looks for it. A reply without
    // rows or positions writes no cursor.
    if (!tableItemArray_.empty() && !cursor.empty() && positionWithPages_) {
        (*positionWithPages_)[std::to_string(currentPage_)] = cursor;
    }
    reloadData();
    setGettingData(false);
}

// A reply with an error is left alone, so rows and page stay as they are. The check against -1
// keeps an event with that id from matching while no request has been made.
bool ZkInformationTableView::onNetResponse(const std::shared_ptr<ZkNetEvent>& event) {
    if (!event || event->getErrorNO() != 0) return false;
    const int32_t id = event->getEventID();
    if (id == getInformationTitleEventId_ && id != -1) {
        receiveInformationTitle(event);
        return true;
    }
    if (id == getInformationMenuEventId_ && id != -1) {
        receiveInformationMenu(event);
        return true;
    }
    return false;
}

// Going from page 2 to page 1 drops cursor "2", takes the start of page 1 from "0" and drops "1",
// which the coming reply stores anew. On the way to page 0 no cursor is set. The page isn't
// checked here: willScrollToPrePage has to be true first, or currentPage_ falls below 0.
bool ZkInformationTableView::scrollToPrePage() {
    if (positionWithPages_) positionWithPages_->erase(std::to_string(currentPage_));
    --currentPage_;
    positonInfo_.reset();
    if (currentPage_ > 0 && positionWithPages_) {
        auto it = positionWithPages_->find(std::to_string(currentPage_ - 1));
        if (it != positionWithPages_->end()) positonInfo_ = it->second;
    }
    if (positionWithPages_) positionWithPages_->erase(std::to_string(currentPage_));
    getInformationTitle();
    return true;
}

// The cursor is read under the old page number and only then is the number raised: leaving page 0
// uses "0" and requests page 1.
bool ZkInformationTableView::scrollToNextPage() {
    positonInfo_.reset();
    if (positionWithPages_) {
        auto it = positionWithPages_->find(std::to_string(currentPage_));
        if (it != positionWithPages_->end()) positonInfo_ = it->second;
    }
    ++currentPage_;
    getInformationTitle();
    return true;
}

// Needs a row already checked against tableItemArray_, as tableView_cellForRowAtIndexPath does.
std::shared_ptr<pf::TableViewCell> ZkInformationTableView::createInformationTitleCell(
    pf::TableView& tableView, size_t row) {
    auto cell = std::dynamic_pointer_cast<ZkInformationTitleCell>(
        tableView.dequeueReusableCellWithIdentifier(ZkInformationTitleCell::identifier()));
    if (!cell) {
        cell = ZkInformationTitleCell::initWithStyle_reuseIdentifier(
            pf::TableViewCellStyle::Default, ZkInformationTitleCell::identifier());
    }
    // Gives null for a row of the other kind, and refresh then draws a blank cell.
    auto data = std::dynamic_pointer_cast<ZkInformationTitleCellData>(tableItemArray_[row]);
    cell->setData(data);
    cell->setSelectionStyle(pf::TableViewCellSelectionStyle::Blue);
    cell->refresh();
    if (data) data->cell = cell;
    return cell;
}

std::shared_ptr<pf::TableViewCell> ZkInformationTableView::createInformationMenuCell(
    pf::TableView& tableView, size_t row) {
    auto cell = std::dynamic_pointer_cast<ZkInformationMenuCell>(
        tableView.dequeueReusableCellWithIdentifier(ZkInformationMenuCell::identifier()));
    if (!cell) {
        cell = ZkInformationMenuCell::initWithStyle_reuseIdentifier(
            pf::TableViewCellStyle::Default, ZkInformationMenuCell::identifier());
    }
    auto data = std::dynamic_pointer_cast<ZkInformationMenuCellData>(tableItemArray_[row]);
    cell->setData(data);
    cell->setSelectionStyle(pf::TableViewCellSelectionStyle::Blue);
    cell->refresh();
    if (data) data->cell = cell;
    return cell;
}

std::shared_ptr<pf::TableViewCell> ZkInformationTableView::tableView_cellForRowAtIndexPath(
    pf::TableView& tableView, const pf::IndexPath& path) {
    if (path.row >= 0 && static_cast<size_t>(path.row) < tableItemArray_.size()) {
        const auto row = static_cast<size_t>(path.row);
        return tableType_ == 1 ? createInformationMenuCell(tableView, row)
                               : createInformationTitleCell(tableView, row);
    }
    // A row outside the list still gets a cell, an empty one.
    return pf::TableViewCell::create(pf::TableViewCellStyle::Default, "default");
}

std::optional<double> ZkInformationTableView::tableView_heightForRowAtIndexPath(
    pf::TableView&, const pf::IndexPath&) {
    return tableType_ == 1 ? ZkInformationMenuCell::cellHeight()
                           : ZkInformationTitleCell::cellHeight();
}

void ZkInformationTableView::tableView_didSelectRowAtIndexPath(pf::TableView& tableView,
                                                               const pf::IndexPath& path) {
    if (tableView.isEditing() || path.row < 0 ||
        static_cast<size_t>(path.row) >= tableItemArray_.size()) {
        return;
    }
    // The casts also cover a null cell, in which case no message is sent.
    auto cell = tableView.cellForRowAtIndexPath(path);
    if (tableType_ == 1) {
        if (auto menu = std::dynamic_pointer_cast<ZkInformationMenuCell>(cell)) {
            menu->displayDetailPage();
            menu->setSelected(false);
        }
        return;
    }
    if (auto title = std::dynamic_pointer_cast<ZkInformationTitleCell>(cell)) {
        title->displayDetailPage();
    }
    tableView.deselectRowAtIndexPath_animated(path, false);
}
