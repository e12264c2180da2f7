/*
 * Lays out a row of two labelled date fields and a query button, and checks the chosen range when
 * the button is pressed. initWithFrame places each control from the frame of the one before it,
 * then ties the button to _searchBtnClick. That runs _checkDate, and either shows the message
 * _getAlertInfo gives for the code or passes both days to the delegate. Check and delegate read
 * the same shown text in the same pattern, so the range sent is the range checked.
 */
#include "trade/frame/ZkTradeQueryDateWidgets.h"

#include <cmath>

#include "config/ZkConfigration.h"
#include "platform/base/Text.h"
#include "platform/gfx/Image.h"

std::shared_ptr<pf::Label> ZkTradeQueryDateWidgets::_generateLabel(const pf::Rect& frame,
                                                                   const std::string& text) {
    auto label = std::make_shared<pf::Label>(frame);
    label->setTextColor(ZkConfigration::uiColorFromString("#373737"));
    label->setTextAlignment(pf::TextAlignment::Left);
    label->setFont(ZkConfigration::systemFontOfSize(14));
    label->setBackgroundColor(pf::Color::clear());
    label->setText(text);
    addSubview(label);
    return label;
}

std::shared_ptr<ZkTradeQueryDateWidgets> ZkTradeQueryDateWidgets::initWithFrame(
    const pf::Rect& frame) {
    auto bar = std::make_shared<ZkTradeQueryDateWidgets>(frame);
    auto begin = bar->_generateLabel({20, 5, 60, 30}, "起始日期");
    // The label starts at 20 and is 60 wide, so a field at 60 + 30 = 90 leaves a gap of 10. If the
    // controls keep the frames given here, the end label follows at 310, the end field at 380 and
    // the button at 610.
    const double startX = std::trunc(begin->frame().width() + 30);
    bar->_startDateView = ZkDatePickerView::initWithFrame_beforeToday({startX, 5, 180, 30}, 7);
    bar->addSubview(bar->_startDateView);
    const pf::Rect s = bar->_startDateView->frame();
    auto end = bar->_generateLabel({std::trunc(s.x() + s.width() + 40), 5, 60, 30}, "终止日期");
    const pf::Rect e = end->frame();
    bar->_endDateView =
        ZkDatePickerView::initWithFrame({std::trunc(e.x() + e.width() + 10), 5, 180, 30});
    bar->addSubview(bar->_endDateView);
    const pf::Rect f = bar->_endDateView->frame();
    bar->_searchBtn = pf::Button::buttonWithType(pf::ButtonType::Custom);
    bar->_searchBtn->setBackgroundImage_forState(
        ZkConfigration::getImgFile("trade/search_available_botton"), pf::ControlStateNormal);
    // The button takes the size of the unavailable picture, whichever it shows.
    pf::Size size{60, 24};
    // Without the picture the size stays 60 by 24.
    if (auto image = ZkConfigration::getImgFile("trade/search_unavailable_botton"))
        size = image->size();
    bar->_searchBtn->setFrame({std::trunc(f.x() + f.width() + 50), 8, size.width, size.height});
    // The bar owns the button and the button owns the handler, so a strong pointer in the handler
    // would keep the bar alive for ever.
    std::weak_ptr<ZkTradeQueryDateWidgets> weak = bar;
    bar->_searchBtn->addTarget_action_forControlEvents(
        weak,
        [weak](pf::Control&, const pf::TouchEvent*) {
            if (auto self = weak.lock()) self->_searchBtnClick();
        },
        pf::ControlEventTouchUpInside);
    bar->addSubview(bar->_searchBtn);
    return bar;
}

pf::Rect ZkTradeQueryDateWidgets::tableRect() const {
    // The height gives up 55 above and 10 below, which matches the margin of 10 at the sides.
    return {10, 55, frame().width() - 20, frame().height() - 65};
}

int32_t ZkTradeQueryDateWidgets::_checkDate() const {
    // The days the fields show, at their local midnight: the time of day plays no part, nor a
    // wheel turned and then touched away without being confirmed.
    auto day = [](const ZkDatePickerView& field) {
        return pf::text::parseDate(field.shownDateStringByFormat(kPattern), kPattern);
    };
    const auto begin = day(*_startDateView);
    const auto end = day(*_endDateView);
    if (!begin || !end) return kNoDate;
    // Equal days pass. The span limit is inclusive too: from the 1st to the 31st of a month is
    // exactly 30 days and passes, while one day more gives -2.
    if (*begin > *end) return -1;
    if (*end > *begin + kMaxSpan) return -2;
    return 0;
}

std::string ZkTradeQueryDateWidgets::_getAlertInfo(int32_t code) {
    switch (code) {
        case 0:
            return {};
        case -1:
            return kEndBeforeBegin;
        case -2:
            return kSpanTooLong;
        case -3:
            return kBeforeOpening;
        default:
            // kNoDate has no case of its own, so an empty field shows this message.
            return kUnknown;
    }
}

void ZkTradeQueryDateWidgets::_searchBtnClick() {
    const int32_t code = _checkDate();
    if (code != 0) {
        const std::string text = _getAlertInfo(code);
        if (!text.empty()) ZkConfigration::MessageBox(text);
        return;
    }
    // The delegate is held weakly; once it is gone, a valid range is dropped silently.
    if (auto delegate = _delegate.lock())
        delegate->onQueryButtonClick_endDate(_startDateView->shownDateStringByFormat(kPattern),
                                             _endDateView->shownDateStringByFormat(kPattern));
}
