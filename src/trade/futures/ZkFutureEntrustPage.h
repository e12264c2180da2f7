#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "frame/ZkViewPage.h"
#include "net/ZkAutoPushManager.h"
#include "platform/gfx/Color.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"
#include "service/ZkRegristerSupportWidgets.h"
#include "trade/frame/ZkOrderOutcome.h"
#include "trade/frame/ZkTradeCommonTableView.h"
#include "trade/frame/ZkTradeFuncPage.h"
#include "widgets/ZkTradeSearchView.h"

class ZkBaseRealtimeData;
class ZkCheckBoxWidgets;
class ZkEntrustInfo;
class ZkNetEvent;
class ZkSearchCodeInfo;
class ZkStockBasicInfo;
class ZkStockOtherData;

// The ordinary limit order of a futures account ("普通委托"): the futures positions in an
// embedded table, the funds, the risk degree and the positions in the chosen contract, a small
// pushed quote of it, and the form (contract, price, quantity, "套保", "平今", four order
// buttons). A contract is chosen by code search, by a quick order or from the positions table.
// An order goes out only for the contract the form shows, once the counter has told its exchange,
// with a whole quantity, one order out at a time; an order whose answer does not come is told as
// of unknown outcome, its form cleared and the counter asked again. Main thread only.
class ZkFutureEntrustPage : public ZkViewPage,
                            public ZkTradeFuncPage,
                            public pf::TextFieldDelegate,
                            public ZkAutoPushDataSource,
                            public ZkAutoPushDelegate,
                            public TableRowOnClickDelegate,
                            public ZkTradeSearchDelegate,
                            public ZkActionScrollViewDelegate {
public:
    static constexpr const char* kClassName = "ZkFutureEntrustPage";
    static constexpr const char* kTitle = "普通委托";

    // Sender ids.
    static constexpr int32_t kSenderRealtime = 1001;
    static constexpr int32_t kSenderCodeCheck = 1002;
    static constexpr int32_t kSenderClientFund = 1003;
    static constexpr int32_t kSenderPosition = 1004;
    static constexpr int32_t kSenderCodeSearch = 1005;
    static constexpr int32_t kSenderEntrust = 1008;
    static constexpr int32_t kSenderPrice = 1010;

    // Alert tags.
    static constexpr int kTagConfirm = 1100;
    static constexpr int kTagAccepted = 1101;

    static constexpr const char* kTextBadContract = "合约代码不正确,";
    static constexpr const char* kTextNoExchange = "合约交易所未知,";
    static constexpr const char* kTextBadPriceChars = "价格里包含非法字符,";
    static constexpr const char* kTextBadPrice = "价格填写不正确,";
    static constexpr const char* kTextBadVolumeChars = "数量里包含非法字符,";
    static constexpr const char* kTextBadVolume = "数量填写不正确,";
    static constexpr const char* kTextRefill = "请重新填写数据";
    static constexpr const char* kTextNoSuchCode = "无此代码，请重新输入!";
    static constexpr const char* kTextNoSuchSecurity = "无此证券代码";
    static constexpr const char* kTextSubmitted = "委托请求已提交";
    static constexpr const char* kTextSubmittedNo = "委托请求已提交，委托编号:";
    static constexpr const char* kConfirmTitle = "交易确认";

    // The order buttons, by tag.
    struct OrderButton {
        const char* title;
        const char* bs;
        const char* bsText;
        bool open;
    };
    static constexpr std::array<OrderButton, 4> kOrderButtons{{
        {"买入开仓", "1", "买入", true},
        {"卖出开仓", "2", "卖出", true},
        {"买入平仓", "1", "买入", false},
        {"卖出平仓", "2", "卖出", false},
    }};

    explicit ZkFutureEntrustPage(const pf::Rect& frame = {});
    ~ZkFutureEntrustPage() override;
    static std::shared_ptr<ZkFutureEntrustPage> initWithFrame(const pf::Rect& frame);

    std::string className() const override { return kClassName; }
    std::optional<std::string> title() const override { return std::string(kTitle); }

    void setFrame(const pf::Rect& frame) override;

    // A quick order: its code is looked up; a price above 0 is kept.
    void setEntrustInfo(const std::shared_ptr<ZkEntrustInfo>& info) override;
    void setBasicInfo(const std::shared_ptr<ZkStockBasicInfo>& info);
    void setContractCode(const std::string& code);
    void setEntrustPrice(const std::string& price);
    void setEntrustVolume(const std::string& volume);

    const std::shared_ptr<ZkStockBasicInfo>& basicInfo() const { return basicInfo_; }
    const std::shared_ptr<ZkBaseRealtimeData>& realtimeData() const { return realtimeData_; }
    void setRealtimeData(std::shared_ptr<ZkBaseRealtimeData> data) {
        realtimeData_ = std::move(data);
    }
    const std::shared_ptr<ZkStockOtherData>& otherData() const { return otherData_; }
    void setOtherData(std::shared_ptr<ZkStockOtherData> data) { otherData_ = std::move(data); }
    const ZkTradeSearchDelegate::Results& searchResults() const { return searchResults_; }
    void setSearchResults(ZkTradeSearchDelegate::Results results) {
        searchResults_ = std::move(results);
    }
    const std::string& exchangeType() const { return exchangeType_; }
    void setExchangeType(std::string type) { exchangeType_ = std::move(type); }
    bool needSearch() const { return needSearch_; }
    void setNeedSearch(bool need) { needSearch_ = need; }
    bool autoFillPrice() const { return _autoFillPrice; }
    float priceStep() const { return _priceStep; }

    // The refresh: the search when asked, the contract's quote, check and positions, the funds.
    void sendRequest() override;
    void componentDidDisplay() override;
    void componentDidDisappear() override;
    bool handleChildComponentMessage(const std::shared_ptr<ZkMessage>&) override { return false; }
    bool onNetResponse(const std::shared_ptr<ZkNetEvent>& event) override;

    std::vector<std::shared_ptr<ZkCodeInfo>> getAutoPushDataWithPushType(int32_t pushType) override;
    void onAutoPushDataArrived(const ZkAutoPushRecords& records) override;

    void buttonClickedWithRow_atRow_keyValues(
        ZkTradeCommonTableView& table, int32_t row,
        const std::array<ZkTableRowColumns, 2>& maps) override;
    void searchResultRecievedWithArray(const Results& results) override;
    void userSelectedRowWithInfo(const std::shared_ptr<ZkSearchCodeInfo>& info) override;

    void willPresentAlertView(pf::AlertView& alert);
    void alertView_didDismissWithButtonIndex(pf::AlertView& alert, int buttonIndex);

    bool textFieldShouldBeginEditing(pf::TextField& field) override;
    bool textField_shouldChangeCharactersInRange_replacementString(
        pf::TextField& field, pf::Range range, const std::string& string) override;
    bool textFieldShouldReturn(pf::TextField& field) override;
    void textFieldDidEndEditing(pf::TextField& field) override;
    void textFieldEditingChanged();

    void confirmPressed(int tag);
    void increasePricePressed();
    void reducePricePressed();
    void increaseVolumePressed();
    void reduceVolumePressed();
    // 0: the best ask row, 1: the best bid row.
    void priceControlPressed(int tag);
    void resignAllFirstResponder();
    // A touch on the page that ended where it began closes the keyboard.
    void userTouchesEndWithoutMove() override { resignAllFirstResponder(); }

    // The form checks: the collected parts, empty when the form may go.
    std::string checkAllInput() const;
    // Whether the price is sound against the day's limits the panel shows (an unsound one shows
    // in the rising colour); its confirmation warns otherwise.
    bool checkPriceInput();
    // The day's limits shown, in thousandths; 0 while unknown.
    int32_t upLimitPrice() const { return upLimit_; }
    int32_t downLimitPrice() const { return downLimit_; }
    static bool checkIsFloatText(const std::string& text);

    // --- Read by the tests ----------------------------------------------------------------------
    const std::shared_ptr<pf::TextField>& contractField() const { return _contractField; }
    const std::shared_ptr<pf::TextField>& priceField() const { return _priceField; }
    const std::shared_ptr<pf::TextField>& volumeField() const { return _volumeField; }
    const std::shared_ptr<ZkCheckBoxWidgets>& hedgeBox() const { return _hedgeBox; }
    const std::shared_ptr<ZkCheckBoxWidgets>& todayBox() const { return _todayBox; }
    const std::vector<std::shared_ptr<pf::Button>>& buttonArray() const { return _buttonArray; }
    const std::vector<std::shared_ptr<pf::Label>>& objectArray() const { return _objectArray; }
    const std::shared_ptr<ZkTradeCommonTableView>& topTableView() const { return _topTableView; }
    const std::shared_ptr<ZkTradeSearchView>& searchView() const { return _searchView; }
    bool orderPending() const { return desk_.pending(); }

private:
    void build();
    std::shared_ptr<ZkFutureEntrustPage> self();
    void initTopView();
    void initBottomLeftView();
    void initBottomMiddleView();
    void initBottomRightView() {}
    void _layoutItems();
    std::shared_ptr<pf::Label> _generateHintLabel(pf::View& parent, const std::string& text,
                                                  const pf::Rect& frame);
    std::shared_ptr<pf::TextField> _generateTextField(const std::string& placeholder,
                                                      const pf::Rect& frame);
    std::shared_ptr<pf::Button> _stepButton(const char* image, const pf::Rect& frame,
                                            void (ZkFutureEntrustPage::*action)());
    void attachContractChange();
    void detachContractChange();

    bool send(const std::shared_ptr<ZkNetEvent>& event, int32_t senderId);
    void sendRealtimeRequest();
    void sendCodeCheckRequest();
    void sendClientFundRequest();
    void sendPositionRequest();
    void sendCodeSearchRequest();
    void sendEntrustRequest();
    void stockQuoteWithCode_AndCodeType(const std::string& code, int16_t type);

    void responseForRealtime(const std::shared_ptr<ZkNetEvent>& event);
    void responseForCodeCheck(const std::shared_ptr<ZkNetEvent>& event);
    void responseForClientFund(const std::shared_ptr<ZkNetEvent>& event);
    void responseForPosition(const std::shared_ptr<ZkNetEvent>& event);
    void responseForCodeSearch(const std::shared_ptr<ZkNetEvent>& event);
    void responseForPriceRequest(const std::shared_ptr<ZkNetEvent>& event);

    void updateCodeForSearchInfo(const ZkSearchCodeInfo& info);
    void changeConfirmStatus(bool enabled);
    void stepPrice(int direction);
    void refreshRealtimeData();
    void showPrice(size_t index, int32_t price);
    // The day's limits of the contract, shown and kept for the price check; 0: unknown.
    void showLimits(int32_t up, int32_t down);
    void colourPrice(size_t index, int32_t price);
    int16_t decimals() const;
    void _reset();
    void showAlert(const std::string& title, const std::string& message,
                   const std::vector<std::string>& others, int tag);

    std::shared_ptr<ZkStockBasicInfo> basicInfo_;
    std::shared_ptr<ZkBaseRealtimeData> realtimeData_;
    std::shared_ptr<ZkStockOtherData> otherData_;
    ZkTradeSearchDelegate::Results searchResults_;
    std::string exchangeType_;
    bool needSearch_ = false;
    bool _autoFillPrice = false;
    bool setFlag_ = false;
    bool keepQuickPrice_ = false;
    int _entrustType = 0;
    float _priceStep = 0;
    int32_t upLimit_ = 0, downLimit_ = 0;
    bool contractChangeAttached_ = false;
    pf::Color _riseColor, _fallColor, _stableColor;

    // What the user confirmed, sent as it was confirmed; none once sent or given up.
    struct Ticket {
        std::string title, contract, price, amount, exchangeType, bs, direction, hedge;
    };
    std::optional<Ticket> ticket_;
    // The latest contract check and the contract it asked about: its answer does not name it.
    int32_t codeCheckEvent_ = 0;
    std::string codeCheckCode_;

    std::shared_ptr<ZkActionScrollView> mainbackguroundView;
    std::shared_ptr<ZkTradeCommonTableView> _topTableView;
    std::shared_ptr<pf::ScrollView> _bottomLeftView;
    std::shared_ptr<pf::ImageView> _bottomMiddleBackground;
    std::shared_ptr<pf::View> _bottomMiddleView;
    std::shared_ptr<pf::TextField> _contractField;
    std::shared_ptr<pf::TextField> _priceField;
    std::shared_ptr<pf::TextField> _volumeField;
    std::shared_ptr<ZkCheckBoxWidgets> _hedgeBox;
    std::shared_ptr<ZkCheckBoxWidgets> _todayBox;
    std::vector<std::shared_ptr<pf::Button>> _buttonArray;
    std::vector<std::shared_ptr<pf::Label>> _objectArray;
    std::vector<std::shared_ptr<pf::Label>> _ojbectLabelHitArray;
    std::shared_ptr<pf::Control> upTempControl;
    std::shared_ptr<pf::Control> downTempControl;
    std::shared_ptr<ZkTradeSearchView> _searchView;
    std::shared_ptr<pf::AlertViewDelegate> alertRelay_;
    std::shared_ptr<ZkFutureEntrustPage*> alive_;
    uint64_t keyboardToken_ = 0;
    // The order out; last, so that it goes first and calls the page no more.
    zkorder::OrderDesk desk_{zkorder::kOrder};
};
