#include "config/ZkUserActionRecorder.h"

#include "config/IdentifierAddition.h"
#include "config/ZkConfigration.h"
#include "config/ZkSysConfig.h"
#include "config/ZkUserActionCenter.h"
#include "net/ZkNetEvent.h"
#include "net/ZkNetworkController.h"
#include "net/ZkOrvoUserPackets.h"
#include "platform/base/SharedInstance.h"
#include "platform/base/Text.h"

namespace {

pf::SharedInstance<ZkUserActionRecorder>& instance() {
    static pf::SharedInstance<ZkUserActionRecorder> slot;
    return slot;
}

// The recorder is there before the application starts, as every part may report actions.
const bool kLoaded = (ZkUserActionRecorder::load(), true);

std::string configText(const char* key) {
    return ZkConfigration::readConfigTextWithKey(key).value_or("");
}

// The kind as the message carries it: a number, or a text with a leading number; anything else
// is a kind that is not reported by type.
int32_t kindOf(const pf::Value& value) {
    if (value.isNumber() || value.isBool()) return static_cast<int32_t>(value.asInteger());
    if (value.isText()) return pf::text::intValue(value.asText());
    return -1;
}

}  // namespace

std::shared_ptr<ZkUserActionRecorder> ZkUserActionRecorder::shareManager() {
    return instance().get([] { return make(); });
}

std::shared_ptr<ZkUserActionRecorder> ZkUserActionRecorder::make() {
    auto recorder = std::make_shared<ZkUserActionRecorder>();
    ZkMessageCenter::registerListener_withEvent(recorder, ZkUserActionCenter::kMsgUserAction);
    return recorder;
}

void ZkUserActionRecorder::load() {
    (void)kLoaded;
    shareManager();
}

void ZkUserActionRecorder::resetForTesting() {
    // The present recorder, or none: no new one is made just to be withdrawn.
    auto old = instance().get([] { return std::shared_ptr<ZkUserActionRecorder>(); });
    if (old) ZkMessageCenter::cancelAllEventsWithListener(old);
    instance().reset();
}

// The withdrawal is not left to the destructor: the last reference may go at process exit,
// after the message centre itself; the centre skips released listeners anyway.
ZkUserActionRecorder::~ZkUserActionRecorder() = default;

bool ZkUserActionRecorder::handleMessage(const std::shared_ptr<ZkMessage>& message) {
    if (!message || message->number != ZkUserActionCenter::kMsgUserAction) return false;
    const auto& params = message->params();
    auto kind = params.find(ZkUserActionCenter::kKeyActionType);
    recodeAction_withParams(kind == params.end() ? -1 : kindOf(kind->second), params);
    return true;
}

std::optional<std::string> ZkUserActionRecorder::opTypeOfKind(int32_t kind) {
    switch (kind) {
        case 0:
            return "1";
        case 1:
            return "4";
        case 2:
            return "2";
        default:
            return std::nullopt;
    }
}

std::shared_ptr<ZkOrvoOPRecord> ZkUserActionRecorder::recordOfAction_withParams(
    int32_t kind, const pf::Value::Dictionary& params) {
    auto record = ZkOrvoOPRecord::init();
    record->setStation(configText(kKeyLastServer));
    // Without a stored device identifier the locus column goes out empty.
    record->setLocus(IdentifierAddition::macAddress().value_or(""));
    record->setClientType(kClientType);
    record->setClientVersion(configText(kKeyClientVersion));
    record->setActionIn(kActionIn);
    record->setMobileTel(ZkSysConfig::isRegActive() ? configText(kKeyUserTelephone)
                                                    : kUnregisteredTelephone);
    if (auto opType = opTypeOfKind(kind)) record->setOpType(*opType);
    if (kind == 2) {
        auto it = params.find(kKeyAccount);
        const bool isText = it != params.end() && it->second.isText();
        record->setAccount(isText ? it->second.asText() : std::string());
    }
    return record;
}

bool ZkUserActionRecorder::recodeAction_withParams(int32_t kind,
                                                   const pf::Value::Dictionary& params) {
    auto record = recordOfAction_withParams(kind, params);
    auto event = ZkNetEvent::initWithPacketObject(record.get());
    return ZkNetworkController::sendRequest(event);
}
