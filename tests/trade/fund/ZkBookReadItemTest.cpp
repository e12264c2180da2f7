#include "trade/fund/ZkBookReadItem.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "trade/fund/FundPageFixture.h"

namespace {

// A fund code from the server goes into the document's link only when it is letters and digits.
TEST(BookReadItemLink, OnlyACodeOfLettersAndDigitsFillsTheLink) {
    struct Case {
        const char* url;
        const char* code;
        std::optional<std::string> link;
    } cases[] = {
        {"http://127.0.0.1/c?f=xxxx&g=xxxx", "510050", "http://127.0.0.1/c?f=510050&g=510050"},
        {"http://127.0.0.1/c", "AB12", "http://127.0.0.1/c"},
        {"http://127.0.0.1/c?f=xxxx", "51&x=1", std::nullopt},
        {"http://127.0.0.1/c?f=xxxx", "51 0", std::nullopt},
        {"http://127.0.0.1/c?f=xxxx", "", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ZkBookReadItem::linkForCode(c.url, c.code), c.link) << c.code;
}

class Owner : public ReadButtonClickDelegate {
public:
    void checked(ZkBookReadItem& item) override { states.push_back(item.check()->isChecked()); }
    std::vector<bool> states;
};

class BookReadItemTest : public zkfundtest::FundPageFixture {};

// Every click on the box tells the owner, checked then unchecked; the owner's own unchecking
// tells nobody.
TEST_F(BookReadItemTest, EveryClickOnTheBoxTellsTheOwner) {
    auto owner = std::make_shared<Owner>();
    auto item = ZkBookReadItem::init();
    item->setDelegate(owner);
    item->setContent("基金合同");
    item->setFrame({0, 0, 434, 35});
    root->view()->addSubview(item);
    window->layoutIfNeeded();
    driver->tap(item->check());
    driver->tap(item->check());
    driver->runUntilIdle();
    EXPECT_EQ(owner->states, (std::vector<bool>{true, false}));
    driver->tap(item->check());
    item->check()->setIsChecked(false);
    EXPECT_EQ(owner->states.size(), 3u);
    EXPECT_EQ(item->check()->titleForState(pf::ControlStateNormal), ZkBookReadItem::kAgreed);
    item->removeFromSuperview();
}

}  // namespace
