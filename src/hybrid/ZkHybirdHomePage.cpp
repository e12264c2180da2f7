/*
 * Builds the one shared home page and keeps its parts supplied. The registry's creator goes
 * through sharedManager(), which constructs the page and then runs init() to lay two web pages, an
 * index strip, a column bar and a news marquee into one 1024 x 748 view. A display asks for news
 * and index data first and then lets the web pages return to their start; the news answer arrives
 * in onNetResponse(). Disappearing stops strip and marquee and ends network listening. The
 * instance and the announcement flag are file-level state that outlasts a display.
 */
#include "hybrid/ZkHybirdHomePage.h"

#include <atomic>

#include "config/ZkConfigration.h"
#include "config/ZkRequirementsConfig.h"
#include "frame/ZkComponentFactory.h"
#include "frame/ZkMessageCenter.h"
#include "home/ZkColumnBar.h"
#include "home/ZkHomeParts.h"
#include "home/ZkPageSwitchWidgets.h"
#include "home/ZkSelfStockTableView.h"
#include "hybrid/ZkHybirdPages.h"
#include "net/ZkNetEvent.h"
#include "net/ZkNetworkController.h"
#include "trade/session/ZkTradeConfigration.h"

namespace {

const ZkComponentClassRegistrar kRegistrar(ZkHybirdHomePage::kClassName, ZkHybirdHomePage::kCreator,
                                           &ZkHybirdHomePage::createHybirdHomePage);

// The owning reference between displays. freeInstance() drops only this one, so a page still held
// elsewhere lives on while the next sharedManager() builds a second.
std::shared_ptr<ZkHybirdHomePage> gInstance;
// Set until the announcement has been asked for once in this process.
std::atomic<bool> gAfficheDue{true};

// A missing key and an empty text both give the fallback. That matters because setStartPage()
// ignores an empty path and would leave the part without its web view.
std::string configuredPage(const char* key, const char* fallback) {
    auto v = ZkConfigration::readConfigTextWithKey(key);
    return v && !v->empty() ? *v : std::string(fallback);
}

std::shared_ptr<ZkHybirdBasePage> webPart(const pf::Rect& frame, const std::string& start) {
    auto page = ZkHybirdBasePage::initWithFrame(frame);
    page->setBackgroundColor(pf::Color::clear());
    page->setStartPage(start);
    return page;
}

}  // namespace

// No views are made here: init() needs shared_from_this(), which works only once a shared_ptr owns
// the page.
ZkHybirdHomePage::ZkHybirdHomePage() : ZkViewPage(pf::Rect{0, 0, 1024, 748}) {
    setNavigationStatus(1);
    setMenuStatus(2);
    setPageCacheType(2);
}

ZkHybirdHomePage::~ZkHybirdHomePage() {
    zkhome::stopStripAndMarquee(exponentScorll_.get(), marqueeView_.get());
}

std::shared_ptr<pf::Object> ZkHybirdHomePage::createHybirdHomePage(const pf::Value&) {
    return sharedManager();
}

std::shared_ptr<ZkHybirdHomePage> ZkHybirdHomePage::sharedManager() {
    if (!gInstance) {
        // The instance is stored before init() runs, so a nested call during init() gets this same
        // page instead of starting another.
        gInstance = std::make_shared<ZkHybirdHomePage>();
        gInstance->init();
    }
    return gInstance;
}

void ZkHybirdHomePage::freeInstance() {
    gInstance.reset();
}

void ZkHybirdHomePage::resetForTesting() {
    freeInstance();
    gAfficheDue = true;
}

// Runs once per page: a second call would lay a second set of views over the first.
void ZkHybirdHomePage::init() {
    auto self = std::static_pointer_cast<ZkHybirdHomePage>(
        static_cast<pf::View*>(this)->shared_from_this());
    const int64_t mode = ZkConfigration::integerOfValue(
        ZkConfigration::readConfigWithKey("home_page_mode").value_or(pf::Value()));
    contantView_ = pf::View::withFrame({0, 0, 1024, 748});
    contantView_->setBackgroundColor(
        mode == 2 ? ZkConfigration::uiColorFromString("#F2F2F2")
                  : pf::Color::patternImage(ZkConfigration::getImgFile("bgd")));

    // The navigation column follows the content page's rule: the configured page, else the
    // bundle's own.
    leftHybirdView_ =
        webPart({0, 0, 280, 660}, configuredPage("web_url_home_navigation_pad", kNavigationPage));
    leftHybirdView_->setIdentifier("home-navigation");
    contantView_->addSubview(leftHybirdView_);

    // The parts join edge to edge: the content starts at x 280, where the navigation ends, and at
    // y 80, under the strip; 80 + 537 = 617 is where the column bar begins.
    rightHybirdView_ =
        webPart({280, 80, 744, 537}, configuredPage("web_url_home_content_pad", kContentPage));
    rightHybirdView_->setIdentifier("home-content");
    contantView_->addSubview(rightHybirdView_);

    exponentScorll_ = ZkPageSwitchWidgets::initWithScreenNum_splitScreenNum({280, 0, 747, 80}, 3);
    contantView_->addSubview(exponentScorll_);
    addIndexSubViews();

    columnBar_ = ZkColumnBar::initWithScreenNum_splitScreenNum({280, 617, 744, 44}, 8);
    contantView_->addSubview(columnBar_);

    marqueeView_ =
        zkhome::addMarquee(*contantView_, std::static_pointer_cast<ZkMarqueeViewDelegate>(self));

    addSubview(contantView_);
    ZkTradeConfigration::loadAccountBracheInfo();
    getFuturesMarket();
    loadAffiche();
}

void ZkHybirdHomePage::addIndexSubViews() {
    const int64_t mode = ZkConfigration::integerOfValue(
        ZkConfigration::readConfigWithKey("home_page_mode").value_or(pf::Value()));
    zkhome::addIndexTiles(*exponentScorll_, 80, mode == 2 ? "#373737" : "");
}

void ZkHybirdHomePage::refreshExponent() {
    exponentScorll_->sendRequest();
    exponentScorll_->showView();
}

// Takes the configured markets first and the model's own dictionary second. The caller gets a
// copy, empty when neither exists, so the result is not null and changing it leaves the source
// dictionary alone.
std::shared_ptr<ZkFuturesMarketModels::BourseDict> ZkHybirdHomePage::getFuturesMarket() {
    auto configured = ZkFuturesMarketModels::getBourseAndFuturesMarket();
    if (!configured) configured = ZkFuturesMarketModels::sharedManager()->futuresDict();
    return configured ? std::make_shared<ZkFuturesMarketModels::BourseDict>(*configured)
                      : std::make_shared<ZkFuturesMarketModels::BourseDict>();
}

void ZkHybirdHomePage::loadAffiche() {
    // exchange() reads and clears the flag in one step, before the message goes out, so a nested
    // or later call posts nothing. freeInstance() does not set it again.
    if (!gAfficheDue.exchange(false)) return;
    auto message = ZkMessage::create(kMessageAffiche);
    message->sender = std::weak_ptr<pf::Object>(static_cast<pf::View*>(this)->shared_from_this());
    ZkMessageCenter::postMessage(message);
}

void ZkHybirdHomePage::sendInfoRequest() {
    sendRequest_Delegate(zkhome::marqueeRequest(kMarqueeSender));
}

bool ZkHybirdHomePage::onNetResponse(const std::shared_ptr<ZkNetEvent>& event) {
    // The sender number that sendInfoRequest() put into the request is handed over again with the
    // answer. The method returns true whatever the event holds.
    zkhome::showMarqueeAnswer(*marqueeView_, event, kMarqueeSender);
    return true;
}

void ZkHybirdHomePage::marquee_didSelectWithItem(ZkMarqueeView&,
                                                 const std::shared_ptr<pf::Object>& item) {
    zkhome::postInfoDetail(kMessageInfoDetail, item);
}

void ZkHybirdHomePage::sendRequest() {
    sendInfoRequest();
    refreshExponent();
    if (myStockTableView_) myStockTableView_->componentDidDisplay();
}

// init() must have run, since refreshExponent() uses the strip unchecked. A web part still on its
// start page is left as it is; one that a link took elsewhere reloads.
void ZkHybirdHomePage::componentDidDisplay() {
    sendRequest();
    for (const auto& part : {leftHybirdView_, rightHybirdView_})
        if (part) part->componentDidDisplay();
}

bool ZkHybirdHomePage::hasLeftItsStart() const {
    for (const auto& part : {leftHybirdView_, rightHybirdView_})
        if (part && part->hasLeftItsStart()) return true;
    return false;
}

void ZkHybirdHomePage::componentDidDisappear() {
    if (myStockTableView_) myStockTableView_->componentDidDisappear();
    zkhome::stopStripAndMarquee(exponentScorll_.get(), marqueeView_.get());
    ZkNetworkController::removeNetworkListener(static_cast<const ZkNetworkListener*>(this));
}

void ZkHybirdHomePage::columnItemClicked(ZkColumnItem& item) {
    ZkColumnBar::openShortcut(item);
}

void ZkHybirdHomePage::addShortcutViews() {
    // The bar on screen is the column bar; this list is kept for pages that make one.
    if (!ShortcutScroll_) return;
    ShortcutScroll_->clearViews();
    // The action holds the page weakly: page, list, button and action would otherwise keep one
    // another alive.
    std::weak_ptr<ZkHybirdHomePage> weak = std::static_pointer_cast<ZkHybirdHomePage>(
        static_cast<pf::View*>(this)->shared_from_this());
    for (const auto& desk : ZkRequirementsConfig::desktopItems()) {
        if (!desk || !desk->bEnable()) continue;
        const std::string& id = desk->itemId();
        if (!ZkColumnBar::isItemAvailable(id)) continue;
        auto button = ZkColumnItem::initWithFrame({0, 0, 0, 43});
        button->setTitle(desk->itemName());
        button->setItemID(id);
        if (!desk->itemImg().empty()) button->setImage(ZkConfigration::getImgFile(desk->itemImg()));
        if (!desk->itemHimg().empty())
            button->setHighlightedImage(ZkConfigration::getImgFile(desk->itemHimg()));
        button->addTarget_action_forControlEvents(
            weak,
            [weak](pf::Control& sender, const pf::TouchEvent*) {
                auto me = weak.lock();
                if (auto b = dynamic_cast<ZkColumnItem*>(&sender); me && b)
                    me->columnItemClicked(*b);
            },
            pf::ControlEventTouchUpInside);
        ShortcutScroll_->addUIView(button);
    }
    ShortcutScroll_->showView();
}
