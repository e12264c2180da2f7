#include "trade/etf/ZkEtfEntrustPage.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Keyboard.h"
#include "trade/etf/EtfPageFixture.h"
#include "trade/frame/ZkTradeMainFuncEntrustEntity.h"

namespace {

using namespace zketftest;

constexpr const char* kEtf = "510050";

class EtfEntrustPageTest : public EtfPageFixture {
protected:
    void TearDown() override {
        if (etf) etf->componentDidDisappear();
        etf.reset();
        EtfPageFixture::TearDown();
    }
    // The page of the menu entry (204 认购, 205 申购, 206 赎回), displayed.
    std::shared_ptr<ZkEtfEntrustPage> etfPage(int32_t entity) {
        offer(entity == 204 ? "1-21-13-1-2" : entity == 205 ? "1-21-13-1-3" : "1-21-13-1-4", "ETF");
        auto made = ZkTradeMainFuncEntrustEntity::entityByType(entity);
        if (!made) return nullptr;
        etf = show<ZkEtfEntrustPage>(made->createComponent());
        return etf;
    }
    // Types the code as the user does and waits for the security to be taken.
    void typeEtf(const std::string& code) {
        driver->tap(etf->codeField());
        driver->typeText(code);
        ASSERT_TRUE(pumpUntil([&] { return etf->stockInfo().code() == code; })) << code;
        settle();
    }
    // Types the volume, confirms, and answers the confirmation with 确定; the notice then shown.
    std::string order(const std::string& volume) {
        etf->volumeField()->setText("");
        driver->tap(etf->volumeField());
        driver->typeText(volume);
        driver->tap(etf->confirmButton());
        auto confirm = alertShown();
        if (!confirm || confirm->title() != "交易确认") return nextMessage();
        tapAlert(0);
        return nextMessage();
    }

    std::shared_ptr<ZkEtfEntrustPage> etf;
};

TEST_F(EtfEntrustPageTest, OneUnitIsCreatedFromTheBasketAndRedeemedBackIntoIt) {
    hold("600000", {{kOwnSeat, 100}});
    hold("601398", {{kOwnSeat, 200}});
    const int64_t before = moneyOfTheCounter();
    ASSERT_TRUE(etfPage(205));
    EXPECT_EQ(etf->confirmButton()->titleForState(pf::ControlStateNormal), "申购");
    EXPECT_EQ(etf->codeHint()->text(), "申购代码");
    typeEtf(kEtf);
    EXPECT_EQ(etf->nameLabel()->text(), "上证五十ETF");
    EXPECT_EQ(etf->accountField()->text().find('-') != std::string::npos, true);
    const std::string notice = order("1000");
    EXPECT_EQ(notice.rfind(ZkEtfEntrustPage::kTextSubmitted, 0), 0u) << notice;
    EXPECT_NE(notice.find("委托编号:"), std::string::npos) << notice;
    EXPECT_EQ(heldOf("600000").first, 0);
    EXPECT_EQ(heldOf("601398").first, 0);
    EXPECT_EQ(heldOf(kEtf).first, 1000);
    EXPECT_EQ(moneyOfTheCounter(), before - 1200 * 1000);
    auto sent = requestsOf("103/7709");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_NE(sent[0].find("entrust_amount=1000"), std::string::npos) << sent[0];
    EXPECT_EQ(sent[0].find("entrust_balance"), std::string::npos)
        << "a creation is asked in shares only: " << sent[0];

    etf->componentDidDisappear();
    etf->removeFromSuperview();
    ASSERT_TRUE(etfPage(206));
    typeEtf(kEtf);
    ASSERT_TRUE(pumpUntil([&] { return etf->availableLabel()->text() == "1000"; }))
        << etf->availableLabel()->text();
    EXPECT_EQ(etf->availableHint()->text(), "可赎份额");
    EXPECT_EQ(order("1000").rfind(ZkEtfEntrustPage::kTextSubmitted, 0), 0u);
    EXPECT_EQ(heldOf(kEtf).first, 0);
    EXPECT_EQ(heldOf("600000").first, 100);
    EXPECT_EQ(heldOf("601398").first, 200);
    EXPECT_EQ(moneyOfTheCounter(), before);
}

TEST_F(EtfEntrustPageTest, ARefusalInEitherFormShowsTheCountersTextNotASubmission) {
    for (bool inEnvelope : {false, true}) {
        SCOPED_TRACE(inEnvelope ? "in the envelope" : "in the body");
        server->counters().setRefusalsInEnvelope(inEnvelope);
        ASSERT_TRUE(etfPage(205));
        typeEtf(kEtf);
        const std::string notice = order("1000");
        EXPECT_NE(notice.find("成份股600000可用数量不足"), std::string::npos) << notice;
        EXPECT_EQ(notice.find("已提交"), std::string::npos) << notice;
        etf->componentDidDisappear();
        etf->removeFromSuperview();
    }
    server->counters().setRefusalsInEnvelope(false);
    EXPECT_EQ(heldOf(kEtf).first, 0);
}

TEST_F(EtfEntrustPageTest, TheFormTakesWholeVolumesOnlyAndChecksWithItsTexts) {
    struct Case {
        int32_t entity;
        const char* code;
        const char* typed;    // typed key by key
        const char* shown;    // what the field then holds
        const char* message;  // the check's message, or the confirmation's last line
    };
    const Case cases[] = {
        {206, "", "100", "100", "请输入代码!"},
        {204, kEtf, "0", "0", "金额不能为0或空，请确认并重新输入！"},
        {205, kEtf, "", "", "数量不能为0或空，请确认并重新输入！"},
        // Redemption takes no fraction of a share: the dot is refused as it is typed.
        {206, kEtf, "12.5", "125", "委托数量:125"},
        {204, kEtf, "5000", "5000", "认购金额:5000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.entity) + "/" + c.typed);
        ASSERT_TRUE(etfPage(c.entity));
        etf->codeField()->setText(c.code);
        driver->tap(etf->volumeField());
        driver->typeText(c.typed);
        EXPECT_EQ(etf->volumeField()->text(), c.shown);
        driver->tap(etf->confirmButton());
        auto alert = alertShown();
        ASSERT_TRUE(alert);
        const std::string message = alert->message();
        EXPECT_NE(message.find(c.message), std::string::npos) << message;
        tapAlert(alert->numberOfButtons() - 1);
        settle();
        etf->componentDidDisappear();
        etf->removeFromSuperview();
    }
    // A pasted fraction is no number of shares either.
    ASSERT_TRUE(etfPage(206));
    etf->codeField()->setText(kEtf);
    etf->volumeField()->setText("12.5");
    driver->tap(etf->confirmButton());
    EXPECT_EQ(nextMessage(), "委托数量中包含非法字符，请重新输入");
    EXPECT_TRUE(requestsOf("103/7710").empty());
}

// The device keyboard that comes up for the volume leaves the form's buttons uncovered, so the
// order can be confirmed at once; confirming closes the keyboard and the form comes back down.
TEST_F(EtfEntrustPageTest, TheConfirmButtonStaysAboveTheKeyboardWhileTheVolumeIsTyped) {
    ASSERT_TRUE(etfPage(205));
    // Where the trade frame shows its pages: the detail area starts 116 points down the window.
    const pf::Point parent = etf->superview()->convertPoint_toView({0, 0}, nullptr);
    pf::Rect frame = ZkTradeFuncPageMaker::detailFrame();
    frame.origin.y = 116 - parent.y;
    etf->setFrame(frame);
    window->layoutIfNeeded();
    typeEtf(kEtf);
    driver->tap(etf->volumeField());
    driver->typeText("1000");
    settle();
    auto keyboard = pf::Keyboard::shared();
    ASSERT_TRUE(keyboard->isVisible());
    const double keyboardTop = pf::Keyboard::shownFrame().y();
    for (const pf::View* view : {static_cast<const pf::View*>(etf->volumeField().get()),
                                 static_cast<const pf::View*>(etf->confirmButton().get())}) {
        const pf::Rect inWindow = view->convertRect_toView(view->bounds(), nullptr);
        EXPECT_LE(inWindow.maxY(), keyboardTop) << view->className();
        EXPECT_GE(inWindow.y(), 0) << view->className();
    }
    driver->tap(etf->confirmButton());
    auto confirm = alertShown();
    ASSERT_TRUE(confirm);
    EXPECT_EQ(confirm->title(), "交易确认");
    settle();
    EXPECT_FALSE(keyboard->isVisible());
    EXPECT_EQ(etf->backgroundView()->contentOffset().y, 0);
    tapAlert(1);
}

}  // namespace
