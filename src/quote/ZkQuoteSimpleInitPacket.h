#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "net/ZkByteData.h"
#include "net/ZkReadError.h"
#include "quote/ZkAnsSimpleSecuInit.h"
#include "quote/ZkQuotePacket.h"
#include "quote/ZkReqSimpleInit.h"

// The market initialisation request (function 5006) and its answer: which markets exist, their
// security types and how each type trades. Sent once per start-up; main thread.
class ZkQuoteSimpleInitPacket : public ZkQuotePacket {
public:
    static constexpr int32_t kFunctionId = 5006;
    // The head type the start-up sets (setReqType); the packet leaves it at 0.
    static constexpr uint16_t kReqType = 5006;

    using MarketList = ZkAnsSimpleSecuInit::MarketList;

    // init: an ask holding one new initialisation item; head type 0.
    ZkQuoteSimpleInitPacket();
    // initWithStream: reads the answer body. A missing body gives no markets; a body cut short
    // gives the markets it holds whole (readError says where it ended).
    explicit ZkQuoteSimpleInitPacket(std::shared_ptr<ZkByteData> body);
    static std::shared_ptr<ZkQuoteSimpleInitPacket> init() {
        return std::make_shared<ZkQuoteSimpleInitPacket>();
    }
    static std::shared_ptr<ZkQuoteSimpleInitPacket> initWithStream(
        std::shared_ptr<ZkByteData> body) {
        return std::make_shared<ZkQuoteSimpleInitPacket>(std::move(body));
    }

    void addMarketType(int32_t type);
    // The request's character set word; the envelope's own character set stays as it is.
    void setCharset(pf::StringEncoding word) override;

    const std::shared_ptr<ZkReqSimpleInit>& reqSimpleInit() const { return reqSimpleInit_; }
    int32_t getMarketsSize() const { return static_cast<int32_t>(markets_.size()); }
    const MarketList& getSecuMarketList() const { return markets_; }
    const MarketList& markets() const { return markets_; }
    std::shared_ptr<ZkAnsSimpleSecuInit> answer() const { return answer_; }
    const std::optional<ZkReadError>& readError() const;

    // The server's side: the item of a request body (head and count words skipped), or none with
    // the reason in error.
    static std::shared_ptr<ZkReqSimpleInit> readRequest(const ZkByteData& body,
                                                        ZkReadError* error = nullptr);

private:
    std::shared_ptr<ZkReqSimpleInit> reqSimpleInit_;
    std::shared_ptr<ZkAnsSimpleSecuInit> answer_;
    MarketList markets_;
};
