/*
 * Reads, edits, compares and prints a dynamically typed value held in one variant. The const
 * readers check the stored kind first and fall back to a zero, a null pointer or a shared empty
 * constant, so a mismatch neither throws nor changes the value. The mutable container accessors
 * instead convert the value in place, discarding what it held. Lookups by key or index build on
 * these and share one static null for misses, and printing walks nested containers recursively
 * into a single string.
 */
#include "platform/base/Value.h"

#include <cmath>
#include <cstdio>
#include <ostream>

namespace pf {

namespace {

// Readers that return references hand these out on a kind mismatch. They need static lifetime,
// since a reference to a local empty value would dangle.
const std::string kEmptyText;
const Bytes kEmptyBytes;
const Value::Array kEmptyArray;
const Value::Dictionary kEmptyDictionary;

void appendQuoted(std::string& out, const std::string& s) {
    out += '"';
    // Unsigned, so that UTF-8 bytes from 0x80 up are not negative and do not fall into the
    // control-character branch below; they are copied unchanged.
    for (unsigned char c : s) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    out += '"';
}

void dumpInto(std::string& out, const Value& v) {
    char buf[64];
    switch (v.type()) {
        case Value::Type::Null:
            out += "null";
            break;
        case Value::Type::Bool:
            out += v.asBool() ? "true" : "false";
            break;
        case Value::Type::Integer:
            out += std::to_string(v.asInteger());
            break;
        case Value::Type::Double:
            // 17 significant digits are enough to tell any two finite doubles apart: 0.1 prints as
            // 0.10000000000000001. A whole number such as 1.0 prints as 1, just like an integer.
            std::snprintf(buf, sizeof buf, "%.17g", v.asDouble());
            out += buf;
            break;
        case Value::Type::Text:
            appendQuoted(out, v.asText());
            break;
        case Value::Type::Bytes:
            out += "<";
            for (uint8_t b : v.asBytes()) {
                std::snprintf(buf, sizeof buf, "%02x", b);
                out += buf;
            }
            out += ">";
            break;
        case Value::Type::Date:
            std::snprintf(buf, sizeof buf, "@%.3f", v.asDate().secondsSince1970);
            out += buf;
            break;
        case Value::Type::Array: {
            out += "[";
            bool first = true;
            for (const auto& e : v.asArray()) {
                if (!first) out += ", ";
                first = false;
                dumpInto(out, e);
            }
            out += "]";
            break;
        }
        case Value::Type::Dictionary: {
            out += "{";
            bool first = true;
            // Entries come in the map's key order, so the output does not depend on the order of
            // insertion.
            for (const auto& [k, e] : v.asDictionary()) {
                if (!first) out += ", ";
                first = false;
                appendQuoted(out, k);
                out += ": ";
                dumpInto(out, e);
            }
            out += "}";
            break;
        }
        case Value::Type::Object:
            std::snprintf(buf, sizeof buf, "<object %p>", static_cast<void*>(v.asObject().get()));
            out += buf;
            break;
    }
}

}  // namespace

bool Value::asBool() const {
    switch (type()) {
        case Type::Bool:
            return std::get<bool>(data_);
        case Type::Integer:
            return std::get<int64_t>(data_) != 0;
        case Type::Double:
            // NaN compares unequal to 0 and so reads as true, although asInteger() turns it into
            // 0.
            return std::get<double>(data_) != 0;
        default:
            return false;
    }
}

int64_t Value::asInteger() const {
    switch (type()) {
        case Type::Bool:
            return std::get<bool>(data_) ? 1 : 0;
        case Type::Integer:
            return std::get<int64_t>(data_);
        case Type::Double: {
            double d = std::get<double>(data_);
            // Out-of-range or NaN doubles must not reach an undefined conversion.
            if (std::isnan(d)) return 0;
            // The literal is 2^63 as a double. INT64_MAX itself has no exact double, so the test
            // is >=: 2^63 would already overflow the cast. What passes both checks is truncated
            // toward zero, -2.9 to -2.
            if (d >= 9.2233720368547758e18) return INT64_MAX;
            if (d <= -9.2233720368547758e18) return INT64_MIN;
            return static_cast<int64_t>(d);
        }
        default:
            return 0;
    }
}

double Value::asDouble() const {
    switch (type()) {
        case Type::Bool:
            return std::get<bool>(data_) ? 1 : 0;
        case Type::Integer:
            // Beyond 2^53 the result is rounded to a nearby double: 9007199254740993 reads as
            // 9007199254740992.
            return static_cast<double>(std::get<int64_t>(data_));
        case Type::Double:
            return std::get<double>(data_);
        default:
            return 0;
    }
}

const std::string& Value::asText() const {
    return isText() ? std::get<std::string>(data_) : kEmptyText;
}

const Bytes& Value::asBytes() const {
    return isBytes() ? std::get<Bytes>(data_) : kEmptyBytes;
}

Date Value::asDate() const {
    // A mismatch reads as second 0, the same as a real date at the start of 1970; use isDate() to
    // tell them apart.
    return isDate() ? std::get<Date>(data_) : Date{};
}

const Value::Array& Value::asArray() const {
    return isArray() ? std::get<Array>(data_) : kEmptyArray;
}

const Value::Dictionary& Value::asDictionary() const {
    return isDictionary() ? std::get<Dictionary>(data_) : kEmptyDictionary;
}

// Returns a new shared reference, which keeps the object alive on its own. nullptr can also come
// from an Object value that holds an empty pointer.
std::shared_ptr<Object> Value::asObject() const {
    return isObject() ? std::get<std::shared_ptr<Object>>(data_) : nullptr;
}

Value::Array& Value::array() {
    // Replacing the content invalidates references obtained earlier through asText(),
    // asDictionary() and the like.
    if (!isArray()) data_ = Array{};
    return std::get<Array>(data_);
}

Value::Dictionary& Value::dictionary() {
    if (!isDictionary()) data_ = Dictionary{};
    return std::get<Dictionary>(data_);
}

// The pointer leads into the map: adding other keys leaves it valid, while erasing this key or
// replacing the whole value does not. A key stored with a null value gives a non-null pointer
// here, a difference get() cannot show.
const Value* Value::find(const std::string& key) const {
    if (!isDictionary()) return nullptr;
    const auto& d = std::get<Dictionary>(data_);
    auto it = d.find(key);
    return it == d.end() ? nullptr : &it->second;
}

const Value& Value::get(const std::string& key) const {
    const Value* v = find(key);
    return v ? *v : null();
}

bool Value::erase(const std::string& key) {
    return isDictionary() && std::get<Dictionary>(data_).erase(key) > 0;
}

const Value& Value::at(size_t index) const {
    const auto& a = asArray();
    // For a non-array the size is 0, so index 0 already gives null.
    return index < a.size() ? a[index] : null();
}

size_t Value::size() const {
    if (isArray()) return std::get<Array>(data_).size();
    if (isDictionary()) return std::get<Dictionary>(data_).size();
    return 0;
}

bool operator==(const Value& a, const Value& b) {
    // Only mixed integer and double pairs are converted: 1 equals 1.0, but true does not equal 1,
    // as a bool is not a number here. Otherwise kinds must match. Containers compare their
    // elements through this same operator, so [1] equals [1.0]; objects compare by address.
    if (a.isNumber() && b.isNumber() && a.type() != b.type()) {
        return a.asDouble() == b.asDouble();
    }
    return a.data_ == b.data_;
}

std::string Value::dump() const {
    std::string out;
    dumpInto(out, *this);
    return out;
}

const Value& Value::null() {
    // Built on first call, so it is ready even for static initializers in other files.
    static const Value kNull;
    return kNull;
}

std::ostream& operator<<(std::ostream& os, const Value& v) {
    return os << v.dump();
}

void PrintTo(const Value& v, std::ostream* os) {
    *os << v.dump();
}

}  // namespace pf
