#include "quotelist/ZkTableHeaderTitleView.h"

#include <algorithm>
#include <cmath>

#include "config/ZkConfigration.h"
#include "platform/gfx/Graphics.h"
#include "platform/ui/FontFloor.h"

namespace {

std::shared_ptr<pf::ImageView> arrow(const std::shared_ptr<pf::Image>& image) {
    auto view = pf::ImageView::withImage(image);
    view->setHidden(true);
    return view;
}

constexpr double kWidestCaption = 90;
// The header row a caption stands in, the underline's 3 points included.
constexpr double kCaptionRowHeight = 36;

}  // namespace

ZkTableHeaderTitleView::ZkTableHeaderTitleView(const pf::Rect& frame)
    : pf::Button(pf::ButtonType::Custom) {
    pf::Button::setFrame(frame);
    setBackgroundColor(pf::Color::clear());
    captionLabel_ = pf::Label::withFrame({});
    captionLabel_->setBackgroundColor(pf::Color::clear());
    captionLabel_->setTextAlignment(pf::TextAlignment::Center);
    // A list's full caption ("大连期货-大商所期货") is wider than the 90 points it may take: it
    // shrinks to stay whole (calcContentSize).
    captionLabel_->setAdjustsFontSizeToFitWidth(true);
    ascImageView_ = arrow(ZkConfigration::getImgFile("headview_sort_asc.png"));
    descImageView_ = arrow(ZkConfigration::getImgFile("headview_sort_desc.png"));
    normalColor_ = pf::Color::white(1);
    ascColor_ = ZkConfigration::uiColorFromString("#f9e775");
    descColor_ = ZkConfigration::uiColorFromString("#f9e775");
    setEnabled(false);
    addSubview(captionLabel_);
    addSubview(ascImageView_);
    addSubview(descImageView_);
    setSortState(0);
    setFontSize(14);
}

std::shared_ptr<ZkTableHeaderTitleView> ZkTableHeaderTitleView::initWithFrame(
    const pf::Rect& frame) {
    return std::make_shared<ZkTableHeaderTitleView>(frame);
}

std::shared_ptr<ZkTableHeaderTitleView> ZkTableHeaderTitleView::initWithFrame_title_enable(
    const pf::Rect& frame, const std::string& title, bool enable) {
    auto view = initWithFrame(frame);
    view->setTitle(title);
    view->setMiniTitle(title);
    view->setEnabled(enable);
    return view;
}

std::shared_ptr<ZkTableHeaderTitleView>
ZkTableHeaderTitleView::initWithFrame_title_miniTitle_enable(const pf::Rect& frame,
                                                             const std::string& title,
                                                             const std::string& miniTitle,
                                                             bool enable) {
    auto view = initWithFrame_title_enable(frame, title, enable);
    if (!miniTitle.empty()) view->setMiniTitle(miniTitle);
    return view;
}

std::vector<std::string> ZkTableHeaderTitleView::accessibleTexts() const {
    return {captionLabel_->text()};
}

void ZkTableHeaderTitleView::setTitle(const std::string& title) {
    captionLabel_->setText(title);
}

void ZkTableHeaderTitleView::setFontSize(double size) {
    fontSize_ = size;
    captionLabel_->setFont(ZkConfigration::systemFontOfSize(size));
}

const pf::Color& ZkTableHeaderTitleView::colorOfState() const {
    switch (sortState_) {
        case 1:
            return ascColor_;
        case 2:
            return descColor_;
        default:
            return normalColor_;
    }
}

void ZkTableHeaderTitleView::setSortState(int32_t state) {
    // A list reloaded with the same order leaves its headers as they are.
    const bool changed = pf::assignIfChanged(sortState_, state);
    if (state < 0 || state > 2) return;
    captionLabel_->setTextColor(colorOfState());
    ascImageView_->setHidden(state != 1);
    descImageView_->setHidden(state != 2);
    if (changed) setNeedsDisplay();
}

pf::Size ZkTableHeaderTitleView::calcContentSize() {
    const std::string& text = captionLabel_->text();
    const pf::Font base = ZkConfigration::systemFontOfSize(fontSize_);
    pf::Font font = base;
    pf::Size t = pf::textmetrics::sizeWithFont(text, base);
    int lines = 1;
    // Wider than its room, a caption shrinks on its line as it is drawn; one still too wide at the
    // legible floor (a long market and a long ranking) takes two lines instead, at the largest size
    // at which both fit the room and the header row, so that it stays whole.
    const double floor = std::min(fontSize_, pf::kDefaultMinimumFontSize);
    if (pf::textmetrics::sizeWithFont(text, base.withSize(floor)).width > kWidestCaption) {
        for (double size = fontSize_; size >= floor; size -= 0.5) {
            const pf::Font smaller = base.withSize(size);
            const pf::Size wrapped = pf::textmetrics::sizeWithFont_constrainedToSize(
                text, smaller, {kWidestCaption, 0}, pf::LineBreakMode::WordWrap);
            if (wrapped.height <= 2 * smaller.lineHeight() + 0.01 &&
                wrapped.height + 3 <= kCaptionRowHeight) {
                font = smaller;
                t = wrapped;
                lines = 2;
                break;
            }
        }
    }
    captionLabel_->setFont(font);
    captionLabel_->setNumberOfLines(lines);
    captionLabel_->setLineBreakMode(lines == 1 ? pf::LineBreakMode::TruncateTail
                                               : pf::LineBreakMode::WordWrap);
    const pf::Size a = ascImageView_->image() ? ascImageView_->image()->size() : pf::Size{};
    // The measure is a fraction over whole points where Latin letters are mixed in ("当日DDX"):
    // rounded down, the caption would be cut by its last letter.
    const double shown = std::min(std::ceil(t.width), kWidestCaption);
    // Two lines keep their whole height: the label draws only lines that fit it.
    captionLabel_->setFrame({0, 0, shown, lines == 1 ? std::trunc(t.height) : std::ceil(t.height)});
    const double width = shown + 4 + a.width;
    const double height = std::max(t.height + 3, a.height + 4);
    const pf::Rect arrowFrame{shown + 2, (height - a.height) / 2, a.width, a.height};
    ascImageView_->setFrame(arrowFrame);
    descImageView_->setFrame(arrowFrame);
    return {std::trunc(width), std::trunc(height)};
}

void ZkTableHeaderTitleView::drawRect(pf::Graphics& g, const pf::Rect& rect) {
    if (!isEnabled()) {
        pf::Button::drawRect(g, rect);
        return;
    }
    const pf::Size t = pf::textmetrics::sizeWithFont(captionLabel_->text(), captionLabel_->font());
    g.setStrokeColor(colorOfState());
    g.setLineWidth(1);
    g.beginPath();
    g.moveTo({0, t.height + 2});
    g.addLineTo({t.width, t.height + 2});
    g.strokePath();
}

ZkLeftTableHeaderTitleView::ZkLeftTableHeaderTitleView(const pf::Rect& frame)
    : pf::Button(pf::ButtonType::Custom) {
    pf::Button::setFrame(frame);
    captionLabel_ = pf::Label::withFrame({});
    captionLabel_->setBackgroundColor(pf::Color::clear());
    captionLabel_->setTextAlignment(pf::TextAlignment::Center);
    captionLabel_->setTextColor(pf::Color::white(1));
    // A long caption (a market and a ranking) shrinks rather than lose its end.
    captionLabel_->setAdjustsFontSizeToFitWidth(true);
    addSubview(captionLabel_);
    ascImageView_ = arrow(ZkConfigration::getImgFile("headview_sort_asc.png"));
    descImageView_ = arrow(ZkConfigration::getImgFile("headview_sort_desc.png"));
    setFontSize(20);
    setEnabled(false);
    setBackgroundColor(pf::Color::clear());
}

std::vector<std::string> ZkLeftTableHeaderTitleView::accessibleTexts() const {
    return {captionLabel_->text()};
}

void ZkLeftTableHeaderTitleView::setTitle(const std::string& title) {
    if (title == captionLabel_->text()) return;
    captionLabel_->setText(title);
    setNeedsLayout();
}

void ZkLeftTableHeaderTitleView::setFontSize(double size) {
    _fontSize = size;
    captionLabel_->setFont(ZkConfigration::systemFontOfSize(size));
}

void ZkLeftTableHeaderTitleView::setSortState(int32_t state) {
    sortState_ = state;
    if (state < 0 || state > 2) return;
    ascImageView_->setHidden(state != 1);
    descImageView_->setHidden(state != 2);
}

void ZkLeftTableHeaderTitleView::layoutSubviews() {
    pf::Button::layoutSubviews();
    const pf::Size measured = pf::textmetrics::sizeWithFont(
        captionLabel_->text(), ZkConfigration::systemFontOfSize(_fontSize));
    captionLabel_->setFont(ZkConfigration::systemFontOfSize(measured.width < 130 ? 20 : 12));
    const double height =
        pf::textmetrics::sizeWithFont(captionLabel_->text(), captionLabel_->font()).height;
    captionLabel_->setFrame({0, 6, 130, height});
}
