#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "net/ZkByteData.h"
#include "net/ZkReadError.h"
#include "platform/base/StringEncoding.h"

// The tag/value message inside every frame: numbered tags (keys are the tag numbers as decimal
// text) with text, integer and raw values, packed as "tag=value\0" pairs; raw values travel
// behind a "1=<length>\0" announcement. Tags 101 to 198 and negative tags are local and never
// packed. One thread at a time.
class ZkEsbMessage {
public:
    // Tag types, as getTagType reports them.
    static constexpr char kTypeInteger = 'I';
    static constexpr char kTypeString = 'S';
    static constexpr char kTypeRaw = 'R';

    // The most an inflated body may hold: far above any answer, and a bound on what a hostile
    // peer can make the client allocate.
    static constexpr int64_t kMaxInflatedSize = int64_t{32} << 20;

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

    const std::map<std::string, std::string>& textTags() const { return textTags_; }
    const std::map<std::string, std::shared_ptr<ZkByteData>>& rawTags() const { return rawTags_; }

    // The reserved-pair form "key=value\0…" of a map, in the given character set.
    static ZkByteData packPairs(const std::map<std::string, std::string>& pairs,
                                pf::StringEncoding charset);
    // Reads that form back (UTF-8); pieces without "=" are skipped, later keys win.
    static std::map<std::string, std::string> parsePairs(std::string_view bytes);

    // The output capacities an inflation tries, in order, for a compressed body of the given size
    // and the size hint of tag 86: the hint times 1.5 (at least 1) times the compressed size,
    // doubled up to ten times, never above kMaxInflatedSize.
    static std::vector<int64_t> inflationCapacities(int64_t compressedSize, int32_t sizeHint);

private:
    bool inflateBody();

    std::map<std::string, std::string> textTags_;
    std::map<std::string, std::string> arrayTags_;  // nothing fills it; kept for the wire order
    std::map<std::string, std::shared_ptr<ZkByteData>> rawTags_;
    // Tag 8, the body, which every listener of an answer or a push asks for: the same as its
    // entry in rawTags_, or none.
    std::shared_ptr<ZkByteData> body_;
    std::map<std::string, char> tagTypes_;
    std::map<std::string, std::string> reserved_;
    std::optional<ZkReadError> readError_;
};
