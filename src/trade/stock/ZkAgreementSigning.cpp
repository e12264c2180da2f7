/*
 * Builds the signing request for a board and reads its answer. requestWithTag picks the packet
 * type and sender id by tag and lets the signing template fill and wrap it; judge later checks the
 * answer from the outside in, first the envelope, then the body, then the row's own code, and
 * stops at the first failure.
 */
#include "trade/stock/ZkAgreementSigning.h"

#include "net/ZkNetEvent.h"
#include "trade/packets/ZkAgreementPackets.h"
#include "trade/session/ZkTradeConfigration.h"
#include "trade/session/ZkUserTradeInfoModels.h"
#include "trade/stock/ZkAgreementDisplayView.h"

namespace {

// Both packet types need only setBatchInfo and the login stamp. With no current session the packet
// is built without the login columns.
template <class Packet>
std::shared_ptr<ZkNetEvent> signing(const std::string& batchInfo, int32_t sender) {
    auto packet = std::make_shared<Packet>();
    if (auto model = ZkTradeConfigration::sharedManager()->usermodels())
        model->setLoginInfoToPacket(*packet);
    packet->setBatchInfo(batchInfo);
    auto event = ZkNetEvent::initWithPacketObject(packet.get());
    event->setSenderId(sender);
    return event;
}

}  // namespace

int32_t ZkAgreementSigning::senderOfTag(int tag) {
    return tag == ZkAgreementDisplayView::kTagRiskWarning ? kSenderRiskWarning : kSenderDelisting;
}

std::shared_ptr<ZkNetEvent> ZkAgreementSigning::requestWithTag(int tag,
                                                               const std::string& exchangeType,
                                                               const std::string& stockAccount) {
    // Exchange type "1" and account "A123" give "1,A123".
    const std::string batchInfo = exchangeType + "," + stockAccount;
    if (tag == ZkAgreementDisplayView::kTagRiskWarning)
        return signing<ZkSecuSignRiskPacket>(batchInfo, kSenderRiskWarning);
    return signing<ZkDelistingSubscribePacket>(batchInfo, kSenderDelisting);
}

ZkAgreementSigning::Verdict ZkAgreementSigning::judge(const ZkNetEvent& answer) {
    const auto failed = [](std::string text) {
        return Verdict{false, text.empty() ? std::string(kFailedText) : std::move(text)};
    };
    // The envelope comes first, since an answer that failed there may have no body worth reading.
    if (answer.getErrorNO() != 0 || answer.getReturnCode() != 0)
        return failed(answer.getErrorInfo());
    ZkTradePacket packet(answer);
    // A count of 0 or 1 means no answered row, which must not pass for a signing; the empty text
    // makes the message kFailedText.
    if (packet.getRowCount() < 2) return failed("");
    if (packet.isFailure()) return failed(packet.getErrorInfo());
    // The counter reports a refusal in error_code; an answered row without one is signed.
    const ZkText code = ZkTradePacket::textOfCell(packet.getValue("error_code"));
    // A missing, empty or "0" code passes; "-1", for example, refuses with error_result as the
    // message, or kFailedText if that is missing or empty.
    if (code && !code->empty() && *code != "0") {
        ZkText result = ZkTradePacket::textOfCell(packet.getValue("error_result"));
        return failed(result ? *result : "");
    }
    return {true, ""};
}
