#include "trade/session/ZkFutsBillWidgets.h"

#include "config/ZkConfigration.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextView.h"

ZkFutsBillWidgets::ZkFutsBillWidgets(const std::string& pageText, const pf::Rect& frame)
    : pf::View(frame), pageText_(pageText) {
    build();
}

std::shared_ptr<ZkFutsBillWidgets> ZkFutsBillWidgets::initWithPrams_AndFrame(
    const std::string& pageText, const pf::Rect& frame) {
    return std::make_shared<ZkFutsBillWidgets>(pageText, frame);
}

void ZkFutsBillWidgets::build() {
    const double width = frame().width();
    const double height = frame().height();
    titleLabel_ = pf::Label::withFrame({0, 0, width, 44});
    titleLabel_->setText(kTitle);
    titleLabel_->setTextAlignment(pf::TextAlignment::Center);
    titleLabel_->setFont(ZkConfigration::systemFontOfSize(18));
    titleLabel_->setTextColor(pf::Color::white(1.0));
    titleLabel_->setBackgroundColor(ZkConfigration::uiColorFromString("#1c4576"));
    addSubview(titleLabel_);

    // Plain text: the markup is read, never rendered.
    textView_ = pf::TextView::withFrame({10, 54, width - 20, height - 124});
    textView_->setEditable(false);
    textView_->setFont(ZkConfigration::systemFontOfSize(14));
    textView_->setText(pageText_);
    addSubview(textView_);

    auto button = [&](const char* title, double x, bool confirm) {
        auto b = pf::Button::buttonWithType(pf::ButtonType::Custom);
        b->setFrame({x, height - 60, 200, 40});
        b->setTitle_forState(title, pf::ControlStateNormal);
        b->setTitleColor_forState(pf::Color::black(), pf::ControlStateNormal);
        b->setBackgroundImage_forState(ZkConfigration::getImgFile("trade/btn2"),
                                       pf::ControlStateNormal);
        b->setBackgroundImage_forState(ZkConfigration::getImgFile("trade/btn1"),
                                       pf::ControlStateHighlighted);
        // The buttons live inside the view, so the view outlives their actions.
        b->addTarget_action_forControlEvents(
            [this, confirm](pf::Control&, const pf::TouchEvent*) { tell(confirm); },
            pf::ControlEventTouchUpInside);
        addSubview(b);
        return b;
    };
    confirmButton_ = button(kConfirm, width / 2 - 220, true);
    cancelButton_ = button(kCancel, width / 2 + 20, false);
}

void ZkFutsBillWidgets::tell(bool confirm) {
    auto delegate = delegate_.lock();
    if (!delegate) return;
    if (confirm) {
        delegate->onBillConfirm(*this);
    } else {
        delegate->onBillExit(*this);
    }
}
