/*
 * Draws the notice list and the notice text. The list puts a non-scrolling table inside an outer
 * scroll view, so that pulling past either end can ask the owner for another page. setArray groups
 * the notices by day, reloads the table, fits the sizes and ends any page load. The scroll
 * callbacks move the two hint views through their states, and a release in the right state calls
 * the owner, whose later setArray unlocks the list again; inControl_ marks the time between.
 * Create the list with initWithFrame, which connects the delegates, and lay out the detail text
 * with setDetail.
 */
#include "service/ZkInfoListView.h"

#include <algorithm>
#include <cmath>

#include "config/ZkConfigration.h"
#include "platform/base/Text.h"
#include "platform/gfx/Graphics.h"
#include "platform/gfx/TextHeight.h"

namespace {

// Also the distance by which the top hint sits above the content, out of sight until the list is
// pulled down.
constexpr double kHintHeight = 44;
// A page that fits the list scrolls only by its bounce: its content is this much shorter.
constexpr double kShortContentCut = 43;

pf::Color color(const char* text) {
    return ZkConfigration::uiColorFromString(text);
}

std::shared_ptr<pf::Label> plainLabel(const pf::Color& textColor, double fontSize) {
    auto label = pf::Label::withFrame({});
    label->setTextColor(textColor);
    label->setBackgroundColor(pf::Color::clear());
    label->setFont(ZkConfigration::systemFontOfSize(fontSize));
    return label;
}

// Three bytes per UTF-16 unit: the most a text can take in UTF-8.
double byteMeasure(const std::string& text) {
    // "ab" gives 6. A character outside the basic plane takes two units and so gives 6 as well,
    // enough for its four bytes.
    return 3.0 * static_cast<double>(pf::text::utf16Length(text));
}

}  // namespace

// ---- Cell --------------------------------------------------------------------------------------

ZkInfoListCell::ZkInfoListCell(pf::TableViewCellStyle style, std::string reuseIdentifier)
    : pf::TableViewCell(style, std::move(reuseIdentifier)) {
    // The subviews have no size yet; setFrame places them once the row's width is known.
    titleLabel_ = plainLabel(color("#373737"), 16);
    dateLabel_ = plainLabel(color("#595959"), 12);
    separator_ = pf::ImageView::withImage(ZkConfigration::getImgFile("line_zixun_hui"));
    contentView()->addSubview(titleLabel_);
    contentView()->addSubview(dateLabel_);
    contentView()->addSubview(separator_);
    auto selected = pf::View::withFrame({});
    selected->setBackgroundColor(color("#d9d9d9"));
    setSelectedBackgroundView(selected);
    setBackgroundColor(pf::Color::clear());
    setAccessoryView(pf::ImageView::withImage(ZkConfigration::getImgFile("arrow_right2")));
}

void ZkInfoListCell::setFrame(const pf::Rect& frame) {
    const double w = frame.width();
    const double h = frame.height();
    // In a row 180 wide the title gets 130, which leaves 40 at the right edge.
    titleLabel_->setFrame({10, 15, w - 50, 25});
    dateLabel_->setFrame({w - 75, 38, w - 20, 16});
    separator_->setFrame({0, h - 1, w, 2});
    pf::TableViewCell::setFrame(frame);
}

// ---- List --------------------------------------------------------------------------------------

ZkInfoListView::ZkInfoListView(const pf::Rect& frame) : pf::View(frame) {
    const double w = frame.width();
    const double h = frame.height();
    // The outer view scrolls and the table lies inside it at full height; the hints added by
    // setMultiPage are siblings of the table and move with it.
    contentScrollView_ = pf::ScrollView::withFrame({0, 0, w, h});
    contentScrollView_->setScrollEnabled(true);
    contentScrollView_->setContentSize({w, h - kShortContentCut});
    contentScrollView_->setBounces(true);
    // The content is shorter than the view, so without this there would be nothing to drag and no
    // pull could start.
    contentScrollView_->setAlwaysBounceVertical(true);
    contentScrollView_->setDirectionalLockEnabled(true);
    contentScrollView_->setBackgroundColor(pf::Color::clear());
    addSubview(contentScrollView_);
    tableView_ = pf::TableView::withFrame_style({0, 0, w, h}, pf::TableViewStyle::Plain);
    tableView_->setSeparatorStyle(pf::TableViewCellSeparatorStyle::None);
    tableView_->setBackgroundColor(color("#ececec"));
    // The outer view takes the pulls; a page of notices fits the list.
    tableView_->setScrollEnabled(false);
    contentScrollView_->addSubview(tableView_);
    // Kept in a field because setMultiPage gives the same colour to the top hint.
    borderColor_ = color("#C6C6C6");
    setClipsToBounds(true);
    layer().borderWidth = 1;
    layer().borderColor = borderColor_;
    setBackgroundColor(pf::Color::clear());
}

std::shared_ptr<ZkInfoListView> ZkInfoListView::initWithFrame(const pf::Rect& frame) {
    auto view = std::make_shared<ZkInfoListView>(frame);
    // The constructor can't do this, as no shared pointer to the view exists yet. A list built
    // without this step shows no rows and gets no scroll events.
    view->contentScrollView_->setDelegate(view);
    view->tableView_->setDataSource(view);
    view->tableView_->setDelegate(view);
    return view;
}

void ZkInfoListView::setFrame(const pf::Rect& frame) {
    const double w = frame.width();
    const double h = frame.height();
    contentScrollView_->setFrame({0, 0, w, h});
    tableView_->setFrame({0, 0, w, h});
    // The hints span the list as it is now: with the old width they stood off its middle.
    if (topView_) topView_->setFrame({0, -kHintHeight, w, kHintHeight});
    if (bottomView_) bottomView_->setFrame({0, h, w, kHintHeight});
    pf::View::setFrame(frame);
    // Must come after the base call, because fitRows reads frame(). It also corrects the table
    // height and the bottom hint's place set above when the rows are taller than the view.
    fitRows();
}

// The table doesn't scroll itself, so it must be as tall as its rows or the last ones couldn't be
// reached. With a height of 580, rows of 700 give a table and content of 700 and the bottom hint
// at 700; rows of 300 give a table of 580, content of 537 and the hint at 580. The rows' height
// comes from the table's content size, so call this after a reload.
void ZkInfoListView::fitRows() {
    const double w = frame().width();
    const double h = frame().height();
    const double rows = tableView_->contentSize().height;
    const bool taller = rows > h;
    tableView_->setFrame({0, 0, w, taller ? rows : h});
    contentScrollView_->setContentSize({w, taller ? rows : h - kShortContentCut});
    if (bottomView_) {
        bottomView_->setFrame({0, taller ? rows : h, bottomView_->frame().width(), kHintHeight});
    }
}

// Takes effect with the next setArray; rows already held are not regrouped.
void ZkInfoListView::setSection(bool section) {
    section_ = section;
    if (section) sectionArray_.clear();
}

// Once multiPage_ is true both hints exist, and the scroll callbacks rely on that when they use
// them without a null check. Switching it off keeps the hints and only stops their handling;
// switching it on again reuses them.
void ZkInfoListView::setMultiPage(bool multiPage) {
    multiPage_ = multiPage;
    if (!multiPage) return;
    const double width = frame().width();
    if (!topView_) {
        topView_ = ZkTableHintView::initWithFrame({0, -kHintHeight, width, kHintHeight});
        topView_->setBackgroundColor(pf::Color::clear());
        topView_->setBorderColor(borderColor_);
        topView_->setType(ZkTableHintView::kTypeTop);
        contentScrollView_->addSubview(topView_);
    }
    if (!bottomView_) {
        // The zero top is provisional: the next setFrame or setArray moves the hint below the rows
        // through fitRows.
        bottomView_ = ZkTableHintView::initWithFrame({0, 0, width, kHintHeight});
        bottomView_->setBackgroundColor(pf::Color::clear());
        bottomView_->setType(ZkTableHintView::kTypeBottom);
        contentScrollView_->addSubview(bottomView_);
    }
}

// sectionArray_ holds one notice per day, whose date is the header, and itemArray_ holds that
// day's rows at the same index. Null notices are skipped. Without sections, itemArray_ has a
// single entry with the rows in their given order and sectionArray_ stays empty.
void ZkInfoListView::setArray(const Notices& notices) {
    itemArray_.clear();
    sectionArray_.clear();
    if (section_) {
        for (const auto& notice : notices) {
            if (!notice) continue;
            // Starts a new entry whenever the date differs from the one before, so dates A, A, B,
            // A give the entries A, B, A.
            if (sectionArray_.empty() || sectionArray_.back()->date() != notice->date())
                sectionArray_.push_back(notice);
        }
        for (const auto& first : sectionArray_) {
            Notices day;
            // Searches the whole input, not just the run, so in that example both A entries
            // receive the same three notices.
            for (const auto& notice : notices)
                if (notice && notice->date() == first->date()) day.push_back(notice);
            itemArray_.push_back(std::move(day));
        }
        // Two runs of one day share their rows; the day is shown once.
        for (size_t i = 1; i < sectionArray_.size();) {
            // Entries before i are already distinct. In A, B, A the third matches the first and is
            // removed, leaving A with three rows and B with one.
            bool seen = false;
            for (size_t j = 0; j < i; ++j)
                if (sectionArray_[j]->date() == sectionArray_[i]->date()) seen = true;
            if (seen) {
                // Both arrays lose the same index to stay parallel, and i stays put because the
                // next entry has moved into its place.
                sectionArray_.erase(sectionArray_.begin() + static_cast<std::ptrdiff_t>(i));
                itemArray_.erase(itemArray_.begin() + static_cast<std::ptrdiff_t>(i));
            } else {
                ++i;
            }
        }
    } else {
        Notices all;
        for (const auto& notice : notices)
            if (notice) all.push_back(notice);
        itemArray_.push_back(std::move(all));
    }
    // The order matters: fitRows needs the content size of the reloaded rows, and endPageLoad then
    // closes the gap that was held open for loading.
    tableView_->reloadData();
    fitRows();
    endPageLoad();
}

void ZkInfoListView::endPageLoad() {
    // Lets the next pull count again. While this flag is set, scrolling doesn't change the hints
    // and no second page request starts.
    inControl_ = false;
    if (!multiPage_) return;
    if (topView_) topView_->setState(ZkTableHintView::kStatePullDown);
    if (bottomView_) bottomView_->setState(ZkTableHintView::kStatePullDown);
    // Jumps to the top only if a page load had opened an inset; replacing the rows at other times
    // leaves the scroll position alone.
    if (contentScrollView_->contentInset() != pf::EdgeInsets{}) {
        contentScrollView_->setContentInset({});
        contentScrollView_->setContentOffset({0, 0});
    }
}

std::shared_ptr<ZkInfoTitleModel> ZkInfoListView::itemAt(const pf::IndexPath& path) const {
    // The sign is tested before the cast, since a negative index would turn into a huge size_t. An
    // index out of range gives null, which the callers treat as nothing to do or as empty text.
    if (path.section < 0 || static_cast<size_t>(path.section) >= itemArray_.size()) return nullptr;
    const auto& rows = itemArray_[static_cast<size_t>(path.section)];
    if (path.row < 0 || static_cast<size_t>(path.row) >= rows.size()) return nullptr;
    return rows[static_cast<size_t>(path.row)];
}

// Looks only in the first section. The owner is told directly, before the row is highlighted, and
// a missing row does neither.
void ZkInfoListView::setSelectRow(int row) {
    auto item = itemAt({0, row});
    if (!item) return;
    if (auto owner = delegate_.lock())
        owner->tradeTableView_didSelectedAtRow_withItem(*this, row, item);
    tableView_->selectRowAtIndexPath_animated_scrollPosition(pf::IndexPath{0, row}, false,
                                                             pf::TableViewScrollPosition::None);
}

int ZkInfoListView::numberOfSectionsInTableView(pf::TableView&) {
    if (!section_) return 1;
    // An empty list still reports one section; it has no rows and no header, because the two
    // methods below check their index.
    return std::max<int>(1, static_cast<int>(sectionArray_.size()));
}

int ZkInfoListView::tableView_numberOfRowsInSection(pf::TableView&, int section) {
    if (section < 0 || static_cast<size_t>(section) >= itemArray_.size()) return 0;
    return static_cast<int>(itemArray_[static_cast<size_t>(section)].size());
}

std::optional<std::string> ZkInfoListView::tableView_titleForHeaderInSection(pf::TableView&,
                                                                             int section) {
    // Covers the placeholder section of an empty list, which has no notice to take a date from.
    if (!section_ || section < 0 || static_cast<size_t>(section) >= sectionArray_.size())
        return std::nullopt;
    return sectionArray_[static_cast<size_t>(section)]->date();
}

std::shared_ptr<pf::TableViewCell> ZkInfoListView::tableView_cellForRowAtIndexPath(
    pf::TableView& tableView, const pf::IndexPath& path) {
    auto cell = std::dynamic_pointer_cast<ZkInfoListCell>(
        tableView.dequeueReusableCellWithIdentifier(ZkInfoListCell::kReuseIdentifier));
    if (!cell) {
        cell = ZkInfoListCell::initWithStyle_reuseIdentifier(pf::TableViewCellStyle::Default,
                                                             ZkInfoListCell::kReuseIdentifier);
    }
    auto item = itemAt(path);
    // A reused cell still carries another row's texts, so both labels are overwritten even when
    // there is no item.
    cell->titleLabel()->setText(item ? item->title() : std::string());
    cell->dateLabel()->setText(item ? item->date() : std::string());
    return cell;
}

std::optional<double> ZkInfoListView::tableView_heightForRowAtIndexPath(pf::TableView&,
                                                                        const pf::IndexPath&) {
    return ZkInfoListCell::cellHeight();
}

void ZkInfoListView::tableView_didSelectRowAtIndexPath(pf::TableView&, const pf::IndexPath& path) {
    auto item = itemAt(path);
    if (!item) return;
    // path.row counts within its section, so the owner gets the item along with it. If the owner
    // is gone, the tap has no effect.
    if (auto owner = delegate_.lock())
        owner->tradeTableView_didSelectedAtRow_withItem(*this, path.row, item);
}

void ZkInfoListView::scrollViewWillBeginDragging(pf::ScrollView& scrollView) {
    if (!multiPage_ || &scrollView != contentScrollView_.get()) return;
    // Remembers where the drag began, so that its end can tell the direction. During a load the
    // old value is kept.
    if (topView_->state() != ZkTableHintView::kStateLoading)
        scrollDragBegin_ = scrollView.contentOffset().y;
}

void ZkInfoListView::scrollViewDidScroll(pf::ScrollView& scrollView) {
    if (!multiPage_ || &scrollView != contentScrollView_.get() || inControl_) return;
    const double y = scrollView.contentOffset().y;
    // A negative offset means the content is pulled down past its top. Without an earlier page the
    // hint shows the first-page state, and since that isn't the release state, letting go requests
    // nothing.
    if (topView_->state() != ZkTableHintView::kStateLoading && y < 0) {
        if (pageUpEnable_) {
            topView_->countForState(y);
        } else {
            topView_->setState(ZkTableHintView::kStateFirstPage);
        }
    }
    // The lower edge of the visible part, in content coordinates. With a view of 580, the hint at
    // 580 and an offset of 50, it is 630, so the hint is told of a pull of 50.
    const double e = y + scrollView.frame().height();
    if (bottomView_->state() != ZkTableHintView::kStateLoading && bottomView_->frame().y() < e) {
        if (pageDownEnable_) {
            bottomView_->countForState(e - bottomView_->frame().y());
        } else {
            bottomView_->setState(ZkTableHintView::kStateLastPage);
        }
    }
}

void ZkInfoListView::scrollViewDidEndDragging_willDecelerate(pf::ScrollView& scrollView,
                                                             bool decelerate) {
    // A drag that ends without deceleration neither requests a page nor resets a hint.
    if (!multiPage_ || &scrollView != contentScrollView_.get() || !decelerate) return;
    const double y = scrollView.contentOffset().y;
    scrollDragEnd_ = y;
    // Positive when the content moved up, towards the next page. The cast drops fractions, so a
    // move of less than one point counts as 0 and falls to the top hint's branch.
    const auto d = static_cast<int64_t>(scrollDragEnd_ - scrollDragBegin_);
    auto owner = delegate_.lock();
    if (bottomView_->state() != ZkTableHintView::kStateLoading && d > 0) {
        if (!inControl_ && bottomView_->state() == ZkTableHintView::kStateRelease && owner &&
            owner->answersScrollToNextPage()) {
            // The flag, the states and the inset are set before the owner is called. An owner that
            // calls setArray during the call has them cleared by endPageLoad; set afterwards, they
            // would lock the list.
            inControl_ = true;
            topView_->setState(ZkTableHintView::kStateLoading);
            bottomView_->setState(ZkTableHintView::kStateLoading);
            const double listHeight = std::trunc(frame().height());
            const double content =
                std::max(std::trunc(scrollView.contentSize().height), listHeight);
            // Holds the pulled distance open while loading. With a height of 580, content of 537
            // counts as 580, so an offset of 60 gives an inset of 60; content of 700 with an
            // offset of 180 gives 580 + 180 - 700, again 60.
            scrollView.setContentInset({0, 0, std::trunc(listHeight + y - content), 0});
            owner->scrollToNextPage(*this);
        } else if (!inControl_) {
            // The pull was too short or there is no page to ask for, so the hint returns to its
            // resting state.
            bottomView_->setState(ZkTableHintView::kStatePullUp);
        }
    } else if (topView_->state() != ZkTableHintView::kStateLoading) {
        if (!inControl_ && topView_->state() == ZkTableHintView::kStateRelease && owner &&
            owner->answersScrollToPrePage()) {
            inControl_ = true;
            topView_->setState(ZkTableHintView::kStateLoading);
            bottomView_->setState(ZkTableHintView::kStateLoading);
            // The offset is negative here: -60.4 becomes a top inset of 60, which keeps the top
            // hint in view until endPageLoad removes it.
            scrollView.setContentInset({-std::trunc(y), 0, 0, 0});
            owner->scrollToPrePage(*this);
        } else if (!inControl_) {
            topView_->setState(ZkTableHintView::kStatePullDown);
        }
    }
}

// ---- Detail ------------------------------------------------------------------------------------

ZkInfoDetailView::ZkInfoDetailView(const pf::Rect& frame) : pf::View(frame) {
    const pf::Rect inside{0, 0, frame.width(), frame.height()};
    contentView_ = pf::ScrollView::withFrame(inside);
    contentView_->setScrollEnabled(true);
    contentView_->setBackgroundColor(color("#ececec"));
    addSubview(contentView_);
    titleLabel_ = plainLabel(pf::Color::rgba(1, 0, 0), 17);
    titleLabel_->setLineBreakMode(pf::LineBreakMode::CharWrap);
    // Zero lifts the limit on lines, so the heights worked out in setDetail decide how much text
    // shows.
    titleLabel_->setNumberOfLines(0);
    titleLabel_->setTextAlignment(pf::TextAlignment::Center);
    dateLabel_ = plainLabel(color("#6c6c6c"), 12);
    dateLabel_->setTextAlignment(pf::TextAlignment::Right);
    contentLabel_ = plainLabel(pf::Color::black(), 16);
    contentLabel_->setLineBreakMode(pf::LineBreakMode::CharWrap);
    contentLabel_->setNumberOfLines(0);
    contentLabel_->setTextAlignment(pf::TextAlignment::Left);
    for (const auto& label : {titleLabel_, dateLabel_, contentLabel_}) {
        // Keeps the labels from taking touches, so a drag that starts on the text reaches the
        // scroll view.
        label->setUserInteractionEnabled(false);
        label->setFrame(inside);
        contentView_->addSubview(label);
    }
}

void ZkInfoDetailView::setFrame(const pf::Rect& frame) {
    pf::View::setFrame(frame);
    const pf::Rect inside{0, 0, frame.width(), frame.height()};
    if (!contentView_) return;
    contentView_->setFrame(inside);
    // These are only starting frames. The fitted ones depend on the text and are worked out by
    // setDetail from the width set here.
    for (const auto& label : {titleLabel_, dateLabel_, contentLabel_}) label->setFrame(inside);
}

void ZkInfoDetailView::setDetail(const ZkInfoDetailItem& item) {
    const double viewWidth = frame().width();
    const double W = viewWidth - 40;
    // Leaves 20 points on each side for the title. A view 40 wide or narrower keeps its earlier
    // text, which also keeps the divisions by W below from a zero or negative divisor.
    if (W <= 0) return;
    const double P = titleLabel_->font().pointSize();
    // The limits worked out from the texts' lengths leave a short text less than its one line,
    // and a text of short lines less than their number, which would then show nothing or lose
    // lines: the text's own height is the least. The title is measured in the font it shows in.
    const double titleLimit = pf::textmetrics::heightLimitForText(
        item.title, titleLabel_->font(), W, std::floor(byteMeasure(item.title) * P * P / W),
        pf::LineBreakMode::WordWrap);
    const pf::Size titleSize = pf::textmetrics::sizeWithFont_constrainedToSize(
        item.title, titleLabel_->font(), {W, titleLimit}, pf::LineBreakMode::WordWrap);
    titleLabel_->setText(item.title);
    dateLabel_->setText(item.date);
    titleLabel_->setFrame({20, 5, W, titleSize.height});
    // Each part is placed from the one above: a title 20 high ends at 25, so the date starts at 28
    // and the text at 43.
    const double dateTop = titleLabel_->frame().y() + titleLabel_->frame().height() + 3;
    dateLabel_->setFrame({0, dateTop, W, dateLabel_->font().pointSize()});
    const double Q = contentLabel_->font().pointSize();
    const double contentLimit = pf::textmetrics::heightLimitForText(
        item.content, contentLabel_->font(), W, std::floor(byteMeasure(item.content) * Q * Q / W),
        pf::LineBreakMode::WordWrap);
    const pf::Size contentSize = pf::textmetrics::sizeWithFont_constrainedToSize(
        item.content, contentLabel_->font(), {W, contentLimit}, pf::LineBreakMode::WordWrap);
    contentLabel_->setText(item.content);
    // The label is only as wide as the measured text and is centred as a block: text 300 wide in a
    // view of 420 starts at 60, with its lines still aligned left.
    contentLabel_->setFrame(
        {(viewWidth - contentSize.width) / 2, dateTop + 15, contentSize.width, contentSize.height});
    // Ends exactly at the bottom of the text, so a longer notice scrolls vertically, while the
    // width equal to the view's leaves nothing to scroll sideways.
    contentView_->setContentSize({viewWidth, contentSize.height + dateTop + 15});
}
