#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "net/ZkByteData.h"
#include "net/ZkReadError.h"
#include "platform/base/Object.h"
#include "platform/base/StringEncoding.h"
#include "quote/ZkAnswerData.h"
#include "quote/ZkCodeInfo.h"
#include "quote/ZkQuoteDatahead.h"

// One A/H pair: the A share and the H share of one company, each with its code record, name,
// previous close and latest price (thousandths), and the server's premium figure. Main thread.
class ZkSimpleAHData : public pf::Object {
public:
    static constexpr int32_t kNameWidth = 24;
    static constexpr int32_t kLength = 84;

    ZkSimpleAHData() = default;
    // The size of a pair on the wire.
    static int32_t getSize() { return kLength; }
    // Reads one pair at the cursor; none (cursor unmoved) when fewer than 84 bytes are left. Names
    // are UTF-8 whatever the character set.
    static std::shared_ptr<ZkSimpleAHData> initWithStream_useCharset(ZkByteData& stream,
                                                                     pf::StringEncoding charset);

    const std::shared_ptr<ZkCodeInfo>& codeInfoA() const { return codeInfoA_; }
    void setCodeInfoA(std::shared_ptr<ZkCodeInfo> code) { codeInfoA_ = std::move(code); }
    const std::string& codeNameA() const { return codeNameA_; }
    void setCodeNameA(std::string name) { codeNameA_ = std::move(name); }
    int32_t preClosePriceA() const { return preClosePriceA_; }
    void setPreClosePriceA(int32_t price) { preClosePriceA_ = price; }
    int32_t newPriceA() const { return newPriceA_; }
    void setNewPriceA(int32_t price) { newPriceA_ = price; }
    const std::shared_ptr<ZkCodeInfo>& codeInfoH() const { return codeInfoH_; }
    void setCodeInfoH(std::shared_ptr<ZkCodeInfo> code) { codeInfoH_ = std::move(code); }
    const std::string& codeNameH() const { return codeNameH_; }
    void setCodeNameH(std::string name) { codeNameH_ = std::move(name); }
    int32_t preClosePriceH() const { return preClosePriceH_; }
    void setPreClosePriceH(int32_t price) { preClosePriceH_ = price; }
    int32_t newPriceH() const { return newPriceH_; }
    void setNewPriceH(int32_t price) { newPriceH_ = price; }
    int32_t premium() const { return premium_; }
    void setPremium(int32_t premium) { premium_ = premium; }

    // The 84-byte wire form (a missing code record as 8 zero bytes; names cut to 24 bytes at a
    // character boundary).
    void writeTo(ZkByteData& out) const;

    friend bool operator==(const ZkSimpleAHData& a, const ZkSimpleAHData& b);

private:
    std::shared_ptr<ZkCodeInfo> codeInfoA_;
    std::string codeNameA_;
    int32_t preClosePriceA_ = 0;
    int32_t newPriceA_ = 0;
    std::shared_ptr<ZkCodeInfo> codeInfoH_;
    std::string codeNameH_;
    int32_t preClosePriceH_ = 0;
    int32_t newPriceH_ = 0;
    int32_t premium_ = 0;
};

// The A/H pairs answer: the data head, the pair count and the pairs.
class ZkAnsSimpleAH : public ZkAnswerData {
public:
    using PairList = std::vector<std::shared_ptr<ZkSimpleAHData>>;

    // Reads the answer at the stream's cursor. Only whole pairs are taken: an answer shorter than
    // its count gives the pairs it holds, and readError says where it ended.
    explicit ZkAnsSimpleAH(std::shared_ptr<ZkByteData> stream,
                           pf::StringEncoding charset = pf::kEncodingUtf8);
    static std::shared_ptr<ZkAnsSimpleAH> initWithStream(std::shared_ptr<ZkByteData> stream) {
        return std::make_shared<ZkAnsSimpleAH>(std::move(stream));
    }

    // The pair count as read.
    int16_t size() const { return size_; }
    const PairList& arrSimpleAHData() const { return pairs_; }
    const std::optional<ZkReadError>& readError() const { return readError_; }

    // The answer body for these pairs (the simulator's and the tests' writer).
    // Its cursor stands at the end, as after any write; rewind it (seek) to read it back.
    static ZkByteData toBytes(const PairList& pairs, const ZkQuoteDatahead& head);

private:
    int16_t size_ = 0;
    PairList pairs_;
    std::optional<ZkReadError> readError_;
};
