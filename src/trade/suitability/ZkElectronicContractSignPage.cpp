/*
 * Signs a fund's electronic contract after its documents have been ticked as read. The contract
 * statuses are asked first and stored in runtime memory, and their answer starts the list at the
 * top. Choosing a contract there fills the details and the documents; agreeing opens a
 * confirmation, which leads to the signing directly or through the risk check. Requests under way
 * are kept in awaited_ by event id, which links each answer to its handler. A signed contract
 * starts the round again with the status query.
 */
#include "trade/suitability/ZkElectronicContractSignPage.h"

#include "config/ZkConfigration.h"
#include "config/ZkRequirementsConfig.h"
#include "config/ZkStyle.h"
#include "frame/ZkComponentFactory.h"
#include "net/ZkNetEvent.h"
#include "net/ZkNetworkController.h"
#include "platform/base/Text.h"
#include "trade/fund/ZkFundBusinessSupport.h"
#include "trade/fund/ZkFundOrderPage.h"
#include "trade/fund/ZkFundPageAnswers.h"
#include "trade/packets/ZkAgreementPackets.h"
#include "trade/packets/ZkFundRiskPackets.h"
#include "trade/session/ZkTradeConfigration.h"
#include "trade/session/ZkTradeSessionStamp.h"
#include "trade/session/ZkUserTradeInfoModels.h"

namespace {

const ZkComponentClassRegistrar kRegistrar(ZkElectronicContractSignPage::kClassName,
                                           ZkTradeFuncPageMaker::kInitSelector,
                                           &ZkElectronicContractSignPage::createPage);

std::string text(const ZkText& t) {
    return t.value_or("");
}

std::shared_ptr<ZkFundBusinessSupport> helper() {
    return ZkFundBusinessSupport::sharedManager();
}

std::string configText(const char* key) {
    return ZkConfigration::readConfigTextWithKey(key).value_or("");
}

}  // namespace

// Alerts are given this relay as their delegate instead of the page. It holds a plain pointer that
// the page's destructor clears through detach(), so an alert that outlives the page calls into
// nothing.
class ZkElectronicContractSignPage::AlertRelay : public pf::AlertViewDelegate {
public:
    explicit AlertRelay(ZkElectronicContractSignPage* page) : page_(page) {}
    void willPresentAlertView(pf::AlertView& alert) override {
        if (page_) page_->willPresentAlertView(alert);
    }
    void alertView_didDismissWithButtonIndex(pf::AlertView& alert, int index) override {
        if (page_) page_->alertView_didDismissWithButtonIndex(alert, index);
    }
    void detach() { page_ = nullptr; }

private:
    ZkElectronicContractSignPage* page_;
};

ZkElectronicContractSignPage::ZkElectronicContractSignPage(const pf::Rect& frame)
    : ZkViewPage(frame) {}

ZkElectronicContractSignPage::~ZkElectronicContractSignPage() {
    if (alertRelay_) alertRelay_->detach();
    ZkNetworkController::removeNetworkListener(static_cast<const ZkNetworkListener*>(this));
}

std::shared_ptr<ZkElectronicContractSignPage> ZkElectronicContractSignPage::initWithFrame(
    const pf::Rect& frame) {
    auto page = std::make_shared<ZkElectronicContractSignPage>(frame);
    // build() takes shared and weak pointers to the page, which exist only once make_shared has
    // given it an owner, so this work can't move into the constructor.
    page->build();
    return page;
}

std::shared_ptr<pf::Object> ZkElectronicContractSignPage::createPage(const pf::Value&) {
    return std::static_pointer_cast<pf::View>(initWithFrame(ZkTradeFuncPageMaker::detailFrame()));
}

// Read anew at each use, this switch decides three things: whether the risk level is asked when
// the page appears, whether the confirmation shows it, and whether signing waits for a verdict.
bool ZkElectronicContractSignPage::riskCheckOn() const {
    return ZkRequirementsConfig::checkFunctionAddedWithId(ZkFundOrderPage::kFuncRiskCheck);
}

void ZkElectronicContractSignPage::build() {
    alertRelay_ = std::make_shared<AlertRelay>(this);
    auto self = std::static_pointer_cast<ZkElectronicContractSignPage>(
        static_cast<pf::View*>(this)->shared_from_this());
    std::weak_ptr<ZkElectronicContractSignPage> weak = self;
    setTitle("签署");
    // The answer's handler uses _topTableView, which is created just below, so it counts on the
    // answer coming after build() is done.
    sendElectornicContractsQuery();
    _topTableView = ZkZkElectronicContractSignTableView::initEmbeddedPageWithParams_params(
        {20, 10, 704, 245}, pf::Value::Dictionary{{"subSysNo", pf::Value(int64_t{104})},
                                                  {"functionId", pf::Value(int64_t{653})},
                                                  {"position_str", pf::Value("")},
                                                  {"request_num", pf::Value("21")}});
    _topTableView->setNeedPageForPacket(true);
    _topTableView->setDelegate(std::weak_ptr<TableRowOnClickDelegate>(self));
    _topTableView->setEctContractDelegate(std::weak_ptr<ZkSignButtionClickDelegate>(self));
    _topTableView->setRowSelectionEnable(false);
    addSubview(_topTableView);
    _detailView = ZkDetailTableView::initWithFrame({0, 265, 280, 328});
    addSubview(_detailView);
    _bottomRightView = pf::ScrollView::withFrame({290, 265, 434, 328});
    addSubview(_bottomRightView);
    _caption = pf::Label::withFrame({});
    _caption->setText("电子合同相关介绍");
    _caption->setTextAlignment(pf::TextAlignment::Center);
    _caption->setFont(pf::Font::systemFontOfSize(18));
    _bottomRightView->addSubview(_caption);
    auto button = [&](const char* title, bool white, const char* image,
                      void (ZkElectronicContractSignPage::*fn)()) {
        auto b = pf::Button::buttonWithType(pf::ButtonType::Custom);
        b->setTitle_forState(title, pf::ControlStateNormal);
        b->setTitleColor_forState(white ? pf::Color::white(1) : pf::Color::black(),
                                  pf::ControlStateNormal);
        b->setBackgroundImage_forState(ZkConfigration::getImgFile(image), pf::ControlStateNormal);
        b->titleLabel()->setFont(
            ZkStyle::titleFontOnPicture(white ? pf::Color::white(1) : pf::Color::black()));
        // The action keeps only a weak pointer to the page. The page owns the scroll view that
        // holds the button, so a strong one would close a ring of owners and the page would never
        // be freed.
        b->addTarget_action_forControlEvents(
            self,
            [weak, fn](pf::Control&, const pf::TouchEvent*) {
                if (auto page = weak.lock()) ((*page).*fn)();
            },
            pf::ControlEventTouchUpInside);
        _bottomRightView->addSubview(b);
        return b;
    };
    _confirmButton =
        button("同意", true, "trade/btn_buy", &ZkElectronicContractSignPage::confirmPressed);
    _confirmButton->setIdentifier("econtract-agree");
    _cancelButtion =
        button("取消", false, "trade/btn_reset", &ZkElectronicContractSignPage::_reset);
    riskAlerts_ = std::make_unique<ZkFundRiskAlerts>(
        std::weak_ptr<pf::AlertViewDelegate>(alertRelay_), false);
    // Both lower panels stay hidden and the agree button off until getContent_keyValues brings a
    // contract.
    _detailView->setHidden(true);
    _bottomRightView->setHidden(true);
    _confirmButton->setEnabled(false);
    _layout();
}

void ZkElectronicContractSignPage::_layout() {
    if (!_topTableView) return;
    _topTableView->setFrame({20, 10, 704, 245});
    _detailView->setFrame({0, 265, 280, 328});
    _bottomRightView->setFrame({290, 265, 434, 328});
    const double w = 434;
    _caption->setFrame({(w - 225) / 2, 10, 225, 30});
    // Documents are stacked 45 apart and the buttons follow the last one. With two documents they
    // stand at 50 and 95, the buttons at 140, and the content is 188 high; a longer list scrolls.
    double y = 50;
    for (const auto& item : _itemArray) {
        item->setFrame({0, y, w, 35});
        y += 45;
    }
    // The 310 is two buttons of 150 with a gap of 10, so they start at 62 and 222.
    const double x = (w - 310) / 2;
    _confirmButton->setFrame({x, y, 150, 38});
    _cancelButtion->setFrame({x + 160, y, 150, 38});
    _bottomRightView->setContentSize({w, y + 48});
}

// --- Life cycle ----------------------------------------------------------------------------------

void ZkElectronicContractSignPage::componentWillDisplay() {
    // The helper is shared and has one delegate slot, so the page takes it each time it appears.
    // It must be taken before the risk level is asked, for the answer to find this page.
    helper()->setDelegate(std::dynamic_pointer_cast<CallBackDateResolveFinishedDelegate>(
        static_cast<pf::View*>(this)->shared_from_this()));
    if (riskCheckOn()) helper()->sendFundRiskLevelQuery();
}

void ZkElectronicContractSignPage::componentDidDisplay() {
    // Shown again after it stopped listening: the statuses, then the list, are asked afresh.
    if (awaited_.empty()) sendElectornicContractsQuery();
}

void ZkElectronicContractSignPage::componentDidDisappear() {
    riskAlerts_->closeAll(confirmAlert_.lock());
    _topTableView->componentDidDisappear();
    // The slot is given up only while it is still this page's; another page may have taken it
    // already.
    if (helper()->delegate().get() == static_cast<CallBackDateResolveFinishedDelegate*>(this))
        helper()->setDelegate({});
    // A page that is gone acts on no answer.
    ZkNetworkController::removeNetworkListener(static_cast<const ZkNetworkListener*>(this));
    // Late answers now match nothing in onNetResponse, and the empty map is what makes
    // componentDidDisplay ask again on the next showing.
    awaited_.clear();
}

// --- Requests ------------------------------------------------------------------------------------

bool ZkElectronicContractSignPage::sendWithSender(const std::shared_ptr<ZkTablePacket>& packet,
                                                  int32_t sender) {
    return sendAwaitedRequest(
        awaited_, packet, sender, true,
        [this](const std::shared_ptr<ZkNetEvent>& event) { return sendRequest_Delegate(event); });
}

void ZkElectronicContractSignPage::sendElectornicContractsQuery() {
    sendWithSender(zktrade::stamped<ZkTradeEContractsQuery>(), kSenderContracts);
}

void ZkElectronicContractSignPage::FundTradeRiskQuery_businessFlag(const std::string& code,
                                                                   const std::string& flag) {
    auto packet = zktrade::stamped<ZkFundTradeRiskPacket>();
    packet->setBusinessFlag(flag);
    packet->setFundCode(code);
    // The company comes from the page while the code is passed in, so the code has to be that of
    // the contract now chosen.
    packet->setFundCompany(_fundCompany);
    if (!sendWithSender(packet, kSenderRisk))
        ZkConfigration::MessageBox(ZkFundOrderPage::kRiskCheckFailed);
}

// Reached from the confirmation when the risk check is off, from a verdict that permits it, or
// from an accepted mismatch alert. The packet takes the fund fields last set by
// getContent_keyValues.
void ZkElectronicContractSignPage::sendAgree() {
    // One signing at a time.
    for (const auto& [id, sender] : awaited_)
        if (sender == kSenderSign) return;
    auto packet = zktrade::stamped<ZkTradeEContractsSignPacket>();
    packet->setFundCompany(_fundCompany);
    packet->setFundCode(_fundCode);
    packet->setSignRiskNotice(std::string("1"));
    // Type "m" is also what picks the kKeyCashDocs documents; other types go without this column.
    if (_fundType == "m") packet->insertValue_ColumnName("0", "ofcash_status");
    if (!sendWithSender(packet, kSenderSign))
        ZkConfigration::MessageBox(ZkTradePacket::kFailedAnswerInfo);
}

// --- Answers -------------------------------------------------------------------------------------

bool ZkElectronicContractSignPage::onNetResponse(const std::shared_ptr<ZkNetEvent>& event) {
    if (!event) return true;
    auto found = awaited_.find(event->getEventID());
    // Answers to requests this page isn't waiting for are left alone.
    if (found == awaited_.end()) return true;
    const int32_t sender = found->second;
    // The entry goes before the handler runs, so a handler may send new requests, and a second
    // answer with the same id is ignored. The sender is copied first because erasing invalidates
    // the iterator.
    awaited_.erase(found);
    // This covers failures reported by the event itself. Those reported inside the packet are
    // caught by each handler with isFailure().
    if (event->getReturnCode() != 0 || event->getErrorNO() != 0) {
        std::string info = event->getErrorInfo();
        if (info.empty()) info = ZkTradePacket::kFailedAnswerInfo;
        // No answer of the risk check is no match: nothing is signed.
        if (sender == kSenderRisk) info += "\n" + std::string(ZkFundOrderPage::kRiskCheckFailed);
        ZkConfigration::MessageBox(info);
        return false;
    }
    switch (sender) {
        case kSenderContracts:
            responseForElectornicContractsQuery(event);
            break;
        case kSenderSign:
            responseForAgree(event);
            break;
        case kSenderRisk:
            responseTradeRiskLevel(event);
            break;
        default:
            break;
    }
    return true;
}

void ZkElectronicContractSignPage::responseForElectornicContractsQuery(
    const std::shared_ptr<ZkNetEvent>& event) {
    auto answer = ZkTradeEContractsQuery::initWithEvent(*event);
    if (answer->isFailure()) {
        ZkConfigration::MessageBox(answerFailureText(*answer));
        return;
    }
    // Reading starts at row 1, so an answer of one row or none adds nothing. The map isn't emptied
    // first: codes from earlier answers stay, and a repeated code takes its last status.
    for (int32_t row = 1; row < answer->getRowCount(); ++row) {
        answer->locateRow(row);
        _codeAndStatueDic[text(answer->getFundCode())] = answer->getStringValue("ofcash_status");
    }
    pf::Value::Dictionary statuses;
    for (const auto& [code, status] : _codeAndStatueDic) statuses[code] = pf::Value(status);
    // The statuses are stored before the list is started, so that they are in place while it
    // loads.
    ZkConfigration::writeRtMemoryWithKey_WithValue(kStatusKey, pf::Value(statuses));
    if (!_topTableView->isHidden()) _topTableView->componentDidDisplay();
}

void ZkElectronicContractSignPage::responseForAgree(const std::shared_ptr<ZkNetEvent>& event) {
    auto answer = ZkTradeEContractsSignPacket::initWithEvent(*event);
    if (answer->isFailure()) {
        ZkConfigration::MessageBox(answerFailureText(*answer));
        return;
    }
    ZkConfigration::MessageBox(submittedText("签署请求已提交", firstRowSerial(*answer)));
    // Asking the statuses again also reloads the list, through their answer. The reset then clears
    // the ticks, so another signing needs the documents ticked anew.
    sendElectornicContractsQuery();
    _reset();
}

void ZkElectronicContractSignPage::responseTradeRiskLevel(
    const std::shared_ptr<ZkNetEvent>& event) {
    ZkFundTradeRiskPacket answer(*event);
    if (answer.isFailure()) {
        ZkConfigration::MessageBox(answerFailureText(answer) + "\n" +
                                   ZkFundOrderPage::kRiskCheckFailed);
        return;
    }
    const ZkText flag = answer.getEnableFlag();
    // Only a clear verdict lets the signing go.
    if (!flag || flag->empty()) {
        ZkConfigration::MessageBox(ZkFundOrderPage::kRiskCheckFailed);
        return;
    }
    std::string message = answer.getErrorInfo();
    if (message.empty()) message = ZkFundOrderPage::kExceedRisk;
    // A flag of "0" shows the alert, and the signing goes on only if the customer accepts there.
    // Another non-empty flag, such as "1", signs at once and the message goes unused.
    if (*flag == "0")
        _exceedTradeRiskAlert(message);
    else
        sendAgree();
}

void ZkElectronicContractSignPage::_exceedTradeRiskAlert(const std::string& message) {
    riskAlerts_->showMismatch(message);
}

// --- The list and the documents ------------------------------------------------------------------

void ZkElectronicContractSignPage::buttonClickedWithRow_atRow_keyValues(
    ZkTradeCommonTableView& table, int32_t, const std::array<ZkTableRowColumns, 2>&) {
    // This only hides the panels. The fund fields and documents of the last contract remain until
    // getContent_keyValues replaces them.
    if (&table != _topTableView.get()) return;
    _detailView->setHidden(true);
    _bottomRightView->setHidden(true);
}

void ZkElectronicContractSignPage::getContent_keyValues(
    const std::map<std::string, std::string>& contract,
    const std::array<ZkTableRowColumns, 2>& keyValues) {
    // A column the contract lacks becomes an empty text; an empty fund code later stops _submit.
    auto at = [&](const char* name) {
        auto it = contract.find(name);
        return it == contract.end() ? std::string() : it->second;
    };
    _fundCode = at("fund_code");
    _fundName = at("fund_name");
    _fundCompany = at("fund_company");
    _fundType = at("ofund_type");
    pf::Value::Array pair;
    for (const auto& map : keyValues) {
        pf::Value::Dictionary d;
        for (const auto& [k, v] : map) d[k] = pf::Value(v);
        pair.push_back(pf::Value(d));
    }
    _detailView->setKeyValues(pf::Value(pair));
    _detailView->reloadData();
    // Ticks given for the former contract must not count for the new one, so the button is turned
    // off before the documents are exchanged.
    _reset();
    const std::string docs = configText(_fundType == "m" ? kKeyCashDocs : kKeyDocs);
    // Items have to leave the scroll view before the array lets go of them, or the old documents
    // would stay on screen.
    for (const auto& item : _itemArray) item->removeFromSuperview();
    _itemArray.clear();
    auto self = std::dynamic_pointer_cast<ReadButtonClickDelegate>(
        static_cast<pf::View*>(this)->shared_from_this());
    bool badCode = false;
    // The setting is a list of "title|link" parts. From "A|u1;B;" come item A with link u1 and
    // item B with no link, and the empty part after the last semicolon is skipped. Only the first
    // bar divides, so a later one belongs to the link.
    for (const std::string& part : pf::text::split(docs, ";")) {
        if (part.empty()) continue;
        const size_t bar = part.find('|');
        auto item = ZkBookReadItem::init();
        item->setDelegate(self);
        item->setContent(part.substr(0, bar));
        item->setOldReadButtonUrl(bar == std::string::npos ? std::string() : part.substr(bar + 1));
        _itemArray.push_back(item);
        _bottomRightView->addSubview(item);
    }
    _layout();
    for (const auto& item : _itemArray) {
        // The link is always worked out from the configured one, kept in oldReadButtonUrl, and the
        // chosen fund code. One item without a result is enough to drop the whole set below.
        auto link = ZkBookReadItem::linkForCode(item->oldReadButtonUrl(), _fundCode);
        if (!link) badCode = true;
        item->setReadButtonUrl(link.value_or(""));
    }
    // A code that cannot go into a link opens no document, and no contract is signed unread.
    if (badCode) {
        for (const auto& item : _itemArray) item->removeFromSuperview();
        _itemArray.clear();
        _layout();
        ZkConfigration::MessageBox(kBadCode);
    }
    // The panels appear even if the documents were dropped: the details can be read, but there is
    // nothing left to tick.
    _detailView->setHidden(false);
    _bottomRightView->setHidden(false);
}

void ZkElectronicContractSignPage::checked(ZkBookReadItem&) {
    size_t count = 0;
    for (const auto& item : _itemArray)
        if (item->check()->isChecked()) ++count;
    // The test for an empty list matters: with no documents, 0 of 0 ticked would otherwise turn
    // the button on.
    _confirmButton->setEnabled(!_itemArray.empty() && count == _itemArray.size());
}

void ZkElectronicContractSignPage::_reset() {
    for (const auto& item : _itemArray) item->check()->setIsChecked(false);
    // The button is turned off here directly, so the result doesn't depend on whether unticking an
    // item calls checked(). The chosen contract itself is kept.
    _confirmButton->setEnabled(false);
}

// --- Signing and the risk check ------------------------------------------------------------------

void ZkElectronicContractSignPage::_submit() {
    // A confirmation that still exists blocks a second one, and without a fund code there is no
    // contract to confirm.
    if (confirmAlert_.lock() || _fundCode.empty()) return;
    std::string message = "基金代码:" + _fundCode + "\n基金名称:" + _fundName;
    if (riskCheckOn())
        message += "\n客户风险等级:" + text(helper()->fundRiskmodel()->clientRisklevelName());
    auto alert = riskAlerts_->make("确认", message, "确定", {"取消"});
    confirmAlert_ = alert;
    riskAlerts_->show(alert);
}

void ZkElectronicContractSignPage::systemDefalutFundRisk() {
    riskAlerts_->showNeverAssessed();
}

void ZkElectronicContractSignPage::continueCustomFundRisk() {
    riskAlerts_->showExpired();
}

void ZkElectronicContractSignPage::willPresentAlertView(pf::AlertView& alert) {
    ZkConfigration::formatMessageContent_startX(&alert, 20);
}

void ZkElectronicContractSignPage::alertView_didDismissWithButtonIndex(pf::AlertView& alert,
                                                                       int index) {
    // A declined mismatch leaves the chosen contract as it is.
    const auto reset = [this] { _reset(); };
    // The risk alerts get the first look, and true means the alert was theirs. The first two
    // actions clear the ticks, the empty one does nothing on a declined mismatch, and the last
    // signs after an accepted one.
    if (riskAlerts_->dismissed(alert, index, {reset, reset, {}, [this] { sendAgree(); }})) return;
    if (confirmAlert_.lock().get() != &alert) return;
    // Forgotten before anything is sent, so that _submit can open a new confirmation even while
    // the old alert object lives on.
    confirmAlert_.reset();
    // Button 0 is the confirming one. Cancelling keeps the ticks, so the customer can agree again
    // without rereading.
    if (index != 0) return;
    // With the check on, nothing is signed here: responseTradeRiskLevel decides when the verdict
    // arrives.
    if (riskCheckOn())
        FundTradeRiskQuery_businessFlag(_fundCode, "");
    else
        sendAgree();
}
