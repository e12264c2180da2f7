/*
 * Cash repayment of margin financing debt: the page shows the debt figures, takes an amount and
 * sends the repayment once the customer confirms it. The kind, automatic at position 0 or by
 * chosen contract at position 1, decides which query fills the figures and which columns the
 * repayment carries. Queries go through send(), which notes event ids in awaited_, and
 * onNetResponse matches answers by them and fills labels whose texts then drive the layout and the
 * checks. The repayment goes from confirmButtonPressed through confirmed_ and the alert relay to
 * desk_. build() creates the views, so it comes first.
 */
#include "trade/collateral/ZkMarginDirectMoneyPage.h"

#include <cstdlib>
#include <regex>

#include "config/ZkConfigration.h"
#include "config/ZkStyle.h"
#include "frame/ZkComponentFactory.h"
#include "net/ZkNetEvent.h"
#include "net/ZkNetworkController.h"
#include "platform/base/RunLoop.h"
#include "platform/base/Text.h"
#include "trade/frame/ZkTradeFormWidgets.h"
#include "trade/margin/ZkMarginOrderFormPage.h"
#include "trade/packets/ZkMarginDebitPackets.h"
#include "trade/packets/ZkMarginRepaymentPackets.h"
#include "trade/session/ZkTradeConfigration.h"
#include "trade/session/ZkTradeSessionStamp.h"
#include "trade/session/ZkUserTradeInfoModels.h"
#include "widgets/ZkChoiceGroup.h"
#include "widgets/ZkChoiceItem.h"

namespace {

// Registered during static initialisation, so the factory can make the page by its class name
// without this file being called directly; the argument is ignored.
const ZkComponentClassRegistrar kRegistrar(ZkMarginDirectMoneyPage::kClassName, "createPage",
                                           [](const pf::Value&) -> std::shared_ptr<pf::Object> {
                                               return std::static_pointer_cast<pf::View>(
                                                   ZkMarginDirectMoneyPage::createPage());
                                           });

// Height kept for the form; the two buttons are centred in what the frame has left below it.
constexpr double kFormHeight = 287;
constexpr double kButtonWidth = 115;
constexpr double kButtonHeight = 38;

using zktrade::session;

// The dashes also keep a row on screen: setBottomMiddleFrame hides the finance rows whose text is
// empty, so a summary figure that came back empty still shows its row.
std::string orDashes(const std::string& s) {
    return s.empty() ? std::string("--") : s;
}

// A column that may come under either of two names: the first when the answer has it.
std::string eitherColumn(ZkTablePacket& answer, const char* first, const char* second) {
    // Presence of the column decides, not its content: a first column that is there but empty is
    // returned empty.
    return answer.getStringValue(answer.isExistsColumn(first) ? first : second);
}

}  // namespace

// An alert still showing is cut off from its delegate, so that its dismissal does not come back to
// a page that is going away.
ZkMarginDirectMoneyPage::~ZkMarginDirectMoneyPage() {
    if (confirmation_) confirmation_->setDelegate({});
}

// Two steps, because build() calls shared_from_this(), which works only once a shared_ptr owns the
// page; the constructor would be too early.
std::shared_ptr<ZkMarginDirectMoneyPage> ZkMarginDirectMoneyPage::createPage() {
    auto page = std::make_shared<ZkMarginDirectMoneyPage>();
    page->build();
    return page;
}

void ZkMarginDirectMoneyPage::build() {
    _kindIndex = 0;
    _contractIndex = 0;
    _kindArray = {kKindAuto};
    // The contract kind is offered only when the setting has exactly four parts and the first is
    // "1": "1,0,0,0" gives both kinds, "1,0,0" or no setting at all gives the automatic one alone.
    // Positions matter, as the rest of the page tests _kindIndex against 1.
    if (auto way = ZkConfigration::readConfigTextWithKey(kKeyPayBackWay)) {
        auto flags = pf::text::split(*way, ",");
        if (flags.size() == 4 && flags[0] == "1") _kindArray.push_back(kKindContract);
    }
    _pickerView = ZkDataPicker::init();
    _pickerView->setCaption("请选择");
    _pickerView->setDelegate(
        std::dynamic_pointer_cast<ZkMarginDirectMoneyPage>(shared_from_this()));
    relay_ = std::make_shared<zkcash::AlertRelay>();
    // The page owns the relay and the relay owns these closures, so a strong pointer here would
    // keep the page alive for good.
    std::weak_ptr<ZkMarginDirectMoneyPage> weak =
        std::static_pointer_cast<ZkMarginDirectMoneyPage>(shared_from_this());
    relay_->willPresent = [](pf::AlertView& alert) {
        ZkConfigration::formatMessageContent_startX(&alert, 20);
    };
    // Takes the customer's answer: button 0 sends the repayment, any other index drops the frozen
    // input. An alert that is not the page's current one is ignored.
    relay_->didDismiss = [weak](pf::AlertView& alert, int index) {
        auto page = weak.lock();
        if (!page || &alert != page->confirmation_.get()) return;
        // Cleared before anything is sent, since confirmButtonPressed does nothing as long as
        // confirmation_ is set.
        page->confirmation_.reset();
        if (index == 0)
            page->requestDirectPayMoney();
        else
            page->confirmed_.reset();
    };
    // The kind list must be filled by now, because initBottomMiddleView shows its first entry, and
    // _layoutItems comes last because it dereferences the views of all four parts.
    initTopView();
    initBottomLeftView();
    initBottomMiddleView();
    initBottomRightView();
    _layoutItems();
}

void ZkMarginDirectMoneyPage::initTopView() {
    // A setting of exactly "1" asks the table for function 720; any other value, or none, for 721.
    const bool cash = ZkConfigration::readConfigTextWithKey(kKeyCashPayment).value_or("") == "1";
    _topTableView = ZkTradeCommonTableView::initEmbeddedPageWithParams_params(
        {}, pf::Value::Dictionary{{"subSysNo", pf::Value(int64_t{112})},
                                  {"functionId", pf::Value(int64_t{cash ? 720 : 721})},
                                  {"showDateFlag", pf::Value(int64_t{0})}});
    _topTableView->setDelegate(std::weak_ptr<TableRowOnClickDelegate>(
        std::dynamic_pointer_cast<ZkMarginDirectMoneyPage>(shared_from_this())));
    // Rows are not selected as such; their details come through
    // buttonClickedWithRow_atRow_keyValues.
    _topTableView->setRowSelectionEnable(false);
    addSubview(_topTableView);
}

void ZkMarginDirectMoneyPage::initBottomLeftView() {
    _detailView = ZkDetailTableView::initWithFrame({});
    addSubview(_detailView);
}

// With value set, the label gets the larger font and the colour of a figure; without it, it stays
// a plain caption.
std::shared_ptr<pf::Label> ZkMarginDirectMoneyPage::createHintLabel(const std::string& text,
                                                                    bool value) {
    auto label = zkform::hintLabel(*_bottomMiddleView, text);
    if (value) {
        label->setFont(pf::Font::systemFontOfSize(14));
        label->setTextColor(ZkConfigration::uiColorFromString(ZkTextColour::kFormRise));
    }
    return label;
}

// The page is the delegate of all the fields made here, so the textField callbacks tell them apart
// by address.
std::shared_ptr<pf::TextField> ZkMarginDirectMoneyPage::createTextField(
    const std::string& placeholder) {
    return zkform::entryField(*_bottomMiddleView, placeholder,
                              std::dynamic_pointer_cast<pf::TextFieldDelegate>(shared_from_this()));
}

// The button becomes a child of the field, so its frame is in the field's coordinates and it moves
// and hides with the field. The handler holds the page weakly, as the page owns the button through
// its views.
std::shared_ptr<pf::Button> ZkMarginDirectMoneyPage::createDropDown(
    const std::shared_ptr<pf::TextField>& field, void (ZkMarginDirectMoneyPage::*action)()) {
    auto button = zkform::dropDownButton();
    std::weak_ptr<ZkMarginDirectMoneyPage> weak =
        std::static_pointer_cast<ZkMarginDirectMoneyPage>(shared_from_this());
    button->addTarget_action_forControlEvents(
        weak,
        [weak, action](pf::Control&, const pf::TouchEvent*) {
            if (auto page = weak.lock()) ((*page).*action)();
        },
        pf::ControlEventTouchUpInside);
    field->addSubview(button);
    return button;
}

void ZkMarginDirectMoneyPage::initBottomMiddleView() {
    _bottomMiddleBackgroundView = pf::ImageView::withFrame({});
    _bottomMiddleBackgroundView->setImage(ZkConfigration::getImgFile("trade/jiaoyi_formoverbg"));
    addSubview(_bottomMiddleBackgroundView);
    _bottomMiddleView = pf::ScrollView::withFrame({});
    _bottomMiddleView->setBackgroundColor(pf::Color::clear());
    addSubview(_bottomMiddleView);

    _kindHint = createHintLabel("还款方式", false);
    _kindField = createTextField("");
    _kindField->setIdentifier("direct-money-kind");
    _kindField->setText(_kindArray.front());
    _kindButton = createDropDown(_kindField, &ZkMarginDirectMoneyPage::showKindPicker);
    _contractHint = createHintLabel("合约编号", false);
    _contractField = createTextField("");
    _contractField->setIdentifier("direct-money-contract");
    _contractButton = createDropDown(_contractField, &ZkMarginDirectMoneyPage::showContractPicker);
    _enableMoneyHint = createHintLabel("可还资金", false);
    // The figure labels start empty, which hides the three finance rows until an answer fills
    // them.
    _enableMoneyLabel = createHintLabel("", true);
    _financeMoneyHint = createHintLabel("融资金额", false);
    _financeMoneyLabel = createHintLabel("", true);
    _financeCoseHint = createHintLabel("融资费用", false);
    _financeCoseLabel = createHintLabel("", true);
    _financeInterestHint = createHintLabel("融资利息", false);
    _financeInterestLabel = createHintLabel("", true);
    _mustMoneyHint = createHintLabel("需还款额", false);
    _mustMoneyLabel = createHintLabel("", true);
    _returnMoneyHint = createHintLabel("还款金额", false);
    _returnMoneyField = createTextField("请输入还款金额");
    _returnMoneyField->setIdentifier("direct-money-amount");

    std::weak_ptr<ZkMarginDirectMoneyPage> weak =
        std::static_pointer_cast<ZkMarginDirectMoneyPage>(shared_from_this());
    // Both buttons are made on the page and not in the scroll view, and are placed in page
    // coordinates.
    _confirmButton = zkform::formButton(*this, "还款", "trade/btn_sale", pf::Color::white(1.0),
                                        "direct-money-confirm", weak,
                                        &ZkMarginDirectMoneyPage::confirmButtonPressed);
    _resetButton = zkform::formButton(*this, "重置", "trade/btn_reset", pf::Color::black(),
                                      "direct-money-reset", weak,
                                      &ZkMarginDirectMoneyPage::resetButtonPressed);
}

void ZkMarginDirectMoneyPage::initBottomRightView() {
    _keyboardView = ZkTradeQwertyKeyBoardView::initWithDelegate(
        std::dynamic_pointer_cast<ZkMarginDirectMoneyPage>(shared_from_this()));
    addSubview(_keyboardView);
}

// --- Layout --------------------------------------------------------------------------------------

void ZkMarginDirectMoneyPage::setFrame(const pf::Rect& frame) {
    ZkViewPage::setFrame(frame);
    // A frame may be set before build() has made the views; build() then does the layout itself.
    if (_topTableView) _layoutItems();
}

// Fixed places in the page's own coordinates: the size given to setFrame plays no part.
void ZkMarginDirectMoneyPage::_layoutItems() {
    _topTableView->setFrame({20, 10, 704, 245});
    _detailView->setFrame({20, 265, 190, 328});
    setBottomMiddleFrame({220, 265, 270, 328});
    _keyboardView->setFrame({500, 265, 224, 328});
}

// Stacks the form's rows from the top and puts the buttons below. A hidden row takes no room, so
// this must run again whenever the kind changes or a finance text turns empty or filled. With w =
// 270 the values are 185 wide.
void ZkMarginDirectMoneyPage::setBottomMiddleFrame(const pf::Rect& frame) {
    const double x = frame.origin.x, y = frame.origin.y, w = frame.size.width;
    const double fieldWidth = w - 80 - 5;
    double top = 5;
    double dueTop = 0;
    // Shows or hides a caption together with its value; a shown row moves the next one down by 40.
    auto row = [&](const std::shared_ptr<pf::Label>& hint, const std::shared_ptr<pf::View>& value,
                   bool shown) {
        hint->setHidden(!shown);
        value->setHidden(!shown);
        if (!shown) return;
        hint->setFrame({10, top, 60, 30});
        value->setFrame({80, top, fieldWidth, 30});
        top += 40;
    };
    row(_kindHint, _kindField, true);
    // In the field's coordinates: with a field 185 wide the button starts at 155 and ends at the
    // right edge.
    _kindButton->setFrame({fieldWidth - 30, 0, 30, 30});
    row(_contractHint, _contractField, _kindIndex == 1);
    _contractButton->setFrame({fieldWidth - 30, 0, 30, 30});
    row(_enableMoneyHint, _enableMoneyLabel, true);
    row(_financeMoneyHint, _financeMoneyLabel, !_financeMoneyLabel->text().empty());
    row(_financeCoseHint, _financeCoseLabel, !_financeCoseLabel->text().empty());
    row(_financeInterestHint, _financeInterestLabel, !_financeInterestLabel->text().empty());
    dueTop = top;
    row(_mustMoneyHint, _mustMoneyLabel, true);
    row(_returnMoneyHint, _returnMoneyField, true);
    // Two rows of 40 follow dueTop. Automatic kind with all three finance rows: kind, available
    // money and finance rows bring top from 5 to 205, so the content is 285 high; the contract row
    // makes it 325.
    const double content = dueTop + 80;
    zkform::layOutFormBox(*_bottomMiddleBackgroundView, *_bottomMiddleView, x, y, w, content);
    // Equal gaps left, between and right of the buttons: (270 - 230) / 3, about 13.3.
    const double gap = (w - 2 * kButtonWidth) / 3;
    // For y = 265 and a height of 328, (328 - 287 - 38) / 2 is 1.5; the cast cuts it to 1 and the
    // buttons stand at 553.
    const double buttonTop =
        y + kFormHeight + static_cast<int>((frame.size.height - kFormHeight - kButtonHeight) / 2);
    _confirmButton->setFrame({x + gap, buttonTop, kButtonWidth, kButtonHeight});
    _resetButton->setFrame({x + 2 * gap + kButtonWidth, buttonTop, kButtonWidth, kButtonHeight});
}

// --- Life cycle ----------------------------------------------------------------------------------

void ZkMarginDirectMoneyPage::componentDidDisplay() {
    if (!_topTableView->isHidden()) _topTableView->componentDidDisplay();
    // The summary is asked whatever the kind, because the available money comes from no other
    // answer.
    requestForPayMoney();
}

void ZkMarginDirectMoneyPage::componentDidDisappear() {
    _topTableView->componentDidDisappear();
    ZkNetworkController::removeNetworkListener(this);
    // Nothing answers a page that has stopped listening. A repayment out is told by a notice
    // naming it; the next visit shows the counter's figures anew.
    awaited_.clear();
    desk_.leave();
    // requestDirectPayMoney disables the button while a repayment is out; a page left in the
    // meantime gets it back here.
    _confirmButton->setEnabled(true);
}

// --- Requests ------------------------------------------------------------------------------------

bool ZkMarginDirectMoneyPage::send(ZkTablePacket& packet, int32_t senderId) {
    // The packet was stamped when it was made; its login columns stand first.
    auto event = ZkNetEvent::initWithPacketObject(&packet);
    event->setSenderId(senderId);
    // A refused send (connection down) is dropped silently: no answer will come.
    if (!sendRequest_Delegate(event)) return false;
    // A newer request with the same sender id overwrites the older id, so the older answer, coming
    // late, matches nothing and cannot overwrite fresher figures.
    awaited_[senderId] = event->getEventID();
    return true;
}

// Asks for the account's totals. The login is stamped before the other columns go in; without a
// session the query still goes, with an empty client_id.
void ZkMarginDirectMoneyPage::requestForPayMoney() {
    auto packet = ZkMarginDebitSummaryQuery::init();
    auto model = session();
    if (model) model->setLoginInfoToPacket(*packet);
    packet->insertValue_ColumnName(model ? model->clientID().value_or("") : "", "client_id");
    packet->insertValue_ColumnName("0", "money_type");
    send(*packet, kSenderSummary);
}

// Asks for the open contracts; the answer refills _contractArray and selects its first entry.
void ZkMarginDirectMoneyPage::sendMarginFinContractRequest() {
    auto packet = ZkMarginFinDebitDetailsQuery::init();
    if (auto model = session()) model->setLoginInfoToPacket(*packet);
    packet->insertValue_ColumnName("0", "query_type");
    send(*packet, kSenderContracts);
}

// Sends what was confirmed, not what the fields hold now, so the order agrees with the text the
// customer read. Without frozen input it does nothing.
void ZkMarginDirectMoneyPage::requestDirectPayMoney() {
    if (!confirmed_) return;
    const Repayment repayment = *confirmed_;
    // Emptied before any further check, so one confirmation can send at most once.
    confirmed_.reset();
    // One repayment at a time: a confirmation answered while one is out sends nothing.
    if (desk_.busy()) return;
    auto packet = ZkMarginFinReturnPacket::init();
    auto model = session();
    if (model) model->setLoginInfoToPacket(*packet);
    packet->setMoneyType(std::string("0"));
    packet->setOccurBalance(repayment.amount);
    if (model) {
        // The first exchange type of the session supplies both the account and the type, which
        // keeps the two matched; with none, both columns are left out.
        auto types = model->allExchangeTypes();
        if (!types.empty()) {
            packet->setStockAccount(model->stockAccountWithExchangeType(types.front()));
            packet->setExchangeType(types.front());
        }
    }
    // Pay type "0" is the automatic repayment and carries no contract; "1" names the contract by
    // its number, and by its date when the contract had one.
    if (!repayment.contract) {
        packet->setPayType(std::string("0"));
    } else {
        packet->setPayType(std::string("1"));
        packet->setSerialNo(repayment.serialNo);
        if (repayment.initDate) packet->setInitDate(repayment.initDate);
    }
    auto event = ZkNetEvent::initWithPacketObject(packet.get());
    event->setSenderId(kSenderRepay);
    zkorder::OrderDesk::Order how;
    // An amount of 1000.50 gives the title "现金还款 1000.50元", by which a notice can name the
    // repayment.
    how.title = "现金还款 " + repayment.amount + "元";
    // The counter's number stands after the text as every repayment page writes it.
    how.tellAccepted = [](const zkorder::Outcome& outcome) {
        ZkConfigration::MessageBox(ZkConfigration::formatEntrustString_withEntrustNo(
            std::string(kRepayment.texts.submitted), outcome.entrustNo));
    };
    // Unlike tellAccepted, which holds nothing of the page, this callback and the two after it
    // capture the page itself and need it alive when they run.
    how.clearForm = [this] { _returnMoneyField->setText(""); };
    how.askAgain = [this] { refreshFigures(); };
    // The button is given back at every end, one that could not go out included.
    how.after = [this](const zkorder::Outcome&) { _confirmButton->setEnabled(true); };
    // Must stand before the send: a repayment that cannot go out may end within that call, and
    // disabling afterwards would undo the callback that gives the button back.
    _confirmButton->setEnabled(false);
    desk_.send(event, std::move(how));
}

// Asks again for the figures of the current kind, contracts or totals, and has the table load as
// it does when the page appears.
void ZkMarginDirectMoneyPage::refreshFigures() {
    if (_kindIndex >= 1)
        sendMarginFinContractRequest();
    else
        requestForPayMoney();
    if (!_topTableView->isHidden()) _topTableView->componentDidDisplay();
}

// --- Answers -------------------------------------------------------------------------------------

bool ZkMarginDirectMoneyPage::onNetResponse(const std::shared_ptr<ZkNetEvent>& event) {
    if (!event) return true;
    // Only the latest request of each sender id is answered; a time-out brings its request's
    // event id back without the sender id.
    auto it = std::find_if(awaited_.begin(), awaited_.end(),
                           [&](const auto& entry) { return entry.second == event->getEventID(); });
    if (it == awaited_.end()) return true;
    // The sender id is copied first, as erasing ends the iterator. Erasing before the answer is
    // handled means a second answer with the same id finds nothing.
    const int32_t sender = it->first;
    awaited_.erase(it);
    // A failure of the envelope ends here with a message, a standard text standing in for an empty
    // one; the figures on screen stay. The handlers check the body's own failure themselves.
    if (event->getReturnCode() != 0 || event->getErrorNO() != 0) {
        std::string info = event->getErrorInfo();
        ZkConfigration::MessageBox(info.empty() ? std::string(ZkTradePacket::kFailedAnswerInfo)
                                                : info);
        return true;
    }
    switch (sender) {
        case kSenderSummary:
            responseForPayMoney(event);
            break;
        case kSenderContracts:
            responseForFinContract(event);
            break;
        default:
            break;
    }
    return true;
}

// Fills the labels from the first row of totals. A failed answer or one without rows leaves the
// earlier texts.
void ZkMarginDirectMoneyPage::responseForPayMoney(const std::shared_ptr<ZkNetEvent>& event) {
    auto answer = ZkMarginDebitSummaryQuery::initWithEvent(*event);
    if (answer->isFailure()) {
        ZkConfigration::MessageBox(answer->getErrorInfo());
        return;
    }
    if (answer->getRowCount() > 0) {
        _enableMoneyLabel->setText(orDashes(answer->getStringValue("enable_balance")));
        _financeMoneyLabel->setText(orDashes(answer->getStringValue("finance_debit")));
        _financeCoseLabel->setText(
            orDashes(eitherColumn(*answer, "fin_compact_fare", "fare_debit")));
        _financeInterestLabel->setText(
            orDashes(eitherColumn(*answer, "fin_compact_interest", "interest_debit")));
        _mustMoneyLabel->setText(orDashes(answer->getStringValue("enable_return_balance")));
    }
    // Rows whose texts have just been filled become visible only through a new layout.
    _layoutItems();
}

void ZkMarginDirectMoneyPage::responseForFinContract(const std::shared_ptr<ZkNetEvent>& event) {
    auto answer = ZkMarginFinDebitDetailsQuery::initWithEvent(*event);
    if (answer->isFailure()) {
        ZkConfigration::MessageBox(answer->getErrorInfo());
        return;
    }
    auto contracts = ZkMarginContractModel::cashRepaymentContractsOfAnswer(*answer);
    _contractArray = contracts;
    if (_contractArray.empty()) return;
    // A position in the old list means nothing in the new one, so the choice returns to the first
    // contract.
    _contractIndex = 0;
    selectedContract();
}

// --- Kind and contract ---------------------------------------------------------------------------

void ZkMarginDirectMoneyPage::popPicker(int type, const std::shared_ptr<ZkChoiceGroup>& group,
                                        const std::shared_ptr<ZkChoiceItem>& focus,
                                        pf::Button& from) {
    // One picker serves both fields; the type, 1 for the kind and 2 for the contract, is how
    // dataPicker_didSelectWithItems knows what was chosen.
    _pickerType = type;
    resignAllFieldResponder();
    _pickerView->clearComponent();
    _pickerView->addGroup(group);
    _pickerView->setFocusWithItemArray(focus ? Items{focus} : Items{});
    const pf::Rect frame = from.frame();
    // Anchors the picker at the middle of the button's left edge. The button's frame is relative
    // to its field, so the point, (155, 15) for a field 185 wide, has to be converted to the
    // page's coordinates.
    const pf::Point at = from.superview()
                             ? from.superview()->convertPoint_toView(
                                   {frame.origin.x, frame.origin.y + frame.size.height / 2}, this)
                             : pf::Point{frame.origin.x, frame.origin.y};
    _pickerView->popFromView_inView({at.x, at.y, 1, 1}, *this);
}

void ZkMarginDirectMoneyPage::showKindPicker() {
    _pickerView->setCaption("选择还款方式");
    auto group = ZkChoiceGroup::init();
    // Each item carries its position as its value, "0" or "1", so that a choice can be turned back
    // into an index of _kindArray.
    for (size_t i = 0; i < _kindArray.size(); ++i)
        group->addItem(ZkChoiceItem::initWithCaption_miniCaption_value(_kindArray[i], _kindArray[i],
                                                                       std::to_string(i)));
    std::shared_ptr<ZkChoiceItem> focus;
    if (static_cast<size_t>(_kindIndex) < group->itemArray().size())
        focus = group->itemArray()[static_cast<size_t>(_kindIndex)];
    popPicker(1, group, focus, *_kindButton);
}

void ZkMarginDirectMoneyPage::showContractPicker() {
    _pickerView->setCaption(ZkMarginContractModel::kPickerCaption);
    auto group = ZkMarginContractModel::contractChoiceGroup(_contractArray);
    popPicker(2, group, ZkMarginContractModel::focusedItem(group, _contractArray, _contractIndex),
              *_contractButton);
}

// Applies a choice. Picking the kind or contract already chosen changes nothing and sends no
// query.
void ZkMarginDirectMoneyPage::dataPicker_didSelectWithItems(ZkDataPicker& picker,
                                                            const Items& items) {
    if (&picker != _pickerView.get() || items.empty() || !items[0]) return;
    if (_pickerType == 1) {
        const auto row = zkform::pickedRow(*items[0]);
        if (!row || *row >= _kindArray.size()) return;
        const int position = static_cast<int>(*row);
        if (position == _kindIndex) return;
        _kindIndex = position;
        _kindField->setText(_kindArray[static_cast<size_t>(position)]);
        if (position == 1)
            sendMarginFinContractRequest();
        else
            requestForPayMoney();
        // Shows or hides the contract row at once, without waiting for the answer to the query
        // above.
        _layoutItems();
    } else if (_pickerType == 2) {
        auto position = ZkMarginContractModel::chosenPosition(*items[0], _contractArray);
        if (!position || static_cast<int>(*position) == _contractIndex) return;
        _contractIndex = static_cast<int>(*position);
        // No query is needed here: the contract's figures came with the list.
        selectedContract();
    }
}

// Copies the chosen contract into the form; an index outside the list changes nothing. The
// available money is left alone, being the account's and not the contract's.
void ZkMarginDirectMoneyPage::selectedContract() {
    if (_contractIndex < 0 || static_cast<size_t>(_contractIndex) >= _contractArray.size()) return;
    const auto& contract = _contractArray[static_cast<size_t>(_contractIndex)];
    _contractField->setText(contract->compactID().value_or(""));
    // A missing figure becomes an empty text, so its row is hidden, where the totals would show
    // dashes.
    _financeMoneyLabel->setText(contract->realCompactBalance().value_or(""));
    _financeCoseLabel->setText(contract->realCompactFare().value_or(""));
    _financeInterestLabel->setText(contract->realCompactInterest().value_or(""));
    // If this stays empty, confirmButtonPressed refuses the repayment.
    _mustMoneyLabel->setText(contract->debitBalance().value_or(""));
    _layoutItems();
}

// --- Rows, fields and keypad ---------------------------------------------------------------------

void ZkMarginDirectMoneyPage::buttonClickedWithRow_atRow_keyValues(
    ZkTradeCommonTableView& table, int32_t, const std::array<ZkTableRowColumns, 2>& maps) {
    if (&table != _topTableView.get()) return;
    // Fewer than two columns over both maps is not worth a detail view: sizes 1 and 0 are ignored,
    // 1 and 1 are shown.
    if (maps[0].size() + maps[1].size() < 2) return;
    zkform::showRowDetails(*_detailView, maps);
}

// The kind and contract fields are never typed into: a tap opens their picker and editing is
// refused. The amount field is edited as usual.
bool ZkMarginDirectMoneyPage::textFieldShouldBeginEditing(pf::TextField& field) {
    if (&field != _kindField.get() && &field != _contractField.get()) return true;
    std::weak_ptr<int> alive = alive_;
    const bool kind = &field == _kindField.get();
    // Posted, so the picker opens after this callback has returned its refusal. The page may be
    // gone by then; the weak token is checked before the raw this is used.
    pf::RunLoop::main().post([alive, kind, this] {
        if (!alive.lock()) return;
        if (kind)
            showKindPicker();
        else
            showContractPicker();
    });
    return false;
}

bool ZkMarginDirectMoneyPage::textField_shouldChangeCharactersInRange_replacementString(
    pf::TextField& field, pf::Range, const std::string& replacement) {
    // An empty replacement is a deletion and passes. For other input the first character must be a
    // digit or a point; the whole text is tested again on confirming.
    if (&field != _returnMoneyField.get() || replacement.empty()) return true;
    static const std::regex first("^[0-9\\.]", std::regex::icase);
    return std::regex_search(replacement, first);
}

bool ZkMarginDirectMoneyPage::textFieldShouldReturn(pf::TextField& field) {
    if (&field != _returnMoneyField.get()) return false;
    resignAllFieldResponder();
    return true;
}

void ZkMarginDirectMoneyPage::resignAllFieldResponder() {
    if (_returnMoneyField->isEditing()) _returnMoneyField->resignFirstResponder();
}

void ZkMarginDirectMoneyPage::keyDelPressed() {
    if (!_returnMoneyField->isEditing()) return;
    const std::string text = _returnMoneyField->text();
    // The size test also covers an empty text, for which size() - 1 would wrap round.
    _returnMoneyField->setText(text.size() <= 1 ? std::string() : text.substr(0, text.size() - 1));
}

void ZkMarginDirectMoneyPage::keyEnterPressed() {
    if (!_returnMoneyField->isEditing()) return;
    textFieldShouldReturn(*_returnMoneyField);
}

// Appends one key of the page's keypad, keeping the text in the shape of an amount: no leading
// point, one point, two decimals at most and no needless leading zeros.
void ZkMarginDirectMoneyPage::keyVolPressed(const std::string& key) {
    if (!_returnMoneyField->isEditing() || key.size() != 1) return;
    const std::string text = _returnMoneyField->text();
    if (text.empty() && key == ".") return;
    const size_t point = text.find('.');
    if (point != std::string::npos && point > 0) {
        if (key == ".") return;
        // Counts the decimals as they would be with the new key: "12.3" has one and gets 2, so
        // "12.34" is allowed; one more key would make 3 and is refused.
        if (text.size() - point - 1 + 1 > 2) return;
    }
    if (!text.empty() && text[0] == '0') {
        // A lone zero is replaced: "0" then "5" gives "5", while "0" then "." goes on to "0.".
        if (text == "0" && key != "0" && key != ".") {
            _returnMoneyField->setText(key);
            return;
        }
        // Refuses "00"; once there is a point, zeros are welcome, as in "0.0".
        if (point == std::string::npos && key == "0") return;
    }
    _returnMoneyField->setText(text + key);
}

// Tests the characters, not the form: "1.2.3" passes here and is left to the conversion into
// thousandths.
bool ZkMarginDirectMoneyPage::_isNumber(const std::string& text) {
    return text.find_first_not_of("0123456789.\n") == std::string::npos;
}

// --- Confirming ----------------------------------------------------------------------------------

void ZkMarginDirectMoneyPage::confirmButtonPressed() {
    resignAllFieldResponder();
    // A second press does nothing while the question is open or a repayment is out.
    if (confirmation_ || desk_.busy()) return;
    const std::string amount = _returnMoneyField->text();
    if (amount.empty()) {
        ZkConfigration::MessageBox("请输入还款金额!");
        return;
    }
    if (!_isNumber(amount)) {
        ZkConfigration::MessageBox("委托数量中包含非法字符，请重新输入!");
        return;
    }
    // Amounts are compared exactly, in thousandths; text that is no amount reads as 0.
    const auto wanted = ZkMarginOrderFormPage::thousandthsOf(amount);
    if (!wanted || *wanted == 0) {
        ZkConfigration::MessageBox("委托数量不能为0或空，请确认并重新输入!");
        return;
    }
    // A label that is empty or shows dashes counts as 0, so no amount passes before the balance is
    // known. An amount equal to the balance is accepted.
    const int64_t enable =
        ZkMarginOrderFormPage::thousandthsOf(_enableMoneyLabel->text()).value_or(0);
    if (enable < *wanted) {
        ZkConfigration::MessageBox("可还金额小于还款金额");
        return;
    }
    // Asks only that a due figure is there; its value is not compared with the amount.
    if (_mustMoneyLabel->text().empty()) {
        ZkConfigration::MessageBox("需还金额无效");
        return;
    }
    // A chosen-contract repayment without a contract would go as an automatic one.
    if (_kindIndex >= 1 && _contractField->text().empty()) {
        ZkConfigration::MessageBox(kTextNoContract);
        return;
    }
    std::string message;
    // The two texts differ by the contract line, which the automatic kind leaves out.
    if (automaticKind()) {
        message = "还款方式:" + _kindField->text() + "\r可还资金:" + _enableMoneyLabel->text() +
                  "\r需还款额:" + _mustMoneyLabel->text() + "\r还款金额:" + amount;
    } else {
        message = "还款方式:" + _kindField->text() + "\r合约编号:" + _contractField->text() +
                  "\r可还资金:" + _enableMoneyLabel->text() +
                  "\r需还款额:" + _mustMoneyLabel->text() + "\r还款金额:" + amount;
    }
    Repayment repayment{amount, _kindIndex >= 1, _contractField->text(), std::nullopt};
    // The date comes from the list entry; without a valid entry it stays unset and
    // requestDirectPayMoney leaves the column out.
    if (repayment.contract && _contractIndex >= 0 &&
        static_cast<size_t>(_contractIndex) < _contractArray.size())
        repayment.initDate = _contractArray[static_cast<size_t>(_contractIndex)]->openDate();
    // Stored before the alert is shown, because the answer to the alert reads it.
    confirmed_ = std::move(repayment);
    confirmation_ = zkcash::showConfirmation("还款确认", message, relay_);
}
