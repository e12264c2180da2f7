#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "net/ZkByteData.h"
#include "platform/base/Object.h"
#include "quote/ZkCodeInfo.h"
#include "quote/ZkIQuoteRequest.h"

// The custom sort request's only item (18 + 8 × codes + fields bytes): market type (2), first row
// (2), row count (2), order (1), 3 reserved bytes, the column sorted by (4), the code count (2)
// and the code records, the field count (2) and one byte per field id. The counts are those of
// the lists when encoded. Main thread.
class ZkAskCustomSort : public pf::Object, public ZkIQuoteRequest {
public:
    static constexpr int32_t kFixedLength = 18;

    // init: order 1, no codes (the whole market), no fields.
    ZkAskCustomSort() = default;
    static std::shared_ptr<ZkAskCustomSort> init() { return std::make_shared<ZkAskCustomSort>(); }
    // Reads the item at the cursor (how the simulator reads a custom sort ask); none, cursor
    // unmoved, when the bytes of a whole item are not there.
    static std::shared_ptr<ZkAskCustomSort> initWithStream(ZkByteData& stream);

    void addCodeInfoDatas(std::shared_ptr<ZkCodeInfo> codeInfo);
    // Field ids are sent as their low 8 bits.
    void addField(int32_t fieldId) { fields_.push_back(static_cast<uint8_t>(fieldId)); }
    void addFields(const std::vector<int32_t>& fieldIds);
    const std::vector<std::shared_ptr<ZkCodeInfo>>& getCodeInfos() const { return codes_; }
    const std::vector<uint8_t>& getFields() const { return fields_; }

    int16_t marketType() const { return marketType_; }
    void setMarketType(int16_t v) { marketType_ = v; }
    // The criterion the page chose; kept for the page, not sent.
    int16_t sortType() const { return sortType_; }
    void setSortType(int16_t v) { sortType_ = v; }
    int16_t begin() const { return begin_; }
    void setBegin(int16_t v) { begin_ = v; }
    int16_t count() const { return count_; }
    void setCount(int16_t v) { count_ = v; }
    int32_t colId() const { return colId_; }
    void setColId(int32_t v) { colId_ = v; }
    uint8_t orderType() const { return orderType_; }
    void setOrderType(uint8_t v) { orderType_ = v; }
    // The counts written: those of the lists.
    int16_t filedSize() const { return static_cast<int16_t>(fields_.size()); }
    int16_t codeInfoSize() const { return static_cast<int16_t>(codes_.size()); }

    ZkByteData toByteStream() const override;
    int32_t getLength() const override;
    void writeTo(ZkByteData& out) const;

private:
    int16_t marketType_ = 0;
    int16_t sortType_ = 0;
    int16_t begin_ = 0;
    int16_t count_ = 0;
    int32_t colId_ = 0;
    uint8_t orderType_ = 1;
    std::vector<std::shared_ptr<ZkCodeInfo>> codes_;
    std::vector<uint8_t> fields_;
};
