/*
 * Lists the secondary fund accounts with their collectable money and moves the ticked ones into
 * the main account, one transfer at a time. Each display asks for the accounts; the answer fills
 * the list, and the confirm button copies the ticked rows into toCollect_ for an alert to show. A
 * yes moves them to queue_, from which sendNext takes one part, and the end of that part in
 * partEnded decides whether the next goes out. Outcomes gather in flags that collectionEnded turns
 * into a single message and at most one reload.
 */
#include "trade/bank/ZkMultiBankToMainBankPage.h"

#include "config/ZkConfigration.h"
#include "frame/ZkComponentFactory.h"
#include "net/ZkNetEvent.h"
#include "platform/base/Text.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "trade/bank/ZkBankAlertRelay.h"
#include "trade/bank/ZkBankRule.h"
#include "trade/bank/ZkMultiBankParts.h"
#include "trade/packets/ZkBankMultiAccountPackets.h"
#include "trade/session/ZkTradeConfigration.h"
#include "trade/session/ZkUserTradeInfoModels.h"

namespace {

constexpr double kRowHeight = 45;
constexpr int kConfirmTag = 7103;

// Returns a reference, so the text has to be used or copied while the record lives.
const std::string& textOf(const pf::Value& record, const char* key) {
    return record.get(key).asText();
}

std::shared_ptr<pf::Label> fittingLabel(const pf::Rect& frame) {
    auto label = pf::Label::withFrame(frame);
    label->setBackgroundColor(pf::Color::clear());
    label->setAdjustsFontSizeToFitWidth(true);
    label->setUserInteractionEnabled(false);
    return label;
}

}  // namespace

// ---- the row

ZkMultibankChoiceCell::ZkMultibankChoiceCell(const pf::Rect& frame)
    : pf::TableViewCell(pf::TableViewCellStyle::Default, "ZkMultibankChoiceCell") {
    setFrame(frame);
    setBackgroundColor(pf::Color::clear());
    _checkbox = ZkCheckBoxWidgets::initWithFrame_onrepeatclick({20, 8, 30, 30}, true);
    _name = fittingLabel({50, 8, 80, 30});
    _money = fittingLabel({130, 8, 100, 30});
    _money->setTextAlignment(pf::TextAlignment::Right);
    _moneyType = fittingLabel({250, 8, 50, 30});
    for (const std::shared_ptr<pf::View>& v :
         std::initializer_list<std::shared_ptr<pf::View>>{_checkbox, _name, _money, _moneyType}) {
        addSubview(v);
    }
}

// checkbox() hands the box out shared, so it can outlive the row and is left without a delegate.
ZkMultibankChoiceCell::~ZkMultibankChoiceCell() {
    _checkbox->setDeletegate({});
}

// Makes the row and then links its box. The link needs a shared pointer to the row, which does not
// exist inside the constructor; a row made without init would not hear the box's clicks.
std::shared_ptr<ZkMultibankChoiceCell> ZkMultibankChoiceCell::init() {
    auto cell = std::make_shared<ZkMultibankChoiceCell>();
    cell->_checkbox->setDeletegate(std::weak_ptr<ZkCheckBoxWidgetsDelegate>(cell));
    return cell;
}

// Compares text, not figures: an empty text and exactly "0" count as nothing. A text such as
// "0.00" can still be ticked here, and confirmButtonPressed leaves it out when it parses the
// figure.
bool ZkMultibankChoiceCell::collectable() const {
    const std::string& amount = textOf(_data, "collectBalance");
    return !amount.empty() && amount != "0";
}

// Shows what setData stored, so it has to run after it.
void ZkMultibankChoiceCell::refresh() {
    _name->setText(textOf(_data, "name"));
    _money->setText(textOf(_data, "collectBalance"));
    _checkbox->setHidden(!collectable());
    const std::string name = zkbank::moneyNameOfNumber(textOf(_data, "moneyType"));
    // A currency number without a known name leaves the label as it was.
    if (!name.empty()) _moneyType->setText(name);
}

void ZkMultibankChoiceCell::setSelectedState(bool selected) {
    if (selected && !collectable()) return;
    // Box and flag change together: the user sees the one, and confirmButtonPressed reads the
    // other.
    _checkbox->setIsChecked(selected);
    _isClicked = selected;
}

void ZkMultibankChoiceCell::onCheckBoxClick(ZkCheckBoxWidgets& checkBox) {
    _isClicked = checkBox.isChecked();
}

// ---- the page

ZkMultiBankToMainBankPage::ZkMultiBankToMainBankPage() : ZkViewPage(pf::Rect{}) {
    setBackgroundColor(ZkConfigration::uiColorFromString("#E7E7E7FF"));
    _bankListView = std::make_shared<pf::ScrollView>(pf::Rect{55, 30, 635, 220});
    _bankListView->setBackgroundColor(ZkConfigration::uiColorFromString("#E7E7E7FF"));
    addSubview(_bankListView);
    _checkboxAll = ZkCheckBoxWidgets::initWithFrame({75, 270, 80, 20});
    _checkboxAll->setTitle_forState("全选", pf::ControlStateNormal);
    _checkboxAll->setTitleColor_forState(pf::Color::black(), pf::ControlStateNormal);
    addSubview(_checkboxAll);
    _confirmButton = pf::Button::buttonWithType(pf::ButtonType::Custom);
    _confirmButton->setFrame({55, 300, 635, 40});
    _confirmButton->setBackgroundImage_forState(ZkConfigration::getImgFile("trade/btn_huiji"),
                                                pf::ControlStateNormal);
    _confirmButton->setIdentifier("multiBankCollect");
    addSubview(_confirmButton);
}

ZkMultiBankToMainBankPage::~ZkMultiBankToMainBankPage() {
    _checkboxAll->setDeletegate({});
}

// The buttons and the alert relay need a weak pointer to the page, so the wiring waits until
// make_shared has finished.
std::shared_ptr<ZkMultiBankToMainBankPage> ZkMultiBankToMainBankPage::init() {
    auto page = std::make_shared<ZkMultiBankToMainBankPage>();
    page->setUp();
    return page;
}

// The callbacks get a weak pointer: the page owns the buttons and the relay, and a shared one
// would make a cycle that keeps the page alive.
void ZkMultiBankToMainBankPage::setUp() {
    auto self = std::static_pointer_cast<ZkMultiBankToMainBankPage>(shared_from_this());
    std::weak_ptr<ZkMultiBankToMainBankPage> weak = self;
    // The box has toggled itself by the time its action comes after this one.
    zkbank::onTap(_checkboxAll, weak, &ZkMultiBankToMainBankPage::selectAllBank);
    zkbank::onTap(_confirmButton, weak, &ZkMultiBankToMainBankPage::confirmButtonPressed);
    alertRelay_ = std::make_shared<AlertRelay>(weak);
}

// Each display loads the list anew, so earlier ticks are gone with their rows.
void ZkMultiBankToMainBankPage::componentWillDisplay() {
    _confirmButton->setEnabled(true);
    requestFundInfo();
}

void ZkMultiBankToMainBankPage::componentDidDisappear() {
    // The transfer out is told by a notice once it ends, naming the ones that were not sent.
    if (desk_.pending() && !queue_.empty()) {
        // Has to come before the queue is cleared. With three parts and the first one out, two are
        // left and the title ends in "，其余2笔未发出".
        desk_.retitle(titleOf(out_) +
                      pf::text::format("，其余%d笔未发出", static_cast<int>(queue_.size())));
    }
    // With the queue empty, the end of the transfer still out cannot start another.
    queue_.clear();
    desk_.leave();
}

// Empties the list before asking. Until the answer is in, confirmButtonPressed finds no accounts
// and does nothing.
void ZkMultiBankToMainBankPage::requestFundInfo() {
    _mainBankArray.clear();
    _bankArray.clear();
    // Walks a copy of the list, because each removal takes a view out of the original.
    for (const auto& view : std::vector<std::shared_ptr<pf::View>>(_bankListView->subviews())) {
        view->removeFromSuperview();
    }
    auto event = zkbank::fundInfoQueryEvent("");
    // Kept before the request goes out, so that onNetResponse can match the answer whenever it
    // comes.
    _requestFundInfoEventId = event->getEventID();
    sendRequest_Delegate(event);
}

// Sorts the answer's rows: main accounts are kept as plain records, the others become list rows. A
// refused answer has been told by readAnswerRows and leaves the list empty.
void ZkMultiBankToMainBankPage::receiveFundInfo(const std::shared_ptr<ZkNetEvent>& event) {
    const bool read = zkbank::readAnswerRows<ZkBankMultiAccountFundInfoQuery>(
        *event, [&](ZkBankMultiAccountFundInfoQuery& answer) {
            pf::Value::Dictionary record;
            record["name"] = answer.getBankName().value_or("");
            record["bankNo"] = answer.getBankNo().value_or("");
            record["fundAccount"] = answer.getFundAccount().value_or("");
            record["mainFlag"] = answer.getMainFlag().value_or("");
            record["moneyType"] = answer.getMoneyType().value_or("");
            record["currentBalance"] = answer.getCurrentBalance().value_or("");
            record["enableBalance"] = answer.getEnableBalance().value_or("");
            record["collectBalance"] = answer.getCollectBalance().value_or("");
            record["fetchBalance"] = answer.getFetchBalance().value_or("");
            // Tests a copy, since the record itself is moved away in either branch. The return
            // below ends this row only; the reading goes on with the next.
            if (textOf(pf::Value(record), "mainFlag") == "1") {
                _mainBankArray.emplace_back(std::move(record));
                return;
            }
            auto cell = ZkMultibankChoiceCell::init();
            cell->setData(pf::Value(std::move(record)));
            _bankArray.push_back(cell);
        });
    if (!read) return;
    createBankListView();
}

// Lays out the rows of _bankArray from the top. The list view has to be empty before, which
// requestFundInfo sees to.
void ZkMultiBankToMainBankPage::createBankListView() {
    if (_bankArray.empty()) return;
    const size_t count = _bankArray.size();
    for (size_t i = 0; i < count; ++i) {
        // A single row is tested first, as it would otherwise count as the top one. Three rows get
        // top, center and bottom.
        const char* image = count == 1       ? "trade/table_cell_only_one"
                            : i == 0         ? "trade/table_cell_top"
                            : i == count - 1 ? "trade/table_cell_bottom"
                                             : "trade/table_cell_center";
        // Row i starts at 45 * i. Four rows take 180 of the 220 points on show; a fifth brings the
        // content to 225 and makes it scroll.
        const pf::Rect frame{0, kRowHeight * static_cast<double>(i), 635, kRowHeight};
        auto background = pf::ImageView::withFrame(frame);
        background->setImage(ZkConfigration::getImgFile(image));
        _bankListView->addSubview(background);
        _bankArray[i]->setFrame(frame);
        _bankArray[i]->refresh();
        // Added after its background, so that the row lies above the image.
        _bankListView->addSubview(_bankArray[i]);
    }
    // More rows than the area shows scroll.
    _bankListView->setContentSize({635, kRowHeight * static_cast<double>(count)});
}

// Rows with nothing to collect stay unticked even when all are asked for, as setSelectedState
// refuses them.
void ZkMultiBankToMainBankPage::selectAllBank() {
    const bool all = _checkboxAll->isChecked();
    for (const auto& cell : _bankArray) cell->setSelectedState(all);
}

// Turns the ticked rows into parts and shows them for confirmation; nothing is sent from here.
void ZkMultiBankToMainBankPage::confirmButtonPressed() {
    if (desk_.busy()) return;
    // Without a main account there is nowhere to collect to.
    if (_mainBankArray.empty() || _bankArray.empty()) return;
    toCollect_.clear();
    // The first main account of the answer is the destination of all parts.
    const std::string main = textOf(_mainBankArray.front(), "fundAccount");
    std::string listing;
    for (const auto& cell : _bankArray) {
        if (!cell->isClicked()) continue;
        const auto amount = zkbank::parseFigure(textOf(cell->data(), "collectBalance"));
        // An amount that does not parse, or is not above zero, is left out even if its row is
        // ticked.
        if (!amount || *amount <= 0) continue;
        // The texts are copied, so a reload while the alert is up cannot change what the user
        // agreed to. The shared cell stays alive for the unticking even if the list has dropped
        // it.
        toCollect_.push_back({cell, textOf(cell->data(), "fundAccount"),
                              textOf(cell->data(), "moneyType"),
                              textOf(cell->data(), "collectBalance"), main});
        listing += textOf(cell->data(), "name") + " " + textOf(cell->data(), "fundAccount") + ": " +
                   textOf(cell->data(), "collectBalance") + " " +
                   zkbank::moneyNameOfNumber(textOf(cell->data(), "moneyType")) + "\n";
    }
    if (toCollect_.empty()) {
        // Has no delegate: closing this alert starts nothing.
        pf::AlertView::initWithTitle_message_delegate_cancelButtonTitle_otherButtonTitles(
            "提示", kNothingTicked, {}, "确定", {})
            ->show();
        return;
    }
    // Nothing moves before the user has seen what will.
    auto confirm =
        pf::AlertView::initWithTitle_message_delegate_cancelButtonTitle_otherButtonTitles(
            "确认归集", listing + "归集到主资金账号" + main, alertRelay_, "取消", {"确定"});
    confirm->setTag(kConfirmTag);
    confirm->show();
}

void ZkMultiBankToMainBankPage::alertView_didDismissWithButtonIndex(pf::AlertView& alert,
                                                                    int buttonIndex) {
    if (alert.tag() != kConfirmTag) return;
    // The answer is told by the button's title, not its index. Anything but "确定" drops the listed
    // parts.
    if (alert.buttonTitleAtIndex(buttonIndex) != "确定") {
        toCollect_.clear();
        return;
    }
    sendCollection();
}

std::string ZkMultiBankToMainBankPage::titleOf(const Part& part) {
    return "资金归集 " + part.fundAccount + " " + part.amount + " " +
           zkbank::moneyNameOfNumber(part.moneyType);
}

// Starts the collection the user has confirmed.
void ZkMultiBankToMainBankPage::sendCollection() {
    // Asked again, as a transfer may have started since the confirm button was pressed.
    if (desk_.busy()) return;
    if (toCollect_.empty()) return;
    // What the confirmation listed goes out, whatever the list shows by now.
    queue_.assign(toCollect_.begin(), toCollect_.end());
    // Emptied so that the same confirmation cannot be sent twice.
    toCollect_.clear();
    // The results of an earlier collection must not show up in this one's closing message.
    lastSerial_.clear();
    anyDone_ = false;
    listStale_ = false;
    // A row is collected once: it is unticked as its collection starts.
    for (const Part& part : queue_) part.cell->setSelectedState(false);
    _checkboxAll->setIsChecked(false);
    sendNext();
}

// Sends the front part of the queue, or ends the collection when none is left. It runs again from
// partEnded, so a part goes out only after the one before it has ended.
void ZkMultiBankToMainBankPage::sendNext() {
    if (queue_.empty()) return collectionEnded(0);
    // Copied before the pop: the title and the packet are built from it, and componentDidDisappear
    // names it while it is out.
    out_ = queue_.front();
    queue_.pop_front();
    auto packet = ZkBankMultiAccountTransferPacket::init();
    zkbank::stampLogin(*packet);
    packet->setMoneyType(out_.moneyType);
    packet->setOccurBalance(out_.amount);
    packet->setFundAccountS(out_.fundAccount);
    packet->setFundAccountD(out_.mainAccount);
    zkorder::OrderDesk::Order how;
    how.title = titleOf(out_);
    // The desk tells a refused or unknown part at once; the parts taken are told together, and
    // the list asked again once, when the collection ends.
    how.tellAccepted = [this](const zkorder::Outcome& outcome) {
        anyDone_ = true;
        // An accepted part without a number keeps the last number given before it.
        if (!outcome.entrustNo.empty()) lastSerial_ = outcome.entrustNo;
    };
    how.askAgain = [this] { listStale_ = true; };
    how.after = [this](const zkorder::Outcome& outcome) { partEnded(outcome.end); };
    desk_.send(ZkNetEvent::initWithPacketObject(packet.get()), std::move(how));
}

void ZkMultiBankToMainBankPage::partEnded(zkorder::End end) {
    // A refused part leaves the next account to be collected all the same. After a part whose
    // outcome is not known the rest wait for the user, who sees the list as the counter has it
    // now; after one that could not go, or an ended session, nothing more goes either.
    if (end == zkorder::End::Accepted || end == zkorder::End::Refused) return sendNext();
    // Counted before the clearing. If the second of four parts ends with an unknown outcome, two
    // are reported as not sent.
    const size_t notSent = queue_.size();
    queue_.clear();
    // The login page comes back over the page.
    if (end == zkorder::End::SessionEnded) return;
    collectionEnded(notSent);
}

// Closes the collection with one message, made of up to two lines, and reloads the list if a part
// asked for it.
void ZkMultiBankToMainBankPage::collectionEnded(size_t notSent) {
    const zkorder::Texts& texts = zkbank::kCollectionPart.texts;
    std::string told;
    // Accepted parts are told with the last number if there was one, and with the plain text
    // otherwise.
    if (anyDone_) told = lastSerial_.empty() ? texts.submitted : texts.submittedNo + lastSerial_;
    if (notSent > 0) {
        if (!told.empty()) told += "\n";
        told += pf::text::format("资金归集：其余%d笔未发出", static_cast<int>(notSent));
    }
    // Nothing is left to tell when no part was accepted and none was held back; the desk has
    // already told each refusal.
    if (!told.empty()) ZkConfigration::MessageBox(told);
    if (listStale_) requestFundInfo();
}

// Takes only the answer to the latest query. receiveFundInfo appends rows, so the late answer of
// an earlier query would list accounts twice.
bool ZkMultiBankToMainBankPage::onNetResponse(const std::shared_ptr<ZkNetEvent>& event) {
    // Transfers are answered to their own listener; the page asks only for the fund accounts.
    if (!event || event->getEventID() != _requestFundInfoEventId) return true;
    receiveFundInfo(event);
    return true;
}

namespace {
const ZkComponentClassRegistrar kRegistrar("ZkMultiBankToMainBankPage", "initWithNibName:bundle:",
                                           &ZkMultiBankToMainBankPage::initWithNibName_bundle);
}  // namespace
