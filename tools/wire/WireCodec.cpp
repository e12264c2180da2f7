/*
 * Translates between binary frames (a 4-byte header and a packed message) and lines of JSON, one
 * frame to a line. Decoding cuts the bytes at the lengths in the headers, reads each frame through
 * ZkNetEvent and prints its tags, raw values, reserved pairs and, where the body reads as one, a
 * column table. Encoding parses each line, fills a ZkEsbMessage from those fields, packs it, adds
 * the header and reads the frame back before accepting it. The first fault ends either run without
 * output, leaving an error that points to a byte, a place in hex text or a line and offset.
 */
#include "tools/wire/WireCodec.h"

#include <zlib.h>

#include <algorithm>
#include <initializer_list>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <variant>
#include <vector>

#include "net/ZkBusinessTable.h"
#include "net/ZkByteData.h"
#include "net/ZkEsbMessage.h"
#include "net/ZkNetEvent.h"
#include "platform/base/Json.h"
#include "platform/base/Text.h"
#include "platform/base/Value.h"

namespace zkwire {

namespace {

// Packing and table reading share this one charset, so that texts come back as they went in.
constexpr pf::StringEncoding kCharset = pf::kEncodingUtf8;

// Serves three uses: gaps in hex text, space between JSON tokens, and lines that encodeFrames
// skips.
bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// The value 0 to 15 of a hex digit in either case, or -1 for any other character; callers test for
// a negative result.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A character for an error message: itself when printable, else its byte value.
std::string shown(char c) {
    // The cast keeps bytes from 0x80 up positive where char is signed; without it they would count
    // as below 0x20 and print with the wrong width.
    auto b = static_cast<unsigned char>(c);
    if (b >= 0x20 && b < 0x7f) return std::string("'") + c + "'";
    return pf::text::format("byte 0x%02x", b);
}

// Hexadecimal text to bytes. Blanks may stand anywhere; the position in the text of each byte's
// first digit is kept, so that later faults can point back into the text.
struct HexBytes {
    std::string bytes;
    // Runs parallel to bytes: for "0a 1b" it holds 0 and 3.
    std::vector<int64_t> where;
};

// Why hex text was refused and the character to blame: the bad digit itself, or the lone first
// digit of a last byte that was never completed.
struct HexFault {
    std::string reason;
    size_t at = 0;  // in the text
};

std::variant<HexBytes, HexFault> fromHex(std::string_view text) {
    HexBytes out;
    out.bytes.reserve(text.size() / 2);
    out.where.reserve(text.size() / 2);
    // The first digit of the byte being formed, or -1 between bytes. Blanks leave it alone, so "4
    // a" is the byte 0x4a just as "4a" is.
    int high = -1;
    size_t highAt = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (isBlank(c)) continue;
        int v = hexValue(c);
        if (v < 0) return HexFault{"bad hex digit " + shown(c), i};
        if (high < 0) {
            high = v;
            highAt = i;
            continue;
        }
        // For "4a" high is 4 and v is 10, which gives 0x40 | 0x0a = 0x4a. Both vectors grow
        // together, one entry for each finished byte.
        out.bytes.push_back(static_cast<char>((high << 4) | v));
        out.where.push_back(static_cast<int64_t>(highAt));
        high = -1;
    }
    if (high >= 0)
        return HexFault{"odd number of hex digits: the last byte lacks its second", highAt};
    return out;
}

// The text as a JSON string, quoted and escaped by the JSON writer, for the places where objects
// are put together by hand.
std::string jsonText(std::string_view s) {
    return pf::json::write(pf::Value(s));
}

// Column types outside printable ASCII still show as one readable text.
std::string typeText(uint8_t type) {
    // Type 0x53 shows as S, type 0x05 as \x05.
    if (type >= 0x20 && type < 0x7f) return std::string(1, static_cast<char>(type));
    return pf::text::format("\\x%02x", type);
}

// The table object of a body, when the body is a column table that reads whole: at least one
// column and every byte used. Anything else is shown as raw bytes only.
std::optional<std::string> tableJson(const ZkByteData& body) {
    ZkBusinessTable table(0, 0, kCharset);
    // Unpacking moves a read position, so it runs on an object of its own and the const body stays
    // as it was. That position is then compared with the length: bytes left over mean that the
    // body only began like a table.
    ZkByteData source = ZkByteData::initWithByteObj(body);
    if (!table.unpack(source) || table.getColumnCount() == 0 ||
        source.getReadCount() != source.getDatalen()) {
        return std::nullopt;
    }
    // Column objects are written by hand, which fixes the order of their fields; names and types
    // still pass through jsonText for escaping.
    std::string out = "{\"columns\":[";
    for (int32_t i = 0; i < table.getColumnCount(); ++i) {
        if (i > 0) out += ',';
        out += "{\"name\":" + jsonText(table.getColumnName(i));
        out += ",\"type\":" + jsonText(typeText(table.getColumnType(i)));
        out += ",\"length\":" + std::to_string(table.getColumnLength(i));
        out += ",\"precision\":" + std::to_string(table.getColumnPrecision(i)) + "}";
    }
    pf::Value::Array rows;
    // The row cursor starts before the first row, so that the first nextRow reaches it; cells are
    // then read from the row the cursor stands on.
    table.beforeFirst();
    while (table.nextRow()) {
        pf::Value::Array row;
        for (int32_t i = 0; i < table.getColumnCount(); ++i) {
            std::string cell = table.getStringWithIndex(i);
            // Raw cells may hold bytes that are no valid text, so they go out as hex; the encoder
            // reads cells of this type as hex again.
            if (table.getColumnType(i) == ZkBusinessTable::kTypeRaw) cell = toHex(cell);
            row.emplace_back(std::move(cell));
        }
        rows.emplace_back(std::move(row));
    }
    out += "],\"rows\":" + pf::json::write(pf::Value(std::move(rows))) + "}";
    return out;
}

// One frame as one JSON object. The length is that of the header, without the header's own 4
// bytes; the encoder accepts this field but works out the length anew.
std::string frameJson(const ZkNetEvent& event, int32_t length) {
    const ZkEsbMessage& m = event.message();
    pf::Value::Dictionary tags;
    for (const auto& [key, value] : m.textTags()) tags[key] = value;
    pf::Value::Dictionary raw;
    // Raw values are shown as hex, the body among them, even when it also appears as "table"
    // below.
    for (const auto& [key, value] : m.rawTags()) raw[key] = toHex(value->view());
    pf::Value::Dictionary reserved;
    for (const auto& [key, value] : m.mobileReservedDict()) reserved[key] = value;

    std::string out = "{\"length\":" + std::to_string(length);
    out += ",\"tags\":" + pf::json::write(pf::Value(std::move(tags)));
    out += ",\"raw\":" + pf::json::write(pf::Value(std::move(raw)));
    out += ",\"reserved\":" + pf::json::write(pf::Value(std::move(reserved)));
    // "table" is added only when the body reads whole as one; otherwise the field is absent and
    // the hex under "raw" is all there is.
    if (auto body = m.getRawDataTag(ZkNetEvent::kTagBody)) {
        if (auto table = tableJson(*body)) out += ",\"table\":" + *table;
    }
    out += "}";
    return out;
}

// Cuts frames as the receiver does and reads each one. `where` maps byte offsets back into
// hexadecimal text, when the bytes came from there.
WireResult decodeBytes(std::string_view bytes, const std::vector<int64_t>* where,
                       int64_t textSize) {
    WireResult result;
    // Builds the error for a byte offset. With hex input it also looks up the text position of
    // that byte; an offset past the last byte, as for input that ends too early, points to the end
    // of the text.
    auto fail = [&](std::string reason, size_t offset) {
        WireError e{std::move(reason), static_cast<int64_t>(offset), 0, std::nullopt};
        if (where) e.textOffset = offset < where->size() ? (*where)[offset] : textSize;
        result.error = std::move(e);
        return result;
    };
    std::string out;
    size_t at = 0;
    while (at < bytes.size()) {
        size_t left = bytes.size() - at;
        // All 4 header bytes must be there before they are read below, and left - 4 further down
        // cannot wrap below zero because of this test.
        if (left < 4) {
            return fail(pf::text::format("frame header cut off: %zu of its 4 bytes", left), at);
        }
        const auto* head = reinterpret_cast<const uint8_t*>(bytes.data() + at);
        int32_t length = ZkNetEvent::checkHeadAvailable(head, 4);
        // A length of 0 stands for two faults, a wrong check byte or a header that announces
        // nothing, so the check is worked out again to tell them apart. The first byte must be the
        // exclusive or of the other three: 00 01 2c needs 2d in front.
        if (length == 0) {
            uint8_t check = head[1] ^ head[2] ^ head[3];
            if (check != head[0]) {
                return fail(pf::text::format("wrong check byte 0x%02x in the frame header "
                                             "(0x%02x expected)",
                                             head[0], check),
                            at);
            }
            return fail("frame header announces an empty frame", at);
        }
        if (length > ZkNetEvent::kMaxFrameBody) {
            return fail(pf::text::format("frame length %d is above the most a frame may hold (%d)",
                                         length, ZkNetEvent::kMaxFrameBody),
                        at);
        }
        // The header promises more than the input holds. With 10 bytes left and a length of 8,
        // only 6 follow the header, so the frame is refused before anything is read past the end.
        if (static_cast<size_t>(length) > left - 4) {
            return fail(pf::text::format("frame length %d runs past the input (%zu bytes follow "
                                         "the header)",
                                         length, left - 4),
                        at);
        }
        // The slice takes in the header, which the reader is told by its second argument; hence
        // length + 4.
        ZkByteData frame = ZkByteData::initWith_Length(bytes.data() + at, length + 4);
        auto event = ZkNetEvent::initWithDataStream_WithHead(frame, true);
        if (const auto& err = event->readError()) {
            // The reader's offset counts within this frame, so the frame's own start is added. A
            // negative offset is taken as 0 and points to the header.
            return fail("message does not read: " + err->reason,
                        at + static_cast<size_t>(std::max<int64_t>(err->offset, 0)));
        }
        out += frameJson(*event, length);
        out += '\n';
        // Steps over header and body to the next header; a frame with length 8 moves on by 12.
        at += 4 + static_cast<size_t>(length);
    }
    // Output is handed over only here, so frames read before a fault are not returned.
    result.output = std::move(out);
    return result;
}

// --- Encoding ------------------------------------------------------------------------------------

// A way into a JSON document: object keys and array indexes.
using Step = std::variant<std::string, size_t>;
using Path = std::vector<Step>;

// Takes the path by value, so at + key makes a longer path and leaves "at" as it was for the next
// member of a loop.
Path operator+(Path path, Step step) {
    path.push_back(std::move(step));
    return path;
}

// The first position from p on that is not blank, or the text's size when there is none; callers
// compare with the size before they read a character.
size_t skipBlanks(std::string_view s, size_t p) {
    while (p < s.size() && isBlank(s[p])) ++p;
    return p;
}

// The end of the value that starts at p, in text that is known to be valid JSON.
size_t skipValue(std::string_view s, size_t p) {
    if (p >= s.size()) return p;
    // Returns the position after the closing quote. A backslash skips the character behind it, so
    // an escaped quote does not end the string; the min keeps the result within the text.
    if (s[p] == '"') {
        for (++p; p < s.size() && s[p] != '"'; ++p) {
            if (s[p] == '\\') ++p;
        }
        return std::min(p + 1, s.size());
    }
    // Counts brackets of both kinds in one depth, which is enough as valid JSON pairs them
    // correctly. For {"a":[1]} the depth goes 1, 2, 1, 0 and the end is just after the last brace.
    if (s[p] == '{' || s[p] == '[') {
        size_t depth = 0;
        while (p < s.size()) {
            char c = s[p];
            // Strings are skipped whole, so that a bracket inside one is not counted.
            if (c == '"') {
                p = skipValue(s, p);
                continue;
            }
            if (c == '{' || c == '[') {
                ++depth;
            } else if ((c == '}' || c == ']') && --depth == 0) {
                return p + 1;
            }
            ++p;
        }
        return p;
    }
    while (p < s.size() && s[p] != ',' && s[p] != '}' && s[p] != ']' && !isBlank(s[p])) ++p;
    return p;
}

// The offset of the value at the path (or of its key), in text that parsed: the parsed value
// no longer knows where its parts were, and error messages point there. Where the path leaves
// the document, the deepest value reached is given.
size_t locate(std::string_view s, const Path& path, bool keyItself) {
    // Walks the text one step at a time, with p at the start of the value reached so far. In
    // {"tags":{"35":7}} the path tags, 35 leads from 0 to 8 to 14; with keyItself the answer is 9,
    // where the key "35" starts.
    size_t p = skipBlanks(s, 0);
    for (size_t stepIndex = 0; stepIndex < path.size(); ++stepIndex) {
        const Step& step = path[stepIndex];
        if (p >= s.size()) return p;
        if (const auto* key = std::get_if<std::string>(&step)) {
            if (s[p] != '{') return p;
            std::optional<size_t> found;
            std::optional<size_t> foundKey;
            size_t q = skipBlanks(s, p + 1);
            while (q < s.size() && s[q] == '"') {
                size_t keyAt = q;
                size_t keyEnd = skipValue(s, q);
                // The key is parsed rather than compared as written, because it may hold escapes
                // while the path holds the decoded name.
                pf::ParseResult name = pf::json::parse(s.substr(q, keyEnd - q));
                q = skipBlanks(s, keyEnd);
                if (q < s.size() && s[q] == ':') q = skipBlanks(s, q + 1);
                // Of repeated keys the last one counts, as in the parser.
                if (name.ok() && name.value.asText() == *key) {
                    found = q;
                    foundKey = keyAt;
                }
                q = skipBlanks(s, skipValue(s, q));
                if (q >= s.size() || s[q] != ',') break;
                q = skipBlanks(s, q + 1);
            }
            if (!found) return p;
            // Only the last step may answer with a key; the steps before it have to go on into the
            // value.
            if (keyItself && stepIndex + 1 == path.size()) return *foundKey;
            p = *found;
        } else {
            size_t index = std::get<size_t>(step);
            if (s[p] != '[') return p;
            size_t q = skipBlanks(s, p + 1);
            // Passes over index elements and their commas. When the array is shorter than that,
            // the check below gives the start of the array itself.
            for (size_t i = 0; i < index && q < s.size() && s[q] != ']'; ++i) {
                q = skipBlanks(s, skipValue(s, q));
                if (q < s.size() && s[q] == ',') q = skipBlanks(s, q + 1);
            }
            if (q >= s.size() || s[q] == ']') return p;
            p = q;
        }
    }
    return p;
}

// Local tags are never packed (the message's own rule): given in JSON, they would silently not
// arrive, so they are refused instead.
bool isLocalTag(const std::string& key) {
    // Negative numbers and 101 to 198 are local; 100 and 199 are not.
    int n = pf::text::intValue(key);
    return n < 0 || (n >= 101 && n <= 198);
}

// Names and texts end at a zero byte on the wire, so one inside them would cut them short; the
// readers below refuse it.
bool hasZero(std::string_view s) {
    return s.find('\0') != std::string_view::npos;
}

// One line of JSON to one frame.
class LineEncoder {
public:
    LineEncoder(std::string_view line, int32_t lineNo) : line_(line), lineNo_(lineNo) {}

    // Appends one frame to out, or returns the fault and leaves out untouched: the append is the
    // last step, after all checks have passed.
    std::optional<WireError> encode(std::string& out) {
        pf::ParseResult parsed = pf::json::parse(line_);
        if (!parsed.ok()) return fault("bad JSON: " + parsed.error, parsed.offset);
        const pf::Value& root = parsed.value;
        if (!root.isDictionary()) return fault("a frame is a JSON object", 0);
        static const std::set<std::string> kFields = {"length", "tags", "raw", "reserved", "table"};
        for (const auto& [key, value] : root.asDictionary()) {
            // Unknown fields are refused, since a misspelt "tag" would otherwise vanish without a
            // word. "length" is allowed but not read, so a decoded line can be given back as it
            // is.
            if (!kFields.contains(key)) return fault("unknown field \"" + key + "\"", {key}, true);
        }
        ZkEsbMessage m;
        // The order counts. "reserved" and "table" set tags 69 and 8 after "raw" may have set
        // them, and compressBody comes last because it needs tag 43 from the tags and the finished
        // body, whichever field gave it.
        if (auto e = readTags(root, m)) return e;
        if (auto e = readRaw(root, m)) return e;
        if (auto e = readReserved(root, m)) return e;
        if (auto e = readTable(root, m)) return e;
        if (auto e = compressBody(m)) return e;

        ZkByteData body = ZkByteData::initWithSize(0);
        m.pack_CharSet(body, kCharset);
        // An empty body is refused because the reader takes a length of 0 as a fault; the upper
        // bound is the same one that decodeBytes applies.
        if (body.getDatalen() < 1 || body.getDatalen() > ZkNetEvent::kMaxFrameBody) {
            return fault(pf::text::format("the message packs to %d bytes; a frame holds 1 to %d",
                                          body.getDatalen(), ZkNetEvent::kMaxFrameBody),
                         0);
        }
        // The header can be written only now that the packed size is known; it goes in front of
        // the body.
        uint8_t head[4];
        ZkNetEvent::writeHead(head, static_cast<uint32_t>(body.getDatalen()));
        ZkByteData frame = ZkByteData::initWith_Length(head, 4);
        frame.append_count(body.data(), body.getDatalen());
        // Nothing goes out that the receiver would refuse.
        auto check = ZkNetEvent::initWithDataStream_WithHead(frame, true);
        if (const auto& err = check->readError()) {
            return fault("the frame would not read back: " + err->reason, 0);
        }
        out.append(frame.view());
        return std::nullopt;
    }

private:
    // Offsets count from the start of the line, not of the whole input; lineNo_ tells which line.
    WireError fault(std::string reason, size_t offset) const {
        return WireError{std::move(reason), static_cast<int64_t>(offset), lineNo_, std::nullopt};
    }
    WireError fault(std::string reason, const Path& path, bool keyItself = false) const {
        return fault(std::move(reason), locate(line_, path, keyItself));
    }

    // Hex digits of a JSON string to bytes; a bad digit is pointed at inside the string when the
    // string holds no escapes (else at the string).
    std::optional<WireError> hexBytes(const pf::Value& v, const Path& path, const std::string& what,
                                      std::string& bytes) const {
        if (!v.isText()) return fault(what + " must be a JSON string of hex digits", path);
        auto decoded = fromHex(v.asText());
        if (auto* f = std::get_if<HexFault>(&decoded)) {
            // The hex fault counts inside the string, so the string's place in the line and 1 for
            // its opening quote are added. For "0g" starting at offset 20 the bad digit has index
            // 1, which gives 20 + 1 + 1 = 22.
            size_t at = locate(line_, path, false);
            size_t end = skipValue(line_, at);
            std::string_view token = line_.substr(at, end - at);
            if (token.find('\\') == std::string_view::npos) at += 1 + f->at;
            return fault(what + ": " + f->reason, at);
        }
        bytes = std::move(std::get<HexBytes>(decoded).bytes);
        return std::nullopt;
    }

    std::optional<WireError> checkKey(const std::string& key, const Path& path,
                                      const std::string& what) const {
        // A tag named "a=b" would be read as tag "a" with a value that starts with "b". The fault
        // points to the key itself, not to its value.
        if (key.find('=') != std::string::npos || hasZero(key)) {
            return fault(what + " name holds \"=\" or a zero byte, which end a name on the wire",
                         path, true);
        }
        if (isLocalTag(key)) {
            return fault(what + " " + key + " is local to the client and never packed", path, true);
        }
        return std::nullopt;
    }

    std::optional<WireError> readTags(const pf::Value& root, ZkEsbMessage& m) const {
        const pf::Value* tags = root.find("tags");
        if (!tags) return std::nullopt;
        Path at = {std::string("tags")};
        if (!tags->isDictionary()) return fault("\"tags\" must be an object of texts", at);
        for (const auto& [key, value] : tags->asDictionary()) {
            if (auto e = checkKey(key, at + key, "tag")) return e;
            // Text under these two names would be read as the length of something that follows, so
            // the rest of the message would be cut in the wrong places.
            if (key == "1" || key == "2") {
                return fault("tag " + key + " announces a raw or array length on the wire",
                             at + key, true);
            }
            if (!value.isText()) return fault("tag " + key + " must be a JSON string", at + key);
            // Only the zero byte is refused in a value; "=" may stand here, unlike in a name.
            if (hasZero(value.asText())) {
                return fault("tag " + key + " holds a zero byte, which ends a pair", at + key);
            }
            m.setStringTag_value(key, value.asText());
        }
        return std::nullopt;
    }

    std::optional<WireError> readRaw(const pf::Value& root, ZkEsbMessage& m) const {
        const pf::Value* raw = root.find("raw");
        if (!raw) return std::nullopt;
        Path at = {std::string("raw")};
        if (!raw->isDictionary()) return fault("\"raw\" must be an object of hex texts", at);
        for (const auto& [key, value] : raw->asDictionary()) {
            if (auto e = checkKey(key, at + key, "raw tag")) return e;
            std::string bytes;
            // Any bytes are allowed, zero bytes included, since they arrive as hex and not as
            // text.
            if (auto e = hexBytes(value, at + key, "raw tag " + key, bytes)) return e;
            m.setRawDataTag_value(key,
                                  std::make_shared<ZkByteData>(ZkByteData::initWith_Length(bytes)));
        }
        return std::nullopt;
    }

    std::optional<WireError> readReserved(const pf::Value& root, ZkEsbMessage& m) const {
        const pf::Value* reserved = root.find("reserved");
        if (!reserved) return std::nullopt;
        Path at = {std::string("reserved")};
        if (!reserved->isDictionary()) return fault("\"reserved\" must be an object of texts", at);
        // The pairs are gathered first, because they travel packed together as the value of a
        // single raw tag.
        std::map<std::string, std::string> pairs;
        for (const auto& [key, value] : reserved->asDictionary()) {
            if (key.find('=') != std::string::npos || hasZero(key)) {
                return fault("reserved key holds \"=\" or a zero byte, which end a key", at + key,
                             true);
            }
            if (!value.isText()) {
                return fault("reserved \"" + key + "\" must be a JSON string", at + key);
            }
            if (hasZero(value.asText())) {
                return fault("reserved \"" + key + "\" holds a zero byte, which ends a pair",
                             at + key);
            }
            pairs[key] = value.asText();
        }
        // An empty object leaves tag 69 to "raw": decoding shows one for every frame.
        if (!pairs.empty()) {
            m.setRawDataTag_value(
                ZkNetEvent::kTagReserved,
                std::make_shared<ZkByteData>(ZkEsbMessage::packPairs(pairs, kCharset)));
        }
        return std::nullopt;
    }

    std::optional<WireError> readTable(const pf::Value& root, ZkEsbMessage& m) const {
        const pf::Value* t = root.find("table");
        if (!t) return std::nullopt;
        Path at = {std::string("table")};
        if (!t->isDictionary()) return fault("\"table\" must be an object", at);
        // Checked before anything is built, so that a misspelt "rows" is not taken for a table
        // without rows.
        for (const auto& [key, value] : t->asDictionary()) {
            if (key != "columns" && key != "rows") {
                return fault("unknown table field \"" + key + "\"", at + key, true);
            }
        }
        const pf::Value* columns = t->find("columns");
        // "rows" may be left out, but at least one column is required; tableJson likewise does not
        // show a body without columns as a table.
        if (!columns || !columns->isArray() || columns->size() == 0) {
            return fault("a table needs \"columns\": an array of at least one column",
                         columns ? at + std::string("columns") : at);
        }
        ZkBusinessTable table(0, 0, kCharset);
        // The type of each column by index, which decides below how the cells of that column are
        // read.
        std::vector<uint8_t> types;
        for (size_t i = 0; i < columns->size(); ++i) {
            const pf::Value& c = columns->at(i);
            Path cat = at + std::string("columns") + i;
            if (!c.isDictionary()) return fault("a column must be an object", cat);
            for (const auto& [key, value] : c.asDictionary()) {
                if (key == "name" || key == "type") continue;
                // "length" and "precision" are accepted because decoding prints them, but they are
                // only checked to be integers and not passed to the table.
                if (key != "length" && key != "precision") {
                    return fault("unknown column field \"" + key + "\"", cat + key, true);
                }
                if (!value.isInteger()) {
                    return fault("column " + key + " must be an integer", cat + key);
                }
            }
            const pf::Value* name = c.find("name");
            if (!name || !name->isText()) {
                return fault("a column needs a \"name\" string", name ? cat + "name" : cat);
            }
            if (hasZero(name->asText())) {
                return fault("column name holds a zero byte, which ends it", cat + "name");
            }
            // Looked up before the column is added, so the second of two equal names is the one
            // the fault points to.
            if (table.findColumn(name->asText()) >= 0) {
                return fault("column \"" + name->asText() + "\" is given twice", cat + "name");
            }
            const pf::Value* type = c.find("type");
            if (!type || !type->isText()) {
                return fault("a column needs a \"type\" string (S, I, L, D or R)",
                             type ? cat + "type" : cat);
            }
            const std::string& ty = type->asText();
            // The size is tested first, so that ty[0] is read only from a text of one character;
            // "" and "SI" both stop there.
            if (ty.size() != 1 || std::string_view("SILDR").find(ty[0]) == std::string_view::npos) {
                return fault("unknown column type \"" + ty + "\" (S, I, L, D or R)", cat + "type");
            }
            table.addColumn_columnType(name->asText(), static_cast<uint8_t>(ty[0]));
            types.push_back(static_cast<uint8_t>(ty[0]));
        }
        // All columns are in place by now, which the cell count and the cell setters below depend
        // on.
        if (const pf::Value* rows = t->find("rows")) {
            Path rat = at + std::string("rows");
            if (!rows->isArray()) return fault("\"rows\" must be an array of rows", rat);
            for (size_t r = 0; r < rows->size(); ++r) {
                const pf::Value& row = rows->at(r);
                Path rowAt = rat + r;
                if (!row.isArray()) return fault("a row must be an array of cells", rowAt);
                // Neither short nor long rows are filled up or cut. The loop over the types below
                // can then read row.at(i) for each column.
                if (row.size() != types.size()) {
                    return fault(pf::text::format("row %zu has %zu cells for %zu columns", r,
                                                  row.size(), types.size()),
                                 rowAt);
                }
                // The setters below take a column index but no row, so they depend on the new row
                // being appended first.
                table.appendRow();
                for (size_t i = 0; i < types.size(); ++i) {
                    const pf::Value& cell = row.at(i);
                    auto index = static_cast<int32_t>(i);
                    // Cells of type R are hex and become bytes; all other types are given as JSON
                    // strings, numbers too, so 12.50 keeps its digits as written.
                    if (types[i] == ZkBusinessTable::kTypeRaw) {
                        std::string bytes;
                        if (auto e = hexBytes(cell, rowAt + i, "raw cell", bytes)) return e;
                        table.setObjectForIndex_Object(
                            index,
                            std::make_shared<ZkByteData>(ZkByteData::initWith_Length(bytes)));
                        continue;
                    }
                    if (!cell.isText()) return fault("a cell must be a JSON string", rowAt + i);
                    if (hasZero(cell.asText())) {
                        return fault("a text cell holds a zero byte, which ends it", rowAt + i);
                    }
                    table.setStringValueForIndex_String(index, cell.asText());
                }
            }
        }
        // The table travels as the packed bytes of the body tag, the same tag that tableJson is
        // given when decoding.
        m.setRawDataTag_value(ZkNetEvent::kTagBody, table.pack());
        return std::nullopt;
    }

    // The reader inflates tag 8 when tag 43 is above 0, so the body goes out deflated then.
    std::optional<WireError> compressBody(ZkEsbMessage& m) const {
        // Without tag 43, or with 0 or less in it, the body goes out as it is.
        if (m.getIntegerTag(ZkNetEvent::kTagCompress) <= 0) return std::nullopt;
        auto body = m.getRawDataTag(ZkNetEvent::kTagBody);
        if (!body) {
            return fault("tag 43 asks for a compressed body, but there is no tag 8",
                         Path{std::string("tags"), std::string("43")});
        }
        // compressBound gives the most that deflating can need, so the buffer is large enough even
        // for data that does not shrink. compress then replaces size with the length really used,
        // and only that many bytes are kept.
        uLongf size = compressBound(static_cast<uLong>(body->getDatalen()));
        std::vector<uint8_t> out(size);
        if (compress(out.data(), &size, body->data(), static_cast<uLong>(body->getDatalen())) !=
            Z_OK) {
            return fault("tag 8 does not compress", 0);
        }
        m.setRawDataTag_value(ZkNetEvent::kTagBody,
                              std::make_shared<ZkByteData>(ZkByteData::initWith_Length(
                                  out.data(), static_cast<int32_t>(size))));
        return std::nullopt;
    }

    // A view, not a copy: the text must outlive the encoder. encodeFrames makes one encoder for
    // each line and drops it at once.
    std::string_view line_;
    int32_t lineNo_;
};

}  // namespace

std::string WireError::describe() const {
    if (line > 0)
        return pf::text::format("line %d, offset %lld: ", line, static_cast<long long>(offset)) +
               reason;
    std::string where = pf::text::format("byte %lld", static_cast<long long>(offset));
    if (textOffset) {
        where += pf::text::format(" (hex text offset %lld)", static_cast<long long>(*textOffset));
    }
    return where + ": " + reason;
}

std::string toHex(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (char c : bytes) {
        // Made unsigned before the shift: a negative char would give an index outside the digit
        // table. Byte 0x4a gives index 4 and then 10, so "4a".
        auto b = static_cast<unsigned char>(c);
        out += kDigits[b >> 4];
        out += kDigits[b & 0x0f];
    }
    return out;
}

WireResult decodeFrames(std::string_view bytes) {
    return decodeBytes(bytes, nullptr, 0);
}

// The whole text is turned into bytes before any frame is read, so a bad digit at the very end is
// reported ahead of a faulty frame near the start.
WireResult decodeHexFrames(std::string_view text) {
    auto decoded = fromHex(text);
    if (auto* f = std::get_if<HexFault>(&decoded)) {
        // The byte that was being formed: the count of whole digit pairs before the fault.
        size_t digits = 0;
        // Only digits and blanks can come before the fault, so counting digits is enough. In "0a
        // 1g" three digits precede the g at text offset 4, and 3 / 2 gives byte 1.
        for (size_t i = 0; i < f->at; ++i) digits += hexValue(text[i]) >= 0 ? 1 : 0;
        WireResult r;
        r.error =
            WireError{f->reason, static_cast<int64_t>(digits / 2), 0, static_cast<int64_t>(f->at)};
        return r;
    }
    const auto& hex = std::get<HexBytes>(decoded);
    return decodeBytes(hex.bytes, &hex.where, static_cast<int64_t>(text.size()));
}

WireResult encodeFrames(std::string_view jsonLines) {
    WireResult result;
    std::string out;
    int32_t lineNo = 0;
    size_t start = 0;
    // A last line without a line break is encoded too: end becomes the text's size and start moves
    // past it, which ends the loop.
    while (start < jsonLines.size()) {
        size_t end = jsonLines.find('\n', start);
        if (end == std::string_view::npos) end = jsonLines.size();
        std::string_view line = jsonLines.substr(start, end - start);
        start = end + 1;
        // Counted before blank lines are skipped, so that the number in a message matches the line
        // in the input.
        ++lineNo;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (std::all_of(line.begin(), line.end(), isBlank)) continue;
        if (auto e = LineEncoder(line, lineNo).encode(out)) {
            result.error = std::move(e);
            return result;
        }
    }
    // Reached only when every line has been encoded; a fault returns above without the frames made
    // so far.
    result.output = std::move(out);
    return result;
}

}  // namespace zkwire
