#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/base/Value.h"

// What the bank pages share: the bank password rule, currency names and the checks of a typed
// amount.
namespace zkbank {

// The bank password rule of a bank account: seven flags "1" or "0" at the even positions 0 to 12
// of a text, separated by "|" (never read).
inline constexpr const char* kDefaultRule = "1|0|0|1|1|0|0";

// Positions of the flags.
inline constexpr size_t kInBankPassword = 0;
inline constexpr size_t kInFundPassword = 2;
inline constexpr size_t kOutBankPassword = 4;
inline constexpr size_t kOutFundPassword = 6;
inline constexpr size_t kBalanceBankPassword = 8;
inline constexpr size_t kBalanceFundPassword = 10;

// The length of a rule that gives all seven flags.
inline constexpr size_t kRuleLength = 13;

// Whether the password field at `position` is shown: only a whole rule (13 characters or more,
// read by position alone) with "1" there shows it. A shorter or empty rule shows no field, and
// any character other than "1" hides it. A hidden field's password is not sent.
bool shouldDisplay(const std::string& rule, size_t position);

// The rule of an answer row: the first non-empty of the given texts, else the default.
std::string ruleOf(const std::optional<std::string>& first,
                   const std::optional<std::string>& second = std::nullopt);

// "0" "人民币", "1" "美元", "2" "港币"; none for any other code.
std::optional<std::string> moneyName(const std::string& code);
// The code of a currency name: "1" for "美元", "2" for "港币", "0" for any other.
std::string moneyCode(const std::string& name);
// The name of the code's leading whole number (as the multi-bank pages read it); "" past 2.
std::string moneyNameOfNumber(const std::string& code);

// Whether a counter's text holds digits, points and line feeds only; the empty text passes, an
// absent one does not.
bool isPlainNumber(const std::optional<std::string>& text);

// A typed amount in hundredths, when it is a plain decimal with at most two places; none for
// anything else ("", "1.2.3", "1,5", "-1", ".5", "5.").
std::optional<int64_t> parseAmount(const std::string& text);
// A counter's figure ("1234.5", "1234.567") in hundredths, cut at the second place; none when it
// is no number.
std::optional<int64_t> parseFigure(const std::string& text);

// Why a typed amount may not be sent, or none when it may: it must be a decimal of at most two
// places, above 0, and (when `available` is given) not above it.
// `zeroText` is the page's own text for a zero amount.
std::optional<std::string> amountProblem(const std::string& text,
                                         std::optional<int64_t> available = std::nullopt,
                                         const char* zeroText = nullptr);

// The amount fields' filter of a change, judged as if the replacement were appended to the text:
// digits and one point, at most two places, no point first and no leading zero before a digit.
struct AmountEdit {
    bool accept = false;
    // A text that takes the field's place instead (a lone "0" replaced by the digit typed).
    std::optional<std::string> replaceWith;
};
AmountEdit filterAmountEdit(const std::string& text, const std::string& replacement);

// The page type a creator's or an update's parameters give: a number, or a dictionary's
// "pageType", "type", "entrustType", "entityType" or "funcType". The registry's function types
// (47/48, 117/118, 174/175 and 100/101/104) stand for their page types; none when nothing says.
std::optional<int> pageTypeOfParams(const pf::Value& params);

inline constexpr const char* kAmountEmpty = "请输入金额！";
inline constexpr const char* kAmountMalformed = "输入的金额有误,请重新输入金额!";
inline constexpr const char* kAmountZero = "输入金额不能为0或空，请确认并重新输入!";
inline constexpr const char* kAmountZeroPlain = "输入金额不能为0或空，请确认并重新输入";
inline constexpr const char* kAmountTooLarge = "转账金额不能大于可转资金";
// A request the trade connection refused to take.
inline constexpr const char* kNotSent = "交易连接已断开,请求未发送,请稍后重试";

}  // namespace zkbank
