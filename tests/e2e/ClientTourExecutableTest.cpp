// The tour: the real client against the simulator, every screen a customer opens, each audited
// for texts that cannot be read whole (cut, overlapping, off screen, low contrast, over an
// image's own words, a field off centre), at scale 1 and 2. A suite is one part of the client
// (the home and news tabs, the quote lists, one security's quote page, a trade frame after a
// day of business on its counter), so that no test runs long. Set ZK_GALLERY_OUT to a folder to
// keep every screen there, with a contact sheet of each suite and scale
// ("tour-quote-lists@2x.png"), to look at every screen at once after a change.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "e2e/ClientRun.h"
#include "platform/base/Files.h"
#include "platform/gfx/Font.h"
#include "platform/gfx/Graphics.h"
#include "platform/gfx/Image.h"

namespace {

using namespace zktest;

// A screen of the tour: the steps that open it from the screen before, and its name in the
// findings and the contact sheet.
struct Stop {
    std::string name;
    std::string steps;
};

// Where a finger taps the quote side's 更多 of its bottom bar: its item sits under another view's
// edge, which a tap by its text would reach.
const std::string kQuoteMore = "tap-at 252 725\n";

// A tap on a text, then time for the answers it asks for to come and show.
std::string opened(const std::string& text) {
    return "tap " + text + "\nsettle\n";
}

class ClientTour : public ClientRun, public ::testing::WithParamInterface<int> {
protected:
    int scale() const { return GetParam(); }

    // Works through the stops after the steps before them, auditing each; the run fails with every
    // finding of every screen. `part` names the suite's screens in the gallery.
    void tour(const std::string& part, const std::vector<std::string>& settings,
              const std::string& before, const std::vector<Stop>& stops) {
        const char* gallery = std::getenv("ZK_GALLERY_OUT");
        const std::string shots = gallery ? std::string(gallery) : std::string();
        const std::string stem = "tour-" + part + "@" + std::to_string(scale()) + "x";
        std::string script = "patience 30\n" + before;
        std::vector<std::string> files;
        for (size_t i = 0; i < stops.size(); ++i) {
            script += stops[i].steps + "audit " + stops[i].name + "\n";
            if (shots.empty()) continue;
            char number[24];
            std::snprintf(number, sizeof number, "-%02zu", i + 1);
            files.push_back(pf::files::join(shots, stem + number + ".png"));
            script += "screenshot " + files.back() + "\n";
        }
        const Ran ran = runScript(settings, script, {"--scale", std::to_string(scale())});
        EXPECT_TRUE(passed(ran)) << ran.out;
        if (!shots.empty()) contactSheet(pf::files::join(shots, stem + ".png"), stops, files);
    }

    // Every screenshot of the suite in a grid, four to a row, each under its screen's name.
    static void contactSheet(const std::string& path, const std::vector<Stop>& stops,
                             const std::vector<std::string>& files) {
        constexpr int kColumns = 4;
        constexpr double kWidth = 384, kHeight = 288, kCaption = 24;
        const int rows = static_cast<int>((files.size() + kColumns - 1) / kColumns);
        pf::Bitmap sheet({kColumns * kWidth, rows * (kHeight + kCaption)});
        pf::Graphics g(sheet);
        g.setFillColor(pf::Color::hex(0xFFFFFF));
        g.fillRect({0, 0, sheet.size().width, sheet.size().height});
        for (size_t i = 0; i < files.size(); ++i) {
            const double x = static_cast<double>(i % kColumns) * kWidth;
            const double y = static_cast<double>(i / kColumns) * (kHeight + kCaption);
            g.setFillColor(pf::Color::hex(0x000000));
            g.drawTextInRect(stops[i].name, {x + 4, y + 2, kWidth - 8, kCaption - 4},
                             pf::Font::systemFontOfSize(16), pf::LineBreakMode::TruncateTail,
                             pf::TextAlignment::Left);
            if (auto shot = pf::Image::imageWithContentsOfFile(files[i]))
                g.drawImage(*shot, {x, y + kCaption, kWidth - 4, kHeight - 4});
        }
        EXPECT_TRUE(sheet.writePng(path)) << path;
    }
};

std::string scaleName(const ::testing::TestParamInfo<int>& info) {
    return "Scale" + std::to_string(info.param);
}

// A list with no records says so in a notice over the page: closed, to audit the page.
const std::string kNoRecords = "tap-if 确认\nsettle\n";

// A form that takes the focus brings up the keyboard over the function list: put away before
// the next entry is looked for.
const std::string kKeyboardAway = "hide-keyboard\n";

// Stops that open each entry of a trade frame's function list, by its text in the list (the
// pages bear their names too), dragged into sight first where it lies below the list's fold. A
// notice that came after its page was audited is closed before the next entry is looked for.
std::vector<Stop> entries(const std::string& frame, const std::vector<std::string>& names) {
    std::vector<Stop> stops;
    for (const std::string& name : names)
        stops.push_back({frame + " " + name,
                         "tap-if 确认\n" + kKeyboardAway + "within trade-functions\nscroll-to " +
                             name + "\ntap " + name + "\nwithin\nsettle\n" + kNoRecords});
    return stops;
}

std::vector<Stop> joined(std::vector<Stop> a, const std::vector<Stop>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// An order of the stock form (opened from its entry, or the one shown): code, then the price steps
// (none keeps the form's own price), quantity, confirmed, and the counter's answer closed. The
// name alone does not say the code was looked up: the holdings above the form show it too.
std::string stockOrder(const std::string& side, const std::string& code, const std::string& name,
                       const std::string& price, const std::string& quantity) {
    return (side.empty() ? std::string() : "tap " + side + "\n") +
           "expect 请输入证券代码\ntap 请输入证券代码\ntype " + code + "\nexpect " + name + "\n" +
           kPriceFilledIn + price + "tap 请输入委托数量\ntype " + quantity +
           "\nwait 1\ntap-id entrust-confirm\nexpect 交易确认\ntap 确定\nexpect 提示\ntap 确认\n"
           "wait 1\n";
}

// The form's price replaced by 8.80 on its keypad: five deletes, then the digits.
const std::string kPriceOf880 =
    "tap-id entrust-price\nwait 1\ntap-at 892 653\ntap-at 892 653\ntap-at 892 653\n"
    "tap-at 892 653\ntap-at 892 653\ntap-at 892 523\ntap-at 815 588\ntap-at 892 523\n"
    "tap-at 892 588\nexpect 8.80\n";

// The stock account's day on top of the holdings bought the day before: a buy and a sell at the
// form's prices, and a sell above the market that rests. The frame opens on the buy form, and
// the sell form stays for the second sell.
const std::string kStockDay = stockOrder("", "600000", "浦江银行", "", "100") +
                              stockOrder("卖出", "601398", "工商银联", "", "200") +
                              stockOrder("", "600000", "浦江银行", kPriceOf880, "100");

// The home page and its news tabs, the news centre and the settings tabs.
class ClientTourHomeExecutableTest : public ClientTour {};

TEST_P(ClientTourHomeExecutableTest, EveryScreenReadsWhole) {
    ASSERT_TRUE(startSimulator({"--demo-holdings"}));
    std::vector<Stop> stops = {{"首页", "settle\n"},
                               {"首页 市场", opened("市场")},
                               {"首页 研究", opened("研究")},
                               {"首页 要闻", opened("要闻")},
                               {"资讯", opened("资讯")},
                               {"资讯 市场", opened("市场")},
                               {"资讯 研究", opened("研究")},
                               {"资讯 公告", opened("公告")},
                               {"操盘必读", opened("操盘必读")},
                               {"研究报告", opened("研究报告")},
                               {"设置", "tap-at 862 42\nexpect 重置系统\nsettle\n"}};
    for (const char* tab :
         {"站点选择", "流量查询", "公告设置", "快捷键说明", "客服中心", "免责声明", "关  于"})
        stops.push_back({std::string("设置 ") + tab, opened(tab)});
    tour("home", {}, "expect 行情\n", stops);
}

// The quote side's lists: every entry of its bottom bar and of the pop-over its 更多 opens, each
// with the quote page of the list's first row beside it; then the message centre.
class ClientTourQuoteListsExecutableTest : public ClientTour {};

TEST_P(ClientTourQuoteListsExecutableTest, EveryListReadsWhole) {
    ASSERT_TRUE(startSimulator({"--demo-holdings"}));
    std::vector<Stop> stops = {{"行情 自选", opened("行情")},
                               {"行情 大盘", opened("大盘")},
                               {"行情 排名", opened("排名")},
                               // A first visit asks which sector to show.
                               {"行情 板块 板块列表", opened("板块")},
                               {"行情 板块 行业板块", opened("行业板块")},
                               {"行情 板块 银行", "tap 银行\nexpect-none 板块列表\nsettle\n"},
                               {"行情 更多", kQuoteMore + "expect 最近浏览\nsettle\n"}};
    // A full-width list (基金, 外盘, 外汇) brings every entry onto the bar, and 更多 goes; a list
    // that opens its first row beside it brings the split back, and 更多 with it, and is at rest
    // once its header shows the half-width button. 外盘 is also a column of the futures list, so
    // it is tapped in 更多's list by place.
    stops.push_back({"行情 基金", opened("基金")});
    stops.push_back({"行情 港股", opened("港股") + "expect 切换市场\n"});
    stops.push_back({"行情 期货", kQuoteMore + opened("期货")});
    stops.push_back({"行情 外盘", kQuoteMore + "expect 最近浏览\ntap-at 253 527\nsettle\n"});
    stops.push_back({"行情 外汇", opened("外汇")});
    stops.push_back({"行情 退市板块", opened("退市板块") + "expect 切换板块\n"});
    for (const char* list : {"DDE决策", "最近浏览"})
        stops.push_back({std::string("行情 ") + list, kQuoteMore + opened(list)});
    // The message centre is a sheet over the page: last.
    stops.push_back({"消息中心", "tap-at 830 42\nsettle\n"});
    tour("quote-lists", {}, "expect 行情\n", stops);
}

// One security's quote page, its trend and then its K-line at each period and with each
// indicator, as the search box opens it. `fromTrend` and `atEnd` are pages of its bar opened from
// the trend and at the end, each by where its item is (资讯 is also a main tab).
class ClientTourQuotePageExecutableTest : public ClientTour {
protected:
    void quotePage(const std::string& part, const std::string& code, const std::string& name,
                   const std::vector<Stop>& fromTrend = {}, const std::vector<Stop>& atEnd = {}) {
        ASSERT_TRUE(startSimulator({"--demo-holdings"}));
        std::vector<Stop> stops = {
            // The search's first row, by place: the name is also on the strips around it.
            {name + " 分时", "tap 行情\nsettle\ntap 首拼字母或代码\ntype " + code + "\nexpect " +
                                 name + "\nsettle\ntap-at 800 183\nsettle\n"}};
        const auto barPages = [&](const std::vector<Stop>& pages) {
            for (const Stop& page : pages)
                stops.push_back({name + " " + page.name, page.steps + "settle\n"});
        };
        barPages(fromTrend);
        stops.push_back({name + " 日线", opened("K线")});
        for (const char* period : {"周线", "月线", "1分", "5分", "15分", "30分", "60分", "日线"})
            stops.push_back({name + " " + period, opened(period)});
        stops.push_back({name + " 指标", opened("指标")});
        for (const char* indicator : {"RSI", "WR", "KDJ", "PSY", "BIAS", "ASI", "VR", "BOLL", "OBV",
                                      "DMA", "DMI", "VOL-ZK", "MACD"})
            stops.push_back({name + " " + indicator,
                             "scroll-to " + std::string(indicator) + "\n" + opened(indicator)});
        barPages(atEnd);
        tour(part, {}, "expect 行情\n", stops);
    }
};

class ClientTourStockQuoteExecutableTest : public ClientTourQuotePageExecutableTest {};
TEST_P(ClientTourStockQuoteExecutableTest, EveryChartReadsWhole) {
    quotePage("quote-stock", "600000", "浦江银行",
              // F10's own bar has 分时 where the trend's has F10.
              {{"F10", "tap-at 452 740\n"}, {"资讯", "tap-at 452 740\nsettle\ntap-at 528 740\n"}},
              // On the K-line's bar: 闪买 asks for the trade login first.
              {{"闪买 交易登录", "tap-at 604 740\n"}});
}

class ClientTourIndexQuoteExecutableTest : public ClientTourQuotePageExecutableTest {};
TEST_P(ClientTourIndexQuoteExecutableTest, EveryChartReadsWhole) {
    quotePage("quote-index", "399006", "创业板指");
}

class ClientTourHongKongQuoteExecutableTest : public ClientTourQuotePageExecutableTest {};
TEST_P(ClientTourHongKongQuoteExecutableTest, EveryChartReadsWhole) {
    quotePage("quote-hong-kong", "00700", "腾达控股");
}

class ClientTourFutureQuoteExecutableTest : public ClientTourQuotePageExecutableTest {};
TEST_P(ClientTourFutureQuoteExecutableTest, EveryChartReadsWhole) {
    quotePage("quote-future", "rb2505", "螺纹2505");
}

class ClientTourFundQuoteExecutableTest : public ClientTourQuotePageExecutableTest {};
TEST_P(ClientTourFundQuoteExecutableTest, EveryChartReadsWhole) {
    quotePage("quote-fund", "510050", "上证五十ETF");
}

// The stock frame after the day's business: every entry of its function list, the orders and
// the day's queries in one suite, the rest in the next.
class ClientTourStockFrameExecutableTest : public ClientTour {
protected:
    void stockFrame(const std::string& part, const std::vector<std::string>& names) {
        ASSERT_TRUE(startSimulator({"--demo-holdings"}));
        tour(part, kStockTrade, kStockLogin + "expect 可买数量\n" + kStockDay,
             entries("证券交易", names));
    }
};

TEST_P(ClientTourStockFrameExecutableTest, EveryEntryReadsWhole) {
    stockFrame("stock", {"买入", "卖出", "市价买入", "市价卖出", "撤单", "资金查询", "持仓查询",
                         "当日委托", "当日成交", "历史委托", "历史成交", "资金流水"});
}

class ClientTourStockFrameMoreExecutableTest : public ClientTourStockFrameExecutableTest {};

TEST_P(ClientTourStockFrameMoreExecutableTest, EveryEntryReadsWhole) {
    stockFrame("stock-more-entries",
               {"配号查询", "中签查询", "交割单", "权证行权", "LOF申购", "LOF赎回", "基金分拆",
                "基金合并", "质押回购", "国债逆回购", "回购查询"});
}

// The stock frame's other menus: the funds on its bar, then its cash product and share
// transfers, then the menus of its 更多.
class ClientTourStockFundsExecutableTest : public ClientTour {};

TEST_P(ClientTourStockFundsExecutableTest, EveryEntryReadsWhole) {
    ASSERT_TRUE(startSimulator({"--demo-holdings"}));
    std::vector<Stop> stops = {{"开放式基金", opened("开放式基金")}};
    stops = joined(
        stops, entries("开放式基金", {"基金认购", "基金申购", "基金赎回", "分红设置", "基金撤单",
                                      "基金份额", "基金信息", "基金账户", "基金委托",
                                      "基金历史委托", "基金历史成交", "基金转换"}));
    tour("stock-funds", kStockTrade, kStockLogin + "expect 可买数量\n" + kStockDay, stops);
}

class ClientTourStockCashExecutableTest : public ClientTour {};

TEST_P(ClientTourStockCashExecutableTest, EveryEntryReadsWhole) {
    ASSERT_TRUE(startSimulator({"--demo-holdings"}));
    std::vector<Stop> stops;
    stops.push_back({"现金理财", opened("现金理财")});
    stops = joined(
        stops, entries("现金理财", {"产品信息", "产品份额", "历史查询", "协议状态维护", "预约取款",
                                    "保留额度", "产品登记", "协议查询", "产品赎回"}));
    stops.push_back({"股份转让", opened("股份转让")});
    stops = joined(stops,
                   entries("股份转让", {"意向买入", "意向卖出", "定价买入", "定价卖出", "确认买入",
                                        "确认卖出", "转让委托", "转让行情", "转让撤单"}));
    tour("stock-cash", kStockTrade, kStockLogin + "expect 可买数量\n" + kStockDay, stops);
}

// The menus of the stock frame's 更多, the entries of each.
using Menus = std::vector<std::pair<std::string, std::vector<std::string>>>;

class ClientTourStockMoreExecutableTest : public ClientTour {
protected:
    void moreMenus(const std::string& part, const Menus& menus) {
        ASSERT_TRUE(startSimulator({"--demo-holdings"}));
        std::vector<Stop> stops;
        for (const auto& [menu, names] : menus) {
            stops.push_back({"更多 " + menu, "tap 更多\nsettle\n" + opened(menu)});
            stops = joined(stops, entries(menu, names));
        }
        tour(part, kStockTrade, kStockLogin + "expect 可买数量\n" + kStockDay, stops);
    }
};

TEST_P(ClientTourStockMoreExecutableTest, EveryEntryReadsWhole) {
    moreMenus("stock-more", {{"报价回购",
                              {"报价回购买入", "提前购回", "预约购回", "预约撤销", "续约变更",
                               "未到期回购", "回购产品", "回购委托", "历史回购", "回购流水"}},
                             {"多银行存管",
                              {"多银行资金", "银行转证券", "证券转银行", "银行间调拨", "资金归集",
                               "转账流水", "历史转账", "银行余额"}}});
}

class ClientTourStockEtfExecutableTest : public ClientTourStockMoreExecutableTest {};

TEST_P(ClientTourStockEtfExecutableTest, EveryEntryReadsWhole) {
    moreMenus("stock-etf",
              {{"适当性管理", {"适当性测评", "适当性查询"}},
               {"ETF交易",
                {"ETF信息", "单市场ETF认购", "单市场ETF申购", "单市场ETF赎回", "单市场ETF撤单",
                 "跨市场ETF认购", "跨市场ETF申购", "跨市场ETF赎回", "跨市场ETF撤单", "股票认购",
                 "现金认购", "股票认购撤销", "现金认购撤销"}},
               {"银证转账", {"银行转证券", "证券转银行", "转账流水", "历史转账", "银行余额"}}});
}

// The margin frame after a financing buy: the entries of its credit menu with each group opened,
// its ordinary-trade menu and its transfers.
class ClientTourMarginFrameExecutableTest : public ClientTour {
protected:
    void marginFrame(const std::string& part, const std::vector<Stop>& stops) {
        ASSERT_TRUE(startSimulator({"--demo-holdings"}));
        tour(part, kMarginTrade,
             kMarginLogin + "expect 融资买入\n" + kMarginOrderOf600000 +
                 "expect 交易提示\ntap 确定\nwait 1\n",
             stops);
    }
};

TEST_P(ClientTourMarginFrameExecutableTest, EveryEntryReadsWhole) {
    marginFrame("margin",
                entries("融资融券",
                        {"融资买入",   "卖券还款",    "直接还款",     "融资标的",   "融资负债明细",
                         "融资合约",   "融资负债",    "融券交易",     "融券卖出",   "买券还券",
                         "直接还券",   "融券标的",    "融券负债明细", "融券合约",   "融券负债",
                         "可融券卖出", "担保品管理",  "担保品划入",   "担保品划出", "信用负债",
                         "信用额度",   "维持担保比例"}));
}

class ClientTourMarginOrdinaryExecutableTest : public ClientTourMarginFrameExecutableTest {};

TEST_P(ClientTourMarginOrdinaryExecutableTest, EveryEntryReadsWhole) {
    std::vector<Stop> stops = {{"普通交易", opened("普通交易")}};
    stops =
        joined(stops, entries("普通交易", {"担保品买入", "担保品卖出", "信用撤单", "信用当日委托",
                                           "信用持仓", "信用当日成交", "信用历史委托",
                                           "信用历史成交", "信用交割单", "信用资金"}));
    stops.push_back({"银证", opened("银证")});
    stops = joined(
        stops, entries("银证", {"银行转证券", "证券转银行", "转账流水", "历史转账", "银行余额"}));
    marginFrame("margin-ordinary", stops);
}

// The futures frame after an opening buy: its trade menu, its transfers and its passwords.
class ClientTourFuturesFrameExecutableTest : public ClientTour {};

TEST_P(ClientTourFuturesFrameExecutableTest, EveryEntryReadsWhole) {
    ASSERT_TRUE(startSimulator({"--demo-holdings"}));
    std::vector<Stop> stops = entries("期货交易", {"期货下单", "期货撤单", "当日委托", "当日成交",
                                                   "资金查询", "持仓查询", "历史委托", "历史成交"});
    stops.push_back({"银期转账", opened("银期转账")});
    stops =
        joined(stops, entries("银期转账", {"银行转期货", "期货转银行", "银行余额", "转账流水"}));
    stops.push_back({"修改密码", opened("修改密码")});
    stops = joined(stops, entries("修改密码", {"交易密码修改", "资金密码修改", "通讯密码修改"}));
    tour("futures", kFuturesTrade,
         kFuturesLogin +
             "expect 客户账单确认\ntap 确认\nexpect 期货下单\ntap-id futures-contract\n"
             "type rb2505\n" +
             kPriceFilledIn +
             "tap-id futures-volume\ntype 1\ntap 买入开仓\nexpect 交易确认\n"
             "tap 确定\nwait 2\ntap 确定\nwait 1\n",
         stops);
}

// Each suite at both scales, as two tests that CTest runs side by side.
#define ZK_TOUR_AT_BOTH_SCALES(suite)                                         \
    INSTANTIATE_TEST_SUITE_P(Scale1, suite, ::testing::Values(1), scaleName); \
    INSTANTIATE_TEST_SUITE_P(Scale2, suite, ::testing::Values(2), scaleName)

ZK_TOUR_AT_BOTH_SCALES(ClientTourHomeExecutableTest);
ZK_TOUR_AT_BOTH_SCALES(ClientTourQuoteListsExecutableTest);
ZK_TOUR_AT_BOTH_SCALES(ClientTourStockQuoteExecutableTest);
ZK_TOUR_AT_BOTH_SCALES(ClientTourIndexQuoteExecutableTest);
ZK_TOUR_AT_BOTH_SCALES(ClientTourHongKongQuoteExecutableTest);
ZK_TOUR_AT_BOTH_SCALES(ClientTourFutureQuoteExecutableTest);
ZK_TOUR_AT_BOTH_SCALES(ClientTourFundQuoteExecutableTest);
ZK_TOUR_AT_BOTH_SCALES(ClientTourStockFrameExecutableTest);
ZK_TOUR_AT_BOTH_SCALES(ClientTourStockFrameMoreExecutableTest);
ZK_TOUR_AT_BOTH_SCALES(ClientTourStockFundsExecutableTest);
ZK_TOUR_AT_BOTH_SCALES(ClientTourStockCashExecutableTest);
ZK_TOUR_AT_BOTH_SCALES(ClientTourStockMoreExecutableTest);
ZK_TOUR_AT_BOTH_SCALES(ClientTourStockEtfExecutableTest);
ZK_TOUR_AT_BOTH_SCALES(ClientTourMarginFrameExecutableTest);
ZK_TOUR_AT_BOTH_SCALES(ClientTourMarginOrdinaryExecutableTest);
ZK_TOUR_AT_BOTH_SCALES(ClientTourFuturesFrameExecutableTest);

}  // namespace
