/*
 * Reads the data head that starts an answer body and gives subclasses the checks they make before
 * reading on. The stream's cursor is shared, so each read starts where the last one ended.
 */
#include "quote/ZkAnswerData.h"

#include "platform/base/Text.h"
#include "quote/ZkQuoteCodec.h"

ZkAnswerData::ZkAnswerData(std::shared_ptr<ZkByteData> stream)
    : stream_(stream ? std::move(stream)
                     : std::make_shared<ZkByteData>(ZkByteData::initWithSize(0))) {
    // Read here and not in the initialiser list, because head_ is declared before stream_ and
    // would be initialised first.
    head_ = ZkQuoteDatahead::initWithStream(*stream_);
    error_ = head_->getHeadError();
}

bool ZkAnswerData::bodyHolds(int64_t count, const char* cutShort,
                             std::optional<ZkReadError>& error) const {
    if (error_ != 0) {
        error = ZkReadError{"data head cut short", stream_->getReadCount()};
        return false;
    }
    if (!ZkQuoteCodec::hasBytes(*stream_, count)) {
        error = ZkReadError{cutShort, stream_->getReadCount()};
        return false;
    }
    return true;
}

std::optional<uint16_t> ZkAnswerData::readRowCount(int32_t maxRows,
                                                   std::optional<ZkReadError>& error) const {
    // Checks no length itself, so the caller needs to have confirmed 4 bytes with bodyHolds.
    const uint16_t declared = ZkQuoteCodec::getU16(*stream_);
    if (declared > maxRows) {
        error = ZkReadError{
            pf::text::format("row count %u above %d", static_cast<unsigned>(declared), maxRows),
            stream_->getReadCount() - 2};
        return std::nullopt;
    }
    ZkQuoteCodec::skip(*stream_, 2);
    return declared;
}
