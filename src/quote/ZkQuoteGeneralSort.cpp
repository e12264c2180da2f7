/*
 * Wraps one sort request record, which is created and added to the packet on construction and
 * filled in through the setters. A packet built from a received body has an answer but no request
 * record, so each setter checks the pointer and does nothing there.
 */
#include "quote/ZkQuoteGeneralSort.h"

ZkQuoteGeneralSort::ZkQuoteGeneralSort(int32_t subSystemNo, int32_t functionId)
    : ZkQuotePacket(subSystemNo, functionId), askData_(ZkAskGeneralSort::init()) {
    addReqData(askData_);
}

ZkQuoteGeneralSort::ZkQuoteGeneralSort(std::shared_ptr<ZkByteData> body)
    : ZkQuotePacket(kQuoteSubSystem, kFunctionId),
      ansData_(ZkAnsGeneralSort::initWithStream(std::move(body))) {}

void ZkQuoteGeneralSort::setMarketType(int16_t type) {
    if (askData_) askData_->setMarketType(type);
}

void ZkQuoteGeneralSort::setSortType(int16_t type) {
    if (askData_) askData_->setSortType(type);
}

void ZkQuoteGeneralSort::setBegin(int16_t begin) {
    if (askData_) askData_->setBegin(begin);
}

void ZkQuoteGeneralSort::setCount(int16_t count) {
    if (askData_) askData_->setCount(count);
}

void ZkQuoteGeneralSort::setSortOrder(int8_t order) {
    if (askData_) askData_->setOrderType(order);
}
