/*
 * Gives fixed-length market records their shared reading and writing, and holds the deeper price
 * levels some of them need. A record class passes itself and its byte length as template arguments
 * and supplies a static visit that hands its fields to a reader or a writer. Because both
 * directions go through that one visit, the field order cannot differ between them. ZkDepthLevels
 * is a separate plain class without wire code of its own, so its values travel only if a record's
 * visit lists them.
 */
#pragma once

#include <cstdint>
#include <memory>

#include "net/ZkByteData.h"
#include "quote/ZkBaseRealtimeData.h"

// What every market record of a fixed length does alike: reading itself off a stream when the
// whole record is there, and reading and writing its wire fields in the order its class's
// `visit` lists them. Main thread.
template <class Record, int32_t Length>
class ZkRealtimeRecord : public ZkBaseRealtimeData {
public:
    // Must equal the bytes that visit reads and writes. Too small a value would let initWithStream
    // start on a record that is cut short; too large a value would make it refuse a whole one.
    static constexpr int32_t kLength = Length;

    // Reads the record at the cursor when kLength bytes are left; otherwise none, cursor unmoved.
    static std::shared_ptr<Record> initWithStream(ZkByteData& stream) {
        if (stream.getUReadCount() < kLength) return nullptr;
        // Needs a Record that can be built without arguments; its fields are then filled in place.
        auto r = std::make_shared<Record>();
        r->readFrom(stream);
        return r;
    }

    // ZkRealtimeData adds this to its fixed 32 bytes, so a 112-byte record makes 144.
    int32_t getLength() const override { return kLength; }
    // Makes no length check itself. Callers confirm beforehand that the bytes are there, as
    // initWithStream and ZkRealtimeData::read do.
    void readFrom(ZkByteData& in) override {
        // The cast is valid only when Record is the class deriving from this template, so a class
        // must pass its own name as the first argument.
        Record::visit(static_cast<Record&>(*this), ZkQuoteFieldReader{in});
    }
    void writeTo(ZkByteData& out) const override {
        // Here visit receives a const record, so it has to accept both const and non-const ones.
        Record::visit(static_cast<const Record&>(*this), ZkQuoteFieldWriter{out});
    }
};

// Bid and ask levels 2 to 5, beside level 1 of the base, for the markets that show five levels.
class ZkDepthLevels {
public:
    // Each value can be read under two names, with and without get, and both return the same
    // field. The accessors neither scale nor check, so any conversion of a price or count is up to
    // the caller.
    int32_t getBuyPrice2() const { return buyPrice2_; }
    int32_t buyPrice2() const { return buyPrice2_; }
    void setBuyPrice2(int32_t v) { buyPrice2_ = v; }
    int32_t getBuyCount2() const { return buyCount2_; }
    int32_t buyCount2() const { return buyCount2_; }
    void setBuyCount2(int32_t v) { buyCount2_ = v; }
    int32_t getBuyPrice3() const { return buyPrice3_; }
    int32_t buyPrice3() const { return buyPrice3_; }
    void setBuyPrice3(int32_t v) { buyPrice3_ = v; }
    int32_t getBuyCount3() const { return buyCount3_; }
    int32_t buyCount3() const { return buyCount3_; }
    void setBuyCount3(int32_t v) { buyCount3_ = v; }
    int32_t getBuyPrice4() const { return buyPrice4_; }
    int32_t buyPrice4() const { return buyPrice4_; }
    void setBuyPrice4(int32_t v) { buyPrice4_ = v; }
    int32_t getBuyCount4() const { return buyCount4_; }
    int32_t buyCount4() const { return buyCount4_; }
    void setBuyCount4(int32_t v) { buyCount4_ = v; }
    int32_t getBuyPrice5() const { return buyPrice5_; }
    int32_t buyPrice5() const { return buyPrice5_; }
    void setBuyPrice5(int32_t v) { buyPrice5_ = v; }
    int32_t getBuyCount5() const { return buyCount5_; }
    int32_t buyCount5() const { return buyCount5_; }
    void setBuyCount5(int32_t v) { buyCount5_ = v; }
    // The ask side mirrors the bid side: level 3, for example, is sellPrice3_ together with
    // sellCount3_.
    int32_t getSellPrice2() const { return sellPrice2_; }
    int32_t sellPrice2() const { return sellPrice2_; }
    void setSellPrice2(int32_t v) { sellPrice2_ = v; }
    int32_t getSellCount2() const { return sellCount2_; }
    int32_t sellCount2() const { return sellCount2_; }
    void setSellCount2(int32_t v) { sellCount2_ = v; }
    int32_t getSellPrice3() const { return sellPrice3_; }
    int32_t sellPrice3() const { return sellPrice3_; }
    void setSellPrice3(int32_t v) { sellPrice3_ = v; }
    int32_t getSellCount3() const { return sellCount3_; }
    int32_t sellCount3() const { return sellCount3_; }
    void setSellCount3(int32_t v) { sellCount3_ = v; }
    int32_t getSellPrice4() const { return sellPrice4_; }
    int32_t sellPrice4() const { return sellPrice4_; }
    void setSellPrice4(int32_t v) { sellPrice4_ = v; }
    int32_t getSellCount4() const { return sellCount4_; }
    int32_t sellCount4() const { return sellCount4_; }
    void setSellCount4(int32_t v) { sellCount4_ = v; }
    int32_t getSellPrice5() const { return sellPrice5_; }
    int32_t sellPrice5() const { return sellPrice5_; }
    void setSellPrice5(int32_t v) { sellPrice5_ = v; }
    int32_t getSellCount5() const { return sellCount5_; }
    int32_t sellCount5() const { return sellCount5_; }
    void setSellCount5(int32_t v) { sellCount5_ = v; }

protected:
    // Protected so that a record class deriving from this one can reach the fields directly, for
    // instance in its visit. Levels that were never read or set stay 0. The order on the wire is
    // the one visit gives, not the order declared here.
    int32_t buyPrice2_ = 0;
    int32_t buyCount2_ = 0;
    int32_t buyPrice3_ = 0;
    int32_t buyCount3_ = 0;
    int32_t buyPrice4_ = 0;
    int32_t buyCount4_ = 0;
    int32_t buyPrice5_ = 0;
    int32_t buyCount5_ = 0;
    int32_t sellPrice2_ = 0;
    int32_t sellCount2_ = 0;
    int32_t sellPrice3_ = 0;
    int32_t sellCount3_ = 0;
    int32_t sellPrice4_ = 0;
    int32_t sellCount4_ = 0;
    int32_t sellPrice5_ = 0;
    int32_t sellCount5_ = 0;
};
