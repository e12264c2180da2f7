// The sector picker against the simulator: the first level asked for once a run and a group
// until its sectors are kept, failed answers ignored, the tree's duplicate names handled as
// listed, and a choice stored before the listener hears it.
#include "markets/ZkBlockPickerView.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "config/ZkSysConfig.h"
#include "markets/ZkBlockModel.h"
#include "net/ZkBusinessTable.h"
#include "quotelist/QuoteListPageFixture.h"
#include "sim/fixture/Sectors.h"
#include "sim/server/Handlers.h"

namespace {

class Listener : public ZkBlockPickerViewDelegate {
public:
    void blockPicker_firstBlockLavel_secondBlockLavel(ZkBlockPickerView&, const std::string& first,
                                                      const std::string& second) override {
        // The names are stored before the listener hears of them.
        stored = {ZkSysConfig::getBlockNameWithLevel(1).value_or("-"),
                  ZkSysConfig::getBlockNameWithLevel(2).value_or("-")};
        chosen.push_back(first + "/" + second);
    }
    std::vector<std::string> chosen;
    std::pair<std::string, std::string> stored;
};

class ZkBlockPickerViewTest : public zktest::QuoteListPageFixture {
protected:
    void SetUp() override {
        ZkSysConfig::resetForTesting();
        QuoteListPageFixture::SetUp();
        if (HasFatalFailure()) return;
        // The real handler, with every request it gets kept.
        auto real = server->registry().find(104, 205);
        ASSERT_TRUE(real);
        server->registry().on(104, 205, [this, real](const sim::Request& r) {
            seen.add(r);
            if (failNext) {
                failNext = false;
                return sim::Answer::envelopeError(-1, "系统忙");
            }
            return (*real)(r);
        });
        picker = ZkBlockPickerView::initWithFrame({0, 0, 320, 480});
        picker->setDelegate(listener);
        window->addSubview(picker);
    }
    void TearDown() override {
        picker.reset();
        QuoteListPageFixture::TearDown();
        ZkSysConfig::resetForTesting();
    }
    // The block names and sender ids of the requests so far.
    std::vector<std::string> asked() {
        std::vector<std::string> out;
        for (auto r : seen.all()) {
            r.table->locateRow(1);
            out.push_back(r.table->getString("block_name") + "#" +
                          std::to_string(r.senderId.value_or(0)));
        }
        return out;
    }
    void select(int row) {
        picker->tableView_didSelectRowAtIndexPath(
            picker->blockLevel() == 2 ? *picker->secondBlockTable() : *picker->firstBlockTable(),
            pf::IndexPath::indexPathForRow_inSection(row, 0));
    }
    static std::vector<std::string> groupNames() {
        std::vector<std::string> out;
        for (const auto& g : sim::sectorTree()) out.push_back(g.name);
        return out;
    }

    zknettest::Seen seen;
    bool failNext = false;
    std::shared_ptr<Listener> listener = std::make_shared<Listener>();
    std::shared_ptr<ZkBlockPickerView> picker;
};

TEST_F(ZkBlockPickerViewTest, EachLevelIsAskedForOnceAndThenComesFromTheTree) {
    EXPECT_EQ(picker->blockLevel(), 0);
    EXPECT_TRUE(asked().empty());
    picker->setBlockLevel(1);
    ASSERT_TRUE(pumpUntil([&] { return picker->firstBlockArray() == groupNames(); }));
    EXPECT_EQ(asked(), std::vector<std::string>{"#1000"});

    select(1);
    const auto& group = sim::sectorTree()[1];
    ASSERT_TRUE(
        pumpUntil([&] { return picker->secondBlockArray().size() == group.sectors.size(); }));
    EXPECT_EQ(asked(), (std::vector<std::string>{"#1000", group.name + "#1000"}));
    picker->backButtonPressed();
    EXPECT_EQ(picker->blockLevel(), 1);
    EXPECT_EQ(picker->firstBlockArray(), groupNames());
    select(1);
    EXPECT_EQ(picker->secondBlockArray().size(), group.sectors.size());
    // A new picker in the same run starts from the kept tree too.
    auto again = ZkBlockPickerView::initWithFrame({0, 0, 320, 480});
    again->setBlockLevel(1);
    EXPECT_EQ(again->firstBlockArray(), groupNames());
    settle();
    EXPECT_EQ(asked().size(), 2u);

    // Choosing a sector stores both names, then tells the listener once.
    select(2);
    EXPECT_EQ(listener->chosen, std::vector<std::string>{group.name + "/" + group.sectors[2].name});
    EXPECT_EQ(listener->stored, std::make_pair(group.name, group.sectors[2].name));
    EXPECT_EQ(picker->blockLevel(), 1);
    // A row past the list stores nothing and tells no one.
    picker->setBlockLevel(2);
    select(99);
    EXPECT_EQ(listener->chosen.size(), 1u);
}

TEST_F(ZkBlockPickerViewTest, AFailedAnswerLeavesTheLevelEmptyUntilItIsFilledAgain) {
    failNext = true;
    picker->setBlockLevel(1);
    ASSERT_TRUE(pumpUntil([&] { return seen.all().size() == 1; }));
    settle();
    EXPECT_TRUE(picker->firstBlockArray().empty());
    EXPECT_TRUE(ZkSysConfig::stockBlocks().empty());
    // The next display asks again.
    picker->componentDidDisplay();
    ASSERT_TRUE(pumpUntil([&] { return picker->firstBlockArray() == groupNames(); }));
    EXPECT_EQ(seen.all().size(), 2u);
    // An answer that no longer has a listener reaches nobody.
    picker->setBlockLevel(2);
    picker->componentDidDisappear();
    settle();
}

TEST_F(ZkBlockPickerViewTest, DuplicateGroupNamesFillFromTheFirstWithSectorsAndAnswerTheLast) {
    auto& tree = ZkSysConfig::sharedManager()->_stockBlocks();
    auto first = std::make_shared<ZkBlockModel>("行业板块");
    auto withSectors = std::make_shared<ZkBlockModel>("行业板块");
    withSectors->setSubBlocks(
        {std::make_shared<ZkBlockModel>("甲"), std::make_shared<ZkBlockModel>("乙")});
    auto unknown = std::make_shared<ZkBlockModel>("无此分组");
    tree = {first, withSectors, unknown};
    picker->setBlockLevel(1);
    select(0);
    EXPECT_EQ(picker->secondBlockArray(), (std::vector<std::string>{"甲", "乙"}));
    settle();
    EXPECT_TRUE(asked().empty());

    // Emptied, the group is asked for again, and the answer goes to the last of that name.
    withSectors->setSubBlocks({});
    picker->setBlockLevel(2);
    const auto& sectors = sim::findSectorGroup("行业板块")->sectors;
    ASSERT_TRUE(pumpUntil([&] { return picker->secondBlockArray().size() == sectors.size(); }));
    EXPECT_TRUE(first->subBlocks().empty());
    EXPECT_EQ(withSectors->subBlocks().size(), sectors.size());

    // A group the server does not know: an empty second level.
    picker->backButtonPressed();
    select(2);
    ASSERT_TRUE(pumpUntil([&] { return asked().size() == 2; }));
    settle();
    EXPECT_TRUE(picker->secondBlockArray().empty());
}

}  // namespace
