// The codec on a typical counter answer: a position query's envelope whose body is a table of 500
// rows and 12 columns (about 60 KB), packed and read into records of the reader's own, beside a
// plain copy of the same bytes; and cells looked up by column name, as the pages read them.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "net/ZkBusinessTable.h"
#include "net/ZkByteData.h"
#include "net/ZkNetEvent.h"
#include "platform/base/Text.h"

namespace {

// Data rows in the answer; the readers check their row count against it and the cell benchmarks
// use it to count items.
constexpr int kRows = 500;

struct ColumnShape {
    const char* name;
    uint8_t type;
};

// The order matters: BM_FindColumn takes "stock_code" as the first column and "position_str" as
// the last, at positions 0 and 11. A column added here also needs its value set in
// positionTable().
const ColumnShape kColumns[] = {
    {"stock_code", ZkBusinessTable::kTypeString},
    {"stock_name", ZkBusinessTable::kTypeString},
    {"exchange_type", ZkBusinessTable::kTypeString},
    {"stock_account", ZkBusinessTable::kTypeString},
    {"current_amount", ZkBusinessTable::kTypeInt},
    {"enable_amount", ZkBusinessTable::kTypeInt},
    {"cost_price", ZkBusinessTable::kTypeDouble},
    {"last_price", ZkBusinessTable::kTypeDouble},
    {"market_value", ZkBusinessTable::kTypeDouble},
    {"income_balance", ZkBusinessTable::kTypeDouble},
    {"hold_days", ZkBusinessTable::kTypeInt},
    {"position_str", ZkBusinessTable::kTypeString},
};

// Ten names, matching the pick(0, 9) that chooses among them; a shorter list would be read past
// its end.
const char* const kNames[] = {"贵州茅台", "平安银行", "招商银行", "中国平安", "五粮液",
                              "宁德时代", "比亚迪",   "长江电力", "中信证券", "万科Ａ"};

// The same answer on every run.
std::shared_ptr<ZkBusinessTable> positionTable() {
    // With a fixed seed the draws repeat from run to run. They are taken in sequence, so a pick()
    // added or moved changes every value drawn after it, and with that possibly the size of the
    // frame.
    std::mt19937 gen(600519);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(gen); };
    auto table = ZkBusinessTable::initWithsubSysNo_funcID(1, 333104);
    for (const auto& c : kColumns) table->addColumn_columnType(c.name, c.type);
    for (int row = 0; row < kRows; ++row) {
        table->appendRow();
        // One draw decides the code prefix, the exchange type and the account, so the three agree
        // within a row.
        bool shanghai = pick(0, 1) == 0;
        // From 100 to 50,000, in whole hundreds.
        int amount = pick(1, 500) * 100;
        // From 1.00 to 2000.00; the last price below then falls between 70 % and 130 % of it.
        double cost = pick(100, 200000) / 100.0;
        double last = cost * pick(700, 1300) / 1000.0;
        // The drawn number is padded to four digits so that the code has six: 7 gives "600007" or
        // "000007".
        table->setStringValue_String(
            "stock_code", pf::text::format(shanghai ? "60%04d" : "00%04d", pick(0, 9999)));
        table->setStringValue_String("stock_name", kNames[pick(0, 9)]);
        table->setStringValue_String("exchange_type", shanghai ? "1" : "2");
        table->setStringValue_String("stock_account", shanghai ? "A123456789" : "0123456789");
        table->setInt_Value("current_amount", amount);
        // Takes off a whole number of hundreds, so the result stays between 0 and the amount: for
        // 700 the draw is 0 to 7, and a draw of 3 leaves 400.
        table->setInt_Value("enable_amount", amount - pick(0, amount / 100) * 100);
        table->setDouble_Value("cost_price", cost);
        // Cut, not rounded, to two decimals: 12.4017 becomes 1240 and then 12.40.
        table->setDouble_Value("last_price", static_cast<int>(last * 100) / 100.0);
        table->setDouble_Value("market_value", static_cast<int>(last * amount * 100) / 100.0);
        table->setDouble_Value("income_balance",
                               static_cast<int>((last - cost) * amount * 100) / 100.0);
        table->setInt_Value("hold_days", pick(0, 900));
        // A text of 32 characters, the fixed prefix and a number padded to 24 digits. The number
        // differs in each row, from 1 in the first to 3951582 in the last, so no two rows share a
        // value.
        table->setStringValue_String("position_str",
                                     pf::text::format("20240611%024d", row * 7919 + 1));
    }
    return table;
}

// Packs the table afresh on each call and wraps it as the body, so a caller that times this
// function pays for the table too. The header fields get constant values, which keeps the frame
// the same from call to call.
std::shared_ptr<ZkNetEvent> answerEvent(const std::shared_ptr<ZkBusinessTable>& table) {
    auto event = ZkNetEvent::initWithData_FuncId_DataBuf(1, 333104, table->pack());
    event->setRetunCode(0);
    event->setErrorNO(0);
    event->setBranchNo(8888);
    event->setSenderId(12);
    event->setToken(std::string("3f9a1c7e2b5d4086"));
    return event;
}

// Built on the first call and shared by reference from then on. The reading benchmarks fetch it
// before their timed loop, so the building is not measured.
const ZkByteData& answerFrame() {
    static const ZkByteData frame = answerEvent(positionTable())->pack();
    return frame;
}

// The table is filled once outside the loop; the event, its body and the frame are made anew in
// each iteration. Subtracting BM_PackTable leaves roughly the envelope's share.
void BM_PackAnswer(benchmark::State& state) {
    auto table = positionTable();
    int64_t bytes = 0;
    for (auto _ : state) {
        auto event = answerEvent(table);
        ZkByteData frame = event->pack();
        bytes += frame.getDatalen();
        benchmark::DoNotOptimize(frame.data());
    }
    state.SetBytesProcessed(bytes);
    // Taken from the shared frame, which is built from the same seed and header values as those
    // packed in the loop.
    state.counters["frame_bytes"] = answerFrame().getDatalen();
}
BENCHMARK(BM_PackAnswer);

// The body alone: the table's share of packing the answer.
void BM_PackTable(benchmark::State& state) {
    auto table = positionTable();
    int64_t bytes = 0;
    for (auto _ : state) {
        auto body = table->pack();
        bytes += body->getDatalen();
        benchmark::DoNotOptimize(body->data());
    }
    state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_PackTable);

// Times the envelope and the table's unpacking together, into a new event and a new table in each
// iteration, so nothing read earlier can be reused.
void BM_ReadAnswer(benchmark::State& state) {
    const ZkByteData& frame = answerFrame();
    for (auto _ : state) {
        auto event = ZkNetEvent::initWithDataStream_WithHead(frame, true);
        ZkBusinessTable table(0, 0);
        bool ok = table.unpack_unData(event->getFunctionId(), event->getMessageBody());
        // The row count read back is one more than the rows appended: 501 for the 500 here. The
        // check keeps a failed or partial read from passing as a fast one.
        if (!ok || table.getRowCount() != kRows + 1) state.SkipWithError("answer did not read");
        benchmark::DoNotOptimize(table.getRowCount());
    }
    state.SetBytesProcessed(state.iterations() * frame.getDatalen());
}
BENCHMARK(BM_ReadAnswer);

// The same read, then every cell of every row looked at once: what a page that shows the whole
// answer pays in all.
void BM_ReadAnswerEveryCell(benchmark::State& state) {
    const ZkByteData& frame = answerFrame();
    for (auto _ : state) {
        auto event = ZkNetEvent::initWithDataStream_WithHead(frame, true);
        ZkBusinessTable table(0, 0);
        bool ok = table.unpack_unData(event->getFunctionId(), event->getMessageBody());
        if (!ok || table.getRowCount() != kRows + 1) state.SkipWithError("answer did not read");
        // The table is new in each iteration, so its cursor needs no beforeFirst(), unlike the
        // benchmarks below that keep one table.
        while (table.nextRow()) {
            for (int32_t i = 0; i < table.getColumnCount(); ++i) {
                benchmark::DoNotOptimize(table.getObjectWithIndex(i));
            }
        }
    }
    state.SetBytesProcessed(state.iterations() * frame.getDatalen());
}
BENCHMARK(BM_ReadAnswerEveryCell);

// The floor: copying the same bytes once.
void BM_MemcpyAnswer(benchmark::State& state) {
    const ZkByteData& frame = answerFrame();
    std::vector<uint8_t> target(static_cast<size_t>(frame.getDatalen()));
    for (auto _ : state) {
        std::memcpy(target.data(), frame.data(), target.size());
        benchmark::DoNotOptimize(target.data());
        // Makes the compiler assume the copied bytes are read, so it cannot drop the copy or merge
        // it with the next one.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * frame.getDatalen());
}
BENCHMARK(BM_MemcpyAnswer);

// A page reading a few cells of every row by column name.
void BM_GetStringByName(benchmark::State& state) {
    auto table = positionTable();
    const char* const names[] = {"stock_code", "stock_name", "last_price", "position_str"};
    for (auto _ : state) {
        // The last iteration left the cursor behind the final row; without the rewind only the
        // first iteration would read any cells, while all of them would be counted.
        table->beforeFirst();
        while (table->nextRow()) {
            for (const char* name : names) benchmark::DoNotOptimize(table->getString(name));
        }
    }
    // Counted in cells: 500 rows of 4 names make 2,000 items an iteration.
    state.SetItemsProcessed(state.iterations() * kRows * static_cast<int64_t>(std::size(names)));
}
BENCHMARK(BM_GetStringByName);

// The same cells with the columns found once.
void BM_GetStringByIndex(benchmark::State& state) {
    auto table = positionTable();
    const char* const names[] = {"stock_code", "stock_name", "last_price", "position_str"};
    std::vector<int32_t> indexes;
    // Looked up before the timed loop, so the difference from BM_GetStringByName is the price of
    // finding the columns again for each cell.
    for (const char* name : names) indexes.push_back(table->findColumn(name));
    for (auto _ : state) {
        table->beforeFirst();
        while (table->nextRow()) {
            for (int32_t i : indexes) benchmark::DoNotOptimize(table->getStringWithIndex(i));
        }
    }
    state.SetItemsProcessed(state.iterations() * kRows * static_cast<int64_t>(indexes.size()));
}
BENCHMARK(BM_GetStringByIndex);

// findColumn alone, for the first and the last of the 12 names.
void BM_FindColumn(benchmark::State& state) {
    auto table = positionTable();
    // Any argument but 0 selects the last column; the 11 registered below is its position and
    // serves as a label.
    const std::string name = state.range(0) == 0 ? "stock_code" : "position_str";
    for (auto _ : state) benchmark::DoNotOptimize(table->findColumn(name));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FindColumn)->Arg(0)->Arg(11);

}  // namespace
