#pragma once

// What the single-bank pages share: the page with the bank and fund password rows under the
// bank selector, and the asking for and keeping of the bank accounts. Main thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "config/ZkConfigration.h"
#include "frame/ZkViewPage.h"
#include "net/ZkNetEvent.h"
#include "platform/base/Value.h"
#include "platform/ui/TextField.h"
#include "trade/bank/ZkBankKinds.h"
#include "trade/session/ZkTradeConfigration.h"
#include "trade/session/ZkUserTradeInfoModels.h"

namespace pf {
class Button;
class ImageView;
class Label;
}  // namespace pf

// The balance and transfer pages stand on it: a content view of 635 points with the selector on
// top, the bank and fund password rows the bank's rule asks for, the background of the bottom row
// and the submit button, which a waiting hint covers until the bank data has come.
class ZkBankPasswordPage : public ZkViewPage, public pf::TextFieldDelegate {
public:
    static constexpr int kHintTag = 100;

    void layoutSubviews() override;

    static bool shouldDisplay_withIndex(const std::string& rule, size_t index) {
        return zkbank::shouldDisplay(rule, index);
    }
    void _lockSubmitButton();

    const std::shared_ptr<pf::View>& contentView() const { return _contentView; }
    const std::shared_ptr<pf::TextField>& bankPwdField() const { return _bankPwdField; }
    const std::shared_ptr<pf::TextField>& fundPwdField() const { return _fundPwdField; }
    const std::shared_ptr<pf::Button>& confirmButton() const { return _confirmBtn; }
    bool bankPasswordShowFlag() const { return _bankPasswordShowFlag; }
    bool fundPasswordShowFlag() const { return _fundPasswordShowFlag; }

protected:
    // `fieldReturnKey` is the return key the password fields are made with.
    explicit ZkBankPasswordPage(pf::ReturnKeyType fieldReturnKey);

    std::shared_ptr<pf::Label> _generateHintLabel(const pf::Rect& frame, const std::string& text);
    std::shared_ptr<pf::ImageView> _generateCellImageView(const pf::Rect& frame,
                                                          const std::string& image);
    std::shared_ptr<pf::TextField> _generalTextField(const pf::Rect& frame,
                                                     const std::string& placeholder);
    // Makes the content view with the selector on top, the two password rows (the fund row
    // hidden) and the bottom row's background.
    void createContent(const std::shared_ptr<pf::View>& selector);
    // Shows the password rows of the flags from under the selector down; gives the y below them.
    double layoutPasswordRows();
    // Keeps the waiting hint on the button and fits the content's height to a button at `y`.
    void fitContentBelow(double y);
    void removeWaitingHint();
    // The first shown password row left empty, told as the user is told; none when both are typed.
    std::optional<std::string> passwordProblem() const;
    // The rule of a bank account as the last bank answer gave it; the default rule when none did.
    static std::string ruleOfAccount(const std::string& account);

    std::shared_ptr<pf::View> _contentView;
    std::shared_ptr<pf::ImageView> _bankCellImageView, _fundCellImageView, _amountCellImageView;
    std::shared_ptr<pf::Label> _bankPwdLabel, _fundPwdLabel;
    std::shared_ptr<pf::TextField> _bankPwdField, _fundPwdField;
    std::shared_ptr<pf::Button> _confirmBtn;
    bool _bankPasswordShowFlag = false;
    bool _fundPasswordShowFlag = false;

private:
    pf::ReturnKeyType fieldReturnKey_;
};

namespace zkbank {

// The bank account query of the logged-in user, every bank and currency.
template <class Kind>
std::shared_ptr<ZkNetEvent> bankAccountQueryEvent(int32_t senderId) {
    auto query = Kind::AccountQuery::init();
    if (auto model = ZkTradeConfigration::sharedManager()->usermodels()) {
        model->setLoginInfoToPacket(*query);
    }
    query->setMoneyType(std::string());
    query->setBankNo(std::string());
    auto event = ZkNetEvent::initWithPacketObject(query.get());
    event->setSenderId(senderId);
    return event;
}

// Reads a bank account answer and keeps its banks, currencies and rules in the session; gives the
// bank list, or none (after telling the user) when the counter answered with an error.
template <class Kind>
std::optional<pf::Value::Array> takeBankAccounts(const ZkNetEvent& event) {
    auto answer = Kind::AccountQuery::initWithEvent(event);
    if (answer->getErrorNO() != 0) {
        ZkConfigration::MessageBox(answer->getErrorInfo());
        return std::nullopt;
    }
    BankData data = readBankAccounts<Kind>(*answer);
    if (auto model = ZkTradeConfigration::sharedManager()->usermodels()) {
        model->setBankInfoArray(data.banks);
        model->setBankToMoneyDic(data.bankToMoney);
        model->setBankPasswordRequireArray({pf::Value(data.rules)});
    }
    return std::move(data.banks);
}

}  // namespace zkbank
