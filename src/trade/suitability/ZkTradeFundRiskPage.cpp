/*
 * Keeps a single label up to date with the customer's fund risk level. Each display sends a query,
 * and the answer, when it is good, rewrites the label; a failed one leaves the earlier text
 * standing. When the page goes off display it stops listening, and the next display asks again.
 */
#include "trade/suitability/ZkTradeFundRiskPage.h"

#include <cstdlib>

#include "config/ZkConfigration.h"
#include "frame/ZkComponentFactory.h"
#include "net/ZkNetEvent.h"
#include "net/ZkNetworkController.h"
#include "trade/packets/ZkFundTradePackets.h"
#include "trade/session/ZkTradeConfigration.h"
#include "trade/session/ZkUserTradeInfoModels.h"

namespace {

// Two factory entries share the class name and differ by selector: this one builds the page at the
// detail frame, the one below at an empty frame.
const ZkComponentClassRegistrar kRegistrar(ZkTradeFundRiskPage::kClassName,
                                           ZkTradeFuncPageMaker::kInitSelector,
                                           [](const pf::Value&) -> std::shared_ptr<pf::Object> {
                                               return std::static_pointer_cast<pf::View>(
                                                   ZkTradeFundRiskPage::initWithFrame(
                                                       ZkTradeFuncPageMaker::detailFrame()));
                                           });
const ZkComponentClassRegistrar kFactoryRegistrar(ZkTradeFundRiskPage::kClassName,
                                                  "createPage:", &ZkTradeFundRiskPage::createPage);

}  // namespace

ZkTradeFundRiskPage::ZkTradeFundRiskPage(const pf::Rect& frame) : ZkViewPage(frame) {}

std::shared_ptr<ZkTradeFundRiskPage> ZkTradeFundRiskPage::initWithFrame(const pf::Rect& frame) {
    auto page = std::make_shared<ZkTradeFundRiskPage>(frame);
    const double w = frame.size.width, h = frame.size.height;
    // Puts the label's left edge 100 before the middle and its bottom edge on the middle: a frame
    // of 700 by 500 gives x 250 and y 206.
    page->_riskInfoLabel->setFrame({w / 2 - 100, h / 2 - 44, 400, 44});
    page->_riskInfoLabel->setBackgroundColor(ZkConfigration::uiColorFromString("#E7E7E7FF"));
    page->addSubview(page->_riskInfoLabel);
    return page;
}

std::shared_ptr<pf::Object> ZkTradeFundRiskPage::createPage(const pf::Value&) {
    return std::static_pointer_cast<pf::View>(initWithFrame({}));
}

void ZkTradeFundRiskPage::componentDidDisappear() {
    ZkNetworkController::removeNetworkListener(static_cast<const ZkNetworkListener*>(this));
}

void ZkTradeFundRiskPage::sendRequest() {
    auto packet = ZkTradeFundRiskQuery::init();
    if (auto model = ZkTradeConfigration::sharedManager()->usermodels())
        model->setLoginInfoToPacket(*packet);
    sendRequest_Delegate(ZkNetEvent::initWithPacketObject(packet.get()));
}

bool ZkTradeFundRiskPage::onNetResponse(const std::shared_ptr<ZkNetEvent>& event) {
    // Failure is tested at two levels, first the event's own codes and then the parsed body, and
    // neither changes the label.
    if (!event || event->getReturnCode() != 0 || event->getErrorNO() != 0) return true;
    auto answer = ZkTradeFundRiskQuery::initWithEvent(*event);
    if (answer->isFailure()) return true;
    // Row counts of 0 and 1 both mean that there is no assessment to show.
    if (answer->getRowCount() < 2) {
        _riskInfoLabel->setText(kNotAssessed);
        return true;
    }
    const std::string flag = answer->getValidFlag().value_or("");
    // A missing flag becomes an empty string, which strtol reads as 0, as it does text that does
    // not begin with a number. So only a non-zero number shows the level.
    if (std::strtol(flag.c_str(), nullptr, 10) != 0)
        _riskInfoLabel->setText("您的风险等级是" + answer->getClientRisklevelName().value_or(""));
    else
        _riskInfoLabel->setText(kNotAssessed);
    return true;
}
