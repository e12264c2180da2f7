/*
 * Builds, measures and encodes a request of head, two counts, items and field ids, and reads one
 * back. size_ follows the item list until manual_ is set, by calculateSize or by decoding; from
 * then on adding items leaves it alone. reserved_ carries the number of field ids, so it grows
 * with each one added.
 */
#include "quote/ZkAskData.h"

#include "quote/ZkCodeInfo.h"
#include "quote/ZkQuoteCodec.h"

bool ZkAskData::isCodeListType(uint16_t type) {
    return type == 0x0201 || type == 0x0301 || type == 0x0702 || type == kTypeField;
}

std::shared_ptr<ZkAskData> ZkAskData::initWithStream(ZkByteData& stream,
                                                     std::optional<ZkReadError>& error) {
    const int32_t start = stream.getReadCount();
    if (!ZkQuoteCodec::hasBytes(stream, kFixedLength)) {
        error = ZkReadError{"ask shorter than its head and counts", start};
        return nullptr;
    }
    auto ask = init();
    ask->setDatahead(ZkQuoteDatahead::initWithStream(stream));
    // Keeps the size from the wire from being changed by items added later.
    ask->manual_ = true;
    ask->size_ = ZkQuoteCodec::getU16(stream);
    ask->reserved_ = ZkQuoteCodec::getU16(stream);
    // For other types the item layout is not read: the ask comes back with its head and counts,
    // the cursor at the first item byte.
    if (!isCodeListType(ask->head_->getType())) return ask;
    if (!ZkQuoteCodec::hasBytes(stream,
                                int64_t{ask->size_} * ZkCodeInfo::kLength + ask->reserved_)) {
        error = ZkReadError{"ask items cut short", stream.getReadCount()};
        return nullptr;
    }
    for (uint16_t i = 0; i < ask->size_; ++i) {
        auto code = std::make_shared<ZkCodeInfo>();
        ZkCodeInfo::read(stream, *code);
        ask->items_.push_back(std::move(code));
    }
    for (uint16_t i = 0; i < ask->reserved_; ++i)
        ask->fields_.push_back(ZkQuoteCodec::getU8(stream));
    return ask;
}

void ZkAskData::addRequestData(std::shared_ptr<ZkIQuoteRequest> item) {
    if (!item) return;
    items_.push_back(std::move(item));
    if (!manual_) ++size_;
}

void ZkAskData::setRequestData(std::vector<std::shared_ptr<ZkIQuoteRequest>> items) {
    // Nulls go before the count is taken, and getLength can then follow each item unchecked.
    std::erase(items, nullptr);
    items_ = std::move(items);
    if (!manual_) size_ = static_cast<uint16_t>(items_.size());
}

void ZkAskData::addRequestField(int32_t fieldId) {
    fields_.push_back(fieldId);
    ++reserved_;
}

void ZkAskData::calculateSize() {
    manual_ = true;
    // The bytes of items and field ids, without head and counts.
    const int32_t l = getLength() - kFixedLength;
    const uint16_t type = head_ ? head_->getType() : 0;
    if (type == kTypeByteCounted) {
        size_ = static_cast<uint16_t>(l);
    } else if (type == kTypeField) {
        // The field request counts its codes, as added.
    } else {
        // Counts 8-byte units, rounded up: 20 bytes give 2 + 1 = 3.
        size_ = static_cast<uint16_t>(l / 8 + (l % 8 != 0 ? 1 : 0));
    }
}

int32_t ZkAskData::getLength() const {
    int32_t n = kFixedLength;
    for (const auto& item : items_) n += item->getLength();
    return n + static_cast<int32_t>(fields_.size());
}

ZkByteData ZkAskData::toByteStream() const {
    ZkByteData out = ZkByteData::initWithSize(getLength());
    if (head_) {
        head_->writeTo(out);
    } else {
        // A default head holds the place, so what follows does not shift to the front.
        ZkQuoteDatahead().writeTo(out);
    }
    if (!startsWithComponent()) {
        ZkQuoteCodec::putU16(out, size_);
        ZkQuoteCodec::putU16(out, reserved_);
    }
    for (const auto& item : items_) ZkQuoteCodec::putBytes(out, item->toByteStream());
    // One byte per id goes out, so an id of 300 is sent as 44.
    for (int32_t id : fields_) ZkQuoteCodec::putU8(out, static_cast<uint8_t>(id));
    return out;
}
