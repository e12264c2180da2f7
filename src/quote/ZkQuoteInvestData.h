#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "net/ZkByteData.h"
#include "net/ZkReadError.h"
#include "quote/ZkAnsInvestData.h"
#include "quote/ZkAskInvestData.h"
#include "quote/ZkCodeInfo.h"
#include "quote/ZkQuotePacket.h"

// The investment data request (function 5010): the points of one security over a number of
// months, for the investment chart. Main thread.
class ZkQuoteInvestData : public ZkQuotePacket {
public:
    static constexpr int32_t kFunctionId = 5010;

    using PointList = ZkAnsInvestData::PointList;

    // init: an ask holding one new investment item; head type 0.
    ZkQuoteInvestData();
    // initWithStream: a packet as init makes it, with the answer read from the body (a missing
    // body gives no points).
    explicit ZkQuoteInvestData(std::shared_ptr<ZkByteData> body);
    static std::shared_ptr<ZkQuoteInvestData> init() {
        return std::make_shared<ZkQuoteInvestData>();
    }
    static std::shared_ptr<ZkQuoteInvestData> initWithStream(std::shared_ptr<ZkByteData> body) {
        return std::make_shared<ZkQuoteInvestData>(std::move(body));
    }

    void setCodeInfo(std::shared_ptr<ZkCodeInfo> code);
    void setCycle(int16_t months);
    void setPeriod(int16_t period);
    void setBegin(int16_t begin);
    void setCount(int16_t count);
    const std::shared_ptr<ZkAskInvestData>& askData() const { return askData_; }
    const std::shared_ptr<ZkAnsInvestData>& ansData() const { return ansData_; }

    // The points of the answer (empty without one).
    const PointList& getResultInvestDayData() const;
    const std::optional<ZkReadError>& readError() const;

    // The server's side: the item of a request body, read after the head and the count words
    // whatever the item count says; none with the reason in error.
    static std::shared_ptr<ZkAskInvestData> readRequest(const ZkByteData& body,
                                                        ZkReadError* error = nullptr);

private:
    std::shared_ptr<ZkAskInvestData> askData_;
    std::shared_ptr<ZkAnsInvestData> ansData_;
};
