#include "net/ZkEsbMessage.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <string_view>

#include "platform/base/Text.h"

namespace {

// Tags 101 to 198 belong to the client alone; negative tags are not tags of the wire.
bool isLocalTag(const std::string& key) {
    int n = pf::text::intValue(key);
    return n < 0 || (n >= 101 && n <= 198);
}

std::string encoded(std::string_view text, pf::StringEncoding charset) {
    // Text that has no form in the character set goes out as it is rather than being lost.
    auto e = pf::encodeString(text, charset);
    return e ? *e : std::string(text);
}

void writeText(ZkByteData& out, std::string_view text) {
    out.write_count(text.data(), static_cast<int32_t>(text.size()));
}

bool isBodyTag(const std::string& key) {
    return key.size() == 1 && key[0] == '8';
}

size_t findByte(std::string_view s, char c, size_t from) {
    return from >= s.size() ? std::string_view::npos : s.find(c, from);
}

// A decimal length: digits only, and no more than the bytes there are.
std::optional<int64_t> parseLength(std::string_view text) {
    if (text.empty() || text.size() > 10) return std::nullopt;
    int64_t n = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + (c - '0');
    }
    return n;
}

}  // namespace

void* ZkEsbMessage::NodeArena::allocate(size_t bytes) {
    size_t n = (bytes + kAlign - 1) / kAlign * kAlign;
    for (FreeList& list : free_) {
        if (list.bytes == n && list.head) {
            void* p = list.head;
            list.head = *static_cast<void**>(p);
            return p;
        }
    }
    if (n <= kBytes - used_) {
        void* p = buffer_ + used_;
        used_ += n;
        return p;
    }
    return ::operator new(bytes);
}

void ZkEsbMessage::NodeArena::deallocate(void* p, size_t bytes) {
    auto* at = static_cast<unsigned char*>(p);
    std::less<const unsigned char*> before;
    if (before(at, buffer_) || !before(at, buffer_ + kBytes)) {
        ::operator delete(p);
        return;
    }
    size_t n = (bytes + kAlign - 1) / kAlign * kAlign;
    for (FreeList& list : free_) {
        if (list.bytes == n || list.bytes == 0) {
            list.bytes = n;
            *static_cast<void**>(p) = list.head;
            list.head = p;
            return;
        }
    }
    // More node sizes than lists: the block stays unused until the message goes.
}

ZkEsbMessage::ZkEsbMessage(const ZkEsbMessage& other) {
    *this = other;
}

ZkEsbMessage& ZkEsbMessage::operator=(const ZkEsbMessage& other) {
    if (this == &other) return *this;
    // The maps keep their own arena: the nodes are copied into it.
    textTags_ = other.textTags_;
    arrayTags_ = other.arrayTags_;
    rawTags_ = other.rawTags_;
    body_ = other.body_;
    tagTypes_ = other.tagTypes_;
    reserved_ = other.reserved_;
    readError_ = other.readError_;
    touch();
    return *this;
}

const std::map<std::string, std::string>& ZkEsbMessage::textTags() const {
    if (viewsStale_) {
        textView_ = std::map<std::string, std::string>(textTags_.begin(), textTags_.end());
        rawView_ =
            std::map<std::string, std::shared_ptr<ZkByteData>>(rawTags_.begin(), rawTags_.end());
        viewsStale_ = false;
    }
    return textView_;
}

const std::map<std::string, std::shared_ptr<ZkByteData>>& ZkEsbMessage::rawTags() const {
    textTags();
    return rawView_;
}

void ZkEsbMessage::setStringTag_value(const std::string& key,
                                      const std::optional<std::string>& value) {
    touch();
    if (!value) {
        textTags_.erase(key);
        tagTypes_.erase(key);
        return;
    }
    // Tags mostly come in their order (a read message was packed from a sorted map): set at the
    // end, a tag takes one comparison instead of a search.
    textTags_.insert_or_assign(textTags_.end(), key, *value);
    tagTypes_.insert_or_assign(tagTypes_.end(), key, kTypeString);
}

std::optional<std::string> ZkEsbMessage::getStringTag(const std::string& key) const {
    auto it = textTags_.find(key);
    if (it == textTags_.end()) return std::nullopt;
    return it->second;
}

void ZkEsbMessage::setIntegerTag_Value(const std::string& key, int32_t value) {
    touch();
    textTags_.insert_or_assign(textTags_.end(), key, std::to_string(value));
    tagTypes_.insert_or_assign(tagTypes_.end(), key, kTypeInteger);
}

int32_t ZkEsbMessage::getIntegerTag(const std::string& key) const {
    auto it = textTags_.find(key);
    return it == textTags_.end() ? 0 : pf::text::intValue(it->second);
}

void ZkEsbMessage::setFloatTag_Value(const std::string& key, float value) {
    touch();
    textTags_[key] = pf::text::format("%f", static_cast<double>(value));
    tagTypes_[key] = kTypeString;
}

float ZkEsbMessage::getFloatTag(const std::string& key) const {
    auto it = textTags_.find(key);
    return it == textTags_.end() ? 0.0f : pf::text::floatValue(it->second);
}

void ZkEsbMessage::setRawDataTag_value(const std::string& key, std::shared_ptr<ZkByteData> value) {
    if (!value) return;
    touch();
    if (isBodyTag(key)) body_ = value;
    rawTags_.insert_or_assign(rawTags_.end(), key, std::move(value));
    tagTypes_.insert_or_assign(tagTypes_.end(), key, kTypeRaw);
}

std::shared_ptr<ZkByteData> ZkEsbMessage::getRawDataTag(const std::string& key) const {
    if (isBodyTag(key)) return body_;
    auto it = rawTags_.find(key);
    return it == rawTags_.end() ? nullptr : it->second;
}

char ZkEsbMessage::getTagType(const std::string& key) const {
    auto it = tagTypes_.find(key);
    return it == tagTypes_.end() ? 0 : it->second;
}

void ZkEsbMessage::removeTag(const std::string& key) {
    touch();
    if (isBodyTag(key)) body_.reset();
    textTags_.erase(key);
    rawTags_.erase(key);
    tagTypes_.erase(key);
}

void ZkEsbMessage::pack_CharSet(ZkByteData& out, pf::StringEncoding charset) const {
    for (const auto* group : {&textTags_, &arrayTags_}) {
        for (const auto& [key, value] : *group) {
            if (isLocalTag(key)) continue;
            writeText(out, encoded(key, charset));
            out.addEqual();
            writeText(out, encoded(value, charset));
            out.addSplit();
        }
    }
    for (const auto& [key, value] : rawTags_) {
        if (isLocalTag(key)) continue;
        writeText(out, "1=");
        writeText(out, std::to_string(value->getDatalen()));
        out.addSplit();
        writeText(out, encoded(key, charset));
        out.addEqual();
        out.write_count(value->data(), value->getDatalen());
        out.addSplit();
    }
}

bool ZkEsbMessage::unpack_CharSet(const ZkByteData* source, pf::StringEncoding charset) {
    if (!source) {
        readError_ = ZkReadError{"no message to read", 0};
        return false;
    }
    return unpack_CharSet(source->view(), charset);
}

bool ZkEsbMessage::unpack_CharSet(std::string_view d, pf::StringEncoding charset) {
    touch();
    readError_.reset();
    auto fail = [&](const char* reason, size_t at) {
        readError_ = ZkReadError{reason, static_cast<int64_t>(at)};
    };
    size_t p = 0;
    while (p < d.size() && !readError_) {
        size_t eq = findByte(d, '=', p);
        if (eq == std::string_view::npos) break;
        size_t nameStart = eq == 0 ? 0 : d.rfind('\0', eq - 1);
        nameStart = nameStart == std::string_view::npos ? 0 : nameStart + 1;
        if (nameStart > eq) nameStart = eq;
        // A name never reaches back into bytes already read (a raw value without its zero byte).
        if (nameStart < p) nameStart = p;
        std::string_view name = d.substr(nameStart, eq - nameStart);
        size_t valueEnd = findByte(d, '\0', eq + 1);
        if (valueEnd == std::string_view::npos) valueEnd = d.size();
        std::string_view value = d.substr(eq + 1, valueEnd - eq - 1);

        if (name == "1") {
            auto length = parseLength(value);
            if (!length) {
                fail("raw length is not a number", eq + 1);
                break;
            }
            size_t nameFrom = valueEnd + 1;
            size_t eq2 = findByte(d, '=', nameFrom);
            if (eq2 == std::string_view::npos) {
                fail("raw value without its \"=\"", std::min(nameFrom, d.size()));
                break;
            }
            if (static_cast<int64_t>(d.size() - eq2 - 1) < *length) {
                fail("raw length runs past the data", eq + 1);
                break;
            }
            auto rawName = pf::decodeString(d.substr(nameFrom, eq2 - nameFrom), charset);
            auto raw = std::make_shared<ZkByteData>(
                ZkByteData::initWith_Length(d.data() + eq2 + 1, static_cast<int32_t>(*length)));
            if (rawName) setRawDataTag_value(*rawName, std::move(raw));
            p = eq2 + 1 + static_cast<size_t>(*length);
        } else if (name == "2") {
            p = valueEnd;  // array lengths are not used
        } else if (charset == pf::kEncodingUtf8) {
            // As below, without the copies: a key that is not UTF-8 is skipped, a value that is
            // not removes the tag.
            if (pf::text::isValidUtf8(name)) {
                std::string key(name);
                if (pf::text::isValidUtf8(value)) {
                    textTags_.insert_or_assign(textTags_.end(), key, std::string(value));
                    tagTypes_.insert_or_assign(tagTypes_.end(), std::move(key), kTypeString);
                } else {
                    setStringTag_value(key, std::nullopt);
                }
            }
            p = valueEnd;
        } else {
            auto key = pf::decodeString(name, charset);
            auto text = pf::decodeString(value, charset);
            if (key) {
                if (text) {
                    setStringTag_value(*key, *text);
                } else {
                    setStringTag_value(*key, std::nullopt);
                }
            }
            p = valueEnd;
        }
    }

    reserved_.clear();
    // Most messages carry no pairs: nothing to split then.
    if (auto pairs = getRawDataTag("69"); pairs && pairs->getDatalen() > 0) {
        reserved_ = parsePairs(pairs->view());
    }
    if (!readError_ && getIntegerTag("43") > 0 && !inflateBody()) {
        fail("message body does not inflate", 0);
    }
    return !readError_;
}

bool ZkEsbMessage::inflateBody() {
    touch();
    auto body = getRawDataTag("8");
    std::vector<uint8_t> out;
    bool inflated = false;
    if (body && body->getDatalen() > 0) {
        // One pass that grows its output through the capacities as the stream fills them, rather
        // than a fresh buffer and a fresh pass each time: the same outcome, but what is allocated
        // follows what has come out, so a body built to inflate past the bound is refused at it.
        z_stream zs{};
        zs.next_in = const_cast<Bytef*>(body->data());
        zs.avail_in = static_cast<uInt>(body->getDatalen());
        if (inflateInit(&zs) == Z_OK) {
            size_t produced = 0;
            bool full = false;
            for (int64_t capacity : inflationCapacities(body->getDatalen(), getIntegerTag("86"))) {
                out.resize(static_cast<size_t>(capacity));
                zs.next_out = out.data() + produced;
                zs.avail_out = static_cast<uInt>(out.size() - produced);
                int rc = inflate(&zs, Z_FINISH);
                produced = out.size() - zs.avail_out;
                if (rc == Z_STREAM_END) {
                    inflated = true;
                    break;
                }
                // Only a full output buffer is worth a larger one; anything else is a spoiled or
                // cut stream.
                full = (rc == Z_OK || rc == Z_BUF_ERROR) && zs.avail_out == 0;
                if (!full) break;
            }
            if (!inflated && full) {
                // The last capacity filled up: the body fits only if its stream ends right there.
                uint8_t spare = 0;
                zs.next_out = &spare;
                zs.avail_out = 1;
                inflated = inflate(&zs, Z_FINISH) == Z_STREAM_END && zs.avail_out == 1;
            }
            inflateEnd(&zs);
            out.resize(produced);
        }
    }
    if (inflated) {
        setRawDataTag_value("8", std::make_shared<ZkByteData>(ZkByteData::initWith_Length(
                                     out.data(), static_cast<int32_t>(out.size()))));
        return true;
    }
    // No half-inflated or still-compressed body may be read as data.
    rawTags_.erase("8");
    tagTypes_.erase("8");
    body_.reset();
    return false;
}

std::vector<int64_t> ZkEsbMessage::inflationCapacities(int64_t compressedSize, int32_t sizeHint) {
    auto multiplier = static_cast<int64_t>(sizeHint * 1.5);
    if (multiplier < 1) multiplier = 1;
    std::vector<int64_t> series;
    int64_t capacity = std::min(compressedSize * multiplier, kMaxInflatedSize);
    for (int attempt = 0; attempt <= 10 && capacity > 0; ++attempt) {
        series.push_back(capacity);
        if (capacity >= kMaxInflatedSize) break;
        capacity = std::min(capacity * 2, kMaxInflatedSize);
    }
    return series;
}

ZkByteData ZkEsbMessage::packPairs(const std::map<std::string, std::string>& pairs,
                                   pf::StringEncoding charset) {
    // A few short pairs: room for them at once rather than growing from nothing.
    ZkByteData out = ZkByteData::initWithSize(pairs.empty() ? 0 : 128);
    for (const auto& [key, value] : pairs) {
        writeText(out, encoded(key, charset));
        out.addEqual();
        writeText(out, encoded(value, charset));
        out.addSplit();
    }
    return out;
}

std::map<std::string, std::string> ZkEsbMessage::parsePairs(std::string_view bytes) {
    std::map<std::string, std::string> pairs;
    if (!pf::text::isValidUtf8(bytes)) return pairs;
    for (const auto& piece : pf::text::split(bytes, std::string_view("\0", 1))) {
        size_t eq = piece.find('=');
        if (piece.empty() || eq == std::string::npos) continue;
        pairs[piece.substr(0, eq)] = piece.substr(eq + 1);
    }
    return pairs;
}
