/*
 * Collects security codes and hands them to the ask record at the first pack.
 */
#include "quote/ZkQuoteCodeListPacket.h"

void ZkQuoteCodeListPacket::addReqCodeInfo(std::shared_ptr<ZkCodeInfo> codeInfo) {
    if (codeInfo) codes_.push_back(std::move(codeInfo));
}

std::shared_ptr<ZkByteData> ZkQuoteCodeListPacket::pack() {
    if (!getAskObject()) return nullptr;
    // Codes listed after that first pack stay out of the body, since the flag is never cleared.
    if (!codesAdded_) {
        for (const auto& code : codes_) addReqData(code);
        codesAdded_ = true;
    }
    return ZkQuotePacket::pack();
}
