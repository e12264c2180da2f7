/*
 * Tells the user something in two ways that share no state: an alert that a timer closes, and a
 * panel laid over the root controller's view. The panel is tracked through one weak pointer, which
 * showNotice fills, shownNotice checks and onCloseWidget clears, so a second showNotice hands back
 * the panel already up, with the title and text it then has. The panel's parts are built once in
 * setUp, and the title and text accessors go straight to those parts, so they need a panel that
 * came from initWithFrame.
 */
#include "widgets/ZkNoticeWidget.h"

#include "config/ZkConfigration.h"
#include "frame/ZkNavigationBar.h"
#include "frame/ZkViewController.h"

namespace {

// The panel on screen. Its superview owns it; this only remembers it.
std::weak_ptr<ZkNoticeWidget>& shownPanel() {
    // Made at the first call and the same for every caller. Being weak, it reads as none once the
    // panel has been destroyed along with its superview.
    static std::weak_ptr<ZkNoticeWidget> panel;
    return panel;
}

constexpr double kCloseWidth = 49;
constexpr double kCloseHeight = 31;

}  // namespace

void ZkNoticeWidget::toastWithTitle_message_delegate(
    const std::string& title, const std::string& message,
    std::weak_ptr<pf::AlertViewDelegate> delegate) {
    auto alert = pf::AlertView::initWithTitle_message_delegate_cancelButtonTitle_otherButtonTitles(
        title, message, std::move(delegate), "", {});
    alert->show();
    // The timer carries the alert until it closes it.
    pf::Timer::scheduled(
        kToastDuration, false, [](pf::Timer& timer) { onToastTimer(timer); },
        pf::Value(std::static_pointer_cast<pf::Object>(alert)));
}

void ZkNoticeWidget::onToastTimer(pf::Timer& timer) {
    if (auto alert = timer.userInfo().asObjectOf<pf::AlertView>()) {
        alert->dismissWithClickedButtonIndex_animated(0, true);
    }
}

std::shared_ptr<ZkNoticeWidget> ZkNoticeWidget::shownNotice() {
    auto panel = shownPanel().lock();
    // A panel taken off the screen some other way counts as closed.
    if (panel && !panel->superview()) {
        shownPanel().reset();
        return nullptr;
    }
    return panel;
}

std::shared_ptr<ZkNoticeWidget> ZkNoticeWidget::showNotice() {
    if (auto panel = shownNotice()) return panel;
    auto panel = initWithFrame({0, 0, kWidth, kHeight});
    auto root = ZkViewController::sharedManager()->view();
    root->addSubview(panel);
    root->bringSubviewToFront(panel.get());
    // Remembered only once it has a superview, since shownNotice takes a panel without one as
    // closed. The view tree keeps the panel alive after the caller drops the returned pointer.
    shownPanel() = panel;
    return panel;
}

ZkNoticeWidget::ZkNoticeWidget(const pf::Rect& frame) : pf::View(frame) {}

std::shared_ptr<ZkNoticeWidget> ZkNoticeWidget::initWithFrame(const pf::Rect& frame) {
    // Two steps, because setUp takes weak_from_this, which is still empty while the constructor
    // runs.
    auto panel = std::make_shared<ZkNoticeWidget>(frame);
    panel->setUp();
    return panel;
}

void ZkNoticeWidget::setUp() {
    // The background fills the panel.
    background_ = std::make_shared<pf::ImageView>(pf::Rect({0, 0}, frame().size));
    background_->setImage(ZkConfigration::getImgFile("message_bgd.png"));
    addSubview(background_);

    // The bar and the label are sized by the constants and not by the frame, so a panel made with
    // another size changes only its background.
    titleBar_ = ZkNavigationBar::initWithFrame({0, 0, kWidth, kBarHeight});
    _navItem = pf::NavigationItem::withTitle(kDefaultTitle);

    closeButton_ = pf::Button::buttonWithType(pf::ButtonType::Custom);
    closeButton_->setFrame({0, 0, kCloseWidth, kCloseHeight});
    closeButton_->setTitle_forState(kCloseTitle, pf::ControlStateNormal);
    closeButton_->setBackgroundImage_forState(ZkConfigration::getImgFile("home_title_close.png"),
                                              pf::ControlStateNormal);
    closeButton_->setBackgroundImage_forState(
        ZkConfigration::getImgFile("home_title_close_selected.png"), pf::ControlStateHighlighted);
    // The panel holds the button and the button holds this action, so a strong pointer here would
    // keep both alive for good.
    std::weak_ptr<pf::Object> weak = weak_from_this();
    closeButton_->addTarget_action_forControlEvents(
        weak,
        [weak](pf::Control& sender, const pf::TouchEvent*) {
            if (auto self = std::static_pointer_cast<ZkNoticeWidget>(weak.lock())) {
                self->onCloseWidget(&sender);
            }
        },
        pf::ControlEventTouchUpInside);
    _navItem->setRightBarButtonItem(pf::BarButtonItem::withCustomView(closeButton_));
    titleBar_->pushNavigationItem_animated(_navItem, false);
    addSubview(titleBar_);

    // Takes what the bar leaves: from y 44 down, 180 - 44 = 136 high.
    _label = std::make_shared<pf::Label>(pf::Rect(0, kBarHeight, kWidth, kHeight - kBarHeight));
    _label->setNumberOfLines(0);
    _label->setTextColor(pf::Color::white(1));
    _label->setBackgroundColor(pf::Color::clear());
    _label->setOpaque(false);
    addSubview(_label);
}

std::string ZkNoticeWidget::title() const {
    return _navItem->title();
}

void ZkNoticeWidget::setTitle(const std::string& title) {
    _navItem->setTitle(title);
}

std::string ZkNoticeWidget::noticeText() const {
    return _label->text();
}

void ZkNoticeWidget::setNoticeText(const std::string& text) {
    _label->setText(text);
}

void ZkNoticeWidget::onCloseWidget(pf::Control*) {
    // The superview may hold the last strong pointer, so the panel keeps itself alive until the
    // check below has run.
    auto keep = shared_from_this();
    removeFromSuperview();
    // Forgets the panel only if it is the remembered one; closing a panel made directly with
    // initWithFrame leaves the shown one in place.
    if (shownPanel().lock().get() == this) shownPanel().reset();
}
