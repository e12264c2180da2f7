#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

#include "net/ZkByteData.h"
#include "net/ZkReadError.h"
#include "platform/base/Object.h"
#include "quote/ZkQuoteCodec.h"
#include "quote/ZkQuoteDatahead.h"

// The base of every answer body that begins with a data head: the head read at the body's cursor
// and the body itself, from which a subclass reads on at the cursor. Main thread.
class ZkAnswerData : public pf::Object {
public:
    // init: a new head, no stream.
    ZkAnswerData() : head_(std::make_shared<ZkQuoteDatahead>()) {}
    // initWithStream: reads the head at the cursor; the error flag is set exactly when there were
    // too few bytes for it. A missing stream counts as an empty one.
    explicit ZkAnswerData(std::shared_ptr<ZkByteData> stream);
    ~ZkAnswerData() override = default;

    static std::shared_ptr<ZkAnswerData> init() { return std::make_shared<ZkAnswerData>(); }
    static std::shared_ptr<ZkAnswerData> initWithStream(std::shared_ptr<ZkByteData> stream) {
        return std::make_shared<ZkAnswerData>(std::move(stream));
    }
    static std::shared_ptr<ZkAnswerData> initWithType(uint16_t type) {
        auto a = std::make_shared<ZkAnswerData>();
        a->head_->setType(type);
        return a;
    }

    const std::shared_ptr<ZkQuoteDatahead>& getDataHead() const { return head_; }
    void setDataHead(std::shared_ptr<ZkQuoteDatahead> head) { head_ = std::move(head); }
    const std::shared_ptr<ZkByteData>& getStream() const { return stream_; }
    int32_t getError() const { return error_; }

protected:
    void setError(int32_t error) { error_ = error; }
    // Whether the head was read whole and at least count bytes follow it. Otherwise error says
    // where the body ended: "data head cut short", or cutShort for the bytes after the head.
    bool bodyHolds(int64_t count, const char* cutShort, std::optional<ZkReadError>& error) const;
    // The 16-bit row count at the cursor, with the 2 reserved bytes after it skipped; none, with
    // error set and the cursor after the count, when the count is above maxRows.
    std::optional<uint16_t> readRowCount(int32_t maxRows, std::optional<ZkReadError>& error) const;
    // Whether the head was read whole; otherwise error says it was cut short.
    bool headRead(std::optional<ZkReadError>& error) const { return bodyHolds(0, "", error); }
    // For answers that read their head themselves (at an offset).
    void setStream(std::shared_ptr<ZkByteData> stream) { stream_ = std::move(stream); }

private:
    std::shared_ptr<ZkQuoteDatahead> head_;
    std::shared_ptr<ZkByteData> stream_;
    int32_t error_ = 0;
};

// Reads up to count records of recordLength bytes into list, each by read (the record, or none
// when the bytes end before it). At the first record cut short error says where, and the records
// before it stay.
template <class List, class Read>
void zkReadWholeRecords(ZkByteData& in, size_t count, int32_t recordLength, List& list,
                        const char* cutShort, std::optional<ZkReadError>& error, Read read) {
    list.reserve(ZkQuoteCodec::recordsThatFit(in, static_cast<int64_t>(count), recordLength));
    for (size_t i = 0; i < count; ++i) {
        auto record = read(in);
        if (!record) {
            error = ZkReadError{cutShort, in.getReadCount()};
            return;
        }
        list.push_back(std::move(record));
    }
}
