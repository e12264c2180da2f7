#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "net/ZkAnswerBounds.h"
#include "net/ZkByteData.h"
#include "net/ZkReadError.h"
#include "platform/base/StringEncoding.h"

// The tag/value message inside every frame: numbered tags (keys are the tag numbers as decimal
// text) with text, integer and raw values, packed as "tag=value\0" pairs; raw values travel
// behind a "1=<length>\0" announcement. Tags 101 to 198 and negative tags are local and never
// packed. One thread at a time.
class ZkEsbMessage {
public:
    ZkEsbMessage() = default;
    ZkEsbMessage(const ZkEsbMessage& other);
    ZkEsbMessage(ZkEsbMessage&& other) : ZkEsbMessage(std::as_const(other)) {}
    ZkEsbMessage& operator=(const ZkEsbMessage& other);
    ZkEsbMessage& operator=(ZkEsbMessage&& other) { return *this = std::as_const(other); }

    // Tag types, as getTagType reports them.
    static constexpr char kTypeInteger = 'I';
    static constexpr char kTypeString = 'S';
    static constexpr char kTypeRaw = 'R';

    // The most an inflated body may hold; a body that would inflate beyond it is refused.
    static constexpr int64_t kMaxInflatedSize = ZkAnswerBounds::kMaxInflatedBody;

    // Setting no value removes the tag.
    void setStringTag_value(const std::string& key, const std::optional<std::string>& value);
    // The text, or nothing.
    std::optional<std::string> getStringTag(const std::string& key) const;
    void setIntegerTag_Value(const std::string& key, int32_t value);
    // The leading number of the text; 0 when missing.
    int32_t getIntegerTag(const std::string& key) const;
    void setFloatTag_Value(const std::string& key, float value);
    float getFloatTag(const std::string& key) const;
    // Setting no value is ignored: the old value and type stay.
    void setRawDataTag_value(const std::string& key, std::shared_ptr<ZkByteData> value);
    std::shared_ptr<ZkByteData> getRawDataTag(const std::string& key) const;
    // 'I', 'S', 'R', or 0 for a tag never set.
    char getTagType(const std::string& key) const;
    void removeTag(const std::string& key);

    // Appends the text pairs, then the raw pairs, to target.
    void pack_CharSet(ZkByteData& target, pf::StringEncoding charset) const;
    // Reads pairs from the source's data. False without a source, or when the bytes do not read
    // whole: a raw announcement whose length is not a number, runs past the data or lacks its
    // "=", or a body that does not inflate. Pairs read before such a fault stay, but a body that
    // failed to inflate is removed, so that nothing half-inflated is taken for data.
    bool unpack_CharSet(const ZkByteData* source, pf::StringEncoding charset);
    // The same from bytes the caller holds for the call.
    bool unpack_CharSet(std::string_view source, pf::StringEncoding charset);
    // Why the last unpack_CharSet failed, if it did.
    const std::optional<ZkReadError>& readError() const { return readError_; }

    // The pairs of a read message's raw tag 69.
    const std::map<std::string, std::string>& mobileReservedDict() const { return reserved_; }

    // Copies of the tags, made when asked for after a change: no caller on the way of an answer
    // or a push needs them. A later change shows in the next call's result.
    const std::map<std::string, std::string>& textTags() const;
    const std::map<std::string, std::shared_ptr<ZkByteData>>& rawTags() const;
    // Tag 8, without a new reference to it.
    const std::shared_ptr<ZkByteData>& body() const { return body_; }

    // The reserved-pair form "key=value\0…" of a map, in the given character set.
    static ZkByteData packPairs(const std::map<std::string, std::string>& pairs,
                                pf::StringEncoding charset);
    // Reads that form back (UTF-8); pieces without "=" are skipped, later keys win.
    static std::map<std::string, std::string> parsePairs(std::string_view bytes);

    // The output capacities an inflation grows through, in order, for a compressed body of the
    // given size and the size hint of tag 86: the hint times 1.5 (at least 1) times the compressed
    // size, doubled up to ten times, never above kMaxInflatedSize. A body that does not fit the
    // last is refused.
    static std::vector<int64_t> inflationCapacities(int64_t compressedSize, int32_t sizeHint);

private:
    // The nodes of a message's maps come from a buffer inside the message, so that reading one
    // takes no allocation per tag; a freed node is kept for the next of its size, and what does
    // not fit goes to the heap.
    class NodeArena {
    public:
        NodeArena() = default;
        NodeArena(const NodeArena&) = delete;
        NodeArena& operator=(const NodeArena&) = delete;
        void* allocate(size_t bytes);
        void deallocate(void* p, size_t bytes);

    private:
        static constexpr size_t kBytes = 1024;
        static constexpr size_t kAlign = alignof(std::max_align_t);
        struct FreeList {
            size_t bytes = 0;
            void* head = nullptr;
        };
        alignas(kAlign) unsigned char buffer_[kBytes];
        size_t used_ = 0;
        FreeList free_[4];
    };
    template <class T>
    struct NodeAllocator {
        using value_type = T;
        NodeArena* arena;
        explicit NodeAllocator(NodeArena* a) : arena(a) {}
        template <class U>
        NodeAllocator(const NodeAllocator<U>& o) : arena(o.arena) {}
        T* allocate(size_t n) { return static_cast<T*>(arena->allocate(n * sizeof(T))); }
        void deallocate(T* p, size_t n) { arena->deallocate(p, n * sizeof(T)); }
        template <class U>
        bool operator==(const NodeAllocator<U>& o) const {
            return arena == o.arena;
        }
        // A map keeps the arena of the message it belongs to.
        using propagate_on_container_copy_assignment = std::false_type;
        using propagate_on_container_move_assignment = std::false_type;
        using propagate_on_container_swap = std::false_type;
    };
    // The order of std::less<std::string>, compared in line: tags are a few bytes long, shorter
    // than what a call to memcmp is worth.
    struct TagLess {
        bool operator()(const std::string& a, const std::string& b) const {
            size_t n = a.size() < b.size() ? a.size() : b.size();
            for (size_t i = 0; i < n; ++i) {
                if (a[i] != b[i]) {
                    return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[i]);
                }
            }
            return a.size() < b.size();
        }
    };
    template <class V>
    using TagMap =
        std::map<std::string, V, TagLess, NodeAllocator<std::pair<const std::string, V>>>;
    template <class V>
    TagMap<V> emptyMap() {
        return TagMap<V>(NodeAllocator<std::pair<const std::string, V>>(&arena_));
    }

    bool inflateBody();
    void touch() { viewsStale_ = true; }

    NodeArena arena_;  // before the maps, which give their nodes back to it
    TagMap<std::string> textTags_ = emptyMap<std::string>();
    TagMap<std::string> arrayTags_ = emptyMap<std::string>();  // nothing fills it; wire order
    TagMap<std::shared_ptr<ZkByteData>> rawTags_ = emptyMap<std::shared_ptr<ZkByteData>>();
    // Tag 8, the body, which every listener of an answer or a push asks for: the same as its
    // entry in rawTags_, or none.
    std::shared_ptr<ZkByteData> body_;
    TagMap<char> tagTypes_ = emptyMap<char>();
    std::map<std::string, std::string> reserved_;
    std::optional<ZkReadError> readError_;
    mutable bool viewsStale_ = true;
    mutable std::map<std::string, std::string> textView_;
    mutable std::map<std::string, std::shared_ptr<ZkByteData>> rawView_;
};
