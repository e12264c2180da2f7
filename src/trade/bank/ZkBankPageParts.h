#pragma once

// The pieces the single-bank pages build alike: the rows of the content view, the waiting hint on
// the submit button, the centring of the content, and the asking for and keeping of the bank
// accounts. Main thread only.

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>

#include "config/ZkConfigration.h"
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
class View;
}  // namespace pf

namespace zkbank {

// A caption of the content: clear, 14 points.
std::shared_ptr<pf::Label> addHintLabel(pf::View& content, const pf::Rect& frame,
                                        const std::string& text);
// A row's background image.
std::shared_ptr<pf::ImageView> addCellImageView(pf::View& content, const pf::Rect& frame,
                                                const std::string& image);
// A hidden-text field for digits, 14 points, with its clear button while editing.
std::shared_ptr<pf::TextField> addPasswordField(pf::View& content, const pf::Rect& frame,
                                                const std::string& placeholder,
                                                pf::ReturnKeyType returnKey);

// Disables the submit button and covers it with the waiting hint tagged `tag` (once).
void lockSubmit(pf::View& content, pf::Button& submit, int tag);
// Takes the waiting hint off again; the button's state is the page's to set.
void removeWaitingHint(pf::View& content, int tag);

// Centres the content horizontally, 20 points from the top, once the page has a size.
void centreContent(const pf::Size& pageSize, pf::View& content);

// One password row: its background, caption and field, shown or hidden together.
struct PasswordRow {
    bool shown;
    const std::shared_ptr<pf::ImageView>& background;
    const std::shared_ptr<pf::Label>& caption;
    const std::shared_ptr<pf::TextField>& field;
};
// Lays out the shown rows from `y` down, 45 points each; gives the y below the last.
double layoutPasswordRows(double y, std::initializer_list<PasswordRow> rows);

// The rule of a bank account as the last bank answer gave it; the default rule when none did.
std::string ruleOfAccount(const std::string& account);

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
