/*
 * Arranges tab items in a row and keeps at most one of them selected. setItems_animated measures
 * the items, picks one look and size for all, hooks each touch to tabItemPressed and selects the
 * first item; a touch then asks the delegate, moves the selection and reports it. The items are
 * held twice: by tag for selection by number, and in placement order for removal. The selected
 * item and the delegate are held weakly, so they are locked before use and may be gone.
 */
#include "frame/ZkTabBar.h"

#include <algorithm>
#include <cmath>

#include "config/ZkConfigration.h"
#include "platform/gfx/Font.h"
#include "platform/gfx/Graphics.h"

namespace {

constexpr int kBadgeHeight = 18;
constexpr int kBadgeMinWidth = 18;
constexpr double kBadgeFontSize = 8;
// Left of the title when it stands beside the image.
constexpr double kTitleInset = 10;
// Between an image and the title under it.
constexpr double kStackGap = 1;
// Kept clear each side of a title under its image, so that neighbouring titles stand apart.
constexpr double kTitlePadding = 4;

pf::Size imageSizeOf(const ZkTabBarItem& item) {
    auto image = item.currentImage();
    return image ? image->size() : pf::Size{};
}

// Measures with the label's present font, so widthBeside and titleWidth change after each
// setTitleFontSize.
pf::Size titleSizeOf(const ZkTabBarItem& item) {
    const std::string title = item.currentTitle();
    if (title.empty()) return {};
    return pf::textmetrics::sizeWithFont(title, item.titleLabel()->font());
}

}  // namespace

ZkTabBarItem::ZkTabBarItem(const pf::Rect& frame) : ZkBarItem(frame) {
    setTextColor(ZkConfigration::uiColorOfCSS_forKey("maintab", "fc"));
    setHighlightedTextColor(ZkConfigration::uiColorOfCSS_forKey("maintab", "hfc"));
    setHighlightedBackgroundImage(ZkConfigration::getImgFile("nav_bgd"));
    // widthBeside counts this same inset; the two have to agree, or the bar would misjudge whether
    // image and title fit beside each other.
    setTitleEdgeInsets({0, kTitleInset, 0, 0});
    titleLabel()->setTextAlignment(pf::TextAlignment::Center);
}

void ZkTabBarItem::setImageAboveTitle(bool above) {
    imageAboveTitle_ = above;
    setNeedsLayout();
}

void ZkTabBarItem::setTitleFontSize(double size) {
    titleLabel()->setFont(titleLabel()->font().withSize(size));
    setNeedsLayout();
}

double ZkTabBarItem::widthBeside() const {
    return kTitleInset + imageSizeOf(*this).width + titleSizeOf(*this).width;
}

double ZkTabBarItem::titleWidth() const {
    return titleSizeOf(*this).width;
}

std::shared_ptr<ZkTabBarItem> ZkTabBarItem::initWithFrame(const pf::Rect& frame) {
    return std::make_shared<ZkTabBarItem>(frame);
}

void ZkTabBarItem::layoutSubviews() {
    // The base layout runs first, so that the frames set below for the stacked look replace the
    // ones it gave.
    ZkBarItem::layoutSubviews();
    // The corner the badge is placed from while the image stands beside the title: a 93 x 33 item
    // gives 11 and 4, cut to whole points. The stacked look replaces it with the image's own
    // corner.
    int left = static_cast<int>((bounds().width() - 70) / 2);
    int top = static_cast<int>((bounds().height() - 24) / 2);
    if (imageAboveTitle_) {
        // The image centred over the title, the two together centred in the item.
        const pf::Size is = imageSizeOf(*this);
        const pf::Size ts = titleSizeOf(*this);
        const double gap = is.height > 0 ? kStackGap : 0;
        // Image, gap and title count as one block: in a 56-point item, 24 + 1 + 18 = 43 leaves 13,
        // so the block starts at 6. Without an image the gap is 0 too.
        const double y = std::floor((bounds().height() - is.height - gap - ts.height) / 2);
        const pf::Rect image(std::floor((bounds().width() - is.width) / 2), y, is.width, is.height);
        imageView()->setFrame(image);
        titleLabel()->setFrame(
            pf::Rect(0, image.maxY() + gap, bounds().width(), ts.height).integral());
        left = static_cast<int>(image.x());
        top = static_cast<int>(image.y());
    }
    const auto& label = badgeLabel();
    const auto& badge = badgeImageView();
    if (!label || !badge || label->text().empty()) return;
    const pf::Size textSize =
        pf::textmetrics::sizeWithFont(label->text(), pf::Font::systemFontOfSize(kBadgeFontSize));
    // The text's width plus 4, but at least 18: a text 10 wide gives 18, one 20 wide gives 24. The
    // badge is then centred on left + 24, so a wider one grows to both sides.
    const int w = std::max(static_cast<int>(textSize.width + 4), kBadgeMinWidth);
    badge->setFrame(pf::Rect(left + 24 - w / 2, top - 4, w, kBadgeHeight));
    label->setFrame(pf::Rect(0, -2, w, kBadgeHeight));
}

ZkTabBar::ZkTabBar(const pf::Rect& frame) : pf::View(frame) {}

std::shared_ptr<ZkTabBar> ZkTabBar::initWithFrame(const pf::Rect& frame) {
    return std::make_shared<ZkTabBar>(frame);
}

void ZkTabBar::setItems_animated(const std::vector<std::shared_ptr<ZkTabBarItem>>& items,
                                 bool animated) {
    (void)animated;
    // Every item placed before goes, also one whose tag a later item took in the dictionary.
    for (const auto& old : placedItems_) old->removeFromSuperview();
    placedItems_.clear();
    // Also needed for an empty list: no new item is selected then, and an old one that somebody
    // else still holds would keep its selected look.
    setSelectedItem(nullptr);

    // Items keep their width while they fit the bar; more of them than that share its width, so
    // the last ones do not run under the buttons beside the bar.
    double width = kItemWidth;
    if (!items.empty()) {
        const double n = static_cast<double>(items.size());
        // The gaps come off before the width is shared: without gaps in a bar of 480, 7 items get
        // floor(480 / 7) = 68 each, while 5 could have 96 and so keep 93. Null entries count too,
        // and their place in the row stays empty.
        const double fitting = std::floor((bounds().width() - (n - 1) * space_) / n);
        if (fitting > 0 && fitting < width) width = fitting;
    }
    // One look for every item: images beside titles while each item fits so at the full title
    // size; else images over titles, every title at the largest size at which the widest fits.
    double fontSize = kTitleFontSize;
    bool above = false;
    double widestTitle = 0;
    for (const auto& item : items) {
        if (!item) continue;
        // Measuring starts at the full size, since an item passed again may still have the smaller
        // font of an earlier call.
        item->setTitleFontSize(kTitleFontSize);
        if (item->widthBeside() > width) above = true;
        widestTitle = std::max(widestTitle, item->titleWidth());
    }
    // With a width of 68 the room is 60; a widest title of 75 at size 15 then gives floor(15 * 60
    // / 75) = 12 for all titles.
    const double room = width - 2 * kTitlePadding;
    if (above && widestTitle > room && room > 0)
        fontSize = std::floor(kTitleFontSize * room / widestTitle);
    const double height = above ? bounds().height() - 2 * kTallItemMargin : kItemHeight;
    const int y = static_cast<int>((bounds().height() - height) / 2);
    ItemDictionary dic;
    std::weak_ptr<ZkTabBar> weakSelf = std::static_pointer_cast<ZkTabBar>(weak_from_this().lock());
    for (size_t i = 0; i < items.size(); ++i) {
        const auto& item = items[i];
        if (!item) continue;
        dic[std::to_string(item->tag())] = item;
        // The item stores the action below, so strong references to the item or to the bar that
        // holds it would form a cycle and keep them alive.
        std::weak_ptr<ZkTabBarItem> weakItem = item;
        // Drops the action an earlier call added for this bar, so that a touch on a reused item
        // calls tabItemPressed only once.
        item->removeTarget_action_forControlEvents(this, pf::ControlEventTouchUpInside);
        item->addTarget_action_forControlEvents(
            weakSelf,
            [weakSelf, weakItem](pf::Control&, const pf::TouchEvent*) {
                auto self = weakSelf.lock();
                auto tapped = weakItem.lock();
                if (self && tapped) self->tabItemPressed(*tapped);
            },
            pf::ControlEventTouchUpInside);
        item->setImageAboveTitle(above);
        item->setTitleFontSize(fontSize);
        item->setFrame(pf::Rect(static_cast<double>(i) * (space_ + width), y, width, height));
        addSubview(item);
        placedItems_.push_back(item);
    }
    objectArrayInDic_ = std::move(dic);
    if (!objectArrayInDic_.empty()) {
        for (const auto& item : items) {
            if (item) {
                setSelectedItem(item);
                break;
            }
        }
    }
}

void ZkTabBar::tabItemPressed(ZkTabBarItem& item) {
    auto current = selectedItem_.lock();
    if (current.get() == &item) {
        if (auto delegate = delegate_.lock()) delegate->tabBar_didReselectItem(*this, *current);
        return;
    }
    // The shared reference keeps the item alive through the delegate calls below, even if one of
    // them replaces the bar's items.
    auto keep = std::static_pointer_cast<ZkTabBarItem>(item.weak_from_this().lock());
    if (!keep) return;  // only items the bar holds are selected
    if (auto delegate = delegate_.lock()) {
        // Only an explicit false stops the selection; no value counts as consent.
        std::optional<bool> allowed = delegate->tabBar_willSelectItem(*this, *keep);
        if (allowed.has_value() && !*allowed) return;
    }
    setSelectedItem(keep);
    // Locked again because the delegate may have been replaced or released during the question
    // above.
    if (auto delegate = delegate_.lock()) delegate->tabBar_didSelectItem(*this, *keep);
}

// Deselecting comes first so that passing the item already selected leaves it selected. The
// delegate is not told; callers do that themselves.
void ZkTabBar::setSelectedItem(const std::shared_ptr<ZkTabBarItem>& item) {
    if (auto previous = selectedItem_.lock()) previous->setSelected(false);
    selectedItem_ = item;
    if (item) item->setSelected(true);
}

void ZkTabBar::setSelectedIndex(int index) {
    // A bar without items keeps its selection as it is, while an unknown tag in a filled bar
    // clears it.
    if (objectArrayInDic_.empty()) return;
    auto found = objectArrayInDic_.find(std::to_string(index));
    setSelectedItem(found == objectArrayInDic_.end() ? nullptr : found->second);
}

// The delegate is not asked whether the item may be selected, and a tag that no item has is not
// reported.
void ZkTabBar::setSelectedIndex_action(int index, bool action) {
    setSelectedIndex(index);
    if (!action) return;
    auto item = selectedItem_.lock();
    auto delegate = delegate_.lock();
    if (item && delegate) delegate->tabBar_didSelectItem(*this, *item);
}

// Lists the dictionary and not the row: an item whose tag a later one took is left out, and the
// text keys put "10" before "2".
std::vector<std::shared_ptr<ZkTabBarItem>> ZkTabBar::items() const {
    std::vector<std::shared_ptr<ZkTabBarItem>> result;
    result.reserve(objectArrayInDic_.size());
    for (const auto& [tag, item] : objectArrayInDic_) result.push_back(item);
    return result;
}
