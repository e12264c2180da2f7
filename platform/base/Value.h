#pragma once

#include <cstdint>
#include <iosfwd>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "platform/base/Object.h"

namespace pf {

using Bytes = std::vector<uint8_t>;

// A point in time, in seconds since 1970 (as pf::Clock reports it).
struct Date {
    double secondsSince1970 = 0;
    friend bool operator==(const Date&, const Date&) = default;
};

// Dynamic data: page and message parameters, property lists, JSON. Values are plain data and
// copy deeply, except object references, which share their object.
class Value {
public:
    enum class Type { Null, Bool, Integer, Double, Text, Bytes, Date, Array, Dictionary, Object };
    using Array = std::vector<Value>;
    using Dictionary = std::map<std::string, Value>;

    Value() = default;
    Value(std::nullptr_t) {}
    Value(bool b) : data_(b) {}
    template <typename I>
    requires(std::is_integral_v<I> && !std::is_same_v<I, bool>) Value(I i)
        : data_(static_cast<int64_t>(i)) {}
    Value(double d) : data_(d) {}
    Value(float f) : data_(static_cast<double>(f)) {}
    Value(const char* s) : data_(std::string(s ? s : "")) {}
    Value(std::string s) : data_(std::move(s)) {}
    Value(std::string_view s) : data_(std::string(s)) {}
    Value(Bytes b) : data_(std::move(b)) {}
    Value(Date d) : data_(d) {}
    Value(Array a) : data_(std::move(a)) {}
    Value(Dictionary d) : data_(std::move(d)) {}
    Value(std::shared_ptr<Object> o) : data_(std::move(o)) {}

    Type type() const { return static_cast<Type>(data_.index()); }
    bool isNull() const { return type() == Type::Null; }
    bool isBool() const { return type() == Type::Bool; }
    bool isInteger() const { return type() == Type::Integer; }
    bool isDouble() const { return type() == Type::Double; }
    bool isNumber() const { return isInteger() || isDouble(); }
    bool isText() const { return type() == Type::Text; }
    bool isBytes() const { return type() == Type::Bytes; }
    bool isDate() const { return type() == Type::Date; }
    bool isArray() const { return type() == Type::Array; }
    bool isDictionary() const { return type() == Type::Dictionary; }
    bool isObject() const { return type() == Type::Object; }

    // Typed reads. A value of another kind reads as the empty/zero value of the asked kind;
    // numbers read across integer, double and bool.
    bool asBool() const;
    int64_t asInteger() const;
    double asDouble() const;
    const std::string& asText() const;
    const Bytes& asBytes() const;
    Date asDate() const;
    const Array& asArray() const;
    const Dictionary& asDictionary() const;
    std::shared_ptr<Object> asObject() const;
    template <typename T>
    std::shared_ptr<T> asObjectOf() const {
        return std::dynamic_pointer_cast<T>(asObject());
    }

    // Mutable containers: a null value becomes an empty container of the kind; any other kind is
    // replaced by one.
    Array& array();
    Dictionary& dictionary();

    // Dictionary access. find() gives nullptr when this is not a dictionary or lacks the key;
    // get() gives a null value then.
    const Value* find(const std::string& key) const;
    const Value& get(const std::string& key) const;
    bool contains(const std::string& key) const { return find(key) != nullptr; }
    Value& operator[](const std::string& key) { return dictionary()[key]; }
    void set(const std::string& key, Value v) { dictionary()[key] = std::move(v); }
    bool erase(const std::string& key);

    // Array access: at() gives a null value past the end.
    const Value& at(size_t index) const;
    void append(Value v) { array().push_back(std::move(v)); }

    // Elements of an array or entries of a dictionary; 0 for every other kind.
    size_t size() const;

    // Deep equality; an integer equals a double of the same numeric value.
    friend bool operator==(const Value& a, const Value& b);

    // A readable one-line form for logs and test failures (JSON-like; bytes in hex, dates as
    // @seconds, objects by address).
    std::string dump() const;

    static const Value& null();

private:
    std::variant<std::monostate, bool, int64_t, double, std::string, Bytes, Date, Array, Dictionary,
                 std::shared_ptr<Object>>
        data_;
};

std::ostream& operator<<(std::ostream& os, const Value& v);
// For GoogleTest's failure messages.
void PrintTo(const Value& v, std::ostream* os);

}  // namespace pf
