/*
 * Joins a check-list table, a submit button and one network request. The request goes out while
 * the view is being built, and the table stays empty until the response handler appends its
 * sections and reloads it. The button later reads the checked flags from those same section
 * models, so table and check share one state.
 */
#include "trade/suitability/ZkTradeFundRiskTestView.h"

#include "config/ZkConfigration.h"
#include "net/ZkNetEvent.h"
#include "net/ZkNetworkController.h"
#include "platform/base/Text.h"
#include "platform/ui/AlertView.h"
#include "trade/packets/ZkFundTradePackets.h"
#include "trade/session/ZkTradeConfigration.h"
#include "trade/session/ZkUserTradeInfoModels.h"

// Takes the view off the listeners while its members still exist.
ZkTradeFundRiskTestView::~ZkTradeFundRiskTestView() {
    ZkNetworkController::removeNetworkListener(static_cast<const ZkNetworkListener*>(this));
}

std::shared_ptr<ZkTradeFundRiskTestView> ZkTradeFundRiskTestView::initWithFrame(
    const pf::Rect& frame) {
    auto view = std::make_shared<ZkTradeFundRiskTestView>(frame);
    // Created before the request is sent, because the response handler uses the table without
    // testing it for null.
    view->_questionTable =
        ZkCheckTableView::initWithFrame_style({0, 0, 700, 500}, pf::TableViewStyle::Plain);
    view->addSubview(view->_questionTable);
    auto packet = ZkTradeFundRiskTest::init();
    if (auto model = ZkTradeConfigration::sharedManager()->usermodels())
        model->setLoginInfoToPacket(*packet);
    // The view is handed over as a shared pointer, which is why the request is sent from this
    // factory and not from the constructor.
    ZkNetworkController::sendRequest_Delegate(ZkNetEvent::initWithPacketObject(packet.get()),
                                              std::static_pointer_cast<ZkNetworkListener>(view));
    view->_confirmBtn = pf::Button::buttonWithType(pf::ButtonType::RoundedRect);
    view->_confirmBtn->setTitle_forState("提交问卷", pf::ControlStateNormal);
    ZkConfigration::addRectToButton(*view->_confirmBtn);
    // The view owns the button that stores this action; a weak pointer keeps the two from holding
    // each other alive.
    std::weak_ptr<ZkTradeFundRiskTestView> weak = view;
    view->_confirmBtn->addTarget_action_forControlEvents(
        view,
        [weak](pf::Control&, const pf::TouchEvent*) {
            if (auto self = weak.lock()) self->_confirmBtnClicked();
        },
        pf::ControlEventTouchUpInside);
    view->addSubview(view->_confirmBtn);
    return view;
}

bool ZkTradeFundRiskTestView::onNetResponse(const std::shared_ptr<ZkNetEvent>& event) {
    // The null test comes first, so a null event is never read.
    if (event && event->getReturnCode() == 0 && event->getErrorNO() == 0) {
        auto answer = ZkTradeFundRiskTest::initWithEvent(*event);
        answer->locateRow(1);
    }
    // The sample sections stand in for the counter's questions.
    struct Sample {
        const char* title;
        bool combined;
    } samples[] = {{"question1", false}, {"question2", true}, {"question1", false}};
    for (const Sample& s : samples) {
        auto section = std::make_shared<ZkCheckSectionModel>();
        section->setTitle(s.title);
        section->setBComboCheck(s.combined);
        // Titles and values count from 1: i = 3 gives "option3" with the value "3".
        for (int i = 1; i <= 4; ++i)
            section->checkOptions().push_back(ZkCheckOptionModel::optionWithTitle_value(
                "option" + std::to_string(i), std::to_string(i)));
        _questionTable->checkSections().push_back(section);
    }
    // Reloaded once, after the last section is in place, so the table shows them together.
    _questionTable->reloadData();
    return true;
}

// Stops at the first section without a checked option and shows one alert for it. If the first is
// answered and the other two are not, only question 2 is named. When every section has a checked
// option, no alert appears.
void ZkTradeFundRiskTestView::_confirmBtnClicked() {
    const auto& sections = _questionTable->checkSections();
    for (size_t i = 0; i < sections.size(); ++i) {
        bool any = false;
        for (const auto& option : sections[i]->checkOptions()) any = any || option->checked();
        if (any) continue;
        // The index counts from 0 and the message from 1, so i = 1 names question 2. The cast
        // gives %d the int it expects in place of a size_t.
        auto alert =
            pf::AlertView::initWithTitle_message_delegate_cancelButtonTitle_otherButtonTitles(
                "未完成试卷", pf::text::format("第%d题未完成", static_cast<int>(i + 1)), {}, "确定",
                {});
        alert->show();
        return;
    }
}
