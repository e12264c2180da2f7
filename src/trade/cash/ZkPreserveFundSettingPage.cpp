/*
 * Shows the reserved funds of the logged-in account and sends a new amount.
 * sendRequestForPreserveFund asks for the current setting, and onNetResponse passes the answer to
 * responseForQuery, which fills the labels. _confirm sends the amount through desk_, which holds
 * off a second one while busy and is given callbacks to clear the field and ask the setting again.
 * _initContentView has to run before the content is laid out, since the layout indexes the views
 * it creates.
 */
#include "trade/cash/ZkPreserveFundSettingPage.h"

#include <algorithm>
#include <cmath>
#include <regex>

#include "config/ZkConfigration.h"
#include "frame/ZkComponentFactory.h"
#include "net/ZkNetEvent.h"
#include "net/ZkNetworkController.h"
#include "platform/base/Text.h"
#include "trade/packets/ZkCashReservedPackets.h"
#include "trade/session/ZkTradeConfigration.h"
#include "trade/session/ZkTradeSessionStamp.h"
#include "trade/session/ZkUserTradeInfoModels.h"

namespace {

const ZkComponentClassRegistrar kRegistrar("ZkPreserveFundSettingPage", "initWithNibName:bundle:",
                                           &ZkPreserveFundSettingPage::initWithNibName_bundle);

// The fixed positions in setContentFrame add up to this width: the value column is 170 + 465 =
// 635, and the two buttons with their gaps are 27.5 + 280 + 20 + 280 + 27.5 = 635. Changing it
// means changing those numbers too.
constexpr double kContentWidth = 635;

// Strips spaces and tabs at both ends: "  50 " has its first other character at 2 and its last at
// 3, so two characters, "50", remain. Text of blanks alone becomes empty, which lets _confirm
// refuse it like an empty field.
std::string trimBlanks(const std::string& text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return "";
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

}  // namespace

std::shared_ptr<ZkPreserveFundSettingPage> ZkPreserveFundSettingPage::initWithFrame(
    const pf::Rect& frame) {
    auto page = std::make_shared<ZkPreserveFundSettingPage>();
    // Has to follow make_shared, because it calls shared_from_this, and precede setFrame, which
    // lays out the content only if it exists.
    page->_initContentView();
    page->setFrame(frame);
    return page;
}

void ZkPreserveFundSettingPage::_initContentView() {
    contentView_ = pf::ScrollView::withFrame({0, 0, kContentWidth, 248});
    contentView_->setScrollEnabled(false);
    contentView_->setBackgroundColor(pf::Color::clear());
    addSubview(contentView_);
    // Creates a label and adds it to the content at once; its frame stays empty until
    // setContentFrame gives it a place.
    auto label = [&](const std::string& text, const char* color) {
        auto l = pf::Label::withFrame({});
        l->setFont(ZkConfigration::systemFontOfSize(14));
        l->setBackgroundColor(pf::Color::clear());
        l->setTextAlignment(pf::TextAlignment::Left);
        l->setTextColor(ZkConfigration::uiColorFromString(color));
        l->setText(text);
        contentView_->addSubview(l);
        return l;
    };
    const char* images[] = {"trade/table_cell_top", "trade/table_cell_center",
                            "trade/table_cell_center", "trade/table_cell_bottom"};
    const char* titles[] = {"币种", "当前预留资金", "设置时间", "修改预留资金"};
    // One background and one caption for each of the four rows. setContentFrame reads both vectors
    // at indexes 0 to 3, so their length must match its loop. The background is added before its
    // caption so that the caption is drawn on top.
    for (int i = 0; i < 4; ++i) {
        auto background = pf::ImageView::withFrame({});
        background->setBackgroundColor(pf::Color::clear());
        background->setImage(ZkConfigration::getImgFile(images[i]));
        contentView_->addSubview(background);
        rowBackgrounds_.push_back(background);
        captions_.push_back(label(titles[i], "#373737"));
    }
    currencyLabel_ = label("", "#666666");
    amountLabel_ = label("", "#666666");
    timeLabel_ = label("", "#666666");
    amountField_ = pf::TextField::withFrame({});
    amountField_->setFont(pf::Font::systemFontOfSize(14));
    amountField_->setContentVerticalAlignment(pf::ControlContentVerticalAlignment::Center);
    amountField_->setClearButtonMode(pf::TextFieldViewMode::WhileEditing);
    amountField_->setKeyboardType(pf::KeyboardType::NumberPad);
    amountField_->setIdentifier("preserveAmount");
    amountField_->setDelegate(std::dynamic_pointer_cast<pf::TextFieldDelegate>(shared_from_this()));
    contentView_->addSubview(amountField_);
    std::weak_ptr<ZkPreserveFundSettingPage> weak =
        std::static_pointer_cast<ZkPreserveFundSettingPage>(shared_from_this());
    // Ties a button to a member function of the page. The inner handler copies the weak pointer
    // and the member pointer, so it stays valid after this function returns, and a press after the
    // page has gone does nothing.
    auto act = [&](const std::shared_ptr<pf::Button>& button,
                   void (ZkPreserveFundSettingPage::*action)()) {
        button->addTarget_action_forControlEvents(
            weak,
            [weak, action](pf::Control&, const pf::TouchEvent*) {
                if (auto page = weak.lock()) ((*page).*action)();
            },
            pf::ControlEventTouchUpInside);
        contentView_->addSubview(button);
    };
    currencyButton_ = pf::Button::buttonWithType(pf::ButtonType::Custom);
    currencyButton_->setImage_forState(ZkConfigration::getImgFile("trade/arrow_unselcect"),
                                       pf::ControlStateNormal);
    currencyButton_->setImage_forState(ZkConfigration::getImgFile("trade/arrow_selcect_01"),
                                       pf::ControlStateHighlighted);
    currencyButton_->setAlpha(0.4);
    act(currencyButton_, &ZkPreserveFundSettingPage::_typeArrowPressed);
    promptLabel_ = label("", "#373737");
    promptLabel_->setNumberOfLines(0);
    auto prompt = ZkConfigration::readConfigWithKey("econtract_prefund_prompt");
    // A missing setting, or one that is not text, counts as an empty prompt. The label is then
    // hidden, and setContentFrame gives it no space.
    const std::string promptText = prompt && prompt->isText() ? prompt->asText() : "";
    promptLabel_->setText(promptText);
    promptLabel_->setHidden(promptText.empty());
    confirmButton_ = pf::Button::buttonWithType(pf::ButtonType::Custom);
    confirmButton_->setTitle_forState("确定", pf::ControlStateNormal);
    confirmButton_->setBackgroundImage_forState(ZkConfigration::getImgFile("trade/btn_in"),
                                                pf::ControlStateNormal);
    confirmButton_->setIdentifier("preserveConfirm");
    act(confirmButton_, &ZkPreserveFundSettingPage::_confirm);
    resetButton_ = pf::Button::buttonWithType(pf::ButtonType::Custom);
    resetButton_->setTitle_forState("重置", pf::ControlStateNormal);
    resetButton_->setTitleColor_forState(pf::Color::black(), pf::ControlStateNormal);
    resetButton_->setBackgroundImage_forState(ZkConfigration::getImgFile("trade/btn_reset2"),
                                              pf::ControlStateNormal);
    act(resetButton_, &ZkPreserveFundSettingPage::_reset);
}

void ZkPreserveFundSettingPage::setFrame(const pf::Rect& frame) {
    ZkViewPage::setFrame(frame);
    // The base class may set a frame before the content exists, hence the check. The content gets
    // the same width whatever the page's size; layoutSubviews centres it later.
    if (contentView_) setContentFrame({0, 0, kContentWidth, 248});
}

// Places the rows from top to bottom and derives the height from them; the height passed in is not
// used. Without a prompt it is 4 * 45 + 40 = 220. A prompt 20 high adds 30, its own height plus a
// gap of 10, and makes it 250.
void ZkPreserveFundSettingPage::setContentFrame(const pf::Rect& frame) {
    const double w = frame.size.width;
    double y = 0;
    // The order matches the captions: currency, current amount, time, new amount.
    std::shared_ptr<pf::View> values[] = {currencyLabel_, amountLabel_, timeLabel_, amountField_};
    for (size_t i = 0; i < 4; ++i) {
        rowBackgrounds_[i]->setFrame({0, y, w, 44});
        captions_[i]->setFrame({20, y, 100, 44});
        values[i]->setFrame({170, y, 465, 44});
        // The currency button covers the whole first row, so a tap anywhere on it opens the list.
        if (i == 0) currencyButton_->setFrame({0, y + 1, w, 44});
        y += 45;
    }
    if (!promptLabel_->isHidden()) {
        const double h = std::ceil(promptLabel_->sizeThatFits({w - 20, 999}).height);
        promptLabel_->setFrame({10, y, w - 20, h});
        y += h + 10;
    }
    confirmButton_->setFrame({27.5, y, 280, 40});
    resetButton_->setFrame({327.5, y, 280, 40});
    y += 40;
    contentView_->setFrame({frame.origin.x, frame.origin.y, w, y});
}

void ZkPreserveFundSettingPage::layoutSubviews() {
    ZkViewPage::layoutSubviews();
    const pf::Size size = bounds().size;
    // Before the page has a size there is nothing to centre in, so the content keeps its frame.
    if (size.width == 0 || size.height == 0) return;
    const pf::Rect frame = contentView_->frame();
    // Centres the content on a whole pixel: in a page 1024 wide, (1024 - 635) / 2 = 194.5 becomes
    // 194. In a page narrower than the content the result would be negative, so it is held at 0
    // and the left edge stays visible.
    const double x = std::max(0.0, std::floor((size.width - frame.size.width) / 2));
    contentView_->setFrame({x, 20, frame.size.width, frame.size.height});
}

void ZkPreserveFundSettingPage::componentDidDisappear() {
    picker_.close();
    // A setting out still ends, told by a notice once the page is gone.
    desk_.leave();
    ZkNetworkController::removeNetworkListener(this);
}

// A titled request carries the "qt" mark; the query sets it, and responseForQuery steps over the
// title rows that come with such an answer.
bool ZkPreserveFundSettingPage::sendPacket(ZkTablePacket& packet, int32_t senderId, bool titled) {
    return zkcash::sendPacket(packet, senderId,
                              [this, titled](const std::shared_ptr<ZkNetEvent>& event) {
                                  if (titled)
                                      event->setResveredData_forKey(std::string("true"), "qt");
                                  return sendRequest_Delegate(event);
                              });
}

void ZkPreserveFundSettingPage::sendRequestForPreserveFund() {
    auto query = zktrade::stamped<ZkCashProductWithdrawQuery>();
    sendPacket(*query, kSenderQuery, true);
}

void ZkPreserveFundSettingPage::_confirm() {
    // While an earlier setting is still out, a further press is ignored, so one change is not sent
    // twice.
    if (desk_.busy()) return;
    // The trimmed copy is what gets checked and sent; the field keeps the text as typed.
    const std::string amount = trimBlanks(amountField_->text());
    if (amount.empty()) {
        ZkConfigration::MessageBox(kEmptyAmount);
        return;
    }
    // The amount goes with every counter type: without it the request sets nothing.
    auto packet = zktrade::stamped<ZkCashProductWithdrawPacket>();
    packet->setOfcashBalance(amount);
    zkorder::OrderDesk::Order how;
    how.title = "预留资金 " + amount;
    // The desk calls back only while it (a member) lives and the page is shown.
    how.clearForm = [this] { amountField_->setText(""); };
    // Asking again brings the labels up to date from the counter, so this page does not copy the
    // sent amount into them itself.
    how.askAgain = [this] { sendRequestForPreserveFund(); };
    zkcash::sendOnDesk(desk_, *packet, kSenderSet, kBusiness, std::move(how));
}

void ZkPreserveFundSettingPage::_reset() {
    amountField_->setText("");
    // Focus is taken only while the field is in a window; on a page not shown it is just emptied.
    if (amountField_->window()) amountField_->becomeFirstResponder();
}

void ZkPreserveFundSettingPage::_typeArrowPressed() {
    std::vector<std::string> names;
    for (const auto& c : currencies_) names.push_back(c.name);
    std::weak_ptr<ZkPreserveFundSettingPage> weak =
        std::static_pointer_cast<ZkPreserveFundSettingPage>(shared_from_this());
    picker_.open(*this, currencyButton_->frame(), names, chosenIndex_, [weak](int row) {
        auto page = weak.lock();
        // The names were copied when the list opened, so the row is checked against the currencies
        // held now. The cast also turns a negative row into a huge number, which fails the same
        // test.
        if (!page || static_cast<size_t>(row) >= page->currencies_.size()) return;
        page->chosenIndex_ = row;
        page->moneyType_ = page->currencies_[static_cast<size_t>(row)].keyId;
        page->currencyLabel_->setText(page->currencies_[static_cast<size_t>(row)].name);
    });
}

bool ZkPreserveFundSettingPage::onNetResponse(const std::shared_ptr<ZkNetEvent>& event) {
    if (!event) return true;
    // Failures are dealt with before the sender is looked at, so responseForQuery is not given a
    // failed answer to read.
    if (auto failure = zkcash::failureOf(*event)) {
        ZkConfigration::MessageBox(*failure);
        return false;
    }
    switch (event->getSenderId()) {
        case kSenderQuery:
            responseForQuery(event);
            break;
        default:
            break;
    }
    return true;
}

void ZkPreserveFundSettingPage::responseForQuery(const std::shared_ptr<ZkNetEvent>& event) {
    auto model = ZkTradeConfigration::sharedManager()->usermodels();
    const std::string account = model ? model->account().value_or("") : "";
    auto answer = ZkCashProductWithdrawQuery::initWithEvent(*event);
    // A titled answer carries its two title rows first; they name no account.
    answer->locateRow(0);
    bool found = false;
    while (answer->nextRow()) {
        // An unknown account is an empty string and must match nothing; otherwise a row without a
        // client id would be taken for the user's. The break leaves the answer on the matching
        // row, and the getters below read from there.
        if (answer->getClientId().value_or("") == account && !account.empty()) {
            found = true;
            break;
        }
    }
    // Without a row for this account the labels keep what they showed.
    if (!found) return;
    clientID_ = answer->getClientId().value_or("");
    moneyType_ = answer->getMoneyType().value_or("");
    ofcashBalance_ = answer->getOfcashBalance().value_or("");
    modifyDate_ = answer->getModifyDate().value_or("");
    const auto time = answer->getModifyTime();
    modifyTime_ = time.value_or("");
    currencyLabel_->setText(moneyType_);
    amountLabel_->setText(ofcashBalance_);
    std::string when = modifyDate_;
    // With both parts the label reads date, blank, time. A date without a time stands alone, and
    // without a date the time is shown by itself.
    if (!when.empty() && time) when += " " + modifyTime_;
    if (when.empty()) when = modifyTime_;
    timeLabel_->setText(when);
}

// Keeps the amount to digits with at most one point and two decimals. Quick checks on the present
// text come first, and the whole result is matched at the end. Returning false leaves the field as
// it is, apart from the leading zero, which is replaced here by hand.
bool ZkPreserveFundSettingPage::textField_shouldChangeCharactersInRange_replacementString(
    pf::TextField& field, pf::Range range, const std::string& replacement) {
    if (&field != amountField_.get()) return true;
    const std::string t = field.text();
    const auto d = t.find('.');
    const bool hasPoint = d != std::string::npos;
    const bool pointOutside = hasPoint && (d < range.location || d > range.location + range.length);
    const std::string allowed = pointOutside ? "0123456789" : "0123456789.";
    // A lone point has to be refused here, because the pattern at the end allows no digits before
    // the point and would let it pass.
    if (t.empty() && replacement == ".") return false;
    if (hasPoint && d > 0) {
        if (replacement == ".") return false;
        // Counts the point and what follows it, with the new text added. A digit typed after
        // "12.3" gives 4 + 1 - 2 = 3 and passes; after "12.34" it gives 5 + 1 - 2 = 4 and is
        // refused.
        if (t.size() + replacement.size() - d > 3) return false;
    }
    if (!t.empty() && t[0] == '0') {
        // Typing 5 after a single "0" should give "5", not "05". The field is set directly and
        // false returned, since true would insert the digit a second time. A point goes on to the
        // checks below, so "0." can be typed.
        if (t == "0" && replacement != "0" && replacement != "." && !replacement.empty()) {
            if (std::all_of(replacement.begin(), replacement.end(), ::isdigit))
                field.setText(replacement);
            return false;
        }
        if (!hasPoint && replacement == "0") return false;
    }
    // Looks at the first character only, which is enough for a single key; longer text is left to
    // the pattern below.
    if (!replacement.empty() && allowed.find(replacement[0]) == std::string::npos) return false;
    if (replacement.empty()) return true;
    // A pasted text is judged whole, as the field would hold it.
    static const std::regex whole(R"(^\d*(\.\d{0,2})?$)");
    // The range counts UTF-16 units, so the text is cut with the matching helpers and not by
    // bytes. Pasting "2.34" after "1" gives "12.34" and passes, while "2.345" gives "12.345" and
    // fails.
    const std::string after =
        pf::text::utf16Substring(t, 0, range.location) + replacement +
        pf::text::utf16Substring(t, range.location + range.length, pf::text::utf16Length(t));
    return std::regex_match(after, whole);
}
