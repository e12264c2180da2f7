/*
 * Pairs one request record with an optional answer. Both constructors create the record, so the
 * setters use it without a null check, while the answer is made only from a non-null body.
 */
#include "quote/ZkQuoteInvestData.h"

ZkQuoteInvestData::ZkQuoteInvestData()
    : ZkQuotePacket(kQuoteSubSystem, kFunctionId), askData_(ZkAskInvestData::init()) {
    addReqData(askData_);
}

ZkQuoteInvestData::ZkQuoteInvestData(std::shared_ptr<ZkByteData> body) : ZkQuoteInvestData() {
    if (!body) return;
    // The typed pointer is kept for the point list and the read error, and the same object is then
    // passed to the base packet as its response.
    ansData_ = ZkAnsInvestData::initWithStream(std::move(body));
    setResponseData(ansData_);
}

void ZkQuoteInvestData::setCodeInfo(std::shared_ptr<ZkCodeInfo> code) {
    askData_->setCodeInfo(std::move(code));
}

void ZkQuoteInvestData::setCycle(int16_t months) {
    askData_->setCycle(months);
}
void ZkQuoteInvestData::setPeriod(int16_t period) {
    askData_->setPeriod(period);
}
void ZkQuoteInvestData::setBegin(int16_t begin) {
    askData_->setBegin(begin);
}
void ZkQuoteInvestData::setCount(int16_t count) {
    askData_->setCount(count);
}

const ZkQuoteInvestData::PointList& ZkQuoteInvestData::getResultInvestDayData() const {
    // The function returns a reference, so the empty result must outlive the call; hence the
    // static list.
    static const PointList kNone;
    return ansData_ ? ansData_->data() : kNone;
}

const std::optional<ZkReadError>& ZkQuoteInvestData::readError() const {
    return zkAnswerReadError(ansData_);
}

std::shared_ptr<ZkAskInvestData> ZkQuoteInvestData::readRequest(const ZkByteData& body,
                                                                ZkReadError* error) {
    return zkReadRequestItem<ZkAskInvestData>(body, error);
}
