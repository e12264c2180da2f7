/*
 * Shows the notice of the day as a pop-up with a web view, if the configuration describes one for
 * today. showAffiche is the entry: initWithFrame parses the descriptor, applies the date, switch
 * and declined list, then builds the view and starts loading. The view joins the screen only when
 * its page has loaded, and gCurrent owns it until then. Closing it, following a link or a failed
 * load clears gCurrent. Ticking the check box records the notice as declined for the day.
 */
#include "service/ZkAfficheView.h"

#include <algorithm>

#include "config/ZkConfigration.h"
#include "frame/ZkComponentFactory.h"
#include "frame/ZkViewController.h"
#include "frame/ZkViewPage.h"
#include "home/ZkWebPage.h"
#include "platform/base/Clock.h"
#include "platform/base/Text.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace {

// An owning pointer: while the page loads the view has no superview, and this reference keeps it
// alive. It also limits showAffiche to one notice at a time.
std::shared_ptr<ZkAfficheView> gCurrent;

// Booleans and integers become decimal text, so that a switch stored as true or 1 reads the same
// as one stored as text. Other types count as missing.
std::optional<std::string> configText(std::string_view key) {
    auto value = ZkConfigration::readConfigWithKey(key);
    if (!value) return std::nullopt;
    if (value->isText()) return value->asText();
    if (value->type() == pf::Value::Type::Bool || value->type() == pf::Value::Type::Integer) {
        return std::to_string(ZkConfigration::integerOfValue(*value));
    }
    return std::nullopt;
}

// The stored list as texts; an absent or non-list value is an empty list.
std::vector<std::string> declinedList(bool* stored) {
    std::vector<std::string> list;
    *stored = false;
    auto value = ZkConfigration::readConfigWithKey(ZkAfficheView::kDeclinedKey);
    if (!value || !value->isArray()) return list;
    *stored = true;
    // An item that is not text becomes an empty one instead of being skipped, so the first place
    // remains that of the date.
    for (const auto& item : value->asArray()) list.push_back(item.isText() ? item.asText() : "");
    return list;
}

// Replaces the whole stored list. Its first text is a day and the others are the affixIdx_ values
// declined on that day.
void writeDeclined(const std::vector<std::string>& list) {
    pf::Value::Array array;
    for (const auto& item : list) array.emplace_back(item);
    ZkConfigration::writeConfigWithKey_WithValue(ZkAfficheView::kDeclinedKey,
                                                 pf::Value(std::move(array)));
}

// Passes the web view's events on to the notice. The notice owns this object, so the pointer back
// is weak to avoid a cycle. Once the notice is gone, loads are allowed and the other events are
// dropped.
class AfficheWebDelegate : public pf::WebViewDelegate {
public:
    explicit AfficheWebDelegate(std::weak_ptr<ZkAfficheView> owner) : owner_(std::move(owner)) {}
    bool webView_shouldStartLoadWithRequest_navigationType(
        pf::WebView& webView, const std::string& url, pf::WebViewNavigationType type) override {
        auto owner = owner_.lock();
        return !owner ||
               owner->webView_shouldStartLoadWithRequest_navigationType(webView, url, type);
    }
    void webViewDidFinishLoad(pf::WebView& webView) override {
        if (auto owner = owner_.lock()) owner->webViewDidFinishLoad(webView);
    }
    void webView_didFailLoadWithError(pf::WebView& webView, const pf::WebError& error) override {
        // The locked pointer keeps the notice alive during the call, in which it may clear
        // gCurrent, perhaps its last other owner.
        if (auto owner = owner_.lock()) owner->webView_didFailLoadWithError(webView, error);
    }

private:
    std::weak_ptr<ZkAfficheView> owner_;
};

// The texts stand on the dark top and bottom bars, so they are light.
const pf::Color kBarTextColor = pf::Color::white(1);
// Between the check box's picture and its caption.
constexpr double kCaptionGap = 8;

std::shared_ptr<pf::Label> barLabel(const pf::Rect& frame, const std::string& text) {
    auto label = pf::Label::withFrame(frame);
    label->setText(text);
    label->setTextColor(kBarTextColor);
    label->setBackgroundColor(pf::Color::clear());
    return label;
}

}  // namespace

ZkAfficheView::~ZkAfficheView() {
    if (gCurrent.get() == this) gCurrent.reset();
}

std::shared_ptr<ZkAfficheView> ZkAfficheView::current() {
    return gCurrent;
}

std::shared_ptr<ZkAfficheView> ZkAfficheView::showAffiche() {
    // A notice still loading or already on screen is returned as it is. Otherwise the result is
    // null when there is nothing to show.
    if (gCurrent) return gCurrent;
    return initWithFrame({319, 225, 385, 290});
}

std::optional<std::vector<std::string>> ZkAfficheView::afficheInfo() {
    auto text = configText(kDescriptorKey);
    if (!text) return std::nullopt;
    const std::string& s = *text;
    // The length check comes first, so that positions 10, 12 and 13 exist before they are read.
    if (s.size() < 14 || s[10] != ',' || s[12] != ',') return std::nullopt;
    auto comma = s.find(',', 13);
    if (comma == std::string::npos) return std::nullopt;
    // For "yyyy-MM-dd,0,12,address" the comma is found at 15, which gives the date, "0", "12" and
    // "address". Further commas stay in the address, as only the first one after position 13
    // splits.
    return std::vector<std::string>{s.substr(0, 10), s.substr(11, 1), s.substr(13, comma - 13),
                                    s.substr(comma + 1)};
}

std::string ZkAfficheView::stringToday() {
    return pf::text::formatDate(pf::Clock::current().now(), "yyyy-MM-dd");
}

std::shared_ptr<ZkAfficheView> ZkAfficheView::initWithFrame(const pf::Rect& frame) {
    auto info = afficheInfo();
    if (!info) return nullptr;
    auto view = std::make_shared<ZkAfficheView>(frame);
    view->bForce_ = pf::text::boolValue((*info)[1]);
    view->date_ = (*info)[0];
    // Trimmed before use, because this text is later compared for equality with the stored
    // declined entries.
    view->affixIdx_ = pf::text::trim((*info)[2]);
    const std::string address = (*info)[3];
    // An exact text comparison with the local day: a notice dated earlier or later is not shown,
    // even a forced one.
    if (stringToday() != view->date_) return nullptr;
    // A forced notice passes over both the switch and the declined list. For the others a missing
    // switch counts as off.
    if (!view->bForce_) {
        auto shown = configText(kSwitchKey);
        if (!shown || !pf::text::boolValue(*shown)) return nullptr;
        bool stored = false;
        auto list = declinedList(&stored);
        // The list counts only if its first entry is the notice's date, so refusals from another
        // day lapse. The emptiness test must come first, since front() and begin() + 1 need an
        // element.
        if (!list.empty() && list.front() == view->date_ &&
            std::find(list.begin() + 1, list.end(), view->affixIdx_) != list.end()) {
            return nullptr;
        }
    }
    // Not done in the constructor, because buildSubviews() calls shared_from_this(), which needs
    // an owned object. It also makes the web view that loadRequest() uses.
    view->buildSubviews();
    // Set before the load starts, because webViewDidFinishLoad() puts gCurrent on screen and does
    // nothing when it is null.
    gCurrent = view;
    view->loadRequest(address);
    return view;
}

void ZkAfficheView::buildSubviews() {
    const double w = frame().size.width;
    const double h = frame().size.height;
    setBackgroundColor(pf::Color::clear());

    auto top = pf::ImageView::withFrame({0, 0, w, 44});
    top->setImage(ZkConfigration::getImgFile("Popup_message_top"));
    addSubview(top);
    auto title = barLabel({0, 0, w, 44}, "首页公告");
    title->setTextAlignment(pf::TextAlignment::Center);
    top->addSubview(title);

    auto bottom = pf::ImageView::withFrame({0, h - 48, w, 48});
    bottom->setImage(ZkConfigration::getImgFile("Popup_message_bottom"));
    addSubview(bottom);

    // Fills the space between the bars of 44 and 48, one point in from each side. In a frame of
    // 385 by 290 it is 383 by 198 and ends at 242, where the bottom bar begins.
    webView_ = pf::WebView::withFrame({1, 44, w - 2, h - 92});
    addSubview(webView_);

    closeButton_ = pf::Button::buttonWithType(pf::ButtonType::RoundedRect);
    // Centred when forced, as there is no check box then; at a width of 385 that is x = 142.5.
    // Otherwise it moves right to x = 275 and leaves the left side to the box and its caption.
    closeButton_->setFrame(bForce_ ? pf::Rect{(w - 100) / 2, h - 43, 100, 37}
                                   : pf::Rect{w - 110, h - 43, 100, 37});
    closeButton_->setTitle_forState("关闭", pf::ControlStateNormal);
    closeButton_->titleLabel()->setFont(pf::Font::systemFontOfSize(17));
    ZkConfigration::addRectToButton(*closeButton_);
    // The view holds the button and the button holds this handler, so a strong pointer here would
    // keep the view alive for good.
    std::weak_ptr<ZkAfficheView> weak = std::static_pointer_cast<ZkAfficheView>(shared_from_this());
    closeButton_->addTarget_action_forControlEvents(
        [weak](pf::Control&, const pf::TouchEvent*) {
            if (auto self = weak.lock()) self->onButtonCloseClicked();
        },
        pf::ControlEventTouchUpInside);
    addSubview(closeButton_);

    if (!bForce_) {
        checkBox_ = ZkCheckBoxWidgets::initWithFrame_onrepeatclick({10, h - 48, 20, 47}, true);
        checkBox_->setIsChecked(false);
        checkBox_->setDeletegate(std::static_pointer_cast<ZkCheckBoxWidgetsDelegate>(
            std::static_pointer_cast<ZkAfficheView>(shared_from_this())));
        addSubview(checkBox_);
        // The box's picture may be wider than its frame: the caption keeps clear of both.
        const auto box = ZkConfigration::getImgFile(ZkCheckBoxWidgets::kImageUnchecked);
        // Without a picture, or with one up to 20 wide, the box ends at 30 and the caption starts
        // at 38. A picture 32 wide moves these to 42 and 50.
        const double boxRight = 10 + std::max(20.0, box ? box->size().width : 0.0);
        checkBoxLabel_ = barLabel({boxRight + kCaptionGap, h - 48, 160, 47}, "此公告下次不显示");
        addSubview(checkBoxLabel_);
    }
}

void ZkAfficheView::loadRequest(const std::string& url) {
    // The delegate is made once, kept in webDelegate_ and set before the load, so that the load's
    // events reach the notice.
    if (!webDelegate_) {
        webDelegate_ = std::make_shared<AfficheWebDelegate>(
            std::static_pointer_cast<ZkAfficheView>(shared_from_this()));
        webView_->setDelegate(webDelegate_);
    }
    webView_->loadRequest(url);
}

void ZkAfficheView::dismiss() {
    // gCurrent still holds the view while it leaves its superview. Clearing it may destroy the
    // view, so that comes last and no member is touched afterwards.
    removeFromSuperview();
    if (gCurrent.get() == this) gCurrent.reset();
}

void ZkAfficheView::onButtonCloseClicked() {
    dismiss();
}

void ZkAfficheView::onCheckBoxClick(ZkCheckBoxWidgets& checkBox) {
    std::vector<std::string> next;
    bool stored = false;
    auto list = declinedList(&stored);
    const std::string storedDate = list.empty() ? std::string() : list.front();
    const std::string today = stringToday();
    if (checkBox.isChecked()) {
        // With today's list {today, 7}, ticking notice 12 gives {today, 7, 12}. With a list from
        // another day the old entries are dropped and {today, 12} is written.
        if (today == storedDate) {
            next = list;
        } else {
            next.push_back(today);
        }
        next.push_back(affixIdx_);
    } else {
        // Nothing was declined, so there is nothing to take back or write.
        if (list.empty()) return;
        for (const auto& item : list) {
            // Removes every copy of this notice's entry. The date passes through the same test and
            // stays in front as long as it differs from affixIdx_.
            if (item != affixIdx_) next.push_back(item);
        }
    }
    writeDeclined(next);
}

bool ZkAfficheView::webView_shouldStartLoadWithRequest_navigationType(
    pf::WebView&, const std::string& url, pf::WebViewNavigationType type) {
    // The notice's own load arrives as Other and must go through, or the page would never appear.
    // Other types, such as a tapped link, open in a separate web page.
    if (type == pf::WebViewNavigationType::Other) return true;
    // dismiss() below may drop the last owner while this method is still running.
    auto keep = std::static_pointer_cast<ZkAfficheView>(shared_from_this());
    auto page =
        std::dynamic_pointer_cast<ZkPage>(ZkComponentFactory::createAndRegComponent_withParam_ID(
            "webpage", pf::Value(pf::Value::Dictionary{{"webUrl", pf::Value(url)}}), "webpage"));
    // The web page keeps its own copy of the title, so it is set through its own setter.
    if (auto webPage = std::dynamic_pointer_cast<ZkWebPage>(page)) {
        webPage->setTitle("浏览");
    } else if (auto viewPage = std::dynamic_pointer_cast<ZkViewPage>(page)) {
        viewPage->setTitle("浏览");
    }
    if (page) ZkViewController::sharedManager()->addPageToTop(page);
    // The notice closes even if no page could be made, and the false returned next stops the link
    // from loading inside it.
    dismiss();
    return false;
}

void ZkAfficheView::webViewDidFinishLoad(pf::WebView&) {
    // Later loads, such as frames within the page, also end here; a notice that already has a
    // superview is not added again.
    if (!gCurrent || gCurrent->superview()) return;
    auto root = ZkViewController::sharedManager()->view();
    root->addSubview(gCurrent);
    root->bringSubviewToFront(gCurrent.get());
}

void ZkAfficheView::webView_didFailLoadWithError(pf::WebView&, const pf::WebError&) {
    // A notice not yet on screen is given up without a message, and the next showAffiche() call
    // starts afresh.
    if (gCurrent.get() == this) gCurrent.reset();
}
