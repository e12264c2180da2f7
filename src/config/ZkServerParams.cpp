/*
 * Checks a setting's key and value against a fixed table of permitted settings and says in words
 * what is wrong. problemWith finds the key's rule, then formProblem applies the limits common to
 * all values and passes the text to the checker of the rule's form. The checkers return none for
 * an acceptable value and a phrase otherwise; those for site lists, web addresses, notices and
 * documents are built from the smaller text, host and port checks. No value is stored or changed
 * here, so calls do not depend on each other's order.
 */
#include "config/ZkServerParams.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "config/ZkConfigration.h"
#include "config/ZkSysConfig.h"
#include "platform/base/Text.h"

namespace {

using Form = ZkServerParams::Form;
using Rule = ZkServerParams::Rule;

// A double holds this value exactly, so the comparison with the upper bound is not blurred by
// rounding.
constexpr double kInt32Max = 2147483647;

// The broker's keys, by what they are for.
constexpr Rule kRules[] = {
    // The start-up itself: versions, the update offer, the sites, the waits.
    {"version", Form::Integer, 0, kInt32Max},
    {"version_req", Form::Version},
    {"version_sys", Form::Version},
    {"c_update_force_ver", Form::Version},
    {"c_update_sug_ver", Form::Version},
    {"c_update_str", Form::Text},
    {"apple_id", Form::Integer, 0, 99999999999.0, true},
    {"site_cm", Form::Sites},
    {"site_ct", Form::Sites},
    {"site_un", Form::Sites},
    {"splash_out_time", Form::Seconds, 0, 60},
    {"splash_text_color", Form::Colour},
    {"network_timeout", Form::Integer, 1, 300},
    {"network_ssl_timeout", Form::Integer, 1, 300},
    // Registration.
    {"reg_support_show", Form::Flag},
    {"regsupport_show", Form::Flag},
    {"reg_mode", Form::Integer, 0, 9},
    {"reg_support", Form::Integer, 0, 9},
    {"regsmsbutton_show", Form::Flag},
    {"reg_recommend", Form::Flag},
    {"reg_trialallow", Form::Flag},
    {"reg_no", Form::Text},
    {"reg_protect_time", Form::Integer, 0, 3600},
    {"reg_help", Form::Text},
    {"reg_help_sms", Form::Text},
    {"sercices_telephone", Form::Text},
    // The product's texts and help.
    {"version_client", Form::Text},
    {"about", Form::Text},
    {"disclaimer", Form::Text},
    {"serveices_help", Form::Text},
    {"help_shortcut", Form::BundleFile, 0, 0, true},
    // Quotes, lists and the home page.
    {"market_datasource", Form::Integer, 0, 9},
    {"refresh_time", Form::Seconds, 1, 600},
    {"last_browse_count", Form::Integer, 1, 100},
    {"counter_type_support", Form::Integer, 0, 12},
    {"custumer_type_flag", Form::Text},
    {"keyboard_futures", Form::Text},
    {"general_sort", Form::Text},
    {"hk_sort", Form::Text},
    {"page_indexs", Form::Text},
    {"sz_indexs", Form::Text},
    {"zz_indexs", Form::Text},
    {"home_indexs", Form::Text},
    {"dde_market_type", Form::Text},
    {"exit_market_type", Form::Text},
    {"home_info_no", Form::Text},
    {"home_page_mode", Form::Integer, 0, 9},
    {"marquee", Form::Marquee, 0, 0, true},
    {"f10_source_from_database", Form::Flag},
    {"show_type_home", Form::Flag},
    {"show_type_info", Form::Flag},
    // Web addresses, pages and notices.
    {"advertisement", Form::Advertisement, 0, 0, true},
    {"homeaffiche", Form::Affiche, 0, 0, true},
    {"desktop_weburl", Form::WebAddress, 0, 0, true},
    {"web_url_home_navigation_pad", Form::PagePath, 0, 0, true},
    {"web_url_home_content_pad", Form::PagePath, 0, 0, true},
    {"web_url_trader_pad", Form::PagePath, 0, 0, true},
    {"web_url_research_pad", Form::PagePath, 0, 0, true},
    {"web_url_info", Form::PagePath, 0, 0, true},
    {"message_center_server", Form::ServerAddress, 0, 0, true},
    {"notify_center_pushserver", Form::ServerAddress, 0, 0, true},
    {"message_center_mode", Form::Integer, 0, 9},
    {"notify_push_mode", Form::Integer, 0, 9},
    // Trading: types, logins, sessions.
    {"trade_type", Form::Text},
    {"trade_secu_safety", Form::Text},
    {"trade_margin_safety", Form::Text},
    {"trade_futs_safety", Form::Text},
    {"trade_secu_logininput", Form::Text},
    {"trade_secu_logininputex", Form::Text},
    {"trade_margin_logininput", Form::Text},
    {"trade_margin_logininputex", Form::Text},
    {"trade_futs_logininput", Form::Text},
    {"trade_secu_centertrade", Form::Flag},
    {"trade_margin_centertrade", Form::Flag},
    {"trade_futs_centertrade", Form::Flag},
    {"entrust_way_secu", Form::Integer, 0, 99},
    {"entrust_way_margin", Form::Integer, 0, 99},
    {"entrust_way_futs", Form::Integer, 0, 99},
    {"trade_timeinterval", Form::Integer, 60, 3600},
    {"perfect_user_info", Form::Flag},
    {"menu_etf_name", Form::Text},
    {"trade_more_seat", Form::Flag},
    {"trade_enable_delist", Form::Flag},
    {"trade_forbidden_sign", Form::Text},
    {"special_block_sh_s", Form::Text},
    {"special_block_sz_s", Form::Text},
    {"special_block_sh_z", Form::Text},
    {"special_block_sz_z", Form::Text},
    // Margin and collateral.
    {"margin_security_sale_list_type", Form::Integer, 0, 1},
    {"margin_money_pay_back_way", Form::Text},
    {"trade_margin_cashpayment", Form::Integer, 0, 1},
    {"margin_guarantee_submit", Form::Integer, 0, 4},
    {"margin_guarantee_back", Form::Integer, 0, 4},
    {"margin_moneydebit_detail", Form::Flag},
    {"margin_stockdebit_detail", Form::Flag},
    {"margin_credit_debt_ishistory", Form::Flag},
    {"margin_finish_contract_ishistory", Form::Flag},
    // Funds, cash products, contracts and agreements.
    {"fund_new_rule", Form::Integer, 0, 9},
    {"fundrule_clientlevel", Form::Text},
    {"fund_risk_never_done", Form::Flag},
    {"fund_super_danger_prompt", Form::Text},
    {"fund_dividend_flag", Form::Flag},
    {"fund_riskevaluation_type", Form::Integer, 0, 9},
    {"fund_riskevaluation_url", Form::WebAddress, 0, 0, true},
    {"trade_electronic_contract", Form::Contracts, 0, 0, true},
    {"trade_cash_financial_contract", Form::Contracts, 0, 0, true},
    {"econtract_prefund_prompt", Form::Text},
    {"econtract_cancel_prompt", Form::Text},
    {"etc_agreement_doc_details", Form::Text},
    {"etc_agreement_right_tag", Form::Text},
    // Repurchase and banks.
    {"bjhg_history_query_time_show", Form::Flag},
    {"trade_bjhg_entrust_mode", Form::Integer, 0, 9},
    {"bjhg_entrust_date", Form::Day},
    {"bank_balance_retry", Form::Flag},
};

// An empty text is not digits. The length cap is what keeps later conversions in range: nine
// digits reach at most 999999999, which fits an int. The test is plain ASCII and does not depend
// on the locale.
bool isDigits(std::string_view text, size_t most = std::string_view::npos) {
    return !text.empty() && text.size() <= most &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// True for an empty text, so the caller has to check the length itself.
bool isHex(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    });
}

bool isAsciiAlnum(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// A blank, a control or a byte outside ASCII anywhere: not part of an address.
bool hasBlankOrControl(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte <= ' ' || byte >= 0x7F;
    });
}

// For messages only. %g keeps six significant digits, so the largest bound reads 2.14748e+09,
// while the checks compare the full number.
std::string bounds(const Rule& rule) {
    return pf::text::format("from %g to %g", rule.least, rule.most);
}

// The limit counts bytes, not characters: a Chinese character usually takes three in UTF-8. Tab,
// line feed and carriage return are allowed.
std::optional<std::string> textProblem(std::string_view value) {
    if (value.size() > ZkServerParams::kMaxTextBytes)
        return pf::text::format("a text of more than %zu bytes", ZkServerParams::kMaxTextBytes);
    if (!pf::text::isValidUtf8(value)) return std::string("not UTF-8 text");
    for (char c : value) {
        // Through unsigned char, the bytes of multi-byte characters are 0x80 and above; as a
        // signed char they would be negative and look like controls.
        const auto byte = static_cast<unsigned char>(c);
        if ((byte < 0x20 && c != '\t' && c != '\n' && c != '\r') || byte == 0x7F)
            return std::string("a text with control characters");
    }
    return std::nullopt;
}

// One leading minus is allowed, a plus or a blank is not, and "-" alone fails because no digits
// remain. Leading zeros pass, so "007" counts as 7.
std::optional<std::string> integerProblem(const Rule& rule, std::string_view value) {
    std::string_view digits = value;
    if (!digits.empty() && digits.front() == '-') digits.remove_prefix(1);
    if (!isDigits(digits, 18)) return "not a whole number " + bounds(rule);
    // A double is used because the table has bounds beyond 32 bits. Eighteen digits can be
    // rounded, but the bounds are so far below that size that rounding cannot bring a number back
    // into range.
    const double number = std::stod(std::string(value));
    if (number < rule.least || number > rule.most) return "not a whole number " + bounds(rule);
    return std::nullopt;
}

// Accepts digits with an optional fraction, and both sides of a dot need at least one digit: "2.5"
// passes the form, "2.", ".5" and "1e3" do not. The range comes after that, so with a range from 1
// to 600 "0.5" is refused.
std::optional<std::string> secondsProblem(const Rule& rule, std::string_view value) {
    const size_t dot = value.find('.');
    const std::string_view whole = value.substr(0, dot);
    const bool fraction = dot == std::string_view::npos || isDigits(value.substr(dot + 1), 9);
    if (!isDigits(whole, 9) || !fraction) return "not a number of seconds " + bounds(rule);
    const double number = std::stod(std::string(value));
    if (!std::isfinite(number) || number < rule.least || number > rule.most)
        return "not a number of seconds " + bounds(rule);
    return std::nullopt;
}

// At most eight parts of one to nine digits each: "10.2.3" passes, "10.2b" does not. The cap lets
// each part fit an int.
std::optional<std::string> versionProblem(std::string_view value) {
    const auto parts = pf::text::split(value, ".");
    if (parts.size() > 8 || !std::all_of(parts.begin(), parts.end(),
                                         [](const std::string& p) { return isDigits(p, 9); }))
        return std::string("not a version of dot-separated numbers");
    return std::nullopt;
}

std::optional<std::string> dayProblem(std::string_view value) {
    if (value == "0") return std::nullopt;
    // The length of eight is settled first, so the two substr calls below read the month at offset
    // 4 and the day at offset 6 within the text. A value ending in 1301 has month 13 and is
    // refused.
    if (!isDigits(value) || value.size() != 8) return std::string("not \"0\" or a day yyyyMMdd");
    const int month = std::stoi(std::string(value.substr(4, 2)));
    const int day = std::stoi(std::string(value.substr(6, 2)));
    if (month < 1 || month > 12 || day < 1 || day > 31)
        return std::string("not \"0\" or a day yyyyMMdd");
    return std::nullopt;
}

// A leading "#" is dropped for the hexadecimal test only. The name test looks at the whole value,
// so "#FF0000" and "red" pass but "#red" does not. A name is checked for its letters and length,
// not looked up in a list.
std::optional<std::string> colourProblem(std::string_view value) {
    std::string_view digits = value;
    if (!digits.empty() && digits.front() == '#') digits.remove_prefix(1);
    if ((digits.size() == 6 || digits.size() == 8) && isHex(digits)) return std::nullopt;
    const bool name =
        !value.empty() && value.size() <= 16 && std::all_of(value.begin(), value.end(), [](char c) {
            return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        });
    if (name) return std::nullopt;
    return std::string("not a colour (six or eight hexadecimal digits, or a name)");
}

// Five digits at most keep stoi from overflowing; "65536" gets past the digit test and is refused
// by the range.
std::optional<std::string> portFault(std::string_view port) {
    if (!isDigits(port, 5)) return std::string("its port is not a number from 1 to 65535");
    const int value = std::stoi(std::string(port));
    if (value < 1 || value > 65535) return std::string("its port is not a number from 1 to 65535");
    return std::nullopt;
}

// Checks the host label by label, with the DNS limits of 253 characters in all and 63 in a label.
// Only ASCII letters, digits and hyphens are allowed, so an underscore or a non-ASCII name is
// refused.
std::optional<std::string> hostFault(std::string_view host) {
    if (host.empty()) return std::string("it has no host");
    if (host.size() > 253) return std::string("its host name is too long");
    bool numeric = true;
    size_t start = 0;
    // The loop also runs when start equals the size. That catches a trailing dot: for "a.b." the
    // last pass starts at 4, finds an empty label and refuses the host.
    while (start <= host.size()) {
        size_t end = host.find('.', start);
        if (end == std::string_view::npos) end = host.size();
        std::string_view label = host.substr(start, end - start);
        if (label.empty() || label.size() > 63)
            return std::string("its host name has an empty or long label");
        if (label.front() == '-' || label.back() == '-')
            return std::string("a label of its host name starts or ends with a hyphen");
        for (char c : label) {
            if (!isAsciiAlnum(c) && c != '-')
                return std::string("its host name has a character it cannot have");
            if (c < '0' || c > '9') numeric = false;
        }
        start = end + 1;
    }
    if (numeric) {
        in_addr address{};
        if (inet_pton(AF_INET, std::string(host).c_str(), &address) != 1)
            return std::string("its host is not a valid IPv4 address");
    }
    return std::nullopt;
}

// Entries are separated by commas, each a host, four ports and a name joined by colons, such as
// "host:80:81:82:83:Name". The first fault found ends the check, and most messages quote the
// entry.
std::optional<std::string> sitesProblem(std::string_view value) {
    size_t entries = 0;
    for (const auto& piece : pf::text::split(value, ",")) {
        const std::string entry = pf::text::trim(piece);
        // Blank entries are passed over, so a trailing comma does no harm.
        if (entry.empty()) continue;
        ++entries;
        // Must come before the indexing below, which reads fields 0 to 5 without a size check and
        // relies on this call to refuse an entry with fewer fields.
        if (auto error = ZkSysConfig::siteEntryError(entry)) return error;
        const auto fields = pf::text::split(entry, ":");
        if (auto fault = hostFault(pf::text::trim(fields[0])))
            return "site \"" + entry + "\": " + *fault;
        for (size_t i = 1; i <= 4; ++i) {
            if (auto fault = portFault(fields[i])) return "site \"" + entry + "\": " + *fault;
        }
        if (fields[5].empty()) return "site \"" + entry + "\" has no name";
        if (auto problem = textProblem(fields[5])) return "site \"" + entry + "\": " + *problem;
    }
    // A value such as "," is not empty, yet it names no site.
    if (entries == 0) return std::string("no site entry");
    return std::nullopt;
}

// "http://" or "https://", an authority of host[:port], then a path or a query if any.
std::optional<std::string> webAddressProblem(std::string_view value) {
    std::string_view rest;
    // The scheme is matched in lower case only.
    if (value.starts_with("http://")) {
        rest = value.substr(7);
    } else if (value.starts_with("https://")) {
        rest = value.substr(8);
    } else {
        return std::string("not an http:// or https:// address");
    }
    // This scan covers the path and query as well; the authority check below sees only the part in
    // front of them.
    if (hasBlankOrControl(rest)) return std::string("an address with blanks or controls");
    // For a rest of "host:8443/a?b" the authority is "host:8443". Without any of the three
    // characters the whole rest is the authority, and an empty one is refused there.
    const size_t end = rest.find_first_of("/?#");
    if (auto fault = ZkServerParams::serverAddressFault(rest.substr(0, end)))
        return "not a web address: " + *fault;
    return std::nullopt;
}

// With query set, the part from the first "?" on is left out when the path's segments are
// examined; without it, "?" is an ordinary character of the file name.
std::optional<std::string> relativePathProblem(std::string_view value, bool query) {
    std::string_view path = value;
    if (query) path = path.substr(0, path.find('?'));
    if (path.empty()) return std::string("no path");
    // The scheme and backslash tests look at the whole value, so a query that holds "://" is
    // refused too.
    if (path.front() == '/' || value.find("://") != std::string_view::npos ||
        value.find('\\') != std::string_view::npos)
        return std::string("not a path inside the bundle");
    if (hasBlankOrControl(value)) return std::string("a path with blanks or controls");
    for (const auto& segment : pf::text::split(path, "/")) {
        // Only a whole segment of two dots counts: "a/../b" is refused, "a..b" is not.
        if (segment == "..") return std::string("a path that leaves its folder");
    }
    return std::nullopt;
}

std::optional<std::string> marqueeProblem(std::string_view value) {
    const auto parts = pf::text::split(value, "-");
    // The digit tests come first in the chain, so stoi only sees one to three digits. "12-20"
    // passes, "12-0" does not.
    if (parts.size() != 2 || !isDigits(parts[0], 6) || !isDigits(parts[1], 3) ||
        std::stoi(parts[1]) == 0)
        return std::string("not a service number and a count from 1 to 999 joined by -");
    return std::nullopt;
}

std::optional<std::string> advertisementProblem(std::string_view value) {
    const auto parts = pf::text::split(value, ",");
    if (parts.size() < 3 || parts[0] != "2" || parts[2].empty())
        return std::string("not \"2\", a web address and a title joined by \",\"");
    const std::string address =
        parts[1].find("://") == std::string::npos ? "http://" + parts[1] : parts[1];
    if (auto problem = webAddressProblem(address)) return problem;
    // A title may hold commas, so each part from the third on belongs to it.
    for (size_t i = 2; i < parts.size(); ++i) {
        if (auto problem = textProblem(parts[i])) return problem;
    }
    return std::nullopt;
}

std::optional<std::string> afficheProblem(std::string_view value) {
    const auto parts = pf::text::split(value, ",");
    const std::string_view date = parts.empty() ? std::string_view() : parts[0];
    // The length is tested first, which makes the fixed positions readable. Only the shape of the
    // day is checked: four, two and two digits with hyphens between.
    const bool dated = date.size() == 10 && date[4] == '-' && date[7] == '-' &&
                       isDigits(date.substr(0, 4)) && isDigits(date.substr(5, 2)) &&
                       isDigits(date.substr(8, 2));
    if (parts.size() < 4 || !dated || parts[1].size() != 1 || parts[2].empty())
        return std::string("not a day, a flag, an index and a web address joined by \",\"");
    if (auto problem = textProblem(parts[2])) return problem;
    // The address is the rest: it may hold commas of its own.
    const size_t at = parts[0].size() + parts[1].size() + parts[2].size() + 3;
    // The three added to the offset are the commas. A day of 10 bytes, a flag of 1 and an index of
    // 2 put the address at 10 + 1 + 2 + 3 = 16.
    return webAddressProblem(value.substr(at));
}

// Documents are separated by ";", each a name and a web address joined by "|". Empty pieces are
// skipped, so a trailing ";" is accepted, but a value made of nothing else is refused.
std::optional<std::string> contractsProblem(std::string_view value) {
    size_t documents = 0;
    for (const auto& document : pf::text::split(value, ";")) {
        if (document.empty()) continue;
        ++documents;
        // The first bar separates the two, so later bars belong to the address. A bar at position
        // 0 means the name is empty.
        const size_t bar = document.find('|');
        if (bar == std::string::npos || bar == 0)
            return "the document \"" + document + "\" is not a name and an address joined by |";
        if (auto problem = textProblem(document.substr(0, bar))) return problem;
        if (auto problem = webAddressProblem(document.substr(bar + 1))) return problem;
    }
    if (documents == 0) return std::string("no document");
    return std::nullopt;
}

}  // namespace

// The span views a table with static storage, so it and the pointers from ruleOf stay valid for
// the whole run.
std::span<const Rule> ZkServerParams::rules() {
    return kRules;
}

// Both the given key and each rule's key go through encodeKey, so spellings that it maps to the
// same text find the same rule. Null means the key is not in the table.
const Rule* ZkServerParams::ruleOf(std::string_view key) {
    const std::string normalised = ZkConfigration::encodeKey(key);
    for (const Rule& rule : kRules) {
        if (ZkConfigration::encodeKey(rule.key) == normalised) return &rule;
    }
    return nullptr;
}

// The key is settled first: an unknown one is refused whatever its value.
std::optional<std::string> ZkServerParams::problemWith(std::string_view key,
                                                       std::string_view value) {
    const Rule* rule = ruleOf(key);
    if (!rule) return std::string("not a setting a server may make");
    return formProblem(*rule, value);
}

std::optional<std::string> ZkServerParams::formProblem(const Rule& rule, std::string_view value) {
    // Whatever the form, nothing longer than a text may be.
    if (auto problem = textProblem(value)) return problem;
    // Text, flag and version settings may be empty even when their rule does not say so; other
    // forms need mayBeEmpty. An empty "apple_id" therefore passes, while an empty "version", which
    // is an integer, does not.
    const bool emptyOfItsForm = rule.mayBeEmpty || rule.form == Form::Text ||
                                rule.form == Form::Flag || rule.form == Form::Version;
    // Empty values end here, so the checkers called from the switch below get at least one byte.
    if (value.empty()) {
        if (emptyOfItsForm) return std::nullopt;
        return std::string("empty, where a value is needed");
    }
    switch (rule.form) {
        case Form::Text:
            return std::nullopt;
        case Form::Flag: {
            static constexpr std::string_view kFlags[] = {"true", "false", "YES", "NO",
                                                          "yes",  "no",    "1",   "0"};
            // The match is exact: "YES" and "yes" are in the list, "True" is not.
            if (std::find(std::begin(kFlags), std::end(kFlags), value) != std::end(kFlags))
                return std::nullopt;
            return std::string("not a flag (true, false, YES, NO, 1 or 0)");
        }
        case Form::Integer:
            return integerProblem(rule, value);
        case Form::Seconds:
            return secondsProblem(rule, value);
        case Form::Version:
            return versionProblem(value);
        case Form::Day:
            return dayProblem(value);
        case Form::Colour:
            return colourProblem(value);
        case Form::Sites:
            return sitesProblem(value);
        case Form::ServerAddress:
            // A server address must come without a scheme, a web address must have one.
            return serverAddressFault(value);
        case Form::WebAddress:
            return webAddressProblem(value);
        case Form::PagePath:
            return relativePathProblem(value, true);
        case Form::BundleFile:
            return relativePathProblem(value, false);
        case Form::Marquee:
            return marqueeProblem(value);
        case Form::Advertisement:
            return advertisementProblem(value);
        case Form::Affiche:
            return afficheProblem(value);
        case Form::Contracts:
            return contractsProblem(value);
    }
    // Reached only by a form that has no case above, so a new form is refused until its checker is
    // added.
    return std::string("of no known form");
}

// Accepts host, host:port, [IPv6] and [IPv6]:port. The messages start with "it" or "its" so that
// webAddressProblem can put its own words in front.
std::optional<std::string> ZkServerParams::serverAddressFault(std::string_view address) {
    if (address.empty()) return std::string("it is empty");
    // Tested before the loop, which would otherwise report the slashes of a scheme as a path.
    if (address.find("://") != std::string_view::npos) return std::string("it has a scheme");
    for (char c : address) {
        if (c == '/' || c == '?' || c == '#')
            return std::string("it has a path, a query or a fragment");
        if (c == '@') return std::string("it has user information");
        if (static_cast<unsigned char>(c) <= ' ' || c == 0x7F)
            return std::string("it has blanks or controls");
    }
    // None means no port was given, which is fine. "host:" sets an empty port instead, and
    // portFault refuses that.
    std::optional<std::string_view> port;
    if (address.front() == '[') {
        const size_t close = address.find(']');
        if (close == std::string_view::npos)
            return std::string("its IPv6 address has no closing bracket");
        // inet_pton wants the address without its brackets and ending in a null byte. The loop
        // above has refused null bytes inside the address, so c_str() shows it the whole text.
        const std::string inside(address.substr(1, close - 1));
        in6_addr v6{};
        if (inet_pton(AF_INET6, inside.c_str(), &v6) != 1)
            return std::string("its host is not a valid IPv6 address");
        const std::string_view rest = address.substr(close + 1);
        // For "[::1]:443" the rest is ":443" and the port "443"; for "[::1]" the rest is empty and
        // there is no port.
        if (!rest.empty()) {
            if (rest.front() != ':') return std::string("it has text after its IPv6 address");
            port = rest.substr(1);
        }
    } else {
        std::string_view host = address;
        const size_t colon = address.find(':');
        if (colon != std::string_view::npos) {
            // With two colons it would be unclear where the host ends, so an IPv6 address is taken
            // only in brackets.
            if (address.find(':', colon + 1) != std::string_view::npos)
                return std::string("it has more than one colon (an IPv6 address goes in brackets)");
            host = address.substr(0, colon);
            port = address.substr(colon + 1);
        }
        if (auto fault = hostFault(host)) return fault;
    }
    if (port) return portFault(*port);
    return std::nullopt;
}

// Turns a key into printable ASCII for messages. Backslashes are doubled so that escapes stay
// unambiguous: a line feed becomes \x0A, while a key that spells those four characters becomes
// \\x0A.
std::string ZkServerParams::printable(std::string_view key) {
    std::string out;
    for (char c : key) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7F && c != '\\') {
            out += c;
        } else if (c == '\\') {
            out += "\\\\";
        } else {
            // An escape takes four characters and a null byte, which fits in eight. The byte is
            // unsigned, so %02X prints two digits and no sign extension.
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            out += escaped;
        }
    }
    return out;
}
