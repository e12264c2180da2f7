#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "net/ZkByteData.h"

// Little-endian, unaligned field access for binary quote bodies. Writers append at the buffer's
// cursor; readers take bytes at the cursor and move it on, and a field that lies past the end of
// the data reads as 0 (the bytes that were there, the rest zero).
class ZkQuoteCodec {
public:
    static void putU8(ZkByteData& out, uint8_t v) { out.write_count(&v, 1); }
    static void putU16(ZkByteData& out, uint16_t v) {
        uint8_t b[2] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)};
        out.write_count(b, 2);
    }
    static void putI16(ZkByteData& out, int16_t v) { putU16(out, static_cast<uint16_t>(v)); }
    static void putU32(ZkByteData& out, uint32_t v) {
        uint8_t b[4] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8),
                        static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 24)};
        out.write_count(b, 4);
    }
    static void putI32(ZkByteData& out, int32_t v) { putU32(out, static_cast<uint32_t>(v)); }
    static void putU64(ZkByteData& out, uint64_t v) {
        putU32(out, static_cast<uint32_t>(v));
        putU32(out, static_cast<uint32_t>(v >> 32));
    }
    static void putI64(ZkByteData& out, int64_t v) { putU64(out, static_cast<uint64_t>(v)); }
    static void putF32(ZkByteData& out, float v) {
        uint32_t bits;
        std::memcpy(&bits, &v, 4);
        putU32(out, bits);
    }
    // count zero bytes
    static void putZeros(ZkByteData& out, int32_t count);
    // A zero-filled text field of width bytes; a longer text is cut to width bytes.
    static void putText(ZkByteData& out, std::string_view text, int32_t width);
    // The same field for a UTF-8 name: a longer name is cut at a character boundary, so that it
    // reads back as text.
    static void putName(ZkByteData& out, std::string_view name, int32_t width);
    static void putBytes(ZkByteData& out, const ZkByteData& bytes) {
        out.write_count(bytes.data(), bytes.getDatalen());
    }

    static uint8_t getU8(ZkByteData& in) {
        uint8_t b = 0;
        in.read_count(&b, 1);
        return b;
    }
    static uint16_t getU16(ZkByteData& in) {
        uint8_t b[2] = {};
        in.read_count(b, 2);
        return static_cast<uint16_t>(b[0] | (b[1] << 8));
    }
    static int16_t getI16(ZkByteData& in) { return static_cast<int16_t>(getU16(in)); }
    static uint32_t getU32(ZkByteData& in) {
        uint8_t b[4] = {};
        in.read_count(b, 4);
        return static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
               (static_cast<uint32_t>(b[2]) << 16) | (static_cast<uint32_t>(b[3]) << 24);
    }
    static int32_t getI32(ZkByteData& in) { return static_cast<int32_t>(getU32(in)); }
    static uint64_t getU64(ZkByteData& in) {
        uint64_t lo = getU32(in);
        uint64_t hi = getU32(in);
        return lo | (hi << 32);
    }
    static int64_t getI64(ZkByteData& in) { return static_cast<int64_t>(getU64(in)); }
    static float getF32(ZkByteData& in) {
        uint32_t bits = getU32(in);
        float v;
        std::memcpy(&v, &bits, 4);
        return v;
    }
    // A zero-filled text field of width bytes: the text ends at the first zero byte or at the
    // width. Bytes that are not valid UTF-8 give an empty text; the cursor moves on by width
    // either way (as far as the data goes).
    static std::string getText(ZkByteData& in, int32_t width);
    // Moves the cursor on by count bytes (reserved fields).
    static void skip(ZkByteData& in, int32_t count) { in.MoveOffset(count); }
    // Whether at least count bytes are left after the cursor.
    static bool hasBytes(const ZkByteData& in, int64_t count) {
        return count >= 0 && static_cast<int64_t>(in.getUReadCount()) >= count;
    }
    // Of a count a body declares, how many records of at least minLength bytes the bytes after
    // the cursor can hold: what a reader reserves before reading them, so that a count the bytes
    // cannot hold never sizes an allocation. A negative count holds none.
    static size_t recordsThatFit(const ZkByteData& in, int64_t declared, int32_t minLength) {
        if (declared <= 0) return 0;
        const int64_t fit = minLength > 0 ? in.getUReadCount() / minLength : in.getUReadCount();
        return static_cast<size_t>(declared < fit ? declared : fit);
    }
};

// Field visitors, so that a record lists its wire fields once and reads and writes by that list.
struct ZkQuoteFieldReader {
    ZkByteData& in;
    void operator()(int32_t& v) const { v = ZkQuoteCodec::getI32(in); }
    void operator()(int16_t& v) const { v = ZkQuoteCodec::getI16(in); }
    void operator()(uint16_t& v) const { v = ZkQuoteCodec::getU16(in); }
    void operator()(float& v) const { v = ZkQuoteCodec::getF32(in); }
};
// Writes an answer laid out as head, a 16-bit record count, two reserved bytes and the records;
// at most maxCount records go out, and an empty slot in the list is written as a blank record.
template <class Record, class Head, class List>
ZkByteData zkWriteCountedRecords(const Head& head, const List& records, size_t maxCount) {
    ZkByteData out = ZkByteData::initWithSize(0);
    head.writeTo(out);
    const size_t count = records.size() < maxCount ? records.size() : maxCount;
    ZkQuoteCodec::putU16(out, static_cast<uint16_t>(count));
    ZkQuoteCodec::putU16(out, 0);
    for (size_t i = 0; i < count; ++i) {
        if (records[i]) {
            records[i]->writeTo(out);
        } else {
            Record().writeTo(out);
        }
    }
    return out;
}

struct ZkQuoteFieldWriter {
    ZkByteData& out;
    void operator()(const int32_t& v) const { ZkQuoteCodec::putI32(out, v); }
    void operator()(const int16_t& v) const { ZkQuoteCodec::putI16(out, v); }
    void operator()(const uint16_t& v) const { ZkQuoteCodec::putU16(out, v); }
    void operator()(const float& v) const { ZkQuoteCodec::putF32(out, v); }
};
