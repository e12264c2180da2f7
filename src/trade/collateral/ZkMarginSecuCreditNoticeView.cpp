/*
 * Builds a dark box with a title, seven caption and value rows and two buttons, centred in a view
 * as large as the key window. Creation and building are two steps, and show() then puts the
 * finished view into the window. A press on "确定" goes to the delegate's startSubmit() and then
 * closes the box, while "取消" just closes it. The value labels start empty and have to be filled
 * from outside through the accessors.
 */
#include "trade/collateral/ZkMarginSecuCreditNoticeView.h"

#include "config/ZkConfigration.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"

std::shared_ptr<ZkMarginSecuCreditNoticeView> ZkMarginSecuCreditNoticeView::initWithFrame(
    const pf::Rect&) {
    // The shared_ptr must exist before build() runs, because build() calls shared_from_this() for
    // the button handlers.
    auto view = std::make_shared<ZkMarginSecuCreditNoticeView>();
    view->build();
    return view;
}

void ZkMarginSecuCreditNoticeView::build() {
    auto window = pf::Application::shared().keyWindow();
    const pf::Rect frame = window ? window->frame() : pf::Rect{};
    setFrame(frame);
    setUserInteractionEnabled(true);
    setAlpha(0.8);
    // Centres the 280 by 250 box: in a 1024 by 768 window its origin is (372, 259). Without a
    // window the frame is zero and the origin becomes (-140, -125).
    _backgroundView = pf::View::withFrame(
        {(frame.size.width - 280) / 2, (frame.size.height - 250) / 2, 280, 250});
    _backgroundView->setBackgroundColor(pf::Color::black());
    _backgroundView->layer().cornerRadius = 10;
    _backgroundView->layer().masksToBounds = true;
    _backgroundView->setClipsToBounds(true);
    addSubview(_backgroundView);

    _titleLabel = pf::Label::withFrame({0, 5, 280, 30});
    _titleLabel->setText("确认信息");
    _titleLabel->setFont(pf::Font::boldSystemFontOfSize(20));
    _titleLabel->setTextColor(pf::Color::white(1.0));
    _titleLabel->setBackgroundColor(pf::Color::clear());
    _titleLabel->setTextAlignment(pf::TextAlignment::Center);
    _backgroundView->addSubview(_titleLabel);

    auto label = [&](const pf::Rect& at, const std::string& text, pf::TextAlignment alignment) {
        auto l = pf::Label::withFrame(at);
        l->setText(text);
        l->setFont(pf::Font::systemFontOfSize(14));
        l->setTextColor(pf::Color::white(1.0));
        l->setBackgroundColor(pf::Color::clear());
        l->setTextAlignment(alignment);
        _backgroundView->addSubview(l);
        return l;
    };
    // A row points at the two label members it fills, so the loop below can create a label and
    // store it in its member in one step.
    struct Row {
        const char* caption;
        std::shared_ptr<pf::Label>* title;
        std::shared_ptr<pf::Label>* value;
    };
    const Row rows[] = {{"证券代码", &_stockCodeTitle, &_stockCodeLabel},
                        {"证券名称", &_stockNameTitle, &_stockNameLabel},
                        {"股票数量", &_stockCountTitle, &_stockCountLabel},
                        {"普通股东", &_fundAccountTitle, &_fundAccountLabel},
                        {"普通席位", &_seatNOTitle, &_seatNOLabel},
                        {"信用股东", &_creditFundAccountTitle, &_creditFundAccountLabel},
                        {"信用席位", &_creditSeatNOTitle, &_creditSeatNOLabel}};
    // Rows are 25 apart and 20 high: the first starts at 35, the seventh at 185 and ends at 205,
    // just above the buttons at 210. An eighth row would run into them.
    double top = 35;
    for (const Row& row : rows) {
        *row.title = label({10, top, 100, 20}, row.caption, pf::TextAlignment::Right);
        *row.value = label({120, top, 150, 20}, "", pf::TextAlignment::Left);
        top += 25;
    }

    // The view owns the buttons and the buttons own their handlers, so a strong pointer here would
    // form a cycle and the view would never be freed.
    std::weak_ptr<ZkMarginSecuCreditNoticeView> weak =
        std::static_pointer_cast<ZkMarginSecuCreditNoticeView>(shared_from_this());
    auto button = [&](const char* title, double left,
                      void (ZkMarginSecuCreditNoticeView::*action)()) {
        auto b = pf::Button::buttonWithType(pf::ButtonType::Custom);
        b->setFrame({left, 210, 127, 25});
        b->setTitle_forState(title, pf::ControlStateNormal);
        b->setTitleColor_forState(pf::Color::white(1.0), pf::ControlStateNormal);
        b->setBackgroundImage_forState(ZkConfigration::getImgFile("trade_btn_bg"),
                                       pf::ControlStateNormal);
        b->setBackgroundImage_forState(ZkConfigration::getImgFile("trade_btn_bg_high"),
                                       pf::ControlStateHighlighted);
        b->titleLabel()->setFont(ZkConfigration::systemFontOfSize(14));
        b->addTarget_action_forControlEvents(
            weak,
            [weak, action](pf::Control&, const pf::TouchEvent*) {
                if (auto view = weak.lock()) ((*view).*action)();
            },
            pf::ControlEventTouchUpInside);
        _backgroundView->addSubview(b);
        return b;
    };
    // Two buttons 127 wide at 10 and 143 leave 10 on either side of the 280 wide box and 6 between
    // them.
    _confirmButton = button("确定", 10, &ZkMarginSecuCreditNoticeView::confirmButtonPressed);
    _cancelButton = button("取消", 143, &ZkMarginSecuCreditNoticeView::cancelButtonPressed);
}

void ZkMarginSecuCreditNoticeView::show() {
    auto window = pf::Application::shared().keyWindow();
    if (!window) return;
    window->addSubview(std::static_pointer_cast<pf::View>(shared_from_this()));
}

void ZkMarginSecuCreditNoticeView::hide() {
    // The test makes a second hide(), or one before show(), do nothing.
    if (superview()) removeFromSuperview();
}

void ZkMarginSecuCreditNoticeView::confirmButtonPressed() {
    // Keep the view alive while its delegate runs and it takes itself off screen.
    auto self = shared_from_this();
    // The delegate is held weakly; if it is gone, the press still closes the box. It runs before
    // hide(), so the box is still on screen during startSubmit().
    if (auto delegate = _delegate.lock()) delegate->startSubmit();
    hide();
}
