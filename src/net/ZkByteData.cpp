/*
 * Builds and reads byte sequences in one growable vector, with a length and a cursor kept beside
 * it. Writing and reading both go through the same cursor, so a buffer just filled by write_count
 * has nothing unread until seek rewinds it. Appending works from the length instead and leaves the
 * cursor alone. Growth goes through reserveExactly, which caps the storage at what a signed 32-bit
 * count can hold.
 */
#include "net/ZkByteData.h"

#include <algorithm>
#include <cstring>
#include <limits>

ZkByteData::ZkByteData() : storage_(256, 0) {}

ZkByteData ZkByteData::initWithSize(int32_t capacity) {
    return ZkByteData(Sized{}, capacity > 0 ? static_cast<size_t>(capacity) : 0);
}

ZkByteData ZkByteData::initWith_Length(const void* bytes, int32_t count) {
    ZkByteData b(Sized{}, 0);
    if (!bytes || count <= 0) return b;
    const auto* p = static_cast<const uint8_t*>(bytes);
    b.storage_.assign(p, p + count);
    b.length_ = count;
    return b;
}

ZkByteData ZkByteData::initWithByteObj(const ZkByteData& other) {
    ZkByteData b = other;
    // The copy brings the source's cursor along, so it is rewound here.
    b.cursor_ = 0;
    return b;
}

bool ZkByteData::reserveExactly(int64_t n) {
    if (n > std::numeric_limits<int32_t>::max()) return false;
    // Only ever grows; bytes already held are kept and the new ones are zero.
    if (n > size()) storage_.resize(static_cast<size_t>(n), 0);
    return true;
}

void ZkByteData::setDatalen(int32_t length) {
    if (length < 0) length = 0;
    // The result can be ignored, since an int32_t length always passes the limit.
    reserveExactly(length);
    length_ = length;
    if (cursor_ > size()) cursor_ = size();
}

void ZkByteData::addDatalen(int32_t count) {
    // Summed in 64 bits so it cannot wrap; a total above the 32-bit maximum leaves the buffer
    // unchanged.
    int64_t wanted = static_cast<int64_t>(length_) + count;
    if (wanted < 0) wanted = 0;
    if (wanted > std::numeric_limits<int32_t>::max()) return;
    setDatalen(static_cast<int32_t>(wanted));
}

void ZkByteData::MoveOffset(int32_t count) {
    int64_t target = static_cast<int64_t>(cursor_) + count;
    if (target < 0) target = 0;
    if (target > length_) target = length_;
    cursor_ = static_cast<int32_t>(target);
}

int32_t ZkByteData::write_count(const void* bytes, int32_t count) {
    if (!bytes || count <= 0) return 0;
    int64_t needed = static_cast<int64_t>(length_) + count;
    // With capacity 256, length 250 and 10 bytes to write, storage grows to 260 and the cursor
    // jumps to 250, wherever it stood.
    if (needed > size()) {
        if (!reserveExactly(needed)) return 0;
        cursor_ = length_;
    }
    // Each byte stored moves the cursor and counts towards the length, as long as both stay
    // within the storage.
    int32_t room = std::min(size() - length_, size() - cursor_);
    int32_t stored = std::min(count, room);
    if (stored <= 0) return 0;
    std::memcpy(storage_.data() + cursor_, bytes, static_cast<size_t>(stored));
    cursor_ += stored;
    length_ += stored;
    return stored;
}

int32_t ZkByteData::read_count(void* dest, int32_t count) {
    if (!dest || count <= 0) return 0;
    // Gives 0 when setDatalen has left the cursor beyond the length, so nothing is copied.
    int32_t n = count < getUReadCount() ? count : getUReadCount();
    if (n > 0) std::memcpy(dest, storage_.data() + cursor_, static_cast<size_t>(n));
    cursor_ += n;
    return n;
}

int32_t ZkByteData::append_count(const void* bytes, int32_t count) {
    if (!bytes || count <= 0) return count;
    int64_t needed = static_cast<int64_t>(length_) + count;
    if (!reserveExactly(needed)) return 0;
    std::memcpy(storage_.data() + length_, bytes, static_cast<size_t>(count));
    length_ = static_cast<int32_t>(needed);
    return count;
}

void ZkByteData::addSplit() {
    const uint8_t zero = 0;
    write_count(&zero, 1);
}

void ZkByteData::addEqual() {
    const uint8_t equal = '=';
    write_count(&equal, 1);
}

void ZkByteData::clear() {
    // Must come before the length is reset, which decides how much is zeroed.
    std::memset(storage_.data(), 0, static_cast<size_t>(length_));
    length_ = 0;
    cursor_ = 0;
}
