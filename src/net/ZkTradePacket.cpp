/*
 * Turns a counter's answer into one verdict and gives its cells as text. A failure found while
 * constructing, from the body or the envelope, is kept in failure_, and the error getters return
 * it before they look at a column. Without one they read the current row's cells through
 * errorNumberOfCell and textOfCell, which hold the parsing rules.
 */
#include "net/ZkTradePacket.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <system_error>

#include "net/ZkNetEvent.h"
#include "platform/base/Text.h"

namespace {

// Stops at the limit instead of wrapping: a plain cast of 4294967296 gives 0, which would read as
// success.
int32_t clampTo32(int64_t v) {
    if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

// A whole decimal number with an optional sign and nothing else; beyond 64 bits it keeps its sign.
std::optional<int64_t> wholeNumber(std::string_view text) {
    if (text.empty()) return std::nullopt;
    bool negative = text.front() == '-';
    std::string_view digits = text;
    if (text.front() == '-' || text.front() == '+') digits.remove_prefix(1);
    if (digits.empty()) return std::nullopt;
    // Checked before converting, because the overflow return below comes ahead of the test of end:
    // a digit run too long for 64 bits followed by a letter would otherwise pass as a number.
    for (char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
    }
    uint64_t value = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // "-9223372036854775808" also ends here and gets its exact value, so the negation below starts
    // from INT64_MAX at most and cannot overflow.
    if (ec == std::errc::result_out_of_range || value > uint64_t{INT64_MAX})
        return negative ? INT64_MIN : INT64_MAX;
    if (end != digits.data() + digits.size()) return std::nullopt;
    auto v = static_cast<int64_t>(value);
    return negative ? -v : v;
}

}  // namespace

ZkTradePacket::ZkTradePacket(std::shared_ptr<ZkByteData> body) : ZkTablePacket(body) {
    // Without a body, or with one that does not read whole, nothing of the answer can be
    // trusted: its columns would read as an empty, successful answer.
    if (!body || table().readError()) {
        failure_ = Failure{kErrorUnreadableAnswer, kUnreadableAnswerInfo};
    }
}

// The body is judged first, then a non-zero envelope number replaces that verdict. With error
// number 0 and return code -5 the failure is -5; with both 0 the body's verdict stands.
ZkTradePacket::ZkTradePacket(const ZkNetEvent& answer) : ZkTradePacket(answer.getMessageBody()) {
    int32_t number = answer.getErrorNO();
    if (number == 0) number = answer.getReturnCode();
    if (number == 0) return;
    std::string info = answer.getErrorInfo();
    if (info.empty()) info = kFailedAnswerInfo;
    failure_ = Failure{number, std::move(info)};
}

int32_t ZkTradePacket::errorNumberOfCell(const ZkCell& cell) {
    if (std::holds_alternative<std::monostate>(cell)) return 0;
    if (auto* i = std::get_if<int32_t>(&cell)) return *i;
    if (auto* d = std::get_if<double>(&cell)) {
        if (*d == 0) return 0;
        // NaN is caught here as well, since it does not equal 0 above. A fraction such as 0.4 must
        // not reach the cast, which would make it 0 and so a success.
        if (!std::isfinite(*d) || std::trunc(*d) != *d) return kErrorUnreadableAnswer;
        // The limits come before the cast, as converting a double outside the 32-bit range is
        // undefined; 3e9 gives 2147483647.
        if (*d >= 2147483647.0) return std::numeric_limits<int32_t>::max();
        if (*d <= -2147483648.0) return std::numeric_limits<int32_t>::min();
        return static_cast<int32_t>(*d);
    }
    std::string text;
    if (auto* s = std::get_if<std::string>(&cell)) {
        text = *s;
    } else if (auto* raw = std::get_if<std::shared_ptr<ZkByteData>>(&cell)) {
        if (*raw) text = std::string((*raw)->view());
    }
    std::string trimmed = pf::text::trim(text);
    // Blank text and a null byte cell both end here as no error; "000" and "-0" reach 0 through
    // the conversion below.
    if (trimmed.empty()) return 0;
    auto number = wholeNumber(trimmed);
    if (!number) return kErrorUnreadableAnswer;
    return clampTo32(*number);
}

ZkText ZkTradePacket::textOfCell(const ZkCell& cell) {
    if (std::holds_alternative<std::monostate>(cell)) return std::nullopt;
    if (auto* s = std::get_if<std::string>(&cell)) return *s;
    if (auto* i = std::get_if<int32_t>(&cell)) return std::to_string(*i);
    if (auto* d = std::get_if<double>(&cell)) {
        if (std::isinf(*d)) return ZkBusinessTable::numberText(cell);
        // Without a precision argument to_chars writes the shortest text that reads back the same,
        // so 0.1 gives "0.1".
        char buffer[64];
        auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, *d);
        if (ec != std::errc()) return ZkBusinessTable::numberText(cell);
        return std::string(buffer, end);
    }
    if (auto* raw = std::get_if<std::shared_ptr<ZkByteData>>(&cell)) {
        // A null byte cell gives empty text, unlike an empty cell, which gives no text.
        return *raw ? std::string((*raw)->view()) : std::string();
    }
    return std::nullopt;
}

int32_t ZkTradePacket::getErrorNO() {
    if (failure_) return failure_->number;
    return errorNumberOfCell(getValue("error_no"));
}

std::string ZkTradePacket::getErrorInfo() {
    if (failure_) return failure_->info;
    return getStringValue("error_info");
}

void ZkTradePacket::setRequestText(const std::string& column, const ZkText& value) {
    // A missing text is passed on as an empty cell, not as empty text, so the column is still
    // requested.
    setRequestValue(column, zkcol::T, value ? ZkCell{*value} : ZkCell{});
}

ZkText ZkTradePacket::getText(const std::string& column) {
    return textOfCell(getValue(column));
}

ZkText ZkTradePacket::errorNoText() {
    if (failure_) return std::to_string(failure_->number);
    return getText("error_no");
}

ZkText ZkTradePacket::errorCodeText() {
    if (failure_) return std::to_string(failure_->number);
    return getText("error_code");
}

ZkText ZkTradePacket::errorResultText() {
    if (failure_) return failure_->info;
    return getText("error_result");
}

// The qualified call bypasses overrides, so a getErrorNO override that calls this method does not
// recurse.
int32_t ZkTradePacket::errorNumberWithCode() {
    if (int32_t number = ZkTradePacket::getErrorNO(); number != 0) return number;
    return errorNumberOfCell(getValue("error_code"));
}

std::string ZkTradePacket::errorInfoWithResult() {
    // Follows the order of errorNumberWithCode so that text and number belong together: "error_no"
    // 0 with "error_code" 7 gives "error_result".
    if (failure_ || ZkTradePacket::getErrorNO() != 0) return ZkTradePacket::getErrorInfo();
    if (errorNumberOfCell(getValue("error_code")) != 0) return getStringValue("error_result");
    return ZkTradePacket::getErrorInfo();
}
