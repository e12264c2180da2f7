/*
 * Runs the futures order page, from choosing a contract to sending an order. A contract comes from
 * typing, a table row or setEntrustInfo. setBasicInfo then drops the previous contract's data and
 * enables the buttons, and sendRequest asks for quote, contract check, positions and funds.
 * onNetResponse hands each answer to a handler by its sender number, and pushed quotes keep the
 * panel current. confirmPressed copies the form into ticket_; the alert drops the ticket or has
 * sendEntrustRequest pass it to desk_. The page must belong to a shared_ptr before build runs.
 */
#include "trade/futures/ZkFutureEntrustPage.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "config/ZkConfigration.h"
#include "config/ZkStyle.h"
#include "frame/ZkCodeSearchService.h"
#include "frame/ZkComponentFactory.h"
#include "net/ZkNetEvent.h"
#include "net/ZkNetworkController.h"
#include "net/ZkNetworkManager.h"
#include "net/ZkOrvoQueryPackets.h"
#include "platform/base/Text.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/NotificationCenter.h"
#include "quote/ZkCodeInfo.h"
#include "quote/ZkFuturesRealtimeData.h"
#include "quote/ZkQuoteFieldPacket.h"
#include "quote/ZkQuoteFormat.h"
#include "quote/ZkQuoteRealTime.h"
#include "quote/ZkRealtimeData.h"
#include "quote/ZkSearchCodeInfo.h"
#include "quote/ZkStockBasicInfo.h"
#include "quote/ZkStockInfoDataImpl.h"
#include "quote/ZkStockOtherData.h"
#include "quote/ZkStockRealtimeData.h"
#include "trade/frame/ZkEntrustInfo.h"
#include "trade/frame/ZkPriceLimits.h"
#include "trade/packets/ZkFuturesPackets.h"
#include "trade/session/ZkTradeConfigration.h"
#include "trade/session/ZkTradeSessionStamp.h"
#include "trade/session/ZkUserTradeInfoModels.h"
#include "widgets/ZkCheckBoxWidgets.h"

namespace {

// Registered during static initialisation under the class name. The parameter is ignored, and the
// frame is the one the page maker gives for details.
const ZkComponentClassRegistrar kRegistrar(
    ZkFutureEntrustPage::kClassName, ZkTradeFuncPageMaker::kInitSelector, [](const pf::Value&) {
        return std::static_pointer_cast<pf::Object>(std::static_pointer_cast<pf::View>(
            ZkFutureEntrustPage::initWithFrame(ZkTradeFuncPageMaker::detailFrame())));
    });

// The panel's values.
enum Value : size_t {
    // The values index both kCaptions and _objectArray, so initBottomLeftView has to create its
    // labels in exactly this order. _reset also relies on it, clearing everything from kAskPrice
    // to kDownLimit in one run.
    kEnable = 0,
    kBuyHold,
    kSellHold,
    kRisk,
    kAskPrice,
    kAskVolume,
    kBidPrice,
    kBidVolume,
    kLatest,
    kUpLimit,
    kPreSettlement,
    kDownLimit,
    kValueCount
};

std::string text(const ZkText& t) {
    return t.value_or("");
}

std::string lower(std::string s) {
    return pf::text::toLower(s);
}

// Codes are compared without regard to case, as the user may type "rb2410" for a contract listed
// as "RB2410".
bool sameCode(const std::string& a, const std::string& b) {
    return lower(a) == lower(b);
}

// The whole text is one floating-point number.
bool wholeNumber(const std::string& s, double* value) {
    // strtod skips leading blanks by itself, so they are refused beforehand. The cast to unsigned
    // char is needed because isspace is undefined for negative values, which the bytes of Chinese
    // text can be.
    if (s.empty() || std::isspace(static_cast<unsigned char>(s[0]))) return false;
    char* end = nullptr;
    const double v = std::strtod(s.c_str(), &end);
    // The number has to reach the end of the text: "12.5" passes and "12a" does not. strtod also
    // reads "inf" and "nan", which the finiteness test refuses.
    if (end != s.c_str() + s.size() || !std::isfinite(v)) return false;
    if (value) *value = v;
    return true;
}

// The lenient reader, for texts from the counter or a field: "12.5%" gives 12.5 and an empty text
// gives 0. The clamp keeps huge values from upsetting later sums.
double valueOf(const std::string& s) {
    const double v = std::strtod(s.c_str(), nullptr);
    return std::isfinite(v) ? std::clamp(v, -1e12, 1e12) : 0;
}

// Reads the leading whole number: "3.7" gives 3 and an empty text 0. strtoll stops at the ends of
// its range instead of wrapping.
int64_t integerOf(const std::string& s) {
    return std::strtoll(s.c_str(), nullptr, 10);
}

using zktrade::session;
using zktrade::stamped;

// The page's alerts tell the page through this, while it lives.
class FutureAlertRelay : public pf::AlertViewDelegate {
public:
    // Takes a weak pointer to the cell that holds the page's address, not to the page itself. The
    // cell is alive_, so once the page and its alive_ are gone, lock fails and the call is
    // dropped.
    explicit FutureAlertRelay(std::weak_ptr<ZkFutureEntrustPage*> page) : page_(std::move(page)) {}
    void willPresentAlertView(pf::AlertView& alert) override {
        if (auto page = page_.lock()) (*page)->willPresentAlertView(alert);
    }
    void alertView_didDismissWithButtonIndex(pf::AlertView& alert, int index) override {
        if (auto page = page_.lock()) (*page)->alertView_didDismissWithButtonIndex(alert, index);
    }

private:
    std::weak_ptr<ZkFutureEntrustPage*> page_;
};

// The highest price a quote's thousandths hold.
constexpr double kHighestPrice = 2000000.0;

// In the order of the Value enum. The two volumes have an empty caption because they stand beside
// their price in the same row.
const char* kCaptions[kValueCount] = {"可用", "买持", "卖持", "风险", "卖一", "",
                                      "买一", "",     "最新", "涨停", "昨结", "跌停"};

}  // namespace

// --- Construction --------------------------------------------------------------------------------

ZkFutureEntrustPage::ZkFutureEntrustPage(const pf::Rect& frame) : ZkViewPage(frame) {}

// Leaves both the quote push and the network listeners, as the page may be either when it goes.
ZkFutureEntrustPage::~ZkFutureEntrustPage() {
    ZkNetworkController::unregisterAutoPush(static_cast<const ZkAutoPushDelegate*>(this));
    ZkNetworkController::removeNetworkListener(static_cast<const ZkNetworkListener*>(this));
    // 0 means that build never registered an observer.
    if (keyboardToken_ != 0) pf::NotificationCenter::defaultCenter().removeObserver(keyboardToken_);
}

// build cannot run in the constructor, because it calls shared_from_this and that needs an owning
// shared_ptr.
std::shared_ptr<ZkFutureEntrustPage> ZkFutureEntrustPage::initWithFrame(const pf::Rect& frame) {
    auto page = std::make_shared<ZkFutureEntrustPage>(frame);
    page->build();
    return page;
}

std::shared_ptr<ZkFutureEntrustPage> ZkFutureEntrustPage::self() {
    return std::static_pointer_cast<ZkFutureEntrustPage>(
        static_cast<pf::View*>(this)->shared_from_this());
}

void ZkFutureEntrustPage::build() {
    // Comes first: the alert relay and the handlers made below take weak pointers to this cell,
    // and taken earlier they would be empty for good.
    alive_ = std::make_shared<ZkFutureEntrustPage*>(this);
    alertRelay_ = std::make_shared<FutureAlertRelay>(alive_);
    setTitle(kTitle);
    _riseColor = ZkConfigration::uiColorFromString(ZkTextColour::kFormRise);
    _fallColor = ZkConfigration::uiColorFromString(ZkTextColour::kFormFall);
    _stableColor = ZkConfigration::uiColorFromString("#6c6c6c");
    mainbackguroundView =
        std::make_shared<ZkActionScrollView>(pf::Rect{0, 0, frame().width(), frame().height()});
    mainbackguroundView->setDelegate(
        std::weak_ptr<pf::ScrollViewDelegate>(std::dynamic_pointer_cast<ZkActionScrollViewDelegate>(
            static_cast<pf::View*>(this)->shared_from_this())));
    mainbackguroundView->setBackgroundColor(pf::Color::clear());
    // Scrolling is on only while a field is being edited; textFieldShouldBeginEditing turns it on
    // and the keyboard's hiding turns it off.
    mainbackguroundView->setScrollEnabled(false);
    addSubview(mainbackguroundView);
    initTopView();
    initBottomLeftView();
    initBottomMiddleView();
    initBottomRightView();
    // Needs the views of the four init methods, so it runs after them.
    _layoutItems();
    std::weak_ptr<ZkFutureEntrustPage*> alive = alive_;
    // Undoes the lift that textFieldShouldBeginEditing gave the page. The handler goes through the
    // weak cell, so a notice after the page's end does nothing.
    keyboardToken_ = pf::NotificationCenter::defaultCenter().addObserver(
        pf::Keyboard::kWillHideNotification, [alive](const pf::Notification&) {
            auto page = alive.lock();
            if (!page) return;
            (*page)->mainbackguroundView->setContentOffset_animated({0, 0}, true);
            (*page)->mainbackguroundView->setScrollEnabled(false);
        });
}

void ZkFutureEntrustPage::initTopView() {
    _topTableView = ZkTradeCommonTableView::initEmbeddedPageWithParams_params(
        {20, 10, 704, 245}, pf::Value::Dictionary{{"subSysNo", pf::Value(int64_t{111})},
                                                  {"functionId", pf::Value(int64_t{1503})},
                                                  {"showDateFlag", pf::Value(int64_t{0})}});
    _topTableView->setDelegate(std::dynamic_pointer_cast<TableRowOnClickDelegate>(
        static_cast<pf::View*>(this)->shared_from_this()));
    // Rows are not selected as such; a row's button reports through
    // buttonClickedWithRow_atRow_keyValues.
    _topTableView->setRowSelectionEnable(false);
    mainbackguroundView->addSubview(_topTableView);
}

std::shared_ptr<pf::Label> ZkFutureEntrustPage::_generateHintLabel(pf::View& parent,
                                                                   const std::string& caption,
                                                                   const pf::Rect& frame) {
    auto label = pf::Label::withFrame(frame);
    label->setText(caption);
    label->setFont(ZkConfigration::systemFontOfSize(14));
    label->setBackgroundColor(pf::Color::clear());
    parent.addSubview(label);
    return label;
}

// Builds the twelve values of the panel. The order of the calls below is the order of the Value
// enum, and adding a label in between would shift every later one.
void ZkFutureEntrustPage::initBottomLeftView() {
    _bottomLeftView = pf::ScrollView::withFrame({20, 265, 190, 328});
    _bottomLeftView->setBackgroundColor(pf::Color::clear());
    _bottomLeftView->setContentSize({190, 325});
    mainbackguroundView->addSubview(_bottomLeftView);
    // Appends to _objectArray, so the label's index is simply the number of labels made before it.
    auto value = [&](const pf::Rect& frame) {
        auto label = pf::Label::withFrame(frame);
        label->setText("--");
        label->setFont(ZkConfigration::systemFontOfSize(14));
        label->setBackgroundColor(pf::Color::clear());
        label->setTextAlignment(pf::TextAlignment::Right);
        label->setAdjustsFontSizeToFitWidth(true);
        _bottomLeftView->addSubview(label);
        _objectArray.push_back(label);
    };
    // Captions are made for ten of the twelve values, so _ojbectLabelHitArray does not follow the
    // Value numbers.
    auto caption = [&](size_t index, const pf::Rect& frame) {
        _ojbectLabelHitArray.push_back(
            _generateHintLabel(*_bottomLeftView, kCaptions[index], frame));
    };
    // The rows for funds, holdings and risk, at heights 5, 45, 85 and 125.
    for (size_t i = 0; i < 4; ++i) {
        const double y = 5 + 40.0 * static_cast<double>(i);
        caption(i, {10, y, 60, 30});
        value({75, y, 105, 30});
    }
    // Ask and bid rows: row 0 takes caption 4, kAskPrice, at height 165, and row 1 takes caption
    // 6, kBidPrice, at 205. The step of two skips the volume, which has no caption.
    for (size_t row = 0; row < 2; ++row) {
        const double y = 165 + 40.0 * static_cast<double>(row);
        caption(kAskPrice + 2 * row, {10, y, 56, 30});
        value({66, y, 56, 30});
        value({122, y, 56, 30});
        // The label added last is the volume, so only that one turns amber.
        _objectArray.back()->setTextColor(
            ZkConfigration::uiColorFromString(ZkTextColour::kFormAmber));
    }
    // Four values in two columns: latest at (10, 245), up limit at (98, 245), previous settlement
    // at (10, 285) and down limit at (98, 285).
    for (size_t pair = 0; pair < 4; ++pair) {
        const double y = pair < 2 ? 245 : 285;
        const double x = pair % 2 == 0 ? 10 : 98;
        caption(kLatest + pair, {x, y, 44, 30});
        value({x + 44, y, 44, 30});
    }
    std::weak_ptr<ZkFutureEntrustPage*> alive = alive_;
    // A clear control laid over a whole price row, added after the labels so that it takes the
    // tap. Its tag tells priceControlPressed which side was meant.
    auto tapArea = [&](int tag, double y) {
        auto control = std::make_shared<pf::Control>();
        control->setFrame({10, y, 170, 30});
        control->setTag(tag);
        control->setBackgroundColor(pf::Color::clear());
        control->addTarget_action_forControlEvents(
            alive_,
            [alive, tag](pf::Control&, const pf::TouchEvent*) {
                if (auto page = alive.lock()) (*page)->priceControlPressed(tag);
            },
            pf::ControlEventTouchUpInside);
        _bottomLeftView->addSubview(control);
        return control;
    };
    upTempControl = tapArea(0, 165);
    downTempControl = tapArea(1, 205);
}

// The page is the delegate of each field made here and tells them apart by address.
// _bottomMiddleView has to exist already.
std::shared_ptr<pf::TextField> ZkFutureEntrustPage::_generateTextField(
    const std::string& placeholder, const pf::Rect& frame) {
    auto field = pf::TextField::withFrame(frame);
    field->setFont(pf::Font::systemFontOfSize(14));
    field->setContentVerticalAlignment(pf::ControlContentVerticalAlignment::Center);
    field->setBorderStyle(pf::TextBorderStyle::RoundedRect);
    field->setClearButtonMode(pf::TextFieldViewMode::WhileEditing);
    field->setPlaceholder(placeholder);
    field->setDelegate(std::dynamic_pointer_cast<pf::TextFieldDelegate>(
        static_cast<pf::View*>(this)->shared_from_this()));
    _bottomMiddleView->addSubview(field);
    return field;
}

// The button is returned without being added to a view, as the caller hangs it into a field as its
// side view. The action is a member function, called only while the page lives.
std::shared_ptr<pf::Button> ZkFutureEntrustPage::_stepButton(
    const char* image, const pf::Rect& frame, void (ZkFutureEntrustPage::*action)()) {
    auto button = pf::Button::buttonWithType(pf::ButtonType::Custom);
    button->setFrame(frame);
    button->setImage_forState(ZkConfigration::getImgFile(image), pf::ControlStateNormal);
    std::weak_ptr<ZkFutureEntrustPage*> alive = alive_;
    button->addTarget_action_forControlEvents(
        alive_,
        [alive, action](pf::Control&, const pf::TouchEvent*) {
            if (auto page = alive.lock()) ((*page)->*action)();
        },
        pf::ControlEventTouchUpInside);
    return button;
}

void ZkFutureEntrustPage::initBottomMiddleView() {
    const pf::Rect frame{220, 265, 270, 287};
    _bottomMiddleBackground = pf::ImageView::withFrame(frame);
    _bottomMiddleBackground->setImage(ZkConfigration::getImgFile("trade/jiaoyi_formoverbg"));
    mainbackguroundView->addSubview(_bottomMiddleBackground);
    _bottomMiddleView = pf::View::withFrame(frame);
    _bottomMiddleView->setBackgroundColor(pf::Color::clear());
    mainbackguroundView->addSubview(_bottomMiddleView);

    _generateHintLabel(*_bottomMiddleView, "合约", {10, 5, 60, 30});
    _contractField = _generateTextField("", {75, 5, 185, 30});
    _contractField->setIdentifier("futures-contract");
    _generateHintLabel(*_bottomMiddleView, "价格", {10, 45, 60, 30});
    _priceField = _generateTextField("请输入委托价格", {75, 45, 185, 30});
    _priceField->setIdentifier("futures-price");
    // The left button lowers the price and the right one raises it; the volume field follows the
    // same pattern.
    _priceField->setLeftView(_stepButton("trade/decrease_small", {0, 0, 20, 20},
                                         &ZkFutureEntrustPage::reducePricePressed));
    _priceField->setLeftViewMode(pf::TextFieldViewMode::Always);
    _priceField->setRightView(_stepButton("trade/increase_small", {0, 0, 20, 20},
                                          &ZkFutureEntrustPage::increasePricePressed));
    _priceField->setRightViewMode(pf::TextFieldViewMode::Always);
    _generateHintLabel(*_bottomMiddleView, "委托数量", {10, 85, 60, 30});
    _volumeField = _generateTextField("请输入委托数量", {75, 85, 185, 30});
    _volumeField->setIdentifier("futures-volume");
    _volumeField->setAdjustsFontSizeToFitWidth(true);
    _volumeField->setMinimumFontSize(8);
    _volumeField->setLeftView(_stepButton("trade/decrease_small", {0, 0, 20, 20},
                                          &ZkFutureEntrustPage::reduceVolumePressed));
    _volumeField->setLeftViewMode(pf::TextFieldViewMode::Always);
    _volumeField->setRightView(_stepButton("trade/increase_small", {0, 0, 20, 20},
                                           &ZkFutureEntrustPage::increaseVolumePressed));
    _volumeField->setRightViewMode(pf::TextFieldViewMode::Always);

    auto box = [&](const char* title, double x) {
        auto b = ZkCheckBoxWidgets::initWithFrame({x, 125, 60, 36});
        b->setTitle_forState(title, pf::ControlStateNormal);
        b->setTitleColor_forState(pf::Color::black(), pf::ControlStateNormal);
        _bottomMiddleView->addSubview(b);
        return b;
    };
    // Neither box acts when ticked. confirmPressed reads them: this one sets the hedge type, and
    // 平今 matters only when closing.
    _hedgeBox = box("套保", 75);
    _todayBox = box("平今", 145);

    std::weak_ptr<ZkFutureEntrustPage*> alive = alive_;
    // The tag is the button's index in kOrderButtons, which gives its title here and its side and
    // direction in confirmPressed.
    for (size_t tag = 0; tag < kOrderButtons.size(); ++tag) {
        // Even tags take the left column and the buy pictures: tag 0 stands at (20, 171), tag 1 at
        // (140, 171), tag 2 at (20, 217). The side that is sent comes from the table's bs, so its
        // entries have to alternate to match the colours.
        const bool buy = tag % 2 == 0;
        auto button = pf::Button::buttonWithType(pf::ButtonType::Custom);
        button->setFrame({buy ? 20.0 : 140.0, tag < 2 ? 171.0 : 217.0, 110, 36});
        button->setTag(static_cast<int>(tag));
        button->setTitle_forState(kOrderButtons[tag].title, pf::ControlStateNormal);
        button->setTitleColor_forState(pf::Color::white(1), pf::ControlStateNormal);
        button->setBackgroundImage_forState(
            ZkConfigration::getImgFile(buy ? "trade/tradebuy" : "trade/tradesell"),
            pf::ControlStateNormal);
        button->setBackgroundImage_forState(
            ZkConfigration::getImgFile(buy ? "trade/tradedisableleft" : "trade/tradedisableright"),
            pf::ControlStateDisabled);
        button->setBackgroundImage_forState(
            ZkConfigration::getImgFile(buy ? "trade/tradebuyH" : "trade/tradesellH"),
            pf::ControlStateHighlighted);
        const int t = static_cast<int>(tag);
        button->addTarget_action_forControlEvents(
            alive_,
            [alive, t](pf::Control&, const pf::TouchEvent*) {
                if (auto page = alive.lock()) (*page)->confirmPressed(t);
            },
            pf::ControlEventTouchUpInside);
        // Stays disabled until setBasicInfo receives a contract.
        button->setEnabled(false);
        _bottomMiddleView->addSubview(button);
        _buttonArray.push_back(button);
    }

    // Reaches from 35 to 135 and so overlaps the price and volume fields. It is added last to lie
    // above them and is hidden unless a code is being typed.
    _searchView = ZkTradeSearchView::initWithFrame({75, 35, 185, 100});
    _searchView->setSearchType(1);
    _searchView->setDelegate(std::dynamic_pointer_cast<ZkTradeSearchDelegate>(
        static_cast<pf::View*>(this)->shared_from_this()));
    _searchView->setHidden(true);
    _bottomMiddleView->addSubview(_searchView);
    attachContractChange();
}

// The flag keeps the handler from being added twice, so this may be called on each focus of the
// field. Two handlers would run every search twice.
void ZkFutureEntrustPage::attachContractChange() {
    if (contractChangeAttached_) return;
    contractChangeAttached_ = true;
    std::weak_ptr<ZkFutureEntrustPage*> alive = alive_;
    _contractField->addTarget_action_forControlEvents(
        alive_,
        [alive](pf::Control&, const pf::TouchEvent*) {
            if (auto page = alive.lock()) (*page)->textFieldEditingChanged();
        },
        pf::ControlEventEditingChanged);
}

// Taken off while the program itself writes a code, so that the text is not treated as typing and
// does not start another search.
void ZkFutureEntrustPage::detachContractChange() {
    if (!contractChangeAttached_) return;
    contractChangeAttached_ = false;
    // The handler is found again by the same target address it was added with, so alive_ must not
    // be replaced in between.
    _contractField->removeTarget_action_forControlEvents(alive_.get(),
                                                         pf::ControlEventEditingChanged);
}

void ZkFutureEntrustPage::setFrame(const pf::Rect& frame) {
    ZkViewPage::setFrame(frame);
    _layoutItems();
}

void ZkFutureEntrustPage::_layoutItems() {
    // A frame can be set before build has made any view.
    if (!mainbackguroundView) return;
    const pf::Size size{frame().width(), frame().height()};
    mainbackguroundView->setFrame({0, 0, size.width, size.height});
    mainbackguroundView->setContentSize(size);
    _topTableView->setFrame({20, 10, 704, 245});
    _bottomLeftView->setFrame({20, 265, 190, 328});
    _bottomMiddleBackground->setFrame({220, 265, 270, 287});
    _bottomMiddleView->setFrame({220, 265, 270, 287});
}

// --- Choosing a contract -------------------------------------------------------------------------

void ZkFutureEntrustPage::setEntrustInfo(const std::shared_ptr<ZkEntrustInfo>& info) {
    // Takes over an order prepared elsewhere. An entry without a code is ignored and leaves the
    // form as it was.
    if (!info || !info->code() || info->code()->getCode().empty()) return;
    // Remembered for componentDidDisplay, which then puts the cursor in the volume, the one value
    // still to be entered.
    setFlag_ = true;
    _contractField->setText(info->code()->getCode());
    // The search reads the code from the field, so the text has to be set first.
    sendCodeSearchRequest();
    // A price above 0 is kept as given; with none, the next quote fills it in.
    if (valueOf(info->price()) > 0) {
        _priceField->setText(info->price());
        _autoFillPrice = false;
        // The contract its look-up brings keeps the price the order came with.
        keepQuickPrice_ = true;
    } else {
        _autoFillPrice = true;
        keepQuickPrice_ = false;
    }
}

void ZkFutureEntrustPage::setBasicInfo(const std::shared_ptr<ZkStockBasicInfo>& info) {
    // The same contract again changes nothing, so a repeated look-up does not wipe the quote, the
    // limits or the price step already known.
    if (info && basicInfo_ && sameCode(info->code(), basicInfo_->code()) &&
        info->type() == basicInfo_->type())
        return;
    basicInfo_ = info;
    // The former contract's quote must not be shown, or filled in as a price, for the new one.
    realtimeData_.reset();
    otherData_.reset();
    // keepQuickPrice_ counts for one contract only. With it set, the price from setEntrustInfo
    // stays; for the next contract the flag is down and the price is filled from the quote again.
    _autoFillPrice = !keepQuickPrice_;
    keepQuickPrice_ = false;
    // What the counter said of the last contract is not this one's.
    _priceStep = 0;
    // Nor are its limits, which the order's price is checked against.
    showLimits(0, 0);
    // Without a contract the order buttons go off.
    changeConfirmStatus(basicInfo_ != nullptr);
}

void ZkFutureEntrustPage::setContractCode(const std::string& code) {
    _contractField->setText(code);
}

// A price set from outside is treated like a typed one: later quotes do not overwrite it.
void ZkFutureEntrustPage::setEntrustPrice(const std::string& price) {
    _priceField->setText(price);
    _autoFillPrice = false;
}

void ZkFutureEntrustPage::setEntrustVolume(const std::string& volume) {
    // Only whole contracts are shown: "12.7" becomes 12 and an empty text 0.
    _volumeField->setText(std::to_string(static_cast<int>(integerOf(volume))));
}

// Runs on each change of the contract text. Up to six characters are searched for, a longer text
// is cut back, and an emptied field ends the search and clears the form.
void ZkFutureEntrustPage::textFieldEditingChanged() {
    const std::string typed = _contractField->text();
    _searchView->setHidden(typed.empty());
    // "rb24101" becomes "rb2410". No search is started for the cut text here.
    if (typed.size() > 6) {
        _contractField->setText(typed.substr(0, 6));
        return;
    }
    if (!typed.empty()) {
        _searchView->searchForString(typed);
        return;
    }
    // The search view stops listening first, so a result still on its way does not fill a form
    // that has just been emptied.
    ZkNetworkController::removeNetworkListener(
        static_cast<const ZkNetworkListener*>(_searchView.get()));
    _reset();
}

void ZkFutureEntrustPage::searchResultRecievedWithArray(const Results& results) {
    // A contract is taken without a tap only when six characters were typed and exactly one result
    // came. Otherwise the choice is left to the list.
    if (results.size() != 1 || !results[0] || _contractField->text().size() != 6) return;
    const auto& info = *results[0];
    updateCodeForSearchInfo(info);
    _priceField->becomeFirstResponder();
    if (info.exchangeType().empty() || info.name().empty())
        ZkConfigration::MessageBox(kTextNoSuchSecurity);
}

void ZkFutureEntrustPage::userSelectedRowWithInfo(const std::shared_ptr<ZkSearchCodeInfo>& info) {
    if (!info) return;
    updateCodeForSearchInfo(*info);
    _priceField->becomeFirstResponder();
}

// The way into the form for both a lone search result and a tapped one. The field and the exchange
// are set before sendRequest, because the contract check sends the field's text.
void ZkFutureEntrustPage::updateCodeForSearchInfo(const ZkSearchCodeInfo& info) {
    // Off while the code is written, so that choosing a result does not start a new search.
    detachContractChange();
    _contractField->setText(info.code());
    _searchView->setHidden(true);
    exchangeType_ = info.exchangeType();
    setBasicInfo(
        ZkStockBasicInfo::initWithName_code_andType(info.name(), info.code(), info.type()));
    attachContractChange();
    sendRequest();
}

void ZkFutureEntrustPage::buttonClickedWithRow_atRow_keyValues(
    ZkTradeCommonTableView& table, int32_t, const std::array<ZkTableRowColumns, 2>& maps) {
    if (&table != _topTableView.get()) return;
    // Clears the last contract's price, volume and quote before the row's code goes in.
    _reset();
    // A row without this column gives an empty code, which textFieldEditingChanged treats as an
    // emptied field.
    auto it = maps[1].find("contract_code");
    _contractField->setText(it != maps[1].end() ? it->second : std::string());
    // Called by hand so that the row's code takes the same path as a typed one, through the
    // search.
    textFieldEditingChanged();
    _priceField->setTextColor(pf::Color::black());
    // Set after the reset, so that the first quote of the new contract fills the price.
    _autoFillPrice = true;
}

// --- Refresh and lifecycle -----------------------------------------------------------------------

void ZkFutureEntrustPage::sendRequest() {
    // A single look-up of the code in the field; the flag is taken down so that later refreshes do
    // not repeat it.
    if (needSearch_) {
        sendCodeSearchRequest();
        needSearch_ = false;
    }
    // Quote, contract check and positions need a contract. The funds below do not and are asked
    // for in either case.
    if (basicInfo_) {
        stockQuoteWithCode_AndCodeType(basicInfo_->code(),
                                       static_cast<int16_t>(basicInfo_->type()));
        sendRealtimeRequest();
        sendCodeCheckRequest();
        sendPositionRequest();
    }
    sendClientFundRequest();
    zkorder::notifyOrderPlaced();
}

void ZkFutureEntrustPage::componentDidDisplay() {
    // Set by setEntrustInfo. Taken down here, so that coming back to the page later does not move
    // the cursor.
    if (setFlag_) {
        _volumeField->becomeFirstResponder();
        setFlag_ = false;
    }
    sendRequest();
    _topTableView->componentDidDisplay();
}

void ZkFutureEntrustPage::componentDidDisappear() {
    _topTableView->componentDidDisappear();
    // A confirmation answered after the page went sends nothing; the order out is told by a
    // notice when it ends.
    ticket_.reset();
    desk_.leave();
}

// --- Fields --------------------------------------------------------------------------------------

bool ZkFutureEntrustPage::textFieldShouldBeginEditing(pf::TextField& field) {
    // The offset lifts the field above the keyboard; each lower field needs 42 more: 220, 262,
    // 304.
    double offset = 0;
    if (&field == _contractField.get()) {
        offset = 220;
        if (!field.text().empty()) _searchView->setHidden(false);
        // Makes sure typing is heard; a second call does nothing.
        attachContractChange();
    } else if (&field == _priceField.get()) {
        offset = 262;
        // Takes away the red that checkPriceInput gave a price outside the limits.
        field.setTextColor(pf::Color::black());
    } else if (&field == _volumeField.get()) {
        offset = 304;
        field.setTextColor(pf::Color::black());
    }
    // The content is normally as large as the view and so has no room to move; the extra 300 gives
    // it that room.
    mainbackguroundView->setContentSize({frame().width(), frame().height() + 300});
    mainbackguroundView->setScrollEnabled(true);
    mainbackguroundView->setContentOffset_animated({0, offset}, true);
    return true;
}

bool ZkFutureEntrustPage::textFieldShouldReturn(pf::TextField& field) {
    // From the price the input goes on to the volume; from any other field the keyboard closes.
    if (&field == _priceField.get()) {
        _volumeField->becomeFirstResponder();
    } else {
        field.resignFirstResponder();
    }
    return true;
}

void ZkFutureEntrustPage::textFieldDidEndEditing(pf::TextField& field) {
    if (&field == _contractField.get()) _searchView->setHidden(true);
}

void ZkFutureEntrustPage::resignAllFirstResponder() {
    for (auto* field : {&_contractField, &_priceField, &_volumeField})
        (*field)->resignFirstResponder();
}

int16_t ZkFutureEntrustPage::decimals() const {
    // Two decimals serve as long as no contract is chosen.
    if (!basicInfo_) return 2;
    return ZkStockInfoDataImpl::sharedManager()->getFloatNumberWithCode_type(
        basicInfo_->code(), static_cast<int16_t>(basicInfo_->type()));
}

// Decides on each edit of the price or volume before it happens. Only the first character of the
// inserted text that is not blank is examined, so a pasted text can still hold something else;
// checkAllInput reads the full text when an order button is pressed.
bool ZkFutureEntrustPage::textField_shouldChangeCharactersInRange_replacementString(
    pf::TextField& field, pf::Range range, const std::string& string) {
    if (&field == _priceField.get()) {
        const std::string current = field.text();
        const size_t point = current.find('.');
        // An edit that covers the present point may bring a new one. Otherwise a second point is
        // not among the allowed characters.
        const bool pointReplaced = point != std::string::npos && point >= range.location &&
                                   point <= range.location + range.length;
        const std::string allowed =
            point == std::string::npos || pointReplaced ? "0123456789." : "0123456789";
        if (string == "." && current.empty()) return false;
        // The contract's own decimals apply only while the field still names that contract; for a
        // half-typed other code it stays at 2.
        int places = 2;
        if (basicInfo_ && !_contractField->text().empty() &&
            _contractField->text() == basicInfo_->code())
            places = decimals();
        if (point != std::string::npos && point > 0) {
            if (string == ".") return false;
            // Counts the point and what follows it. With 2 places, adding "4" to "12.3" gives 4 +
            // 1 - 2 = 3 and passes; adding "5" to "12.34" gives 4 and is refused.
            if (static_cast<int64_t>(current.size() + string.size()) - static_cast<int64_t>(point) >
                places + 1)
                return false;
        }
        if (!current.empty() && current[0] == '0') {
            if (string != "0" && string != "." && current == "0") {
                if (!string.empty() && allowed.find(string[0]) != std::string::npos) {
                    // The digit takes the place of the lone zero, so "0" and then "5" gives "5"
                    // and not "05". The text is set here, which is why the edit itself is refused
                    // below.
                    field.setText(string);
                    _autoFillPrice = false;
                }
                return false;
            }
            // Keeps a price from starting with several zeros; "0." is the way on.
            if (point == std::string::npos && string == "0") return false;
        }
        const size_t start = string.find_first_not_of(" \t\r\n");
        // An empty text is a deletion and passes this test.
        if (!string.empty() &&
            (start == std::string::npos || allowed.find(string[start]) == std::string::npos))
            return false;
        // Once the user has edited the price, quotes no longer overwrite it.
        _autoFillPrice = false;
        return true;
    }
    if (&field == _volumeField.get()) {
        // A volume cannot start with 0.
        if (string == "0" && field.text().empty()) return false;
        const size_t start = string.find_first_not_of(" \t\r\n");
        if (!string.empty() &&
            (start == std::string::npos || string[start] < '0' || string[start] > '9'))
            return false;
        return true;
    }
    return true;
}

// --- Steps and taps ------------------------------------------------------------------------------

void ZkFutureEntrustPage::stepPrice(int direction) {
    // A step is the user's own choice of price, so quotes stop filling the field.
    _autoFillPrice = false;
    // With no step from the counter, one unit of the last decimal serves: 2 decimals give 0.01.
    if (_priceStep <= 0.0001f) _priceStep = static_cast<float>(std::pow(0.1, decimals()));
    // The price is first rounded to the grid and then moved. With a tick of 5, 3501 rounds to 3500
    // and a step up gives 3505, a step down 3495.
    const double tick = _priceStep;
    // On the grid of ticks, at 0 or above, and no higher than a price in thousandths can be.
    double price = std::round(valueOf(_priceField->text()) / tick) * tick + direction * tick;
    // The upper end of 2000000 becomes 2000000000 thousandths, which still fits the 32-bit number
    // used below; without the clamp the conversion could overflow.
    price = std::clamp(price, 0.0, kHighestPrice);
    // With no contract chosen, a blank one does the formatting, so the step buttons work from the
    // start.
    auto info = basicInfo_ ? basicInfo_ : ZkStockBasicInfo::initWithName_code_andType("", "", 0);
    // A price of 0 shows as "0" with the decimals, not as the missing-value dash.
    const auto thousandths = static_cast<int32_t>(price * 1000 + 0.01);
    // The conversion cuts off the fraction, and the small 0.01 added before it keeps a price such
    // as 3.3, which may come out just below 3300, from losing a thousandth.
    _priceField->setText(thousandths > 0 ? info->stringOfPrice(thousandths)
                                         : info->stringOfPurePrice(0));
}

void ZkFutureEntrustPage::increasePricePressed() {
    stepPrice(1);
}

void ZkFutureEntrustPage::reducePricePressed() {
    stepPrice(-1);
}

// Adds one hand to the volume. An empty field counts as 0, so the first press gives exactly one
// hand.
void ZkFutureEntrustPage::increaseVolumePressed() {
    _autoFillPrice = false;
    if (!basicInfo_) return;
    // The clamp comes before the addition, so that a very long number cannot overflow.
    const int64_t next =
        std::clamp<int64_t>(integerOf(_volumeField->text()), 0, 1000000000) + basicInfo_->hand();
    _volumeField->setText(std::to_string(next));
}

void ZkFutureEntrustPage::reduceVolumePressed() {
    _autoFillPrice = false;
    if (!basicInfo_) return;
    const int64_t hand = basicInfo_->hand();
    // Never goes below one hand: with a hand of 1, both 1 and an empty field give 1.
    const int64_t next = std::max<int64_t>(
        std::clamp<int64_t>(integerOf(_volumeField->text()), 0, 1000000000) - hand, hand);
    _volumeField->setText(std::to_string(next));
}

void ZkFutureEntrustPage::priceControlPressed(int tag) {
    if (!realtimeData_ || !basicInfo_) return;
    // Tag 0 is the ask row and gives the first sell price, tag 1 the bid row and the first buy
    // price. Before any quote has come the tap does nothing.
    const int32_t price = tag == 0 ? realtimeData_->getSellPrice1() : realtimeData_->getBuyPrice1();
    _priceField->setText(basicInfo_->stringOfPurePrice(price));
}

// --- Placing an order ----------------------------------------------------------------------------

bool ZkFutureEntrustPage::checkIsFloatText(const std::string& s) {
    return wholeNumber(s, nullptr);
}

// Collects the faults of contract, price and volume, one line each, so that the user sees them
// together. An empty result means that the form can be sent.
std::string ZkFutureEntrustPage::checkAllInput() const {
    std::string parts;
    const std::string contract = _contractField->text();
    // The field must still name the contract the page holds. After an edit that was not looked up,
    // the quote and the limits belong to another contract, and the order is refused.
    if (!basicInfo_ || contract.empty() || !sameCode(contract, basicInfo_->code())) {
        parts += std::string(kTextBadContract) + "\r";
    } else if (exchangeType_.empty()) {
        parts += std::string(kTextNoExchange) + "\r";
    }
    // The price must amount to at least one thousandth: 0.001 gives 1 and passes, 0.0005 gives
    // 0.5, is cut to 0 and is refused.
    double price = 0;
    if (!wholeNumber(_priceField->text(), &price)) {
        parts += std::string(kTextBadPriceChars) + "\r";
    } else if (std::trunc(price * 1000) < 1) {
        parts += std::string(kTextBadPrice) + "\r";
    }
    double amount = 0;
    if (!wholeNumber(_volumeField->text(), &amount)) {
        parts += std::string(kTextBadVolumeChars) + "\r";
    } else if (amount < 1 || amount != std::floor(amount) || amount > 1e9) {
        // Contracts are whole: "1.5" is no quantity.
        parts += std::string(kTextBadVolume) + "\r";
    }
    return parts;
}

// Tells whether the price lies within the day's limits. False does not stop the order;
// confirmPressed only adds a warning to the confirmation.
bool ZkFutureEntrustPage::checkPriceInput() {
    double price = 0;
    if (!wholeNumber(_priceField->text(), &price)) return false;
    // Far past any price a quote holds, so that the rounding stays within range.
    const auto thousandths =
        static_cast<int64_t>(std::llround(std::clamp(price * 1000, 0.0, kHighestPrice * 1e6)));
    // Price and limits are compared as whole thousandths, 3500.5 being 3500500, which avoids the
    // rounding of decimal fractions.
    const bool sound = zkprice::withinDayLimits(thousandths, downLimit_, upLimit_);
    // The red stays until the price or volume field is next touched in its own right, when editing
    // turns that field black.
    if (!sound) _priceField->setTextColor(_riseColor);
    return sound;
}

// Stores the limits and shows them in one step. A negative value becomes 0, which is shown as
// "--".
void ZkFutureEntrustPage::showLimits(int32_t up, int32_t down) {
    upLimit_ = std::max(up, 0);
    downLimit_ = std::max(down, 0);
    for (auto [index, price] : {std::pair{kUpLimit, upLimit_}, std::pair{kDownLimit, downLimit_}})
        showPrice(index, price);
}

// The relay is the delegate, not the page, so an alert that outlives the page calls nothing. 确定
// has index 0 and the other buttons follow from 1.
void ZkFutureEntrustPage::showAlert(const std::string& title, const std::string& message,
                                    const std::vector<std::string>& others, int tag) {
    auto alert = pf::AlertView::initWithTitle_message_delegate_cancelButtonTitle_otherButtonTitles(
        title, message, std::weak_ptr<pf::AlertViewDelegate>(alertRelay_), "确定", others);
    alert->setTag(tag);
    alert->show();
}

// Checks the form, copies it into a ticket and asks for confirmation; nothing is sent from here.
void ZkFutureEntrustPage::confirmPressed(int tag) {
    resignAllFirstResponder();
    if (tag < 0 || tag >= static_cast<int>(kOrderButtons.size())) return;
    // Asked before the input is checked, so that a press during an order on its way does not bring
    // up messages about the form.
    if (desk_.busy()) return;
    const std::string parts = checkAllInput();
    if (!parts.empty()) {
        ZkConfigration::MessageBox(parts + kTextRefill);
        return;
    }
    _entrustType = tag;
    const OrderButton& b = kOrderButtons[static_cast<size_t>(tag)];
    const bool hedge = _hedgeBox->isChecked();
    // A copy is taken because the form can change under the open alert, for instance when a quote
    // fills the price. What is sent is what the user read.
    Ticket ticket;
    // The contract the counter named, which the field may spell in another case.
    ticket.contract = basicInfo_->code();
    ticket.price = _priceField->text();
    ticket.amount = _volumeField->text();
    ticket.exchangeType = exchangeType_;
    ticket.bs = b.bs;
    // Opening sends 1, an ordinary closing 2, and a closing with 平今 ticked 4. For an opening the
    // box has no effect.
    ticket.direction = b.open ? "1" : (_todayBox->isChecked() ? "4" : "2");
    ticket.hedge = hedge ? "1" : "0";
    ticket.title = std::string(b.title) + " " + ticket.contract + " " + ticket.amount + "手";
    std::string message = "合约名称:" + basicInfo_->name() + "\r合约代码:" + ticket.contract +
                          "\r委托价格:" + ticket.price + "\r委托数量:" + ticket.amount +
                          "\r买卖方向:" + b.bsText + "\r开平方向:" + (b.open ? "开仓" : "平仓") +
                          "\r投机套保:" + (hedge ? "套保" : "投机");
    if (!checkPriceInput()) message += zkprice::kTextPriceWarning;
    // Stored before the alert appears, since the answer to the alert looks for it.
    ticket_ = std::move(ticket);
    showAlert(kConfirmTitle, message, {"取消"}, kTagConfirm);
}

void ZkFutureEntrustPage::willPresentAlertView(pf::AlertView& alert) {
    if (alert.tag() == kTagConfirm) ZkConfigration::formatMessageContent(&alert);
}

void ZkFutureEntrustPage::alertView_didDismissWithButtonIndex(pf::AlertView& alert, int index) {
    // Any button but 确定 discards the ticket, so that a later confirmation cannot send it.
    if (alert.tag() == kTagConfirm && index != 0) ticket_.reset();
    if (index != 0) return;
    if (alert.tag() == kTagConfirm) sendEntrustRequest();
}

void ZkFutureEntrustPage::changeConfirmStatus(bool enabled) {
    // A press while an order is out is told to wait, so the buttons stay as the contract has them.
    for (const auto& button : _buttonArray) button->setEnabled(enabled);
}

void ZkFutureEntrustPage::_reset() {
    // Clears the entries and the quote but leaves the contract, the buttons, and the funds and
    // holdings in positions 0 to 3, which are not tied to the quote.
    _priceField->setText("");
    _volumeField->setText("");
    // No more quotes are pushed until a new quote answer registers the page again.
    ZkNetworkController::unregisterAutoPush(static_cast<const ZkAutoPushDelegate*>(this));
    for (size_t i = kAskPrice; i <= kDownLimit; ++i) _objectArray[i]->setText("--");
    // The limits go with their labels, so that a later price is not checked against values no
    // longer shown.
    upLimit_ = downLimit_ = 0;
}

// --- Requests ------------------------------------------------------------------------------------

bool ZkFutureEntrustPage::send(const std::shared_ptr<ZkNetEvent>& event, int32_t senderId) {
    // The sender number set here comes back with the answer and is what onNetResponse decides by.
    // A packet that gave no event counts as not sent.
    if (!event) return false;
    event->setSenderId(senderId);
    return sendRequest_Delegate(event);
}

void ZkFutureEntrustPage::sendRealtimeRequest() {
    if (!basicInfo_) return;
    auto packet = ZkQuoteRealTime::init();
    packet->addReqCodeInfo(
        ZkCodeInfo::initWithCode_AndType(basicInfo_->code(), basicInfo_->type()));
    packet->setReqType(static_cast<uint16_t>(ZkQuoteRealTime::kFunctionId));
    send(ZkNetEvent::initWithPacketObject(packet.get()), kSenderRealtime);
}

void ZkFutureEntrustPage::stockQuoteWithCode_AndCodeType(const std::string& code, int16_t type) {
    auto packet = ZkQuoteFieldPacket::init();
    packet->addReqData(ZkCodeInfo::initWithCode_AndType(code, type));
    // responseForPriceRequest reads fields 4 and 5 back as the up and down limits.
    for (int32_t field : {77, 2, 4, 5}) packet->addReqField(field);
    send(ZkNetEvent::initWithPacketObject(packet.get()), kSenderPrice);
}

void ZkFutureEntrustPage::sendCodeCheckRequest() {
    auto packet = stamped<ZkFutsCheckContractPacket>();
    packet->setContractCode(_contractField->text());
    auto event = ZkNetEvent::initWithPacketObject(packet.get());
    if (!event) return;
    // The id and the code are noted before sending, so that responseForCodeCheck can tell the
    // latest check from an older one.
    codeCheckEvent_ = event->getEventID();
    codeCheckCode_ = _contractField->text();
    send(event, kSenderCodeCheck);
}

void ZkFutureEntrustPage::sendClientFundRequest() {
    auto packet = stamped<ZkFutsClientFundQuery>();
    send(ZkNetEvent::initWithPacketObject(packet.get()), kSenderClientFund);
}

// Names no contract: the answer holds the account's positions, and responseForPosition picks out
// those of the current contract.
void ZkFutureEntrustPage::sendPositionRequest() {
    auto packet = stamped<ZkFutsHoldPositionQuery>();
    send(ZkNetEvent::initWithPacketObject(packet.get()), kSenderPosition);
}

void ZkFutureEntrustPage::sendCodeSearchRequest() {
    auto query = ZkOrvoStockExQuery::init();
    query->setType(1);
    query->setCount(20);
    // Searches for whatever the field holds at this moment, so the callers set its text first.
    query->setCode(_contractField->text());
    send(ZkNetEvent::initWithPacketObject(query.get()), kSenderCodeSearch);
}

void ZkFutureEntrustPage::sendEntrustRequest() {
    // Works from the ticket alone and never reads the form again. Without a ticket, as after the
    // page was left, nothing goes out.
    if (!ticket_) return;
    // Another order may have gone out while the alert was open. This one is dropped, not queued.
    if (desk_.busy()) {
        ticket_.reset();
        return;
    }
    // Moved out and cleared before sending, so one confirmation cannot send two orders.
    const Ticket ticket = std::move(*ticket_);
    ticket_.reset();
    auto packet = stamped<ZkFutsEntrustConfirmPacket>();
    packet->setEntrustBs(ticket.bs);
    packet->setFuturesDirection(ticket.direction);
    packet->setHedgeType(ticket.hedge);
    packet->setFutuExchType(ticket.exchangeType);
    packet->setContractCode(ticket.contract);
    packet->setFutuEntrustPrice(ticket.price);
    packet->setEntrustAmount(ticket.amount);
    auto event = ZkNetEvent::initWithPacketObject(packet.get());
    if (!event) return;
    event->setSenderId(kSenderEntrust);
    // The desk sends the order and is told here how this page reports, clears and refreshes. When
    // each of these runs is the desk's decision.
    zkorder::OrderDesk::Order how;
    how.title = ticket.title;
    how.tellAccepted = [this](const zkorder::Outcome& outcome) {
        showAlert("提示", zkorder::acceptedText(outcome, desk_.business().texts), {}, kTagAccepted);
    };
    // Clears the price and volume but keeps the contract, ready for a further order.
    how.clearForm = [this] { _reset(); };
    // What the counter holds now: the positions, the funds and the positions table.
    how.askAgain = [this] {
        sendPositionRequest();
        sendClientFundRequest();
        _topTableView->componentDidDisplay();
    };
    desk_.send(event, std::move(how));
}

// --- Answers -------------------------------------------------------------------------------------

bool ZkFutureEntrustPage::onNetResponse(const std::shared_ptr<ZkNetEvent>& event) {
    if (!event) return true;
    switch (event->getSenderId()) {
        case kSenderRealtime:
            // The answer is shown first, and the push that keeps the panel current is registered
            // only after it. _reset ends that push.
            responseForRealtime(event);
            // A quote that never came starts no push: the panel waits for the next refresh.
            if (!ZkNetworkManager::isNoAnswer(*event)) {
                ZkNetworkController::registerAutoPush(std::dynamic_pointer_cast<ZkAutoPushDelegate>(
                    static_cast<pf::View*>(this)->shared_from_this()));
            }
            break;
        case kSenderCodeCheck:
            responseForCodeCheck(event);
            break;
        case kSenderClientFund:
            responseForClientFund(event);
            break;
        case kSenderPosition:
            responseForPosition(event);
            break;
        case kSenderCodeSearch:
            responseForCodeSearch(event);
            break;
        case kSenderPrice:
            responseForPriceRequest(event);
            break;
        default:
            break;
    }
    return true;
}

void ZkFutureEntrustPage::responseForCodeCheck(const std::shared_ptr<ZkNetEvent>& event) {
    // A check that never came says nothing of the contract: the step and exchange stay.
    if (ZkNetworkManager::isNoAnswer(*event)) return;
    auto answer = ZkFutsCheckContractPacket::initWithEvent(*event);
    // An answer about a contract the form has left says nothing of the current one.
    const bool current = event->getEventID() == codeCheckEvent_ && basicInfo_ &&
                         sameCode(codeCheckCode_, basicInfo_->code());
    // The message appears only while the page is in a window; a refusal that arrives after that is
    // not shown over another page.
    if (answer->isFailure() && window()) {
        const std::string info = answer->getErrorInfo();
        ZkConfigration::MessageBox(info.empty() ? ZkTradePacket::kFailedAnswerInfo : info);
    }
    // The refusal above is shown even for an outdated check, but step and exchange are taken only
    // from the latest check and only for the contract still chosen.
    if (!current) return;
    // A refused check still sets the step: one it carries, else 0 and the decimals' fallback.
    _priceStep = static_cast<float>(valueOf(text(answer->getFutuPriceStep())));
    const std::string exchange = text(answer->getFutuExchType());
    // An answer without an exchange keeps the one that the search supplied.
    if (!exchange.empty()) exchangeType_ = exchange;
}

void ZkFutureEntrustPage::responseForClientFund(const std::shared_ptr<ZkNetEvent>& event) {
    auto answer = ZkFutsClientFundQuery::initWithEvent(*event);
    // A failed answer holds no figures: the last ones shown stay.
    if (answer->isFailure() || answer->getRowCount() < 2) return;
    _objectArray[kEnable]->setText(text(answer->getEnableBalance()));
    // "35" is shown as "35%", while a missing value gets the dash without a percent sign.
    const std::string risk = text(answer->getClientRisk());
    _objectArray[kRisk]->setText(risk.empty() ? "--" : risk + "%");
}

void ZkFutureEntrustPage::responseForPosition(const std::shared_ptr<ZkNetEvent>& event) {
    auto answer = ZkFutsHoldPositionQuery::initWithEvent(*event);
    if (answer->isFailure()) return;
    // Set first, because a good answer with no row for this contract means that nothing is held.
    _objectArray[kBuyHold]->setText("0");
    _objectArray[kSellHold]->setText("0");
    if (!basicInfo_) return;
    // A side may hold several rows (speculation and hedge): they add up.
    double buy = 0, sell = 0;
    bool anyBuy = false, anySell = false;
    // Row 0 is not a position. Starting there makes the first nextRow move to row 1.
    answer->locateRow(0);
    while (answer->nextRow()) {
        if (!sameCode(text(answer->getContractCode()), basicInfo_->code())) continue;
        const std::string bs = text(answer->getEntrustBs());
        const double amount = valueOf(text(answer->getEnableAmount()));
        // The side may come as a code or as a word; any other value counts as a sell holding.
        if (bs == "1" || bs == "买入") {
            buy += amount;
            anyBuy = true;
        } else {
            sell += amount;
            anySell = true;
        }
    }
    if (anyBuy) _objectArray[kBuyHold]->setText(basicInfo_->stringOfVolume(buy));
    if (anySell) _objectArray[kSellHold]->setText(basicInfo_->stringOfVolume(sell));
}

void ZkFutureEntrustPage::responseForCodeSearch(const std::shared_ptr<ZkNetEvent>& event) {
    // A search that never came found nothing: the typed code stays.
    if (ZkNetworkManager::isNoAnswer(*event)) return;
    std::string error;
    Results results;
    // Entries without a code are left out, so a single usable result still counts as the only one.
    for (const auto& info : ZkCodeSearchService::tradeCodeResultsOfAnswer(*event, &error)) {
        if (info && !info->code().empty()) results.push_back(info);
    }
    searchResults_ = results;
    const std::string typed = _contractField->text();
    if (results.empty()) {
        // A short text may be the start of a code, so finding nothing passes in silence. From five
        // characters on, the user is told and the field is emptied.
        if (typed.size() < 5) return;
        ZkConfigration::MessageBox(kTextNoSuchCode);
        _contractField->setText("");
        return;
    }
    // With several results none is chosen here; they stay in searchResults_.
    if (results.size() > 1) return;
    const auto& info = *results[0];
    setBasicInfo(
        ZkStockBasicInfo::initWithName_code_andType(info.name(), info.code(), info.type()));
    exchangeType_ = info.exchangeType();
    // Comes after the contract and exchange are set, since the requests are built from them.
    sendRequest();
    // The field is overwritten only when a full code was typed or the codes agree apart from case.
    // Otherwise the user's text stays, and checkAllInput refuses an order until the two match.
    if (typed.size() == 6 || sameCode(typed, info.code())) {
        _contractField->setText(info.code());
        _contractField->resignFirstResponder();
    }
}

void ZkFutureEntrustPage::responseForRealtime(const std::shared_ptr<ZkNetEvent>& event) {
    // Drops answers with an error and those that arrive when no contract is chosen.
    if (!basicInfo_ || event->getErrorNO() != 0 || event->getReturnCode() != 0) return;
    auto body = event->getMessageBody();
    if (!body) return;
    try {
        auto packet = ZkQuoteRealTime::initWithStream(body);
        for (const auto& record : packet->getAnsRealTimeData()) {
            if (!record || !record->getCodeInfo()) continue;
            const auto& code = *record->getCodeInfo();
            if (code.getCodeType() != static_cast<int16_t>(basicInfo_->type()) ||
                !sameCode(code.getCode(), basicInfo_->code()))
                continue;
            // Only records whose type and code are those of the current contract get this far, so
            // an answer for an earlier contract does not reach the panel.
            realtimeData_ = record->getData();
            otherData_ = record->getOtherData();
            refreshRealtimeData();
        }
    } catch (const std::exception&) {
        // An unreadable quote changes nothing.
    }
}

// Tells the push which codes the page wants. It gives the contract chosen at the time of the call,
// or none.
std::vector<std::shared_ptr<ZkCodeInfo>> ZkFutureEntrustPage::getAutoPushDataWithPushType(int32_t) {
    if (!basicInfo_) return {};
    return {ZkCodeInfo::initWithCode_AndType(basicInfo_->code(), basicInfo_->type())};
}

void ZkFutureEntrustPage::onAutoPushDataArrived(const ZkAutoPushRecords& records) {
    if (!basicInfo_) return;
    for (const auto& object : records) {
        auto record = std::dynamic_pointer_cast<ZkRealtimeData>(object);
        if (!record || !record->getCodeInfo()) continue;
        const auto& code = *record->getCodeInfo();
        if (code.getCodeType() != static_cast<int16_t>(basicInfo_->type()) ||
            code.getCode() != basicInfo_->code())
            continue;
        // A push may carry only one of the two parts; the other keeps its last value.
        if (record->getData()) realtimeData_ = record->getData();
        if (record->getOtherData()) otherData_ = record->getOtherData();
        if (auto futures = std::dynamic_pointer_cast<ZkFuturesRealtimeData>(realtimeData_)) {
            const int32_t pre = futures->getPreSettlingPrice();
            // Zero counts as not given, so the reference price already known stays.
            if (pre > 0 && pre != basicInfo_->previousPrice()) basicInfo_->setPreviousPrice(pre);
        }
        refreshRealtimeData();
    }
}

void ZkFutureEntrustPage::colourPrice(size_t index, int32_t price) {
    // Status 3 gets the rise colour, 2 the stable one, and the rest the fall colour. Without a
    // contract there is nothing to compare with, and 6 leads to the last of these.
    const int32_t status = basicInfo_ ? basicInfo_->dataStatusOfPrice(price) : 6;
    _objectArray[index]->setTextColor(status == 3   ? _riseColor
                                      : status == 2 ? _stableColor
                                                    : _fallColor);
}

void ZkFutureEntrustPage::showPrice(size_t index, int32_t price) {
    // basicInfo_ is used only for a price above 0. That lets setBasicInfo clear the limits with
    // zeros even when it was given no contract.
    _objectArray[index]->setText(price > 0 ? basicInfo_->stringOfPrice(price) : "--");
    colourPrice(index, price);
}

void ZkFutureEntrustPage::refreshRealtimeData() {
    if (!basicInfo_ || !realtimeData_) return;
    const auto& data = *realtimeData_;
    auto futures = std::dynamic_pointer_cast<ZkFuturesRealtimeData>(realtimeData_);
    const bool stock = std::dynamic_pointer_cast<ZkStockRealtimeData>(realtimeData_) != nullptr;
    // Other kinds of quote are not shown and leave the panel as it is.
    if (!futures && !stock) return;
    // Has to come before the prices are shown, because their colour depends on this reference
    // price.
    if (futures) basicInfo_->setPreviousPrice(futures->getPreSettlingPrice());
    showPrice(kAskPrice, data.getSellPrice1());
    _objectArray[kAskVolume]->setText(basicInfo_->stringOfVolume(data.getSellCount1()));
    showPrice(kBidPrice, data.getBuyPrice1());
    _objectArray[kBidVolume]->setText(basicInfo_->stringOfVolume(data.getBuyCount1()));
    showPrice(kLatest, data.getNewPrice());
    // Only a futures quote carries limits and a previous settlement; for a stock quote these
    // labels keep what they had.
    if (futures) {
        showLimits(futures->getRaisingLimit(), futures->getLimitDown());
        showPrice(kPreSettlement, futures->getPreSettlingPrice());
    }
    if (!_autoFillPrice) return;
    // The first price above 0 wins, in the order latest, bid, ask. With a latest of 0 and a bid of
    // 3500000 thousandths, the field gets 3500 in the contract's format.
    for (int32_t price : {data.getNewPrice(), data.getBuyPrice1(), data.getSellPrice1()}) {
        if (price > 0) {
            _priceField->setText(basicInfo_->stringOfPrice(price));
            return;
        }
    }
    // No price at all is written as a zero with the contract's decimals.
    _priceField->setText(basicInfo_->stringOfPurePrice(0));
}

void ZkFutureEntrustPage::responseForPriceRequest(const std::shared_ptr<ZkNetEvent>& event) {
    if (!basicInfo_ || event->getErrorNO() != 0 || event->getReturnCode() != 0) return;
    auto body = event->getMessageBody();
    if (!body) return;
    auto packet = ZkQuoteFieldPacket::initWithStream(body);
    auto data = packet ? packet->getAnsFieldData() : nullptr;
    const std::string code = basicInfo_->code();
    // An answer without a record for the current contract, such as a late one for an earlier
    // choice, is dropped.
    if (!data || !data->getRecord(code)) return;
    // A future's prices move against the previous settlement, not the previous close.
    const int32_t preSettlement = data->getPrevSettlementPrice(code);
    // Set before the labels are coloured below, as the colours are worked out against it.
    if (preSettlement > 0) basicInfo_->setPreviousPrice(preSettlement);
    const int16_t places = decimals();
    // Values are in thousandths, so 3500500 is shown as 3500.5 with the contract's decimals. A
    // value of 0 leaves the label's text alone but still colours it.
    auto show = [&](size_t index, int32_t value) {
        if (value > 0) _objectArray[index]->setText(stringOfDecimal(value / 1000.0, places, false));
        colourPrice(index, value);
    };
    const int32_t up = data->getIntValueByCode_type(code, 4);
    const int32_t down = data->getIntValueByCode_type(code, 5);
    show(kUpLimit, up);
    show(kPreSettlement, preSettlement);
    show(kDownLimit, down);
    // The limits shown are those the order's price is checked against.
    if (up > 0) upLimit_ = up;
    // Each limit is replaced only by a value above 0, so a field missing from this answer does not
    // erase a limit that the realtime quote has already given.
    if (down > 0) downLimit_ = down;
}
