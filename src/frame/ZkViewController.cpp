/*
 * Runs the main screen: two page stacks beside a movable split, a navigation bar with the tabs
 * above them and the market tab's menu bar below. showSplash comes first, then initAndEnterMain
 * builds the parts or puts them back. After that tab touches, numbered messages and hot keys meet
 * in the same helpers, which create a page and place it on a stack or in a pop-up. They share
 * status_, extraHeight_ and the split line's frame. A tab change clears the stacks and sets the
 * layout before the new page is placed; the other order would remove that page.
 */
#include "frame/ZkViewController.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "config/ZkConfigration.h"
#include "config/ZkRequirementsConfig.h"
#include "config/ZkSysConfig.h"
#include "frame/ZkComponentFactory.h"
#include "net/ZkNetworkController.h"
#include "platform/base/SharedInstance.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Animation.h"
#include "platform/ui/MessageComposer.h"
#include "platform/ui/Screen.h"
#include "quote/ZkCodeInfo.h"
#include "quote/ZkStockBasicInfo.h"
#include "service/ZkAfficheView.h"
#include "service/ZkNotifyInfoCenter.h"
#include "service/ZkRegristerSupportWidgets.h"
#include "trade/session/ZkTradeConfigration.h"

namespace {

// A static inside a function is built at the first call, so the slot is ready whatever the order
// in which other statics are initialised.
pf::SharedInstance<ZkViewController>& instance() {
    static pf::SharedInstance<ZkViewController> slot;
    return slot;
}

// Returned by reference so that setSplashPageMaker can replace it. It is empty until then, which
// showSplash checks before calling it.
ZkViewController::SplashPageMaker& splashMaker() {
    static ZkViewController::SplashPageMaker maker;
    return maker;
}

// Main screen geometry below the status bar: the stacks start under the 60-point navigation bar
// and share the 688 points above the bottom, split at 280.
constexpr double kStacksTop = 60;
constexpr double kStacksHeight = 688;
constexpr double kDefaultSplit = 280;
constexpr double kScreenWidth = pf::Screen::kWidth;
constexpr double kScreenHeight =
    pf::Screen::kHeight - pf::Screen::kStatusBarHeight;  // below the status bar
// The bar starts at 699 and ends at 699 + 49 = 748, which is also the stacks' lower edge, 60 +
// 688. The stacks therefore give up exactly this height while the bar shows.
constexpr int32_t kMenuBarHeight = 49;
const pf::Rect kMenuBarFrame{0, 699, 1024, kMenuBarHeight};
const pf::Rect kNavigationBarFrame{0, 0, kScreenWidth, kStacksTop};
const pf::Rect kTabBarFrame{280, 0, 480, 60};
constexpr double kHandleY = 350;
constexpr double kHandleWidth = 60;
constexpr double kHandleHeight = 100;

// Market type -> the page that shows it and whether it takes the caller's parameters (the
// futures exchanges get their market's name instead, the others none).
struct MarketPage {
    int32_t type;
    const char* name;
    bool takesParams;
    const char* marketName;
};
// The count has to match the rows. One row too many does not compile, but a count that is too
// large leaves zero rows: they would match type 0, which means no page today, and their name is
// null.
constexpr std::array<MarketPage, 17> kMarketPages{{
    {1, "marketpage", true, nullptr},
    {2, "rankingpage", true, nullptr},
    {1005, "rankingpage", true, nullptr},
    {3, "blockpage", false, nullptr},
    {4, "delistingblockpage", false, nullptr},
    {5, "dderankingpage", false, nullptr},
    {6, "fundquotepage", false, nullptr},
    {7, "HKStockPage", false, nullptr},
    {8, "futureMarketPage", false, nullptr},
    {9, "globalIndexPage", false, nullptr},
    {10, "ForexQuotePage", false, nullptr},
    {1001, "futurelistpage", false, "中金所"},
    {1002, "futurelistpage", false, "上海期货"},
    {1003, "futurelistpage", false, "郑州期货"},
    {1004, "futurelistpage", false, "大连期货"},
    {9000, "mystockpage", true, nullptr},
    {9001, "lastbrowsepage", true, nullptr},
}};

const MarketPage* marketPageOfType(int32_t type) {
    for (const auto& market : kMarketPages) {
        if (market.type == type) return &market;
    }
    return nullptr;
}

// Main menu item id -> tab tag and images. "2-25" only for the futures edition.
struct TabEntry {
    const char* itemID;
    // The item's key in the tab bar and the number defaultTabActionForIndex switches on. It is not
    // the position in the row, which follows the order of the menu items.
    int tag;
    const char* image;
    const char* highlightedImage;
};
constexpr std::array<TabEntry, 7> kTabs{{
    {"1-a", 0, "nav_home", "nav_home_highlighted"},
    {"1-b", 1, "nav_hangqing", "nav_hangqing_highlighted"},
    {"1-21", 2, "nav_trade", "nav_trade_highlighted"},
    {"1-18", 3, "nav_chaopan", "nav_caopan_highlighted"},
    {"1-24", 4, "nav_chaopan", "nav_caopan_highlighted"},
    {"1-25", 5, "nav_yanbao", "nav_yanbao_highlighted"},
    {"2-25", 7, "nav_waipan", "nav_waipan_highlighted"},
}};
constexpr int kTabForeign = 7;

// The frame's message numbers.
enum : uint32_t {
    kMsgEnterMain = 2002,
    kMsgAddPage = 2003,
    kMsgBack = 2004,
    kMsgHome = 2005,
    kMsgAddPageToBottom = 2006,
    kMsgConnectionRestored = 2008,
    kMsgMarketTab = 2011,
    kMsgSwitchTab = 2012,
    kMsgAddPageToLeft = 2013,
    kMsgAddPageToRight = 2014,
    kMsgShowStock = 2015,
    kMsgShowStockNoRecord = 2016,
    kMsgInfoDetail = 2017,
    kMsgMyStocks = 2018,
    kMsgLastBrowse = 2019,
    kMsgF10 = 2020,
    kMsgMarketPage = 2021,
    kMsgRankingPage = 2022,
    kMsgBlockPage = 2023,
    kMsgFundPage = 2024,
    kMsgNotice = 2025,
    kMsgAffiche = 2026,
    kMsgWebDetail = 2027,
    kMsgHybridWeb = 2028,
    kMsgShowSecurity = 2029,
    kMsgStatusOther = 2030,
    kMsgHideSplitHandle = 5803,
    kMsgShowSplitHandle = 5804,
};

// The page in a message's "targetpage"; none when it holds no page.
std::shared_ptr<ZkPage> targetPageOf(const ZkMessage& message) {
    auto it = message.params().find("targetpage");
    if (it == message.params().end()) return nullptr;
    return std::dynamic_pointer_cast<ZkPage>(it->second.asObject());
}

// A key that is present with a null value counts as absent, so the message then gets the tab's
// default page.
bool hasParam(const ZkMessage& message, const char* key) {
    auto it = message.params().find(key);
    return it != message.params().end() && !it->second.isNull();
}

// An integer parameter given as a number or as decimal text; `fallback` when missing or not a
// number.
int32_t intParam(const ZkMessage& message, const char* key, int32_t fallback) {
    auto it = message.params().find(key);
    if (it == message.params().end()) return fallback;
    const auto& value = it->second;
    if (value.isNumber()) {
        // Outside the 32-bit range (or not a number at all) it names nothing.
        const double number = value.asDouble();
        // Negated so that NaN, for which both comparisons are false, takes the fallback too. The
        // limits lie one beyond the range because the cast cuts toward zero: 2147483647.5 still
        // gives 2147483647, while 2147483648 falls back.
        if (!(number > INT32_MIN - 1.0 && number < INT32_MAX + 1.0)) return fallback;
        return static_cast<int32_t>(number);
    }
    if (value.isText()) {
        try {
            size_t used = 0;
            // stoi stops at the first character that does not belong to the number: "12ab" gives
            // 12 with 2 of 4 characters used, and the check below refuses it. Empty, non-numeric
            // or too large text throws, which ends in the fallback.
            const int parsed = std::stoi(value.asText(), &used);
            if (used == value.asText().size()) return parsed;
        } catch (const std::exception&) {
        }
    }
    return fallback;
}

pf::Value::Dictionary dictParam(const ZkMessage& message, const char* key) {
    auto it = message.params().find(key);
    if (it == message.params().end() || !it->second.isDictionary()) return {};
    return it->second.asDictionary();
}

std::shared_ptr<ZkPage> asPage(const std::shared_ptr<pf::Object>& object) {
    return std::dynamic_pointer_cast<ZkPage>(object);
}

// Tells only that the view has been placed somewhere; a hidden view or one with an empty frame
// counts as well.
bool inView(const std::shared_ptr<pf::View>& view) {
    return view && view->superview();
}

}  // namespace

ZkViewController::ZkViewController() = default;
ZkViewController::~ZkViewController() = default;

namespace {

// The root controller is what the frame's services call back: the default message receiver,
// the hot keys' root actions, the host of the status view's panel and of the SMS composer.
std::shared_ptr<ZkViewController> wireRoot(std::shared_ptr<ZkViewController> controller) {
    ZkMessageCenter::setDefaultReceiver(controller);
    ZkHotKeyActions::setRootActions(controller);
    ZkNetworkStatusView::setModelViewHost(controller);
    // The presenter outlives this call, so a strong reference in it would keep the controller
    // alive after the shared slot is reset.
    std::weak_ptr<ZkViewController> weak = controller;
    ZkRegristerSupportWidgets::setComposerPresenter(
        [weak](const std::shared_ptr<pf::MessageComposer>& composer) {
            if (auto root = weak.lock(); root && composer) {
                root->presentModalViewController_animated(composer, true);
            }
        });
    return controller;
}

}  // namespace

std::shared_ptr<ZkViewController> ZkViewController::sharedManager() {
    // The wiring is part of the maker, so a caller does not get the shared controller before the
    // services know it.
    return instance().get([] { return wireRoot(std::make_shared<ZkViewController>()); });
}

void ZkViewController::resetForTesting() {
    instance().reset();
}

// The slot is emptied first so that the given controller can take it. With null it stays empty,
// and the next sharedManager makes a new controller.
void ZkViewController::setSharedManagerForTesting(std::shared_ptr<ZkViewController> controller) {
    instance().reset();
    if (!controller) return;
    instance().get([&] { return wireRoot(controller); });
}

void ZkViewController::setSplashPageMaker(SplashPageMaker maker) {
    splashMaker() = std::move(maker);
}

// Null while no shared_ptr owns the controller. Callbacks that captured the result as a weak
// reference then find nothing to lock and do nothing.
std::shared_ptr<ZkViewController> ZkViewController::self() {
    return std::dynamic_pointer_cast<ZkViewController>(weak_from_this().lock());
}

void ZkViewController::loadView() {
    pf::ViewController::loadView();
    auto root = view();
    auto background = ZkConfigration::uiColorOfCSS_forKey("appbackbg", "fc");
    root->setBackgroundColor(background);

    // Both stacks are created 688 high; setExtraHeight at the end takes off the menu bar's 49 and
    // leaves 639. The navigation bar and the split do not exist yet, they come with
    // initAndEnterMain.
    leftContentView_ =
        ZkCacheContentView::initWithFrame({0, kStacksTop, kDefaultSplit, kStacksHeight});
    leftContentView_->setBackgroundColor(background);
    // The left stack's menus are the market menu of the frame, not its pages'.
    leftContentView_->setMenuActionType(1);
    root->addSubview(leftContentView_);

    rightContentView_ = ZkCacheContentView::initWithFrame(
        {kDefaultSplit, kStacksTop, kScreenWidth - kDefaultSplit, kStacksHeight});
    rightContentView_->setBackgroundColor(background);
    // Only a shared controller can be a delegate (delegates are weak); the shared one always is.
    if (auto me = self()) rightContentView_->setDelegate(me);
    root->addSubview(rightContentView_);

    menuBar_ = ZkMenuBar::initWithFrame(kMenuBarFrame);
    menuBar_->setBackgroundColor(pf::Color::white(0.5));
    menuBar_->addMarqee();
    root->addSubview(menuBar_);
    // Both stacks at the split over the shown menu bar, as on the market tab.
    setExtraHeight(kMenuBarHeight);
    status_ = kStatusNormal;
}

// --- Start, main screen, life cycle ------------------------------------------------------------

void ZkViewController::putBack(const std::shared_ptr<pf::View>& part) {
    // A part that still has a superview is left alone and so keeps its place among its siblings;
    // only what showSplash took out is added again.
    if (part && !part->superview()) view()->addSubview(part);
}

void ZkViewController::showSplash() {
    // Has to come first: loading the view runs loadView, which creates the two stacks used below
    // without a null check.
    auto root = view();
    putBack(leftContentView_);
    // The left stack covers the whole view and the right one gets an empty frame instead of being
    // removed. Both get their normal frames back from setExtraHeight, which initAndEnterMain
    // reaches through assignItemsForFull.
    leftContentView_->setFrame({0, 0, kScreenWidth, kScreenHeight});
    rightContentView_->setFrame({});
    for (const std::shared_ptr<pf::View>& part :
         {std::static_pointer_cast<pf::View>(navigationBar_),
          std::static_pointer_cast<pf::View>(menuBar_),
          std::static_pointer_cast<pf::View>(splitButton_),
          std::static_pointer_cast<pf::View>(splitImageView_)}) {
        // On the first start the navigation bar and the split are still null, so they are skipped.
        // On a redone splash they leave the view but are kept by their members for
        // initAndEnterMain.
        if (part && part->superview().get() == root.get()) part->removeFromSuperview();
    }
    std::shared_ptr<ZkPage> splash;
    if (splashMaker()) splash = splashMaker()();
    if (splash) {
        // Registered like every component, so that messages for "splash" reach it.
        splash->setComponentID("splash");
        splash->setParentComponent(weak_from_this());
        componentsDic_["splash"] = splash;
    }
    // Without a splash page class the splash shows an empty stack.
    leftContentView_->addPageToTop(splash);
}

// Runs after every splash, the first and a redone one, so each part is built only if it does not
// exist and is otherwise put back.
void ZkViewController::initAndEnterMain() {
    auto root = view();
    root->setBackgroundColor(ZkConfigration::uiColorOfCSS_forKey("appbackbg", "fc"));
    if (!navigationBar_) {
        customNavigationBar();
    } else {
        putBack(navigationBar_);
    }
    putBack(menuBar_);
    // The menu keeps its items while the bar is out of the view, so they are loaded once in the
    // controller's life.
    if (!marketMenuLoaded_) {
        menuBar_->loadLeftItemsFromSource(marketMenuSource());
        marketMenuLoaded_ = true;
    }
    putBack(leftContentView_);
    putBack(rightContentView_);
    if (!splitButton_) {
        customSplit();
    } else if (!inView(splitButton_)) {
        // The line goes in before the handle, as in customSplit, so that the handle lies over it.
        root->addSubview(splitImageView_);
        root->addSubview(splitButton_);
    }
    // The order matters: assignItemsForFull sets the frames with the split at 280, and
    // enterHomePage then moves the split to the right edge. The other way round the home page
    // would end up 280 points wide.
    assignItemsForFull();
    enterHomePage({});
    if (ZkNotifyInfoCenter::infoCenterType() == 2) {
        ZkNotifyInfoCenter::showLastNotify();
    } else {
        ZkNotifyInfoCenter::registerDevice();
    }
}

void ZkViewController::redoSplash() {
    ZkTradeConfigration::sharedManager()->logoutALLAccountNoBackToHome();
    if (leftContentView_) leftContentView_->clearAllPages();
    if (rightContentView_) rightContentView_->clearAllPages();
    if (popLayerView_) popLayerView_->removeFromSuperview();
    popLayerView_.reset();
    popPagesDic_.clear();
    ZkNetworkController::removeAllPush();
    // Cleared before showSplash, which registers the new splash page in this dictionary; clearing
    // it afterwards would take that page out again.
    componentsDic_.clear();
    showSplash();
}

void ZkViewController::tellTopPages(const std::function<void(ZkPage&)>& call) {
    // Left first; the right page may be the same object only in a broken layout, so each once.
    auto left = leftPresentedPage();
    // Both pages are fetched before the first call, so a callback that changes the stacks neither
    // frees nor replaces the page that is told second.
    auto right = rightPresentedPage();
    if (left) call(*left);
    if (right && right != left) call(*right);
}

void ZkViewController::applicationEnterBackground() {
    if (status_ == kStatusNormal) {
        tellTopPages([](ZkPage& page) {
            page.componentWillDisappear();
            page.componentDidDisappear();
        });
    }
    // Saved whatever the status is, because the system may end an app in the background without
    // telling it again.
    ZkNetworkController::saveNetWorkTraffic();
    ZkSysConfig::saveLastBrowseStocks();
}

void ZkViewController::applicationEnterForeground() {
    if (status_ == kStatusNormal || status_ == kStatusOther) {
        tellTopPages([](ZkPage& page) {
            page.componentWillDisplay();
            page.componentDidDisplay();
        });
    }
}

void ZkViewController::customNavigationBar() {
    auto root = view();
    navigationBar_ = ZkNavigationBar::initWithFrame(kNavigationBarFrame);
    root->addSubview(navigationBar_);
    auto item = std::make_shared<pf::NavigationItem>();
    // The controller owns the views whose buttons capture this reference; a strong one would close
    // a cycle and neither side would be released.
    std::weak_ptr<ZkViewController> weak = self();

    auto leftView = pf::View::withFrame({0, 0, 140, 60});
    auto logo = pf::Button::buttonWithType(pf::ButtonType::Custom);
    logo->setFrame({0, 0, 140, 45});
    logo->setIdentifier("logo");
    logo->setImage_forState(ZkConfigration::getImgFile("logo"), pf::ControlStateNormal);
    logo->setImage_forState(ZkConfigration::getImgFile("logo"), pf::ControlStateHighlighted);
    logo->setContentVerticalAlignment(pf::ControlContentVerticalAlignment::Top);
    leftView->addSubview(logo);
    item->setLeftBarButtonItem(pf::BarButtonItem::withCustomView(leftView));

    auto rightView = pf::View::withFrame({0, 0, 200, 45});
    auto settings = pf::Button::buttonWithType(pf::ButtonType::Custom);
    settings->setFrame({32, 3, 24, 24});
    settings->setIdentifier("settings");
    settings->setImage_forState(ZkConfigration::getImgFile("nav_set"), pf::ControlStateNormal);
    settings->setImage_forState(ZkConfigration::getImgFile("nav_set_selected"),
                                pf::ControlStateHighlighted);
    settings->addTarget_action_forControlEvents(
        weak,
        [weak](pf::Control&, const pf::TouchEvent*) {
            if (auto me = weak.lock()) me->settingBtnPressed();
        },
        pf::ControlEventTouchUpInside);
    rightView->addSubview(settings);
    if (ZkNotifyInfoCenter::isEnabled()) {
        auto notices = pf::Button::buttonWithType(pf::ButtonType::Custom);
        notices->setTag(1);
        notices->setFrame({0, 3, 24, 24});
        notices->setIdentifier("notices");
        notices->setImage_forState(ZkConfigration::getImgFile("messagecenter"),
                                   pf::ControlStateNormal);
        notices->setImage_forState(ZkConfigration::getImgFile("messagecenter_selected"),
                                   pf::ControlStateHighlighted);
        notices->addTarget_action_forControlEvents(
            weak,
            [weak](pf::Control&, const pf::TouchEvent*) {
                if (auto me = weak.lock()) me->helpBtnPressed();
            },
            pf::ControlEventTouchUpInside);
        rightView->addSubview(notices);
    }
    auto field = pf::TextField::withFrame({64, 0, 140, 30});
    field->setIdentifier("search");
    field->setTextColor(ZkConfigration::uiColorOfCSS_forKey("mainnav", "fc"));
    field->setBackground(ZkConfigration::getImgFile("search_bgd"));
    field->setBackgroundColor(pf::Color::clear());
    field->setPlaceholder("首拼字母或代码");
    field->setFont(ZkConfigration::systemFontOfSize(14));
    field->setContentVerticalAlignment(pf::ControlContentVerticalAlignment::Center);
    field->setDelegate(weak);
    // The search panel brings its own keypads; the system keyboard stays down.
    field->setInputView(pf::View::withFrame({}));
    auto searchIcon = pf::View::withFrame({0, 0, 26, 26});
    auto icon = pf::ImageView::withFrame({6, 6, 16, 16});
    icon->setImage(ZkConfigration::getImgFile("search"));
    searchIcon->addSubview(icon);
    field->setLeftView(searchIcon);
    field->setLeftViewMode(pf::TextFieldViewMode::Always);
    rightView->addSubview(field);
    textField_ = field;
    item->setRightBarButtonItem(pf::BarButtonItem::withCustomView(rightView));

    navigationBar_->setItems_animated({item}, false);
    // customTabBar puts its bar into navigationBar_, so the navigation bar has to exist by now.
    customTabBar();
}

void ZkViewController::customTabBar() {
    auto bar = ZkTabBar::initWithFrame(kTabBarFrame);
    // Although the delegate is set before the items, it hears nothing of the first selection:
    // setItems_animated does not report it. The home page is therefore opened by initAndEnterMain
    // and not from here.
    bar->setDelegate(self());
    navigationBar_->addSubview(bar);
    tabBar_ = bar;
    tabArray_.clear();
    tabArray_.reserve(10);
    const bool futuresEdition = ZkRequirementsConfig::apptype() == 2;
    // The menu decides which tabs exist and in what order; kTabs only adds the tag and the images.
    // A menu item whose id is not in kTabs gets no tab.
    for (const auto& menuItem : ZkRequirementsConfig::mainmenuItems()) {
        if (!menuItem) continue;
        for (const auto& tab : kTabs) {
            if (menuItem->itemId() != tab.itemID) continue;
            // This break ends only the search in kTabs, so the menu item is passed over and the
            // loop goes on with the next one.
            if (tab.tag == kTabForeign && !futuresEdition) break;
            auto item = ZkTabBarItem::initWithFrame({});
            item->setTitle(tab.tag == kTabForeign ? std::string("外盘") : menuItem->itemName());
            item->setImage(ZkConfigration::getImgFile(tab.image));
            item->setTag(tab.tag);
            item->setHighlightedImage(ZkConfigration::getImgFile(tab.highlightedImage));
            tabArray_.push_back(item);
            break;
        }
    }
    bar->setItems_animated(tabArray_, false);
}

void ZkViewController::customSplit() {
    auto root = view();
    const double height = kStacksHeight - extraHeight_;
    // The line is 2 points wide and centred on the split, so it starts at 279 for a split of 280;
    // splitOffset adds that 1 back.
    splitImageView_ = pf::ImageView::withFrame({kDefaultSplit - 1, kStacksTop, 2, height});
    splitImageView_->setImage(ZkConfigration::getImgFile("split_line"));
    splitImageView_->setIdentifier("splitline");
    root->addSubview(splitImageView_);

    splitButton_ = pf::Button::buttonWithType(pf::ButtonType::Custom);
    splitButton_->setFrame(
        {kDefaultSplit - kHandleWidth / 2, kHandleY, kHandleWidth, kHandleHeight});
    splitButton_->setIdentifier("splithandle");
    splitButton_->setImage_forState(ZkConfigration::getImgFile("split_handle"),
                                    pf::ControlStateNormal);
    splitButton_->setImage_forState(ZkConfigration::getImgFile("split_handle_highlighted"),
                                    pf::ControlStateHighlighted);
    std::weak_ptr<ZkViewController> weak = self();
    // Each event reads one of its touches in the controller's view.
    auto xOf = [weak](const pf::TouchEvent* event) -> std::optional<double> {
        auto me = weak.lock();
        if (!me || !event || event->allTouches.empty() || !event->allTouches.front()) {
            return std::nullopt;
        }
        // Measured in the controller's view because the handle moves with the finger: an x taken
        // in the handle would shift with every frame it is given.
        return event->allTouches.front()->locationInView(me->view().get()).x;
    };
    splitButton_->addTarget_action_forControlEvents(
        weak,
        [weak, xOf](pf::Control&, const pf::TouchEvent* event) {
            auto me = weak.lock();
            if (auto x = xOf(event); me && x) me->splitTouchDown(*x);
        },
        pf::ControlEventTouchDown);
    // Inside and outside both count, here and at release. The finger may slide off the 60 x 100
    // handle, and without the outside events the split would stop following it, or would stay
    // where it was dropped instead of going to one of its three places.
    splitButton_->addTarget_action_forControlEvents(
        weak,
        [weak, xOf](pf::Control&, const pf::TouchEvent* event) {
            auto me = weak.lock();
            if (auto x = xOf(event); me && x) me->splitTouchDragged(*x);
        },
        pf::ControlEventTouchDragInside | pf::ControlEventTouchDragOutside);
    splitButton_->addTarget_action_forControlEvents(
        weak,
        [weak, xOf](pf::Control&, const pf::TouchEvent* event) {
            auto me = weak.lock();
            if (auto x = xOf(event); me && x) me->splitTouchUp(*x);
        },
        pf::ControlEventTouchUpInside | pf::ControlEventTouchUpOutside);
    root->addSubview(splitButton_);
}

void ZkViewController::enterHomePage(const pf::Value::Dictionary& params) {
    const bool web = ZkConfigration::readConfigTextWithKey("show_type_home") == "1";
    const std::string name = web ? "webhomepage" : "homepage";
    // addPageToLeft shows the split handle and hideRightPageAnimated hides it again, so the two
    // calls cannot change places.
    addPageToLeft(createPage(name, pf::Value(params)));
    hideRightPageAnimated(false);
    // Remembered so that tabBar_didReselectItem can tell the tab's own start page from one opened
    // later.
    tabRootPage_ = leftPresentedPage();
}

// --- Parts ------------------------------------------------------------------------------------

std::shared_ptr<ZkCacheContentView> ZkViewController::leftContentView() {
    // Asking for the view loads it when needed, and loadView creates the stacks; before that the
    // member is null. Code that must not load the view uses the member directly and tests it.
    view();
    return leftContentView_;
}

std::shared_ptr<ZkCacheContentView> ZkViewController::rightContentView() {
    view();
    return rightContentView_;
}

std::shared_ptr<ZkPage> ZkViewController::leftPresentedPage() {
    auto stack = leftContentView();
    return stack ? stack->presentedPage() : nullptr;
}

std::shared_ptr<ZkPage> ZkViewController::rightPresentedPage() {
    auto stack = rightContentView();
    return stack ? stack->presentedPage() : nullptr;
}

int32_t ZkViewController::splitOffset() const {
    // The split line's frame is the record of where the split is: an x of 279 gives 280. Before
    // the line exists the left stack's width stands in, and before that the default.
    if (splitImageView_) return static_cast<int32_t>(std::trunc(splitImageView_->frame().x() + 1));
    if (leftContentView_) return static_cast<int32_t>(leftContentView_->frame().width());
    return static_cast<int32_t>(kDefaultSplit);
}

int ZkViewController::selectedTabTag() const {
    auto bar = tabBar();
    auto item = bar ? bar->selectedItem() : nullptr;
    // No tab in kTabs has a negative tag, so -1 differs from all of them, and a comparison with a
    // tab's tag fails while nothing is selected.
    return item ? item->tag() : -1;
}

// --- Placement --------------------------------------------------------------------------------

void ZkViewController::addPageToTop(const std::shared_ptr<ZkPage>& page) {
    if (auto stack = leftContentView()) stack->addPageToTop(page);
}

void ZkViewController::addPageToLeft(const std::shared_ptr<ZkPage>& page) {
    // Brings back a handle that hideRightPageAnimated has hidden, which addPageToTop does not do.
    // The split itself stays where it is.
    if (splitButton_) splitButton_->setHidden(false);
    addPageToTop(page);
}

void ZkViewController::addPageToRight(const std::shared_ptr<ZkPage>& page) {
    if (splitButton_) splitButton_->setHidden(false);
    if (auto stack = rightContentView()) stack->addPageToTop(page);
}

void ZkViewController::addPageToBottom(const std::shared_ptr<ZkPage>& page) {
    if (auto stack = leftContentView()) stack->addPageToBottom(page);
}

void ZkViewController::back() {
    if (auto stack = leftContentView()) stack->back();
}

void ZkViewController::home() {
    // On the home tab this does nothing, so pages opened above the home page stay.
    if (selectedTabTag() == kTabHome) return;
    switchTabToIndex(kTabHome);
    defaultTabActionForIndex(kTabHome, {});
}

void ZkViewController::switchToMarketPage_withType(const std::shared_ptr<ZkPage>& page,
                                                   int32_t type) {
    if (selectedTabTag() != kTabMarket) {
        // setSelectedIndex does not tell the delegate, so tabBar_didSelectItem does not run and no
        // default page is opened under the one placed below.
        if (auto bar = tabBar()) bar->setSelectedIndex(kTabMarket);
        // Only the layout: a page already on the right stays there.
        assignItemsForMarket();
    }
    if (menuBar_) menuBar_->markItemWithType(type);
    addPageToTop(page);
}

void ZkViewController::hideRightPageAnimated(bool animated) {
    if (animated) pf::Animation::beginAnimations();
    trackingSplitWithOffset(kScreenWidth);
    if (animated) pf::Animation::commitAnimations();
    // Set at once, even when the move is animated. This way does not go through
    // splitAnimationDidStop, so the pages get no resize calls from it.
    status_ = kStatusLeftFull;
    if (splitButton_) splitButton_->setHidden(true);
}

void ZkViewController::showRightPageAnimated(bool animated) {
    // Only the market tab hides its right page: any other tab is left by the security's message
    // itself for the market tab, laid out with both stacks at the split, and a move begun here
    // would only fight that layout. A split the user left showing the right page stays.
    const bool outOfSight = status_ == kStatusLeftFull || status_ == kStatusMovingRight ||
                            splitOffset() >= static_cast<int32_t>(kScreenWidth);
    // The status alone is not enough: kStatusMovingRight means that the move to the right edge is
    // still running, and the offset finds a split at the edge under another status, such as
    // kStatusOther.
    if (selectedTabTag() == kTabMarket && outOfSight) {
        const int32_t status = status_;
        // The first half of a pair, sent with the status from before the move;
        // splitAnimationDidStop sends pageDidResizeWithStatus with the new one at the end of
        // moveSplitTo.
        tellTopPages([status](ZkPage& page) { page.pageWillResizeWithStatus(status); });
        moveSplitTo(kDefaultSplit, "Normal", kStatusMoving, animated);
    }
    // The handle comes back with the right page (a full-width page or the market tab entered
    // from a full-width tab has it hidden).
    if (splitButton_) splitButton_->setHidden(false);
}

// Lays all parts out again with the split at 280, so a split the user has moved is lost. The
// stacks get 688 - height: 639 above the menu bar, 688 without it. status_ is not touched, so the
// callers set it to match.
void ZkViewController::setExtraHeight(int32_t height) {
    extraHeight_ = height;
    const double stacksHeight = kStacksHeight - height;
    if (navigationBar_) navigationBar_->setFrame(kNavigationBarFrame);
    if (leftContentView_) leftContentView_->setFrame({0, kStacksTop, kDefaultSplit, stacksHeight});
    if (rightContentView_) {
        rightContentView_->setFrame(
            {kDefaultSplit, kStacksTop, kScreenWidth - kDefaultSplit, stacksHeight});
    }
    if (splitImageView_)
        splitImageView_->setFrame({kDefaultSplit - 1, kStacksTop, 2, stacksHeight});
    if (splitButton_) {
        splitButton_->setFrame(
            {kDefaultSplit - kHandleWidth / 2, kHandleY, kHandleWidth, kHandleHeight});
    }
    if (menuBar_) menuBar_->setSplitOffset(kDefaultSplit);
}

void ZkViewController::assignItemsForFull() {
    if (menuBar_) menuBar_->setHidden(true);
    setExtraHeight(0);
    // At this moment the split still stands at 280. The status becomes true with the
    // hideRightPageAnimated that follows in tabChangedAction and, through enterHomePage, in
    // initAndEnterMain.
    status_ = kStatusLeftFull;
}

void ZkViewController::assignItemsForMarket() {
    if (menuBar_) menuBar_->setHidden(false);
    setExtraHeight(kMenuBarHeight);
    // Only the left stack is emptied; switchToMarketPage_withType relies on the right one keeping
    // its page.
    if (leftContentView_) leftContentView_->clearAllPages();
    status_ = kStatusNormal;
    if (menuBar_) menuBar_->sendRequest();
}

// --- Split ------------------------------------------------------------------------------------

void ZkViewController::trackingSplitWithOffset(double x) {
    // splitOffset gives whole points, so a position such as 300.5 does not count as unchanged.
    // Before the split line exists there is no shortcut and the frames are set each time.
    if (splitImageView_ && x == splitOffset()) return;
    const double height = kStacksHeight - extraHeight_;
    if (splitImageView_) splitImageView_->setFrame({x - 1, kStacksTop, 2, height});
    if (splitButton_) {
        // The handle is centred on the split and its left edge is held between -30 and 30 points
        // short of the right edge, so at least half of it stays on the screen to be dragged back:
        // a split of 0 puts it at -30, and -20 does too.
        const double handleX = std::min(std::max(x - kHandleWidth / 2, -kHandleWidth / 2),
                                        kScreenWidth - kHandleWidth / 2);
        splitButton_->setFrame({handleX, kHandleY, kHandleWidth, kHandleHeight});
    }
    if (leftContentView_) leftContentView_->setFrame({0, kStacksTop, x, height});
    if (rightContentView_) rightContentView_->setFrame({x, kStacksTop, kScreenWidth - x, height});
    if (inView(menuBar_)) menuBar_->setSplitOffset(x);
}

void ZkViewController::splitTouchDown(double x) {
    // Keeps where the finger went down, not where the split is. Dragging does not change it, so
    // splitTouchUp compares the release with the start of the touch.
    preOffset_ = static_cast<int32_t>(x);
    const int32_t status = status_;
    tellTopPages([status](ZkPage& page) { page.pageWillResizeWithStatus(status); });
}

void ZkViewController::splitTouchDragged(double x) {
    // While the finger moves only the frames follow; the status stays, and the pages are told at
    // touch down and once more after the release.
    trackingSplitWithOffset(x);
}

void ZkViewController::splitTouchUp(double x) {
    const double d = x - preOffset_;
    preOffset_ = static_cast<int32_t>(x);
    double target = kDefaultSplit;
    const char* name = "Normal";
    int32_t moving = kStatusMoving;
    // Near an edge the position decides, further in the direction does. From 280, a release at 150
    // closes the left page, but one at 150 that came from 0 goes to 280. A release at 900 from 280
    // opens the left page fully, and one at 900 from 1000 goes back to 280. A tap on the handle at
    // 280 also ends at 280.
    if (x < 80 || (x < 200 && d < 0)) {
        target = 0;
        name = "RightFull";
    } else if (x < 360 || (x < 944 && d < 0)) {
        target = kDefaultSplit;
        name = "Normal";
    } else {
        target = kScreenWidth;
        name = "LeftFull";
        // A status of its own, so that showRightPageAnimated can tell during the animation that
        // the right page is on its way out.
        moving = kStatusMovingRight;
    }
    moveSplitTo(target, name, moving, true);
}

void ZkViewController::moveSplitTo(double target, const char* name, int32_t moving, bool animated) {
    // Holds until splitAnimationDidStop replaces it. The name doubles as the animation's id and as
    // the outcome, so it has to be one that method compares with; any other name ends as
    // kStatusNormal.
    status_ = moving;
    if (!animated) {
        trackingSplitWithOffset(target);
        // Called by hand without an animation, so that both ways end with the same final status
        // and the same call to the pages.
        splitAnimationDidStop(name);
        return;
    }
    std::weak_ptr<ZkViewController> weak = self();
    pf::Animation::beginAnimations(name);
    pf::Animation::setAnimationDelegate(weak);
    // The finished flag is left out of account: the frames already have their target values, so an
    // interrupted animation ends in the same status.
    pf::Animation::setAnimationDidStopCallback(
        [weak](const std::string& id, bool /*finished*/, const pf::Value& /*context*/) {
            if (auto me = weak.lock()) me->splitAnimationDidStop(id);
        });
    trackingSplitWithOffset(target);
    pf::Animation::commitAnimations();
}

void ZkViewController::splitAnimationDidStop(const std::string& name) {
    status_ = kStatusNormal;
    if (name == "RightFull") {
        status_ = kStatusRightFull;
    } else if (name == "LeftFull") {
        status_ = kStatusLeftFull;
    }
    const int32_t status = status_;
    tellTopPages([status](ZkPage& page) { page.pageDidResizeWithStatus(status); });
}

// --- Tabs -------------------------------------------------------------------------------------

std::optional<bool> ZkViewController::tabBar_willSelectItem(ZkTabBar& tabBar, ZkTabBarItem& item) {
    (void)tabBar;
    if (item.tag() == kTabTrade && !ZkTradeConfigration::loginstatus()) {
        // The login page is shown in place of the trade tab, and the false below makes the tab bar
        // keep its old selection.
        ZkTradeConfigration::showLoginWithParams({{"loginPage", pf::Value("tradeloginpage")}});
        return false;
    }
    return true;
}

void ZkViewController::tabBar_didSelectItem(ZkTabBar& tabBar, ZkTabBarItem& item) {
    (void)tabBar;
    const int tag = item.tag();
    // tabChangedAction empties both stacks, so it has to run before the default action places the
    // tab's page. The root page is read last, once that page is on top.
    tabChangedAction(tag);
    defaultTabActionForIndex(tag, {});
    tabRootPage_ = leftPresentedPage();
}

void ZkViewController::tabBar_didReselectItem(ZkTabBar& tabBar, ZkTabBarItem& item) {
    // A second touch leaves the market tab as it is. On the other tabs it starts the tab afresh,
    // except when the start page is still showing and has not been left.
    if (item.tag() == kTabMarket) return;
    auto shown = leftPresentedPage();
    // The test for null comes first because an empty stack and a released root page both give null
    // and would compare as equal.
    if (shown && shown == tabRootPage_.lock() && !shown->hasLeftItsStart()) return;
    tabBar_didSelectItem(tabBar, item);
}

// Selects the tab and prepares the layout but opens no page; callers do that next. The bar does
// not report a selection made in code, which is why tabChangedAction is called here. On the
// current tab nothing is cleared.
void ZkViewController::switchTabToIndex(int tag) {
    if (selectedTabTag() == tag) return;
    if (auto bar = tabBar()) bar->setSelectedIndex(tag);
    tabChangedAction(tag);
}

void ZkViewController::tabChangedAction(int tag) {
    if (leftContentView_) leftContentView_->clearAllPages();
    if (rightContentView_) rightContentView_->clearAllPages();
    if (tag == kTabMarket) {
        assignItemsForMarket();
        trackingSplitWithOffset(kDefaultSplit);
    } else {
        assignItemsForFull();
        hideRightPageAnimated(false);
    }
}

void ZkViewController::defaultTabActionForIndex(int tag, const pf::Value::Dictionary& params) {
    switch (tag) {
        case 0:
            enterHomePage(params);
            break;
        case 1:
            // Without a menu bar the type is 0, which has no row in kMarketPages, so no page is
            // placed. The parameters are not handed on: the market page follows the menu's
            // selected type.
            defaultMarketActionForType(menuBar_ ? menuBar_->selectedType() : 0, {});
            break;
        case 2: {
            // The account type picks one of three pages, with trademainpage for any value but 1
            // and 2. All three are registered under the one ID "tradehome", so whoever looks that
            // ID up need not know the type.
            const int32_t type = ZkTradeConfigration::sharedManager()->currentTradeType();
            const char* name = type == 2   ? "trademarginpage"
                               : type == 1 ? "tradefuturepage"
                                           : "trademainpage";
            addPageToTop(asPage(ZkComponentFactory::createAndRegComponent_withParam_ID(
                name, pf::Value(params), "tradehome")));
            break;
        }
        case 3: {
            const bool web = ZkConfigration::readConfigTextWithKey("show_type_info") == "1";
            const std::string name = web ? "hybirdWebInfoPage" : "infomationpage";
            addPageToTop(createPage(name, pf::Value(params)));
            hideRightPageAnimated(false);
            break;
        }
        case 4:
        case 5: {
            // The one text serves both as the requirement to create and as the ID the component is
            // registered under.
            const std::string requirement = tag == 4 ? "1-24" : "1-25";
            addPageToTop(asPage(ZkComponentFactory::createAndRegComponentWithID_params_ID(
                requirement, pf::Value(params), requirement)));
            break;
        }
        case kTabForeign: {
            const std::string name = "webPageDetailPage";
            // Without this setting the page still opens and gets an empty url text.
            const auto url = ZkConfigration::readConfigTextWithKey("desktop_weburl").value_or("");
            addPageToTop(
                createPage(name, pf::Value(pf::Value::Dictionary{{"url", pf::Value(url)}})));
            hideRightPageAnimated(false);
            break;
        }
        default:
            break;
    }
}

// Takes a position in the row, not a tag as switchTabToIndex does: the item with tag 7 may well be
// the sixth. Only the selected look changes; the stacks and the layout stay, and an index outside
// the row is ignored.
void ZkViewController::selectNaviTabOfIndex(int index) {
    if (index < 0 || index >= static_cast<int>(tabArray_.size())) return;
    if (auto bar = tabBar()) bar->setSelectedItem(tabArray_[static_cast<size_t>(index)]);
}

void ZkViewController::setTradeLoginInfo(const std::string& text) {
    if (tabArray_.size() > 2) tabArray_[2]->setBadgeValue(text);
}

// --- Messages ---------------------------------------------------------------------------------

std::shared_ptr<ZkPage> ZkViewController::createPage(const std::string& name,
                                                     const pf::Value& param) {
    return asPage(ZkComponentFactory::createAndRegComponent_withParam(name, param));
}

std::shared_ptr<ZkPage> ZkViewController::keepOrCreate(const std::string& name,
                                                       const pf::Value::Dictionary& params) {
    return asPage(ZkComponentFactory::reusePageWithName_params(name, params));
}

void ZkViewController::showQuotePage(const pf::Value::Dictionary& params, bool recordLastBrowse) {
    if (recordLastBrowse) {
        // The stock is recorded before any tab switch, so the page opened below for type 9001 can
        // already list it. Without a usable "basicInfo" nothing is recorded, but the quote page
        // opens all the same.
        auto it = params.find("basicInfo");
        auto info = it == params.end()
                        ? nullptr
                        : std::dynamic_pointer_cast<ZkStockBasicInfo>(it->second.asObject());
        if (info) {
            // The store adds only to a list it has read; read it first.
            ZkSysConfig::lastBrowseStocks();
            ZkSysConfig::addLastBrowseStock(
                ZkCodeInfo::initWithCode_AndType(info->code(), info->type()));
        }
    }
    // Coming from another tab, the switch empties both stacks, so the left one gets the page of
    // type 9001 before the quote page goes on the right. On the market tab the left stack stays as
    // it is.
    if (selectedTabTag() != kTabMarket) {
        switchTabToIndex(kTabMarket);
        defaultMarketActionForType(9001, {});
    }
    // On top of the right stack, the split handle left as it is (a list may have hidden it).
    if (auto stack = rightContentView()) stack->addPageToTop(keepOrCreate("quotepage", params));
}

bool ZkViewController::handleMessage(const std::shared_ptr<ZkMessage>& message) {
    if (!message) return false;
    const auto& params = message->params();
    // The cases listed here return true even when they had nothing to do. Other numbers go on to
    // the child components, and their answer becomes the result.
    switch (message->number) {
        case kMsgEnterMain:
            initAndEnterMain();
            return true;
        case kMsgAddPage:
            dismissPopViews();
            addPageToTop(targetPageOf(*message));
            return true;
        case kMsgBack:
            back();
            return true;
        case kMsgHome:
            home();
            return true;
        case kMsgAddPageToBottom:
            addPageToBottom(targetPageOf(*message));
            return true;
        case kMsgConnectionRestored: {
            // The logout may change what the left stack shows, so only a page that is still on top
            // afterwards sends its request again. Holding it here also keeps its address from
            // being reused, which would spoil the comparison.
            auto remembered = leftPresentedPage();
            if (ZkTradeConfigration::loginstatus()) {
                ZkTradeConfigration::tradeLogoutAllAccount();
                pf::AlertView::initWithTitle_message_delegate_cancelButtonTitle_otherButtonTitles(
                    "交易已注销", "由于网络和安全问题，交易已注销！", {}, "确定", {})
                    ->show();
            }
            if (remembered && leftPresentedPage() == remembered) remembered->sendRequest();
            ZkNetworkController::forceSendAutoPushRequest();
            return true;
        }
        case kMsgMarketTab: {
            // First, because entering the tab empties the stacks; the page placed below would be
            // lost otherwise.
            switchTabToIndex(kTabMarket);
            // The fallback 0 has no page in kMarketPages, so without a type and a target page the
            // tab is entered and no page is placed. The menu is selected only when the message
            // names a type.
            const int32_t type = intParam(*message, "marketpagetype", 0);
            if (hasParam(*message, "marketpagetype") && menuBar_)
                menuBar_->selectItemWithType(type);
            if (hasParam(*message, "targetpage")) {
                addPageToLeft(targetPageOf(*message));
            } else {
                defaultMarketActionForType(type, dictParam(*message, "tabpageparams"));
            }
            return true;
        }
        case kMsgSwitchTab: {
            dismissPopViews();
            const int tab = intParam(*message, "tabindex", kTabHome);
            switchTabToIndex(tab);
            // Done before the default action, which for the market tab reads its type from the
            // menu bar and not from the message.
            if (tab == kTabMarket && hasParam(*message, "marketpagetype") && menuBar_) {
                menuBar_->selectItemWithType(intParam(*message, "marketpagetype", 0));
            }
            if (hasParam(*message, "targetpage")) {
                addPageToLeft(targetPageOf(*message));
            } else {
                defaultTabActionForIndex(tab, dictParam(*message, "tabpageparams"));
            }
            return true;
        }
        case kMsgAddPageToLeft:
            addPageToLeft(targetPageOf(*message));
            return true;
        case kMsgAddPageToRight:
            addPageToRight(targetPageOf(*message));
            return true;
        case kMsgShowStock:
            showQuotePage(params, true);
            return true;
        case kMsgShowStockNoRecord:
            showQuotePage(params, false);
            return true;
        case kMsgInfoDetail:
            popPage_inRect(keepOrCreate("infodetailpage", params), {350, 100, 600, 580});
            return true;
        case kMsgMyStocks:
            switchTabToIndex(kTabMarket);
            if (menuBar_) menuBar_->selectItemWithType(9000);
            defaultMarketActionForType(9000, {});
            return true;
        case kMsgF10: {
            std::shared_ptr<ZkPage> page;
            // A registered page is used again with the new parameters. If the entry is gone or is
            // not a page, the null left in `page` leads to a new one.
            auto it = componentsDic_.find("infof10page");
            if (it != componentsDic_.end()) {
                page = std::dynamic_pointer_cast<ZkPage>(it->second);
                if (page) page->updateWithParams(params);
            }
            if (!page) {
                page = createPage("infof10page", pf::Value(params));
            }
            addPageToRight(page);
            return true;
        }
        case kMsgLastBrowse:
        case kMsgMarketPage:
        case kMsgRankingPage:
        case kMsgBlockPage:
        case kMsgFundPage: {
            // Each message opens the market page of one type, without parameters.
            static constexpr std::pair<uint32_t, int32_t> kTypes[] = {
                {kMsgLastBrowse, 9001}, {kMsgMarketPage, 1}, {kMsgRankingPage, 2},
                {kMsgBlockPage, 3},     {kMsgFundPage, 6},
            };
            for (const auto& [number, type] : kTypes) {
                if (number != message->number) continue;
                // The row is used without a null check, so each type in kTypes has to stay in
                // kMarketPages.
                switchToMarketPage_withType(createPage(marketPageOfType(type)->name), type);
            }
            return true;
        }
        case kMsgNotice:
            // Outside kStatusNormal the notice is dropped, yet it still counts as handled and is
            // not offered to the child components.
            if (status_ == kStatusNormal) {
                if (ZkNotifyInfoCenter::infoCenterType() == 2) {
                    ZkNotifyInfoCenter::showLastNotify();
                } else if (auto page = leftPresentedPage()) {
                    page->handleMessage(message);
                }
            }
            return true;
        case kMsgAffiche:
            ZkAfficheView::showAffiche();
            return true;
        case kMsgWebDetail:
            popPage_inRect(keepOrCreate("webPageDetailPage", params), {100, 50, 840, 660});
            return true;
        case kMsgHybridWeb:
            popPage_inRect(createPage("hybirdCommonWebPage", pf::Value(params)),
                           {230, 50, 600, 573});
            return true;
        case kMsgShowSecurity:
            // Differs from showQuotePage in two ways: the stock is not added to the last browsed
            // ones, and a switch of tab opens type 9000 on the left with the message's parameters.
            if (selectedTabTag() != kTabMarket) {
                switchTabToIndex(kTabMarket);
                defaultMarketActionForType(9000, params);
            }
            if (auto stack = rightContentView()) {
                stack->addPageToTop(keepOrCreate("quotepage", params));
            }
            return true;
        case kMsgStatusOther:
            // Lasts only until the next tab layout, full-width page or split move, each of which
            // sets its own status.
            status_ = kStatusOther;
            return true;
        case kMsgHideSplitHandle:
            if (splitButton_) splitButton_->setHidden(true);
            return true;
        case kMsgShowSplitHandle:
            if (splitButton_) splitButton_->setHidden(false);
            return true;
        default:
            return ZkMessageCenter::dispatchMessageToChild_ofComponent(message, *this);
    }
}

// --- Market -----------------------------------------------------------------------------------

void ZkViewController::defaultMarketActionForType(int32_t type,
                                                  const pf::Value::Dictionary& params) {
    const MarketPage* market = marketPageOfType(type);
    // An unknown type leaves both the page and the menu's mark as they are, since this return
    // comes before either is changed.
    if (!market) return;
    pf::Value param;
    // Type 1001 gets {"marketName": "中金所"} whatever the caller passed, type 1 gets the caller's
    // parameters, and type 3 gets a null value.
    if (market->takesParams) {
        param = params;
    } else if (market->marketName) {
        param = pf::Value::Dictionary{{"marketName", market->marketName}};
    }
    // Whoever asked for it (a menu item, a tab, a message), the bar marks the page shown.
    if (menuBar_) menuBar_->markItemWithType(type);
    // An unknown name gives no page; placing none takes the current page away.
    addPageToTop(createPage(market->name, param));
}

// --- Hot keys ---------------------------------------------------------------------------------

void ZkViewController::hotKeyGoHome() {
    home();
}

void ZkViewController::hotKeyPopUpComponent(const std::string& component, pf::Rect rect) {
    // Opens in the pop layer at the given rectangle, so the selected tab and both stacks stay as
    // they are.
    popPage_inRect(createPage(component), rect);
}

void ZkViewController::hotKeyShowMarketComponent(const std::string& component,
                                                 const pf::Value::Dictionary& params,
                                                 int32_t marketType) {
    // The component's name alone chooses the page; kMarketPages is not consulted, and the type
    // only marks an item in the menu bar.
    switchToMarketPage_withType(createPage(component, pf::Value(params)), marketType);
}
