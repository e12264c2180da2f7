/*
 * Reads and writes the investment request item, whose code record is optional. No flag marks its
 * presence, so the reader infers it from the number of bytes left; an item without a code must
 * therefore be the last thing in the stream.
 */
#include "quote/ZkAskInvestData.h"

#include "quote/ZkQuoteCodec.h"

std::shared_ptr<ZkAskInvestData> ZkAskInvestData::initWithStream(ZkByteData& stream,
                                                                 ZkReadError* error) {
    if (!ZkQuoteCodec::hasBytes(stream, kWordsLength)) {
        if (error) *error = ZkReadError{"investment request item cut short", stream.getReadCount()};
        return nullptr;
    }
    auto item = init();
    // With 16 bytes left the code takes 8 and the words 8; with 12 left the first 8 are the words
    // and the code stays null.
    if (ZkQuoteCodec::hasBytes(stream, ZkCodeInfo::kLength + kWordsLength)) {
        item->setCodeInfo(ZkCodeInfo::initWithStream(stream));
    }
    item->setPeriod(ZkQuoteCodec::getI16(stream));
    item->setBegin(ZkQuoteCodec::getI16(stream));
    item->setCount(ZkQuoteCodec::getI16(stream));
    item->setCycle(ZkQuoteCodec::getI16(stream));
    return item;
}

ZkByteData ZkAskInvestData::toByteStream() const {
    ZkByteData out = ZkByteData::initWithSize(ZkCodeInfo::kLength + kWordsLength);
    if (codeInfo_) codeInfo_->writeTo(out);
    ZkQuoteCodec::putI16(out, period_);
    ZkQuoteCodec::putI16(out, begin_);
    ZkQuoteCodec::putI16(out, count_);
    ZkQuoteCodec::putI16(out, cycle_);
    return out;
}
