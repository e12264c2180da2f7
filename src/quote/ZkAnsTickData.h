#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "net/ZkByteData.h"
#include "net/ZkReadError.h"
#include "quote/ZkAnswerData.h"
#include "quote/ZkQuoteDatahead.h"
#include "quote/ZkRealtimeData.h"

// One tick (24 bytes on the wire): the trading minute, buy or sell mark, second, price, the day's
// cumulative volume, bid 1, ask 1 and open interest; in memory also the tick's own volume. A plain
// value.
class ZkStockTickData {
public:
    static constexpr int32_t kLength = 24;
    static constexpr uint8_t kBuy = 66;   // "B"
    static constexpr uint8_t kSell = 83;  // "S"

    ZkStockTickData() = default;
    // Reads one tick at the cursor when 24 bytes are left (its own volume 0); none, cursor
    // unmoved, otherwise.
    static std::optional<ZkStockTickData> initWithStream(ZkByteData& stream);
    // A tick from a pushed real-time record: time, second, price, bid 1, ask 1 and the cumulative
    // volume; its own volume 0 and no buy or sell mark.
    static ZkStockTickData initWithRealtimeData(const ZkRealtimeData& record);
    // The same with open interest, and the volume and buy or sell mark worked out against the
    // newest tick before it (previous may be none: the whole volume, a sell).
    static ZkStockTickData initWithRealtimeData_andPreTickData(const ZkRealtimeData& record,
                                                               const ZkStockTickData* previous);
    // Appends the 24-byte wire form.
    void writeTo(ZkByteData& out) const;

    // A buy when the price reaches the reference ask (and that ask is not 0), else a sell. The
    // reference is the previous tick, unless the price lies strictly inside the previous spread:
    // then the tick is judged by its own ask. Without a previous tick it is a sell.
    static void SetBuyOrSellUsePreTickdata_ForCurTickdata(const ZkStockTickData* previous,
                                                          ZkStockTickData& current);
    // The current tick's own volume: its cumulative volume less the previous one's (32-bit
    // arithmetic). Nothing without a previous tick.
    static void setVolumeUsePreTickdata_ForCurTickdata(const ZkStockTickData* previous,
                                                       ZkStockTickData* current);

    int16_t getTime() const { return time_; }
    int16_t time() const { return time_; }
    uint8_t getBuyOrSell() const { return buyOrSell_; }
    uint8_t buyOrSell() const { return buyOrSell_; }
    void setBuyOrSell(uint8_t v) { buyOrSell_ = v; }
    uint8_t getSecond() const { return second_; }
    uint8_t second() const { return second_; }
    int32_t getPrice() const { return price_; }
    int32_t price() const { return price_; }
    int32_t getVolume() const { return volume_; }
    int32_t volume() const { return volume_; }
    void setVolume(int32_t v) { volume_ = v; }
    int32_t getVolume2() const { return volume2_; }
    int32_t volume2() const { return volume2_; }
    int32_t getBuyPrice() const { return buyprice_; }
    int32_t buyPrice() const { return buyprice_; }
    int32_t getSellPrice() const { return sellprice_; }
    int32_t sellPrice() const { return sellprice_; }
    int32_t getChicang() const { return chicang_; }
    int32_t chicang() const { return chicang_; }

    // Setters of the wire fields, for building answers (simulator, tests).
    void setTime(int16_t v) { time_ = v; }
    void setSecond(uint8_t v) { second_ = v; }
    void setPrice(int32_t v) { price_ = v; }
    void setVolume2(int32_t v) { volume2_ = v; }
    void setBuyPrice(int32_t v) { buyprice_ = v; }
    void setSellPrice(int32_t v) { sellprice_ = v; }
    void setChicang(int32_t v) { chicang_ = v; }

    friend bool operator==(const ZkStockTickData&, const ZkStockTickData&) = default;

private:
    int16_t time_ = 0;
    uint8_t buyOrSell_ = 0;
    uint8_t second_ = 0;
    int32_t price_ = 0;
    int32_t volume2_ = 0;
    int32_t buyprice_ = 0;
    int32_t sellprice_ = 0;
    int32_t chicang_ = 0;
    int32_t volume_ = 0;
};

// The tick answer: the head, the tick count (2), 2 reserved bytes (only when the count is not 0)
// and the ticks, oldest first. The first tick keeps its mark and its cumulative volume as its own;
// every later one is marked and given its own volume against the tick before it. Main thread.
class ZkAnsTickData : public ZkAnswerData {
public:
    ZkAnsTickData() = default;
    // Reads the answer at the stream's cursor. Without a whole head there is no list. Only whole
    // ticks are taken: an answer shorter than its count gives the ticks it holds, and readError
    // says where it ended.
    explicit ZkAnsTickData(std::shared_ptr<ZkByteData> stream);
    static std::shared_ptr<ZkAnsTickData> initWithStream(std::shared_ptr<ZkByteData> stream) {
        return std::make_shared<ZkAnsTickData>(std::move(stream));
    }

    // The answer body (the simulator's and the tests' writer); the marks are written as the ticks
    // hold them.
    static ZkByteData toBytes(const ZkQuoteDatahead& head,
                              const std::vector<ZkStockTickData>& ticks);

    // The number of ticks held (0 without a list).
    int32_t getSize() const { return ticks_ ? static_cast<int32_t>(ticks_->size()) : 0; }
    // The ticks, or none when the head was not there.
    const std::optional<std::vector<ZkStockTickData>>& getData() const { return ticks_; }
    const std::optional<ZkReadError>& readError() const { return readError_; }

private:
    std::optional<std::vector<ZkStockTickData>> ticks_;
    std::optional<ZkReadError> readError_;
};
