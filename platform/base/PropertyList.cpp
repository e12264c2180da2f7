/*
 * Converts between XML property lists and Value trees through libplist, and reads the quoted key
 * and value format with a parser of its own. Reading checks the raw text first (format, size, NUL
 * bytes, nesting), then hands it to libplist, whose node tree toValue copies recursively into a
 * Value; writing goes back through fromValue and nodeToXml. The settings functions build on this:
 * readSettings moves a damaged file aside and notes its path in a mutex-guarded list, which
 * takeSettingsReset hands over and empties. Failures travel as an error text, and an empty error
 * text is what marks success.
 */
#include "platform/base/PropertyList.h"

#include <plist/plist.h>

#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <utility>

#include "platform/base/Files.h"
#include "platform/base/Text.h"

namespace pf::plist {

namespace {

// libplist counts dates from 2001-01-01 00:00:00 UTC.
constexpr double kSeconds1970To2001 = 978307200.0;

// plist_t is a bare void pointer, which the default deleter cannot free. Freeing a node frees its
// children too, so a Node holds the root of a tree, not an item inside one.
struct PlistFree {
    void operator()(plist_t node) const { plist_free(node); }
};
using Node = std::unique_ptr<void, PlistFree>;

// Frees the key strings that plist_dict_next_item allocates for its caller.
struct CharFree {
    void operator()(char* p) const { std::free(p); }
};
using CString = std::unique_ptr<char, CharFree>;

// The message must not be empty, because ParseResult::ok() judges by the error text alone.
ParseResult failure(std::string message, size_t offset = 0) {
    ParseResult result;
    result.error = std::move(message);
    result.offset = offset;
    return result;
}

std::string_view skipBom(std::string_view text) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    return text;
}

// Characters that may follow an element name in a tag: its end, a self-closing slash or the blanks
// before attributes.
bool isNameEnd(char c) {
    return c == '>' || c == '/' || c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The character after the name must end it, so "<dict>" matches "dict" while "<dictionary>" does
// not. A name that runs up to the end of the text does not match either. The caller keeps at
// within text.size(), since substr throws beyond it.
bool tagNamed(std::string_view text, size_t at, std::string_view name) {
    return text.substr(at, name.size()) == name && at + name.size() < text.size() &&
           isNameEnd(text[at + name.size()]);
}

// The nesting of <dict> and <array> elements, measured on the raw text before libplist sees it.
// Markup inside comments and CDATA counts as well: that can only over-estimate, which refuses
// nothing a real settings file holds. Gives the offset of the first tag too deep, or npos.
size_t findTooDeep(std::string_view text) {
    int depth = 0;
    for (size_t i = text.find('<'); i != std::string_view::npos; i = text.find('<', i + 1)) {
        size_t name = i + 1;
        bool closing = name < text.size() && text[name] == '/';
        if (closing) ++name;
        if (!tagNamed(text, name, "dict") && !tagNamed(text, name, "array")) continue;
        if (closing) {
            // A stray closing tag must not take the depth below zero, or it would buy room for
            // extra levels later on.
            if (depth > 0) --depth;
            continue;
        }
        size_t end = text.find('>', name);
        if (end == std::string_view::npos) break;  // truncated: libplist refuses it
        // A self-closing element holds nothing and leaves the depth as it was. The index is valid
        // because the matched name lies between '<' and end.
        if (text[end - 1] == '/') continue;        // <dict/>
        // The root container brings the depth to 1, so kMaxDepth nested containers pass and the
        // next opening tag is reported by the offset of its '<'.
        if (++depth > kMaxDepth) return i;
    }
    return std::string_view::npos;
}

// libplist 2.2 keeps every integer as 64 unsigned bits and remembers only internally whether it
// was written signed, so a value above INT64_MAX is either negative or a large unsigned one. Its
// own XML writer knows: ask it.
bool isNegative(plist_t node) {
    char* xml = nullptr;
    uint32_t length = 0;
    plist_to_xml(node, &xml, &length);
    if (!xml) return false;
    std::string_view text(xml, length);
    size_t open = text.find("<integer>");
    // The digits start 9 characters after the match, the length of "<integer>", and a negative
    // number has its minus sign right there.
    bool negative = open != std::string_view::npos && text.substr(open + 9, 1) == "-";
    plist_to_xml_free(xml);
    return negative;
}

// Copies a libplist node and what is below it into out, recursing once per container level; depth
// is the number of containers around the node. On failure error is set and out is left as it was,
// because containers are built in locals and moved out once complete. The nodes stay owned by the
// tree.
bool toValue(plist_t node, int depth, Value& out, std::string& error) {
    switch (plist_get_node_type(node)) {
        case PLIST_DICT: {
            // The root has depth 0, so containers at depths 0 to kMaxDepth - 1 are accepted, the
            // same limit that findTooDeep applies to the text.
            if (depth >= kMaxDepth) {
                error = "nested deeper than " + std::to_string(kMaxDepth) + " levels";
                return false;
            }
            Value::Dictionary dict;
            plist_dict_iter iter = nullptr;
            plist_dict_new_iter(node, &iter);
            if (!iter) {
                error = "out of memory";
                return false;
            }
            bool ok = true;
            for (;;) {
                char* rawKey = nullptr;
                plist_t item = nullptr;
                plist_dict_next_item(node, iter, &rawKey, &item);
                // The key is a fresh copy for the caller to free, and the holder does so on each
                // way out of the pass. The item is borrowed from the tree and must not be freed. A
                // null item marks the end.
                CString key(rawKey);
                if (!item) break;
                Value v;
                if (!toValue(item, depth + 1, v, error)) {
                    // Leaves the loop instead of returning, so that the iterator below is freed on
                    // failure as well.
                    ok = false;
                    break;
                }
                dict[key ? key.get() : ""] = std::move(v);
            }
            std::free(iter);
            if (!ok) return false;
            out = std::move(dict);
            return true;
        }
        case PLIST_ARRAY: {
            if (depth >= kMaxDepth) {
                error = "nested deeper than " + std::to_string(kMaxDepth) + " levels";
                return false;
            }
            Value::Array array;
            uint32_t count = plist_array_get_size(node);
            array.reserve(count);
            for (uint32_t i = 0; i < count; ++i) {
                Value v;
                if (!toValue(plist_array_get_item(node, i), depth + 1, v, error)) return false;
                array.push_back(std::move(v));
            }
            out = std::move(array);
            return true;
        }
        case PLIST_STRING: {
            uint64_t length = 0;
            const char* text = plist_get_string_ptr(node, &length);
            out = std::string(text ? text : "", text ? length : 0);
            return true;
        }
        case PLIST_UINT: {
            uint64_t v = 0;
            plist_get_uint_val(node, &v);
            // Values up to INT64_MAX need no question about their sign, which spares them the XML
            // round trip in isNegative. For example -1 arrives as 2^64 - 1, is found negative and
            // casts back to -1, whereas 2^63 written without a sign becomes the double
            // 9223372036854775808.0, which may cost larger numbers their lowest digits.
            if (v <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) ||
                isNegative(node)) {
                out = static_cast<int64_t>(v);
            } else {
                out = static_cast<double>(v);
            }
            return true;
        }
        case PLIST_REAL: {
            double v = 0;
            plist_get_real_val(node, &v);
            out = v;
            return true;
        }
        case PLIST_BOOLEAN: {
            uint8_t v = 0;
            plist_get_bool_val(node, &v);
            out = v != 0;
            return true;
        }
        case PLIST_DATE: {
            int32_t sec = 0;
            int32_t usec = 0;
            plist_get_date_val(node, &sec, &usec);
            // Moves the 2001-based count to the 1970 base of Date: 10 seconds and 500000
            // microseconds give 978307210.5.
            out = Date{static_cast<double>(sec) + usec / 1e6 + kSeconds1970To2001};
            return true;
        }
        case PLIST_DATA: {
            uint64_t length = 0;
            const char* data = plist_get_data_ptr(node, &length);
            const auto* bytes = reinterpret_cast<const uint8_t*>(data);
            out = data ? Bytes(bytes, bytes + length) : Bytes();
            return true;
        }
        case PLIST_KEY:
            error = "a key outside a dictionary";
            return false;
        case PLIST_UID:
            error = "UID values are not supported";
            return false;
        default:
            error = "unknown property list node";
            return false;
    }
}

// Declared ahead because fromValue and fromDictionary call each other.
plist_t fromValue(const Value& value, int depth);

// Builds a new node tree that the caller owns, or gives null when the nesting is too deep. It
// takes the dictionary itself, so writeDictionary need not wrap it in a Value first.
plist_t fromDictionary(const Value::Dictionary& dictionary, int depth) {
    if (depth >= kMaxDepth) return nullptr;
    plist_t dict = plist_new_dict();
    for (const auto& [key, v] : dictionary) {
        // Skipped before the conversion, because fromValue answers null for these two types as
        // well and the whole dictionary would then be given up as a failure.
        if (v.isNull() || v.isObject()) continue;
        plist_t item = fromValue(v, depth + 1);
        if (!item) {
            // Items already set belong to dict, so this one call releases the partial tree.
            plist_free(dict);
            return nullptr;
        }
        plist_dict_set_item(dict, key.c_str(), item);
    }
    return dict;
}

plist_t fromDate(Date date) {
    // Rounds to whole seconds before the range checks, so the cast below gets an integral number:
    // 978307201.6 becomes 1.6 and then 2.
    double since2001 = std::round(date.secondsSince1970 - kSeconds1970To2001);
    int32_t sec = 0;
    // NaN is caught first because it fails both comparisons below and would reach the cast, which
    // is undefined for it. Dates beyond the 32-bit range are held at its ends for the same reason.
    if (std::isnan(since2001)) {
        sec = 0;
    } else if (since2001 <= std::numeric_limits<int32_t>::min()) {
        sec = std::numeric_limits<int32_t>::min();
    } else if (since2001 >= std::numeric_limits<int32_t>::max()) {
        sec = std::numeric_limits<int32_t>::max();
    } else {
        sec = static_cast<int32_t>(since2001);
    }
    return plist_new_date(sec, 0);
}

// Gives a new node that the caller owns until it is set into a container, or null for a null, an
// object or nesting beyond kMaxDepth. The depth counts as in toValue, so what is written here
// stays within the depth that parse accepts.
plist_t fromValue(const Value& value, int depth) {
    switch (value.type()) {
        case Value::Type::Bool:
            return plist_new_bool(value.asBool() ? 1 : 0);
        case Value::Type::Integer:
            // The cast keeps the 64 bits of a negative number, the form toValue casts back from.
            return plist_new_uint(static_cast<uint64_t>(value.asInteger()));
        case Value::Type::Double:
            return plist_new_real(value.asDouble());
        case Value::Type::Text:
            return plist_new_string(value.asText().c_str());
        case Value::Type::Bytes: {
            const Bytes& bytes = value.asBytes();
            return plist_new_data(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        }
        case Value::Type::Date:
            return fromDate(value.asDate());
        case Value::Type::Array: {
            if (depth >= kMaxDepth) return nullptr;
            plist_t array = plist_new_array();
            for (const Value& v : value.asArray()) {
                if (v.isNull() || v.isObject()) continue;
                plist_t item = fromValue(v, depth + 1);
                if (!item) {
                    plist_free(array);
                    return nullptr;
                }
                plist_array_append_item(array, item);
            }
            return array;
        }
        case Value::Type::Dictionary:
            return fromDictionary(value.asDictionary(), depth);
        case Value::Type::Null:
        case Value::Type::Object:
            return nullptr;
    }
    return nullptr;
}

// Borrows the node, so the caller still frees it. A null root, which is how fromValue reports a
// value it cannot write, becomes an empty text.
std::string nodeToXml(plist_t root) {
    if (!root) return "";
    char* xml = nullptr;
    uint32_t length = 0;
    plist_to_xml(root, &xml, &length);
    if (!xml) return "";
    std::string text(xml, length);
    plist_to_xml_free(xml);
    return text;
}

// --- The "strings" format -------------------------------------------------------------------

class StringsParser {
public:
    explicit StringsParser(std::string_view text) : text_(text) {}

    ParseResult run() {
        // The mark is stepped over rather than cut off, so error offsets count from the start of
        // the caller's text.
        if (text_.substr(0, 3) == "\xEF\xBB\xBF") pos_ = 3;
        Value::Dictionary entries;
        for (;;) {
            if (!skipBlanks()) return fail();
            // The text may end only here, between entries. Once a key has begun, running out of
            // text is an error.
            if (pos_ >= text_.size()) break;
            std::string key;
            std::string value;
            if (!quoted(key, "a quoted key")) return fail();
            // The short circuit keeps the first error: when skipBlanks has failed on an open
            // comment, expect does not run and cannot overwrite the message and offset.
            if (!skipBlanks() || !expect('=', "'=' after the key")) return fail();
            if (!skipBlanks() || !quoted(value, "a quoted value")) return fail();
            if (!skipBlanks() || !expect(';', "';' after the value")) return fail();
            entries[std::move(key)] = std::move(value);
        }
        ParseResult result;
        result.value = std::move(entries);
        return result;
    }

private:
    ParseResult fail() const { return failure(error_, errorOffset_); }

    // Records the failure and returns false, so a parsing step can report and give up in a single
    // return; run then turns the record into a result through fail.
    bool error(std::string message, size_t at) {
        error_ = std::move(message);
        errorOffset_ = at;
        return false;
    }

    // Skips white space and comments; false on an unterminated comment.
    bool skipBlanks() {
        while (pos_ < text_.size()) {
            char c = text_[pos_];
            if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v') {
                ++pos_;
            } else if (text_.substr(pos_, 2) == "//") {
                size_t end = text_.find('\n', pos_);
                // A line comment on the last line may lack its newline and then reaches to the end
                // of the text.
                pos_ = end == std::string_view::npos ? text_.size() : end + 1;
            } else if (text_.substr(pos_, 2) == "/*") {
                size_t end = text_.find("*/", pos_ + 2);
                if (end == std::string_view::npos) return error("unterminated comment", pos_);
                pos_ = end + 2;
            } else {
                break;
            }
        }
        return true;
    }

    bool expect(char c, const char* what) {
        if (pos_ >= text_.size() || text_[pos_] != c)
            return error(std::string("expected ") + what, pos_);
        ++pos_;
        return true;
    }

    // Reads a string from its opening to its closing quote and appends the decoded characters to
    // out. On failure out may hold a part of them, which run discards along with the entries. A
    // string that does not end is reported at its opening quote, not where the line stopped.
    bool quoted(std::string& out, const char* what) {
        if (pos_ >= text_.size() || text_[pos_] != '"')
            return error(std::string("expected ") + what, pos_);
        size_t start = pos_++;
        while (pos_ < text_.size()) {
            unsigned char c = static_cast<unsigned char>(text_[pos_]);
            if (c == '"') {
                ++pos_;
                return true;
            }
            if (c == '\n' || c == '\r') break;  // one entry a line: a string never spans lines
            if (c == '\\') {
                if (!escape(out)) return false;
            } else if (c < 0x80) {
                out += static_cast<char>(c);
                ++pos_;
            } else if (!utf8Sequence(out)) {
                return false;
            }
        }
        return error("unterminated string", start);
    }

    static int hexDigit(char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }

    // Four hex digits at pos_ (just after "\u").
    bool hex4(uint32_t& value) {
        // Each digit shifts the earlier ones up by 16: "00e9" runs through 0, 0, 14 and 233. A
        // missing or wrong digit leaves pos_ part of the way in, which does no harm because the
        // caller fails at the offset of the backslash.
        value = 0;
        for (int i = 0; i < 4; ++i) {
            int d = pos_ < text_.size() ? hexDigit(text_[pos_]) : -1;
            if (d < 0) return false;
            value = value * 16 + static_cast<uint32_t>(d);
            ++pos_;
        }
        return true;
    }

    // Decodes one escape with pos_ at its backslash and leaves pos_ after it. Errors point at the
    // backslash, also when the fault lies in the second half of a surrogate pair.
    bool escape(std::string& out) {
        size_t at = pos_;
        if (pos_ + 1 >= text_.size()) return error("unterminated string", at);
        char c = text_[pos_ + 1];
        pos_ += 2;
        switch (c) {
            case '"':
                out += '"';
                return true;
            case '\\':
                out += '\\';
                return true;
            case 'n':
                out += '\n';
                return true;
            case 't':
                out += '\t';
                return true;
            case 'r':
                out += '\r';
                return true;
            case 'u':
                break;
            default:
                return error(std::string("unknown escape \\") + c, at);
        }
        uint32_t cp = 0;
        if (!hex4(cp)) return error("\\u needs four hex digits", at);
        // A low surrogate has to come second, so one found first has no partner.
        if (cp >= 0xDC00 && cp <= 0xDFFF) return error("unpaired surrogate", at);
        if (cp >= 0xD800 && cp <= 0xDBFF) {
            uint32_t low = 0;
            if (text_.substr(pos_, 2) != "\\u") return error("unpaired surrogate", at);
            pos_ += 2;
            if (!hex4(low) || low < 0xDC00 || low > 0xDFFF) return error("unpaired surrogate", at);
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
        }
        // A text holding this character would be cut there when fromValue passes it on as a C
        // string.
        if (cp == 0) return error("\\u0000 is not allowed", at);
        text::appendUtf8(out, cp);
        return true;
    }

    // Copies one well-formed multi-byte UTF-8 sequence at pos_ (no overlong forms, surrogates or
    // code points beyond U+10FFFF).
    bool utf8Sequence(std::string& out) {
        auto byte = [&](size_t i) -> unsigned {
            // Reads past the end give 0, which lies below each lower bound used here, so a
            // sequence cut off by the end of the text is refused without a length check.
            return pos_ + i < text_.size() ? static_cast<unsigned char>(text_[pos_ + i]) : 0u;
        };
        unsigned lead = byte(0);
        size_t length = 0;
        unsigned min = 0;
        unsigned max = 0xBF;  // bounds of the second byte
        // The leads 0xC0 and 0xC1 are left out because they could only start overlong forms. In
        // the longer sequences the second byte decides: after 0xE0 and 0xF0 a raised minimum bars
        // overlong forms, after 0xED a lowered maximum bars surrogates (ED A0 80 would be U+D800),
        // and after 0xF4 it bars code points above U+10FFFF.
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            min = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            min = lead == 0xE0 ? 0xA0 : 0x80;
            max = lead == 0xED ? 0x9F : 0xBF;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            min = lead == 0xF0 ? 0x90 : 0x80;
            max = lead == 0xF4 ? 0x8F : 0xBF;
        } else {
            return error("invalid UTF-8", pos_);
        }
        if (byte(1) < min || byte(1) > max) return error("invalid UTF-8", pos_);
        for (size_t i = 2; i < length; ++i) {
            if (byte(i) < 0x80 || byte(i) > 0xBF) return error("invalid UTF-8", pos_);
        }
        out.append(text_.substr(pos_, length));
        pos_ += length;
        return true;
    }

    std::string_view text_;
    size_t pos_ = 0;
    std::string error_;
    size_t errorOffset_ = 0;
};

}  // namespace

ParseResult parse(std::string_view data) {
    std::string_view text = skipBom(data);
    // The checks run on the text without its mark, so this length is added back to give offsets in
    // the caller's data.
    size_t bom = data.size() - text.size();
    size_t start = text.find_first_not_of(" \t\r\n");
    if (start == std::string_view::npos) return failure("empty property list");
    if (text.substr(0, 6) == "bplist") {
        return failure("binary property lists are not accepted, only XML ones");
    }
    if (text[start] != '<') return failure("not an XML property list", bom + start);
    // libplist takes the length as 32 bits, and the cast below would otherwise cut it silently.
    if (text.size() > std::numeric_limits<uint32_t>::max()) {
        return failure("property list too large");
    }
    // XML allows no NUL anywhere, and libplist would keep one inside a string that then cuts
    // every key and text it reaches.
    if (size_t nul = text.find('\0'); nul != std::string_view::npos) {
        return failure("a NUL byte in an XML property list", bom + nul);
    }
    // Has to come before plist_from_xml: the depth check in toValue runs on a finished tree, too
    // late to limit the nesting that libplist itself works through.
    size_t tooDeep = findTooDeep(text);
    if (tooDeep != std::string_view::npos) {
        return failure("nested deeper than " + std::to_string(kMaxDepth) + " levels",
                       bom + tooDeep);
    }

    plist_t raw = nullptr;
    plist_from_xml(text.data(), static_cast<uint32_t>(text.size()), &raw);
    // Owns the tree from here on, so each return below frees it. The result holds copies and
    // outlives it.
    Node root(raw);
    if (!root) return failure("not a well-formed XML property list");

    ParseResult result;
    if (!toValue(root.get(), 0, result.value, result.error)) {
        result.value = Value();
        // A failure without a message would pass for success in ok().
        if (result.error.empty()) result.error = "unreadable property list";
    }
    return result;
}

ParseResult parse(const Bytes& data) {
    return parse(std::string_view(reinterpret_cast<const char*>(data.data()), data.size()));
}

std::string toXml(const Value& value) {
    // The temporary Node lives to the end of the full expression, long enough for nodeToXml to
    // read the tree, and then frees it.
    return nodeToXml(Node(fromValue(value, 0)).get());
}

// Puts the path before each message and leaves *error alone on success. The byte offset of a parse
// error is not passed on.
std::optional<Value::Dictionary> readDictionary(const std::string& path, std::string* error) {
    std::optional<Bytes> bytes = files::readAll(path);
    if (!bytes) {
        if (error) *error = path + ": missing or unreadable";
        return std::nullopt;
    }
    ParseResult result = parse(*bytes);
    if (!result.ok()) {
        if (error) *error = path + ": " + result.error;
        return std::nullopt;
    }
    if (!result.value.isDictionary()) {
        if (error) *error = path + ": no dictionary at the top";
        return std::nullopt;
    }
    return std::move(result.value.dictionary());
}

bool writeDictionary(const std::string& path, const Value::Dictionary& dictionary,
                     std::string* error) {
    std::string xml = nodeToXml(Node(fromDictionary(dictionary, 0)).get());
    // Checked before the file is touched, so a dictionary that cannot be written leaves the
    // earlier file in place. An empty dictionary still yields XML and is written.
    if (xml.empty()) {
        if (error) *error = path + ": the dictionary cannot be written as a property list";
        return false;
    }
    return files::writeAtomically(path, xml, error);
}

namespace {

// Paths that readSettings gave up on and takeSettingsReset has not collected yet; the mutex guards
// the list.
struct Resets {
    std::mutex mutex;
    std::vector<std::string> paths;
};

Resets& resets() {
    // Built on the first call, which C++ makes safe between threads, so it is also ready for a
    // caller that runs during static initialisation.
    static Resets r;
    return r;
}

// A free name beside path for a damaged file; empty when a hundred are taken.
std::string damagedName(const std::string& path) {
    for (int n = 1; n <= 100; ++n) {
        // For "a.plist" the names tried are "a.plist.damaged", "a.plist.damaged-2" and so on up to
        // "-100".
        std::string name = path + kDamagedSuffix + (n == 1 ? "" : "-" + std::to_string(n));
        struct stat st {};
        // lstat does not follow links, so a dangling link counts as taken. That matters because
        // rename would replace whatever file has the name.
        if (::lstat(name.c_str(), &st) != 0) return name;
    }
    return {};
}

}  // namespace

Value::Dictionary readSettings(const std::string& path, std::string_view what) {
    std::string why;
    // A readable dictionary ends the matter here; what follows only sorts out why there is none.
    if (auto stored = readDictionary(path, &why)) return std::move(*stored);
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return {};  // missing: a first start
    // Replaces the vaguer reason that readDictionary gave for a folder.
    if (S_ISDIR(st.st_mode)) why = path + ": a folder, not a file";
    const std::string kept = damagedName(path);
    std::string outcome;
    // When no name is free or the rename fails, the file stays where it is; the message says so,
    // and the caller still gets an empty dictionary.
    if (kept.empty()) {
        outcome = "cannot keep it aside: too many damaged copies beside it";
    } else if (::rename(path.c_str(), kept.c_str()) != 0) {
        outcome = "cannot keep it aside as " + kept + ": " + std::strerror(errno);
    } else {
        outcome = "kept as " + kept;
    }
    // A string_view need not end in a NUL, so its length is passed along as the precision.
    std::fprintf(stderr, "%.*s start on the defaults: %s; %s\n", static_cast<int>(what.size()),
                 what.data(), why.c_str(), outcome.c_str());
    std::fflush(stderr);
    {
        std::lock_guard lock(resets().mutex);
        // Noted whether or not the file could be moved, since the program starts on its defaults
        // either way.
        resets().paths.push_back(path);
    }
    return {};
}

std::vector<std::string> takeSettingsReset() {
    std::lock_guard lock(resets().mutex);
    // Taking the list and leaving an empty one happen under one lock, so a path added by another
    // thread is handed out once and not lost.
    return std::exchange(resets().paths, {});
}

ParseResult parseStrings(std::string_view text) {
    // The parser keeps a view of the text and its position in it, so each call makes a new one.
    return StringsParser(text).run();
}

}  // namespace pf::plist
