// Reading binary quote answers as the stock quote page receives them: a K-line answer of 10,000
// bars (a long daily history), counted in bars per second, and writing the same answer as the
// simulator does. Further answers add their cases below.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "net/ZkByteData.h"
#include "quote/ZkAnsDayData.h"
#include "quote/ZkAnswerRealtime.h"
#include "quote/ZkBaseRealtimeData.h"
#include "quote/ZkCodeInfo.h"
#include "quote/ZkQuoteDatahead.h"
#include "quote/ZkRealtimeData.h"
#include "quote/ZkStockOtherData.h"

namespace {

// Builds synthetic answers in memory and times only their parsing or serialising, with all input
// prepared before each timed loop. The K-line cases share one head and one generated price series:
// the read case parses the bytes that toBytes makes of them, and the write case times toBytes
// itself. The real-time case takes the same route with records of its own. Each read thus relies
// on the matching writer, and a layout change on one side alone can make it fail. The benchmarks
// share no mutable state, so they can run in any order or singly.
constexpr int kBars = 10000;

ZkQuoteDatahead klineHead() {
    ZkQuoteDatahead head;
    head.setType(0x0402);
    head.setPrivateKey(ZkCodeInfo::initWithCode_AndType("600519", 0x1101));
    return head;
}

// The same random walk on every run.
std::vector<ZkStockCompdayDataex> history() {
    std::mt19937 gen(600519);
    std::uniform_int_distribution<int> step(-300, 300);
    std::vector<ZkStockCompdayDataex> bars(kBars);
    uint32_t close = 150000;
    for (int i = 0; i < kBars; ++i) {
        auto& b = bars[static_cast<size_t>(i)];
        // Taken before close moves, so each bar opens at the previous bar's close.
        const uint32_t open = close;
        close = static_cast<uint32_t>(static_cast<int>(close) + step(gen));
        // A rising number, not a calendar date: bar 31 gets 19900132.
        b.setDate(19900101u + static_cast<uint32_t>(i));
        b.setOpenPrice(open);
        b.setClosePrice(close);
        b.setMaxPrice((open > close ? open : close) + 120);
        b.setMinPrice((open < close ? open : close) - 130);
        // Adding 300 lifts the step to 0..600 before the unsigned cast, so totals run from
        // 1,000,000 to 1,600,000.
        b.setTotal(1000000u + static_cast<uint32_t>(step(gen) + 300) * 1000u);
        // Dividing first keeps the product small: 1,600,000 / 100 * 150,000 is 2.4 billion, which
        // fits in 32 unsigned bits. Nothing is lost, as totals are multiples of 1000.
        b.setMoney(b.getTotal() / 100u * close);
    }
    return bars;
}

void BM_ReadKLineAnswer(benchmark::State& state) {
    auto body = std::make_shared<ZkByteData>(
        ZkByteData::initWithByteObj(ZkAnsDayData::toBytes(klineHead(), history())));
    for (auto _ : state) {
        // Every iteration parses the same body, so its read position must be reset first.
        body->seek();
        ZkAnsDayData answer(body);
        // A short or failed parse would look fast, so it marks the run as an error.
        if (answer.getSize() != kBars || answer.readError()) state.SkipWithError("did not read");
        benchmark::DoNotOptimize(answer.getData().data());
    }
    state.SetItemsProcessed(state.iterations() * kBars);
    state.SetBytesProcessed(state.iterations() * body->getDatalen());
}
BENCHMARK(BM_ReadKLineAnswer);

void BM_WriteKLineAnswer(benchmark::State& state) {
    const ZkQuoteDatahead head = klineHead();
    const auto bars = history();
    for (auto _ : state) {
        ZkByteData body = ZkAnsDayData::toBytes(head, bars);
        benchmark::DoNotOptimize(body.data());
    }
    state.SetItemsProcessed(state.iterations() * kBars);
}
BENCHMARK(BM_WriteKLineAnswer);

// A real-time answer of 1,000 Shanghai A-share records, as a long quote list refresh receives it.
constexpr int kRecords = 1000;

void BM_ReadRealtimeAnswer(benchmark::State& state) {
    std::vector<std::shared_ptr<ZkRealtimeData>> records;
    for (int i = 0; i < kRecords; ++i) {
        auto record = std::make_shared<ZkRealtimeData>();
        record->setCodeInfo(ZkCodeInfo::initWithCode_AndType(std::to_string(600000 + i), 0x1101));
        record->setOtherData(std::make_shared<ZkStockOtherData>());
        auto data = ZkBaseRealtimeData::createWithType(0x1101);
        // Offsets keep each record's prices in order: record 5 has low 9905, open 10005, latest
        // 10105 and high 10205.
        data->setOpen(10000 + i);
        data->setNewPrice(10100 + i);
        data->setMaxPrice(10200 + i);
        data->setMinPrice(9900 + i);
        record->setData(data);
        records.push_back(record);
    }
    ZkQuoteDatahead head;
    head.setType(0x0201);
    auto body = std::make_shared<ZkByteData>(
        ZkByteData::initWithByteObj(ZkAnswerRealtime::toBytes(head, records)));
    for (auto _ : state) {
        body->seek();
        ZkAnswerRealtime answer(body);
        if (answer.getSize() != kRecords || answer.readError()) state.SkipWithError("did not read");
        benchmark::DoNotOptimize(answer.getRealTimeDatas().data());
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
    state.SetBytesProcessed(state.iterations() * body->getDatalen());
}
BENCHMARK(BM_ReadRealtimeAnswer);

}  // namespace
