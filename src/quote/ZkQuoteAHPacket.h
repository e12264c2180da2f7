#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "net/ZkByteData.h"
#include "net/ZkReadError.h"
#include "quote/ZkAnsSimpleAH.h"
#include "quote/ZkQuotePacket.h"
#include "quote/ZkReqSimpleAH.h"

// One page of A/H pairs: function 5005 on the access service (sub-system 104), with a binary
// quote body. The answer side walks the pairs with setIndex and the getters. Main thread.
class ZkQuoteAHPacket : public ZkQuotePacket {
public:
    static constexpr int32_t kSubSystem = 104;
    static constexpr int32_t kFunctionId = 5005;

    using PairList = ZkAnsSimpleAH::PairList;

    // init: an ask holding one new A/H item; head type 0.
    ZkQuoteAHPacket();
    // initWithStream: reads the answer body; a missing body gives no pairs, one cut short the
    // pairs it holds whole.
    explicit ZkQuoteAHPacket(std::shared_ptr<ZkByteData> body);
    static std::shared_ptr<ZkQuoteAHPacket> init() { return std::make_shared<ZkQuoteAHPacket>(); }
    static std::shared_ptr<ZkQuoteAHPacket> initWithStream(std::shared_ptr<ZkByteData> body) {
        return std::make_shared<ZkQuoteAHPacket>(std::move(body));
    }

    void setBegin(int16_t first);
    void setCount(int16_t n);
    void SetReqData_withCount(int16_t first, int16_t n);
    // The item's character set word (never sent); the envelope's own character set stays.
    void setCharset(pf::StringEncoding word) override;
    const std::shared_ptr<ZkReqSimpleAH>& reqSimpleAH() const { return reqSimpleAH_; }

    const PairList& arrSimpleAHData() const { return pairs_; }
    int32_t getDataCount() const { return static_cast<int32_t>(pairs_.size()); }
    const std::optional<ZkReadError>& readError() const;

    // Selects pair i; an index outside the pairs leaves the selection as it was.
    void setIndex(int32_t i);
    const std::shared_ptr<ZkSimpleAHData>& simpleAHData() const { return simpleAHData_; }
    // Fields of the selected pair: none, "" and 0 before any selection.
    std::shared_ptr<ZkCodeInfo> getCodeInfoA() const;
    std::string getCodeNameA() const;
    int32_t getNewPriceA() const;
    int32_t getPreClosePriceA() const;
    std::shared_ptr<ZkCodeInfo> getCodeInfoH() const;
    std::string getCodeNameH() const;
    int32_t getNewPriceH() const;
    int32_t getPreClosePriceH() const;
    int32_t getPremium() const;

    // The server's side: the item of a request body (head and count words skipped), or none with
    // the reason in error.
    static std::shared_ptr<ZkReqSimpleAH> readRequest(const ZkByteData& body,
                                                      ZkReadError* error = nullptr);

private:
    std::shared_ptr<ZkReqSimpleAH> reqSimpleAH_;
    std::shared_ptr<ZkAnsSimpleAH> answer_;
    PairList pairs_;
    std::shared_ptr<ZkSimpleAHData> simpleAHData_;
};
