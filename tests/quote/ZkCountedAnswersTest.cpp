// Every binary quote answer that declares how many records follow, given a count far beyond what
// its bytes hold: the reader keeps no more records than the bytes hold, says that the answer did
// not read whole, and sizes nothing by the declared count.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "net/ZkByteData.h"
#include "quote/ZkAnsCustomSort.h"
#include "quote/ZkAnsDayData.h"
#include "quote/ZkAnsGeneralSort.h"
#include "quote/ZkAnsInvestData.h"
#include "quote/ZkAnsSimpleAH.h"
#include "quote/ZkAnsSimpleSecuInit.h"
#include "quote/ZkAnsTickData.h"
#include "quote/ZkAnswerRealtime.h"
#include "quote/ZkCapitalFlowData.h"
#include "quote/ZkCapitalFlowStruct.h"
#include "quote/ZkCodeInfo.h"
#include "quote/ZkQuoteCodec.h"
#include "quote/ZkQuoteDatahead.h"

namespace {

// What a reader made of a body, reduced to one form so that a single loop can check answers of
// different classes: the records kept and whether readError was set.
struct Read {
    size_t records;
    bool failed;
};

// A zero data head, the count field as given, then filler zero bytes.
std::shared_ptr<ZkByteData> counted(const std::string& countField, size_t filler) {
    std::string bytes(ZkQuoteDatahead::kLength, '\0');
    bytes += countField;
    // The filler is the only room for records, so its length sets the limit the test checks
    // against.
    bytes.append(filler, '\0');
    return std::make_shared<ZkByteData>(ZkByteData::initWith_Length(bytes));
}

TEST(ZkCountedAnswersTest, CountsBeyondTheBytesKeepNoMoreThanTheBytesHold) {
    using namespace std::string_literals;
    const std::string u16Max = "\xff\xff\x00\x00"s;  // 65535, then the reserved bytes
    // For answers with a signed count: FF FF would read as -1 and ask for no records, so the
    // largest positive value is needed to claim too many.
    const std::string i16Max = "\xff\x7f\x00\x00"s;  // 32767
    struct Case {
        const char* name;
        std::string countField;
        int32_t recordLength;  // the least a record takes on the wire
        std::function<Read(std::shared_ptr<ZkByteData>)> read;
    };
    // Each lambda turns one class's results into a Read, and a null list counts as no records. The
    // bytes 10 27 are 0x2710, or 10000, and the K-line count fills four bytes with 2147483647.
    // Real-time records use 1 as the least length, so their limit is simply the number of filler
    // bytes.
    const Case cases[] = {
        {"general sort", u16Max, ZkGeneralSortData::kLength,
         [](auto body) {
             ZkAnsGeneralSort a(body);
             return Read{a.getGeneralSortData() ? a.getGeneralSortData()->size() : 0,
                         a.readError().has_value()};
         }},
        {"general sort within its bound", "\x10\x27\x00\x00"s, ZkGeneralSortData::kLength,
         [](auto body) {
             ZkAnsGeneralSort a(body);
             return Read{a.getGeneralSortData() ? a.getGeneralSortData()->size() : 0,
                         a.readError().has_value()};
         }},
        {"custom sort", "\x10\x27\x00\x00\x00\x00"s, ZkCodeInfo::kLength + 4,
         [](auto body) {
             ZkAnsCustomSort a(body);
             return Read{a.getSortData() ? a.getSortData()->size() : 0, a.readError().has_value()};
         }},
        {"K-line bars", "\xff\xff\xff\x7f"s, ZkStockCompdayDataex::kLength,
         [](auto body) {
             ZkAnsDayData a(body);
             return Read{a.getData().size(), a.readError().has_value()};
         }},
        {"ticks", u16Max, ZkStockTickData::kLength,
         [](auto body) {
             ZkAnsTickData a(body);
             return Read{a.getData() ? a.getData()->size() : 0, a.readError().has_value()};
         }},
        {"real-time records", u16Max, 1,
         [](auto body) {
             ZkAnswerRealtime a(body);
             return Read{a.getRealTimeDatas().size(), a.readError().has_value()};
         }},
        {"A/H pairs", i16Max, ZkSimpleAHData::kLength,
         [](auto body) {
             ZkAnsSimpleAH a(body);
             return Read{a.arrSimpleAHData().size(), a.readError().has_value()};
         }},
        {"investment points", u16Max, ZkInvestDayData::kLength,
         [](auto body) {
             ZkAnsInvestData a(body);
             return Read{a.data().size(), a.readError().has_value()};
         }},
        {"capital-flow records", i16Max, ZkCapitalFlowStruct::kLength,
         [](auto body) {
             ZkCapitalFlowData a(body);
             return Read{a.getDatalist().size(), a.readError().has_value()};
         }},
        {"initialisation markets", i16Max, ZkSimpleSecuMarketData::kFixedLength,
         [](auto body) {
             ZkAnsSimpleSecuInit a(body);
             return Read{a.markets().size(), a.readError().has_value()};
         }},
    };
    // Without filler the limit is 0 records. Even 1000 bytes stay far below the smallest declared
    // count, 10000, so each read must still report failure.
    for (size_t filler : {size_t{0}, size_t{100}, size_t{1000}}) {
        for (const auto& c : cases) {
            // Each read gets a new body, since reading moves a body's cursor.
            const Read r = c.read(counted(c.countField, filler));
            EXPECT_TRUE(r.failed) << c.name << " with " << filler << " bytes";
            // The division rounds down, so a partial record does not count: at 358 bytes a record,
            // 1000 bytes allow 2 and 100 allow none.
            EXPECT_LE(r.records, filler / static_cast<size_t>(c.recordLength))
                << c.name << " with " << filler << " bytes";
        }
    }
}

// The room a reader reserves for a declared count: never more than the bytes after the cursor
// hold, however large or negative the count.
TEST(ZkCountedAnswersTest, RoomIsReservedForNoMoreRecordsThanTheBytesHold) {
    struct Case {
        // 64 bits wide, so that 16-bit and 32-bit counts, signed or not, pass through without
        // changing value.
        int64_t declared;
        int32_t minLength;
        int32_t cursor;
        size_t expected;
    };
    // The buffer holds 100 bytes, so at 10 bytes a record 11 declared become 10, and from cursor
    // 95 the 5 bytes left hold none. Negative counts give 0 instead of wrapping to a huge size_t.
    // A least length of 0 gives nothing to divide by: the declared 7 comes back unchanged and the
    // bytes set no limit.
    const Case cases[] = {
        {5, 10, 0, 5},          {1000000, 10, 0, 10}, {1000000, 10, 95, 0},
        {INT64_MAX, 1, 0, 100}, {-1, 10, 0, 0},       {INT32_MIN, 10, 0, 0},
        {7, 0, 0, 7},           {0, 10, 0, 0},        {11, 10, 0, 10},
    };
    for (const auto& c : cases) {
        ZkByteData in = ZkByteData::initWith_Length(std::string(100, 'x'));
        in.MoveOffset(c.cursor);
        EXPECT_EQ(ZkQuoteCodec::recordsThatFit(in, c.declared, c.minLength), c.expected)
            << c.declared << " of " << c.minLength << " at " << c.cursor;
    }
}

}  // namespace
