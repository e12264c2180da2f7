#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "net/ZkByteData.h"
#include "net/ZkReadError.h"
#include "quote/ZkAnswerData.h"
#include "quote/ZkCodeInfo.h"
#include "quote/ZkQuoteDatahead.h"
#include "quote/ZkQuoteFieldBean.h"

// One row's security and field values in a custom sort answer: the code record and the decoded
// values by the decimal text of the field id ("1", "49", …). Ids whose value decodes to nothing
// are not stored. A plain value.
class ZkFieldBean {
public:
    using FieldDict = std::map<std::string, ZkQuoteFieldValue>;

    // Reads one row's code record and then one value per field id, with the widths and decodings
    // of the field answer, at the cursor. False, the cursor unmoved and the bean unchanged, when
    // the row's bytes end early.
    bool resolveDataStream_nFieldSize_nArrFields(ZkByteData& stream, int32_t nFieldSize,
                                                 const std::vector<uint8_t>& arrFields);
    // Appends the code record (8 zero bytes when missing) and one value per field id (a missing
    // value as zeros, or as an empty prefixed value).
    void writeTo(ZkByteData& out, const std::vector<uint8_t>& arrFields) const;

    const std::shared_ptr<ZkCodeInfo>& codeInfo() const { return codeInfo_; }
    void setCodeInfo(std::shared_ptr<ZkCodeInfo> v) { codeInfo_ = std::move(v); }
    const FieldDict& fieldDict() const { return fieldDict_; }
    void setFieldDict(FieldDict v) { fieldDict_ = std::move(v); }
    // The value of a field id; nothing when not stored.
    ZkQuoteFieldValue valueForField(int32_t fieldId) const;
    void setValueForField(int32_t fieldId, ZkQuoteFieldValue value);

    friend bool operator==(const ZkFieldBean& a, const ZkFieldBean& b);

private:
    std::shared_ptr<ZkCodeInfo> codeInfo_;
    FieldDict fieldDict_;
};

// One row of a custom sort: the security with its field values and the value sorted by.
class ZkOrvoSortData {
public:
    int32_t shortValue() const { return shortValue_; }
    void setShortValue(int32_t v) { shortValue_ = v; }
    const ZkFieldBean& fieldBean() const { return fieldBean_; }
    ZkFieldBean& fieldBean() { return fieldBean_; }
    void setFieldBean(ZkFieldBean v) { fieldBean_ = std::move(v); }

    friend bool operator==(const ZkOrvoSortData&, const ZkOrvoSortData&) = default;

private:
    int32_t shortValue_ = 0;
    ZkFieldBean fieldBean_;
};

// The custom sort answer: the head, the row count (2), 2 reserved bytes, the field count (2) and
// ids (1 each), then per row a code record, one value per field id and the 4-byte sort value.
// Main thread.
class ZkAnsCustomSort : public ZkAnswerData {
public:
    // Counts above this are refused.
    static constexpr int32_t kMaxRows = 10000;

    ZkAnsCustomSort() = default;
    // Reads the answer at the stream's cursor. Only whole rows are taken: an answer shorter than
    // its count gives the rows it holds, and readError says where it ended.
    explicit ZkAnsCustomSort(std::shared_ptr<ZkByteData> stream);
    static std::shared_ptr<ZkAnsCustomSort> initWithStream(std::shared_ptr<ZkByteData> stream) {
        return std::make_shared<ZkAnsCustomSort>(std::move(stream));
    }

    // The answer body (the simulator's and the tests' writer): every row carries a value for each
    // of the field ids.
    static ZkByteData toBytes(const ZkQuoteDatahead& head, const std::vector<uint8_t>& fields,
                              const std::vector<ZkOrvoSortData>& rows);

    // The number of rows held.
    int32_t getSortSize() const { return rows_ ? static_cast<int32_t>(rows_->size()) : 0; }
    // The rows in order; none when the count was refused (above 10000, or the answer ended
    // before it).
    const std::optional<std::vector<ZkOrvoSortData>>& getSortData() const { return rows_; }
    // The field ids held.
    int16_t nFieldSize() const { return static_cast<int16_t>(arrFields_.size()); }
    const std::vector<uint8_t>& arrFields() const { return arrFields_; }
    const std::optional<ZkReadError>& readError() const { return readError_; }

private:
    std::vector<uint8_t> arrFields_;
    std::optional<std::vector<ZkOrvoSortData>> rows_;
    std::optional<ZkReadError> readError_;
};
