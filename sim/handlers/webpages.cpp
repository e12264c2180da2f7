// The broker's advert and announcement pages, and the server parameters that name them.
#include "sim/handlers/webpages.h"

#include <cctype>
#include <cstdio>
#include <utility>

#include "platform/base/Clock.h"
#include "sim/fixture/Market.h"
#include "sim/server/Server.h"

namespace sim {

namespace {

constexpr const char* kHtml = "text/html; charset=utf-8";

// Self-contained: no script, no picture and nothing fetched from anywhere else.
constexpr const char* kAdvertPage = R"(<!DOCTYPE html>
<html lang="zh-CN">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>活动详情：新客开户 佣金优惠</title>
<style>
body { margin: 0; font-family: sans-serif; color: #333; background: #f4f6fa; }
.banner { padding: 36px 48px; color: #fff; background: linear-gradient(90deg, #c8102e, #e8542e); }
.banner h1 { margin: 0 0 10px; font-size: 34px; }
.banner p { margin: 0; font-size: 18px; }
.cards { display: flex; gap: 20px; padding: 28px 48px 8px; }
.card { flex: 1; padding: 18px 22px; background: #fff; border-radius: 8px; border: 1px solid #e3e6ee; }
.card h2 { margin: 0 0 8px; font-size: 20px; color: #c8102e; }
.card p { margin: 0; font-size: 15px; line-height: 1.6; }
.how { padding: 12px 48px; font-size: 15px; line-height: 1.8; }
.note { padding: 0 48px 24px; font-size: 13px; color: #888; line-height: 1.6; }
</style>
</head>
<body>
<div class="banner">
<h1>新客开户 佣金优惠</h1>
<p>活动期间新开立证券账户的客户，股票、场内基金交易佣金享受优惠费率，另赠实时行情推送与每日要闻。</p>
</div>
<div class="cards">
<div class="card"><h2>佣金优惠</h2><p>开户后首年股票、场内基金交易佣金按优惠费率收取，按月结算，无需另行申请。</p></div>
<div class="card"><h2>行情快人一步</h2><p>赠送盘中实时行情推送，报价与涨跌变化实时送达，无需手动刷新。</p></div>
<div class="card"><h2>每日要闻早知道</h2><p>每个交易日开盘前推送市场要闻与公司公告摘要，首页资讯栏随时查看。</p></div>
</div>
<div class="how">
<b>如何参与：</b>携带本人有效身份证件到就近营业部开立证券账户，开户后在客户端“交易”登录即可使用。<br>
<b>活动时间：</b>即日起至本年度最后一个交易日。
</div>
<div class="note">
风险提示：股市有风险，投资需谨慎。优惠费率以营业部公示及开户协议为准。<br>
本页面内容仅供参考，具体以本公司正式公告为准。
</div>
</body>
</html>
)";

// The announcement fits the pop-up's small frame; its link opens the advert in a page of its own.
constexpr const char* kAffichePageHead = R"(<!DOCTYPE html>
<html lang="zh-CN">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>首页公告</title>
<style>
body { margin: 0; font-family: sans-serif; font-size: 14px; color: #333; background: #fff; }
h1 { margin: 0 0 6px; padding: 10px 14px; font-size: 16px; text-align: center; color: #fff; background: #c8102e; }
p { margin: 4px 14px; line-height: 1.5; }
.date { text-align: right; color: #888; font-size: 12px; }
</style>
</head>
<body>
<h1>关于交易系统升级维护的公告</h1>
<p>尊敬的客户：为提升服务质量，本公司将于本周六 08:00 至 18:00 对交易及行情系统进行升级维护，期间网上交易、银证转账暂停使用。</p>
<p>由此给您带来的不便，敬请谅解。<a href="/advert">了解新客开户活动</a></p>
)";

// The dated signature line goes between head and tail, so the head leaves body and html open and
// this closes them.
constexpr const char* kAffichePageTail = R"(</body>
</html>
)";

// A fund's contract documents, by the last piece of their path.
struct ContractDocument {
    // Compared as a whole and with case, so it must equal the last piece of the links that
    // brokerPageParams hands out.
    const char* name;
    const char* title;
    const char* text;
};
constexpr ContractDocument kContractDocuments[] = {
    {"contract", "基金合同",
     "本合同由基金投资者、基金管理人与基金托管人依法订立，约定各方的权利与义务。"
     "投资者签署本合同即表示已充分了解基金的投资目标、投资范围、费用标准与风险收益特征。"},
    {"risk", "风险揭示书",
     "基金投资有风险，基金的过往业绩不代表其未来表现。投资者可能损失部分或全部本金，"
     "请根据自身的风险承受能力审慎决策。"},
    {"cash", "现金理财产品合同",
     "本合同约定现金理财产品的申购、赎回、收益分配与资金划转规则。"
     "产品收益随市场变化，不构成对本金和收益的保证。"},
};

// Returns a pointer into the constant table, which stays valid for the whole run, or null for an
// unknown name.
const ContractDocument* contractDocumentOfName(std::string_view name) {
    for (const ContractDocument& doc : kContractDocuments)
        if (name == doc.name) return &doc;
    return nullptr;
}

// "/econtract/CODE/NAME" split into a code of letters and digits and its known document.
std::optional<std::pair<std::string, const ContractDocument*>> contractOfPath(
    std::string_view path) {
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // test for the prefix.
    if (path.rfind(kContractPathPrefix, 0) != 0) return std::nullopt;
    path.remove_prefix(std::string_view(kContractPathPrefix).size());
    const size_t slash = path.find('/');
    // The slash's position is also the length of the code, so this asks for 1 to 12 characters. In
    // "/econtract/000001/risk" the rest after the prefix is "000001/risk" and slash is 6.
    if (slash == 0 || slash == std::string_view::npos || slash > 12) return std::nullopt;
    const std::string_view code = path.substr(0, slash);
    // contractPage writes the code into its HTML as it stands, so nothing but letters and digits
    // may get through. The cast is needed because isalnum is undefined for negative char values,
    // which bytes of UTF-8 text can be.
    for (char c : code)
        if (!std::isalnum(static_cast<unsigned char>(c))) return std::nullopt;
    // Everything after the slash is the name, so a further piece or a trailing slash finds no
    // document.
    const ContractDocument* doc = contractDocumentOfName(path.substr(slash + 1));
    if (!doc) return std::nullopt;
    // The code is copied into a string because the view points into the caller's path; the
    // document pointer needs no copy.
    return std::pair{std::string(code), doc};
}

// Builds the page by joining pieces: the title goes in twice, as page title and as heading,
// followed by the code and the text. None of them is escaped, so the table's texts must be fit for
// HTML and the code must have passed contractOfPath.
std::string contractPage(const std::string& code, const ContractDocument& doc) {
    std::string page = R"(<!DOCTYPE html>
<html lang="zh-CN">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>)";
    page += doc.title;
    page += R"(</title>
<style>
body { margin: 0; font-family: sans-serif; font-size: 15px; color: #333; background: #fff; }
h1 { margin: 0; padding: 14px 24px; font-size: 20px; color: #fff; background: #c8102e; }
p { margin: 12px 24px; line-height: 1.7; }
</style>
</head>
<body>
<h1>)";
    page += doc.title;
    page += "</h1>\n<p>基金代码：" + code + "</p>\n<p>";
    page += doc.text;
    page +=
        "</p>\n<p>请仔细阅读以上内容，阅读完毕后勾选“已阅读同意上述内容”。</p>\n</body>\n</html>\n";
    return page;
}

// The host as a URL names it.
std::string urlHost(const std::string& host) {
    // The name is replaced by the IPv4 loopback address, so the links need no name lookup.
    if (host == "localhost") return "127.0.0.1";
    // A colon in the host means an IPv6 address, which a URL puts in brackets to keep it apart
    // from the port: "::1" becomes "[::1]".
    return host.find(':') != std::string::npos ? "[" + host + "]" : host;
}

}  // namespace

// Has to accept the same paths that brokerPage answers, so a new page must be added in both
// places.
bool isBrokerPagePath(std::string_view path) {
    return path == kAdvertPath || path == kAffichePath || contractOfPath(path).has_value();
}

// Only the announcement uses the date; the advert and the contract pages are the same every day.
std::optional<BrokerPage> brokerPage(std::string_view path, uint32_t date) {
    if (path == kAdvertPath) return BrokerPage{kHtml, kAdvertPage};
    if (auto contract = contractOfPath(path))
        return BrokerPage{kHtml, contractPage(contract->first, *contract->second)};
    if (path != kAffichePath) return std::nullopt;
    // The longest text any 32-bit date can give is about 50 bytes, so it fits. The date is split
    // by decimal places and printed without leading zeros: 20240305 gives year 2024, month 3 and
    // day 5.
    char signature[96];
    std::snprintf(signature, sizeof signature, "<p class=\"date\">ZK证券 %u年%u月%u日</p>\n",
                  date / 10000, date / 100 % 100, date % 100);
    return BrokerPage{kHtml, std::string(kAffichePageHead) + signature + kAffichePageTail};
}

uint32_t brokerPageDay(const ServerOptions& options) {
    // A tradeDate of 0 means that no day was fixed, and the clock is then read anew on each call.
    return options.tradeDate != 0 ? options.tradeDate : Market::dateInBeijing(pf::now());
}

std::vector<ServerParam> brokerPageParams(const std::string& host, uint16_t httpPort,
                                          uint32_t date) {
    // Without an HTTP port there is no address to put into the links, so no rows are made at all.
    if (httpPort == 0) return {};
    const std::string origin = urlHost(host) + ":" + std::to_string(httpPort);
    char day[16];
    // Here month and day are padded, so 20240305 becomes "2024-03-05". The remainder by 10000
    // holds the year to four digits, which keeps the text at ten characters whatever the date.
    std::snprintf(day, sizeof day, "%04u-%02u-%02u", date / 10000 % 10000, date / 100 % 100,
                  date % 100);
    // The rows below append "contract", "risk" or "cash", each of which must be a name in
    // kContractDocuments or the link finds no page. The placeholder is itself four letters, so a
    // link opened without replacing it still passes the code check.
    const std::string contracts = "http://" + origin + kContractPathPrefix + "xxxx/";
    // Not forced: the pop-up shows only to whom the settings page turned announcements on.
    return {
        {"advertisement", "2," + origin + kAdvertPath + ",活动详情", 0, "", "", ""},
        {"homeaffiche",
         std::string(day) + ",N," + kAfficheIndex + ",http://" + origin + kAffichePath, 0, "", "",
         ""},
        {"trade_electronic_contract",
         "基金合同|" + contracts + "contract;风险揭示书|" + contracts + "risk", 0, "", "", ""},
        {"trade_cash_financial_contract",
         "现金理财产品合同|" + contracts + "cash;风险揭示书|" + contracts + "risk", 0, "", "", ""},
    };
}

}  // namespace sim
