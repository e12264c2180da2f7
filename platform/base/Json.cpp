#include "platform/base/Json.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <vector>

#include "platform/base/Text.h"

namespace pf::json {

namespace {

using Json = nlohmann::json;

// Builds the Value straight from the parser's events: nlohmann's own parser loop is iterative and
// this keeps an explicit stack, so nothing recurses per nesting level and the depth limit can
// stop the parse as soon as it is crossed.
class Builder {
public:
    bool null() { return add(Value()); }
    bool boolean(bool b) { return add(Value(b)); }
    bool number_integer(int64_t i) { return add(Value(i)); }
    bool number_unsigned(uint64_t u) {
        if (u <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
            return add(Value(static_cast<int64_t>(u)));
        }
        return add(Value(static_cast<double>(u)));
    }
    bool number_float(double d, const std::string&) { return add(Value(d)); }
    bool string(std::string& s) { return add(Value(std::move(s))); }
    bool binary(Json::binary_t&) { return add(Value()); }  // JSON text has no binary form

    bool start_object(size_t) { return open(Value::Dictionary{}); }
    bool key(std::string& k) {
        key_ = std::move(k);
        return true;
    }
    bool end_object() { return close(); }
    bool start_array(size_t) { return open(Value::Array{}); }
    bool end_array() { return close(); }

    bool parse_error(size_t position, const std::string& token,
                     const nlohmann::detail::exception& ex) {
        // The position counts the bytes read, the offending one included. A number that overflows
        // is reported once it is complete; point at its start instead.
        size_t offset = position > 0 ? position - 1 : 0;
        if (ex.id == 406 && token.size() <= position) offset = position - token.size();
        error_ = cleanMessage(ex.what());
        offset_ = offset;
        return false;
    }

    bool depthExceeded() const { return depthExceeded_; }
    const std::string& error() const { return error_; }
    size_t offset() const { return offset_; }
    Value takeRoot() { return std::move(root_); }

private:
    // "[json.exception.parse_error.101] parse error at line 1, column 4: ..." reads better as
    // "line 1, column 4: ...".
    static std::string cleanMessage(std::string_view what) {
        if (what.starts_with('[')) {
            size_t close = what.find("] ");
            if (close != std::string_view::npos) what.remove_prefix(close + 2);
        }
        if (what.starts_with("parse error at ")) what.remove_prefix(15);
        // The message quotes the offending input, which may itself be ill-formed UTF-8.
        return text::fromUtf16(text::toUtf16(what));
    }

    bool add(Value v) {
        place(std::move(v));
        return true;
    }

    Value* place(Value v) {
        if (open_.empty()) {
            root_ = std::move(v);
            return &root_;
        }
        Value& parent = *open_.back();
        if (parent.isArray()) {
            parent.array().push_back(std::move(v));
            return &parent.array().back();
        }
        // Of repeated keys the last one wins.
        Value& slot = parent.dictionary()[key_];
        slot = std::move(v);
        return &slot;
    }

    bool open(Value container) {
        if (open_.size() >= kMaxDepth) {
            depthExceeded_ = true;
            return false;
        }
        // Open containers are the last element of their parent array or a map node, neither of
        // which moves while their children are added.
        open_.push_back(place(std::move(container)));
        return true;
    }

    bool close() {
        open_.pop_back();
        return true;
    }

    Value root_;
    std::vector<Value*> open_;
    std::string key_;
    std::string error_;
    size_t offset_ = 0;
    bool depthExceeded_ = false;
};

// The offset of the bracket that takes the nesting past `limit`. Only called after the parser
// stopped there, so the text before it is valid JSON and a plain scan that skips strings suffices.
size_t offsetPastDepth(std::string_view text, size_t limit) {
    size_t depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit) return i;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return text.size();
}

std::string base64(const Bytes& bytes) {
    static constexpr char kAlphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        uint32_t n = (uint32_t{bytes[i]} << 16) | (uint32_t{bytes[i + 1]} << 8) | bytes[i + 2];
        out += kAlphabet[(n >> 18) & 63];
        out += kAlphabet[(n >> 12) & 63];
        out += kAlphabet[(n >> 6) & 63];
        out += kAlphabet[n & 63];
    }
    size_t rest = bytes.size() - i;
    if (rest > 0) {
        uint32_t n = uint32_t{bytes[i]} << 16;
        if (rest == 2) n |= uint32_t{bytes[i + 1]} << 8;
        out += kAlphabet[(n >> 18) & 63];
        out += kAlphabet[(n >> 12) & 63];
        out += rest == 2 ? kAlphabet[(n >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

Json number(double d) {
    if (!std::isfinite(d)) return nullptr;
    return d;
}

Json toJson(const Value& v) {
    switch (v.type()) {
        case Value::Type::Null:
            return nullptr;
        case Value::Type::Bool:
            return v.asBool();
        case Value::Type::Integer:
            return v.asInteger();
        case Value::Type::Double:
            return number(v.asDouble());
        case Value::Type::Text:
            return v.asText();
        case Value::Type::Bytes:
            return base64(v.asBytes());
        case Value::Type::Date: {
            // Whole seconds are written as integers, which is what servers send and expect.
            double s = v.asDate().secondsSince1970;
            if (std::isfinite(s) && s == std::floor(s) && std::fabs(s) < 9.0e18) {
                return static_cast<int64_t>(s);
            }
            return number(s);
        }
        case Value::Type::Array: {
            Json out = Json::array();
            for (const Value& e : v.asArray()) out.push_back(toJson(e));
            return out;
        }
        case Value::Type::Dictionary: {
            Json out = Json::object();
            for (const auto& [k, e] : v.asDictionary()) out[k] = toJson(e);
            return out;
        }
        case Value::Type::Object:
            return nullptr;
    }
    return nullptr;
}

}  // namespace

ParseResult parse(std::string_view text) {
    ParseResult result;
    try {
        Builder builder;
        bool ok = Json::sax_parse(text.data(), text.data() + text.size(), &builder,
                                  Json::input_format_t::json, /*strict=*/true);
        if (ok) {
            result.value = builder.takeRoot();
        } else if (builder.depthExceeded()) {
            result.error = "nesting deeper than " + std::to_string(kMaxDepth) + " levels";
            result.offset = offsetPastDepth(text, kMaxDepth);
        } else if (!builder.error().empty()) {
            result.error = builder.error();
            result.offset = builder.offset();
        } else {
            result.error = "malformed JSON";
        }
    } catch (const std::exception& e) {
        result = ParseResult{};
        result.error = std::string("JSON parse failed: ") + e.what();
    } catch (...) {
        result = ParseResult{};
        result.error = "JSON parse failed";
    }
    return result;
}

std::string write(const Value& v, bool pretty) {
    try {
        return toJson(v).dump(pretty ? 4 : -1, ' ', /*ensure_ascii=*/false,
                              Json::error_handler_t::replace);
    } catch (...) {
        // Only allocation can fail here; an empty text reads back as an error, not as data.
        return {};
    }
}

}  // namespace pf::json
