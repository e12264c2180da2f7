#include "quote/ZkAnswerData.h"

ZkAnswerData::ZkAnswerData(std::shared_ptr<ZkByteData> stream)
    : stream_(stream ? std::move(stream)
                     : std::make_shared<ZkByteData>(ZkByteData::initWithSize(0))) {
    head_ = ZkQuoteDatahead::initWithStream(*stream_);
    error_ = head_->getHeadError();
}
