/*
 * Runs one account's login against the securities or the margin counter and files the result in
 * the trade session. login() sets the running mark, builds the packet for _tradeType and keeps its
 * event id. onNetResponse accepts only that id and, for an answer without an error, lets takeOver
 * fill the session and the saved settings. Failures, time-outs and accepted answers all pass
 * through endLoginProcess, which clears the mark and the awaited id, so that a later answer is
 * dropped. Trade type and credentials must be set before login(), because the packet is built from
 * the fields there.
 */
#include "trade/frame/ZkAccountInfo.h"

#include <map>
#include <vector>

#include "config/ZkConfigration.h"
#include "net/ZkNetEvent.h"
#include "net/ZkNetworkController.h"
#include "platform/base/Exception.h"
#include "platform/base/Text.h"
#include "trade/packets/ZkMarginLoginOrderPackets.h"
#include "trade/packets/ZkStockOrderPackets.h"
#include "trade/session/ZkTradeConfigration.h"
#include "trade/session/ZkUserTradeInfoModels.h"

namespace {

// The loop variable is unsigned on purpose: where char is signed, bytes from 0x80 up would be
// negative and the comparison would never hold.
bool isAscii(const std::string& text) {
    for (unsigned char c : text)
        if (c >= 0x80) return false;
    return true;
}

// The columns of a login in the order the counter takes them.
template <class Login>
void fillLogin(Login& packet, const ZkAccountInfo::Text& station, const ZkAccountInfo::Text& mac,
               const ZkAccountInfo::Text& disk, const ZkAccountInfo::Text& account,
               const ZkAccountInfo::Text& password, const ZkAccountInfo::Text& inputContent,
               const ZkAccountInfo::Text& contentType) {
    // The three device columns are set only when they hold text; the columns after them are handed
    // over even when they have no value.
    if (station && !station->empty()) packet.setBaseStation(*station);
    if (mac && !mac->empty()) packet.setBaseMacaddr(*mac);
    if (disk && !disk->empty()) packet.setBaseDiskSerialId(*disk);
    packet.setAccountContent(account);
    packet.setPassword(password);
    packet.setOpEntrustWay(std::string("7"));
    packet.setInputContent(inputContent);
    packet.setContentType(contentType);
}

template <class Login>
void fillSafety(Login& packet, const ZkAccountInfo::Text& safety, const ZkAccountInfo::Text& dyn,
                const ZkAccountInfo::Text& comm) {
    // The safety kind decides for all three columns: without it neither password is passed on,
    // even if one was set.
    if (!safety) return;
    packet.setEntrustSafety(safety);
    packet.setDynPwd(dyn);
    packet.setCommPwd(comm);
}

// Each trade type keeps its own list of saved accounts. A type without a list gives null, which
// the caller has to check before using the key.
const char* savedListKey(int32_t tradeType) {
    switch (tradeType) {
        case ZkAccountInfo::kTradeTypeStock:
            return "trade_account_secu";
        case ZkAccountInfo::kTradeTypeFutures:
            return "trade_account_futs";
        case ZkAccountInfo::kTradeTypeMargin:
            return "trade_account_margin";
        default:
            return nullptr;
    }
}

}  // namespace

// Takes the object off the controller's listeners while its address is still valid, also when a
// login is still waiting.
ZkAccountInfo::~ZkAccountInfo() {
    ZkNetworkController::removeNetworkListener(static_cast<const ZkNetworkListener*>(this));
}

// Folds unknown numbers into securities, so a type of 7 is stored as 0 and the rest of the class
// meets only the three known types.
void ZkAccountInfo::setAccountTradeType(int32_t type) {
    _tradeType = type == kTradeTypeMargin    ? kTradeTypeMargin
                 : type == kTradeTypeFutures ? kTradeTypeFutures
                                             : kTradeTypeStock;
}

std::string ZkAccountInfo::tradeTypeWithType(int32_t type) {
    if (type == kTradeTypeMargin) return ZkTradeConfigration::kTradeTypeNameMargin;
    if (type == kTradeTypeFutures) return ZkTradeConfigration::kTradeTypeNameFutures;
    return ZkTradeConfigration::kTradeTypeNameStock;
}

bool ZkAccountInfo::isAccountLogining() {
    // Only the presence of the key counts, not the value stored under it.
    return ZkConfigration::readConfigWithKey(kKeyLogining).has_value();
}

// --- The login
// -------------------------------------------------------------------------------------

void ZkAccountInfo::login() {
    // From here on each way out has to reach endLoginProcess, or the mark would stay and
    // isAccountLogining would go on reporting a login. The state and error text of an earlier
    // attempt are reset with it.
    ZkConfigration::writeRtMemoryWithKey_WithValue(kKeyLogining, pf::Value(""));
    loginState_ = kLoginPending;
    _bNetProcessFinished = false;
    _errorInfo.clear();

    std::shared_ptr<ZkNetEvent> event;
    if (_tradeType == kTradeTypeStock) {
        auto packet = ZkSecuLoginPacket::init();
        fillLogin(*packet, _station, _macAddr, _diskSerialId, capitalAccount_, password_,
                  _accountType, _contentType);
        packet->setClientVer(_clientVer);
        fillSafety(*packet, entrust_safety_, _dynPwd, _commPwd);
        event = ZkNetEvent::initWithPacketObject(packet.get());
        // The sender id tells onNetResponse which counter answered, and so which packet class has
        // to read the answer.
        event->setSenderId(kSenderSecurities);
    } else if (_tradeType == kTradeTypeMargin) {
        auto packet = ZkMarginLoginPacket::init();
        fillLogin(*packet, _station, _macAddr, _diskSerialId, capitalAccount_, password_,
                  _accountType, _contentType);
        fillSafety(*packet, entrust_safety_, _dynPwd, _commPwd);
        event = ZkNetEvent::initWithPacketObject(packet.get());
        event->setSenderId(kSenderMargin);
    } else {
        // The futures counter's login lives with the futures pages.
        fail(kErrorNoLogin, kTextNoLogin);
        return;
    }

    // Stored before the request is sent, so that an answer can be matched from the first moment it
    // may arrive.
    pendingEventId_ = event->getEventID();
    auto self = std::dynamic_pointer_cast<ZkAccountInfo>(shared_from_this());
    if (!ZkNetworkController::sendRequest_Delegate(event, self)) {
        // Nothing went out, so nothing will answer: the wait must not go on for it.
        fail(kErrorNotSent, kTextNotSent);
    }
}

bool ZkAccountInfo::onNetResponse(const std::shared_ptr<ZkNetEvent>& event) {
    // After a time-out, or for a request this object did not send last, nothing is taken.
    if (!event || pendingEventId_ == 0 || event->getEventID() != pendingEventId_) return true;
    const int32_t sender = event->getSenderId();
    if (sender == kSenderSecurities || sender == kSenderMargin) {
        // takeOver can return false although the event's own error number is 0. It has then
        // already stored the refusal's number and text, and neither branch here overwrites them.
        if (event->getErrorNO() == 0 && takeOver(*event, sender == kSenderMargin)) {
            loginState_ = 0;
        } else if (event->getErrorNO() != 0) {
            loginState_ = event->getErrorNO();
            _errorInfo = event->getErrorInfo();
        }
    } else {
        loginState_ = event->getErrorNO();
        _errorInfo = event->getErrorInfo();
        // An answer without an error that carries no login's sender id is no login answer.
        if (loginState_ == 0) {
            loginState_ = ZkTradePacket::kErrorUnreadableAnswer;
            _errorInfo = ZkTradePacket::kUnreadableAnswerInfo;
        }
    }
    // Reached for success and failure alike, with the state and error text already final.
    endLoginProcess();
    return true;
}

bool ZkAccountInfo::takeOver(ZkNetEvent& event, bool margin) {
    std::shared_ptr<ZkTradePacket> answer;
    ZkText branch, client, loginTime, loginDate, userCode, sessionNo, param1, param2, param3;
    // A generic lambda, because the two login packets are different types that offer the same
    // getters. It lets both answers fill one set of variables for the model below.
    auto read = [&](auto& packet) {
        branch = packet.getBranchNo();
        client = packet.getClientId();
        loginTime = packet.getLoginTime();
        loginDate = packet.getLoginDate();
        userCode = packet.getUserCode();
        sessionNo = packet.getSessionNo();
        param1 = packet.getUserParam1();
        param2 = packet.getUserParam2();
        param3 = packet.getUserParam3();
    };
    if (margin) {
        auto packet = ZkMarginLoginPacket::initWithEvent(event);
        read(*packet);
        answer = packet;
    } else {
        auto packet = ZkSecuLoginPacket::initWithEvent(event);
        read(*packet);
        answer = packet;
    }
    // A refusal in the body (a wrong password, an unknown account) is no login.
    if (answer->isFailure()) {
        // The refusal is described by the packet, not by the event, so its number and text are
        // taken from there. Returning before the model is built leaves the session and the
        // settings untouched.
        loginState_ = answer->getErrorNO();
        _errorInfo = answer->getErrorInfo();
        return false;
    }

    const std::string typeName = tradeTypeWithType(_tradeType);
    auto model = ZkUserTradeInfoModels::init();
    model->setTradeType(typeName);
    model->setAccount(capitalAccount_);
    model->setPassword(password_);
    model->setBranchNo(branch);
    model->setClientID(client);
    model->setTelphone(_station);
    // The counter's separate time and date are joined as "date/h:mm:ss", the form that
    // ZkAccountInfoView::lastLoginText takes apart again.
    model->setLastLoginTime(_generateFormatTime_AndDate(loginTime, loginDate));
    model->setLoginstatus(true);
    model->setRemberAccount(_isRember);
    model->setUserCode(userCode);
    model->setSessionNo(sessionNo);
    model->setUserParam1(param1);
    model->setUserParam2(param2);
    model->setUserParam3(param3);

    auto session = ZkTradeConfigration::sharedManager();
    // The session files the login under its current trade type, which is now this account's.
    session->setCurrentTradeType(_tradeType);
    // The key has the same "name-account" form as the saved lists: a securities account 1001 is
    // filed as "普通交易-1001".
    session->setUserInfoModel_accountKey_isRember(
        model, pf::text::format("%s-%s", typeName.c_str(), capitalAccount_.value_or("").c_str()),
        _isRember);
    // Saved only once the login is accepted, so a refused account never reaches the saved list.
    // The stock account query comes last, when the session already holds the new model.
    _saveUserInformation();
    if (margin)
        session->sendMarginStockAccountRequest();
    else
        session->sendStockAccountRequest();
    return true;
}

// Ends a login that never got as far as waiting for an answer, with the caller's own error in
// place of the counter's.
void ZkAccountInfo::fail(int32_t errorNo, const std::string& errorInfo) {
    loginState_ = errorNo;
    _errorInfo = errorInfo;
    endLoginProcess();
}

void ZkAccountInfo::endLoginProcess() {
    ZkConfigration::removeRtMemoryWithKey(kKeyLogining);
    _bNetProcessFinished = true;
    // With 0 here onNetResponse drops whatever still comes in, including a late answer to this
    // login.
    pendingEventId_ = 0;
    ZkNetworkController::removeNetworkListener(static_cast<const ZkNetworkListener*>(this));
}

void ZkAccountInfo::timeOut() {
    // endLoginProcess leaves loginState_ and _errorInfo alone, so they can be set after it. The
    // throw has to stay last: whoever catches it finds the mark gone and the time-out recorded.
    endLoginProcess();
    loginState_ = kErrorTimeOut;
    _errorInfo = kTextTimeOut;
    throw pf::Exception("timeout", "login timeout");
}

// --- Formatting and saving
// -------------------------------------------------------------------------

std::string ZkAccountInfo::_generateFormatTime_AndDate(const Text& time, const Text& date) {
    std::string clock;
    // The text is cut by bytes, so other than ASCII is refused. The last four characters are
    // minutes and seconds, and what precedes them is the hour: "93015" gives "9:30:15" and
    // "142530" gives "14:25:30". Any other length leaves the clock empty, and the result ends in
    // the slash.
    if (time && isAscii(*time) && (time->size() == 5 || time->size() == 6)) {
        const size_t hours = time->size() - 4;
        clock = pf::text::format("%s:%s:%s", time->substr(0, hours).c_str(),
                                 time->substr(hours, 2).c_str(), time->substr(hours + 2).c_str());
    }
    return pf::text::format("%s/%s", date.value_or("").c_str(), clock.c_str());
}

std::string ZkAccountInfo::_formatAccountArrayInfo(const Text& list) const {
    const std::string name = tradeTypeWithType(_tradeType);
    const std::string account = capitalAccount_.value_or("");
    // With "普通交易-1001" saved, account 1002 gives "普通交易-1001,普通交易-1002"; with nothing saved the
    // entry stands alone, without a comma.
    if (list && !list->empty())
        return pf::text::format("%s,%s-%s", list->c_str(), name.c_str(), account.c_str());
    return pf::text::format("%s-%s", name.c_str(), account.c_str());
}

std::string ZkAccountInfo::changeSaveAccountInfo_rember(const Text& list, bool remember) const {
    // The well-formed entries by account, the last one of an account winning, in the order the
    // accounts first appear.
    std::map<std::string, std::string> entries;
    std::vector<std::string> order;
    for (const auto& raw : pf::text::split(list.value_or(""), ",")) {
        const std::string piece = pf::text::trim(raw);
        // Empty pieces are normal: a list rebuilt below ends in a comma, and appending to it puts
        // two commas in a row.
        if (piece.empty()) continue;
        const auto parts = pf::text::split(piece, "-");
        if (parts.size() < 2) continue;
        const std::string name = pf::text::trim(parts[0]);
        const std::string account = pf::text::trim(parts[1]);
        if (name.empty() || account.empty()) continue;
        // An account listed twice keeps its first place in the order but its last text.
        if (!entries.count(account)) order.push_back(account);
        entries[account] = piece;
    }
    const std::string account = capitalAccount_.value_or("");
    // An account not yet listed is appended or, when it is not to be remembered, leaves the list
    // as it was.
    if (!entries.count(account))
        return remember ? _formatAccountArrayInfo(list) : list.value_or("");
    if (remember) return list.value_or("");
    // Dropping 1001 from "普通交易-1001,普通交易-1002" gives "普通交易-1002,", and dropping the only entry
    // gives an empty list. Malformed and duplicate entries are lost here as well, since only what
    // was collected above is written back.
    std::string rebuilt;
    for (const auto& key : order) {
        if (key == account) continue;
        rebuilt = pf::text::format("%s%s,", rebuilt.c_str(), entries[key].c_str());
    }
    return rebuilt;
}

void ZkAccountInfo::_saveUserInformation() {
    if (_isRember) {
        ZkConfigration::writeConfigWithKey_WithValue("remember_account", pf::Value("1"));
        ZkConfigration::writeConfigWithKey_WithValue("trade_select_type",
                                                     pf::Value(tradeTypeWithType(_tradeType)));
        ZkConfigration::writeConfigWithKey_WithValue("account_type",
                                                     pf::Value(_accountType.value_or("")));
        ZkConfigration::writeConfigWithKey_WithValue("account_select",
                                                     pf::Value(capitalAccount_.value_or("")));
    } else {
        // Only the flag is cleared; the type and account settings of the last remembered login
        // stay as they were.
        ZkConfigration::writeConfigWithKey_WithValue("remember_account", pf::Value("0"));
    }
    const char* key = savedListKey(_tradeType);
    if (!key) return;
    // Read afresh from the settings, so the entry is added to or dropped from what is stored now.
    // This runs without the remember flag too, which is how an account leaves the list.
    const Text saved = ZkConfigration::readConfigTextWithKey(key);
    ZkConfigration::writeConfigWithKey_WithValue(
        key, pf::Value(changeSaveAccountInfo_rember(saved, _isRember)));
}
