/*
 * Supplies the futures variants of the pieces that the shared password page asks for through
 * virtual calls. A registrar set up at static initialisation lets the component factory create the
 * page by class name. The form's request becomes a packet in _newPacket, the counter's reply is
 * parsed in _answerPacket, and the input filter keeps typed passwords to digits.
 */
#include "trade/futures/ZkFuturePassWordModifyPage.h"

#include <algorithm>

#include "frame/ZkComponentFactory.h"
#include "trade/frame/ZkTradeFuncPage.h"
#include "trade/packets/ZkFuturesPackets.h"
#include "trade/session/ZkTradeConfigration.h"
#include "trade/session/ZkUserTradeInfoModels.h"

namespace {

const ZkComponentClassRegistrar kRegistrar(ZkFuturePassWordModifyPage::kClassName,
                                           ZkTradeFuncPageMaker::kInitSelector,
                                           [](const pf::Value&) {
                                               return std::static_pointer_cast<pf::Object>(
                                                   ZkFuturePassWordModifyPage::initWithFrame({}));
                                           });

}  // namespace

std::shared_ptr<ZkFuturePassWordModifyPage> ZkFuturePassWordModifyPage::initWithFrame(
    const pf::Rect& frame) {
    // The view is created only after construction, when virtual calls already reach this class's
    // overrides.
    auto page = std::make_shared<ZkFuturePassWordModifyPage>(frame);
    page->_createView();
    return page;
}

bool ZkFuturePassWordModifyPage::textField_shouldChangeCharactersInRange_replacementString(
    pf::TextField&, pf::Range, const std::string& string) {
    // Tested byte by byte and as a whole: pasting "12a" is refused entirely, not trimmed to "12".
    return std::all_of(string.begin(), string.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::shared_ptr<ZkTradePacket> ZkFuturePassWordModifyPage::_newPacket(
    const Request& request) const {
    auto packet = ZkFutsModifyClientPasswdPacket::init();
    if (auto model = ZkTradeConfigration::sharedManager()->usermodels())
        model->setLoginInfoToPacket(*packet);
    // Set after the session's login info, so that the request's values win wherever both fill the
    // same field.
    packet->setNewPassword(request.newPassword);
    packet->setPassword(request.oldPassword);
    packet->setOldPassword(request.oldPassword);
    packet->setNewPasswordCheck(request.checkPassword);
    packet->setFundAccount(request.fundAccount);
    packet->setBranchNo(request.branchNo);
    // A type of 0 leaves the packet's own password type untouched.
    if (request.passwordType) packet->setPasswordType(request.passwordType);
    return packet;
}

std::shared_ptr<ZkTradePacket> ZkFuturePassWordModifyPage::_answerPacket(
    const ZkNetEvent& event) const {
    return ZkFutsModifyClientPasswdPacket::initWithEvent(event);
}
