/*
 * Sends one DDX request or holds one parsed answer, depending on the constructor used.
 */
#include "quote/ZkQuoteDDXData.h"

ZkQuoteDDXData::ZkQuoteDDXData(int32_t subSystemNo, int32_t functionId)
    : ZkQuotePacket(subSystemNo, functionId), askData_(ZkAskDDXData::init()) {
    addReqData(askData_);
}

ZkQuoteDDXData::ZkQuoteDDXData(std::shared_ptr<ZkByteData> body)
    : ZkQuotePacket(kQuoteSubSystem, kFunctionId),
      ansData_(ZkAnsDDXData::initWithStream(std::move(body))) {}

void ZkQuoteDDXData::setCodeInfo(std::shared_ptr<ZkCodeInfo> codeInfo) {
    // A packet made from a received body has no request record, so this does nothing there.
    if (askData_) askData_->setCodeInfo(std::move(codeInfo));
}
