#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "net/ZkByteData.h"
#include "net/ZkReadError.h"
#include "quote/ZkAnswerData.h"
#include "quote/ZkCapitalFlowStruct.h"
#include "quote/ZkQuoteDatahead.h"

// A pushed body of capital-flow records (function 105): the head, size (2), alignment (2), then
// size records of 358 bytes. Main thread.
class ZkCapitalFlowData : public ZkAnswerData {
public:
    static constexpr int32_t kFunctionId = 105;

    ZkCapitalFlowData() = default;
    // Reads the body; a body that holds fewer records than size gives the whole records it holds.
    explicit ZkCapitalFlowData(std::shared_ptr<ZkByteData> stream);
    static std::shared_ptr<ZkCapitalFlowData> initWithStream(std::shared_ptr<ZkByteData> stream) {
        return std::make_shared<ZkCapitalFlowData>(std::move(stream));
    }

    // The body of a push of these records, its cursor at the start.
    static ZkByteData toBytes(const ZkQuoteDatahead& head,
                              const std::vector<std::shared_ptr<ZkCapitalFlowStruct>>& records,
                              int16_t alignment = 0);

    // The count the server gave.
    int16_t getSize() const { return size_; }
    int16_t getAlignment() const { return alignment_; }
    const std::vector<std::shared_ptr<ZkCapitalFlowStruct>>& getDatalist() const {
        return dataList_;
    }
    const std::optional<ZkReadError>& readError() const { return readError_; }

private:
    int16_t size_ = 0;
    int16_t alignment_ = 0;
    std::vector<std::shared_ptr<ZkCapitalFlowStruct>> dataList_;
    std::optional<ZkReadError> readError_;
};
