/*
 * Turns the inherited stock order page into a form for fund orders, shared by pages such as merge
 * and split. buildFundForm strips the price widgets, swaps the table where needed and adds the
 * fund rows, which setBottomMiddleFrame then lays out. The remaining methods filter typing, fill
 * in the whole available quantity and report the first failed check. sendOrderOnDesk passes a
 * finished packet to orderDesk_ with callbacks through which the desk can clear or refresh the
 * form.
 */
#include "trade/fund/ZkFundExchangePage.h"

#include <cstdlib>
#include <utility>

#include "config/ZkConfigration.h"
#include "net/ZkNetEvent.h"
#include "net/ZkNetworkController.h"
#include "platform/ui/AlertView.h"
#include "trade/frame/ZkTradeFormWidgets.h"
#include "trade/session/ZkStockAccountModel.h"
#include "trade/session/ZkTradeConfigration.h"
#include "trade/session/ZkUserTradeInfoModels.h"
#include "widgets/ZkChoiceGroup.h"
#include "widgets/ZkChoiceItem.h"

namespace {

constexpr const char* kDigits = "0123456789";

}  // namespace

ZkFundExchangePage::ZkFundExchangePage(const pf::Rect& frame) : ZkStockEntrustPage(frame) {}

// Call it only once a shared_ptr owns the page: the table's delegate is obtained through
// shared_from_this, which rules out calling it from a constructor.
void ZkFundExchangePage::buildFundForm(int32_t tableFunction) {
    _tradeInfoCtrller->setDelegate({});
    _tradeInfoCtrller->view()->removeFromSuperview();
    for (const auto& view : std::initializer_list<std::shared_ptr<pf::View>>{
             _priceHint, _priceField, _valueButton1, _valueButton01, _valueButton001,
             _valueButton_1, _valueButton_01, _valueButton_001, _searchView, _button1_2, _button1_3,
             _button1_4, _button1_1})
        view->removeFromSuperview();
    // Function 403 keeps the table the base page already made; any other number replaces it with
    // one that queries that function.
    if (tableFunction != 403) {
        _positionTableView->removeFromSuperview();
        _positionTableView = ZkTradeCommonTableView::initEmbeddedPageWithParams_params(
            {0, 0, 744, 255},
            pf::Value::Dictionary{{"subSysNo", pf::Value(int64_t{103})},
                                  {"functionId", pf::Value(int64_t{tableFunction})},
                                  {"showDateFlag", pf::Value(int64_t{0})}});
        // The cast yields null for a page that does not implement TableRowOnClickDelegate, and the
        // table then has no delegate.
        _positionTableView->setDelegate(std::dynamic_pointer_cast<TableRowOnClickDelegate>(
            static_cast<pf::View*>(this)->shared_from_this()));
        _positionTableView->setRowSelectionEnable(false);
        addSubview(_positionTableView);
    }
    _fundDetailView = ZkTradeFundDetailView::initWithFrame({20, 265, 190, 328});
    addSubview(_fundDetailView);
    _reqPrice = false;
    _codeHint->setText("基金代码");
    _codeField->setPlaceholder("请输入基金代码");
    _nameHint->setText("基金名称");
    _availableLabel->setText("--");
    _volumeField->setPlaceholder("请输入委托数量");
    _buttonRefresh->setTitle_forState("全部", pf::ControlStateNormal);
    // Both labels must exist before _layoutItems, since setBottomMiddleFrame reads a null
    // _fundLabel as a form still under construction.
    _fundHint = _generateHintLabel("可用资金");
    _fundLabel = _generateHintLabel("--");
    _fundLabel->setTextAlignment(pf::TextAlignment::Left);
    _bottomMiddleView->addSubview(_fundHint);
    _bottomMiddleView->addSubview(_fundLabel);
    _layoutItems();
    focus(_codeField);
}

void ZkFundExchangePage::setBottomMiddleFrame(const pf::Rect& frame) {
    if (!_fundLabel) {
        // Still being built as the order page: its layout until the fund rows exist.
        ZkStockEntrustPage::setBottomMiddleFrame(frame);
        return;
    }
    const double x = frame.origin.x, y = frame.origin.y;
    // Fractions are cut off: a width of 400.7 counts as 400, making field 315, so the values run
    // from 75 to 390 and leave a margin of 10.
    const int w = static_cast<int>(frame.size.width), h = static_cast<int>(frame.size.height);
    const int inner = w - 20;
    const double field = inner - 65;
    double top = 5;
    // Each call moves top down by 40, so a hidden funds row leaves no gap. With it the available
    // row sits at 165 and the quantity at 205; without it they move up to 125 and 165.
    auto row = [&](const std::shared_ptr<pf::Label>& hint, const std::shared_ptr<pf::View>& value,
                   double valueX, double width) {
        hint->setFrame({10, top, 60, 30});
        value->setFrame({valueX, top, width, 30});
        top += 40;
    };
    row(_accountHint, _accountField, 75, field);
    row(_codeHint, _codeField, 75, field);
    row(_nameHint, _nameLabel, 75, field);
    _fundHint->setHidden(!showsFundRow());
    _fundLabel->setHidden(!showsFundRow());
    if (showsFundRow()) row(_fundHint, _fundLabel, 75, field);
    // Placed before the available row is laid out, because that call advances top and the button
    // belongs on the same line.
    _buttonRefresh->setFrame({60 + field - 47, top, 62, 32});
    row(_availableHint, _availableLabel, 75, field - 45);
    row(_volumeHint, _volumeField, 80, field - 5);
    _accountButton->setFrame({field - 30, 0, 30, 29});
    _bottomMiddleView->setContentSize({static_cast<double>(w), top});
    _bottomMiddleBackgroundView->setFrame({x, y, static_cast<double>(w), 287});
    _bottomMiddleBackgroundView->setImage(ZkConfigration::getImgFile("trade/jiaoyi_formoverbg"));
    _bottomMiddleView->setFrame({x, y, static_cast<double>(w), 287});
    zkform::layOutFormButtons(*_confirmButton, *_resetButton, x, y, w, h);
    if (_fundDetailView) _fundDetailView->setFrame({20, 265, 190, 328});
}

std::shared_ptr<ZkChoiceGroup> ZkFundExchangePage::_getStockAccount() {
    // Every refill puts the first account back.
    return sessionAccountGroup(true);
}

void ZkFundExchangePage::componentDidDisappear() {
    // An order out is still told, by a notice, once it ends.
    orderDesk_.leave();
    ZkStockEntrustPage::componentDidDisappear();
    confirming_ = false;
}

bool ZkFundExchangePage::textField_shouldChangeCharactersInRange_replacementString(
    pf::TextField& field, pf::Range, const std::string& string) {
    if (&field != _codeField.get() && &field != _volumeField.get()) return true;
    // An empty replacement is a deletion and must pass: its string[0] would be the null character,
    // which is not among the digits, and deleting would be refused.
    return string.empty() || std::string(kDigits).find(string[0]) != std::string::npos;
}

// The inherited refresh button is retitled 全部 on this form, so pressing it fills in the whole
// quantity.
void ZkFundExchangePage::updatePressed(pf::Control*) {
    _quanbuPressed();
}

void ZkFundExchangePage::_quanbuPressed() {
    focus(_volumeField);
    // Parsing stops at the first character that is not part of a whole number: "1234.56" gives
    // 1234, while the placeholder "--" gives 0 and leaves the quantity empty.
    const long long whole = std::strtoll(_availableLabel->text().c_str(), nullptr, 10);
    _volumeField->setText(whole > 0 ? std::to_string(whole) : std::string());
}

void ZkFundExchangePage::willPresentAlertView(pf::AlertView& alert) {
    if (alert.tag() != kTagConfirm) return;
    // The message's lines read left-aligned.
    auto message = alert.messageLabel();
    pf::Rect frame = message->frame();
    // The width is adjusted while the old x is still known, which keeps the right edge in place: x
    // 20 and width 240 become x 14 and width 246, both ending at 260.
    frame.size.width -= 14 - frame.origin.x;
    frame.origin.x = 14;
    message->setFrame(frame);
    message->setTextAlignment(pf::TextAlignment::Left);
}

// List order is priority: the first failed check gets the focus, if it names a field, and the only
// message. An empty list passes.
bool ZkFundExchangePage::passes(std::initializer_list<Check> checks) {
    for (const Check& check : checks) {
        if (!check.failed) continue;
        if (check.field) focus(check.field);
        ZkConfigration::MessageBox(check.message);
        return false;
    }
    return true;
}

bool ZkFundExchangePage::orderBusy() const {
    return orderDesk_.busy();
}

bool ZkFundExchangePage::sendOrderOnDesk(const std::shared_ptr<ZkNetEvent>& event,
                                         const std::string& title) {
    if (!event) return false;
    event->setSenderId(wireSenderId(kSenderEntrust));
    zkorder::OrderDesk::Order how;
    how.title = title;
    // The desk receives a pointer, so orderBusiness() must return an object that outlives the
    // order, as the static kBusiness of the merge and split pages does.
    how.business = &orderBusiness();
    // Called only while the desk, and so the page, lives and is shown.
    how.clearQuantity = [this] { _volumeField->setText(""); };
    how.clearForm = [this] { _resetAll(); };
    how.askAgain = [this] { _refresh(); };
    return orderDesk_.send(event, std::move(how));
}
