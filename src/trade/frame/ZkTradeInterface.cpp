#include "trade/frame/ZkTradeInterface.h"

#include "config/ZkSysConfig.h"
#include "frame/ZkComponentFactory.h"
#include "net/ZkNetConnection.h"
#include "platform/base/Exception.h"
#include "platform/base/RunLoop.h"
#include "platform/base/Value.h"
#include "trade/frame/ZkAccountInfo.h"
#include "trade/frame/ZkEntrustInfo.h"
#include "trade/session/ZkTradeConfigration.h"

namespace {

std::shared_ptr<pf::Object> tradeFrame(const char* name,
                                       const std::shared_ptr<ZkEntrustInfo>& info) {
    pf::Value::Dictionary params;
    if (info) params["entrustinfo"] = pf::Value(std::static_pointer_cast<pf::Object>(info));
    return ZkComponentFactory::createComponent_withParam(name, pf::Value(params));
}

}  // namespace

bool ZkTradeInterface::connetToServer_port(const std::string& host, const std::string& port) {
    return ZkNetConnection::sharedManager()->setConnectHost_port(host, port);
}

bool ZkTradeInterface::loginState() {
    return ZkTradeConfigration::loginstatus();
}

int32_t ZkTradeInterface::login(const std::shared_ptr<ZkAccountInfo>& account) {
    if (!account) return ZkAccountInfo::kErrorNotSent;
    if (ZkAccountInfo::isAccountLogining()) return kLoginBusy;
    account->login();
    // Touches, timers and other answers go on being handled meanwhile; the clock bounds the wait
    // even when no answer and no time-out event ever comes.
    const bool ended = pf::RunLoop::current().runUntil(
        [] { return !ZkAccountInfo::isAccountLogining(); }, kLoginWaitSeconds);
    if (!ended) {
        try {
            account->timeOut();
        } catch (const pf::Exception&) {
            // The login's state says it timed out.
        }
    }
    if (account->loginState() == 0) ZkSysConfig::setCurrentAccount(account);
    return account->loginState();
}

std::shared_ptr<pf::Object> ZkTradeInterface::enterEntrust() {
    auto session = ZkTradeConfigration::sharedManager();
    if (!session->currentAccountLoginstatus()) return nullptr;
    return tradeFrame(session->currentTradeType() == ZkAccountInfo::kTradeTypeMargin
                          ? kMarginFrame
                          : kSecuritiesFrame,
                      nullptr);
}

std::shared_ptr<pf::Object> ZkTradeInterface::enterEntrust(const std::shared_ptr<pf::Object>&) {
    // A host must never open a real account's trade page with an order it did not ask for, nor
    // reach it without a login: this form stays for hosts built against it and acts as the other.
    return enterEntrust();
}

std::shared_ptr<pf::Object> ZkTradeInterface::enterFastEntrustWithInfo(
    const std::shared_ptr<ZkEntrustInfo>& info) {
    auto session = ZkTradeConfigration::sharedManager();
    if (!session->currentAccountLoginstatus()) return nullptr;
    return tradeFrame(session->currentTradeType() == ZkAccountInfo::kTradeTypeMargin
                          ? kMarginFrame
                          : kSecuritiesFrame,
                      info);
}

int32_t ZkTradeInterface::logoutAll() {
    ZkTradeConfigration::tradeLogoutAllAccount();
    ZkSysConfig::removeAllAccount();
    return 0;
}

std::shared_ptr<ZkAccountInfo> ZkTradeInterface::currentAccount() {
    return ZkSysConfig::currentAccount();
}

std::vector<std::shared_ptr<ZkAccountInfo>> ZkTradeInterface::accountList() {
    return ZkSysConfig::accountList();
}

int32_t ZkTradeInterface::logoutAccount(const std::shared_ptr<ZkAccountInfo>& account) {
    ZkSysConfig::removeAccount(account);
    return 0;
}
