#pragma once

#include <cstdint>
#include <memory>

#include "net/ZkByteData.h"
#include "platform/base/Object.h"
#include "quote/ZkCodeInfo.h"
#include "quote/ZkIQuoteRequest.h"

// The 16-byte data head that starts every ask and every answer: type (2), index (1), operator (1),
// key (4) and the private key, a code record (8 zero bytes when there is none). Main thread.
class ZkQuoteDatahead : public pf::Object, public ZkIQuoteRequest {
public:
    static constexpr int32_t kLength = 16;

    // init / initWithIndex: type 0, the index, operator 0, key 0, no private key, no error.
    ZkQuoteDatahead() = default;
    explicit ZkQuoteDatahead(uint8_t index) : index_(index) {}
    static std::shared_ptr<ZkQuoteDatahead> init() { return std::make_shared<ZkQuoteDatahead>(); }
    static std::shared_ptr<ZkQuoteDatahead> initWithIndex(uint8_t index) {
        return std::make_shared<ZkQuoteDatahead>(index);
    }
    // initWithStream_inOffset (stream, 0).
    static std::shared_ptr<ZkQuoteDatahead> initWithStream(ZkByteData& stream) {
        return initWithStream_inOffset(stream, 0);
    }
    // Moves the cursor on by offset and reads the head there, when offset + 16 bytes are left
    // after the cursor; otherwise reads nothing (cursor unmoved) and the head's error flag is set.
    static std::shared_ptr<ZkQuoteDatahead> initWithStream_inOffset(ZkByteData& stream,
                                                                    int32_t offset);

    uint16_t getType() const { return type_; }
    void setType(uint16_t type) { type_ = type; }
    uint8_t getIndex() const { return index_; }
    void setIndex(uint8_t index) { index_ = index; }
    uint8_t getOperator() const { return operator_; }
    void setOperator(uint8_t op) { operator_ = op; }
    int32_t getKey() const { return key_; }
    void setKey(int32_t key) { key_ = key; }
    const std::shared_ptr<ZkCodeInfo>& getPrivateKey() const { return privateKey_; }
    void setPrivateKey(std::shared_ptr<ZkCodeInfo> key) { privateKey_ = std::move(key); }
    // Non-zero when fewer than 16 bytes were there to read.
    int32_t getHeadError() const { return headError_; }

    ZkByteData toByteStream() const override;
    int32_t getLength() const override { return kLength; }
    // Appends the 16-byte wire form at the buffer's cursor.
    void writeTo(ZkByteData& out) const;

private:
    uint16_t type_ = 0;
    uint8_t index_ = 0;
    uint8_t operator_ = 0;
    int32_t key_ = 0;
    std::shared_ptr<ZkCodeInfo> privateKey_;
    int32_t headError_ = 0;
};
