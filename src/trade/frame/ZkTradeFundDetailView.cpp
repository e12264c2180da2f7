/*
 * Shows one fund's name and code above a list of its quote details, fetched over the network.
 * setFundCode sends the query and keeps its event id; onNetResponse lets only the answer with that
 * id through to showAnswer. Each accepted answer gets a new detail view, which _reLayoutSubview
 * places below the two labels. Until the first answer there is no detail view, so the layout and
 * clearing code checks for it.
 */
#include "trade/frame/ZkTradeFundDetailView.h"

#include <cmath>

#include "config/ZkConfigration.h"
#include "net/ZkNetEvent.h"
#include "net/ZkNetworkController.h"
#include "platform/base/Text.h"
#include "trade/frame/ZkTradeDetailView.h"
#include "trade/packets/ZkFundTradePackets.h"
#include "trade/session/ZkTradeConfigration.h"
#include "trade/session/ZkUserTradeInfoModels.h"

namespace {

std::shared_ptr<pf::Label> centredLabel() {
    auto label = std::make_shared<pf::Label>();
    label->setTextAlignment(pf::TextAlignment::Center);
    label->setBackgroundColor(pf::Color::clear());
    label->setFont(ZkConfigration::systemFontOfSize(ZkTradeFundDetailView::kFontSize));
    return label;
}

// A number column with three decimals; a missing column or a text that is no number reads 0.
std::string threeDecimals(const ZkText& text) {
    // "1.23456" is shown as 1.235 and a missing column as 0.000, which looks the same as a real
    // zero.
    return pf::text::format("%.3f", pf::text::doubleValue(text.value_or("")));
}

}  // namespace

ZkTradeFundDetailView::ZkTradeFundDetailView(const pf::Rect& frame)
    : pf::View(frame), _titleLabel(centredLabel()), _subTitleLabel(centredLabel()) {
    addSubview(_titleLabel);
    addSubview(_subTitleLabel);
    _reLayoutSubview();
}

ZkTradeFundDetailView::~ZkTradeFundDetailView() {
    // The raw listener pointer is used because shared_from_this() can no longer give an owner
    // during destruction.
    ZkNetworkController::removeNetworkListener(static_cast<const ZkNetworkListener*>(this));
}

void ZkTradeFundDetailView::setFrame(const pf::Rect& frame) {
    pf::View::setFrame(frame);
    _reLayoutSubview();
}

void ZkTradeFundDetailView::_reLayoutSubview() {
    // Labels are made after the base view: a frame set while it is built has nothing to place.
    if (!_titleLabel || !_subTitleLabel) return;
    // Fractions are cut off so that the parts get whole sizes: a width of 300.7 lays out as 300.
    const double W = std::trunc(frame().width());
    const double H = std::trunc(frame().height());
    _titleLabel->setFrame({0, 0, W, kTitleHeight});
    _subTitleLabel->setFrame({0, kTitleHeight, W, kTitleHeight});
    if (_detailView) _detailView->setFrame({0, 2 * kTitleHeight, W, H - 2 * kTitleHeight});
}

void ZkTradeFundDetailView::setFundCode(const std::string& fundCode) {
    auto query = ZkTradeFundQuoteinfoQuery::init();
    // Without a current account the query still goes out, only without login information.
    if (auto account = ZkTradeConfigration::sharedManager()->usermodels())
        account->setLoginInfoToPacket(*query);
    query->setFundCode(fundCode);
    auto event = ZkNetEvent::initWithPacketObject(query.get());
    // The id is stored before sending, so even an immediate answer is recognised. A second call
    // overwrites it, and the answer to the earlier fund code is then ignored.
    pendingEventId_ = event->getEventID();
    // This needs the view to be owned by a shared_ptr already, so setFundCode must not be called
    // from a constructor.
    auto self = std::dynamic_pointer_cast<ZkTradeFundDetailView>(shared_from_this());
    ZkNetworkController::sendRequest_Delegate(event, self);
}

bool ZkTradeFundDetailView::onNetResponse(const std::shared_ptr<ZkNetEvent>& event) {
    if (!event || event->getEventID() != pendingEventId_) return true;
    showAnswer(*event);
    return true;
}

void ZkTradeFundDetailView::showAnswer(ZkNetEvent& event) {
    // The "no information" text is set first, so every early return below leaves it standing over
    // an empty detail view instead of the previous fund's data.
    _titleLabel->setText(kNoInformation);
    _subTitleLabel->setText("");
    if (_detailView) _detailView->removeFromSuperview();
    // A new view is made because rows are only ever added to it; reusing the old one would put
    // this fund's rows after the last one's. The bounds are provisional until _reLayoutSubview
    // runs.
    _detailView = ZkTradeDetailView::initWithFrame(bounds());
    _detailView->setScrollEnabled(false);
    _detailView->setColumnNameWidth(kRowNameWidth);
    addSubview(_detailView);
    _reLayoutSubview();

    if (event.getRetunCode() != 0 || event.getErrorNO() != 0) return;
    auto answer = ZkTradeFundQuoteinfoQuery::initWithStream(event.getMessageBody());
    // The fund is read from row 1, so at least two rows are needed; a count of 1 means that only
    // row 0 exists.
    if (answer->getRowCount() <= 1) return;
    answer->locateRow(1);
    // A refusal in the body has a row too, but no fund in it.
    if (answer->isFailure()) return;
    _titleLabel->setText(answer->getFundName().value_or(""));
    _subTitleLabel->setText(answer->getFundCode().value_or(""));

    struct Row {
        const char* name;
        ZkText value;
    };
    // The rows appear in this order. The three text columns are passed on as they came, while the
    // five amounts are formatted first.
    const Row rows[] = {
        {"状态说明", answer->getStatusName()},
        {"公司名称", answer->getExchangeName()},
        {"公司代码", answer->getFundCompany()},
        {"产品净值", threeDecimals(answer->getNav())},
        {"机构最低投资", threeDecimals(answer->getMachInvest())},
        {"机构最低追加", threeDecimals(answer->getMachPace())},
        {"个人最低投资", threeDecimals(answer->getPersonInvest())},
        {"个人最低追加", threeDecimals(answer->getPersonPace())},
    };
    for (const auto& row : rows) _detailView->addColumn_content(std::string(row.name), row.value);
}

void ZkTradeFundDetailView::clearDetailView() {
    if (_detailView) {
        // The loop runs over a copy, since removing a child changes the view's own list of
        // subviews. The emptied detail view itself stays in place until the next answer replaces
        // it.
        const auto children = _detailView->subviews();
        for (const auto& child : children) child->removeFromSuperview();
    }
    _titleLabel->setText("");
    _subTitleLabel->setText("");
}
