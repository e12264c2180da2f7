/*
 * Shows one article's text in a scrolling area, changes its font size by two buttons or a pinch,
 * and can show the same text as an HTML page instead. A record comes in through copyRecord, which
 * stores its fields and calls reloadContentView to fill the labels and arrange them by type_.
 * Buttons and pinch steps meet in applyFontSize, which sets contentFontSize_ and has layoutText
 * measure the text again. The text label exists only between a reload with content and a switch to
 * the web form, so its users look it up and must cope with none.
 */
#include "info/ZkInformationDetailWidget.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "config/ZkConfigration.h"
#include "info/ZkInfoTitleModel.h"
#include "platform/base/Text.h"
#include "platform/gfx/Graphics.h"

namespace {

pf::Color colour(const char* text) {
    return ZkConfigration::uiColorFromString(text);
}

}  // namespace

// --- ZkContentScrollView ---------------------------------------------------------------------

std::optional<double> ZkContentScrollView::squaredDistance(const pf::TouchSet& touches,
                                                           const pf::TouchEvent& event) const {
    // A finger that rests while the other moves is not in the moved set; the gesture still has
    // two fingers.
    const pf::TouchSet& set = touches.size() == 2 ? touches : event.allTouches;
    // Anything but two present fingers gives no distance, and the callers then leave lastDistance_
    // alone.
    if (set.size() != 2 || !set[0] || !set[1]) return std::nullopt;
    pf::Point a = set[0]->locationInView(this);
    pf::Point b = set[1]->locationInView(this);
    double dx = a.x - b.x, dy = a.y - b.y;
    // The square is kept without taking a root: fingers 3 apart across and 4 down give 25.
    // lastDistance_ and kPinchStep are squares too and must stay so.
    return dx * dx + dy * dy;
}

void ZkContentScrollView::touchesBegan(const pf::TouchSet& touches, const pf::TouchEvent& event) {
    pf::ScrollView::touchesBegan(touches, event);
    // The starting distance is the baseline for the first step. A one-finger touch does not change
    // it.
    if (auto d = squaredDistance(touches, event)) lastDistance_ = static_cast<float>(*d);
}

void ZkContentScrollView::touchesMoved(const pf::TouchSet& touches, const pf::TouchEvent& event) {
    pf::ScrollView::touchesMoved(touches, event);
    auto d = squaredDistance(touches, event);
    // Because squares are compared, the movement needed shrinks as the fingers spread: from 100 to
    // 101 points is 10201 - 10000 = 201 and makes a step, while from 10 to 11 is only 21 and does
    // not.
    if (!d || std::fabs(*d - lastDistance_) <= kPinchStep) return;
    if (auto listener = buttonDelegate_.lock()) {
        if (*d > lastDistance_) {
            listener->getEnlargeButton(1);
        } else {
            listener->getReduceButton(1);
        }
    }
    // The baseline moves only when a step was made, so slow movements add up until they pass the
    // threshold. It also moves when there is no listener.
    lastDistance_ = static_cast<float>(*d);
}

void ZkContentScrollView::touchesEnded(const pf::TouchSet& touches, const pf::TouchEvent& event) {
    pf::ScrollView::touchesEnded(touches, event);
    auto d = squaredDistance(touches, event);
    // The end of a pinch reports what is left since the last step, however small. The new value is
    // cast to float first because the stored one was rounded that way, so an unchanged distance
    // compares equal.
    if (!d || static_cast<float>(*d) == lastDistance_) return;
    if (auto listener = buttonDelegate_.lock()) {
        if (*d > lastDistance_) {
            listener->getEnlargeButton(1);
        } else {
            listener->getReduceButton(2);
        }
    }
    lastDistance_ = static_cast<float>(*d);
}

// --- ZkInformationDetailWidget ---------------------------------------------------------------

ZkInformationDetailWidget::ZkInformationDetailWidget(const pf::Rect& frame) : pf::View(frame) {}

std::shared_ptr<ZkInformationDetailWidget> ZkInformationDetailWidget::initWithFrame(
    const pf::Rect& frame) {
    auto view = std::make_shared<ZkInformationDetailWidget>(frame);
    // build uses shared_from_this, so it runs after make_shared has taken ownership. The other
    // methods use the subviews it creates without testing them.
    view->build();
    return view;
}

void ZkInformationDetailWidget::build() {
    const double W = frame().width(), H = frame().height();
    // The button actions capture this weak pointer. A strong one would make a cycle, as the view
    // owns the buttons and the buttons their actions, and the view would never be freed.
    std::weak_ptr<ZkInformationDetailWidget> weak =
        std::static_pointer_cast<ZkInformationDetailWidget>(shared_from_this());

    sourceLabel_ = pf::Label::withFrame({20, 10, 150, 20});
    sourceLabel_->setHidden(true);
    addSubview(sourceLabel_);

    dateLabel_ = pf::Label::withFrame({W - 100, 10, 100, 20});
    dateLabel_->setFont(ZkConfigration::systemFontOfSize(12));
    dateLabel_->setTextColor(colour("#595959"));
    dateLabel_->setBackgroundColor(pf::Color::clear());
    dateLabel_->setHidden(true);
    addSubview(dateLabel_);

    contentScrollView_ = std::make_shared<ZkContentScrollView>(pf::Rect{10, 40, W - 20, H - 100});
    contentScrollView_->setScrollEnabled(true);
    contentScrollView_->setButtonDelegate(std::static_pointer_cast<getButtonDelegate>(weak.lock()));
    addSubview(contentScrollView_);

    bkEnlargeOrReduceView_ = pf::ImageView::withFrame({17, H - 50, 564, 39});
    bkEnlargeOrReduceView_->setImage(ZkConfigration::getImgFile("zixun_page_bgd"));
    bkEnlargeOrReduceView_->setHidden(true);
    addSubview(bkEnlargeOrReduceView_);

    const pf::Rect bar = bkEnlargeOrReduceView_->frame();
    // Makes one hidden 30 by 30 button, 5 below the top edge of the bar. The buttons are children
    // of this view and not of the bar, so they must be moved, shown and hidden along with it.
    auto makeButton = [&](double x, void (ZkInformationDetailWidget::*action)()) {
        auto button = pf::Button::buttonWithType(pf::ButtonType::Custom);
        button->setFrame({x, bar.minY() + 5, 30, 30});
        button->setBackgroundColor(pf::Color::clear());
        button->setHidden(true);
        button->addTarget_action_forControlEvents(
            weak,
            [weak, action](pf::Control&, const pf::TouchEvent*) {
                if (auto me = weak.lock()) ((*me).*action)();
            },
            pf::ControlEventTouchUpInside);
        addSubview(button);
        return button;
    };
    // With the bar 564 wide, the buttons start at x 464 and 524.
    btnEnlargeFont_ = makeButton(bar.width() - 100, &ZkInformationDetailWidget::EnlargeBtnTouched);
    btnEnlargeFont_->setIdentifier("enlargefont");
    btnReduceFont_ = makeButton(bar.width() - 40, &ZkInformationDetailWidget::DeduceBtnTouched);
    btnReduceFont_->setIdentifier("reducefont");

    webView_ = std::make_shared<pf::WebView>();
    // The view answers no navigation question of the web view, so it needs no delegate.
    webView_->setBackgroundColor(pf::Color::clear());
    webView_->setOpaque(false);
    addSubview(webView_);

    contentFontSize_ = kFirstFontSize;
    // Needs both buttons to exist. The first size, 16, lies between the limits, so both get their
    // active images.
    changeButtonBackground();
}

std::shared_ptr<pf::Label> ZkInformationDetailWidget::txtContent() const {
    // Looked up by tag and not stored, so it turns to none by itself once reloadWebContentView has
    // removed the label.
    return std::dynamic_pointer_cast<pf::Label>(contentScrollView_->viewWithTag(kTextTag));
}

// Takes the article out of the dictionary and redraws. With `whole` false the serial number, date,
// title and source keep their former values. Without a usable record all fields stay as they are,
// but the view is still redrawn.
void ZkInformationDetailWidget::copyRecord(const pf::Value::Dictionary& dictionary, bool whole) {
    auto it = dictionary.find("pageData");
    auto record = it == dictionary.end() ? nullptr : it->second.asObjectOf<ZkDetailPageData>();
    if (record) {
        if (whole) {
            serialNO_ = record->serialNO();
            date_ = record->date();
            contentTitle_ = record->title();
            source_ = record->source();
        }
        content_ = record->content();
        type_ = record->type();
    }
    // These steps undo reloadWebContentView, which hides the text area, takes away its pinch
    // listener and shows the web view.
    contentScrollView_->setHidden(false);
    contentScrollView_->setButtonDelegate(std::static_pointer_cast<getButtonDelegate>(
        std::static_pointer_cast<ZkInformationDetailWidget>(shared_from_this())));
    webView_->setHidden(true);
    reloadContentView();
}

void ZkInformationDetailWidget::SetDetailPageConent(const pf::Value::Dictionary& dictionary) {
    copyRecord(dictionary, true);
}

void ZkInformationDetailWidget::SetF10DetailPageConent(const pf::Value::Dictionary& dictionary) {
    copyRecord(dictionary, false);
}

void ZkInformationDetailWidget::CleanDetailPageContent() {
    serialNO_.clear();
    date_.clear();
    contentTitle_.clear();
    // An empty text, unlike none, passes through the whole of reloadContentView, so the source,
    // date and title labels can be refreshed as well. type_ is kept, and with it the layout.
    content_ = std::string();
    source_.clear();
    reloadContentView();
}

void ZkInformationDetailWidget::CleanF10DetailPageConent() {
    // With none, reloadContentView empties the text label and returns, leaving everything else on
    // screen as it was.
    content_.reset();
    reloadContentView();
}

// Fits the label and the scroll range to the text at the current font size. Without a label it
// does nothing; contentFontSize_ is still kept and is used when the next reload makes one.
void ZkInformationDetailWidget::layoutText() {
    auto label = txtContent();
    if (!label) return;
    const double w = frame().width() - 40;
    pf::Font font = pf::Font::fontWithName_size(kTextFont, contentFontSize_);
    label->setFont(font);
    // Measures content_ and not the label's text, so the label must be given the same text. The
    // height limit of 10000 also bounds the scroll range.
    pf::Size size = pf::textmetrics::sizeWithFont_constrainedToSize(
        content_.value_or(""), font, {w, 10000}, pf::LineBreakMode::WordWrap);
    // Rounded up so that a fraction of a point does not cut the last line. In a view 400 wide, a
    // measured height of 512.3 gives a label of 360 by 513 and, with the date label at y 10, a
    // scroll height of 553.
    const double h = std::ceil(size.height);
    label->setFrame({10, 0, w, h});
    contentScrollView_->setContentSize({w, dateLabel_->frame().minY() + h + 30});
}

void ZkInformationDetailWidget::reloadContentView() {
    auto label = txtContent();
    if (!content_) {
        if (label) label->setText("");
        return;
    }
    // An empty source gives an empty label without the prefix; the information-centre layout tests
    // for that to decide where the text starts.
    sourceLabel_->setText(source_.empty() ? std::string() : kSourceFormat + source_);
    sourceLabel_->setFont(pf::Font::fontWithName_size(kTextFont, 12));
    sourceLabel_->setTextColor(colour("#595959"));
    sourceLabel_->setBackgroundColor(pf::Color::clear());
    sourceLabel_->setHidden(false);
    if (contentFontSize_ <= 0) contentFontSize_ = 18;
    // The label is made on the first reload with content and reused afterwards. Its frame is left
    // empty because layoutText sets it below.
    if (!label) {
        label = pf::Label::withFrame({});
        label->setUserInteractionEnabled(false);
        label->setTextColor(pf::Color::black());
        label->setLineBreakMode(pf::LineBreakMode::CharWrap);
        label->setBackgroundColor(pf::Color::clear());
        label->setNumberOfLines(0);
        label->setTextAlignment(pf::TextAlignment::Left);
        label->setTag(kTextTag);
        label->setIdentifier("articletext");
        contentScrollView_->addSubview(label);
    }
    label->setText(*content_);
    layoutText();

    const double W = frame().width(), H = frame().height();
    auto showBar = [&] {
        bkEnlargeOrReduceView_->setHidden(false);
        btnEnlargeFont_->setHidden(false);
        btnReduceFont_->setHidden(false);
    };
    switch (type_) {
        case ZkDetailPageData::kTypeArticlePage:
            dateLabel_->setText(date_);
            sourceLabel_->setHidden(false);
            dateLabel_->setHidden(false);
            // The title label is created by the information-centre case, so it may not exist yet.
            if (titleLabel_) titleLabel_->setHidden(false);
            showBar();
            break;
        case ZkDetailPageData::kTypeInformationCentre: {
            // The title bar and its label are made together on first use, so testing one covers
            // both. The frames below are set on each reload, as the view may have changed its
            // width since.
            if (!bkImageview_top_) {
                bkImageview_top_ = pf::ImageView::withFrame({0, 0, W, 55});
                bkImageview_top_->setImage(ZkConfigration::getImgFile("tc_top_bgd"));
                addSubview(bkImageview_top_);
                titleLabel_ = pf::Label::withFrame({0, 15, W, 30});
                titleLabel_->setTextAlignment(pf::TextAlignment::Center);
                titleLabel_->setFont(ZkConfigration::systemFontOfSize(18));
                titleLabel_->setTextColor(colour("#595959"));
                titleLabel_->setBackgroundColor(pf::Color::clear());
                titleLabel_->setIdentifier("articletitle");
                bkImageview_top_->addSubview(titleLabel_);
            }
            bkImageview_top_->setFrame({0, 0, W, 55});
            titleLabel_->setFrame({0, 15, W, 30});
            titleLabel_->setText(contentTitle_);
            // The text starts right under the title bar, or 20 lower when a source line has to fit
            // in between.
            double start = 70;
            if (!sourceLabel_->text().empty()) {
                sourceLabel_->setFrame({20, 60, 100, 20});
                start = 90;
            } else {
                sourceLabel_->setFrame({});
            }
            // The area ends at H - 130 when it starts at 70 and at H - 110 when it starts at 90,
            // in both cases above the bar at H - 100.
            contentScrollView_->setFrame({10, start, W - 20, H - 200});
            // Centres the bar on a whole coordinate: in a view 801 wide, 237 / 2 = 118.5 becomes
            // 118.
            bkEnlargeOrReduceView_->setFrame({std::trunc((W - 564) / 2), H - 100, 564, 39});
            const pf::Rect bar = bkEnlargeOrReduceView_->frame();
            btnEnlargeFont_->setFrame({bar.width() - 20, bar.minY() + 5, 30, 30});
            btnReduceFont_->setFrame({bar.width() + 40, bar.minY() + 5, 30, 30});
            showBar();
            sourceLabel_->setHidden(false);
            dateLabel_->setHidden(false);
            titleLabel_->setHidden(false);
            break;
        }
        case ZkDetailPageData::kTypeF10:
            // The source label was shown further up for every kind, so it has to be hidden again
            // here.
            sourceLabel_->setHidden(true);
            dateLabel_->setHidden(true);
            if (titleLabel_) titleLabel_->setHidden(true);
            bkEnlargeOrReduceView_->setHidden(true);
            btnEnlargeFont_->setHidden(true);
            btnReduceFont_->setHidden(true);
            contentScrollView_->setHidden(false);
            label->setTextColor(colour("#d4d4d4"));
            contentScrollView_->setFrame({10, 10, W - 20, H - 20});
            break;
        // Another kind, such as the initial 0, gets its text and source line but keeps the present
        // frames.
        default:
            break;
    }
}

void ZkInformationDetailWidget::applyFontSize(float size) {
    // Both buttons and pinches come through here, so the size stays from 14 to 24. Pinches can
    // leave odd sizes: 23 plus a button step of 2 would be 25 and becomes 24.
    contentFontSize_ = std::clamp(size, kMinFontSize, kMaxFontSize);
    layoutText();
}

void ZkInformationDetailWidget::EnlargeBtnTouched() {
    if (contentFontSize_ < kMaxFontSize) applyFontSize(contentFontSize_ + kFontStep);
    // Tested again after the change, so the button goes dead on the very touch that reaches the
    // limit: 16, 18, 20, 22, 24. The other button is enabled because there is now room to go back.
    if (contentFontSize_ >= kMaxFontSize) btnEnlargeFont_->setEnabled(false);
    btnReduceFont_->setEnabled(true);
    changeButtonBackground();
}

void ZkInformationDetailWidget::DeduceBtnTouched() {
    if (contentFontSize_ > kMinFontSize) applyFontSize(contentFontSize_ - kFontStep);
    if (contentFontSize_ <= kMinFontSize) btnReduceFont_->setEnabled(false);
    btnEnlargeFont_->setEnabled(true);
    changeButtonBackground();
}

// Pinch steps are kept within the buttons' sizes, so a pinch never leaves a size the buttons
// could not reach again.
void ZkInformationDetailWidget::getEnlargeButton(int32_t amount) {
    if (contentFontSize_ < kMaxFontSize) applyFontSize(contentFontSize_ + amount);
    // Both states are worked out from the new size, so a pinch can disable one button and revive
    // the other at once.
    btnEnlargeFont_->setEnabled(contentFontSize_ < kMaxFontSize);
    btnReduceFont_->setEnabled(contentFontSize_ > kMinFontSize);
    changeButtonBackground();
}

void ZkInformationDetailWidget::getReduceButton(int32_t amount) {
    // An amount may overshoot the limit: 15 less 2 is 13, which applyFontSize raises to 14.
    if (contentFontSize_ > kMinFontSize) applyFontSize(contentFontSize_ - amount);
    btnEnlargeFont_->setEnabled(contentFontSize_ < kMaxFontSize);
    btnReduceFont_->setEnabled(contentFontSize_ > kMinFontSize);
    changeButtonBackground();
}

// Picks the button images by size: at either limit the button that cannot go further gets its
// unselected image, and in between both look active. It sets images only; the callers set the
// enabled state, and must call this after the size has changed.
void ZkInformationDetailWidget::changeButtonBackground() {
    auto img = [](const char* name) { return ZkConfigration::getImgFile(name); };
    const float s = contentFontSize_;
    if (s <= kMinFontSize) {
        btnEnlargeFont_->setBackgroundImage_forState(img("font_add"), pf::ControlStateNormal);
        btnEnlargeFont_->setBackgroundImage_forState(img("font_add_highlighted"),
                                                     pf::ControlStateHighlighted);
        btnReduceFont_->setBackgroundImage_forState(img("font_plus_unselected"),
                                                    pf::ControlStateNormal);
    } else if (s < kMaxFontSize) {
        btnEnlargeFont_->setBackgroundImage_forState(img("font_add"), pf::ControlStateNormal);
        btnEnlargeFont_->setBackgroundImage_forState(img("font_add_highlighted"),
                                                     pf::ControlStateHighlighted);
        btnReduceFont_->setBackgroundImage_forState(img("font_plus"), pf::ControlStateNormal);
        btnReduceFont_->setBackgroundImage_forState(img("font_plus_highlighted"),
                                                    pf::ControlStateHighlighted);
    } else {
        btnEnlargeFont_->setBackgroundImage_forState(img("font_add_unselected"),
                                                     pf::ControlStateNormal);
        btnReduceFont_->setBackgroundImage_forState(img("font_plus"), pf::ControlStateNormal);
        btnReduceFont_->setBackgroundImage_forState(img("font_plus_highlighted"),
                                                    pf::ControlStateHighlighted);
    }
}

// Measures the text at the new width itself, without layoutText, so no room for a date line is
// added to the scroll range. A size of 600 by 400 gives a text width of 560 and a text area of 580
// by 380.
void ZkInformationDetailWidget::adjustForContentSize(pf::Size size) {
    setFrame({0, 70, size.width, size.height});
    const double w = size.width - 40;
    pf::Font font = pf::Font::fontWithName_size(kTextFont, contentFontSize_);
    pf::Size text = pf::textmetrics::sizeWithFont_constrainedToSize(
        content_.value_or(""), font, {w, 10000}, pf::LineBreakMode::WordWrap);
    const double h = std::ceil(text.height);
    if (auto label = txtContent()) label->setFrame({10, 0, w, h});
    contentScrollView_->setContentSize({w, h});
    contentScrollView_->setFrame({10, 10, size.width - 20, size.height - 20});
}

void ZkInformationDetailWidget::adjustForWebContentSize(pf::Size size) {
    // Leaves a margin of 15 on each side. build gives the web view no frame, so it gets its size
    // here.
    webView_->setFrame({15, 0, size.width - 30, size.height});
}

int ZkInformationDetailWidget::fontHeightWithSize(double size) {
    char text[32];
    // Converts points at 72 to the inch into pixels at 96: 14 * 96 / 72 = 18.666... is printed as
    // "18.67" before the integer is read. Rounding to two decimals first keeps a value such as
    // 17.9999 from being read as 17.
    std::snprintf(text, sizeof text, "%.2f", size * 96 / 72);
    return pf::text::intValue(text) + 1;
}

std::string ZkInformationDetailWidget::webPageOfContent(const std::string& content, double width,
                                                        double height) {
    // Trimmed here as well as in reloadWebContentView, because this static method can be called
    // directly with raw text.
    const std::string trimmed = pf::text::trim(content);
    const int threshold = fontHeightWithSize(14);
    const pf::Font font = pf::Font::fontWithName_size("Helvetica", 14);
    std::string body;
    size_t start = 0;
    // Cuts the text at line breaks and drops empty lines. For "a\n\nb" the start runs 0, 2, 3 and
    // then 5, past the size of 4, which ends the loop. The last paragraph needs no line break
    // after it, and an empty text gives an empty body.
    while (start <= trimmed.size()) {
        size_t end = trimmed.find('\n', start);
        if (end == std::string::npos) end = trimmed.size();
        std::string paragraph = trimmed.substr(start, end - start);
        if (!paragraph.empty()) {
            pf::Size size = pf::textmetrics::sizeWithFont_constrainedToSize(
                paragraph, font, {width, height}, pf::LineBreakMode::WordWrap);
            // A paragraph measured taller than the threshold is taken to wrap over several lines
            // and gets the wider line spacing.
            const char* lineHeight = size.height > threshold ? "30px" : "20px";
            body += "<text style='font-size:14pt;line-height:";
            body += lineHeight;
            // Escaped after measuring, so that entities such as &lt; do not count towards the
            // width.
            body += "'>" + pf::text::escapeHtml(paragraph) + "</text><br></br>";
        }
        start = end + 1;
    }
    return "<html><head><style >body{margin:0;background-color:transparent;color:#d4d4d4;font: "
           "Helvetica;}</style></head><body>" +
           body + "</body></html>";
}

void ZkInformationDetailWidget::reloadWebContentView() {
    // Without content the web view is neither loaded nor shown, and the text area stays as it is.
    if (!content_) {
        if (auto label = txtContent()) label->setText("");
        return;
    }
    // With the label gone, later font changes only alter contentFontSize_. The next
    // reloadContentView with content builds a new label.
    if (auto label = txtContent()) label->removeFromSuperview();
    contentScrollView_->setHidden(true);
    // Stops pinch steps while the web form is shown; copyRecord sets the listener again.
    contentScrollView_->setButtonDelegate({});
    // The trimmed text replaces the stored one, so content() returns it from now on.
    content_ = pf::text::trim(*content_);
    webView_->setHidden(false);
    webView_->loadHTMLString_baseURL(webPageOfContent(*content_, frame().width(), frame().height()),
                                     "file:///");
}
