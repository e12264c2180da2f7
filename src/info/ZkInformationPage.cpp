/*
 * Drives the information screen through a chain of requests: categories first, then the titles of
 * one category, then the text of one title. The answers come back through one entry point and are
 * told apart by event ID. The categories fill the title bar, whose selection decides the layout:
 * with one level a list of titles beside the text, with more a category tree beside the list.
 * level_ steers most later steps, so it has to be set before a title is selected. First selections
 * are made by short timers, which read the state as it is when they fire.
 */
#include "info/ZkInformationPage.h"

#include <cmath>

#include "config/ZkConfigration.h"
#include "frame/ZkComponentFactory.h"
#include "net/ZkInfoPackets.h"
#include "net/ZkNetEvent.h"
#include "net/ZkNetworkController.h"
#include "platform/base/Text.h"
#include "platform/gfx/Graphics.h"
#include "platform/ui/Window.h"

namespace {

// Built with the program's static objects; it hands over the class name and the function that
// makes the page, so nothing else in here has to call it.
const ZkComponentClassRegistrar kRegistrar(ZkInformationPage::kClassName,
                                           ZkInformationPage::kCreator,
                                           &ZkInformationPage::createInformationPage);

pf::Color colour(const char* text) {
    return ZkConfigration::uiColorFromString(text);
}

}  // namespace

// --- ZkTitleBar --------------------------------------------------------------------------------

std::shared_ptr<ZkTitleBar> ZkTitleBar::initWithFrame(const pf::Rect& frame) {
    return std::make_shared<ZkTitleBar>(frame);
}

// Replaces the titles with new ones and leaves none selected; setCurIndex has to follow for that.
// The width goes into the scrollable size, and anything under 1 means the default, while each
// button is as wide as its own text plus 16.
void ZkTitleBar::showColumnsWithTitles_ofWidth(const ZkInfoCategoryModel::List& categories,
                                               double width) {
    if (width < 1) width = kDefaultWidth;
    for (const auto& old : buttons_) old->removeFromSuperview();
    buttons_.clear();
    // No title is current, so titleSelected has no old button to set back on the next selection.
    curIndex_ = -1;
    lastIndex_ = -1;
    iItemCount_ = static_cast<int32_t>(categories.size());
    setContentSize({static_cast<double>(categories.size()) * width, frame().height()});
    setBackgroundColor(pf::Color::patternImage(ZkConfigration::getImgFile("zixuntop1")));
    setShowsHorizontalScrollIndicator(false);
    setShowsVerticalScrollIndicator(false);
    const pf::Font measure = pf::Font::fontWithName_size("STHeitiSC-Medium", 16);
    std::weak_ptr<ZkTitleBar> weak = std::static_pointer_cast<ZkTitleBar>(shared_from_this());
    double x = 0;
    for (size_t i = 0; i < categories.size(); ++i) {
        const std::string& name = categories[i]->serviceName();
        auto button = pf::Button::buttonWithType(pf::ButtonType::Custom);
        // Tags start at 1 because 0 is what a view without a tag has; titleSelected takes the 1
        // off again.
        button->setTag(static_cast<int>(i) + 1);
        button->setTitle_forState(name, pf::ControlStateNormal);
        button->titleLabel()->setFont(ZkConfigration::systemFontOfSize(16));
        button->setTitleColor_forState(colour("#d4d4d4"), pf::ControlStateNormal);
        button->setBackgroundImage_forState(ZkConfigration::getImgFile("zixuntop_selected"),
                                            pf::ControlStateHighlighted);
        button->addTarget_action_forControlEvents(
            weak,
            [weak](pf::Control& sender, const pf::TouchEvent*) {
                if (auto me = weak.lock()) me->titleSelected(static_cast<pf::Button&>(sender));
            },
            pf::ControlEventTouchUpInside);
        const double w = pf::textmetrics::sizeWithFont(name, measure).width + 16;
        button->setFrame({x, (frame().height() - kButtonHeight) / 2, w, kButtonHeight});
        // The next button starts on a whole point: a text 47.5 wide gives a button of 63.5 and a
        // next x of 63.
        x = std::trunc(x + w);
        addSubview(button);
        buttons_.push_back(button);
    }
}

// Runs for taps and for setCurIndex alike. The old title is set back before the new one is
// painted, so choosing the current title again leaves it painted, and the listener is told once
// more.
void ZkTitleBar::titleSelected(pf::Button& button) {
    auto old = viewWithTag(curIndex_ + 1);
    // With nothing selected the tag looked for is 0, which can match the bar itself or a view that
    // is no title button.
    if (old && old.get() != this) {
        if (auto previous = std::dynamic_pointer_cast<pf::Button>(old)) {
            previous->setBackgroundImage_forState(nullptr, pf::ControlStateHighlighted);
            previous->setBackgroundImage_forState(nullptr, pf::ControlStateNormal);
            previous->setTitleColor_forState(colour("#d4d4d4"), pf::ControlStateNormal);
        }
    }
    button.setBackgroundImage_forState(ZkConfigration::getImgFile("zixuntop_selected"),
                                       pf::ControlStateNormal);
    // The grey of the other titles does not read on the selected tab's blue.
    button.setTitleColor_forState(pf::Color::white(1), pf::ControlStateNormal);
    // Both indices move before the listener is called, so it already sees the new selection.
    lastIndex_ = curIndex_;
    curIndex_ = button.tag() - 1;
    if (auto listener = titleClickDelegate_.lock()) listener->titleClicked(button.tag() - 1);
}

// Has the full effect of a tap, the call to the listener included. An index out of range is
// ignored, so an empty bar tells nobody.
void ZkTitleBar::setCurIndex(int32_t index) {
    if (index < 0 || index >= iItemCount_) return;
    if (static_cast<size_t>(index) < buttons_.size()) titleSelected(*buttons_[index]);
}

// --- ZkInformationPage -------------------------------------------------------------------------

ZkInformationPage::ZkInformationPage() {
    setNavigationStatus(1);
    setMenuStatus(2);
}

ZkInformationPage::~ZkInformationPage() {
    // Stops selections still waiting. Their handlers hold the page weakly, so they don't keep it
    // from getting here.
    for (const auto& timer : timers_) timer->invalidate();
}

std::shared_ptr<ZkInformationPage> ZkInformationPage::init() {
    auto page = std::make_shared<ZkInformationPage>();
    // build() sets the page as delegate of its parts through shared_from_this(), which needs the
    // owning pointer made above.
    page->build();
    return page;
}

std::shared_ptr<ZkInformationPage> ZkInformationPage::createInformationPage(const pf::Value&) {
    auto page = init();
    page->setTitle(kTitle);
    return page;
}

// The tree, the list and the detail panel are made here but not put on the page; titleClicked adds
// those its layout needs.
void ZkInformationPage::build() {
    auto self = std::static_pointer_cast<ZkInformationPage>(shared_from_this());
    titleBar_ = ZkTitleBar::initWithFrame({0, 0, 1024, 62});
    titleBar_->setTitleClickDelegate(std::static_pointer_cast<ZkTitleClickDelegate>(self));
    addSubview(titleBar_);

    treeView_ = ZkInformationMenuTreeView::initWithFrame();
    treeView_->setDelegate(std::static_pointer_cast<testDelegate>(self));

    containerView_ = ZkInformationPageContainer::initWithFrame();
    containerView_->setPageContainerDelegate(
        std::static_pointer_cast<ZkInformationPageContainerDelegaete>(self));
    containerView_->setBackgroundColor(colour("#ececec"));

    // Below the title bar, as tall as the lists beside it: at the page's full height its zoom bar
    // stood past the bottom of the screen.
    detailWidget_ = ZkInformationDetailWidget::initWithFrame({281, 58, 744, 630});
    detailWidget_->setBackgroundColor(colour("#ECECEC"));

    verlineImageView_ = pf::ImageView::withFrame({280, 58, 2, 630});
    verlineImageView_->setImage(ZkConfigration::getImgFile("line_zixunlist_gray"));
    addSubview(verlineImageView_);

    setBackgroundColor(colour("#ececec"));
}

void ZkInformationPage::componentDidDisplay() {
    submit();
}

void ZkInformationPage::componentDidDisappear() {
    ZkNetworkController::removeNetworkListener(this);
}

// Off screen nothing is asked for, as componentDidDisplay will do so when the page is shown.
bool ZkInformationPage::updateWithParams(const pf::Value::Dictionary&) {
    if (window()) submit();
    return true;
}

// Start of the request chain. Without a network the user gets a message and what is on the page
// stays.
void ZkInformationPage::submit() {
    if (!ZkNetworkController::isNetWorkAvailable()) {
        ZkConfigration::MessageBox(kNoNetwork);
        return;
    }
    getInfoCategoryWithServiceSite(kServiceSite);
}

// The ID has to be on the event before it is sent, because onNetResponse sorts the answers by it.
bool ZkInformationPage::send(const std::shared_ptr<ZkNetEvent>& event, int32_t eventId) {
    event->setEventID(eventId);
    return sendRequest_Delegate(event);
}

void ZkInformationPage::getInfoCategoryWithServiceSite(const std::string& site) {
    auto packet = ZkInfoCategory::init();
    packet->setServiceSite(site);
    packet->setQueryType("1");
    send(ZkNetEvent::initWithPacketObject(packet.get()), kEventCategories);
}

// The service number goes into both number fields. Without a position that field is left unset.
void ZkInformationPage::sendTitles(const std::string& serviceNO,
                                   const std::optional<std::string>& position) {
    auto packet = ZkInfoTitle::init();
    packet->setLServiceNO(serviceNO);
    packet->setVCServiceNO(serviceNO);
    if (position) packet->setPosition(*position);
    packet->setRequestNum(kRequestRows);
    send(ZkNetEvent::initWithPacketObject(packet.get()), kEventTitles);
}

void ZkInformationPage::getInfoTitle(const std::string& serviceNO) {
    // Kept for getInformaitionTitles, which asks for further pages of the same category.
    serverNO_ = serviceNO;
    // Another category starts on its own first page, not on the page the last one was left at.
    containerView_->resetPaging();
    pageTurn_ = false;
    sendTitles(serviceNO, std::string("0"));
}

// Asks for another page of the current category from the position the list gives. The flag lets
// onNetResponse take the list back if the request fails.
void ZkInformationPage::getInformaitionTitles() {
    pageTurn_ = true;
    sendTitles(serverNO_, containerView_->positonInfo());
}

void ZkInformationPage::getInfoDetailContent(const std::string& serialNO) {
    auto packet = ZkInfoSerialNoContent::init();
    packet->setSerialNO(pf::text::intValue(serialNO));
    send(ZkNetEvent::initWithPacketObject(packet.get()), kEventContent);
}

// Returns false for a missing event or an answer with an error. Events with other IDs are left
// alone and give true.
bool ZkInformationPage::onNetResponse(const std::shared_ptr<ZkNetEvent>& event) {
    if (!event) return false;
    const int32_t id = event->getEventID();
    const bool ours = id == kEventCategories || id == kEventTitles || id == kEventContent;
    if (!ours) return true;
    if (event->getErrorNO() != 0) {
        ZkConfigration::MessageBox(event->getErrorInfo());
        // A failed page turn goes back to the page shown, so that the next pull starts again.
        if (id == kEventTitles && pageTurn_) containerView_->cancelPageTurn();
        return false;
    }
    if (id == kEventCategories) {
        receiveCategories(event);
    } else if (id == kEventTitles) {
        receiveTitles(event);
    } else {
        receiveContent(event);
    }
    return true;
}

void ZkInformationPage::receiveCategories(const std::shared_ptr<ZkNetEvent>& event) {
    auto body = event->getMessageBody();
    // Without a body the present titles and categories stay.
    if (!body) return;
    auto answer = ZkInfoCategory::initWithStream(body);
    int32_t longest = 0, shortest = 0;
    categoryArray_ = ZkInfoCategoryModel::getDataFromPacket_maxSubLength_seviceSiteLen(
        *answer, &longest, &shortest);
    // Site codes grow by one character a level, so a longest code of 5 and a shortest of 3 make 3
    // levels.
    level_ = longest - shortest + 1;
    titleBar_->showColumnsWithTitles_ofWidth(categoryArray_, 0);
    // Leads straight to titleClicked(0), which reads categoryArray_ and level_, so both have to be
    // set by now.
    titleBar_->setCurIndex(0);
}

// Picks the layout for a title. A category with a level of its own overrides level_; with 0 the
// value stays as it was. Neither layout takes the other's views off; each lays its own over the
// same area.
void ZkInformationPage::titleClicked(int32_t index) {
    if (index < 0 || static_cast<size_t>(index) >= categoryArray_.size()) return;
    auto category = categoryArray_[static_cast<size_t>(index)];
    if (category->level() != 0) level_ = category->level();
    if (level_ == 1) {
        getInfoTitle(category->serviceNO());
        containerView_->setFrame({0, 58, 280, 630});
        addSubview(containerView_);
        addSubview(detailWidget_);
        return;
    }
    if (level_ < 2) return;
    // The same shared object is emptied and refilled, so the tree view sees the new groups.
    dicArrayTemp_->clear();
    for (const auto& sub : category->subCategory()) {
        // The tree tells heads from children by this flag. Clearing the mark closes groups left
        // open on an earlier visit, since the nodes are shared with categoryArray_.
        sub->setLeftMainMenu(true);
        sub->setMarked(false);
        ZkInformationMenuTreeView::Group group{sub};
        // With two levels a group is its head alone, and a tap on the head asks for its titles.
        if (level_ >= 3) {
            for (const auto& child : sub->subCategory()) group.push_back(child);
        }
        dicArrayTemp_->push_back(std::move(group));
    }
    treeView_->setDicArray(dicArrayTemp_);
    if (!dicArrayTemp_->empty() && !dicArrayTemp_->front().front()->subCategory().empty()) {
        // Opens the first group, so that performDidSelected finds its first child in row 1.
        dicArrayTemp_->front().front()->setMarked(true);
    }
    // Has to come after the marks are set and before reloadData, since it builds the rows the
    // table reads.
    treeView_->readPlistToArray();
    treeView_->setFrame({0, 58, 280, 630});
    treeView_->setBackgroundColor(pf::Color::clear());
    addSubview(treeView_);
    treeView_->menuTable()->reloadData();
    if (!treeView_->itemArray().empty()) {
        scheduleSelection();
    } else {
        // With no row to select, no titles will be asked for, so those of the previous category
        // are cleared here.
        containerView_->setItemArray({});
    }
    containerView_->setFrame({280, 58, 744, 630});
    containerView_->setShowStyle(1);
    addSubview(containerView_);
}

// Selects the first entry after kSelectDelay instead of at once. A new call doesn't cancel an
// earlier one, so several may be waiting.
void ZkInformationPage::scheduleSelection() {
    std::weak_ptr<ZkInformationPage> weak =
        std::static_pointer_cast<ZkInformationPage>(shared_from_this());
    timers_.push_back(pf::Timer::scheduled(kSelectDelay, false, [weak](pf::Timer& timer) {
        auto me = weak.lock();
        if (!me) return;
        // A timer that has fired takes itself out, so timers_ holds just those the destructor
        // still has to stop.
        std::erase_if(me->timers_, [&](const auto& t) { return t.get() == &timer; });
        me->performDidSelected();
    }));
}

// With one level the first title is selected, otherwise a row of the tree. If the first head has
// children it is already open, and focusing row 0 would close it, so row 1, its first child, is
// taken.
void ZkInformationPage::performDidSelected() {
    if (level_ == 1) {
        containerView_->setFocusIndex(0);
        return;
    }
    int32_t row = 0;
    if (!dicArrayTemp_->empty() && !dicArrayTemp_->front().empty() &&
        !dicArrayTemp_->front().front()->subCategory().empty()) {
        row = 1;
    }
    treeView_->setFocusIndex(row);
}

void ZkInformationPage::tableRowDidSelectWithTitle(const std::string& serviceNO) {
    // A row with this text as its number starts no request.
    if (serviceNO == "lastString") return;
    getInfoTitle(serviceNO);
}

void ZkInformationPage::receiveTitles(const std::shared_ptr<ZkNetEvent>& event) {
    const auto rows = ZkInformationPageContainer::rowsOfTitles(*event);
    // The answer is here, so there is no page turn left to take back.
    pageTurn_ = false;
    containerView_->fillPage(rows);
    // With one level the text stands beside the list, so the first title is opened at once, or the
    // panel is emptied when there are no titles. In the other layout it waits for the user to
    // choose.
    if (level_ == 1) {
        if (!containerView_->itemArray().empty()) {
            scheduleSelection();
        } else {
            detailWidget_->CleanDetailPageContent();
        }
    }
}

void ZkInformationPage::tableCellSelectedWithItem(const std::shared_ptr<ZkInfoTitleModel>& item) {
    if (!item) return;
    if (level_ == 1) {
        // Title and date come from the list row and wait in detailData_; receiveContent adds the
        // text when it arrives.
        detailData_->setTitle(item->title());
        detailData_->setDate(item->date());
        getInfoDetailContent(item->serialNO().value_or(""));
        return;
    }
    // With more levels there is no panel beside the list, so the container shows the text itself.
    containerView_->displayDetailPage(item);
}

void ZkInformationPage::receiveContent(const std::shared_ptr<ZkNetEvent>& event) {
    auto body = event->getMessageBody();
    if (!body) return;
    auto answer = ZkInfoSerialNoContent::initWithStream(body);
    // nextRow() has to succeed before a column is read. Without a row or the text column the panel
    // keeps what it shows.
    if (!answer->nextRow() || !answer->isExistsColumn("vc_sub_content")) return;
    detailData_->setContent(answer->getSubContent());
    detailData_->setType(ZkDetailPageData::kTypeInformationCentre);
    // Handed over last, when title, date, text and type are all in detailData_.
    detailWidget_->SetDetailPageConent({{"pageData", pf::Value(detailData_)}});
}
