/*
 * Lays out tab buttons in pages of two rows inside a paging scroll view, with a line of dots for
 * the pages. Adding a tab and changing the width both end in place(), which works out page and
 * cell from the tab's position and makes the page view when it is missing. place() also updates
 * the page count and page width that the content size and refresh() are worked out from, so tabs
 * are placed in rising order and the dots are refreshed afterwards. A tap travels from the button
 * over a weak link to the strip.
 */
#include "info/ZkInformationF10Tabs.h"

#include "config/ZkConfigration.h"

// --- ZkInformationF10TabsItem ----------------------------------------------------------------

std::shared_ptr<ZkInformationF10TabsItem> ZkInformationF10TabsItem::initWithFrame(
    const pf::Rect& frame) {
    auto item = std::make_shared<ZkInformationF10TabsItem>();
    item->setFrame(frame);
    item->setBackgroundColor(pf::Color::clear());
    item->setBackgroundImage_forState(ZkConfigration::getImgFile("zixuntop_selected"),
                                      pf::ControlStateSelected);
    item->titleLabel()->setFont(ZkConfigration::systemFontOfSize(16));
    item->setTitleColor_forState(pf::Color::white(1), pf::ControlStateNormal);
    // The button keeps this handler itself, so a strong pointer in it would make the button own
    // itself and never be freed.
    std::weak_ptr<ZkInformationF10TabsItem> weak = item;
    item->addTarget_action_forControlEvents(
        weak,
        [weak](pf::Control&, const pf::TouchEvent*) {
            if (auto me = weak.lock()) me->onItemPressed();
        },
        pf::ControlEventTouchUpInside);
    return item;
}

// Both states get the title, so the text stays the same while the tab is held down.
void ZkInformationF10TabsItem::setName(const std::string& name) {
    name_ = name;
    setTitle_forState(name, pf::ControlStateNormal);
    setTitle_forState(name, pf::ControlStateHighlighted);
}

// The selection moves before the press is passed on to the strip. If the strip is gone, the tap
// does nothing.
void ZkInformationF10TabsItem::onItemPressed() {
    auto strip = menu_.lock();
    if (!strip) return;
    strip->setItemSelected(index_);
    strip->onItemPressed(index_);
}

// --- ZkInformationF10Tabs --------------------------------------------------------------------

std::shared_ptr<ZkInformationF10Tabs> ZkInformationF10Tabs::initWithFrame(const pf::Rect& frame) {
    auto strip = std::make_shared<ZkInformationF10Tabs>(frame);
    // build() calls shared_from_this(), which needs an owning shared_ptr, so it can't run from the
    // constructor.
    strip->build();
    return strip;
}

void ZkInformationF10Tabs::build() {
    contentView_ = pf::ScrollView::withFrame(bounds());
    contentView_->setContentOffset({0, 0});
    contentView_->setDelegate(std::static_pointer_cast<pf::ScrollViewDelegate>(
        std::static_pointer_cast<ZkInformationF10Tabs>(shared_from_this())));
    contentView_->setBounces(false);
    contentView_->setShowsHorizontalScrollIndicator(false);
    contentView_->setShowsVerticalScrollIndicator(false);
    contentView_->setPagingEnabled(true);
    contentView_->setTag(kScrollTag);
    addSubview(contentView_);
    // This plain colour stays when the image can't be had; otherwise the pattern replaces it.
    setBackgroundColor(ZkConfigration::uiColorFromString("#2d4371"));
    if (auto image = ZkConfigration::getImgFile("f10top")) {
        setBackgroundColor(pf::Color::patternImage(image));
    }
}

void ZkInformationF10Tabs::setFrame(const pf::Rect& rect) {
    pf::View::setFrame(rect);
    // contentView_ is null until build() has made it.
    if (contentView_) contentView_->setFrame(bounds());
}

// Positions count from 0 over all pages. In the narrow layout position 16 gives page 1, slot 2, so
// x is 2 * 105 + 10 = 220 and y is 3; position 9 gives page 0, slot 9, so x is 220 again and y is
// 36.
void ZkInformationF10Tabs::place(ZkInformationF10TabsItem& item, int32_t position, bool wide) {
    const int32_t perPage = wide ? 18 : 14;
    const int32_t perRow = wide ? 9 : 7;
    pageWidth_ = wide ? kWideWidth : kNarrowWidth;
    const int32_t page = position / perPage;
    const int32_t slot = position % perPage;
    // The count follows the tab placed last, so placing one from an earlier page afterwards would
    // shrink it.
    pageCount_ = page + 1;
    auto pageView = contentView_->viewWithTag(kPageTagBase + page);
    // A match that is the scroll view itself doesn't count as a page.
    if (!pageView || pageView.get() == contentView_.get()) {
        pageView = pf::View::withFrame(
            {static_cast<double>(page) * pageWidth_, 0, frame().width(), frame().height()});
        pageView->setTag(kPageTagBase + page);
        contentView_->addSubview(pageView);
    }
    item.setFrame({static_cast<double>((slot % perRow) * 105 + 10),
                   static_cast<double>((slot / perRow) * 33 + 3), 95, 30});
    pageView->addSubview(std::static_pointer_cast<pf::View>(item.shared_from_this()));
    contentView_->setContentSize(countForNewSize());
}

// A type other than 0 means the wide layout here, while ResizeTabsItem takes 4 alone as wide. The
// dots are not touched, so refresh() has to follow once the tabs are in.
void ZkInformationF10Tabs::addMenuItem_andIndex_andType(const std::string& title, int32_t index,
                                                        int32_t type) {
    auto item = ZkInformationF10TabsItem::initWithFrame({});
    menuItemArray_.push_back(item);
    const auto position = static_cast<int32_t>(menuItemArray_.size()) - 1;
    item->setName(title);
    item->setIndex(index);
    item->setMenu(std::static_pointer_cast<ZkInformationF10Tabs>(shared_from_this()));
    item->setSelected(index == selectedItemIndex_);
    place(*item, position, type != 0);
}

void ZkInformationF10Tabs::RemoveAllItems() {
    menuItemArray_.clear();
    imageArray_.clear();
    // Walks a copy, since taking a view off changes the list of subviews. The dots go too; the
    // scroll view is spared by its tag.
    auto children = subviews();
    for (const auto& v : children)
        if (v->tag() != kScrollTag) v->removeFromSuperview();
    auto pages = contentView_->subviews();
    for (const auto& v : pages) v->removeFromSuperview();
    selectedItemIndex_ = -1;
}

// Values other than 0 (narrow) and 4 (wide) leave the layout as it is.
void ZkInformationF10Tabs::ResizeTabsPosition(int32_t value) {
    if (value == 0 || value == 4) ResizeTabsItem(value);
}

// Takes pages and dots off the view but leaves both arrays filled, so ResizeTabsItem can place the
// same tabs again.
void ZkInformationF10Tabs::RemoveAllTagViewItems() {
    auto pages = contentView_->subviews();
    for (const auto& v : pages) v->removeFromSuperview();
    for (const auto& dot : imageArray_) dot->removeFromSuperview();
}

void ZkInformationF10Tabs::ResizeTabsItem(int32_t value) {
    RemoveAllTagViewItems();
    const bool wide = value == 4;
    pageWidth_ = wide ? kWideWidth : kNarrowWidth;
    // The frame has to change before the tabs are placed, because place() gives new pages the
    // strip's current width.
    setFrame({0, 0, static_cast<double>(pageWidth_), 70});
    for (size_t p = 0; p < menuItemArray_.size(); ++p) {
        menuItemArray_[p]->removeFromSuperview();
        place(*menuItemArray_[p], static_cast<int32_t>(p), wide);
    }
    // The old dots are off the view by now. Left in the array, they would count as enough in
    // refresh() and no new ones would be added.
    imageArray_.clear();
    refresh();
}

void ZkInformationF10Tabs::refresh() {
    const int32_t n = pageCount_;
    // Centres n dots, 6 wide with gaps of 6. Three pages in 750 points need 30, so the dots start
    // at 360, 372 and 384.
    auto xOf = [&](int32_t i) { return (pageWidth_ - (2 * n - 1) * 6) / 2 + 12 * i; };
    if (static_cast<int32_t>(imageArray_.size()) < n) {
        for (int32_t i = 0; i < n; ++i) {
            auto dot = pf::ImageView::withFrame({static_cast<double>(xOf(i)), 62, 6, 6});
            dot->setHidden(true);
            addSubview(dot);
            imageArray_.push_back(dot);
        }
    }
    // A single page shows no dots; new ones were made hidden and stay so.
    if (n == 1) return;
    for (int32_t i = 0; i < n; ++i) {
        auto& dot = imageArray_[static_cast<size_t>(i)];
        dot->setHidden(false);
        dot->setFrame({static_cast<double>(xOf(i)), 62, 6, 6});
        // currentPage_ counts from 1, the loop from 0.
        dot->setImage(ZkConfigration::getImgFile(i + 1 == currentPage_ ? "RedPoint" : "BluePoint"));
    }
}

void ZkInformationF10Tabs::setItemSelected(int32_t position) {
    moveSelection(menuItemArray_, position,
                  [](ZkInformationF10TabsItem& item, bool on) { item.setSelected(on); });
}
