/*
 * Fills a strip with an account's figures and scrolls them when they are too wide for it. A
 * display picks one of three queries, sendQuery files it in pending_ under its event id, and
 * onNetResponse matches a reply to that entry before readAnswer passes it to the row. Each matched
 * reply then calls _loadFundFrameAnimation, whose two named slides follow one another through the
 * animation callback. _bAnimated marks a round in progress and _cycleCtrl permits the next one.
 * setViewsFrame has to run before the first slide, because _fundWidth starts at 0 and the row is
 * measured against it.
 */
#include "trade/frame/ZkFundStatusViewCtrller.h"

#include "config/ZkConfigration.h"
#include "config/ZkRequirementsConfig.h"
#include "net/ZkNetEvent.h"
#include "net/ZkNetworkController.h"
#include "platform/ui/Animation.h"
#include "trade/packets/ZkBankTransferPackets.h"
#include "trade/packets/ZkFuturesPackets.h"
#include "trade/packets/ZkMarginAccountPackets.h"
#include "trade/session/ZkTradeConfigration.h"
#include "trade/session/ZkUserTradeInfoModels.h"

namespace {

// The way back of the slide: the row returns to its place before the next round.
constexpr const char* kAnimationBackName = "fundStatusAnimationBack";

}  // namespace

// The button gets no action here: the action needs a weak pointer to the bar, which cannot exist
// until a shared_ptr owns the bar, so initWithNibName_bundle adds it.
ZkFundStatusViewCtrller::ZkFundStatusViewCtrller() {
    _fundStatusView = ZkFundStatusView::init();
    _pageTitle = pf::Label::withFrame(pf::Rect{});
    _pageTitle->setBackgroundColor(pf::Color::clear());
    _pageTitle->setTextColor(pf::Color::white(1));
    _pageTitle->setFont(ZkConfigration::systemFontOfSize(14));
    _switchButton = pf::Button::buttonWithType(pf::ButtonType::Custom);
    // The normal state carries the "on" picture, so selected stands for the opposite of _switchOn;
    // an unselected button matches its initial true.
    _switchButton->setImage_forState(ZkConfigration::getImgFile(kImageSwitchOn),
                                     pf::ControlStateNormal);
    _switchButton->setImage_forState(ZkConfigration::getImgFile(kImageSwitchOff),
                                     pf::ControlStateSelected);
}

ZkFundStatusViewCtrller::~ZkFundStatusViewCtrller() {
    // Done here as well as in componentDidDisappear, since the bar can be destroyed without having
    // been told that it disappeared.
    ZkNetworkController::removeNetworkListener(this);
}

std::shared_ptr<ZkFundStatusViewCtrller> ZkFundStatusViewCtrller::initWithNibName_bundle(
    const std::string&, const std::string&) {
    auto bar = std::make_shared<ZkFundStatusViewCtrller>();
    // The bar owns the button and the button holds the action, so a strong capture would close a
    // cycle and keep the bar alive.
    std::weak_ptr<ZkFundStatusViewCtrller> weak = bar;
    bar->_switchButton->addTarget_action_forControlEvents(
        weak,
        [weak](pf::Control& sender, const pf::TouchEvent*) {
            if (auto self = weak.lock()) self->action_lockFundState(&sender);
        },
        pf::ControlEventTouchUpInside);
    return bar;
}

void ZkFundStatusViewCtrller::viewDidLoad() {
    ZkViewControllerPage::viewDidLoad();
    auto v = view();
    v->setAutoresizesSubviews(false);
    if (auto image = ZkConfigration::getImgFile(kImageBackground))
        v->setBackgroundColor(pf::Color::patternImage(image));
    _fundStatusView->setClipsToBounds(true);
    // Only the row is attached, in step with _switchOn starting as true; the title is first
    // attached by action_lockFundState.
    v->addSubview(_fundStatusView);
    _fundStatusView->setBackgroundColor(pf::Color::clear());
    v->addSubview(_switchButton);
    _switchButton->setClipsToBounds(true);
}

void ZkFundStatusViewCtrller::setViewsFrame(const pf::Rect& frame) {
    auto v = view();
    v->setFrame(frame);
    // The last 40 points belong to the button: with kFrame's width of 745, _fundWidth is 705 and
    // the button starts at x = 705.
    _fundWidth = static_cast<float>(frame.size.width - 40);
    _pageTitle->setFrame(pf::Rect{5, 0, _fundWidth, frame.size.height});
    _switchButton->setFrame(pf::Rect{frame.size.width - 40, 0, 40, frame.size.height});
    _fundStatusView->setFrame(pf::Rect{10, 0, _fundWidth, v->frame().size.height});
}

// --- Queries -------------------------------------------------------------------------------------

void ZkFundStatusViewCtrller::componentDidDisplay() {
    _cycleCtrl = true;
    // The futures flag or edition wins over the margin flag, so a bar with both set asks the
    // futures counter. A repeated display adds a pending query and does not replace an earlier
    // one.
    if (_futuresAccount || ZkRequirementsConfig::sharedManager()->getAppType() ==
                               ZkRequirementsConfig::kAppTypeFutures)
        futureFundAccountQuery();
    else if (_marginAccount)
        marginFundAccountQuery();
    else
        fundAccountQuery();
}

void ZkFundStatusViewCtrller::componentDidDisappear() {
    _cycleCtrl = false;
    ZkNetworkController::removeNetworkListener(this);
    // With the ids gone, onNetResponse declines a late answer. A round of the slide already under
    // way is not stopped here; its last callback finds _cycleCtrl false and starts no other.
    pending_.clear();
}

void ZkFundStatusViewCtrller::fundAccountQuery() {
    sendQuery<ZkBankCapitalQuery>(Query::Stock);
}

void ZkFundStatusViewCtrller::marginFundAccountQuery() {
    sendQuery<ZkMarginBalanceQuery>(Query::Margin);
}

void ZkFundStatusViewCtrller::futureFundAccountQuery() {
    sendQuery<ZkFutsClientFundQuery>(Query::Futures);
}

template <class Packet>
void ZkFundStatusViewCtrller::sendQuery(Query query) {
    // Without a current account there is nobody to ask about.
    auto model = ZkTradeConfigration::sharedManager()->usermodels();
    if (!model) return;
    auto packet = Packet::init();
    model->setLoginInfoToPacket(*packet);
    packet->setMoneyType(std::string(kMoneyType));
    auto event = ZkNetEvent::initWithPacketObject(packet.get());
    if (!event) return;
    // The event keeps the id the network layer numbered it with: a fixed id could be one that
    // another pending request was given too, and its answer would then be taken for ours.
    const int32_t eventId = event->getEventID();
    // Filed before the send, because the network layer can report back during the send itself and
    // that report must find its entry. Erasing by key after a failed send does nothing if the
    // report has already removed it.
    pending_[eventId] = PendingQuery{query, packet->getSubSystemNo(), packet->getFunctionId()};
    if (!sendRequest_Delegate(event)) pending_.erase(eventId);
}

bool ZkFundStatusViewCtrller::onNetResponse(const std::shared_ptr<ZkNetEvent>& event) {
    if (!event) return false;
    auto it = pending_.find(event->getEventID());
    if (it == pending_.end()) return false;
    // A time-out carries no function id; an answer of another function or counter under this
    // id answers some other request.
    const PendingQuery query = it->second;
    // A mismatch returns before the erase, so the query keeps waiting for its own answer: a reply
    // with function 1508 to an entry holding 405 is declined and the entry stays.
    if (event->getFunctionId() != 0 && event->getFunctionId() != query.functionId) return false;
    if (event->getSubSystemNo() != 0 && event->getSubSystemNo() != query.subSystemNo) return false;
    // The entry was copied, so it stays usable after the erase. A second answer with the same id
    // finds nothing and returns false.
    pending_.erase(it);
    readAnswer(query, event);
    // Runs after the row has taken the answer, failures included, so that the width is compared
    // with what is shown now.
    _loadFundFrameAnimation();
    return true;
}

namespace {

template <class Packet>
std::shared_ptr<Packet> readPacket(const ZkNetEvent& event, std::string* failure) {
    // Read with the envelope, so that a failure it reports counts as one, as does an error_no
    // in the body or a body that does not read.
    auto packet = Packet::initWithEvent(event);
    if (packet->isFailure()) {
        // The fallback text keeps failure from being empty after a failed read; readAnswer relies
        // on that to tell failure from success.
        std::string info = packet->getErrorInfo();
        *failure = info.empty() ? ZkFundStatusViewCtrller::kQueryFailedText : info;
        return nullptr;
    }
    return packet;
}

}  // namespace

void ZkFundStatusViewCtrller::readAnswer(const PendingQuery& query,
                                         const std::shared_ptr<ZkNetEvent>& event) {
    std::string failure;
    // The kind stored at sending chooses the packet type, so changing the margin or futures flag
    // while a query is out does not affect how its answer is read.
    switch (query.query) {
        case Query::Stock:
            if (auto p = readPacket<ZkBankCapitalQuery>(*event, &failure))
                _fundStatusView->updateDataWithPacket_withMoneyType(*p, kMoneyType);
            break;
        case Query::Margin:
            if (auto p = readPacket<ZkMarginBalanceQuery>(*event, &failure))
                _fundStatusView->marginUpdateDataWithPacket_withMoneyType(*p, kMoneyType);
            break;
        case Query::Futures:
            if (auto p = readPacket<ZkFutsClientFundQuery>(*event, &failure))
                _fundStatusView->futureUpdateDataWithPacket_withMoneyType(*p, kMoneyType);
            break;
    }
    if (!failure.empty()) _fundStatusView->showError(failure);
}

// --- Title and lock ------------------------------------------------------------------------------

void ZkFundStatusViewCtrller::setTitle(std::string title) {
    // Stored even while locked, so that setLock(false) can put back the latest title and not the
    // one from before the lock.
    _formerPageTitle = std::move(title);
    if (!_bLocked) _pageTitle->setText(_formerPageTitle);
}

void ZkFundStatusViewCtrller::setLock(bool locked) {
    // Set first, because setTitle and action_lockFundState both read it. Locking then forces the
    // title into view whatever _switchOn was; unlocking from there finds _switchOn false and
    // brings the row back.
    _bLocked = locked;
    if (locked)
        _pageTitle->setText(kLockedTitle);
    else
        setTitle(_formerPageTitle);
    action_lockFundState(nullptr);
}

void ZkFundStatusViewCtrller::action_lockFundState(pf::Control*) {
    auto v = view();
    // The row returns only when it is hidden and the bar is unlocked. While locked, a press falls
    // through to the lines below and leaves the title showing.
    if (!_switchOn && !_bLocked) {
        _switchOn = true;
        _switchButton->setSelected(false);
        v->addSubview(_fundStatusView);
        _pageTitle->removeFromSuperview();
        _loadFundFrameAnimation();
        return;
    }
    _switchOn = false;
    _switchButton->setSelected(true);
    v->addSubview(_pageTitle);
    _fundStatusView->removeFromSuperview();
}

// --- Slide ---------------------------------------------------------------------------------------

void ZkFundStatusViewCtrller::_loadFundFrameAnimation() {
    // A row exactly as wide as _fundWidth already slides, as the test is strict. A narrower one is
    // put back at x = 10, which also clears the mark of a slide that began with wider content.
    if (_fundStatusView->fixWidth() < _fundWidth) {
        _afterEndAnimation();
        return;
    }
    // An answer that arrives in the middle of a round must not restart it; the new width is picked
    // up by the next slide that starts.
    if (_bAnimated) return;
    const double height = view()->frame().size.height;
    if (_fundStatusView->frame().size.width != _fundWidth)
        _fundStatusView->setFrame(pf::Rect{10, 0, _fundWidth, height});
    _bAnimated = true;
    const double width = _fundStatusView->fixWidth();
    // Ends with the row's right edge at _fundWidth: for a row of 900 in a width of 705, x goes
    // from 10 to -195.
    startSlide(kAnimationName, pf::Rect{_fundWidth - width, 0, width, height});
}

void ZkFundStatusViewCtrller::startSlide(const std::string& name, const pf::Rect& to) {
    // The frame change made between begin and commit is what gets animated. The name comes back in
    // the stop callback and tells the slide out from the slide back. The bar must be owned by a
    // shared_ptr, since shared_from_this is used below.
    pf::Animation::beginAnimations(name);
    pf::Animation::setAnimationDuration(kSlideSeconds);
    pf::Animation::setAnimationCurve(pf::AnimationCurve::Linear);
    std::weak_ptr<ZkFundStatusViewCtrller> weak =
        std::static_pointer_cast<ZkFundStatusViewCtrller>(shared_from_this());
    pf::Animation::setAnimationDelegate(weak);
    pf::Animation::setAnimationDidStopCallback(
        [weak](const std::string& id, bool finished, const pf::Value& context) {
            if (auto self = weak.lock())
                self->animationDidStop_finished_context(id, finished, context);
        });
    _fundStatusView->setFrame(to);
    pf::Animation::commitAnimations();
}

void ZkFundStatusViewCtrller::_afterEndAnimation() {
    // Clearing the mark lets _loadFundFrameAnimation start again; the frame below is the starting
    // position of the slide out.
    _bAnimated = false;
    _fundStatusView->setFrame(pf::Rect{10, 0, _fundWidth, view()->frame().size.height});
}

void ZkFundStatusViewCtrller::animationDidStop_finished_context(const std::string& name,
                                                                bool finished, const pf::Value&) {
    // _bAnimated can have been cleared meanwhile by content that fits; the slide out then ends the
    // round below and does not slide back.
    if (name == kAnimationName && finished && _bAnimated) {
        // The slide out is done: the row slides back the same way.
        const double height = view()->frame().size.height;
        startSlide(kAnimationBackName, pf::Rect{10, 0, _fundStatusView->fixWidth(), height});
        return;
    }
    if (name != kAnimationName && name != kAnimationBackName) return;
    // A slide that ends while the bar is hidden, or that something else took over, does not
    // start again; the next display starts a fresh one.
    _afterEndAnimation();
    // Out and back take kSlideSeconds each, so one round lasts 20 seconds before the row is
    // measured again and the next begins.
    if (finished && _cycleCtrl) _loadFundFrameAnimation();
}
