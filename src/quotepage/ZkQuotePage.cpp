/*
 * Runs the page of one security: a pager of trend and K-line charts on the left, panes of figures
 * on the right and a news list laid over the charts. setBasicInfo resets the widgets for a
 * security, sendRequest asks for its data, and the sender id put on a request leads onNetResponse
 * to the handler that feeds the widgets. Pushes, registered after the field answer, keep them
 * current in between. _staticInfo, which holds the security and its reference prices, is shared by
 * all three. build needs a page already owned by a shared pointer and must run before the widgets
 * are used.
 */
#include "quotepage/ZkQuotePage.h"

#include <cmath>

#include "charts/ZkDrawToolkit.h"
#include "charts/ZkKlineDataPacket.h"
#include "charts/ZkKlineView.h"
#include "charts/ZkTrendDataPacket.h"
#include "charts/ZkTrendView.h"
#include "config/ZkConfigration.h"
#include "config/ZkRequirementsConfig.h"
#include "config/ZkStyle.h"
#include "config/ZkSysConfig.h"
#include "frame/ZkComponentFactory.h"
#include "frame/ZkMenuItemInfo.h"
#include "frame/ZkMessageCenter.h"
#include "frame/ZkViewController.h"
#include "net/ZkNetEvent.h"
#include "net/ZkNetworkController.h"
#include "net/ZkNetworkManager.h"
#include "net/ZkTradingDay.h"
#include "platform/base/Clock.h"
#include "platform/base/Text.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Animation.h"
#include "quote/ZkAnsDDXData.h"
#include "quote/ZkBaseRealtimeData.h"
#include "quote/ZkCapitalFlowStruct.h"
#include "quote/ZkFuturesRealtimeData.h"
#include "quote/ZkQuoteDDXData.h"
#include "quote/ZkQuoteFieldAnsData.h"
#include "quote/ZkQuoteFieldPacket.h"
#include "quote/ZkQuoteKLine.h"
#include "quote/ZkQuoteLead.h"
#include "quote/ZkQuoteLimitTick.h"
#include "quote/ZkQuoteTrend.h"
#include "quote/ZkRealtimeData.h"
#include "quote/ZkStockBasicInfo.h"
#include "quote/ZkStockRealtimeData.h"
#include "quote/ZkStockStaticInfo.h"
#include "trade/frame/ZkEntrustInfo.h"
#include "trade/session/ZkTradeConfigration.h"

namespace {

// Constructing this object at static initialisation is what registers createPage under the two
// names; nothing in this file reads it afterwards.
const ZkComponentClassRegistrar kRegistrar("ZkQuotePage", "createPage:", &ZkQuotePage::createPage);

// The page as the right page stack holds it.
const pf::Rect kPageFrame{0, 0, 744, 688};

// Both ids of the shorter overlay request, 2 and 46, are in this list too, so one field request
// can serve the shown security and its overlay together.
const std::vector<int32_t> kFieldIds{77, 2, 49, 46, 72, 7, 3, 4, 5, 40, 14, 8, 41};

int32_t nowSeconds() {
    return static_cast<int32_t>(pf::Clock::current().now());
}

// Code and type must both agree, since a code alone does not name a security here. The type is cut
// to 16 bits first so that both sides are compared in the same width.
bool sameSecurity(const ZkCodeInfo& code, const ZkStockBasicInfo& info) {
    return code.getCodeType() == static_cast<uint16_t>(info.type()) &&
           code.getCode() == info.code();
}

const pf::Value* param(const pf::Value::Dictionary& params, const char* key) {
    auto it = params.find(key);
    return it == params.end() ? nullptr : &it->second;
}

// Gives null when the key is missing. setBasicInfo ignores null, so the page then keeps the
// security it has.
std::shared_ptr<ZkStockBasicInfo> basicInfoParam(const pf::Value::Dictionary& params) {
    const pf::Value* v = param(params, "basicInfo");
    return v ? v->asObjectOf<ZkStockBasicInfo>() : nullptr;
}

}  // namespace

// A tab's position is its index into this list: switchPeriodToIndex takes the number beside the
// title as the request's period, so index 1 asks for 0x80. Titles and numbers have to move
// together when the list changes.
const std::vector<std::pair<std::string, int32_t>>& ZkQuotePage::periodItems() {
    static const std::vector<std::pair<std::string, int32_t>> items{
        {"日线", 0x10}, {"周线", 0x80}, {"月线", 0x90}, {"1分", 0xC0},
        {"5分", 0x30},  {"15分", 0x40}, {"30分", 0x50}, {"60分", 0x60}};
    return items;
}

// The position of a title is handed to the K-line view as its indicator type, and
// indexTypeChangeTo selects a tab by the same number. Index 3, KDJ, calls setType(3), so the order
// must agree with the numbering of the K-line view.
const std::vector<std::string>& ZkQuotePage::indicatorItems() {
    static const std::vector<std::string> items{"MACD", "RSI",  "WR",  "KDJ", "PSY", "BIAS",  "ASI",
                                                "VR",   "BOLL", "OBV", "DMA", "DMI", "VOL-ZK"};
    return items;
}

ZkQuotePage::ZkQuotePage(const pf::Rect& frame) : ZkViewPage(frame) {}

// The scroll view is null if build never ran, hence the check on it.
ZkQuotePage::~ZkQuotePage() {
    if (_rightScrollView) _rightScrollView->setDelegate({});
    // During destruction the page can no longer give out a shared pointer to itself, so it is
    // removed by the plain address of each interface. The capital flow push was registered
    // separately with its type and needs its own removal.
    ZkNetworkController::unregisterAutoPush(static_cast<const ZkAutoPushDelegate*>(this));
    ZkNetworkController::unregisterAutoPush_pushType(static_cast<const ZkAutoPushDelegate*>(this),
                                                     kCapitalFlowPush);
    ZkNetworkController::removeNetworkListener(static_cast<const ZkNetworkListener*>(this));
}

// build hands out shared pointers to the page as delegate and receiver, which is impossible inside
// the constructor, so creation takes these two steps.
std::shared_ptr<ZkQuotePage> ZkQuotePage::initWithFrame(const pf::Rect& frame) {
    auto page = std::make_shared<ZkQuotePage>(frame);
    page->build();
    return page;
}

// Sets the security before choosing the chart and asks for nothing: both switches pass false, and
// the requests go out from componentWillDisplay.
std::shared_ptr<ZkQuotePage> ZkQuotePage::createPage(const pf::Value& params) {
    auto page = initWithFrame(kPageFrame);
    pf::Value::Dictionary dic =
        params.isDictionary() ? params.asDictionary() : pf::Value::Dictionary{};
    page->setBasicInfo(basicInfoParam(dic));
    // A missing target or one below 1 opens the trend chart, and 1 or more opens the K-line chart.
    const pf::Value* target = param(dic, "page_target");
    if (!target || target->asInteger() < 1)
        page->switchToTrendView_animated(false, false);
    else
        page->switchToKlineView_animated(false, false);
    return page;
}

// Gives back a button that is already on the page but has no action and no frame yet; build
// supplies both.
std::shared_ptr<pf::Button> ZkQuotePage::makeTopButton(const std::string& title) {
    auto button = pf::Button::buttonWithType(pf::ButtonType::Custom);
    button->titleLabel()->setFont(pf::Font::systemFontOfSize(12));
    button->setTitleEdgeInsets({0, 10, 0, 10});
    button->setTitleColor_forState(ZkConfigration::uiColorFromString("#73b4e5"),
                                   pf::ControlStateNormal);
    button->setTitle_forState(title, pf::ControlStateNormal);
    button->setBackgroundImage_forState(ZkConfigration::getImgFile("btn_c"),
                                        pf::ControlStateHighlighted);
    addSubview(button);
    return button;
}

// All widgets are made before the layout calls near the end, because _resizeChartContent,
// _resizeTabs and setFullScreen dereference them without a check. A new widget that one of those
// methods places has to be created above them.
void ZkQuotePage::build() {
    setNavigationStatus(1);
    _staticInfo = ZkStockStaticInfo::init();
    // One table serves the info pane, the detail view and the price updates, so these colour keys
    // mean the same in all of them. The DDE view gets its own dictionary further down.
    _colorDictonary = std::make_shared<ZkColorTable>();
    // The page owns the buttons and the buttons own their handlers. A strong pointer in a handler
    // would close that circle and keep the page alive for good, so the handlers lock a weak one at
    // each tap.
    std::weak_ptr<ZkQuotePage> weak = std::static_pointer_cast<ZkQuotePage>(shared_from_this());
    auto action = [weak](void (ZkQuotePage::*fn)()) {
        return [weak, fn](pf::Control&, const pf::TouchEvent*) {
            if (auto self = weak.lock()) ((*self).*fn)();
        };
    };

    // The background picture stretches from its middle, whatever its size.
    auto back = ZkConfigration::getImgFile("bgd");
    if (back) {
        // Half the size is cut to a whole number: a picture of 31 by 20 gets caps of 15 and 10.
        // Without a picture, back stays null and the step is skipped.
        const auto size = back->size();
        back = back->stretchableImageWithLeftCapWidth_topCapHeight(
            static_cast<int>(size.width / 2), static_cast<int>(size.height / 2));
    }
    _backImageView = pf::ImageView::withImage(back);
    addSubview(_backImageView);
    (*_colorDictonary)["KeyForClrPriceRise"] =
        ZkDrawToolkit::uiColorFromString(ZkTextColour::kPaneRise);
    (*_colorDictonary)["KeyForClrPriceStable"] = ZkDrawToolkit::uiColorFromString("#ffffff");
    (*_colorDictonary)["KeyForClrPriceFall"] =
        ZkDrawToolkit::uiColorFromString(ZkTextColour::kPaneFall);
    (*_colorDictonary)["KeyForClrSepLine"] = ZkDrawToolkit::uiColorFromString("#292929");
    (*_colorDictonary)["KeyForClrValues"] =
        ZkDrawToolkit::uiColorFromString(ZkTextColour::kPaneValues);

    _titleView = ZkStockTitleView::initWithFrame();
    _titleView->setTextColor(ZkConfigration::uiColorFromString("#c8c8c8"));
    addSubview(_titleView);

    _myStockBtn = makeTopButton("添加自选");
    _myStockBtn->setImage_forState(ZkConfigration::getImgFile("mi_add_selfselected"),
                                   pf::ControlStateNormal);
    _myStockBtn->addTarget_action_forControlEvents(action(&ZkQuotePage::myStockBtnPressed),
                                                   pf::ControlEventTouchUpInside);
    _fullScreenBtn = makeTopButton("全屏");
    _fullScreenBtn->addTarget_action_forControlEvents(action(&ZkQuotePage::fullScrPressed),
                                                      pf::ControlEventTouchUpInside);

    _latestPriceView = ZkLatestPriceView::initWithFrame();
    addSubview(_latestPriceView);

    _leftScrollView = std::make_shared<pf::ScrollView>();
    _leftScrollView->setPagingEnabled(true);
    // Dragging is off so that the offset changes only through the page's own methods, which keep
    // _isTrend in step with the chart in sight. Swipes arrive through fastSlideToLeft and
    // fastSlideToRight instead.
    _leftScrollView->setScrollEnabled(false);
    addSubview(_leftScrollView);
    _trendView = ZkTrendView::initWithFrame();
    // shared_from_this yields a pointer to a base class, so it is cast down to the page first and
    // from there to the interface that is wanted.
    _trendView->setDelegate(std::static_pointer_cast<ZkChartDelegate>(
        std::static_pointer_cast<ZkQuotePage>(shared_from_this())));
    _klineView = ZkKlineView::init();
    _klineView->setDelegate(std::static_pointer_cast<ZkChartDelegate>(
        std::static_pointer_cast<ZkQuotePage>(shared_from_this())));
    _leftScrollView->addSubview(_trendView);
    _leftScrollView->addSubview(_klineView);

    setNewsList(ZkQuoteInfoNewsList::init());

    _backView = std::make_shared<ZkInfoBackView>();
    _backView->setBackgroundColor(pf::Color::clear());
    _backView->setLineColor(ZkConfigration::uiColorFromString("#292929"));
    addSubview(_backView);

    _rightScrollView = std::make_shared<pf::ScrollView>();
    _rightScrollView->setDelegate(std::static_pointer_cast<pf::ScrollViewDelegate>(
        std::static_pointer_cast<ZkQuotePage>(shared_from_this())));
    _rightScrollView->setPagingEnabled(true);
    // The content holds two pages side by side: the info pane from x 5 to 235 and the detail and
    // DDE views from 255 to 475. A scroll view 250 wide pages between them, while one 500 wide
    // shows both at once.
    _rightScrollView->setContentSize({500, 550});
    _rightScrollView->setBackgroundColor(pf::Color::clear());
    _backView->addSubview(_rightScrollView);

    _infoPane = ZkInfoPaneView::initWithFrame({5, 0, 230, 560});
    _infoPane->setDrawDictionary(_colorDictonary);
    _infoPane->setType(1);
    _rightScrollView->addSubview(_infoPane);

    _detailView = ZkDetailView::initWithFrame({255, 3, 220, 535});
    _detailView->setDrawDictionary(_colorDictonary);
    _rightScrollView->addSubview(_detailView);

    _drawDict = ZkDrawDictionary::init();
    const std::pair<const char*, const char*> blocks[] = {
        {"KeyForClrBounds", "qbound2"},      {"KeyForClrPriceRise", "qrise"},
        {"KeyForClrPriceStable", "qstable"}, {"KeyForClrPriceFall", "qfall"},
        {"KeyForClrValues", "qvalue"},       {"KeyForClrHint", "qhint"}};
    for (const auto& [key, block] : blocks)
        _drawDict->setObject_forKey(ZkConfigration::uiColorOfCSS_forKey(block, "fc"), key);
    _ddeView = ZkDDEView::initWithFrame({255, 3, 220, 393});
    _ddeView->setDrawDictionary(_drawDict);
    _ddeView->setBackgroundColor(pf::Color::clear());
    _rightScrollView->addSubview(_ddeView);

    // These flags are read once per page. _showDDEView joins with the kind of security in
    // ddeVisible_, and _showDDxView chooses where the detail view sits beneath the DDE view.
    _showDDEView = ZkRequirementsConfig::checkFunctionAddedWithId("1-23-1");
    _showDDxView = ZkRequirementsConfig::checkFunctionAddedWithId("1-23");

    _rightPageControl = ZkQuotePageControl::initWithFrame();
    _rightPageControl->setTotalPoints(2);
    _rightPageControl->setHighlightedIndex(0);
    _backView->addSubview(_rightPageControl);

    auto strip = ZkConfigration::getImgFile("btn_c");
    _quoteBarBackgroundView = pf::ImageView::withImage(
        strip ? strip->stretchableImageWithLeftCapWidth_topCapHeight(10, 0) : nullptr);
    _leftScrollView->addSubview(_quoteBarBackgroundView);

    _periodTabBar = ZkQuoteTabBar::initWithFrame();
    _periodTabBar->setTabBardelegate(std::static_pointer_cast<ZkQuoteTabBarDelegate>(
        std::static_pointer_cast<ZkQuotePage>(shared_from_this())));
    std::vector<std::string> periods;
    for (const auto& item : periodItems()) periods.push_back(item.first);
    _periodTabBar->loadItemsFromArray(periods);
    _idxTabBar = ZkQuoteTabBar::initWithFrame();
    _idxTabBar->setTabBardelegate(std::static_pointer_cast<ZkQuoteTabBarDelegate>(
        std::static_pointer_cast<ZkQuotePage>(shared_from_this())));
    _idxTabBar->setType(1);
    _idxTabBar->loadItemsFromArray(indicatorItems());
    _leftScrollView->addSubview(_periodTabBar);
    _leftScrollView->addSubview(_idxTabBar);

    auto tabButton = [&](const char* title) {
        auto button = pf::Button::buttonWithType(pf::ButtonType::Custom);
        button->setBackgroundImage_forState(ZkConfigration::getImgFile("btn_b2"),
                                            pf::ControlStateNormal);
        button->setBackgroundImage_forState(ZkConfigration::getImgFile("btn_b1"),
                                            pf::ControlStateSelected);
        button->setTitle_forState(title, pf::ControlStateNormal);
        button->setTitleColor_forState(ZkConfigration::uiColorFromString("#73b4e5"),
                                       pf::ControlStateNormal);
        // The selected tab's picture is the blue the normal title is drawn in.
        button->setTitleColor_forState(pf::Color::white(1), pf::ControlStateSelected);
        button->titleLabel()->setFont(pf::Font::systemFontOfSize(15));
        // The action helper above drops the sender, but tabButtonPressed needs it to tell the two
        // buttons apart, so these get a handler of their own.
        button->addTarget_action_forControlEvents(
            [weak](pf::Control& sender, const pf::TouchEvent*) {
                if (auto self = weak.lock())
                    self->tabButtonPressed(static_cast<pf::Button&>(sender));
            },
            pf::ControlEventTouchUpInside);
        _leftScrollView->addSubview(button);
        return button;
    };
    _periodButton = tabButton("周期");
    _idxButton = tabButton("指标");
    // Must come before the layout below, because _resizeTabs reads this state to decide which of
    // the two bars is open.
    _periodButton->setSelected(true);

    _shadowImageView = pf::ImageView::withImage(ZkConfigration::getImgFile("shadow_top"));
    addSubview(_shadowImageView);
    setClipsToBounds(true);

    _resizeChartContent();
    // Gives the full-screen button its first title and picture and shows the right pane, by the
    // same path that later changes take.
    setFullScreen(false);
    _titleView->setFrame({0, 0, 300, 50});
    _myStockBtn->setFrame({330, 15, 90, 28});
    _fullScreenBtn->setFrame({420, 15, 90, 28});
    _backView->setFrame({525, 75, 480, 560});
    _resizeTabs();
    setBackgroundColor(pf::Color::clear());
    _assignMenu();
    // Applying the page's own frame once more places the widgets whose frames depend on the page
    // width, such as the price view and the right pager, now that they exist.
    setFrame(frame());

    auto receiver = std::static_pointer_cast<ZkMessageHandleDelegate>(
        std::static_pointer_cast<ZkQuotePage>(shared_from_this()));
    for (uint32_t n : {4001u, 4002u, 4003u})
        ZkMessageCenter::registerListener_withEvent(receiver, n);
}

// --- Layout -----------------------------------------------------------------------------------

void ZkQuotePage::setFrame(const pf::Rect& rect) {
    ZkViewPage::setFrame(rect);
    // Before build has made the widgets only the base class takes the rectangle; build calls
    // setFrame again at its end to catch up.
    if (!_backImageView) return;
    _backImageView->setFrame({0, 0, rect.width(), rect.height()});
    _shadowImageView->setFrame({0, 0, rect.width(), 9});
    // A page narrower than 735 is laid out as if it were 735 wide. The right pager takes what is
    // left after 520, held between 250 and 500: a width of 744 leaves 224 and gives 250, 900 gives
    // 380, and 1024 leaves 504 and gives 500.
    const double w = rect.width() < 735 ? 735 : std::trunc(rect.width());
    _latestPriceView->setFrame({w - 210, 0, 210, 75});
    const double r = std::max(250.0, std::min(500.0, w - 520));
    _rightScrollView->setFrame({-5, 0, r, 560});
    _rightPageControl->setFrame({0, 540, r - 20, 20});
    // Outside full screen the chart width is fixed, so a new page width does not touch the charts.
    // The commas keep all three calls under the one condition.
    if (fullScreen_) _resizeChartContent(), _resizeTabs(), _alignWithType();
}

// In full screen a page 744 wide gives charts of 724, a margin of 10 on either side. The other
// width leaves room for the right pane, which starts at x 525.
double ZkQuotePage::chartWidth() const {
    return fullScreen_ ? std::trunc(frame().width() - 20) : 505;
}

void ZkQuotePage::_resizeChartContent() {
    // One chart width is one page of the pager: the trend chart starts at 0 and the K-line chart
    // at c, so the content is 2 * c wide.
    const double c = chartWidth();
    _leftScrollView->setFrame({10, 52, c, 640});
    _leftScrollView->setContentSize({2 * c, 590});
    _trendView->setFrame({0, 0, c, 590});
    _klineView->setFrame({c, 0, c, 560});
    // The offset has to follow the new width. Going from 505 to 724 with the K-line chart in
    // sight, an offset left at 505 would show the end of the trend chart and only part of the
    // K-line chart.
    _leftScrollView->setContentOffset({_isTrend ? 0 : c, 0});
    _trendView->setNeedsDisplay();
    _klineView->setNeedsDisplay();
}

void ZkQuotePage::_resizeTabs() {
    // Half the content width is the left edge of the K-line page, where the tabs lie, so
    // _resizeChartContent has to run first. With charts of 505 the period button starts at 520 and
    // the indicator button at 935.
    const double h = std::trunc(_leftScrollView->contentSize().width / 2);
    _periodButton->setFrame({h + 15, 558, 60, 30});
    _idxButton->setFrame({2 * h - 75, 558, 60, 30});
    if (_periodButton->isSelected()) {
        _periodTabBar->setFrame({h + 55, 558, h - 135, 30});
        _quoteBarBackgroundView->setFrame({h + 55, 558, h - 135, 30});
        // The bar that is not chosen shrinks to a width of 1 by its own button instead of being
        // hidden, so tabButtonPressed can animate one bar closing while the other opens. With h at
        // 505 the open period bar runs from 560 to 930, just short of the indicator button.
        _idxTabBar->setFrame({2 * h - 56, 558, 1, 30});
    } else {
        _periodTabBar->setFrame({h + 55, 558, 1, 30});
        // The indicators end before the 指标 button, which would hide the last one in sight;
        // the strip scrolls to the rest.
        _idxTabBar->setFrame({h + 80, 558, h - 160, 30});
        _quoteBarBackgroundView->setFrame({h + 80, 558, h - 135, 30});
    }
}

// Turns _infoType into visibility and frame. It does not put the list on the page: setNewsList and
// setBasicInfo decide whether the view is attached.
void ZkQuotePage::_alignWithType() {
    auto list = _infoList ? _infoList->view() : nullptr;
    if (!list) return;
    const double c = chartWidth();
    // Type 1 is a strip over the foot of the charts, from y 485 to 635. Type 2 covers nearly their
    // whole height, from 5 to 636, and any other value hides the list.
    if (_infoType == 1) {
        list->setHidden(false);
        list->setFrame({10, 485, c, 150});
    } else if (_infoType == 2) {
        list->setHidden(false);
        list->setFrame({10, 5, c, 631});
    } else {
        list->setHidden(true);
    }
}

void ZkQuotePage::_alignWithFullAndType() {
    _resizeChartContent();
    _resizeTabs();
    _alignWithType();
}

void ZkQuotePage::setFullScreen(bool on) {
    // The flag is set first because chartWidth, used by the layout at the end, depends on it.
    fullScreen_ = on;
    _backView->setHidden(on);
    _fullScreenBtn->setTitle_forState(on ? "还原" : "全屏", pf::ControlStateNormal);
    _fullScreenBtn->setImage_forState(ZkConfigration::getImgFile(on ? "mi_return" : "mi_quanpin"),
                                      pf::ControlStateNormal);
    _alignWithFullAndType();
}

void ZkQuotePage::setInfoType(int32_t type) {
    _infoType = type;
    _alignWithType();
}

void ZkQuotePage::pageDidResizeWithStatus(int32_t status) {
    _rightPageControl->setNumberOfHighlighted(status == 4 ? 2 : 1);
    _resizeChartContent();
    _resizeTabs();
}

// --- Security ---------------------------------------------------------------------------------

std::shared_ptr<ZkStockBasicInfo> ZkQuotePage::basicInfo() const {
    return _staticInfo->basicInfo();
}

// Each call makes a new object from the code and type held now, so a packet built from it
// describes the security at the time of the request.
std::shared_ptr<ZkCodeInfo> ZkQuotePage::codeInfo() const {
    return ZkCodeInfo::initWithCode_AndType(_staticInfo->code(), _staticInfo->type());
}

void ZkQuotePage::setBasicInfo(const std::shared_ptr<ZkStockBasicInfo>& info) {
    // Identity is compared, not code and type: a different object for the same security still runs
    // the whole reset. Nothing is requested here; the callers do that once the page is or comes on
    // screen.
    if (!info || info == _staticInfo->basicInfo()) return;
    // Nothing still pending for the old security may reach a widget.
    ZkNetworkController::removeNetworkListener(static_cast<const ZkNetworkListener*>(this));
    _staticInfo->setBasicInfo(info);
    _staticInfo->clear();
    // Needs both the right kind of security and the function switched on, so futures do not get
    // the DDE view. sendRequest uses the same flag to decide on the DDX request and the capital
    // flow push.
    ddeVisible_ = (info->stock() || info->HKStock() || info->index()) && _showDDEView;
    _ddeView->setHidden(!ddeVisible_);
    auto list = _infoList ? _infoList->view() : nullptr;
    // Each branch sets up the right pane and the news list for one kind of security. A security of
    // none of the four kinds leaves both as they stand, so a new kind needs a branch of its own.
    if (info->stock()) {
        _rightScrollView->setScrollEnabled(true);
        _rightPageControl->setHidden(false);
        if (list) {
            // The other branches take the list off the page, so it is attached again here. It is
            // emptied at once so that the titles of the previous security do not stay until the
            // new answer comes.
            addSubview(list);
            _infoList->setObjectArray({});
            _infoList->reloadData();
        }
        _detailView->setHidden(false);
        _detailView->setFrame({255, 3, 220, 535});
        // The DDE view fills y 3 to 396, and a detail view at 402 starts just below it. Both
        // shorter frames end at 538 (402 + 136 and 332 + 206), the same bottom edge as the full
        // frame, 3 + 535.
        if (ddeVisible_)
            _detailView->setFrame(_showDDxView ? pf::Rect(255, 402, 220, 136)
                                               : pf::Rect(255, 332, 220, 206));
    } else if (info->index()) {
        // An index has no detail view, so without the DDE view the second page would be empty and
        // paging is turned off.
        if (_showDDEView) {
            _rightScrollView->setScrollEnabled(true);
            _rightPageControl->setHidden(false);
        } else {
            // Goes back to the first page before scrolling is disabled; otherwise a user who had
            // paged to the second one could not get back.
            _rightScrollView->setContentOffset({0, 0});
            _rightScrollView->setScrollEnabled(false);
            _rightPageControl->setHidden(true);
        }
        if (list) list->removeFromSuperview();
        _detailView->setHidden(true);
    } else if (info->future()) {
        _rightScrollView->setContentOffset({0, 0});
        _rightScrollView->setScrollEnabled(false);
        _detailView->setHidden(false);
        // With paging off only the first page can be reached, so the detail view moves there, over
        // the lower part of the info pane from y 295 to 560.
        _detailView->setFrame({10, 295, 220, 265});
        if (list) list->removeFromSuperview();
        _rightPageControl->setHidden(true);
    } else if (info->HKStock()) {
        _rightPageControl->setHidden(false);
        _rightScrollView->setScrollEnabled(true);
        if (list) list->removeFromSuperview();
        _detailView->setHidden(false);
        _detailView->setFrame(ddeVisible_ ? pf::Rect(255, 396, 220, 142)
                                          : pf::Rect(255, 3, 220, 535));
    }
    _titleView->setName(info->name());
    _titleView->setCode(info->code());
    _latestPriceView->setBasicInfo(info);
    // Passing 0 replaces the price of the previous security until the field answer or a push
    // brings one for this security.
    _latestPriceView->updatePrice_with_andDictionary(0, info, *_colorDictonary);
    // An overlay goes with the kinds that offer none; one kept is laid out again with the new
    // security's sessions.
    if (!offersOverlay(*info)) {
        _trendView->setOverlayPack(nullptr);
        if (_settingView) _settingView->removeFromSuperview();
    }
    _trendView->setStockInfo(info);
    _klineView->dataPack()->setStockInfo(info);
    _infoPane->clearData();
    _infoPane->updateDataFromStaticInfo(_staticInfo);
    _detailView->clearData();
    _detailView->setBasicInfo(info);
    _ddeView->clearData();
    // Messages about this security may have gone by while another one was shown, so the state is
    // read from the stored list and not carried over.
    setInMyStock(ZkSysConfig::isMyStockContainCode_type(info->code(), info->type()));
    _assignMenu();
}

bool ZkQuotePage::updateWithParams(const pf::Value::Dictionary& params) {
    // setBasicInfo may drop the pending K-line answer that would have freed the bar, so the bar is
    // freed here before anything else.
    _periodTabBar->setUserInteractionEnabled(true);
    setBasicInfo(basicInfoParam(params));
    // Without a target the chart in sight stays, unlike in createPage, where a missing one means
    // the trend chart.
    if (const pf::Value* target = param(params, "page_target")) {
        if (target->asInteger() < 1)
            switchToTrendView_animated(false, false);
        else
            switchToKlineView_animated(false, false);
    }
    _assignMenu();
    if (auto root = ZkViewController::sharedManager()) root->reloadMenu();
    // Off screen nothing is sent now, since componentWillDisplay sends the same requests when the
    // page appears.
    if (window()) sendRequest();
    return true;
}

void ZkQuotePage::componentWillDisplay() {
    sendRequest();
}

void ZkQuotePage::componentDidDisappear() {}

// --- Pager, tabs, charts ----------------------------------------------------------------------

void ZkQuotePage::switchToTrendView_animated(bool request, bool animated) {
    // Set before _assignMenu, which reads it to offer the other chart. _resizeChartContent also
    // takes the offset from it at the next layout.
    _isTrend = true;
    _leftScrollView->setContentOffset_animated({0, 0}, animated);
    if (request) sendTrendRequest();
    _assignMenu();
    if (auto root = ZkViewController::sharedManager()) root->reloadMenu();
}

void ZkQuotePage::switchToKlineView_animated(bool request, bool animated) {
    _isTrend = false;
    // The menu offers the news only beside the trend chart, so the list is put away on leaving
    // that chart.
    setInfoType(0);
    _leftScrollView->setContentOffset_animated({_leftScrollView->contentSize().width / 2, 0},
                                               animated);
    if (request) sendKlineRequest();
    _assignMenu();
    if (auto root = ZkViewController::sharedManager()) root->reloadMenu();
}

void ZkQuotePage::switchPeriodToIndex(int32_t index) {
    // The index comes straight from a tab's tag. One outside the list is dropped here, before the
    // bar is locked or a request is made.
    if (index < 0 || index >= static_cast<int32_t>(periodItems().size())) return;
    _klinePeriod = periodItems()[static_cast<size_t>(index)].second;
    // Locked until the outcome of the request is known, so that taps cannot pile up requests.
    // responseForKline, a no-answer event in onNetResponse, a failed send and updateWithParams
    // each unlock it; a new way for the request to end must do so as well.
    _periodTabBar->setUserInteractionEnabled(false);
    sendKlineRequest();
}

void ZkQuotePage::tabButtonPressed(pf::Button& sender) {
    // A sender other than the period button counts as the indicator button, so exactly one of the
    // two is selected afterwards.
    const bool period = &sender == _periodButton.get();
    _periodButton->setSelected(period);
    _idxButton->setSelected(!period);
    pf::Animation::beginAnimations();
    _resizeTabs();
    pf::Animation::commitAnimations();
}

void ZkQuotePage::quoteTabbar_selectedWithItem(ZkQuoteTabBar& bar, pf::Button& item) {
    // The two bars share this callback and are told apart by address. An indicator's tag is
    // checked here, while a period's tag is checked in switchPeriodToIndex.
    if (&bar == _idxTabBar.get()) {
        if (item.tag() >= 0 && item.tag() < static_cast<int>(indicatorItems().size()))
            _klineView->setType(item.tag());
    } else if (&bar == _periodTabBar.get()) {
        switchPeriodToIndex(item.tag());
    }
}

// The counterpart of quoteTabbar_selectedWithItem: there a tab sets the chart's indicator type,
// here a type selects the tab at the same position.
void ZkQuotePage::indexTypeChangeTo(int32_t type) {
    _idxTabBar->setSelectedIndex(type);
}

// Only the trend chart has a neighbour on this side. Moving to the K-line chart asks for its bars
// anew, whereas sliding back keeps the trend points already held.
void ZkQuotePage::fastSlideToLeft(pf::View& chart) {
    if (&chart == _trendView.get()) switchToKlineView_animated(true, true);
}

void ZkQuotePage::fastSlideToRight(pf::View& chart) {
    if (&chart == _klineView.get()) switchToTrendView_animated(false, true);
}

void ZkQuotePage::scrollViewDidScroll(pf::ScrollView& scrollView) {
    if (&scrollView != _rightScrollView.get()) return;
    // On a page 250 wide the highlighted point changes at 160, a little under two thirds of the
    // way across, in either direction.
    _rightPageControl->setHighlightedIndex(scrollView.contentOffset().x < 160 ? 0 : 1);
}

// --- News list --------------------------------------------------------------------------------

void ZkQuotePage::setNewsList(std::shared_ptr<ZkQuoteNewsList> list) {
    if (_infoList && _infoList->view()) _infoList->view()->removeFromSuperview();
    _infoList = std::move(list);
    // A null list is allowed and leaves the slot empty, which is why the other methods check
    // _infoList before using it.
    if (!_infoList) return;
    _infoList->setDelegate(std::static_pointer_cast<ZkQuoteNewsListDelegate>(
        std::static_pointer_cast<ZkQuotePage>(shared_from_this())));
    if (auto view = _infoList->view()) addSubview(view);
    // A list put in while the slot is open takes over the current frame and visibility at once.
    _alignWithType();
}

// zoomIn true gives the low strip of type 1 and false the tall list of type 2. The menu opens the
// list as a strip and calls setZoomIn(true) to match.
void ZkQuotePage::resizeInfoListView_zoomInOrOut(ZkQuoteNewsList&, bool zoomIn) {
    pf::Animation::beginAnimations();
    setInfoType(zoomIn ? 1 : 2);
    pf::Animation::commitAnimations();
}

void ZkQuotePage::dismissInfoListView(ZkQuoteNewsList&) {
    auto view = _infoList ? _infoList->view() : nullptr;
    if (!view) return;
    // Stays 0 when there is no controller or no menu bar, and the list then shrinks towards the
    // left edge.
    double x = 0;
    if (auto root = ZkViewController::sharedManager())
        if (auto bar = root->menuBar())
            if (auto right = bar->rightMenuBar()) x = right->xOffsetOfItemIndex(2);
    std::weak_ptr<pf::View> weakView = view;
    pf::Animation::beginAnimations("hide_info_list");
    // The view is hidden only when the shrinking has ended. The id is compared so that the end of
    // another animation does not hide it, and the weak pointer allows for a list replaced in the
    // meantime.
    pf::Animation::setAnimationDidStopCallback(
        [weakView](const std::string& id, bool, const pf::Value&) {
            if (id != "hide_info_list") return;
            if (auto v = weakView.lock()) v->setHidden(true);
        });
    // setInfoType(0) hides the view at once, which would leave nothing to animate, so the next
    // line shows it again and the callback does the final hiding. The type is already 0 during the
    // animation.
    setInfoType(0);
    view->setHidden(false);
    // Shrinks to a single point at the height of 656, the same height from which menuClicked lets
    // the list grow.
    view->setFrame({x, 656, 1, 1});
    pf::Animation::commitAnimations();
}

// --- My stocks, menu, settings, messages ------------------------------------------------------

void ZkQuotePage::setInMyStock(bool flag) {
    // The flag and the look of the button change together. myStockBtnPressed relies on the flag to
    // choose between adding and deleting.
    inMyStock_ = flag;
    _myStockBtn->setTitle_forState(flag ? "删除自选" : "添加自选", pf::ControlStateNormal);
    _myStockBtn->setImage_forState(
        ZkConfigration::getImgFile(flag ? "mi_plus_selfselected" : "mi_add_selfselected"),
        pf::ControlStateNormal);
}

void ZkQuotePage::myStockBtnPressed() {
    auto info = basicInfo();
    if (!info) return;
    const char* title;
    const char* format;
    // Only the stored list is changed and the result reported here. The flag and the button are
    // left to handleMessage, which also covers changes made elsewhere.
    if (inMyStock_) {
        const bool ok = ZkSysConfig::delMyStockWithCode_type(info->code(), info->type());
        title = ok ? "删除成功" : "删除失败";
        format = ok ? "%s 删除成功" : "%s 删除失败";
    } else {
        const bool ok = ZkSysConfig::addMyStockWithCode_type(info->code(), info->type());
        title = ok ? "添加成功" : "添加失败";
        format = ok ? "%s 添加成功" : "%s 添加失败";
    }
    pf::AlertView::initWithTitle_message_delegate_cancelButtonTitle_otherButtonTitles(
        title, pf::text::format(format, info->name().c_str()), {}, "确定", {})
        ->show();
}

bool ZkQuotePage::handleMessage(const std::shared_ptr<ZkMessage>& message) {
    if (!message) return true;
    auto info = basicInfo();
    if (!info) return true;
    // 4001 and 4002 name one code and count only if it is the shown security; the message number
    // then gives the new state, true for 4001. 4003 names no code that is read here, so the state
    // is looked up again.
    if (message->number == 4001 || message->number == 4002) {
        const pf::Value* v = param(message->params(), "codeInfo");
        auto code = v ? v->asObjectOf<ZkCodeInfo>() : nullptr;
        if (code && sameSecurity(*code, *info)) setInMyStock(message->number == 4001);
    } else if (message->number == 4003) {
        setInMyStock(ZkSysConfig::isMyStockContainCode_type(info->code(), info->type()));
    }
    return true;
}

void ZkQuotePage::_assignMenu() {
    // The menu is built anew from _isTrend and the kind of security, so it has to be assigned
    // again whenever either changes. A security that is not a stock gets only the item for the
    // other chart.
    ZkMenuSource source;
    auto item = [&](uint32_t id, const char* title, const char* image) {
        auto menu = ZkMenuItemInfo::initWithMenuID(id);
        menu->setTitle(title);
        menu->setImagePath(image);
        source.push_back(menu);
    };
    if (_isTrend)
        item(4097, "K线", "mi_kxian");
    else
        item(4096, "分时", "mi_fenshi");
    auto info = basicInfo();
    if (info && info->stock()) {
        item(4098, "F10", "mi_f10");
        if (_isTrend) {
            // This is the third item, index 2, after the chart item and F10. dismissInfoListView
            // asks for the position of index 2 to shrink the list towards it, so an item inserted
            // earlier has to change that number too.
            item(4099, "资讯", "mi_caopan");
            if (offersOverlay(*info)) item(4100, "叠加", "mi_fenshidj");
        }
        item(4101, "闪买", "mi_buy");
        item(4102, "闪卖", "mi_sale");
    }
    setMenuSource(source);
}

// Passes on the item's x as well, since the news list grows from the place of the tapped item.
void ZkQuotePage::menuBar_clickedWithMenuItem(ZkMenuBar*, ZkMenuItem& item) {
    menuClicked(item.menuID(), item.frame().x());
}

void ZkQuotePage::menuClicked(uint32_t menuID, double itemX) {
    switch (menuID) {
        case 4096:
            // No request is made: the trend is loaded by sendRequest and kept up by pushes. The
            // K-line case below does ask, because its bars are updated only by answers.
            switchToTrendView_animated(false, true);
            break;
        case 4097:
            switchToKlineView_animated(true, true);
            break;
        case 4098:
            switchToF10View();
            break;
        case 4099:
            // Acts only while the list is closed, so a second tap does not restart the opening or
            // shrink a list that was enlarged.
            if (_infoType == 0 && _infoList) {
                _infoList->setZoomIn(true);
                // This start frame is set outside the animation, so the growth to the strip begins
                // as a point at the tapped item. Inside the animation block it would not serve as
                // the start.
                if (auto view = _infoList->view()) view->setFrame({itemX + 5, 656, 1, 1});
                pf::Animation::beginAnimations();
                setInfoType(1);
                pf::Animation::commitAnimations();
            }
            break;
        case 4100:
            showSettingWithType(0);
            break;
        case 4101:
        // Both ids share one path and differ only in the direction of the order. _assignMenu
        // offers them for stocks alone, so codeInfo has a security behind it.
        case 4102: {
            auto entrust = ZkEntrustInfo::init();
            entrust->setCode(codeInfo());
            entrust->setType(menuID == 4101 ? ZkEntrustInfo::kBuy : ZkEntrustInfo::kSell);
            ZkTradeConfigration::enterFastEntrustWithEntrustInfo(entrust);
            break;
        }
        default:
            break;
    }
}

void ZkQuotePage::switchToF10View() {
    auto info = basicInfo();
    if (!info) return;
    // The security travels under the same key that basicInfoParam reads, and the page goes along
    // only as a weak sender.
    ZkMessageCenter::postMessage_withSender_invoker_parameters(
        kMsgF10, weak_from_this(), {},
        {{"basicInfo", pf::Value(std::static_pointer_cast<pf::Object>(info))}});
}

void ZkQuotePage::showSettingWithType(int32_t type) {
    // Made at the first use and kept. setBasicInfo may take it off the page, so it is added again
    // on every call.
    if (!_settingView) {
        _settingView = ZkQuoteSettingView::initWithFrame({0, 0, 750, 635});
        _settingView->setDelegate(std::static_pointer_cast<ZkQuoteSettingDelegate>(
            std::static_pointer_cast<ZkQuotePage>(shared_from_this())));
    }
    _settingView->setType(type);
    _settingView->setLocatedRect(type == 0 ? pf::Rect(195, 217, 360, 200)
                                           : pf::Rect(10, 70, 300, 260));
    addSubview(_settingView);
}

// --- Requests ---------------------------------------------------------------------------------

void ZkQuotePage::send(const std::shared_ptr<ZkNetEvent>& event, int32_t senderId) {
    // A news list that cannot ask returns no event, and the request is then left out without
    // further ado.
    if (!event) return;
    // The id must be on the event before it goes out, because onNetResponse chooses the handler by
    // it.
    event->setSenderId(senderId);
    // Only the newest K-line request counts: bars of a period left behind must not be merged
    // into the new one.
    if (senderId == kSenderKline) klineEventId_ = event->getEventID();
    // By now klineEventId_ already names this event, so its answer can be matched from the moment
    // of sending.
    const bool sent = sendRequest_Delegate(event);
    // No answer will come for a K-line request that did not go out: the periods answer taps again.
    if (!sent && senderId == kSenderKline) _periodTabBar->setUserInteractionEnabled(true);
}

// The trend view's overlay pack is the one place that records which overlay is shown; null means
// there is none. Requests, answers and pushes all ask here, so nothing else needs resetting when
// the overlay goes.
std::shared_ptr<ZkStockBasicInfo> ZkQuotePage::overlayInfo() const {
    const auto& pack = _trendView->overlayPack();
    return pack ? pack->stockInfo() : nullptr;
}

// lock gives null when no shared pointer owns the page, where shared_from_this would throw, so the
// callers test the result. The dynamic cast crosses over to the push interface.
std::shared_ptr<ZkAutoPushDelegate> ZkQuotePage::selfAsPush() {
    return std::dynamic_pointer_cast<ZkAutoPushDelegate>(weak_from_this().lock());
}

// Loads everything for the shown security. The K-line bars are asked for even with the trend chart
// in sight, so the other chart has data when the user slides over.
void ZkQuotePage::sendRequest() {
    if (!basicInfo()) return;
    sendFieldRequest();
    sendTrendRequest();
    sendKlineRequest();
    // Only this push is registered here; the quote push waits for the field answer in
    // onNetResponse.
    if (ddeVisible_) {
        sendDDXRequest();
        if (auto self = selfAsPush())
            ZkNetworkController::registerAutoPush_pushType(self, kCapitalFlowPush);
    }
    auto info = basicInfo();
    // News is for stocks only. Ticks are left out for an index, whose detail view setBasicInfo
    // hides.
    if (info->stock()) sendStockInfoRequest();
    if (info->stock() || info->HKStock() || info->future()) sendDetailRequest();
}

void ZkQuotePage::sendFieldRequest() {
    auto packet = ZkQuoteFieldPacket::init();
    packet->addReqData(codeInfo());
    // The overlay rides along in the same packet, and responseForField later picks out the values
    // of each security by its code.
    if (auto overlay = overlayInfo())
        packet->addReqData(ZkCodeInfo::initWithCode_AndType(overlay->code(), overlay->type()));
    for (int32_t field : kFieldIds) packet->addReqField(field);
    send(ZkNetEvent::initWithPacketObject(packet.get()), kSenderField);
}

void ZkQuotePage::sendTrendRequest() {
    // Such securities are asked for and answered with another packet. responseForTrend and
    // responseForLead repeat this test, so the three have to agree.
    if (_staticInfo->isTrendLead()) {
        auto packet = ZkQuoteLead::init();
        packet->addReqCodeInfo(codeInfo());
        send(ZkNetEvent::initWithPacketObject(packet.get()), kSenderLead);
        return;
    }
    auto packet = ZkQuoteTrend::init();
    packet->addReqCodeInfo(codeInfo());
    send(ZkNetEvent::initWithPacketObject(packet.get()), kSenderTrend);
    // Starts the waiting time that onAutoPushDataArrived checks before it asks for the whole trend
    // again.
    _lastTrendTime = nowSeconds();
}

void ZkQuotePage::sendKlineRequest() {
    auto packet = ZkQuoteKLine::init();
    // Position 0 asks for the first page of bars; requestHistoryData goes on from the number
    // already held.
    packet->setreqBeginPosition(0);
    packet->setReqDay(kFirstKlineBars);
    packet->setReqPeriod(static_cast<int16_t>(_klinePeriod));
    packet->setReqCodeInfo(codeInfo());
    send(ZkNetEvent::initWithPacketObject(packet.get()), kSenderKline);
}

void ZkQuotePage::requestHistoryData() {
    const int32_t held = _klineView->dataPack()->pointCount();
    // With no bars there is nothing to extend. A last answer shorter than kHistoryKlineBars means
    // the history has run out, so asking again would bring nothing.
    if (held < 1 || _lastRequest < kHistoryKlineBars) return;
    auto packet = ZkQuoteKLine::init();
    // With 200 bars held the next ones are asked for from position 200. The request goes out as a
    // K-line request and becomes the newest one, so an earlier one still unanswered is ignored
    // from then on.
    packet->setreqBeginPosition(held);
    packet->setReqDay(kHistoryKlineBars);
    packet->setReqPeriod(static_cast<int16_t>(_klinePeriod));
    packet->setReqCodeInfo(codeInfo());
    send(ZkNetEvent::initWithPacketObject(packet.get()), kSenderKline);
}

void ZkQuotePage::sendDetailRequest() {
    auto packet = ZkQuoteLimitTick::init();
    packet->setAlignment(0);
    packet->setReqCodeInfo(codeInfo());
    packet->setReqQuantity(kTickCount);
    send(ZkNetEvent::initWithPacketObject(packet.get()), kSenderDetail);
}

void ZkQuotePage::sendStockInfoRequest() {
    if (!_infoList) return;
    // The list builds its own packet and reads its own answer, so the page needs no knowledge of
    // the format and another kind of list can take the slot.
    send(_infoList->stockInfoRequestForCode(_staticInfo->code()), kSenderStockInfo);
}

void ZkQuotePage::sendDDXRequest() {
    // This is another function than the one that shows the DDE view, so the view can be on the
    // page without these figures being asked for.
    if (!ZkRequirementsConfig::checkFunctionAddedWithId("1-23")) return;
    auto packet = ZkQuoteDDXData::init();
    packet->setCodeInfo(codeInfo());
    send(ZkNetEvent::initWithPacketObject(packet.get()), kSenderDDX);
}

void ZkQuotePage::sendOverlayFieldRequest() {
    auto overlay = overlayInfo();
    if (!overlay) return;
    auto packet = ZkQuoteFieldPacket::init();
    packet->addReqData(ZkCodeInfo::initWithCode_AndType(overlay->code(), overlay->type()));
    // responseForOverlayField needs just the previous close and the opening price; the close is
    // the base of the overlay's line and must be there before its points are requested.
    packet->addReqField(2);
    packet->addReqField(46);
    send(ZkNetEvent::initWithPacketObject(packet.get()), kSenderOverlayField);
    _lastOverlayTrendTime = nowSeconds();
}

// Called from the field handlers once a previous close is known. The overlay's points come in lead
// packets, whichever packet the shown security itself uses.
void ZkQuotePage::sendOverlayTrendRequest() {
    auto overlay = overlayInfo();
    if (!overlay) return;
    auto packet = ZkQuoteLead::init();
    packet->addReqCodeInfo(ZkCodeInfo::initWithCode_AndType(overlay->code(), overlay->type()));
    send(ZkNetEvent::initWithPacketObject(packet.get()), kSenderOverlayTrend);
}

bool ZkQuotePage::offersOverlay(const ZkStockBasicInfo& info) {
    return info.stock();
}

std::shared_ptr<ZkStockBasicInfo> ZkQuotePage::basicInfoOfOverlay() {
    return overlayInfo();
}

void ZkQuotePage::setOverlayWithBasicInfo(const std::shared_ptr<ZkStockBasicInfo>& info) {
    auto shown = basicInfo();
    // A new overlay needs a shown security that offers one. Null passes in every case, so an
    // overlay can always be removed.
    if (info && !(shown && offersOverlay(*shown))) return;
    if (info) {
        // A fresh pack carries no points over from an earlier overlay. It must be set on the trend
        // view before the request, because sendOverlayFieldRequest finds the overlay through that
        // view.
        auto pack = std::make_shared<ZkTrendDataPacket>();
        pack->setStockInfo(info);
        _trendView->setOverlayPack(pack);
        sendOverlayFieldRequest();
        _trendView->calcCanvasParams();
    } else {
        _trendView->setOverlayPack(nullptr);
    }
    _trendView->setNeedsDisplay();
    // The pushes follow the overlay too.
    if (_staticInfo->basicInfo()) registerQuotePush();
}

// --- Answers ----------------------------------------------------------------------------------

bool ZkQuotePage::onNetResponse(const std::shared_ptr<ZkNetEvent>& event) {
    if (!event) return true;
    // No answer came (a time-out, a spoilt answer, no network): what the page shows stays, and a
    // lost K-line request frees the period bar, so that the user can ask again.
    if (ZkNetworkManager::isNoAnswer(*event)) {
        // An id of 0 stands for no K-line request yet and must not match. The loss of an older
        // request leaves the bar locked, since the newest one is still on its way.
        if (klineEventId_ != 0 && event->getEventID() == klineEventId_)
            _periodTabBar->setUserInteractionEnabled(true);
        return true;
    }
    switch (event->getSenderId()) {
        case kSenderField:
            responseForField(*event);
            // The registration follows the field answer even when its content could not be read,
            // so pushes start in that case too.
            registerQuotePush();
            break;
        case kSenderTrend:
            responseForTrend(*event);
            break;
        case kSenderLead:
            responseForLead(*event);
            break;
        case kSenderKline:
            responseForKline(*event);
            break;
        case kSenderDetail:
            responseForDetails(*event);
            break;
        case kSenderOverlayField:
            responseForOverlayField(*event);
            break;
        case kSenderOverlayTrend:
            responseForOverlayTrend(*event);
            break;
        case kSenderStockInfo:
            responseForStockInfo(*event);
            break;
        case kSenderDDX:
            responseForDDX(*event);
            break;
        default:
            break;
    }
    return true;
}

// Called again after the overlay changes, because the codes given by getAutoPushDataWithPushType
// change with it.
void ZkQuotePage::registerQuotePush() {
    if (auto self = selfAsPush()) ZkNetworkController::registerAutoPush(self);
}

// The scale is worked out from the refreshed points and before the redraw, so the order matters.
// The focus is cleared because it belonged to the points as they were before the update.
void ZkQuotePage::redrawTrend() {
    _trendView->dataPack()->refreshData();
    _trendView->clearFocus();
    _trendView->calcScaleFator();
    _trendView->setNeedsDisplay();
}

void ZkQuotePage::responseForField(const ZkNetEvent& event) {
    auto body = event.getMessageBody();
    auto packet = body ? ZkQuoteFieldPacket::initWithStream(body) : nullptr;
    auto fields = packet ? packet->getAnsFieldData() : nullptr;
    if (!fields) return;
    const std::string& c = _staticInfo->code();
    // Futures are measured against the previous settlement price, the other kinds against the last
    // close. Everything that shows a change from the previous price depends on this choice.
    _staticInfo->setPreviousPrice(_staticInfo->future() ? fields->getPrevSettlementPrice(c)
                                                        : fields->getLastClosePriceWidth(c));
    _staticInfo->setOpenPrice(fields->getOpenPriceWithCode(c));
    _staticInfo->setHand(fields->getHandWithCode(c));
    // The quarter arrives as a float. Converting a NaN or an infinity to an integer is undefined,
    // so such a value becomes 0, while 3.0 becomes 3.
    const float quarter = fields->getCurrentQuarter(c);
    _staticInfo->setQuarter(std::isfinite(quarter) ? static_cast<int32_t>(quarter) : 0);
    _staticInfo->setFiveDayVol(static_cast<float>(fields->getFiveDayVolumnWidth(c)));
    _staticInfo->setUpLimitPrice(fields->getUpLimitWithCode(c));
    _staticInfo->setDownLimitPrice(fields->getDownLimitWithCode(c));
    _staticInfo->setEps(fields->getPerIncomeWithCode(c));
    _staticInfo->setShares(fields->getCapitalizationPassAWidth(c));
    _staticInfo->setTotalShare(fields->getCapitalizationTotal(c));
    _staticInfo->setNetAssert(fields->getFinancePerAssets(c));
    _trendView->setStockInfo(_staticInfo->basicInfo());
    // The same security keeps its base, so a new day's previous close is handed over itself.
    if (_staticInfo->previousPrice() > 0)
        _trendView->dataPack()->setBasePrice(_staticInfo->previousPrice());
    _trendView->dataPack()->refreshData();
    _trendView->setNeedsDisplay();
    _latestPriceView->updatePrice_with_andDictionary(fields->getNewPriceWithCode(c),
                                                     _staticInfo->basicInfo(), *_colorDictonary);
    _infoPane->updateDataFromStaticInfo(_staticInfo);
    _detailView->setBasicInfo(_staticInfo->basicInfo());
    // If an overlay was part of the request, its values are in the same answer and are read by its
    // own code.
    if (auto overlay = overlayInfo()) {
        const int32_t close = fields->getLastClosePriceWidth(overlay->code());
        overlay->setPreviousPrice(close);
        _trendView->overlayPack()->setBasePrice(close);
        overlay->setOpenPrice(fields->getOpenPriceWithCode(overlay->code()));
        // Without a previous close the overlay has no base to be drawn against, and over an index
        // it is not drawn. In both cases its points are emptied instead of being asked for.
        if (close != 0 && !_staticInfo->index()) {
            sendOverlayTrendRequest();
        } else {
            _trendView->overlayPack()->updateWithLeadTrendDatas({});
            _trendView->setNeedsDisplay();
        }
    }
}

void ZkQuotePage::responseForTrend(const ZkNetEvent& event) {
    // The shown security may be of the other kind by the time an answer arrives. Such an answer is
    // dropped, as its points do not fit the chart; responseForLead does the same the other way
    // round.
    if (_staticInfo->isTrendLead()) return;
    auto body = event.getMessageBody();
    auto packet = body ? ZkQuoteTrend::initWithStream(body) : nullptr;
    if (!packet) return;
    _trendView->dataPack()->updateWithAnsTrendDatas(packet->getAnsTrendData());
    _infoPane->updateFromRealData_andOtherData_withStaticInfo(packet->getRealData(),
                                                              packet->getOtherData(), _staticInfo);
    redrawTrend();
}

void ZkQuotePage::responseForLead(const ZkNetEvent& event) {
    if (!_staticInfo->isTrendLead()) return;
    auto body = event.getMessageBody();
    auto packet = body ? ZkQuoteLead::initWithStream(body) : nullptr;
    if (!packet) return;
    _trendView->dataPack()->updateWithLeadTrendDatas(packet->getAnsLeadData());
    // A lead answer brings index data but no second block, hence the null for the other data.
    _infoPane->updateFromRealData_andOtherData_withStaticInfo(packet->getIndexData(), nullptr,
                                                              _staticInfo);
    redrawTrend();
}

void ZkQuotePage::responseForKline(const ZkNetEvent& event) {
    // The check comes before the unlocking below: an answer to an older request must not free the
    // bar while the newest one is still open.
    if (event.getEventID() != klineEventId_) return;
    klineAnsweredId_ = klineEventId_;
    // Done before the body is read, so an answer that cannot be parsed frees the bar as well.
    _periodTabBar->setUserInteractionEnabled(true);
    auto body = event.getMessageBody();
    auto packet = body ? ZkQuoteKLine::initWithStream(body) : nullptr;
    if (!packet) return;
    const auto bars = packet->getAnsDayData();
    // requestHistoryData compares this count with kHistoryKlineBars to tell whether older bars are
    // left.
    _lastRequest = static_cast<int32_t>(bars.size());
    // The period has to be set before the bars are handed over, so that the pack takes them as
    // bars of that period. The id check above ensures that _klinePeriod is the one these bars were
    // asked for.
    _klineView->dataPack()->setPeriod(_klinePeriod);
    _klineView->updateWithStockCompdayDatas(bars);
    _klineView->setNeedsDisplay();
}

void ZkQuotePage::responseForDetails(const ZkNetEvent& event) {
    auto body = event.getMessageBody();
    auto packet = body ? ZkQuoteLimitTick::initWithStream(body) : nullptr;
    if (!packet) return;
    _detailView->upadateWithDataArray(packet->getAnsTickData());
}

void ZkQuotePage::responseForStockInfo(const ZkNetEvent& event) {
    if (!_infoList) return;
    // An answer without readable titles gives an empty vector, so the list is emptied and does not
    // keep older titles.
    _infoList->setObjectArray(_infoList->titlesOfAnswer(event));
    _infoList->reloadData();
}

void ZkQuotePage::responseForDDX(const ZkNetEvent& event) {
    auto body = event.getMessageBody();
    auto packet = body ? ZkQuoteDDXData::initWithStream(body) : nullptr;
    auto result = packet ? packet->getResultDDXData() : nullptr;
    if (!result || !result->codeInfo()) return;
    // The result names its own security and is shown only if that is still the one on the page.
    if (sameSecurity(*result->codeInfo(), *_staticInfo->basicInfo()))
        _ddeView->updateWithDDXData(*result);
}

void ZkQuotePage::responseForOverlayField(const ZkNetEvent& event) {
    // The overlay may have been removed while its request was under way, and then there is no pack
    // to fill.
    auto overlay = overlayInfo();
    if (!overlay) return;
    auto body = event.getMessageBody();
    auto packet = body ? ZkQuoteFieldPacket::initWithStream(body) : nullptr;
    auto fields = packet ? packet->getAnsFieldData() : nullptr;
    if (!fields) return;
    const int32_t close = fields->getLastClosePriceWidth(overlay->code());
    overlay->setPreviousPrice(close);
    _trendView->overlayPack()->setBasePrice(close);
    overlay->setOpenPrice(fields->getOpenPriceWithCode(overlay->code()));
    // The base is in place by now, so the points can be asked for. This is the second step of
    // three: field request, points request, then responseForOverlayTrend draws.
    if (close != 0) sendOverlayTrendRequest();
}

void ZkQuotePage::responseForOverlayTrend(const ZkNetEvent& event) {
    if (!overlayInfo()) return;
    auto body = event.getMessageBody();
    auto packet = body ? ZkQuoteLead::initWithStream(body) : nullptr;
    if (!packet) return;
    _trendView->overlayPack()->updateWithLeadTrendDatas(packet->getAnsLeadData());
    // The overlay can reach beyond the range of the main line, so the common scale is worked out
    // again before drawing.
    _trendView->calcScaleFator();
    _trendView->setNeedsDisplay();
}

// --- Pushes -----------------------------------------------------------------------------------

std::vector<std::shared_ptr<ZkCodeInfo>> ZkQuotePage::getAutoPushDataWithPushType(int32_t) {
    // The push type is ignored, so the quote push and the capital flow push both get these codes.
    // The list is empty while no security is set.
    std::vector<std::shared_ptr<ZkCodeInfo>> codes;
    if (!basicInfo()) return codes;
    codes.push_back(codeInfo());
    if (auto overlay = overlayInfo())
        codes.push_back(ZkCodeInfo::initWithCode_AndType(overlay->code(), overlay->type()));
    return codes;
}

void ZkQuotePage::onTradingDayBegan(const ZkAutoPushRecords&) {
    // The lambda holds a bare this and is good only as long as the page lives. A new day asks for
    // everything again, because the reference prices and points of the day before no longer hold.
    zktradingday::askAgainIfShown(*this, [this] { sendRequest(); });
}

void ZkQuotePage::onAutoPushDataArrived(const ZkAutoPushRecords& records) {
    auto info = basicInfo();
    if (!info) return;
    auto overlay = overlayInfo();
    for (const auto& object : records) {
        // One batch can mix capital flows and price records, so each object is tested for its kind
        // and skipped if it is neither.
        if (auto flow = std::dynamic_pointer_cast<ZkCapitalFlowStruct>(object)) {
            // The overlay index's flows come in the same push: only the shown security's count.
            if (!flow->getStockCode() || !sameSecurity(*flow->getStockCode(), *info)) continue;
            _ddeView->updateWithCapData(*flow);
            // The pushed flow updates its part of the view at once, while the DDX figures are not
            // in it and have to be asked for.
            sendDDXRequest();
            return;
        }
        auto record = std::dynamic_pointer_cast<ZkRealtimeData>(object);
        if (!record || !record->getCodeInfo()) continue;
        const auto& code = *record->getCodeInfo();
        if (sameSecurity(code, *info)) {
            const auto& data = record->getData();
            if (data)
                _latestPriceView->updatePrice_with_andDictionary(data->getNewPrice(), info,
                                                                 *_colorDictonary);
            // True means that the pack took the record as the next point. False leads to a full
            // reload, but only after a wait: with 30 seconds and a last time of 1000, a push at
            // 1030 does nothing and one at 1031 asks.
            if (_trendView->updateWithRealTimeData_andOtherData(data.get(),
                                                                record->getOtherData().get())) {
                _lastTrendTime = nowSeconds();
            } else if (nowSeconds() - _lastTrendTime > kTrendReloadSeconds) {
                sendTrendRequest();
            }
            if (!data) return;
            // The settlement price can also arrive by push. Only a positive value that differs
            // replaces the stored one, so a record without it does not wipe out the value of the
            // field answer.
            if (auto* futures = dynamic_cast<const ZkFuturesRealtimeData*>(data.get())) {
                if (futures->getPreSettlingPrice() > 0 &&
                    futures->getPreSettlingPrice() != _staticInfo->previousPrice())
                    _staticInfo->setPreviousPrice(futures->getPreSettlingPrice());
                // The new tick is built from the record together with the last tick held, or null
                // if there is none yet.
                const auto& last = _detailView->lastTickData();
                _detailView->updateWithTickData(
                    ZkStockTickData::initWithRealtimeData_andPreTickData(*record,
                                                                         last ? &*last : nullptr));
            }
            _infoPane->updateFromRealData_andOtherData_withStaticInfo(data, record->getOtherData(),
                                                                      _staticInfo);
            // Only futures and stock records add a tick. Other kinds stop at the price, the chart
            // and the info pane.
            if (dynamic_cast<const ZkStockRealtimeData*>(data.get())) {
                const auto& last = _detailView->lastTickData();
                _detailView->updateWithTickData(
                    ZkStockTickData::initWithRealtimeData_andPreTickData(*record,
                                                                         last ? &*last : nullptr));
            }
        } else if (overlay && sameSecurity(code, *overlay)) {
            // The pushed record goes straight into the overlay's own pack, not through the trend
            // view as for the shown security, so the scale and the redraw are called for here.
            if (_trendView->overlayPack()->updateWithRealTimeData_andOtherData(
                    record->getData().get(), record->getOtherData().get())) {
                _trendView->calcScaleFator();
                _trendView->setNeedsDisplay();
                // sendOverlayFieldRequest sets this time as well, so a request also starts the
                // wait anew and a run of refused records cannot send one request after another.
                _lastOverlayTrendTime = nowSeconds();
            } else if (nowSeconds() - _lastOverlayTrendTime > kTrendReloadSeconds) {
                // The overlay's points are reloaded through its field request, at most once in
                // 30 seconds.
                sendOverlayFieldRequest();
            }
        }
    }
}
