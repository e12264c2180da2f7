#include "frame/ZkViewController.h"

#include <array>
#include <utility>

#include "config/ZkConfigration.h"
#include "frame/ZkComponentFactory.h"
#include "platform/base/SharedInstance.h"

namespace {

pf::SharedInstance<ZkViewController>& instance() {
    static pf::SharedInstance<ZkViewController> slot;
    return slot;
}

// Main screen geometry below the status bar: the stacks start under the 60-point navigation bar
// and share the 688 points above the bottom, split at 280.
constexpr double kStacksTop = 60;
constexpr double kStacksHeight = 688;
constexpr double kDefaultSplit = 280;
constexpr double kScreenWidth = 1024;
constexpr int32_t kMenuBarHeight = 49;
const pf::Rect kMenuBarFrame{0, 699, 1024, kMenuBarHeight};

// Market type -> the page that shows it and whether it takes the caller's parameters (the
// futures exchanges get their market's name instead, the others none).
struct MarketPage {
    int32_t type;
    const char* name;
    bool takesParams;
    const char* marketName;
};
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

// Built-in menu id -> the market type its item opens.
constexpr std::array<std::pair<uint32_t, int32_t>, 17> kMenuMarketTypes{{
    {17, 9000},
    {18, 9001},
    {256, 1005},
    {257, 1},
    {258, 2},
    {259, 3},
    {260, 4},
    {261, 5},
    {320, 6},
    {384, 8},
    {385, 1002},
    {386, 1004},
    {387, 1003},
    {388, 1001},
    {389, 7},
    {390, 9},
    {391, 10},
}};

// The numbers of the page placement messages.
constexpr uint32_t kMsgAddPage = 2003;
constexpr uint32_t kMsgBack = 2004;
constexpr uint32_t kMsgAddPageToBottom = 2006;
constexpr uint32_t kMsgAddPageToLeft = 2013;
constexpr uint32_t kMsgAddPageToRight = 2014;

// The page in a message's "targetpage"; none when it holds no page.
std::shared_ptr<ZkPage> targetPageOf(const ZkMessage& message) {
    auto it = message.params().find("targetpage");
    if (it == message.params().end()) return nullptr;
    return std::dynamic_pointer_cast<ZkPage>(it->second.asObject());
}

}  // namespace

ZkViewController::ZkViewController() = default;
ZkViewController::~ZkViewController() = default;

std::shared_ptr<ZkViewController> ZkViewController::sharedManager() {
    return instance().get([] {
        auto controller = std::make_shared<ZkViewController>();
        ZkMessageCenter::setDefaultReceiver(controller);
        return controller;
    });
}

void ZkViewController::resetForTesting() {
    instance().reset();
}

void ZkViewController::setSharedManagerForTesting(std::shared_ptr<ZkViewController> controller) {
    instance().reset();
    if (!controller) return;
    instance().get([&] {
        ZkMessageCenter::setDefaultReceiver(controller);
        return controller;
    });
}

void ZkViewController::loadView() {
    pf::ViewController::loadView();
    auto root = view();
    auto background = ZkConfigration::uiColorOfCSS_forKey("appbackbg", "fc");
    root->setBackgroundColor(background);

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
    if (auto self = std::dynamic_pointer_cast<ZkViewController>(weak_from_this().lock())) {
        rightContentView_->setDelegate(self);
    }
    root->addSubview(rightContentView_);

    menuBar_ = ZkMenuBar::initWithFrame(kMenuBarFrame);
    menuBar_->setBackgroundColor(pf::Color::white(0.5));
    menuBar_->addMarqee();
    root->addSubview(menuBar_);
    // Both stacks at the split over the shown menu bar, as on the market tab.
    setExtraHeight(kMenuBarHeight);
    status_ = 0;
}

void ZkViewController::setExtraHeight(int32_t height) {
    extraHeight_ = height;
    const double stacksHeight = kStacksHeight - height;
    if (leftContentView_) leftContentView_->setFrame({0, kStacksTop, kDefaultSplit, stacksHeight});
    if (rightContentView_) {
        rightContentView_->setFrame(
            {kDefaultSplit, kStacksTop, kScreenWidth - kDefaultSplit, stacksHeight});
    }
    if (menuBar_) menuBar_->setSplitOffset(kDefaultSplit);
}

bool ZkViewController::handleMessage(const std::shared_ptr<ZkMessage>& message) {
    if (!message) return false;
    switch (message->number) {
        case kMsgAddPage:
            // Closing the pop-ups first comes with the pop-up layer of the main screen.
            addPageToTop(targetPageOf(*message));
            return true;
        case kMsgBack:
            back();
            return true;
        case kMsgAddPageToBottom:
            addPageToBottom(targetPageOf(*message));
            return true;
        case kMsgAddPageToLeft:
            addPageToLeft(targetPageOf(*message));
            return true;
        case kMsgAddPageToRight:
            addPageToRight(targetPageOf(*message));
            return true;
        default:
            return ZkMessageCenter::dispatchMessageToChild_ofComponent(message, *this);
    }
}

std::shared_ptr<ZkCacheContentView> ZkViewController::leftContentView() {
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

void ZkViewController::addPageToTop(const std::shared_ptr<ZkPage>& page) {
    if (auto stack = leftContentView()) stack->addPageToTop(page);
}

void ZkViewController::addPageToLeft(const std::shared_ptr<ZkPage>& page) {
    addPageToTop(page);
}

void ZkViewController::addPageToRight(const std::shared_ptr<ZkPage>& page) {
    if (auto stack = rightContentView()) stack->addPageToTop(page);
}

void ZkViewController::addPageToBottom(const std::shared_ptr<ZkPage>& page) {
    if (auto stack = leftContentView()) stack->addPageToBottom(page);
}

void ZkViewController::back() {
    if (auto stack = leftContentView()) stack->back();
}

void ZkViewController::menuBar_clickedWithMenuItem(ZkMenuBar* menuBar, ZkMenuItem& item) {
    (void)menuBar;
    for (const auto& [menuID, type] : kMenuMarketTypes) {
        if (menuID == item.menuID()) {
            defaultMarketActionForType(type, {});
            return;
        }
    }
}

void ZkViewController::loadMenuItemsFromSource_ofContentView(const ZkMenuSource* source,
                                                             ZkCacheContentView& contentView) {
    if (!menuBar_) return;
    if (&contentView == leftContentView_.get()) {
        if (source) {
            menuBar_->loadLeftItemsFromSource(*source);
        } else {
            menuBar_->clearLeftItems();
        }
    } else if (&contentView == rightContentView_.get()) {
        if (source) {
            menuBar_->loadRightItemsFromSource(*source);
        } else {
            menuBar_->clearRightItems();
        }
    }
}

void ZkViewController::reloadMenu() {
    auto page = rightPresentedPage();
    if (!menuBar_ || !page) return;
    if (auto source = page->menuSource()) menuBar_->loadRightItemsFromSource(*source);
}

void ZkViewController::defaultMarketActionForType(int32_t type,
                                                  const pf::Value::Dictionary& params) {
    for (const auto& market : kMarketPages) {
        if (market.type != type) continue;
        pf::Value param;
        if (market.takesParams) {
            param = params;
        } else if (market.marketName) {
            param = pf::Value::Dictionary{{"marketName", market.marketName}};
        }
        auto page =
            ZkComponentFactory::createAndRegComponent_withParam_ID(market.name, param, market.name);
        // An unknown name gives no page; placing none takes the current page away.
        addPageToTop(std::dynamic_pointer_cast<ZkPage>(page));
        return;
    }
}
