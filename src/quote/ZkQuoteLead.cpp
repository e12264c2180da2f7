/*
 * Builds the lead request and turns a received body into a lead answer. Both constructors set up
 * an ask, and unpack stores its answer in the base packet, from where getAnswer fetches it for the
 * other getters.
 */
#include "quote/ZkQuoteLead.h"

ZkQuoteLead::ZkQuoteLead() : ZkQuoteCodeListPacket(kQuoteSubSystem, kFunctionId) {
    setReqType(kReqType);
}

ZkQuoteLead::ZkQuoteLead(std::shared_ptr<ZkByteData> body)
    : ZkQuoteCodeListPacket(kQuoteSubSystem, kFunctionId) {
    ZkQuoteLead::unpack(body);
}

std::shared_ptr<ZkByteData> ZkQuoteLead::pack() {
    // Checked first because the base encodes whatever ask it holds; callers must expect null here.
    if (reqestCodeList().empty()) return nullptr;
    return ZkQuoteCodeListPacket::pack();
}

bool ZkQuoteLead::unpack(const std::shared_ptr<ZkByteData>& stream) {
    auto answer = ZkAnsLeadData::initWithStream(stream);
    setResponseData(answer);
    return answer != nullptr;
}

std::shared_ptr<ZkAnsLeadData> ZkQuoteLead::getAnswer() const {
    // The base stores the general answer type, so the cast also gives null for an answer of
    // another class.
    return std::dynamic_pointer_cast<ZkAnsLeadData>(getAnsObject());
}

std::vector<ZkStockLeadData> ZkQuoteLead::getAnsLeadData() const {
    auto answer = getAnswer();
    return answer ? answer->getDatas() : std::vector<ZkStockLeadData>{};
}

std::shared_ptr<ZkIndexRealtimeData> ZkQuoteLead::getIndexData() const {
    auto answer = getAnswer();
    return answer ? answer->getRealData() : nullptr;
}
