#include "service/ZkNotifyInfoCenter.h"

#include "config/ZkConfigration.h"
#include "config/ZkRequirementsConfig.h"
#include "frame/ZkMessageCenter.h"
#include "net/ZkManagementPackets.h"
#include "net/ZkNetEvent.h"
#include "net/ZkNetworkController.h"
#include "platform/base/Text.h"
#include "service/QMPushController.h"

namespace {

// The text of a key, or nullopt when it is missing or no text.
std::optional<std::string> textOf(const char* key) {
    return ZkConfigration::readConfigTextWithKey(key);
}

// A telephone number that may be sent: set, not empty and not the marker of a failed
// registration.
std::optional<std::string> usableTelephone() {
    auto telephone = textOf(ZkNotifyInfoCenter::kKeyUserTelephone);
    if (!telephone || telephone->empty() || *telephone == ZkNotifyInfoCenter::kUnknownTelephone) {
        return std::nullopt;
    }
    return telephone;
}

}  // namespace

bool ZkNotifyInfoCenter::isEnabled() {
    return ZkRequirementsConfig::checkFunctionAddedWithId(kFunctionMessageCenter);
}

pf::Value::Array ZkNotifyInfoCenter::notifyInfoList() {
    auto value = ZkConfigration::readConfigWithKey(kKeyInfos);
    if (!value || !value->isArray()) return {};
    return value->asArray();
}

int ZkNotifyInfoCenter::unshowCount() {
    if (!isEnabled()) return 0;
    return static_cast<int>(notifyInfoList().size());
}

void ZkNotifyInfoCenter::addNotify(const pf::Value& payload) {
    if (!payload.isDictionary()) return;
    auto list = notifyInfoList();
    list.push_back(payload);
    ZkConfigration::writeRtMemoryWithKey_WithValue(kKeyInfos, pf::Value(std::move(list)));
    ZkMessageCenter::postMessage(ZkMessage::create(kMsgNotifyArrived));
}

void ZkNotifyInfoCenter::removeAllNotify() {
    ZkConfigration::writeRtMemoryWithKey_WithValue(kKeyInfos, pf::Value(pf::Value::Array{}));
}

int ZkNotifyInfoCenter::infoCenterType() {
    auto mode = textOf(kKeyCenterMode);
    if (!mode || mode->empty()) mode = textOf(kKeyPushMode);
    return mode && *mode == "2" ? kTypePushServer : kTypeManagement;
}

std::optional<std::string> ZkNotifyInfoCenter::keptDeviceToken() {
    return textOf(kKeyDevice);
}

void ZkNotifyInfoCenter::keepDeviceToken(const std::string& text) {
    ZkConfigration::writeRtMemoryWithKey_WithValue(kKeyDevice, pf::Value(text));
}

void ZkNotifyInfoCenter::setNeedRegisterDevice(const pf::Bytes& token) {
    if (token.empty()) return;
    std::string text = QMPushController::hexOfBytes(token);
    if (infoCenterType() == kTypePushServer) {
        // A token the push server did not take waits for the next registration.
        keepDeviceToken(registerDeviceToOstrel(token) ? std::string() : text);
        return;
    }
    keepDeviceToken(text);
}

bool ZkNotifyInfoCenter::registerDeviceToOstrel(const pf::Bytes& token) {
    auto telephone = usableTelephone();
    if (!telephone) return false;
    auto push = QMPushController::sharePushController();
    if (!push->setToken(token)) return false;
    if (!push->setNumber(*telephone)) return false;
    return push->sendInfo();
}

void ZkNotifyInfoCenter::registerDevice() {
    if (!isEnabled()) return;
    auto token = keptDeviceToken();
    if (!token || token->empty()) return;
    if (infoCenterType() == kTypePushServer) {
        auto bytes = pf::text::bytesOfHex(*token);
        if (bytes && registerDeviceToOstrel(*bytes)) keepDeviceToken(std::string());
        return;
    }
    auto packet = ZkCustomerMobileMaintainPacket::init();
    packet->setDevicetoken(*token);
    packet->setActionIn(kActionRegister);
    packet->setClientVersion(kClientVersion);
    // The marker "unknown" is no number: the column is then left out.
    if (auto telephone = usableTelephone()) packet->setMobileTel(*telephone);
    // Fire and forget: the answer is not read. A send the controller refused (its connection is
    // down) keeps the token for the next entry into the main screen.
    if (ZkNetworkController::sendRequest(ZkNetEvent::initWithPacketObject(packet.get()))) {
        keepDeviceToken(std::string());
    }
}

void ZkNotifyInfoCenter::showLastNotify() {
    auto list = notifyInfoList();
    if (list.empty()) return;
    if (infoCenterType() != kTypePushServer) return;
    QMPushController::sharePushController()->showInfo(list.back());
}
