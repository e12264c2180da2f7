/*
 * Gathers one security's widgets, requests, answers and pushes in a single view that is also the
 * delegate of its own parts. Control comes in as callbacks: page hooks from the base class, taps
 * and scrolling from the widgets, network answers and pushed records. The send methods put
 * questions out under sender ids, onNetResponse() takes the answers in, and the private
 * responseFor methods each deal with one kind. Layout and chart switching share a few fields,
 * chiefly fullScreen_, _infoType, _isTrend and _klinePeriod, so a change to one of them concerns
 * several methods.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "charts/ZkChartDelegate.h"
#include "frame/ZkMenuBar.h"
#include "frame/ZkViewPage.h"
#include "net/ZkAutoPushManager.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ScrollView.h"
#include "quotepage/ZkDDEView.h"
#include "quotepage/ZkDetailView.h"
#include "quotepage/ZkInfoPaneView.h"
#include "quotepage/ZkLatestPriceView.h"
#include "quotepage/ZkQuoteNewsList.h"
#include "quotepage/ZkQuotePageControl.h"
#include "quotepage/ZkQuoteSettingView.h"
#include "quotepage/ZkQuoteTabBar.h"
#include "quotepage/ZkStockTitleView.h"

// Forward declarations are enough because the header uses these types only through pointers and
// references. A source file that calls into one of them has to include its full header.
class ZkKlineView;
class ZkNetEvent;
class ZkStockBasicInfo;
class ZkStockStaticInfo;
class ZkTrendView;

// The page of one security: title, latest price, information pane, tick list, capital-flow
// panel, the trend and K-line charts in a pager, news titles, menu and the overlay settings. It
// sends every request itself under a sender id of its own (100 to 108) and hands each answer to
// the widget that shows it; pushes of quotes and capital flows follow while it shows the
// security. Registered as "quotepage". Main thread only.
class ZkQuotePage : public ZkViewPage,
                    public pf::ScrollViewDelegate,
                    public ZkAutoPushDataSource,
                    public ZkAutoPushDelegate,
                    public ZkChartDelegate,
                    public ZkQuoteTabBarDelegate,
                    public ZkQuoteNewsListDelegate,
                    public ZkQuoteSettingDelegate,
                    public ZkMenuBarDelegate {
public:
    // Security and overlay are asked for the same kinds of data, so 105 and 106 are kept apart
    // from 100 and 101; with shared ids an overlay's answer could not be told from the main one.
    // kSenderLead has a handler, responseForLead(), but no send method named after it. The enum is
    // unscoped, so its values convert to the int32_t that send() takes.
    enum SenderId : int32_t {
        kSenderField = 100,
        kSenderTrend = 101,
        kSenderLead = 102,
        kSenderKline = 103,
        kSenderDetail = 104,
        kSenderOverlayField = 105,
        kSenderOverlayTrend = 106,
        kSenderStockInfo = 107,
        kSenderDDX = 108,
    };
    static constexpr int32_t kFirstKlineBars = 120;
    static constexpr int32_t kHistoryKlineBars = 90;
    static constexpr int32_t kTickCount = 37;
    static constexpr double kTrendReloadSeconds = 30;
    // Equal in value to kSenderLead, yet it belongs to pushes and not to requests, so the two
    // constants must not stand in for each other.
    static constexpr int32_t kCapitalFlowPush = 102;
    static constexpr uint32_t kMsgF10 = 2020;
    static const std::vector<std::pair<std::string, int32_t>>& periodItems();
    // Entries are bare names, so only the position identifies one here, whereas periodItems()
    // carries a number beside each label. Reordering this list therefore changes what a stored
    // position refers to.
    static const std::vector<std::string>& indicatorItems();

    explicit ZkQuotePage(const pf::Rect& frame);
    ~ZkQuotePage() override;
    static std::shared_ptr<ZkQuotePage> initWithFrame(const pf::Rect& frame);
    static std::shared_ptr<ZkQuotePage> createPage(const pf::Value& params);
    std::string className() const override { return "ZkQuotePage"; }

    // Page protocol.
    bool updateWithParams(const pf::Value::Dictionary& params) override;
    void componentWillDisplay() override;
    void componentDidDisappear() override;
    void pageDidResizeWithStatus(int32_t status) override;
    bool handleMessage(const std::shared_ptr<ZkMessage>& message) override;

    // The shown security.
    std::shared_ptr<ZkStockBasicInfo> basicInfo() const;
    void setBasicInfo(const std::shared_ptr<ZkStockBasicInfo>& info);
    const std::shared_ptr<ZkStockStaticInfo>& staticInfo() const { return _staticInfo; }

    // Layout.
    void setFrame(const pf::Rect& frame) override;
    bool fullScreen() const { return fullScreen_; }
    void setFullScreen(bool on);
    // Goes through setFullScreen() and does not flip the field itself, so the button and a direct
    // call take the same path.
    void fullScrPressed() { setFullScreen(!fullScreen_); }
    int32_t infoType() const { return _infoType; }
    void setInfoType(int32_t type);

    // The chart pager and the tabs.
    bool isTrend() const { return _isTrend; }
    // Both switches take two adjacent bools that the compiler cannot tell apart: the first is
    // about requesting data, the second about animation.
    void switchToTrendView_animated(bool request, bool animated);
    void switchToKlineView_animated(bool request, bool animated);
    void switchPeriodToIndex(int32_t index);
    void tabButtonPressed(pf::Button& sender);
    // The period bar and the indicator bar are of the same type and this callback serves that
    // type, so the bar argument is what tells them apart.
    void quoteTabbar_selectedWithItem(ZkQuoteTabBar& bar, pf::Button& item) override;
    int32_t klinePeriod() const { return _klinePeriod; }

    // Charts.
    bool respondsToRequestHistoryData() const override { return true; }
    void requestHistoryData() override;
    bool respondsToFastSlideToLeft() const override { return true; }
    void fastSlideToLeft(pf::View& chart) override;
    bool respondsToFastSlideToRight() const override { return true; }
    void fastSlideToRight(pf::View& chart) override;
    void indexTypeChangeTo(int32_t type) override;

    // The page holds two scroll views, so the argument has to be checked to know which one moved.
    void scrollViewDidScroll(pf::ScrollView& scrollView) override;

    // News list.
    void resizeInfoListView_zoomInOrOut(ZkQuoteNewsList& list, bool zoomIn) override;
    void dismissInfoListView(ZkQuoteNewsList& list) override;
    // Puts another news list in the page's slot (the information pages' one).
    void setNewsList(std::shared_ptr<ZkQuoteNewsList> list);

    // My stocks, menu, settings.
    bool inMyStock() const { return inMyStock_; }
    void setInMyStock(bool flag);
    void myStockBtnPressed();
    void _assignMenu();
    bool respondsToMenuBar_clickedWithMenuItem() const override { return true; }
    void menuBar_clickedWithMenuItem(ZkMenuBar* menuBar, ZkMenuItem& item) override;
    void menuClicked(uint32_t menuID, double itemX);
    void switchToF10View();
    void showSettingWithType(int32_t type);
    std::shared_ptr<ZkStockBasicInfo> basicInfoOfOverlay() override;
    // Refused while the shown security offers no overlay.
    void setOverlayWithBasicInfo(const std::shared_ptr<ZkStockBasicInfo>& info) override;
    // The kinds whose page offers the trend overlay (its 叠加 entry): the stocks, funds and bonds
    // of the two A-share exchanges. Any other kind drops an overlay it is opened with.
    static bool offersOverlay(const ZkStockBasicInfo& info);

    // Requests and answers.
    void sendRequest() override;
    void sendFieldRequest();
    void sendTrendRequest();
    void sendKlineRequest();
    void sendDetailRequest();
    void sendStockInfoRequest();
    void sendDDXRequest();
    void sendOverlayFieldRequest();
    void sendOverlayTrendRequest();
    bool onNetResponse(const std::shared_ptr<ZkNetEvent>& event) override;
    // The source half of pushing: it names the codes wanted for a push type, while
    // onAutoPushDataArrived() is the delegate half that receives the records. Both have to agree
    // on which security is shown.
    std::vector<std::shared_ptr<ZkCodeInfo>> getAutoPushDataWithPushType(int32_t type) override;
    void onAutoPushDataArrived(const ZkAutoPushRecords& records) override;
    // The new day's fields, trend, K-lines and ticks, asked as when the page is displayed.
    void onTradingDayBegan(const ZkAutoPushRecords& records) override;

    // The widgets, for the frame's tests and tools.
    const std::shared_ptr<ZkStockTitleView>& titleView() const { return _titleView; }
    const std::shared_ptr<ZkLatestPriceView>& latestPriceView() const { return _latestPriceView; }
    const std::shared_ptr<ZkInfoPaneView>& infoPane() const { return _infoPane; }
    const std::shared_ptr<ZkDetailView>& detailView() const { return _detailView; }
    const std::shared_ptr<ZkDDEView>& ddeView() const { return _ddeView; }
    const std::shared_ptr<ZkTrendView>& trendView() const { return _trendView; }
    const std::shared_ptr<ZkKlineView>& klineView() const { return _klineView; }
    const std::shared_ptr<pf::ScrollView>& leftScrollView() const { return _leftScrollView; }
    const std::shared_ptr<pf::ScrollView>& rightScrollView() const { return _rightScrollView; }
    const std::shared_ptr<ZkQuotePageControl>& pageControl() const { return _rightPageControl; }
    const std::shared_ptr<ZkQuoteTabBar>& periodTabBar() const { return _periodTabBar; }
    const std::shared_ptr<ZkQuoteTabBar>& idxTabBar() const { return _idxTabBar; }
    const std::shared_ptr<pf::Button>& periodButton() const { return _periodButton; }
    const std::shared_ptr<pf::Button>& idxButton() const { return _idxButton; }
    const std::shared_ptr<pf::Button>& myStockBtn() const { return _myStockBtn; }
    const std::shared_ptr<pf::Button>& fullScreenBtn() const { return _fullScreenBtn; }
    const std::shared_ptr<ZkInfoBackView>& backView() const { return _backView; }
    const std::shared_ptr<ZkQuoteNewsList>& newsList() const { return _infoList; }
    const std::shared_ptr<ZkQuoteSettingView>& settingView() const { return _settingView; }
    bool showsCapitalFlow() const { return ddeVisible_; }
    int32_t lastRequest() const { return _lastRequest; }
    // The event id of the newest K-line request, the only one whose answer is taken.
    int32_t klineEventId() const { return klineEventId_; }
    // Whether the newest K-line request has been answered.
    bool klineAnswered() const { return klineEventId_ != 0 && klineAnsweredId_ == klineEventId_; }

private:
    void build();
    // The align and resize helpers take no arguments and return nothing, so they work from the
    // page's state. A caller must store the new fullScreen_ or _infoType before calling them, or
    // the old arrangement is laid out again.
    void _alignWithFullAndType();
    void _resizeChartContent();
    void _resizeTabs();
    void _alignWithType();
    double chartWidth() const;
    // Pairs an event with its sender id, the number by which nine kinds of answer can be told
    // apart when they come back.
    void send(const std::shared_ptr<ZkNetEvent>& event, int32_t senderId);
    std::shared_ptr<ZkCodeInfo> codeInfo() const;
    std::shared_ptr<ZkStockBasicInfo> overlayInfo() const;
    // With several base classes, the ZkAutoPushDelegate part may sit at another address than the
    // page, so a proper pointer conversion is needed. The result must share the page's existing
    // ownership: a fresh shared_ptr built from this would be a second owner and delete the page
    // twice.
    std::shared_ptr<ZkAutoPushDelegate> selfAsPush();
    void registerQuotePush();
    std::shared_ptr<pf::Button> makeTopButton(const std::string& title);
    void responseForField(const ZkNetEvent& event);
    void responseForTrend(const ZkNetEvent& event);
    void responseForLead(const ZkNetEvent& event);
    void responseForKline(const ZkNetEvent& event);
    void responseForDetails(const ZkNetEvent& event);
    void responseForOverlayField(const ZkNetEvent& event);
    void responseForOverlayTrend(const ZkNetEvent& event);
    void responseForStockInfo(const ZkNetEvent& event);
    void responseForDDX(const ZkNetEvent& event);
    void redrawTrend();

    std::shared_ptr<ZkStockStaticInfo> _staticInfo;
    // Starts at 0x10, which is 16, so klinePeriod() is defined before a period has been picked.
    int32_t _klinePeriod = 0x10;
    int32_t _lastRequest = 0;
    int32_t _lastTrendTime = 0;
    int32_t _lastOverlayTrendTime = 0;
    bool inMyStock_ = false;
    bool fullScreen_ = false;
    int32_t _infoType = 0;
    bool _isTrend = true;
    std::shared_ptr<ZkStockTitleView> _titleView;
    std::shared_ptr<pf::Button> _myStockBtn;
    std::shared_ptr<pf::Button> _fullScreenBtn;
    std::shared_ptr<ZkLatestPriceView> _latestPriceView;
    std::shared_ptr<pf::ScrollView> _leftScrollView;
    std::shared_ptr<ZkTrendView> _trendView;
    std::shared_ptr<ZkQuoteNewsList> _infoList;
    std::shared_ptr<ZkKlineView> _klineView;
    std::shared_ptr<ZkInfoBackView> _backView;
    std::shared_ptr<ZkInfoPaneView> _infoPane;
    std::shared_ptr<pf::ScrollView> _rightScrollView;
    std::shared_ptr<ZkDetailView> _detailView;
    std::shared_ptr<ZkDDEView> _ddeView;
    std::shared_ptr<ZkColorTable> _colorDictonary;
    std::shared_ptr<pf::Button> _periodButton;
    std::shared_ptr<ZkQuoteTabBar> _periodTabBar;
    std::shared_ptr<pf::Button> _idxButton;
    std::shared_ptr<ZkQuoteTabBar> _idxTabBar;
    std::shared_ptr<ZkQuotePageControl> _rightPageControl;
    std::shared_ptr<pf::ImageView> _shadowImageView;
    std::shared_ptr<pf::ImageView> _backImageView;
    std::shared_ptr<ZkDrawDictionary> _drawDict;
    bool _showDDEView = false;
    bool _showDDxView = false;
    std::shared_ptr<pf::ImageView> _quoteBarBackgroundView;
    std::shared_ptr<ZkQuoteSettingView> _settingView;
    // The flag showsCapitalFlow() reports; _showDDEView and _showDDxView are separate and do not
    // enter into that answer.
    bool ddeVisible_ = false;
    // Zero means no request yet. klineAnswered() tests for it first because both ids start at 0
    // and would otherwise compare equal, reporting an answer that never came.
    int32_t klineEventId_ = 0;
    // With klineEventId_ at 7 and this at 5, klineAnswered() is false; it turns true when this
    // becomes 7. A newer request with id 8 makes it false again without any reset here.
    int32_t klineAnsweredId_ = 0;
};
