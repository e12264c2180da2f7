/*
 * Pairs a custom sort request with its answer, one packet object serving one direction. A packet
 * made for sending creates the request record, and the setters pass their values to it. A packet
 * made from a received body holds the parsed answer and no request record, so the null checks turn
 * the setters into no-ops there.
 */
#include "quote/ZkQuoteCustomSort.h"

ZkQuoteCustomSort::ZkQuoteCustomSort(int32_t subSystemNo, int32_t functionId)
    : ZkQuotePacket(subSystemNo, functionId), askData_(ZkAskCustomSort::init()) {
    addReqData(askData_);
}

ZkQuoteCustomSort::ZkQuoteCustomSort(std::shared_ptr<ZkByteData> body)
    : ZkQuotePacket(kQuoteSubSystem, kFunctionId),
      ansData_(ZkAnsCustomSort::initWithStream(std::move(body))) {}

void ZkQuoteCustomSort::setMarketType(int16_t type) {
    if (askData_) askData_->setMarketType(type);
}

void ZkQuoteCustomSort::setSortType(int16_t type) {
    if (askData_) askData_->setSortType(type);
}

void ZkQuoteCustomSort::setBegin(int16_t begin) {
    if (askData_) askData_->setBegin(begin);
}

void ZkQuoteCustomSort::setCount(int16_t count) {
    if (askData_) askData_->setCount(count);
}

void ZkQuoteCustomSort::setSortOrder(int32_t order) {
    // Keeps the low 8 bits only: an order of 257 is stored as 1.
    if (askData_) askData_->setOrderType(static_cast<uint8_t>(order));
}

void ZkQuoteCustomSort::setColId(int32_t colId) {
    if (askData_) askData_->setColId(colId);
}

void ZkQuoteCustomSort::addCodeInfo(std::shared_ptr<ZkCodeInfo> codeInfo) {
    if (askData_) askData_->addCodeInfoDatas(std::move(codeInfo));
}

void ZkQuoteCustomSort::addFields(const std::vector<int32_t>& fieldIds) {
    if (askData_) askData_->addFields(fieldIds);
}

void ZkQuoteCustomSort::addField(int32_t fieldId) {
    if (askData_) askData_->addField(fieldId);
}
