/*
 * Supplies the records that menu bars are loaded from: a constant table of built-in items, a
 * binary search over it, and factories for the plain record and its typed variant. The
 * systemMenuInfoWithID factories make an empty record and pass it through fillFromSystemTable,
 * which copies a row into it or falls back to a placeholder title. The initWithMenuID factories
 * bypass the table, so their records carry just what the caller gives. Each factory call returns a
 * new record, so changing one record reaches neither the table nor another record.
 */
#include "frame/ZkMenuItemInfo.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace {

// One row of the table. The views refer to string literals, which live for the whole run, so a row
// owns no memory and the table can be constexpr.
struct SystemMenuEntry {
    // The sort and search key. Ids have to be distinct: with two rows of the same id the search
    // would return the first and the second could not be reached.
    uint32_t menuID;
    std::string_view title;
    std::string_view image;
    std::string_view highlightImage;  // empty: none
};

// The standard menu items, sorted by id: 16.. general pages, 256.. market lists, 320 funds,
// 384.. futures and foreign markets, 512.. trade account, 576.. stock trading, 640.. fund
// trading, 688.. margin trading, 768.. futures, third-board and repurchase trading.
constexpr std::array<SystemMenuEntry, 108> kSystemMenu{{
    {16, "首页", "menu_home", "menu_home_high"},
    {17, "自选", "menu_selfstock", ""},
    {18, "最近浏览", "menu_lastbrowse", ""},
    {19, "资讯", "menu_info", "menu_info_high"},
    {256, "证券市场", "menu_securmarket", "menu_securmarket_high"},
    {257, "大盘", "menu_index", ""},
    {258, "排名", "menu_sort", "menu_sort_high"},
    {259, "板块", "menu_blockstock", ""},
    {260, "退市板块", "mi_delisting", ""},
    {261, "DDE决策", "mi_dde", "mi_dde_highlighted"},
    {320, "基金", "menu_fund", ""},
    {384, "期货", "menu_futuremarke", "menu_futuremarke_high"},
    {385, "上海", "menu_shanghai", "menu_shanghai_high"},
    {386, "大连", "menu_dalian", "menu_dalian_high"},
    {387, "郑州", "menu_zhengzhou", "menu_zhengzhou_high"},
    {388, "中金", "menu_zhongjin", "menu_zhongjin_high"},
    {389, "港股", "menu_zhongjin", "menu_zhongjin_high"},
    {390, "外盘", "menu_zhongjin", "menu_zhongjin_high"},
    {391, "外汇", "menu_zhongjin", "menu_zhongjin_high"},
    {512, "注销账户", "menu_logout", "menu_logout_high"},
    {513, "修改密码", "menu_changepwd", "menu_changepwd_high"},
    {514, "银证", "menu_banktrasfer", "menu_banktrasfer_high"},
    {515, "普通交易", "menu_trade", "menu_trade_high"},
    {516, "多银行存管", "menu_duoyinhangcunguan", "menu_duoyinhangcunguan_high"},
    {517, "AH股对照", "menu_ah", "menu_ah_high"},
    {518, "适当性管理", "menu_duoyinhangcunguan", "menu_duoyinhangcunguan_high"},
    {519, "ETF交易", "mi_baojiahuihou", "mi_baojiahuigou_high"},
    {576, "证券", "menu_secutrade", "menu_secutrade_high"},
    {577, "委托", "menu_buy", "menu_buy_high"},
    {578, "买入", "menu_buy", "menu_buy_high"},
    {579, "卖出", "menu_sell", "menu_sell_high"},
    {580, "市价买入", "menu_buy", "menu_buy_high"},
    {581, "市价卖出", "menu_sell", "menu_sell_high"},
    {582, "当日委托", "menu_todayentrust", "menu_todayentrust_high"},
    {583, "历史委托", "menu_entrust", "menu_entrust_high"},
    {584, "当日成交", "menu_todaydeal", "menu_todaydeal_high"},
    {585, "历史成交", "menu_deal", "menu_deal_high"},
    {586, "资金流水", "menu_fund_flow", "menu_fund_flow_high"},
    {587, "撤单", "menu_cancelbill", "menu_cancelbill_high"},
    {588, "持仓", "menu_warehouse", "menu_warehouse_high"},
    {589, "资金", "menu_fund", "menu_fund_high"},
    {592, "对账单", "menu_stockbill", "menu_stockbill_high"},
    {640, "基金", "mi_jijinjiaoyi", "mi_jijinjiaoyi_high"},
    {641, "认购", "menu_fundsubscribe", "menu_fundsubscribe_high"},
    {642, "申购", "menu_fundpurchase", "menu_fundpurchase_high"},
    {643, "赎回", "menu_fundrepay", "menu_fundrepay_high"},
    {644, "分红设置", "menu_bonus", "menu_bonus_high"},
    {645, "撤单", "menu_cancelbill", "menu_cancelbill_high"},
    {646, "份额", "menu_fundshare", "menu_fundshare_high"},
    {647, "当日申请", "menu_todayentrust", "menu_todayentrust_high"},
    {648, "历史申请", "menu_entrust", "menu_entrust_high"},
    {649, "历史成交", "menu_deal", "menu_deal_high"},
    {650, "基金账户", "trade_fundaccount", "trade_fundaccount_high"},
    {651, "基金信息", "trade_fundinfo", "trade_fundinfo_high"},
    {652, "现金理财", "mi_mintora", "mi_mintora_high"},
    {688, "融资融券", "mi_baojiahuihou", "mi_baojiahuigou_high"},
    {689, "买入", "menu_buy", "menu_buy_high"},
    {690, "卖出", "menu_sell", "menu_sell_high"},
    {691, "撤单", "menu_cancelbill", "menu_cancelbill_high"},
    {692, "当日委托", "menu_todayentrust", "menu_todayentrust_high"},
    {693, "历史委托", "menu_entrust", "menu_entrust_high"},
    {694, "当日成交", "menu_todaydeal", "menu_todaydeal_high"},
    {695, "历史成交", "menu_deal", "menu_deal_high"},
    {696, "资金", "menu_fund", "menu_fund_high"},
    {697, "持仓", "menu_warehouse", "menu_warehouse_high"},
    {698, "融资买入", "menu_buy", "menu_buy_high"},
    {699, "卖券还款", "menu_sell", "menu_sell_high"},
    {700, "现金还款", "menu_fund", "menu_fund_high"},
    {701, "融资标的", "menu_fund", "menu_fund_high"},
    {702, "融资明细", "menu_fund", "menu_fund_high"},
    {703, "融资负债", "menu_fund", "menu_fund_high"},
    {704, "融券卖出", "menu_sell", "menu_sell_high"},
    {705, "买券还券", "menu_fund", "menu_fund_high"},
    {706, "现券还券", "menu_fund", "menu_fund_high"},
    {707, "融券标的", "menu_fund", "menu_fund_high"},
    {708, "融券明细", "menu_fund", "menu_fund_high"},
    {709, "融券负债", "menu_fund", "menu_fund_high"},
    {710, "密码", "menu_changepwd", "menu_changepwd_high"},
    {711, "银证", "menu_banktrasfer", "menu_banktrasfer_high"},
    {712, "负债汇总", "menu_debit_summary", "menu_debit_summary_high"},
    {713, "信用合约", "menu_credit_agreement", "menu_credit_agreement_high"},
    {714, "信用资产", "menu_credit_asset", "menu_credit_asset_high"},
    {715, "负债流水", "menu_debit_flow", "menu_debit_flow_high"},
    {716, "信用合同", "menu_credit_contract", "menu_credit_contract_high"},
    {717, "账号保证金", "menu_account_margin", "menu_account_margin_high"},
    {718, "信用上限", "menu_credit_upper_limit", "menu_credit_upper_limit_high"},
    {719, "信用股份", "menu_credit_stock", "menu_credit_stock_high"},
    {768, "期货", "menu_secutrade", "menu_secutrade_high"},
    {769, "新三板", "mi_sanban", "mi_sanban_high"},
    {770, "委托查询", "menu_fund", "menu_fund_high"},
    {771, "委托撤单", "menu_chedan", "menu_chedan_hign"},
    {772, "协议行情", "menu_fund", "menu_fund_high"},
    {773, "意向买入", "menu_dyixiangmairu", "menu_dyixiangmairu_high"},
    {774, "意向卖出", "menu_yixiangmaichu", "menu_dyixiangmaichu_high"},
    {775, "定价买入", "menu_dingjiamairu", "menu_dingjiamairu_high"},
    {776, "定价卖出", "menu_dingjiamaichu", "menu_dingjiamaichu_high"},
    {777, "确定买入", "menu_quedingmairu", "menu_quedingmairu_high"},
    {778, "确定卖出", "menu_quedingmaichu", "menu_quedingmaichu_high"},
    {779, "报价回购", "mi_baojiahuihou", "mi_baojiahuigou_high"},
    {780, "质押券", "menu_fund", "menu_fund_high"},
    {781, "历史委托", "menu_lishiweituo", "menu_lishiweituo_high"},
    {782, "成交查询", "menu_fund", "menu_fund_high"},
    {783, "新开回购", "menu_tiqiangouhui", "menu_tiqiangouhui_high"},
    {784, "提前购回", "menu_tiqiangouhui", "menu_tiqiangouhui_high"},
    {785, "续约调整", "menu_xuyuetiaozheng", "menu_xuyuetiaozheng_high"},
    {786, "未到期", "menu_fund", "menu_fund_high"},
    {787, "当日委托", "menu_dangriweituo", "menu_dangriweituo_high"},
    {788, "基金盘后", "mi_baojiahuihou", "mi_baojiahuigou_high"},
}};

// Checked at compile time because a binary search over unsorted rows misses entries silently. A
// row 590 placed after 592 would stop the build. So would a declared size larger than the number
// of rows, since the padding rows have id 0 and follow 788.
static_assert(std::is_sorted(kSystemMenu.begin(), kSystemMenu.end(),
                             [](const SystemMenuEntry& a, const SystemMenuEntry& b) {
                                 return a.menuID < b.menuID;
                             }),
              "the lookup searches the table by id");

// Shared by all failed lookups. A record with this title still keeps the id that was asked for.
constexpr std::string_view kUnknownTitle = "未实现";

// Returns null when no row has the id. The result points into the static table, so it stays valid
// for the whole run and is not the caller's to free.
const SystemMenuEntry* findSystemEntry(uint32_t menuID) {
    auto it = std::lower_bound(kSystemMenu.begin(), kSystemMenu.end(), menuID,
                               [](const SystemMenuEntry& e, uint32_t id) { return e.menuID < id; });
    // lower_bound gives the first row whose id is not less than the wanted one, which need not be
    // equal. For 590 it lands on 592, and the id comparison turns that into null. For 789 it gives
    // end, which must be ruled out before the dereference.
    return it != kSystemMenu.end() && it->menuID == menuID ? &*it : nullptr;
}

}  // namespace

// The id is not looked up, so an id that also stands in the table gets no title or images here.
std::shared_ptr<ZkMenuItemInfo> ZkMenuItemInfo::initWithMenuID(uint32_t menuID) {
    auto info = std::make_shared<ZkMenuItemInfo>();
    info->menuID_ = menuID;
    return info;
}

std::shared_ptr<ZkMenuItemInfo> ZkMenuItemInfo::initWithMenuID_title(uint32_t menuID,
                                                                     std::string title) {
    auto info = initWithMenuID(menuID);
    info->setTitle(std::move(title));
    return info;
}

// Starts from a default record and lets fillFromSystemTable set the fields, so this factory and
// the typed one share one lookup and one fallback.
std::shared_ptr<ZkMenuItemInfo> ZkMenuItemInfo::systemMenuInfoWithID(uint32_t menuID) {
    auto info = std::make_shared<ZkMenuItemInfo>();
    info->fillFromSystemTable(menuID);
    return info;
}

// Overwrites every field of the base record, so calling it on a record in use discards its earlier
// title, image names and hidden state. Fields of a derived class are left alone.
void ZkMenuItemInfo::fillFromSystemTable(uint32_t menuID) {
    // Stored before the lookup and whatever its outcome, so the record reports the requested id
    // even when the table has no such row.
    menuID_ = menuID;
    hidden_ = false;
    if (const SystemMenuEntry* entry = findSystemEntry(menuID)) {
        // Assigning a view to a std::string copies the characters, so later setter calls on the
        // record cannot alter the table.
        title_ = entry->title;
        imagePath_ = entry->image;
        highlightImagePath_ = entry->highlightImage;
    } else {
        title_ = kUnknownTitle;
        // Both paths are cleared because the record may have been filled for another id before.
        // Without this the placeholder title would appear with the old item's images.
        imagePath_.clear();
        highlightImagePath_.clear();
    }
}

// Hides the base factory of the same name. Static functions are not virtual, so the class named at
// the call decides the type: calling it through ZkMenuItemInfo gives a record without a type
// value.
std::shared_ptr<ZkMenuItemInfoEx> ZkMenuItemInfoEx::initWithMenuID(uint32_t menuID) {
    auto info = std::make_shared<ZkMenuItemInfoEx>();
    // The id member is private to the base, so this goes through the public setter where the base
    // factory writes the member directly.
    info->actuallyChangeMenuID(menuID);
    return info;
}

std::shared_ptr<ZkMenuItemInfoEx> ZkMenuItemInfoEx::initWithMenuID_title(uint32_t menuID,
                                                                         std::string title) {
    // The unqualified name finds this class's own factory, so the title is set on a typed record
    // and not on a base one.
    auto info = initWithMenuID(menuID);
    info->setTitle(std::move(title));
    return info;
}

std::shared_ptr<ZkMenuItemInfoEx> ZkMenuItemInfoEx::systemMenuInfoWithID(uint32_t menuID) {
    auto info = std::make_shared<ZkMenuItemInfoEx>();
    // Fills the base part only. The type value is not in the table, so the menu's owner has to
    // call setType afterwards if it needs something other than 0.
    info->fillFromSystemTable(menuID);
    return info;
}
