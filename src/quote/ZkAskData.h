#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "net/ZkByteData.h"
#include "net/ZkReadError.h"
#include "platform/base/Object.h"
#include "quote/ZkIQuoteRequest.h"
#include "quote/ZkQuoteDatahead.h"

// The body of a quote request: the head, the item count (size, 2), the field-id count
// (reserved, 2), the items' encodings in order, then one byte per field id. When the first item
// is a composite request item the two count words are left out. Main thread.
class ZkAskData : public pf::Object, public ZkIQuoteRequest {
public:
    static constexpr int32_t kFixedLength = 20;
    // The ask type whose item count is its byte count, and the field request's type.
    static constexpr uint16_t kTypeByteCounted = 0x0C0A;
    static constexpr uint16_t kTypeField = 0x040F;

    ZkAskData() = default;
    static std::shared_ptr<ZkAskData> init() { return std::make_shared<ZkAskData>(); }
    // Reads an ask as a server does (the simulator): the head and the two counts; for the code
    // requests (real-time, trend, lead) and the field request also the size code records and the
    // reserved field ids. For other types the cursor is left at the items, for the caller to read
    // its own request record. None, with error set, when the bytes end early. The result counts
    // as computed (manual), so it encodes back to the same bytes.
    static std::shared_ptr<ZkAskData> initWithStream(ZkByteData& stream,
                                                     std::optional<ZkReadError>& error);
    // Whether asks of this head type carry code records as their items.
    static bool isCodeListType(uint16_t type);

    void setDatahead(std::shared_ptr<ZkQuoteDatahead> head) { head_ = std::move(head); }
    const std::shared_ptr<ZkQuoteDatahead>& getDataHead() const { return head_; }
    const std::shared_ptr<ZkQuoteDatahead>& datahead() const { return head_; }

    // Appends an item; counts it unless the count has been computed (manual).
    void addRequestData(std::shared_ptr<ZkIQuoteRequest> item);
    void setRequestData(std::vector<std::shared_ptr<ZkIQuoteRequest>> items);
    // Appends a field id (written as its low 8 bits) and counts it in reserved.
    void addRequestField(int32_t fieldId);
    // Computes size from the encoded length and turns manual on.
    void calculateSize();

    const std::vector<std::shared_ptr<ZkIQuoteRequest>>& getRequestData() const { return items_; }
    const std::vector<int32_t>& getRequestFields() const { return fields_; }
    uint16_t getSize() const { return size_; }
    void setSize(uint16_t size) { size_ = size; }
    uint16_t getReserved() const { return reserved_; }
    void setReserved(uint16_t reserved) { reserved_ = reserved; }
    bool isManual() const { return manual_; }
    void setManual(bool manual) { manual_ = manual; }

    // 20 + the items' lengths + one byte per field id (the two count words are counted even when
    // a composite first item leaves them out of the encoding).
    int32_t getLength() const override;
    ZkByteData toByteStream() const override;

private:
    bool startsWithComponent() const {
        return !items_.empty() && items_.front() && items_.front()->isComponentRequest();
    }

    std::shared_ptr<ZkQuoteDatahead> head_;
    uint16_t size_ = 0;
    uint16_t reserved_ = 0;
    bool manual_ = false;
    std::vector<std::shared_ptr<ZkIQuoteRequest>> items_;
    std::vector<int32_t> fields_;
};
