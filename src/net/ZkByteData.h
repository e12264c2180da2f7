#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

// A growable byte buffer with one read/write cursor, in which every frame, message body, raw tag
// value, column table and binary quote body is built and read. Capacity, length and cursor are
// signed 32-bit counts: 0 <= cursor <= capacity and 0 <= length <= capacity always hold, whatever
// a caller asks. Storage grows to exactly what an operation needs. Integers are never written by
// the buffer itself: callers choose the byte order. One thread at a time.
class ZkByteData {
public:
    // init: capacity 256, zeroed, empty.
    ZkByteData();
    static ZkByteData initWithSize(int32_t capacity);
    // A copy of count bytes (capacity = length = count); none or count <= 0 gives an empty buffer
    // without storage.
    static ZkByteData initWith_Length(const void* bytes, int32_t count);
    static ZkByteData initWith_Length(std::string_view bytes) {
        return initWith_Length(bytes.data(), static_cast<int32_t>(bytes.size()));
    }
    // A copy with the same capacity, length and bytes, its cursor at 0.
    static ZkByteData initWithByteObj(const ZkByteData& other);

    int32_t size() const { return static_cast<int32_t>(storage_.size()); }
    int32_t getDatalen() const { return length_; }
    // Setting or adding grows the capacity to the new length when that is larger. Negative
    // results are taken as 0.
    void setDatalen(int32_t length);
    void addDatalen(int32_t count);

    uint8_t* data() { return storage_.data(); }
    const uint8_t* data() const { return storage_.data(); }
    // The bytes at the cursor.
    const uint8_t* getOffset() const { return storage_.data() + cursor_; }
    // Moves the cursor by count, kept within 0 and the length.
    void MoveOffset(int32_t count);
    int32_t getReadCount() const { return cursor_; }
    int32_t getUReadCount() const { return length_ > cursor_ ? length_ - cursor_ : 0; }

    // Stores count bytes at the cursor (growing the storage to exactly length + count first when
    // they do not fit, the cursor then moving to the end of the data); the result is the number
    // stored.
    int32_t write_count(const void* bytes, int32_t count);
    // Copies at most the unread bytes into dest and advances the cursor.
    int32_t read_count(void* dest, int32_t count);
    // Appends at the end of the data; the cursor stays. Without bytes nothing is appended, but the
    // count is still returned.
    int32_t append_count(const void* bytes, int32_t count);
    int32_t append(std::string_view bytes) {
        return append_count(bytes.data(), static_cast<int32_t>(bytes.size()));
    }
    void addSplit();  // one zero byte
    void addEqual();  // one "="
    // Zeroes the bytes in use, empties the buffer and rewinds it; the capacity stays.
    void clear();
    void seek() { cursor_ = 0; }

    // The bytes in use.
    std::string_view view() const {
        return {reinterpret_cast<const char*>(storage_.data()), static_cast<size_t>(length_)};
    }
    // The same bytes in use (capacity and cursor do not count).
    friend bool operator==(const ZkByteData& a, const ZkByteData& b) {
        return a.view() == b.view();
    }

private:
    // n zeroed bytes of storage, empty.
    struct Sized {};
    ZkByteData(Sized, size_t n) : storage_(n, 0) {}

    // Grows the storage to at least n bytes; false when n cannot be held in 32 bits.
    bool reserveExactly(int64_t n);

    std::vector<uint8_t> storage_;
    int32_t length_ = 0;
    int32_t cursor_ = 0;
};
