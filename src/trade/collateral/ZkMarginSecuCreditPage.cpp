/*
 * Runs a page that moves securities between an ordinary and a credit shareholder account, in the
 * direction given at construction. A typed, searched or clicked code is looked up, matched with
 * the logged-in accounts by exchange type and, depending on mode_ (0 to 4), checked by further
 * requests, each sent from the answer to the one before. When the checks pass, _ready is set, and
 * "确定" may freeze the form into confirmedOrder_, which a service carries out once the user agrees.
 * The request ids tie answers to the present form: a reset forgets them, so late answers have no
 * effect.
 */
#include "trade/collateral/ZkMarginSecuCreditPage.h"

#include <cstdlib>

#include "config/ZkConfigration.h"
#include "config/ZkStyle.h"
#include "frame/ZkCodeSearchService.h"
#include "net/ZkNetEvent.h"
#include "net/ZkNetworkController.h"
#include "net/ZkOrvoQueryPackets.h"
#include "platform/base/RunLoop.h"
#include "quote/ZkSearchCodeInfo.h"
#include "trade/collateral/ZkSecuCreditParts.h"
#include "trade/frame/ZkOrderOutcome.h"
#include "trade/frame/ZkTradeFormWidgets.h"
#include "trade/frame/ZkTradeFuncPage.h"
#include "trade/packets/ZkMarginAccountPackets.h"
#include "trade/packets/ZkMarginCounterPackets.h"
#include "trade/packets/ZkMarginRepaymentPackets.h"
#include "trade/packets/ZkStockOrderPackets.h"
#include "trade/session/ZkStockAccountModel.h"
#include "trade/session/ZkTradeConfigration.h"
#include "trade/session/ZkUserTradeInfoModels.h"
#include "widgets/ZkChoiceGroup.h"
#include "widgets/ZkChoiceItem.h"

using zkcollateral::Direction;

namespace {

// Used to place the two buttons below the form, not to size the form itself; see the end of
// setBottomMiddleFrame().
constexpr double kFormHeight = 287;
constexpr double kButtonWidth = 115;
constexpr double kButtonHeight = 38;

// The result can be null when nobody is logged in, so callers test it. It is asked for afresh each
// time, and a reset thereby picks up a changed login.
std::shared_ptr<ZkUserTradeInfoModels> currentLogin() {
    return ZkTradeConfigration::sharedManager()->usermodels();
}

// Turns an absent value into "", so absent and empty look the same to callers. matchHolders() has
// to guard against that.
std::string text(const std::optional<std::string>& value) {
    return value.value_or("");
}

// The one format for a holder on this page: the field and the picker captions both use it.
std::string holderText(const ZkStockAccountModel& holder) {
    return holder.exchangeName() + " " + holder.stockAccount();
}

// The leading digits of a text as a number; 0 when there are none.
long long leadingInteger(const std::string& s) {
    long long value = 0;
    for (char c : s) {
        if (c < '0' || c > '9') break;
        // Stops before the multiplication once the value is above 10^12, so the result stays at or
        // below 10^13 + 9 and cannot overflow. A longer run of digits gives a large number, not
        // the exact one, which is enough for the tests against 0 and against the modes.
        if (value > 1'000'000'000'000LL) break;
        value = value * 10 + (c - '0');
    }
    return value;
}

// A decimal text compared with 0; a text that is no number counts as 0.
bool positiveAmount(const std::string& s) {
    char* end = nullptr;
    const double value = std::strtod(s.c_str(), &end);
    // When strtod() converts nothing it leaves end at the start, which tells "no number" apart
    // from a real 0. Text after a number does not matter: "100.00 x" is positive, "0.00" and ""
    // are not.
    return end != s.c_str() && value > 0;
}

std::string way() {
    return ZkTradeConfigration::sharedManager()->entrustWayForTradeType();
}

}  // namespace

// Stores the settings and builds nothing, because build() needs shared_from_this() and so an
// owner. Until build() has run, the views are null.
ZkMarginSecuCreditPage::ZkMarginSecuCreditPage(Direction direction, const char* modeKey,
                                               int alertTag)
    : ZkViewPage(pf::Rect{}), direction_(direction), modeKey_(modeKey), alertTag_(alertTag) {}

ZkMarginSecuCreditPage::~ZkMarginSecuCreditPage() {
    // Both alerts are shared objects and may outlive the page, so they are cut off from their
    // delegates first.
    if (confirmation_) confirmation_->setDelegate({});
    if (_loginAlertView) _loginAlertView->setLoginDelegate({});
    // Shares frozen for a transfer still under way are released without this page.
    if (service_) service_->abandon();
}

int ZkMarginSecuCreditPage::readMode(const char* key) {
    // A missing or non-numeric setting gives 0, so mode 0 is the default; "4" and "4x" both give
    // 4.
    return static_cast<int>(
        leadingInteger(ZkConfigration::readConfigTextWithKey(key).value_or("")));
}

void ZkMarginSecuCreditPage::build() {
    // The mode is read once and the fields are built for it, so a setting changed later does not
    // alter a page that is already built.
    mode_ = readMode(modeKey_);
    relay_ = std::make_shared<zkcash::AlertRelay>();
    // The relay belongs to the page and keeps these callbacks, so they hold the page weakly; a
    // strong pointer would keep both alive for good.
    std::weak_ptr<ZkMarginSecuCreditPage> weak =
        std::static_pointer_cast<ZkMarginSecuCreditPage>(shared_from_this());
    const int tag = alertTag_;
    relay_->willPresent = [tag](pf::AlertView& alert) {
        if (alert.tag() == tag) ZkConfigration::formatMessageContent_startX(&alert, 50);
    };
    relay_->didDismiss = [weak](pf::AlertView& alert, int index) {
        auto page = weak.lock();
        // Answers just the confirmation now open. An alert that is no longer the current one is
        // ignored, so it cannot start a transfer.
        if (!page || &alert != page->confirmation_.get()) return;
        // Dropped before anything else happens, because confirmButtonPressed() does nothing while
        // confirmation_ is set.
        page->confirmation_.reset();
        // "确定" is the first button; a cancel gesture or "取消" starts nothing.
        if (index == 0)
            page->confirmed();
        else
            page->confirmedOrder_.reset();
    };
    _backgroundScrollView = pf::ScrollView::withFrame({});
    addSubview(_backgroundScrollView);
    initTopView();
    initBottomLeftView();
    initBottomMiddleView();
    initBottomRightView();
    _creditUserTradeInfoModels = currentLogin();
    _normalUserTradeInfoModels = ZkTradeConfigration::getbingAccountModelWithFundAccount(
        _creditUserTradeInfoModels ? _creditUserTradeInfoModels->account() : std::nullopt);
    // Modes 0 and 4 also need a login on the ordinary side. If one is already bound to the credit
    // account, the page goes straight to loginSuccess(); otherwise the login view tries by itself
    // first. The views must exist by now, since both this path and the plain reset write to the
    // fields.
    if (mode_ == 0 || mode_ == 4) {
        _loginAlertView = ZkMarginLoginAlertView::init();
        _loginAlertView->setLoginDelegate(std::weak_ptr<ZkMarginLoginAlertViewDelegate>(
            std::static_pointer_cast<ZkMarginSecuCreditPage>(shared_from_this())));
        if (!_normalUserTradeInfoModels)
            _loginAlertView->autoLogin();
        else
            loginSuccess();
    } else {
        resetButtonPressed();
    }
}

void ZkMarginSecuCreditPage::initTopView() {
    pf::Value::Dictionary params{{"subSysNo", pf::Value(int64_t{112})},
                                 {"functionId", pf::Value(int64_t{403})},
                                 {"showDateFlag", pf::Value(int64_t{0})},
                                 {"position_str", pf::Value(std::string())}};
    if (submitPage()) params["request_num"] = pf::Value(std::string("21"));
    _topTableView =
        ZkTradeCommonTableView::initEmbeddedPageWithParams_params({20, 10, 704, 245}, params);
    _topTableView->setDelegate(std::weak_ptr<TableRowOnClickDelegate>(
        std::static_pointer_cast<ZkMarginSecuCreditPage>(shared_from_this())));
    // Row selection is off; the table reports through the row callbacks further down, which fill
    // the detail view or start a look-up.
    _topTableView->setRowSelectionEnable(false);
    _backgroundScrollView->addSubview(_topTableView);
}

void ZkMarginSecuCreditPage::initBottomLeftView() {
    _detailView = ZkDetailTableView::initWithFrame({});
    _backgroundScrollView->addSubview(_detailView);
}

std::shared_ptr<pf::Label> ZkMarginSecuCreditPage::createHintLabel(const std::string& title) {
    return zkform::hintLabel(*_bottomMiddleView, title);
}

std::shared_ptr<pf::TextField> ZkMarginSecuCreditPage::createTextField(
    const std::string& placeholder) {
    return zkform::entryField(*_bottomMiddleView, placeholder,
                              std::dynamic_pointer_cast<pf::TextFieldDelegate>(shared_from_this()));
}

void ZkMarginSecuCreditPage::initBottomMiddleView() {
    // Mode 2 starts with the holder and seat rows hidden, and matchHolders() decides again once
    // the exchange type is known. In the other modes this stays true.
    _showAccountAndSeatNo = mode_ != 2;
    _bottomMiddleBackgroundView = pf::ImageView::withFrame({});
    _backgroundScrollView->addSubview(_bottomMiddleBackgroundView);
    _bottomMiddleView = pf::ScrollView::withFrame({});
    _bottomMiddleView->setBackgroundColor(pf::Color::clear());
    _backgroundScrollView->addSubview(_bottomMiddleView);

    // Gives the controls of the two directions different identifiers, for example
    // "credit-submit-code" and "credit-return-code".
    const std::string prefix = submitPage() ? "credit-submit-" : "credit-return-";
    _stockCodeTitle = createHintLabel("证券代码");
    _stockCodeField = createTextField("请输入证券代码");
    _stockCodeField->setIdentifier(prefix + "code");
    _stockNameTitle = createHintLabel("证券名称");
    _stockNameContent = createHintLabel("");
    _stockNameContent->setFont(pf::Font::systemFontOfSize(14));
    _stockNameContent->setTextColor(pf::Color::black());
    _stockCountTitle = createHintLabel("股票数量");
    _stockCountField = createTextField("请输入股票数量");
    _stockCountField->setIdentifier(prefix + "count");
    _fundAccountTitle = createHintLabel("普通股东");
    _fundAccountField = createTextField("");
    _fundAccountField->setIdentifier(prefix + "holder");
    std::weak_ptr<ZkMarginSecuCreditPage> weak =
        std::static_pointer_cast<ZkMarginSecuCreditPage>(shared_from_this());
    if (mode_ == 2) {
        // Typed with the system keyboard.
        _fundAccountField->setInputView(nullptr);
        // The seat field and its title are created in mode 2 only. Elsewhere _seatNOField is null,
        // which is why other methods test it before use.
        _seatNOTitle = createHintLabel("普通席位");
        _seatNOField = createTextField("");
        _seatNOField->setIdentifier(prefix + "seat");
    } else {
        // The drop-down button lies at the right end of the field, where a clear button would
        // otherwise appear.
        _fundAccountField->setClearButtonMode(pf::TextFieldViewMode::Never);
        _fundAccountSelector = zkform::dropDownButton();
        _fundAccountSelector->setTitleColor_forState(
            ZkConfigration::uiColorFromString(ZkTextColour::kFormRise), pf::ControlStateNormal);
        _fundAccountSelector->addTarget_action_forControlEvents(
            weak,
            [weak](pf::Control&, const pf::TouchEvent*) {
                if (auto page = weak.lock()) page->showFundAccountSelector();
            },
            pf::ControlEventTouchUpInside);
        _fundAccountField->addSubview(_fundAccountSelector);
    }
    _stockCodeField->addTarget_action_forControlEvents(
        weak,
        [weak](pf::Control& sender, const pf::TouchEvent*) {
            auto page = weak.lock();
            // updateCodeForSearchInfo() switches _searchAttached off while it writes the code
            // itself, so that this write is not taken for typing and does not start another
            // search.
            if (page && page->_searchAttached)
                page->textFieldEditingChanged(static_cast<pf::TextField&>(sender));
        },
        pf::ControlEventEditingChanged);
    _searchView = ZkTradeSearchView::initWithFrame({});
    _searchView->setSearchType(4);
    _searchView->setDelegate(std::weak_ptr<ZkTradeSearchDelegate>(
        std::static_pointer_cast<ZkMarginSecuCreditPage>(shared_from_this())));
    _searchView->setHidden(true);
    _bottomMiddleView->addSubview(_searchView);
    _pickerView = ZkDataPicker::init();
    _pickerView->setCaption("请选择");
    _pickerView->setDelegate(std::weak_ptr<ZkDataPickerDelegate>(
        std::static_pointer_cast<ZkMarginSecuCreditPage>(shared_from_this())));

    _confirmButton = zkform::formButton(*_backgroundScrollView, "确定", "trade/btn_normal",
                                        pf::Color::white(1.0), prefix + "confirm", weak,
                                        &ZkMarginSecuCreditPage::confirmButtonPressed);
    _resetButton =
        zkform::formButton(*_backgroundScrollView, "重置", "trade/btn_reset", pf::Color::black(),
                           prefix + "reset", weak, &ZkMarginSecuCreditPage::resetButtonPressed);
}

void ZkMarginSecuCreditPage::initBottomRightView() {
    _keyboardView = ZkTradeQwertyKeyBoardView::initWithDelegate(
        std::dynamic_pointer_cast<ZkMarginSecuCreditPage>(shared_from_this()));
    _backgroundScrollView->addSubview(_keyboardView);
}

// --- Layout --------------------------------------------------------------------------------------

void ZkMarginSecuCreditPage::setFrame(const pf::Rect& frame) {
    ZkViewPage::setFrame(frame);
    // The frame can be set before build() has created the views, so the scroll view is tested
    // first.
    if (_backgroundScrollView) {
        _backgroundScrollView->setFrame({0, 0, frame.size.width, frame.size.height});
        layoutSubviews();
    }
}

void ZkMarginSecuCreditPage::layoutSubviews() {
    ZkViewPage::layoutSubviews();
    if (!_topTableView) return;
    // The numbers fit a page of 744 by 603. The table spans 20 to 724; below it three columns run
    // from 20 to 210, 220 to 490 and 500 to 724, and end at 593. The login view, while attached,
    // covers the whole page.
    _topTableView->setFrame({20, 10, 704, 245});
    _detailView->setFrame({20, 265, 190, 328});
    setBottomMiddleFrame({220, 265, 270, 328});
    _keyboardView->setFrame({500, 265, 224, 328});
    if (_loginAlertView && _loginAlertView->superview())
        _loginAlertView->setFrame({0, 0, 744, 603});
}

void ZkMarginSecuCreditPage::setBottomMiddleFrame(const pf::Rect& frame) {
    const double x = frame.origin.x, y = frame.origin.y, w = frame.size.width;
    double top = 5;
    // Places one row and moves on by 40. A hidden row gets an empty frame and takes no height. A
    // row that is shown but has no views, such as the seat row outside mode 2, still takes its 40.
    auto row = [&](const std::shared_ptr<pf::Label>& hint, const std::shared_ptr<pf::View>& value,
                   bool shown) {
        if (!shown) {
            if (hint) hint->setFrame({});
            if (value) value->setFrame({});
            return;
        }
        if (hint) hint->setFrame({10, top, 60, 30});
        if (value) value->setFrame({80, top, w - 85, 30});
        top += 40;
    };
    row(_stockCodeTitle, _stockCodeField, true);
    row(_stockNameTitle, _stockNameContent, true);
    row(_stockCountTitle, _stockCountField, true);
    row(_fundAccountTitle, _fundAccountField, _showAccountAndSeatNo);
    // The frame is relative to the field, which is w - 85 wide: with w = 270 the button runs from
    // 155 to 185, flush with the field's right edge.
    if (_fundAccountSelector) _fundAccountSelector->setFrame({w - 115, 0, 30, 29});
    row(_seatNOTitle, _seatNOField, _showAccountAndSeatNo);
    // The result list hangs over the rows below the code field. It has to come to the front, or
    // the name and quantity rows could cover it.
    _searchView->setFrame({80, _stockCodeField->frame().origin.y + 30, w - 85, 100});
    _bottomMiddleView->bringSubviewToFront(_searchView.get());
    // Three rows leave top at 125 and give a content height of 205; five rows give 205 and 285.
    const double content = top + 80;
    zkform::layOutFormBox(*_bottomMiddleBackgroundView, *_bottomMiddleView, x, y, w, content);
    // With w = 270 the gap is 40 / 3, cut to 13. At x = 220 the buttons then start at 233 and 361.
    // With y = 265 and a height of 328, 3 units are left below the form; halved as an int that is
    // 1, so the buttons sit at 553.
    const double gap = static_cast<int>((w - 2 * kButtonWidth) / 3);
    const double buttonTop =
        y + kFormHeight + static_cast<int>((frame.size.height - kFormHeight - kButtonHeight)) / 2;
    _confirmButton->setFrame({x + gap, buttonTop, kButtonWidth, kButtonHeight});
    _resetButton->setFrame({x + 2 * gap + kButtonWidth, buttonTop, kButtonWidth, kButtonHeight});
}

// --- Display -------------------------------------------------------------------------------------

void ZkMarginSecuCreditPage::componentWillDisplay() {
    if (_topTableView->isHidden()) return;
    // The return page loads its table at each display. The submit page loads once and then waits
    // until componentDidDisappear() clears _displaying.
    if (!submitPage()) {
        _topTableView->componentDidDisplay();
        return;
    }
    if (_displaying) return;
    // Before the ordinary login is there, modes 0 and 4 ask for nothing here; loginSuccess() calls
    // this method again later.
    if ((mode_ == 0 || mode_ == 4) && _loginSuccess) {
        requestStockHoldPosition();
    } else if (mode_ == 1 || mode_ == 3) {
        // Mode 2 queries no positions on the submit page. It shows a fixed text, and the null test
        // keeps a second display from adding a second label.
        requestStockHoldPositionDingdian();
    } else if (mode_ == 2 && !_noDataLabel) {
        _noDataLabel = pf::Label::withFrame({222, 80, 260, 80});
        _noDataLabel->setFont(ZkConfigration::systemFontOfSize(20));
        _noDataLabel->setTextAlignment(pf::TextAlignment::Center);
        _noDataLabel->setTextColor(ZkConfigration::uiColorFromString("#373737"));
        _noDataLabel->setBackgroundColor(pf::Color::clear());
        _noDataLabel->setText(kNoData);
        _topTableView->addSubview(_noDataLabel);
    }
}

void ZkMarginSecuCreditPage::componentDidDisappear() {
    _topTableView->componentDidDisappear();
    _displaying = false;
    ZkNetworkController::removeNetworkListener(static_cast<ZkNetworkListener*>(this));
    // A check still running is cut off here: its answer is no longer matched, so the form stays
    // not ready until the code is looked up again. A form that was ready before stays ready.
    forgetRequests();
    // A transfer under way goes on without the page and is told by a notice; the page takes no
    // other until it ends.
    if (service_ && service_->busy()) service_->abandon();
}

void ZkMarginSecuCreditPage::forgetRequests() {
    // Nothing is cancelled on the network. Answers are matched by id alone, so an empty id is
    // enough to have a late one ignored. A new kind of request needs its id cleared here too.
    _requestStockInfoId.reset();
    _requestStockStatusId.reset();
    _requestStockHoldStatusId.reset();
    _requestSeatsId.reset();
    _requestDingDianHoldingId.reset();
}

// --- Ordinary-counter login ----------------------------------------------------------------------

void ZkMarginSecuCreditPage::loginFailed() {
    if (!_loginAlertView) return;
    // Lays the login view over the whole page, so the form below is covered until loginSuccess()
    // removes it.
    _loginAlertView->setFrame({0, 0, 744, 603});
    _backgroundScrollView->addSubview(_loginAlertView);
    _loginAlertView->displayLoginInputView();
}

void ZkMarginSecuCreditPage::loginSuccess() {
    // Set before the display call below, which checks it in modes 0 and 4.
    _loginSuccess = true;
    if (_loginAlertView && _loginAlertView->superview()) _loginAlertView->removeFromSuperview();
    // The reset reads the ordinary accounts again, so the ones that have just logged in reach the
    // form.
    resetButtonPressed();
    if (!isHidden()) {
        std::weak_ptr<ZkMarginSecuCreditPage> weak =
            std::static_pointer_cast<ZkMarginSecuCreditPage>(shared_from_this());
        // Posted, so the table loads after the present login callback has returned. The weak
        // pointer covers a page that is gone by then.
        pf::RunLoop::main().post([weak] {
            if (auto page = weak.lock()) page->componentWillDisplay();
        });
    }
}

// --- Reset ---------------------------------------------------------------------------------------

void ZkMarginSecuCreditPage::resetButtonPressed() {
    // The ordinary list is rebuilt from the login because the checks change it: a seat answer
    // replaces it, and a failed collateral check can empty it.
    _normalUserTradeInfoModels = ZkTradeConfigration::getbingAccountModelWithFundAccount(
        _creditUserTradeInfoModels ? _creditUserTradeInfoModels->account() : std::nullopt);
    _normalStockAccountModels = _normalUserTradeInfoModels
                                    ? _normalUserTradeInfoModels->allStockAccountModels()
                                    : std::vector<std::shared_ptr<ZkStockAccountModel>>{};
    _selectedNormalStockAccountModelIndex = 0;
    resetCreditContent();
    // The keyboard goes after the texts are cleared. Ending the edit of the code field calls
    // requestStockInfo(), which stops at an empty code; in the other order the old code would be
    // looked up once more.
    resignAllFieldResponder();
}

void ZkMarginSecuCreditPage::resetCreditContent() {
    // Clears the form but leaves the ordinary account list and its selected index alone. Callers
    // that need those renewed use resetButtonPressed() or set them themselves.
    _ready = false;
    _stockCodeField->setText("");
    _stockCountField->setText("");
    _stockNameContent->setText("");
    _fundAccountField->setText("");
    if (_seatNOField) _seatNOField->setText("");
    _normalStockAccountModelIndex = 0;
    _creditStockAccountModelIndex = 0;
    _stockInfo.reset();
    // Answers to the look-ups of the cleared form are not taken any more.
    forgetRequests();
    // The credit list is taken from the login again, since the return page's collateral check
    // erases entries from its own copy.
    _creditUserTradeInfoModels = currentLogin();
    _creditStockAccountModels = _creditUserTradeInfoModels
                                    ? _creditUserTradeInfoModels->allStockAccountModels()
                                    : std::vector<std::shared_ptr<ZkStockAccountModel>>{};
    _selectedCreditStockAccountModelIndex = 0;
    _detailView->setKeyValues(pf::Value());
    _detailView->reloadData();
}

void ZkMarginSecuCreditPage::resignAllFieldResponder() {
    if (_stockCodeField->isEditing()) _stockCodeField->resignFirstResponder();
    if (_stockCountField->isEditing()) _stockCountField->resignFirstResponder();
}

// --- Requests ------------------------------------------------------------------------------------

std::optional<int32_t> ZkMarginSecuCreditPage::send(ZkTablePacket& packet,
                                                    std::optional<int32_t> senderId) {
    auto event = ZkNetEvent::initWithPacketObject(&packet);
    // Two kinds of request, for seats and for cross-system holdings, carry a sender id; the others
    // go without one.
    if (senderId) event->setSenderId(*senderId);
    // A request that cannot go leaves the page where it was, not ready.
    if (!sendRequest_Delegate(event)) return std::nullopt;
    // Callers store this id as the latest of its kind. That replaces the previous one, and so does
    // an empty result, so an older answer no longer matches.
    return event->getEventID();
}

void ZkMarginSecuCreditPage::notice(const std::string& message) {
    zkcollateral::notice(message);
}

void ZkMarginSecuCreditPage::showHolder(const ZkStockAccountModel& holder, bool withSeat) {
    _fundAccountField->setText(holderText(holder));
    if (withSeat && _seatNOField) _seatNOField->setText(text(holder.seatNo()));
}

void ZkMarginSecuCreditPage::requestStockInfo() {
    const std::string code = _stockCodeField->text();
    // An empty code sends nothing and leaves the stored id as it is. This makes it harmless to end
    // the edit of a field that has just been cleared.
    if (code.empty()) return;
    _requestStockInfoId = send(*zkcollateral::stockLookupOf(code), std::nullopt);
}

void ZkMarginSecuCreditPage::receiveStockInfo(const std::shared_ptr<ZkNetEvent>& event) {
    // A refusal in the envelope or in the body is told in the service's own words.
    const auto answer = zkcollateral::answerOfEvent(*event);
    if (answer.errorNo != 0) {
        notice(answer.errorInfo);
        resetButtonPressed();
        return;
    }
    _stockInfo = zkcollateral::lookedUpSecurity(*event);
    // A security without a name leaves the label as it was.
    if (!_stockInfo->name().empty()) _stockNameContent->setText(_stockInfo->name());
    matchHolders();
}

void ZkMarginSecuCreditPage::matchHolders() {
    const std::string type = _stockInfo->exchangeType();
    auto match = [&](const std::vector<std::shared_ptr<ZkStockAccountModel>>& list)
        -> std::optional<size_t> {
        // Without this test an empty type would equal the "" that text() gives for a holder with
        // no exchange type, and a wrong account would match. Otherwise the first holder of the
        // same type wins.
        if (type.empty()) return std::nullopt;
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i] && text(list[i]->exchangeType()) == type) return i;
        return std::nullopt;
    };
    // Where the ordinary holder comes from depends on the mode: modes 0 and 4 take it from the
    // ordinary login, modes 1 and 3 from the seat answer, and mode 2 has it typed in.
    if (mode_ == 0 || mode_ == 4) {
        auto ordinary = match(_normalStockAccountModels);
        if (!ordinary) {
            notice(kNoOrdinaryHolder);
            // The field now holds a message and is no longer empty, so the empty-holder test in
            // confirmButtonPressed() would let it pass. _ready stays false and stops the
            // confirmation.
            _fundAccountField->setText(kNoOrdinaryHolderField);
            if (_seatNOField) _seatNOField->setText("");
            return;
        }
        _selectedNormalStockAccountModelIndex = *ordinary;
        showHolder(*_normalStockAccountModels[*ordinary], true);
    } else if (mode_ < 0 || mode_ > 4) {
        return;
    }
    auto credit = match(_creditStockAccountModels);
    if (!credit) {
        notice(kNoCreditHolder);
        return;
    }
    _selectedCreditStockAccountModelIndex = *credit;
    // The next step by mode: 0 and 4 check the collateral status and then the holding, 1 and 3 ask
    // for the holder and seat, and 2 is ready at once.
    if (mode_ == 0 || mode_ == 4) {
        _creditStockAccountModelIndex = 0;
        requestStockStatus();
    } else if (mode_ == 1 || mode_ == 3) {
        requestStockAccountAndSeatInfo();
    } else {
        _ready = true;
        // In mode 2, types "1" and "D" hide the holder and seat rows and other types show them.
        // The layout is redone right away because the rows change the form's height.
        _showAccountAndSeatNo = type != "1" && type != "D";
        setNeedsLayout();
        layoutSubviews();
    }
}

void ZkMarginSecuCreditPage::requestStockStatus() {
    // Without a security or a credit login nothing is sent, and the form simply stays not ready.
    if (!_stockInfo || !_creditUserTradeInfoModels) return;
    auto packet = ZkMarginSecuAssureInfoQuery::init();
    _creditUserTradeInfoModels->setLoginInfoToPacket(*packet);
    packet->insertValue_ColumnName(way(), "op_entrust_way");
    packet->insertValue_ColumnName(text(_creditUserTradeInfoModels->account()), "fund_account");
    packet->insertValue_ColumnName(text(_creditUserTradeInfoModels->password()), "password");
    packet->insertValue_ColumnName(text(_creditUserTradeInfoModels->branchNo()), "branch_no");
    packet->insertValue_ColumnName(_stockInfo->exchangeType(), "exchange_type");
    packet->insertValue_ColumnName(_stockInfo->code(), "stock_code");
    _requestStockStatusId = send(*packet, std::nullopt);
}

void ZkMarginSecuCreditPage::notEligible() {
    // Needs _stockInfo. That holds for an accepted status answer, because a reset clears the
    // security and the request ids together.
    _stockNameContent->setText(_stockInfo->name() + " 不能作为担保品");
}

void ZkMarginSecuCreditPage::receiveStockStatus(const std::shared_ptr<ZkNetEvent>& event) {
    auto answer = zkcollateral::answerOfEvent(*event);
    if (answer.errorNo != 0) {
        notice(answer.errorInfo);
        notEligible();
        return;
    }
    // An answer without its row says nothing about the security: not eligible.
    const std::string status = answer.row.empty() ? "1" : answer.value("assure_status");
    // "0" and an empty value are eligible, "1" is not. leadingInteger() finds no digits in "-1"
    // and gives 0, so the minus sign is tested separately.
    const bool eligible = leadingInteger(status) == 0 && (status.empty() || status[0] != '-');
    // On the submit page one eligible answer is enough to go on to the ordinary holders, which are
    // then asked one by one for the shares.
    if (submitPage()) {
        if (eligible) {
            _normalStockAccountModelIndex = 0;
            if (!_normalStockAccountModels.empty())
                requestStockHoldStatus(_normalStockAccountModels.front());
            return;
        }
        ++_creditStockAccountModelIndex;
        if (_creditStockAccountModelIndex < _creditStockAccountModels.size()) {
            requestStockStatus();
            return;
        }
        notEligible();
        notice(kNotCollateral);
        _creditStockAccountModelIndex = 0;
        return;
    }
    // On the return page the list itself is thinned out. An eligible holder moves the index on;
    // another is erased, so the index already points at the next one. With A, B, C and the answers
    // yes, no, yes, the index goes to 1, B is erased, C moves it to 2, and the list is A, C. The
    // index then equals the size and the walk ends.
    if (eligible) {
        ++_creditStockAccountModelIndex;
    } else if (_creditStockAccountModelIndex < _creditStockAccountModels.size()) {
        _creditStockAccountModels.erase(_creditStockAccountModels.begin() +
                                        static_cast<std::ptrdiff_t>(_creditStockAccountModelIndex));
    }
    if (_creditStockAccountModels.empty()) {
        _normalStockAccountModels.clear();
        notEligible();
        notice(kNotCollateral);
        return;
    }
    if (_creditStockAccountModelIndex < _creditStockAccountModels.size()) {
        requestStockStatus();
        return;
    }
    // The index starts over because receiveStockHoldStatus() walks the remaining holders with the
    // same member.
    _creditStockAccountModelIndex = 0;
    requestStockHoldStatus(_creditStockAccountModels.front());
}

void ZkMarginSecuCreditPage::requestStockHoldStatus(
    const std::shared_ptr<ZkStockAccountModel>& holder) {
    if (!_stockInfo || !holder || !_creditUserTradeInfoModels) return;
    // The side that gives up the shares is asked: the ordinary account when submitting, the credit
    // account when returning.
    if (submitPage()) {
        if (!_normalUserTradeInfoModels) return;
        auto packet = ZkStockPositionQuery::init();
        _creditUserTradeInfoModels->setLoginInfoToPacket(*packet);
        const auto& o = *_normalUserTradeInfoModels;
        packet->insertValue_ColumnName(text(o.account()), "fund_account");
        packet->insertValue_ColumnName(text(o.password()), "password");
        packet->insertValue_ColumnName(text(o.branchNo()), "branch_no");
        packet->insertValue_ColumnName(holder->stockAccount(), "stock_account");
        packet->insertValue_ColumnName(_stockInfo->exchangeType(), "exchange_type");
        packet->insertValue_ColumnName(_stockInfo->code(), "stock_code");
        // These three values are optional in a login, so a column is added only when there is
        // something to put in it.
        if (!text(o.userCode()).empty()) packet->insertValue_ColumnName(*o.userCode(), "UserCode");
        if (!text(o.sessionNo()).empty())
            packet->insertValue_ColumnName(*o.sessionNo(), "SessionNo");
        if (!text(o.clientID()).empty()) packet->insertValue_ColumnName(*o.clientID(), "client_id");
        _requestStockHoldStatusId = send(*packet, std::nullopt);
        return;
    }
    auto packet = ZkMarginStockQuery::init();
    _creditUserTradeInfoModels->setLoginInfoToPacket(*packet);
    packet->insertValue_ColumnName(holder->stockAccount(), "stock_account");
    packet->insertValue_ColumnName(_stockInfo->exchangeType(), "exchange_type");
    packet->insertValue_ColumnName(_stockInfo->code(), "stock_code");
    _requestStockHoldStatusId = send(*packet, std::nullopt);
}

void ZkMarginSecuCreditPage::receiveStockHoldStatus(const std::shared_ptr<ZkNetEvent>& event) {
    // On a refusal holderAnswer() has already reset the form, so there is no walk left to
    // continue.
    const auto answer = holderAnswer(*event);
    if (!answer) return;
    if (submitPage()) {
        walkHolders(
            _normalStockAccountModels, _normalStockAccountModelIndex,
            positiveAmount(answer->value("current_amount")),
            &ZkMarginSecuCreditPage::requestStockHoldStatus,
            [this](size_t at) {
                // The holder that holds the shares is the one shown, confirmed and sent.
                _selectedNormalStockAccountModelIndex = at;
                showHolder(*_normalStockAccountModels[at], true);
            },
            [this] {
                _fundAccountField->setText("");
                if (_seatNOField) _seatNOField->setText("");
                _normalStockAccountModelIndex = 0;
                _creditStockAccountModelIndex = 0;
            });
        return;
    }
    walkHolders(
        _creditStockAccountModels, _creditStockAccountModelIndex,
        positiveAmount(answer->value("enable_amount")),
        &ZkMarginSecuCreditPage::requestStockHoldStatus,
        [this](size_t at) { _selectedCreditStockAccountModelIndex = at; },
        [this] {
            _creditStockAccountModelIndex = 0;
            _selectedCreditStockAccountModelIndex = 0;
            _selectedNormalStockAccountModelIndex = 0;
        });
}

std::optional<zkcollateral::Answer> ZkMarginSecuCreditPage::holderAnswer(const ZkNetEvent& event) {
    auto answer = zkcollateral::answerOfEvent(event);
    // Hands over an answer without an error. Otherwise it tells the error, clears the form and
    // returns nothing, and the caller must stop, because the lists and indexes it would use have
    // been renewed.
    if (answer.errorNo == 0) return answer;
    notice(answer.errorInfo);
    resetButtonPressed();
    return std::nullopt;
}

void ZkMarginSecuCreditPage::awaitQuantity() {
    // Reached when the checks of modes 0, 1, 3 and 4 have passed. From here on currentOrder() can
    // give an order, and the focus moves to the quantity, the one entry still missing.
    _ready = true;
    _stockCountField->becomeFirstResponder();
}

void ZkMarginSecuCreditPage::walkHolders(
    const std::vector<std::shared_ptr<ZkStockAccountModel>>& holders, size_t& index, bool holds,
    HolderRequest ask, const std::function<void(size_t)>& take,
    const std::function<void()>& noneHolds) {
    // Handles one answer of a walk over the holders. index is a member of the page passed by
    // reference, so the next answer continues where this one stopped. With two holders and no
    // shares, the first answer moves index from 0 to 1 and asks the second holder; the next answer
    // makes it 2, the list is used up and noneHolds runs. take and noneHolds run within this call,
    // so their plain this pointer is enough.
    const size_t at = index;
    // An index past the end has no holder to judge, so the answer is dropped.
    if (at >= holders.size()) return;
    if (holds) {
        take(at);
        awaitQuantity();
        return;
    }
    if (++index < holders.size()) {
        (this->*ask)(holders[index]);
        return;
    }
    notice(kNotHeld);
    _stockNameContent->setText("");
    noneHolds();
}

void ZkMarginSecuCreditPage::requestStockAccountAndSeatInfo() {
    if (!_stockInfo || !_creditUserTradeInfoModels) return;
    auto packet = ZkMarginCorssSysSeatInfoPacket::init();
    _creditUserTradeInfoModels->setLoginInfoToPacket(*packet);
    packet->insertValue_ColumnName(_stockInfo->exchangeType(), "exchange_type");
    _requestSeatsId = send(*packet, kSenderSeats);
}

void ZkMarginSecuCreditPage::receiveStockAccountAndSeatInfo(
    const std::shared_ptr<ZkNetEvent>& event) {
    auto answer = zkcollateral::rowsOfEvent(*event);
    // A failure is shown, but the form is not reset: the code and name stay, and _ready stays
    // false.
    if (answer.failed()) {
        ZkConfigration::MessageBox(answer.errorInfo);
        return;
    }
    // The holders in the answer replace the ordinary list. The picker, the confirmation and the
    // order then work on them just as on holders from a login.
    _normalStockAccountModels.clear();
    for (const auto& row : answer.rows) {
        auto holder = ZkStockAccountModel::init();
        auto get = [&](const char* column) -> std::optional<std::string> {
            auto it = row.find(column);
            // A column missing from the row stays absent in the model and is not stored as an
            // empty text.
            return it == row.end() ? std::nullopt : std::optional(it->second);
        };
        holder->setExchangeType(get("exchange_type"));
        holder->setStockAccount(get("stock_account"));
        holder->setSeatNo(get("seat_no"));
        holder->setExchangeName(get("exchange_name"));
        holder->setFundAccount(get("fund_account"));
        holder->setBranchNo(get("branch_no"));
        _normalStockAccountModels.push_back(holder);
    }
    // No row means no ordinary holder, so the form stays not ready.
    if (_normalStockAccountModels.empty()) return;
    _selectedNormalStockAccountModelIndex = 0;
    showHolder(*_normalStockAccountModels.front(), true);
    // Mode 1 takes the first holder without asking for a holding. Mode 3 still checks that the
    // shares are there: on the ordinary side when submitting, on the credit side when returning.
    if (mode_ == 1) {
        awaitQuantity();
    } else if (mode_ == 3 && submitPage()) {
        _normalStockAccountModelIndex = 0;
        requestStockPositionForDingDian(_normalStockAccountModels.front());
    } else if (mode_ == 3 && !_creditStockAccountModels.empty()) {
        _creditStockAccountModelIndex = 0;
        requestStockHoldStatus(_creditStockAccountModels.front());
    }
}

void ZkMarginSecuCreditPage::requestStockPositionForDingDian(
    const std::shared_ptr<ZkStockAccountModel>& holder) {
    if (!_stockInfo || !holder || !_creditUserTradeInfoModels) return;
    auto packet = ZkMarginCorssSysStocksQuery::init();
    _creditUserTradeInfoModels->setLoginInfoToPacket(*packet);
    // The code of the security looked up, never a code typed since.
    packet->insertValue_ColumnName(_stockInfo->code(), "stock_code");
    packet->insertValue_ColumnName(_stockInfo->exchangeType(), "exchange_type");
    packet->insertValue_ColumnName(holder->stockAccount(), "stock_account");
    _requestDingDianHoldingId = send(*packet, kSenderDingDianHolding);
}

void ZkMarginSecuCreditPage::receiveStockPositionForDingDian(
    const std::shared_ptr<ZkNetEvent>& event) {
    const auto answer = holderAnswer(*event);
    if (!answer) return;
    walkHolders(
        _normalStockAccountModels, _normalStockAccountModelIndex,
        positiveAmount(answer->value("enable_amount")),
        &ZkMarginSecuCreditPage::requestStockPositionForDingDian,
        [this](size_t at) {
            _selectedNormalStockAccountModelIndex = at;
            // Shows the holder without writing the seat.
            showHolder(*_normalStockAccountModels[at], false);
        },
        [this] {
            // The code is cleared too, so another security has to be entered before a new look-up.
            _fundAccountField->setText("");
            _stockCodeField->setText("");
            _normalStockAccountModelIndex = 0;
            _creditStockAccountModelIndex = 0;
        });
}

void ZkMarginSecuCreditPage::requestStockHoldPosition() {
    pf::Value::Dictionary params{{"subSysNo", pf::Value(int64_t{103})},
                                 {"functionId", pf::Value(int64_t{403})},
                                 {"showDateFlag", pf::Value(int64_t{0})},
                                 {"position_str", pf::Value(std::string())},
                                 {"request_num", pf::Value(std::string("21"))}};
    // The ordinary login is read again, so one made since the last load is used. Without one, the
    // query goes out without account columns.
    auto o = ZkTradeConfigration::getbingAccountModelWithFundAccount(
        currentLogin() ? currentLogin()->account() : std::nullopt);
    if (o) {
        params["fund_account"] = pf::Value(text(o->account()));
        params["password"] = pf::Value(text(o->password()));
        if (!text(o->userCode()).empty()) params["UserCode"] = pf::Value(*o->userCode());
        if (!text(o->sessionNo()).empty()) params["SessionNo"] = pf::Value(*o->sessionNo());
        if (!text(o->clientID()).empty()) params["client_id"] = pf::Value(*o->clientID());
    }
    // Replaces the table's whole parameter set, including the one initTopView() gave it, so
    // nothing from an earlier query is left over.
    _topTableView->mutableParams() = params;
    _topTableView->componentDidDisplay();
    // Tells componentWillDisplay() that the submit page's table is loaded, until the page
    // disappears.
    _displaying = true;
}

void ZkMarginSecuCreditPage::requestStockHoldPositionDingdian() {
    _topTableView->mutableParams() = pf::Value::Dictionary{
        {"subSysNo", pf::Value(int64_t{112})}, {"functionId", pf::Value(int64_t{28036})}};
    _topTableView->componentDidDisplay();
    _displaying = true;
}

// --- Answers -------------------------------------------------------------------------------------

bool ZkMarginSecuCreditPage::onNetResponse(const std::shared_ptr<ZkNetEvent>& event) {
    if (!event) return true;
    // Anything else is an answer to a request of a cleared form, or to none of this page's.
    zkcollateral::handOverAnswer<ZkMarginSecuCreditPage>(
        *this, event,
        {{_requestStockInfoId, &ZkMarginSecuCreditPage::receiveStockInfo},
         {_requestStockStatusId, &ZkMarginSecuCreditPage::receiveStockStatus},
         {_requestStockHoldStatusId, &ZkMarginSecuCreditPage::receiveStockHoldStatus},
         {_requestSeatsId, &ZkMarginSecuCreditPage::receiveStockAccountAndSeatInfo},
         {_requestDingDianHoldingId, &ZkMarginSecuCreditPage::receiveStockPositionForDingDian}});
    return true;
}

// --- Confirming and the transfer -----------------------------------------------------------------

bool ZkMarginSecuCreditPage::_isNumber(const std::string& s) {
    // Lets a decimal point and a line break through, and also an empty text. The caller therefore
    // adds its own test for digits only and has turned away an empty quantity before.
    return s.find_first_not_of("0123456789.\n") == std::string::npos;
}

void ZkMarginSecuCreditPage::confirmButtonPressed() {
    const std::string code = _stockCodeField->text();
    const std::string count = _stockCountField->text();
    if (code.empty()) return ZkConfigration::MessageBox(kEmptyCode);
    // "", "0" and "abc" all give 0 and stop here. "12a" gives 12, passes, and is stopped by the
    // digit test below.
    if (leadingInteger(count) == 0) return ZkConfigration::MessageBox(kZeroQuantity);
    // Whole shares only: "12.5" goes nowhere.
    if (!_isNumber(count) || count.find_first_not_of("0123456789") != std::string::npos)
        return ZkConfigration::MessageBox(kBadQuantity);
    // The holder is required only while its row is shown; in mode 2 the row can be hidden.
    if (_showAccountAndSeatNo && _fundAccountField->text().empty())
        return ZkConfigration::MessageBox(kEmptyHolder);
    // Checks still running or failed: the button does nothing, as the failure has been told where
    // it happened.
    if (!_ready || !_stockInfo) return;
    // One transfer at a time.
    if (confirmation_) return;
    if (transferUnderWay()) return ZkConfigration::MessageBox(zkorder::kTextBusy);
    // The order is fixed before the question is put. Changes to the form while the alert is open
    // do not reach the transfer.
    confirmedOrder_ = currentOrder();
    if (!confirmedOrder_) return;
    // The confirmation names what goes: the security looked up and the holder the checks found.
    std::string message = "股票代码:" + _stockInfo->code() + "\n股票名称:" + _stockInfo->name() +
                          "\n股票数量:" + count;
    if (_showAccountAndSeatNo) message += "\n普通股东:" + _fundAccountField->text();
    confirmation_ = zkcash::showConfirmation("确认信息", message, relay_, alertTag_);
}

void ZkMarginSecuCreditPage::confirmed() {
    startSubmit();
}

std::optional<zkcollateral::TransferOrder> ZkMarginSecuCreditPage::currentOrder() const {
    auto shape = zkcollateral::shapeOfMode(mode_);
    // Each part must be present: a form that passed its checks, a security, a mode with a known
    // shape and a credit login. Otherwise there is no order.
    if (!_ready || !_stockInfo || !shape || !_creditUserTradeInfoModels) return std::nullopt;
    zkcollateral::TransferOrder o;
    o.direction = direction_;
    o.shape = *shape;
    o.entrustWay = way();
    const auto& c = *_creditUserTradeInfoModels;
    // Filled by position: account, password, branch, client id, session. They are all texts, so a
    // swapped pair would still compile.
    o.credit = {text(c.account()), text(c.password()), text(c.branchNo()), text(c.clientID()),
                text(c.sessionNo())};
    if (_normalUserTradeInfoModels) {
        const auto& n = *_normalUserTradeInfoModels;
        o.ordinary = {text(n.account()), text(n.password()), text(n.branchNo()), text(n.clientID()),
                      text(n.sessionNo())};
    }
    auto holderOf = [](const ZkStockAccountModel& h) {
        return zkcollateral::Holder{h.stockAccount(), text(h.seatNo()), text(h.fundAccount()),
                                    text(h.branchNo())};
    };
    // The selected index is 0 even for an empty list. The size test keeps it from reading past the
    // end, and the holder in the order then stays as it was constructed.
    if (_selectedCreditStockAccountModelIndex < _creditStockAccountModels.size())
        o.creditHolder =
            holderOf(*_creditStockAccountModels[_selectedCreditStockAccountModelIndex]);
    if (_selectedNormalStockAccountModelIndex < _normalStockAccountModels.size())
        o.ordinaryHolder =
            holderOf(*_normalStockAccountModels[_selectedNormalStockAccountModelIndex]);
    o.typedHolderShown = _showAccountAndSeatNo;
    // In mode 2 this is what the user typed. In the other modes the field shows holderText(), the
    // exchange name, a space and the account, so it is not a bare account there.
    o.typedStockAccount = _fundAccountField->text();
    o.typedSeatNo = _seatNOField ? _seatNOField->text() : std::string();
    o.exchangeType = _stockInfo->exchangeType();
    o.stockCode = _stockInfo->code();
    o.amount = _stockCountField->text();
    // The exchange's trading date, as the counter gave it at login.
    o.tradingDate = text(c.currentDate());
    return o;
}

void ZkMarginSecuCreditPage::startSubmit() {
    // A moved-from optional still counts as filled, so it is reset as well. One confirmation can
    // then start one transfer at most.
    auto order = std::move(confirmedOrder_);
    confirmedOrder_.reset();
    if (transferUnderWay()) return ZkConfigration::MessageBox(zkorder::kTextBusy);
    int mode = mode_;
    // On the submit page in mode 4 the setting is read again. If it has changed since the page was
    // built, the transfer is dropped without a message.
    if (submitPage() && mode == 4 && readMode(modeKey_) != 4) return;
    if (mode < 0 || mode > 4) return;
    // Mode 2 needs a credit holder in the list. The message comes after the reset, which cleared
    // the form.
    if (mode == 2 && _creditStockAccountModels.empty()) {
        resetButtonPressed();
        notice(kNoCreditHolder);
        return;
    }
    if (!order) return;
    std::weak_ptr<ZkMarginSecuCreditPage> weak =
        std::static_pointer_cast<ZkMarginSecuCreditPage>(shared_from_this());
    // A new service for each transfer; the busy test above ensures the one it replaces is not at
    // work. The callback holds the page weakly because the page owns the service.
    service_ = ZkCollateralTransferService::create([weak](bool accepted, const std::string& t) {
        if (auto page = weak.lock()) page->takeTransferOutcome(accepted, t);
    });
    // The mode and the direction decide whether the shares are frozen first. If the start fails,
    // the user is told and the form keeps its contents.
    if (!service_->start(*order, zkcollateral::freezesFirst(mode, direction_)))
        ZkConfigration::MessageBox(zkcash::kNotSent);
}

void ZkMarginSecuCreditPage::takeTransferOutcome(bool accepted, const std::string& message) {
    // Picks the way of telling and of clearing: true in modes 0 and 4 for both directions, and in
    // mode 3 for the return.
    const bool plainNotice = mode_ == 0 || mode_ == 4 || (!submitPage() && mode_ == 3);
    if (!accepted && service_ && service_->engine().outcomeUnknown()) {
        // The counter may have moved the shares: the form is cleared so that another transfer
        // is a deliberate new one, and the holdings are asked again.
        zkcollateral::showOutcomeUnknown(message);
        resetButtonPressed();
        refreshPositions();
        return;
    }
    if (!accepted) {
        // rfind() with position 0 tests whether the message begins with kFailed. Such failures
        // come as a notice, and others come in a message box unless plainNotice holds.
        if (plainNotice || message.rfind(zkcollateral::TransferEngine::kFailed, 0) == 0)
            notice(message);
        else
            ZkConfigration::MessageBox(message);
        // Shares still frozen must not be frozen again by a second confirmation of the same form.
        const bool leftFrozen = service_ && service_->engine().leftFrozen();
        // The form is also cleared in mode 2 when the message does not begin with kFailed. In the
        // remaining cases it keeps its contents, and the user can confirm again without typing
        // them anew.
        if (leftFrozen ||
            (mode_ == 2 && message.rfind(zkcollateral::TransferEngine::kFailed, 0) != 0))
            resetButtonPressed();
        return;
    }
    notice(message);
    if (plainNotice) {
        resetButtonPressed();
    } else {
        // Unlike the full reset, this leaves the ordinary list empty and does not take the
        // keyboard away. The list is filled again by the next reset or seat answer.
        resetCreditContent();
        _selectedNormalStockAccountModelIndex = 0;
        _normalStockAccountModels.clear();
    }
    zkorder::notifyOrderPlaced();
    refreshPositions();
}

void ZkMarginSecuCreditPage::refreshPositions() {
    if (!submitPage()) {
        // The return page can go through componentWillDisplay(). On the submit page that call
        // would stop at _displaying, so the request is made directly. Mode 2 has no positions
        // there to refresh.
        componentWillDisplay();
    } else if (mode_ == 0 || mode_ == 4) {
        requestStockHoldPosition();
    } else if (mode_ == 1 || mode_ == 3) {
        requestStockHoldPositionDingdian();
    }
}

// --- Ordinary holder choice ----------------------------------------------------------------------

void ZkMarginSecuCreditPage::showFundAccountSelector() {
    resignAllFieldResponder();
    _pickerView->setCaption("选择普通股东");
    auto group = ZkChoiceGroup::init();
    for (size_t i = 0; i < _normalStockAccountModels.size(); ++i) {
        const std::string caption = holderText(*_normalStockAccountModels[i]);
        // The item's value is the holder's position in the list as text.
        // dataPicker_didSelectWithItems() turns it back into an index, so two equal captions
        // cannot be confused.
        group->addItem(
            ZkChoiceItem::initWithCaption_miniCaption_value(caption, caption, std::to_string(i)));
    }
    // Keeps the picker from being empty. Choosing this item changes nothing, because index 0 fails
    // the size test when the list is empty.
    if (_normalStockAccountModels.empty())
        group->addItem(ZkChoiceItem::initWithCaption_miniCaption_value(
            kNoOrdinaryHolderField, kNoOrdinaryHolderField, "0"));
    _pickerView->clearComponent();
    _pickerView->addGroup(group);
    if (_selectedNormalStockAccountModelIndex < group->itemArray().size())
        _pickerView->setFocusWithItemArray(
            {group->itemArray()[_selectedNormalStockAccountModelIndex]});
    // Mode 2 has no drop-down button, so there is nothing to open the picker from.
    if (!_fundAccountSelector) return;
    const pf::Point form = _bottomMiddleView->frame().origin;
    const pf::Point offset = _bottomMiddleView->contentOffset();
    const pf::Rect field = _fundAccountField->frame();
    const pf::Rect button = _fundAccountSelector->frame();
    // Adds up the origins from form to field to button and takes off how far the form is scrolled.
    // With the form at (220, 265), unscrolled, the field at (80, 125) and the button at (155, 0),
    // the picker opens from (455, 390).
    _pickerView->popFromView_inView({form.x - offset.x + field.origin.x + button.origin.x,
                                     form.y - offset.y + field.origin.y + button.origin.y,
                                     button.size.width, button.size.height},
                                    *this);
}

void ZkMarginSecuCreditPage::dataPicker_didSelectWithItems(ZkDataPicker& picker,
                                                           const Items& items) {
    if (&picker != _pickerView.get() || items.empty() || !items[0]) return;
    const auto row = zkform::pickedRow(*items[0]);
    if (!row) return;
    const size_t index = *row;
    if (index >= _normalStockAccountModels.size()) return;
    _fundAccountField->setText(holderText(*_normalStockAccountModels[index]));
    // The text and the index must change together: the confirmation shows the text, and the order
    // takes the holder by the index.
    _selectedNormalStockAccountModelIndex = index;
}

// --- Position rows -------------------------------------------------------------------------------

void ZkMarginSecuCreditPage::buttonClickedWithRow_atRow_keyValues(
    ZkTradeCommonTableView& table, int32_t, const std::array<ZkTableRowColumns, 2>& maps) {
    if (&table != _topTableView.get()) return;
    auto it = maps[1].find("stock_code");
    if (it == maps[1].end()) return;
    // Clearing comes first, since it would also wipe the code set on the next line. The ordinary
    // list is kept for matchHolders().
    resetCreditContent();
    _stockCodeField->setText(it->second);
    zkform::showRowDetails(*_detailView, maps);
    // The posted call holds only a weak token of the page. If the page is destroyed first, lock()
    // fails and this is not touched. The same pattern guards the other posted calls that use
    // alive_.
    std::weak_ptr<int> alive = alive_;
    pf::RunLoop::main().post([alive, this] {
        if (alive.lock()) requestStockInfo();
    });
}

void ZkMarginSecuCreditPage::getRowData_atRow_keyValues(
    ZkTradeCommonTableView& table, int32_t,
    const std::optional<std::array<ZkTableRowColumns, 2>>& maps) {
    if (&table != _topTableView.get()) return;
    // No row data means nothing to show, so the details are emptied.
    if (!maps) {
        _detailView->setKeyValues(pf::Value());
        _detailView->reloadData();
        return;
    }
    zkform::showRowDetails(*_detailView, *maps);
}

// --- Code search ---------------------------------------------------------------------------------

void ZkMarginSecuCreditPage::textFieldEditingChanged(pf::TextField& field) {
    if (&field != _stockCodeField.get()) return;
    std::string code = field.text();
    _searchView->setHidden(code.empty());
    // Codes have at most 6 characters: "6000001" is cut to "600000", and this call starts no
    // search.
    if (code.size() > 6) {
        field.setText(code.substr(0, 6));
        return;
    }
    if (code.empty()) {
        // Takes the search view off the network listeners, so an answer to an earlier search does
        // not fill the list for a field that is now empty.
        ZkNetworkController::removeNetworkListener(
            static_cast<const ZkNetworkListener*>(_searchView.get()));
        return;
    }
    _searchView->searchForString(code);
}

void ZkMarginSecuCreditPage::searchResultRecievedWithArray(const Results& results) {
    // A single hit for a full code of 6 characters is taken without a choice by the user. In other
    // cases the list stays open.
    if (results.size() != 1 || !results.front() || _stockCodeField->text().size() != 6) return;
    auto info = results.front();
    updateCodeForSearchInfo(info);
    // The code has been taken over by this point; the message comes on top when the hit lacks an
    // exchange type or a name.
    if (info->exchangeType().empty() || info->name().empty())
        ZkConfigration::MessageBox(kUnknownCode);
}

void ZkMarginSecuCreditPage::userSelectedRowWithInfo(
    const std::shared_ptr<ZkSearchCodeInfo>& info) {
    updateCodeForSearchInfo(info);
}

void ZkMarginSecuCreditPage::searchFailedWithMessage(const std::string& /*message*/) {}

void ZkMarginSecuCreditPage::updateCodeForSearchInfo(
    const std::shared_ptr<ZkSearchCodeInfo>& info) {
    if (!info) return;
    // Off for the whole method, so that writing the field does not start a new search; it must be
    // on again at the end.
    _searchAttached = false;
    _searchView->setHidden(true);
    // Compared before the field is overwritten, or it would be true each time.
    const bool same = _stockCodeField->text() == info->code();
    _stockCodeField->setText(info->code());
    _topTableView->getTableDataWithKey_andValue("stock_code", info->code());
    const bool editing = _stockCodeField->isEditing();
    // Ending the edit looks the code up; a code already looked up is not asked again.
    if (editing)
        _stockCodeField->resignFirstResponder();
    else if (!same || (!_stockInfo && !_requestStockInfoId))
        requestStockInfo();
    _searchAttached = true;
}

// --- Fields and keypad ---------------------------------------------------------------------------

bool ZkMarginSecuCreditPage::textFieldShouldBeginEditing(pf::TextField& field) {
    if (&field == _fundAccountField.get()) {
        if (mode_ == 2) {
            // The keypad makes room for the system keyboard here; the fields below bring it back.
            _keyboardView->setHidden(true);
            return true;
        }
        std::weak_ptr<int> alive = alive_;
        // Outside mode 2 a tap on the holder field opens the picker in place of editing. It is
        // posted so that this question is answered first, and the last line then refuses the edit.
        pf::RunLoop::main().post([alive, this] {
            if (alive.lock()) showFundAccountSelector();
        });
    }
    _keyboardView->setHidden(false);
    if (&field == _stockCodeField.get()) _searchView->setHidden(field.text().empty());
    if (&field == _stockCodeField.get() || &field == _stockCountField.get()) return true;
    return mode_ == 2 && &field == _seatNOField.get();
}

void ZkMarginSecuCreditPage::textFieldDidBeginEditing(pf::TextField& field) {
    if (&field != _stockCodeField.get()) return;
    // The whole form is cleared, but the code field keeps the keyboard it has just taken.
    const bool editing = _stockCodeField->isEditing();
    if (!editing) return resetButtonPressed();
    // The same steps as resetButtonPressed() except for giving up the keyboard. A change there
    // belongs here as well.
    _normalUserTradeInfoModels = ZkTradeConfigration::getbingAccountModelWithFundAccount(
        _creditUserTradeInfoModels ? _creditUserTradeInfoModels->account() : std::nullopt);
    _normalStockAccountModels = _normalUserTradeInfoModels
                                    ? _normalUserTradeInfoModels->allStockAccountModels()
                                    : std::vector<std::shared_ptr<ZkStockAccountModel>>{};
    _selectedNormalStockAccountModelIndex = 0;
    resetCreditContent();
}

void ZkMarginSecuCreditPage::textFieldDidEndEditing(pf::TextField& field) {
    if (&field != _stockCodeField.get()) return;
    _searchView->setHidden(true);
    // The one place where typing leads to a look-up: leaving the code field, whether by a tap
    // elsewhere, the sixth digit, the enter key or a search hit.
    requestStockInfo();
}

bool ZkMarginSecuCreditPage::textFieldShouldClear(pf::TextField& field) {
    if (&field == _stockCodeField.get() || &field == _stockCountField.get()) return true;
    // The holder and seat fields can be edited in mode 2 only. textFieldShouldReturn() uses this
    // same answer to tell which fields it may close.
    return mode_ == 2 && (&field == _fundAccountField.get() || &field == _seatNOField.get());
}

bool ZkMarginSecuCreditPage::textFieldShouldReturn(pf::TextField& field) {
    if (!textFieldShouldClear(field)) return false;
    if (field.isEditing()) field.resignFirstResponder();
    return true;
}

bool ZkMarginSecuCreditPage::textField_shouldChangeCharactersInRange_replacementString(
    pf::TextField& field, pf::Range range, const std::string& replacement) {
    auto digitFirst = [&] {
        // Looks at the first character only; an empty replacement is a deletion and passes. A
        // pasted "1a" gets through, and for the quantity confirmButtonPressed() catches it.
        return replacement.empty() || (replacement[0] >= '0' && replacement[0] <= '9');
    };
    if (&field == _stockCodeField.get()) {
        const std::string current = field.text();
        if (!digitFirst()) return false;
        if (range.location + replacement.size() > 6) return false;
        // The code is about to reach 6 characters: "60000" plus "0", or six pasted into an empty
        // field. The edit is then ended, which starts the look-up. This is posted because the new
        // character is not in the field yet.
        if ((current.size() == 5 && range.length == 0 && replacement.size() == 1) ||
            (!replacement.empty() && current.size() + replacement.size() == 6)) {
            std::weak_ptr<int> alive = alive_;
            pf::RunLoop::main().post([alive, this] {
                // By the time this runs the user may have moved on, so the field is closed only if
                // it is still being edited.
                if (alive.lock() && _stockCodeField->isEditing())
                    _stockCodeField->resignFirstResponder();
            });
        }
        return true;
    }
    if (&field == _stockCountField.get()) return digitFirst();
    return true;
}

void ZkMarginSecuCreditPage::keyVolPressed(const std::string& key) {
    pf::TextField* target = nullptr;
    // Looks for the field being edited. The holder and seat fields take part in mode 2 only, and
    // the null entries are skipped.
    for (pf::TextField* f : {_stockCodeField.get(), _stockCountField.get(),
                             mode_ == 2 ? _fundAccountField.get() : nullptr,
                             mode_ == 2 ? _seatNOField.get() : nullptr})
        if (!target && f && f->isEditing()) target = f;
    if (!target) return;
    const std::string current = target->text();
    // Asks the same rule as for typed text, with an empty range at the end, so the keypad cannot
    // exceed 6 characters in the code, and its sixth digit also ends the edit.
    if (textField_shouldChangeCharactersInRange_replacementString(
            *target, pf::Range{current.size(), 0}, key))
        target->setText(current + key);
}

void ZkMarginSecuCreditPage::keyDelPressed() {
    for (pf::TextField* f : {_stockCodeField.get(), _stockCountField.get(),
                             mode_ == 2 ? _fundAccountField.get() : nullptr,
                             mode_ == 2 ? _seatNOField.get() : nullptr}) {
        if (!f || !f->isEditing()) continue;
        const std::string current = f->text();
        // Removes the last character: "600" becomes "60", and "6" or an empty text becomes empty.
        f->setText(current.size() < 2 ? std::string() : current.substr(0, current.size() - 1));
        return;
    }
}

void ZkMarginSecuCreditPage::keyEnterPressed() {
    if (_stockCodeField->isEditing()) {
        // Moving to the quantity takes the focus from the code field, and the end of that edit
        // looks the code up.
        _stockCountField->becomeFirstResponder();
        return;
    }
    if (_stockCountField->isEditing()) {
        // Enter confirms from the last field to be filled. That is the quantity, except on the
        // return page in mode 2, where the holder and seat may follow and the seat field confirms
        // instead.
        if (submitPage() || mode_ != 2) confirmButtonPressed();
        textFieldShouldReturn(*_stockCountField);
        return;
    }
    if (mode_ == 2 && _seatNOField && _seatNOField->isEditing()) {
        if (!submitPage()) confirmButtonPressed();
        textFieldShouldReturn(*_seatNOField);
        return;
    }
    if (mode_ == 2 && _fundAccountField->isEditing()) textFieldShouldReturn(*_fundAccountField);
}
