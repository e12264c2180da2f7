// The broker's advert and announcement pages, and the server parameters that name them.
#include "sim/handlers/webpages.h"

#include <cstdio>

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
<title>现金宝 活动详情</title>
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
<h1>现金宝：闲钱不闲置</h1>
<p>资金账户的可用余额自动参与现金管理，次日起计收益，交易时资金随时可用。</p>
</div>
<div class="cards">
<div class="card"><h2>自动理财</h2><p>签约后，每日收市时账户闲置资金自动申购货币基金，无需每天操作。</p></div>
<div class="card"><h2>买股不耽误</h2><p>委托买入证券、银证转账时自动赎回，资金当日可用，不影响交易。</p></div>
<div class="card"><h2>门槛低</h2><p>保留金额由您自己设定，超出部分参与理财，一元起即可享受收益。</p></div>
</div>
<div class="how">
<b>如何参与：</b>登录交易后进入“现金管理”，阅读并签署电子合同，设置保留金额即可。<br>
<b>活动期间：</b>新签约客户首月可获赠行情服务升级一个月。
</div>
<div class="note">
风险提示：货币基金不等同于银行存款，过往收益不代表未来表现，理财有风险，投资需谨慎。<br>
本页面内容仅供参考，具体以本公司正式公告及产品合同为准。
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
body { margin: 0; padding: 10px 14px; font-family: sans-serif; font-size: 14px; color: #333; background: #fff; }
h1 { margin: 0 0 6px; font-size: 16px; text-align: center; color: #c8102e; }
p { margin: 4px 0; line-height: 1.5; }
.date { text-align: right; color: #888; font-size: 12px; }
</style>
</head>
<body>
<h1>关于交易系统升级维护的公告</h1>
<p>尊敬的客户：为提升服务质量，本公司将于本周六 08:00 至 18:00 对交易及行情系统进行升级维护，期间网上交易、银证转账暂停使用。</p>
<p>由此给您带来的不便，敬请谅解。<a href="/advert">了解现金宝活动</a></p>
)";

constexpr const char* kAffichePageTail = R"(</body>
</html>
)";

// The host as a URL names it.
std::string urlHost(const std::string& host) {
    if (host == "localhost") return "127.0.0.1";
    return host.find(':') != std::string::npos ? "[" + host + "]" : host;
}

}  // namespace

bool isBrokerPagePath(std::string_view path) {
    return path == kAdvertPath || path == kAffichePath;
}

std::optional<BrokerPage> brokerPage(std::string_view path, uint32_t date) {
    if (path == kAdvertPath) return BrokerPage{kHtml, kAdvertPage};
    if (path != kAffichePath) return std::nullopt;
    char signature[96];
    std::snprintf(signature, sizeof signature, "<p class=\"date\">模拟证券 %u年%u月%u日</p>\n",
                  date / 10000, date / 100 % 100, date % 100);
    return BrokerPage{kHtml, std::string(kAffichePageHead) + signature + kAffichePageTail};
}

uint32_t brokerPageDay(const ServerOptions& options) {
    return options.tradeDate != 0 ? options.tradeDate : Market::dateInBeijing(pf::now());
}

std::vector<ServerParam> brokerPageParams(const std::string& host, uint16_t httpPort,
                                          uint32_t date) {
    if (httpPort == 0) return {};
    const std::string origin = urlHost(host) + ":" + std::to_string(httpPort);
    char day[16];
    std::snprintf(day, sizeof day, "%04u-%02u-%02u", date / 10000 % 10000, date / 100 % 100,
                  date % 100);
    // Not forced: the pop-up shows only to whom the settings page turned announcements on.
    return {
        {"advertisement", "2," + origin + kAdvertPath + ",活动详情", 0, "", "", ""},
        {"homeaffiche",
         std::string(day) + ",N," + kAfficheIndex + ",http://" + origin + kAffichePath, 0, "", "",
         ""},
    };
}

}  // namespace sim
