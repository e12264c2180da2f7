/*
 * Turns configuration texts into scrolling columns of labels for the about, disclaimer and
 * customer service tabs. Each view collects its lines in contentArray_, hands them to layoutLines
 * and uses the returned height as the scroll view's content height. The about view also sends a
 * version request, and the service view adds dial buttons. Those two need a finishing step after
 * construction, since it relies on a shared_ptr owning the view, so they should be made through
 * initWithFrame.
 */
#include "info/ZkHelpViews.h"

#include <cmath>

#include "config/ZkConfigration.h"
#include "config/ZkViewExtensions.h"
#include "net/ZkNetEvent.h"
#include "net/ZkNetworkController.h"
#include "net/ZkOrvoQueryPackets.h"
#include "platform/base/Text.h"
#include "platform/gfx/Graphics.h"
#include "platform/gfx/TextHeight.h"
#include "platform/ui/Application.h"

namespace zkhelp {

namespace {
constexpr double kFontSize = 15;
}

// Measures each line at the usable width, gives it a label of that height and moves the running
// top down by the height plus the style's gap. The gap also follows the last line, so the result
// includes it. Labels are added to whatever the scroll view already holds.
double layoutLines(pf::ScrollView& scroll, const std::vector<std::string>& lines, double viewWidth,
                   const LineStyle& style) {
    const pf::Font font = ZkConfigration::systemFontOfSize(kFontSize);
    const double lineWidth = std::trunc(viewWidth - 20);
    // A view 400 wide gives a line width of 380 and 25 characters a line, so a text of 60 bytes
    // asks for 60 / 25 = 2 lines, or 30 points. The clamp to zero keeps a view narrower than 20
    // points from converting a negative number to size_t, and a count of 0 is caught before the
    // division below.
    const auto perLine = static_cast<size_t>(std::max(0.0, std::floor(lineWidth / kFontSize)));
    double top = 0;
    for (const auto& line : lines) {
        // The allowance counts 15 points a line, less than a line of the font takes: a line of
        // 25 to 49 bytes would measure to nothing, so the text's own height is the least.
        const double allowance = pf::textmetrics::heightLimitForText(
            line, font, lineWidth,
            perLine == 0 ? 0 : kFontSize * static_cast<double>(line.size() / perLine),
            pf::LineBreakMode::WordWrap);
        const pf::Size size = pf::textmetrics::sizeWithFont_constrainedToSize(
            line, font, {lineWidth, allowance}, pf::LineBreakMode::WordWrap);
        auto label = pf::Label::withFrame(
            {10, top, style.labelWidthIsLineWidth ? lineWidth : size.width, size.height});
        label->setFont(font);
        label->setTextColor(pf::Color::black());
        label->setBackgroundColor(pf::Color::clear());
        label->setTextAlignment(pf::TextAlignment::Left);
        label->setNumberOfLines(0);
        label->setLineBreakMode(style.labelBreak);
        label->setUserInteractionEnabled(false);
        label->setText(line);
        scroll.addSubview(label);
        top += size.height + style.gap;
    }
    return top;
}

std::vector<std::string> configLines(const std::string& text) {
    // The separator is the two characters backslash and n as typed in the configuration. A real
    // line feed does not split: kDefaultText has one and stays a single entry with a break inside
    // it.
    return pf::text::split(pf::text::trim(text), "\\n");
}

}  // namespace zkhelp

namespace {

std::string setting(const char* key) {
    // A missing key and an empty value look the same to callers, which is why they test for empty
    // text before using a fallback.
    return ZkConfigration::readConfigTextWithKey(key).value_or("");
}

std::string fill(const char* format, const std::string& value) {
    std::string out = format;
    // Just the first placeholder is replaced, and a format without one comes back unchanged. With
    // the value 1.2, "v%@" becomes "v1.2".
    auto at = out.find("%@");
    if (at != std::string::npos) out.replace(at, 2, value);
    return out;
}

}  // namespace

// ---- About -------------------------------------------------------------------------------------

ZkViewHelpAbout::ZkViewHelpAbout(const pf::Rect& frame) : pf::View(frame) {
    contentView_ = pf::ScrollView::withFrame({0, 0, frame.width() + 20, frame.height()});
    contentView_->setScrollEnabled(true);
    addSubview(contentView_);
    orvoVersionlabel_ = pf::Label::withFrame({});
}

std::shared_ptr<ZkViewHelpAbout> ZkViewHelpAbout::initWithFrame(const pf::Rect& frame) {
    auto view = std::make_shared<ZkViewHelpAbout>(frame);
    // Sent from here and not from the constructor, because weak_from_this yields nothing until
    // make_shared has finished.
    view->sendRequest();
    view->_displayContent();
    return view;
}

ZkViewHelpAbout::~ZkViewHelpAbout() {
    // Takes the view off the listeners before it is gone, so no later answer is directed at it.
    ZkNetworkController::removeNetworkListener(this);
}

void ZkViewHelpAbout::_displayContent() {
    // Emptying the scroll view and the array first lets this run again without stacking a second
    // set of labels on the first.
    removeAllSubviews(*contentView_);
    contentArray_.clear();
    contentArray_.push_back(fill(kFormatClient, setting("sys_clientver")));
    contentArray_.push_back(fill(kFormatProduct, setting("version_client")));
    if (auto about = ZkConfigration::readConfigTextWithKey("about"))
        contentArray_.push_back(*about);
    // The blank entries go through the layout like other lines, so each adds at least the gap of 5
    // to the scrollable height below the text.
    for (int i = 0; i < kEmptyLines; ++i) contentArray_.emplace_back();
    // Must stay the same formula as in layoutLines, so that the content is as wide as its labels:
    // 380 for a frame of 400.
    const double lineWidth = std::trunc(frame().width() - 20);
    const double top = zkhelp::layoutLines(*contentView_, contentArray_, frame().width(),
                                           {pf::LineBreakMode::CharWrap, true, 5});
    contentView_->setContentSize({lineWidth, top});
}

void ZkViewHelpAbout::sendRequest() {
    auto packet = ZkOrvoQueryVersionPacket::init();
    auto event = ZkNetEvent::initWithPacketObject(packet.get());
    versionEventId_ = event->getEventID();
    auto self = std::dynamic_pointer_cast<ZkNetworkListener>(weak_from_this().lock());
    // A view not owned by a shared_ptr has no listener to hand over, so nothing is sent.
    if (self) ZkNetworkController::sendRequest_Delegate(event, self);
}

bool ZkViewHelpAbout::onNetResponse(const std::shared_ptr<ZkNetEvent>& event) {
    if (!event || event->getEventID() != versionEventId_) return false;
    versionEventId_ = -1;
    // A failure is swallowed without a message and the label keeps its text; the answer still
    // counts as handled.
    if (event->getErrorNO() != 0) return true;
    auto answer = ZkOrvoQueryVersionPacket::initWithStream(event->getMessageBody());
    orvoVersionlabel_->setText(answer->getOrvoVersion());
    return true;
}

// ---- Disclaimer --------------------------------------------------------------------------------

ZkViewHelpStatement::ZkViewHelpStatement(const pf::Rect& frame) : pf::View(frame) {
    scrollView_ = pf::ScrollView::withFrame({0, 0, frame.width(), frame.height()});
    scrollView_->setScrollEnabled(true);
    _displayContent();
}

void ZkViewHelpStatement::_displayContent() {
    std::string text = setting("disclaimer");
    if (text.empty()) text = kTextNoData;
    contentArray_ = zkhelp::configLines(text);
    const double top = zkhelp::layoutLines(*scrollView_, contentArray_, frame().width(),
                                           {pf::LineBreakMode::WordWrap, false, 0});
    scrollView_->setContentSize({frame().width(), top});
    // The superview check keeps a repeated call from attaching the scroll view again.
    if (!contentArray_.empty() && !scrollView_->superview()) addSubview(scrollView_);
}

// ---- Customer service --------------------------------------------------------------------------

ZkViewHelpCustomerService::ZkViewHelpCustomerService(const pf::Rect& frame) : pf::View(frame) {
    // Ends at 150, which leaves 10 points before the first dial button at 160.
    scrollView_ = pf::ScrollView::withFrame({0, 0, frame.width() + 20, 150});
    scrollView_->setScrollEnabled(true);
    _displayContent();
}

std::shared_ptr<ZkViewHelpCustomerService> ZkViewHelpCustomerService::initWithFrame(
    const pf::Rect& frame) {
    auto view = std::make_shared<ZkViewHelpCustomerService>(frame);
    // attachActions calls shared_from_this, which throws while the constructor is still running,
    // so it has to follow make_shared.
    view->attachActions();
    return view;
}

void ZkViewHelpCustomerService::_displayContent() {
    std::string text = setting("serveices_help");
    if (text.empty()) text = kDefaultText;
    contentArray_ = zkhelp::configLines(text);
    const double top = zkhelp::layoutLines(*scrollView_, contentArray_, frame().width(),
                                           {pf::LineBreakMode::CharWrap, false, 0});
    scrollView_->setContentSize({frame().width(), top});
    const std::string numbers = setting("sercices_telephone");
    if (!numbers.empty()) {
        int i = 0;
        for (const auto& number : pf::text::split(numbers, ",")) {
            auto button = pf::Button::buttonWithType(pf::ButtonType::Custom);
            // Rows are 40 apart with buttons 30 high: the first number sits at 160, the second at
            // 200. In a frame 317 high the fourth, from 280 to 310, is the last that fits.
            button->setFrame({10, 160.0 + 40.0 * i, 300, 30});
            button->setBackgroundImage_forState(ZkConfigration::getImgFile("telphonebg.png"),
                                                pf::ControlStateNormal);
            button->setTitle_forState(number, pf::ControlStateNormal);
            button->setTitleColor_forState(pf::Color::black(), pf::ControlStateNormal);
            button->setTitleColor_forState(pf::Color::white(1), pf::ControlStateHighlighted);
            addSubview(button);
            telButtons_.push_back(button);
            ++i;
        }
    }
    addSubview(scrollView_);
}

void ZkViewHelpCustomerService::attachActions() {
    // The view owns its buttons, so a strong pointer captured in their actions would form a cycle
    // and keep the view alive for good.
    std::weak_ptr<ZkViewHelpCustomerService> weak =
        std::static_pointer_cast<ZkViewHelpCustomerService>(shared_from_this());
    for (const auto& button : telButtons_) {
        button->addTarget_action_forControlEvents(
            weak,
            [weak](pf::Control& sender, const pf::TouchEvent*) {
                if (auto me = weak.lock()) me->onClickTel(static_cast<pf::Button&>(sender));
            },
            pf::ControlEventTouchUpInside);
    }
}

void ZkViewHelpCustomerService::onClickTel(pf::Button& button) {
    // The normal-state title doubles as the number to dial, so changing how the title is written
    // also changes what is dialled.
    pf::Application::shared().dialNumber(button.titleForState(pf::ControlStateNormal));
}
