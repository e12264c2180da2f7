#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "net/ZkByteData.h"
#include "net/ZkReadError.h"
#include "platform/base/Object.h"
#include "quote/ZkAnswerData.h"
#include "quote/ZkCodeInfo.h"
#include "quote/ZkQuoteDatahead.h"

// The three DDX values of one security: today, over three days and over ten days.
class ZkDDXData : public pf::Object {
public:
    static constexpr int32_t kLength = ZkCodeInfo::kLength + 12;

    const std::shared_ptr<ZkCodeInfo>& codeInfo() const { return codeInfo_; }
    void setCodeInfo(std::shared_ptr<ZkCodeInfo> v) { codeInfo_ = std::move(v); }
    float ddx1() const { return ddx1_; }
    void setDdx1(float v) { ddx1_ = v; }
    float ddx3() const { return ddx3_; }
    void setDdx3(float v) { ddx3_ = v; }
    float ddx10() const { return ddx10_; }
    void setDdx10(float v) { ddx10_ = v; }

private:
    std::shared_ptr<ZkCodeInfo> codeInfo_;
    float ddx1_ = 0;
    float ddx3_ = 0;
    float ddx10_ = 0;
};

// The DDX answer: the head, size (2), reserved (2), the code record and the three floats. Main
// thread.
class ZkAnsDDXData : public ZkAnswerData {
public:
    ZkAnsDDXData() = default;
    // Reads the answer at the stream's cursor; an answer that ends before the three values holds
    // no DDX record, and readError says where it ended.
    explicit ZkAnsDDXData(std::shared_ptr<ZkByteData> stream);
    static std::shared_ptr<ZkAnsDDXData> initWithStream(std::shared_ptr<ZkByteData> stream) {
        return std::make_shared<ZkAnsDDXData>(std::move(stream));
    }

    // The answer body (the simulator's and the tests' writer); a missing code record is written
    // as 8 zero bytes.
    static ZkByteData toBytes(const ZkQuoteDatahead& head, const ZkDDXData& ddx, int16_t size = 1);

    int16_t size() const { return size_; }
    int16_t reserved() const { return reserved_; }
    // The values, or none.
    const std::shared_ptr<ZkDDXData>& ddxData() const { return ddxData_; }
    const std::optional<ZkReadError>& readError() const { return readError_; }

private:
    int16_t size_ = 0;
    int16_t reserved_ = 0;
    std::shared_ptr<ZkDDXData> ddxData_;
    std::optional<ZkReadError> readError_;
};
