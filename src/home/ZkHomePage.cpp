/*
 * Builds the home page's widgets, feeds them while the page is shown and quiets them when it goes.
 * A factory call leads to build, which lays out the widgets and fills the tabs according to the
 * configured app type. Display then sends the requests and applies the first tab, and the
 * marquee's answer returns through onNetResponse. Tab changes are resolved by button title through
 * tabsItemDic_ and end in showing, hiding or reloading the two lists that share one area.
 */
#include "home/ZkHomePage.h"

#include <atomic>

#include "config/ZkConfigration.h"
#include "config/ZkRequirementsConfig.h"
#include "frame/ZkComponentFactory.h"
#include "frame/ZkMessageCenter.h"
#include "home/ZkAdvertisementWidgets.h"
#include "home/ZkColumnBar.h"
#include "home/ZkFuturesMarketView.h"
#include "home/ZkHomeParts.h"
#include "home/ZkPageSwitchWidgets.h"
#include "home/ZkSelfStockTableView.h"
#include "info/ZkInformationMenuItem.h"
#include "info/ZkInformationTableView.h"
#include "net/ZkNetEvent.h"
#include "net/ZkNetworkController.h"
#include "trade/session/ZkTradeConfigration.h"

namespace {

// Constructed during static initialisation, it ties the class and creator names to createHomePage,
// so the page can be asked for by name.
const ZkComponentClassRegistrar kRegistrar(ZkHomePage::kClassName, ZkHomePage::kCreator,
                                           &ZkHomePage::createHomePage);

// True until the first page is built; shared by the pages of the process.
std::atomic<bool> gFirstPage{true};

}  // namespace

ZkHomePage::ZkHomePage() {
    setNavigationStatus(1);
    setMenuStatus(2);
    setPageCacheType(2);
}

ZkHomePage::~ZkHomePage() {
    // Covers a page destroyed without having disappeared first. The widgets are null if build
    // never ran, which the helper accepts.
    zkhome::stopStripAndMarquee(exponentScorll_.get(), marqueeView_.get());
}

void ZkHomePage::resetFirstPageForTesting() {
    gFirstPage = true;
}

// Building is kept out of the constructor because build needs shared_from_this, which works only
// once make_shared owns the page. Both names are ignored.
std::shared_ptr<ZkHomePage> ZkHomePage::initWithNibName_bundle(const std::string&,
                                                               const std::string&) {
    auto page = std::make_shared<ZkHomePage>();
    page->build();
    return page;
}

std::shared_ptr<ZkHomePage> ZkHomePage::createHomePage(const pf::Value&) {
    return initWithNibName_bundle();
}

void ZkHomePage::build() {
    // The cast chooses the view controller's shared_from_this; the result is then cast back down
    // to the page so it can serve as delegate.
    auto self = std::static_pointer_cast<ZkHomePage>(
        static_cast<pf::ViewController*>(this)->shared_from_this());
    contantView_ = pf::View::withFrame({0, 0, 1024, 748});
    contantView_->setBackgroundColor(pf::Color::patternImage(ZkConfigration::getImgFile("bgd")));

    myStockTableView_ = myStockTableView::initWithFrame({0, 0, 280, 660});
    contantView_->addSubview(myStockTableView_);

    exponentScorll_ = ZkPageSwitchWidgets::initWithScreenNum_splitScreenNum({280, 0, 747, 100}, 3);
    contantView_->addSubview(exponentScorll_);
    // Must follow the creation of the strip, which receives the tiles.
    addStockSubViews();

    auto adsFrame = pf::View::withFrame({290, 100, 724, 81});
    adsFrame->setClipsToBounds(true);
    contantView_->addSubview(adsFrame);
    adsView_ = ZkAdvertisementWidgets::initWithFrame({0, 0, 724, 81});
    adsView_->setShowIamges({ZkConfigration::getImgFile("scene1.png"),
                             ZkConfigration::getImgFile("scene2.png"),
                             ZkConfigration::getImgFile("scene3.png")});
    adsView_->scheduledTimerWithTimeInterval(5.0);
    adsFrame->addSubview(adsView_);

    columnBar_ = ZkColumnBar::initWithScreenNum_splitScreenNum({280, 620, 744, 40}, 8);
    contantView_->addSubview(columnBar_);

    segment_ = ZkSimpleSegmentView::initWithFrame({290, 186, 724, 45});
    segment_->setDelegate(std::static_pointer_cast<ZkSimpleSegmentDelegate>(self));
    contantView_->addSubview(segment_);

    futuresView_ = ZkFuturesMarketView::initWithFrame({290, 241, 724, 375});
    contantView_->addSubview(futuresView_);
    // Both lists start hidden. Either the single-tab case below or segment_changedFrom_to reveals
    // one.
    futuresView_->setHidden(true);
    tableView_ = ZkInformationTableView::initWithFrame({290, 241, 724, 375});
    contantView_->addSubview(tableView_);
    tableView_->setHidden(true);
    infoFrame_ = zkhome::imageView("home_zixun_bgd", {290, 236, 726, 385});
    infoFrame_->setUserInteractionEnabled(false);
    // The bundle's frame picture is a filled panel, so it goes behind the two lists it frames.
    contantView_->insertSubview_belowSubview(infoFrame_, futuresView_.get());

    auto config = ZkRequirementsConfig::sharedManager();
    appType_ = config ? config->getAppType() : 0;
    if (appType_ == ZkRequirementsConfig::kAppTypeStock) {
        // Comes after the table's creation, since the tab items refer to it and its page indexes
        // are set here.
        addStockTabsSubViews();
        segment_->setTitles(tabsItemArray_);
    } else if (appType_ == ZkRequirementsConfig::kAppTypeFutures) {
        addFutureTabSubViews();
        segment_->setTitles(tabsItemArray_);
        // With no information entries configured, the futures tab stands alone and needs no tab
        // bar. The list takes over the bar's room: its top rises by 36 from 241 to 205 and its
        // height grows by 36 to 411, so the bottom edge stays at 616. The frame picture moves by
        // the same amount.
        if (tabsItemArray_.size() == 1) {
            segment_->setHidden(true);
            tableView_->setHidden(true);
            futuresView_->setHidden(false);
            futuresView_->setFrame({290, 205, 724, 411});
            infoFrame_->setFrame({290, 200, 726, 421});
        }
    }

    marqueeView_ =
        zkhome::addMarquee(*contantView_, std::static_pointer_cast<ZkMarqueeViewDelegate>(self));

    view()->addSubview(contantView_);
    ZkTradeConfigration::loadAccountBracheInfo();

    // The exchange reads and clears the flag in one step, so a second page finds false and posts
    // nothing.
    if (gFirstPage.exchange(false)) {
        auto message = ZkMessage::create(kMessageAffiche);
        message->sender = std::weak_ptr<pf::Object>(self);
        ZkMessageCenter::postMessage(message);
    }
}

void ZkHomePage::addStockSubViews() {
    zkhome::addIndexTiles(*exponentScorll_, 100);
}

// Tabs follow the order of the configured pairs, each name paired with its service number. The
// index k counts information tabs alone, from 0, even when a futures tab stands before them.
void ZkHomePage::addStockTabsSubViews() {
    int32_t k = 0;
    for (const auto& [name, number] : zkhome::configPairs("home_info_no")) {
        auto item = std::make_shared<ZkTabsItem>();
        item->setName(name);
        item->setType(number);
        item->setView(std::static_pointer_cast<pf::View>(tableView_));
        tabsItemArray_.push_back(name);
        tabsItemDic_[name] = item;
        tableView_->setPageIndexWithItemIndex(k);
        ++k;
    }
}

// The futures tab must come first: segment_changedFrom_to subtracts one from the position to get
// the table's index. It has no entry in tabsItemDic_ and is recognised by its title.
void ZkHomePage::addFutureTabSubViews() {
    tabsItemArray_.push_back(kFuturesTab);
    addStockTabsSubViews();
}

void ZkHomePage::componentDidDisplay() {
    sendRequest();
    // Calls the handler directly, so the first tab's content is applied at every display without a
    // tap. If there are no segments the handler's range check returns.
    segment_changedFrom_to(*segment_, 0, 0);
}

void ZkHomePage::componentDidDisappear() {
    myStockTableView_->componentDidDisappear();
    zkhome::stopStripAndMarquee(exponentScorll_.get(), marqueeView_.get());
    // Taken off the network listeners so that a hidden page is not handed later answers.
    ZkNetworkController::removeNetworkListener(static_cast<const ZkNetworkListener*>(this));
}

void ZkHomePage::sendRequest() {
    sendInfoRequest();
    refreshExponent();
    myStockTableView_->componentDidDisplay();
    tableView_->viewDidDisplay();
}

void ZkHomePage::refreshExponent() {
    exponentScorll_->sendRequest();
    exponentScorll_->showView();
}

void ZkHomePage::sendInfoRequest() {
    // The sender number put on this request is what onNetResponse later uses to pick out its
    // answer.
    sendRequest_Delegate(zkhome::marqueeRequest(kMarqueeSender));
}

bool ZkHomePage::onNetResponse(const std::shared_ptr<ZkNetEvent>& event) {
    zkhome::showMarqueeAnswer(*marqueeView_, event, kMarqueeSender);
    return true;
}

void ZkHomePage::marquee_didSelectWithItem(ZkMarqueeView&,
                                           const std::shared_ptr<pf::Object>& item) {
    zkhome::postInfoDetail(kMessageInfoDetail, item);
}

// The old position is not used; the new one gives the button, and its title decides the tab. A
// position out of range or a null button changes nothing.
void ZkHomePage::segment_changedFrom_to(ZkSimpleSegmentView& segment, int, int to) {
    const auto& buttons = segment.segments();
    if (to < 0 || to >= static_cast<int>(buttons.size()) || !buttons[static_cast<size_t>(to)])
        return;
    const std::string title =
        buttons[static_cast<size_t>(to)]->titleForState(pf::ControlStateNormal);
    if (appType_ == ZkRequirementsConfig::kAppTypeFutures) {
        if (title == kFuturesTab) {
            futuresView_->setHidden(false);
            tableView_->setHidden(true);
            return;
        }
        futuresView_->setHidden(true);
        tableView_->setHidden(false);
        auto it = tabsItemDic_.find(title);
        if (it == tabsItemDic_.end()) return;
        auto menu = ZkInformationMenuItem::create();
        menu->setServiceName(it->second->name());
        menu->setServiceSite("");
        menu->setServiceNO(it->second->type());
        // With the futures tab at 0, the information tab at position 2 has index 1 in the table,
        // matching the k it was given when added.
        tableView_->setMenuItem_AndIndex(menu, to - 1);
        tableView_->viewDidDisplay();
    } else if (appType_ == ZkRequirementsConfig::kAppTypeStock) {
        auto it = tabsItemDic_.find(title);
        if (it == tabsItemDic_.end()) return;
        auto menu = ZkInformationMenuItem::create();
        menu->setServiceNO(it->second->type());
        tableView_->setHidden(false);
        // No futures tab stands in front here, so position and table index are equal.
        tableView_->setMenuItem_AndIndex(menu, to);
        tableView_->viewDidDisplay();
    }
}
