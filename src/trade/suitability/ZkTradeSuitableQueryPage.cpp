/*
 * Writes two lines of text from the trade session's user model. The labels exist from construction
 * and get their places from setFrame, but their text is filled in only when the page is displayed,
 * and anew on each display.
 */
#include "trade/suitability/ZkTradeSuitableQueryPage.h"

#include "frame/ZkComponentFactory.h"
#include "net/ZkNetworkController.h"
#include "trade/session/ZkTradeConfigration.h"
#include "trade/session/ZkUserTradeInfoModels.h"

namespace {

const ZkComponentClassRegistrar kRegistrar(ZkTradeSuitableQueryPage::kClassName,
                                           ZkTradeFuncPageMaker::kInitSelector,
                                           &ZkTradeSuitableQueryPage::createPage);

}  // namespace

ZkTradeSuitableQueryPage::ZkTradeSuitableQueryPage(const pf::Rect& frame) : ZkViewPage(frame) {
    _levelLabel->setBackgroundColor(pf::Color::clear());
    _endDateLabel->setBackgroundColor(pf::Color::clear());
}

std::shared_ptr<ZkTradeSuitableQueryPage> ZkTradeSuitableQueryPage::initWithFrame(
    const pf::Rect& frame) {
    auto page = std::make_shared<ZkTradeSuitableQueryPage>(frame);
    page->addSubview(page->_levelLabel);
    page->addSubview(page->_endDateLabel);
    // Called after construction because the constructor only passes the frame to the base and does
    // not place the labels.
    page->setFrame(frame);
    return page;
}

std::shared_ptr<pf::Object> ZkTradeSuitableQueryPage::createPage(const pf::Value&) {
    return std::static_pointer_cast<pf::View>(initWithFrame(ZkTradeFuncPageMaker::detailFrame()));
}

void ZkTradeSuitableQueryPage::setFrame(const pf::Rect& frame) {
    ZkViewPage::setFrame(frame);
    const double w = frame.size.width;
    // Leaves a margin of 10 on both sides: a width of 700 gives labels 680 wide.
    _levelLabel->setFrame({10, 0, w - 20, 30});
    _endDateLabel->setFrame({10, 50, w - 20, 30});
}

void ZkTradeSuitableQueryPage::componentDidDisplay() {
    // Read at display time and not at creation, so a change in the session shows when the page is
    // next displayed.
    auto model = ZkTradeConfigration::sharedManager()->usermodels();
    // Turns an absent field into empty text; a missing model gives the same result below.
    auto value = [](const std::optional<std::string>& t) { return t.value_or(""); };
    const std::string level = model ? value(model->corpRiskLevel()) : "";
    const std::string name = model ? value(model->corpRiskLevelName()) : "";
    const std::string end = model ? value(model->corpEndDate()) : "";
    _levelLabel->setText("当前用户风险等级：" + level + "级，" + name);
    // Both an empty end date and the placeholder "--" count as no date and select the general
    // reminder. Any other value is put into the sentence as it stands, without being parsed.
    _endDateLabel->setText(end.empty() || end == "--"
                               ? std::string("请在券商规定时间内再次参加风险评测")
                               : "风险评测到期日期为" + end + "，请在此日期前再次参加风险评测。");
}

void ZkTradeSuitableQueryPage::componentDidDisappear() {
    ZkNetworkController::removeNetworkListener(static_cast<const ZkNetworkListener*>(this));
}
