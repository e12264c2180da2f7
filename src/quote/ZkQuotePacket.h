#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "net/ZkByteData.h"
#include "net/ZkCommonBizPacket.h"
#include "net/ZkReadError.h"
#include "quote/ZkAnswerData.h"
#include "quote/ZkAskData.h"
#include "quote/ZkCodeInfo.h"
#include "quote/ZkIQuoteRequest.h"
#include "quote/ZkQuoteCodec.h"
#include "quote/ZkQuoteDatahead.h"

// The base of the binary quote request packets: an ask record to send (requestData) and the
// answer read from a received body (responseData). Request classes fix the function id, the head
// type and the items, and read their own answer class in unpack. Main thread.
class ZkQuotePacket : public ZkCommonBizPacket {
public:
    // The quote server's sub-system, used by every request class.
    static constexpr int32_t kQuoteSubSystem = 109;

    // initWithSubSysNo_funId: a new ask record with a new head (type 0).
    ZkQuotePacket(int32_t subSystemNo, int32_t functionId);
    // initWithStream: keeps the received body; no ask record, no answer.
    explicit ZkQuotePacket(std::shared_ptr<ZkByteData> body);

    // Counts the ask record's items and encodes it; nothing without an ask record.
    std::shared_ptr<ZkByteData> pack() override;
    // Reads a plain answer base from the body into responseData.
    bool unpack(const std::shared_ptr<ZkByteData>& stream) override;

    void setReqType(uint16_t type);
    uint16_t getReqType() const;
    void setReqInfo(std::shared_ptr<ZkCodeInfo> codeInfo);
    std::shared_ptr<ZkCodeInfo> getReqInfo() const;
    void addReqData(std::shared_ptr<ZkIQuoteRequest> item);
    void addReqField(int32_t fieldId);

    const std::shared_ptr<ZkAskData>& toAskData() const { return requestData_; }
    const std::shared_ptr<ZkAskData>& getAskObject() const { return requestData_; }
    const std::shared_ptr<ZkAnswerData>& getAnsObject() const { return responseData_; }
    // Type and private key of the answer's head (0 and none without an answer).
    uint16_t getAnsType() const;
    std::shared_ptr<ZkCodeInfo> getAnsInfo() const;
    // The answer's stream (none without an answer).
    std::shared_ptr<ZkByteData> getAnsData() const;

protected:
    void setResponseData(std::shared_ptr<ZkAnswerData> answer) {
        responseData_ = std::move(answer);
    }

private:
    std::shared_ptr<ZkAskData> requestData_;
    std::shared_ptr<ZkAnswerData> responseData_;
};

// The read error of a packet's answer; none without an answer.
template <class Answer>
const std::optional<ZkReadError>& zkAnswerReadError(const std::shared_ptr<Answer>& answer) {
    static const std::optional<ZkReadError> kNone;
    return answer ? answer->readError() : kNone;
}

// The server's side of a request with one item: the item read by Item::initWithStream after the
// ask's head and its two count words, or none with the reason in error.
template <class Item>
std::shared_ptr<Item> zkReadRequestItem(const ZkByteData& body, ZkReadError* error) {
    ZkByteData in = ZkByteData::initWithByteObj(body);
    if (!ZkQuoteCodec::hasBytes(in, ZkAskData::kFixedLength)) {
        if (error) *error = ZkReadError{"request head cut short", 0};
        return nullptr;
    }
    ZkQuoteCodec::skip(in, ZkAskData::kFixedLength);
    return Item::initWithStream(in, error);
}
