/*
 * Checks the built-in menu table behind systemMenuInfoWithID and the records it hands out. One set
 * of rows pins titles and images by id, and a second set of ids shows the fallback for ids the
 * table does not hold. The rest shows that a lookup gives a fresh record, that records made with
 * initWithMenuID bypass the table, and that ZkMenuItemInfoEx adds a type to the same lookup.
 */
#include "frame/ZkMenuItemInfo.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

namespace {

// One expected row: looking up menuID must give exactly these three strings, on a record that is
// not hidden.
struct SystemEntryCase {
    uint32_t menuID;
    std::string title;
    std::string image;
    // An empty string is an expectation too: 17 must come back with no highlighted image, not with
    // a name built from menu_selfstock.
    std::string highlightImage;
};

// A representative row of each id group, the entries whose highlighted image is not
// "<image>_high", and ids that share an image.
const SystemEntryCase kSystemCases[] = {
    {16, "首页", "menu_home", "menu_home_high"},
    {17, "自选", "menu_selfstock", ""},
    {18, "最近浏览", "menu_lastbrowse", ""},
    {19, "资讯", "menu_info", "menu_info_high"},
    {257, "大盘", "menu_index", ""},
    {258, "排名", "menu_sort", "menu_sort_high"},
    {259, "板块", "menu_blockstock", ""},
    {260, "退市板块", "mi_delisting", ""},
    {261, "DDE决策", "mi_dde", "mi_dde_highlighted"},
    {320, "基金", "menu_fund", ""},
    {389, "港股", "menu_zhongjin", "menu_zhongjin_high"},
    {390, "外盘", "menu_zhongjin", "menu_zhongjin_high"},
    {391, "外汇", "menu_zhongjin", "menu_zhongjin_high"},
    {517, "AH股对照", "menu_ah", "menu_ah_high"},
    {519, "ETF交易", "mi_baojiahuihou", "mi_baojiahuigou_high"},
    {589, "资金", "menu_fund", "menu_fund_high"},
    {592, "对账单", "menu_stockbill", "menu_stockbill_high"},
    {640, "基金", "mi_jijinjiaoyi", "mi_jijinjiaoyi_high"},
    {652, "现金理财", "mi_mintora", "mi_mintora_high"},
    {688, "融资融券", "mi_baojiahuihou", "mi_baojiahuigou_high"},
    {719, "信用股份", "menu_credit_stock", "menu_credit_stock_high"},
    {768, "期货", "menu_secutrade", "menu_secutrade_high"},
    {771, "委托撤单", "menu_chedan", "menu_chedan_hign"},
    {773, "意向买入", "menu_dyixiangmairu", "menu_dyixiangmairu_high"},
    {774, "意向卖出", "menu_yixiangmaichu", "menu_dyixiangmaichu_high"},
    {779, "报价回购", "mi_baojiahuihou", "mi_baojiahuigou_high"},
    {788, "基金盘后", "mi_baojiahuihou", "mi_baojiahuigou_high"},
};

TEST(ZkMenuItemInfoTest, SystemTableGivesTitleAndImagesById) {
    for (const auto& c : kSystemCases) {
        // Puts the id into each failure message of this pass, since the expectations below are the
        // same lines for all rows.
        SCOPED_TRACE(c.menuID);
        auto info = ZkMenuItemInfo::systemMenuInfoWithID(c.menuID);
        EXPECT_EQ(info->menuID(), c.menuID);
        EXPECT_EQ(info->title(), c.title);
        EXPECT_EQ(info->imagePath(), c.image);
        EXPECT_EQ(info->highlightImagePath(), c.highlightImage);
        EXPECT_FALSE(info->hidden());
    }
}

// These ids still yield a record that can be read, not a null pointer. It keeps the id asked for
// and takes the placeholder title: 20, just past 19, gives menuID 20 with both images empty.
TEST(ZkMenuItemInfoTest, IdsOutsideTheTableAreUnimplementedWithoutImages) {
    // Around the groups' edges, an id of a page's own range, and the extremes.
    for (uint32_t id : {0u, 15u, 20u, 255u, 262u, 392u, 590u, 653u, 720u, 789u, 999u, 4095u, 4096u,
                        0xFFFFFFFFu}) {
        SCOPED_TRACE(id);
        auto info = ZkMenuItemInfo::systemMenuInfoWithID(id);
        EXPECT_EQ(info->menuID(), id);
        EXPECT_EQ(info->title(), "未实现");
        EXPECT_EQ(info->imagePath(), "");
        EXPECT_EQ(info->highlightImagePath(), "");
        EXPECT_FALSE(info->hidden());
    }
}

// Changes one record and looks the same id up again. Setters that wrote through to the table would
// leave the second lookup with the new title, no image and hidden set.
TEST(ZkMenuItemInfoTest, RecordsAreIndependentCopiesOfTheTable) {
    auto first = ZkMenuItemInfo::systemMenuInfoWithID(16);
    first->setTitle("改");
    first->setImagePath("");
    first->setHidden(true);
    auto second = ZkMenuItemInfo::systemMenuInfoWithID(16);
    // Compares the pointers, so one cached record handed out twice would fail here.
    EXPECT_NE(first, second);
    EXPECT_EQ(second->title(), "首页");
    EXPECT_EQ(second->imagePath(), "menu_home");
    EXPECT_FALSE(second->hidden());
}

TEST(ZkMenuItemInfoTest, OwnRecordsStartEmpty) {
    auto own = ZkMenuItemInfo::initWithMenuID(4096);
    EXPECT_EQ(own->menuID(), 4096u);
    EXPECT_EQ(own->title(), "");
    EXPECT_EQ(own->imagePath(), "");
    EXPECT_EQ(own->highlightImagePath(), "");
    EXPECT_FALSE(own->hidden());

    // Id 16 has the image menu_home in the table, so the empty image below shows that only the
    // given title is filled in.
    auto titled = ZkMenuItemInfo::initWithMenuID_title(16, "自定");
    EXPECT_EQ(titled->title(), "自定");  // the table is not consulted
    EXPECT_EQ(titled->imagePath(), "");
    titled->actuallyChangeMenuID(5000);
    EXPECT_EQ(titled->menuID(), 5000u);
}

TEST(ZkMenuItemInfoTest, ExtendedRecordsComeFromTheSameTableWithTypeZero) {
    // The spelled-out pointer type requires the factory to return the extended class; a pointer to
    // the base would not convert.
    std::shared_ptr<ZkMenuItemInfoEx> market = ZkMenuItemInfoEx::systemMenuInfoWithID(385);
    EXPECT_EQ(market->title(), "上海");
    EXPECT_EQ(market->imagePath(), "menu_shanghai");
    EXPECT_EQ(market->highlightImagePath(), "menu_shanghai_high");
    EXPECT_EQ(market->type(), 0);
    // The type is signed, and a negative value must come back unchanged.
    market->setType(-2);
    EXPECT_EQ(market->type(), -2);

    auto unknown = ZkMenuItemInfoEx::systemMenuInfoWithID(999);
    EXPECT_EQ(unknown->title(), "未实现");
    EXPECT_EQ(unknown->type(), 0);

    auto own = ZkMenuItemInfoEx::initWithMenuID_title(4100, "自定");
    EXPECT_EQ(own->menuID(), 4100u);
    EXPECT_EQ(own->title(), "自定");
    EXPECT_EQ(own->type(), 0);
}

}  // namespace
