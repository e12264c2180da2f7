/*
 * Turns bank rule texts, currency codes and typed amounts into the values the bank pages act on,
 * with no state kept between calls. ruleOf picks a rule and shouldDisplay reads one flag of it.
 * Amounts go through parseDecimal as whole hundredths, so comparisons need no floating point:
 * parseAmount refuses surplus decimals where parseFigure drops them, and amountProblem builds on
 * parseAmount. filterAmountEdit works earlier, on a single change of a field, and does not replace
 * that final check.
 */
#include "trade/bank/ZkBankRule.h"

#include <cstdlib>

#include "platform/base/Text.h"

namespace zkbank {

bool shouldDisplay(const std::string& rule, size_t position) {
    // The length test comes first, so a cut rule shows nothing even where the position exists. In
    // the default rule position 0 holds "1" and gives true, position 2 holds "0" and gives false.
    return rule.size() >= kRuleLength && position < rule.size() && rule[position] == '1';
}

std::string ruleOf(const std::optional<std::string>& first,
                   const std::optional<std::string>& second) {
    if (first && !first->empty()) return *first;
    if (second && !second->empty()) return *second;
    return kDefaultRule;
}

std::optional<std::string> moneyName(const std::string& code) {
    if (code == "0") return "人民币";
    if (code == "1") return "美元";
    if (code == "2") return "港币";
    return std::nullopt;
}

std::string moneyCode(const std::string& name) {
    if (name == "美元") return "1";
    if (name == "港币") return "2";
    return "0";
}

std::string moneyNameOfNumber(const std::string& code) {
    switch (pf::text::intValue(code)) {
        case 0:
            return "人民币";
        case 1:
            return "美元";
        case 2:
            return "港币";
        default:
            return "";
    }
}

namespace {

// Whole digits, then at most `places` after one point; both parts non-empty when present.
std::optional<int64_t> parseDecimal(const std::string& text, size_t places, bool cut) {
    if (text.empty() || text.size() > 20) return std::nullopt;
    const size_t dot = text.find('.');
    const std::string whole = text.substr(0, dot);
    const std::string fraction = dot == std::string::npos ? "" : text.substr(dot + 1);
    // Thirteen digits at most keep the value below 10^15 after the scaling by 100, well inside
    // int64_t.
    if (whole.empty() || whole.size() > 13) return std::nullopt;
    if (dot != std::string::npos && fraction.empty()) return std::nullopt;
    for (char c : whole + fraction) {
        if (c < '0' || c > '9') return std::nullopt;
    }
    if (fraction.size() > places && !cut) return std::nullopt;
    int64_t value = std::strtoll(whole.c_str(), nullptr, 10) * 100;
    // The first decimal counts tens and the second ones: "12.5" gives 1200 + 50 = 1250. With
    // `cut`, "1234.567" gives 123456, since later digits are never added.
    if (!fraction.empty()) value += (fraction[0] - '0') * 10;
    if (fraction.size() > 1) value += fraction[1] - '0';
    return value;
}

}  // namespace

std::optional<int64_t> parseAmount(const std::string& text) {
    return parseDecimal(text, 2, false);
}

bool isPlainNumber(const std::optional<std::string>& text) {
    if (!text) return false;
    for (char c : *text) {
        if (!((c >= '0' && c <= '9') || c == '.' || c == '\n')) return false;
    }
    return true;
}

std::optional<int64_t> parseFigure(const std::string& text) {
    if (!text.empty() && text[0] == '-') {
        // The sign is taken off before parsing and put back after, so the cut goes towards zero:
        // "-1.239" gives -123.
        auto v = parseDecimal(text.substr(1), 2, true);
        if (v) return -*v;
        return std::nullopt;
    }
    return parseDecimal(text, 2, true);
}

std::optional<std::string> amountProblem(const std::string& text, std::optional<int64_t> available,
                                         const char* zeroText) {
    if (text.empty()) return std::string(kAmountEmpty);
    const auto amount = parseAmount(text);
    if (!amount) return std::string(kAmountMalformed);
    if (*amount <= 0) return std::string(zeroText ? zeroText : kAmountZero);
    if (available && *amount > *available) return std::string(kAmountTooLarge);
    return std::nullopt;
}

AmountEdit filterAmountEdit(const std::string& text, const std::string& replacement) {
    AmountEdit edit;
    if (replacement.empty()) {
        edit.accept = true;
        return edit;
    }
    for (char c : replacement) {
        if (!((c >= '0' && c <= '9') || c == '.')) return edit;
    }
    if (text.empty() && replacement == ".") return edit;
    const size_t dot = text.find('.');
    if (dot != std::string::npos && dot >= 1) {
        if (replacement == ".") return edit;
        // Counts the point and what follows it: "12.3" plus "4" gives 4 + 1 - 2 = 3 and passes,
        // "12.34" plus "5" gives 4 and is refused.
        if (text.size() + replacement.size() - dot > 3) return edit;
    }
    if (!text.empty() && text[0] == '0') {
        if (text == "0" && replacement != "0" && replacement != ".") {
            // accept stays false, so "0" followed by "5" becomes "5" through replaceWith and not
            // "05".
            edit.replaceWith = replacement;
            return edit;
        }
        if (dot == std::string::npos && replacement == "0") return edit;
    }
    edit.accept = true;
    return edit;
}

std::optional<int> pageTypeOfParams(const pf::Value& params) {
    const pf::Value* value = params.isNumber() || params.isText() ? &params : nullptr;
    for (const char* key : {"pageType", "type", "entrustType", "entityType", "funcType"}) {
        // The first key found wins, even when its value is neither number nor text; the result is
        // then none.
        if (value) break;
        value = params.find(key);
    }
    if (!value || !(value->isNumber() || value->isText())) return std::nullopt;
    const int type = value->isText() ? pf::text::intValue(value->asText())
                                     : static_cast<int>(value->asInteger());
    switch (type) {
        case 47:
        case 117:
        case 174:
        case 100:
            return 0;
        case 48:
        case 118:
        case 175:
        case 101:
            return 1;
        case 104:
            return 2;
        default:
            // Other numbers pass through unchanged, so a caller must bring them into its own
            // range.
            return type;
    }
}

}  // namespace zkbank
