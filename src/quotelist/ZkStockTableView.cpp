/*
 * Builds a stock list from two tables side by side that look and scroll like one. An outer
 * scroller moves both halves vertically, an inner one moves the right half sideways and takes the
 * header with it, and one highlight picture lies behind both. Fold, business and show type combine
 * into a state for the left header, which decides what its right button does. Vertical drags arm a
 * page turn that is reported once the rows come to rest. For editing, the left table leaves the
 * scroller and scrolls by itself until editing ends.
 */
#include "quotelist/ZkStockTableView.h"

#include <cmath>
#include <utility>

#include "config/ZkConfigration.h"
#include "platform/base/Value.h"
#include "platform/ui/Animation.h"
#include "quotelist/ZkStockTableCell.h"

namespace {

// The width of the left half as built; the reload methods replace it with leftTableWidth().
constexpr double kLeftWidth = 280;
constexpr double kUpDownDuration = 0.5;
constexpr double kSelectionDuration = 0.5;
constexpr const char* kHintColor = "#FFFFFF";

// Each argument is masked to its own bits, so a stray bit in one cannot change the other two. For
// example 0x100, 0x10 and 2 give 0x112: half screen, my stock, sorted.
int16_t compose(int16_t fold, int16_t business, int16_t show) {
    return static_cast<int16_t>((fold & kZkFoldMask) | (business & kZkBusinessMask) |
                                (show & kZkShowMask));
}

// The list background picture, shared by every stock table through the configuration's
// run-time layer.
std::shared_ptr<pf::Image> sharedListBackground() {
    constexpr const char* kKey = "stocktable_image_dic";
    auto stored = ZkConfigration::readConfigWithKey(kKey);
    // Starts from a copy of the stored dictionary, so that writing it back below keeps the entries
    // other code has put under the same key.
    pf::Value dictionary =
        stored && stored->isDictionary() ? *stored : pf::Value(pf::Value::Dictionary{});
    if (const pf::Value* found = dictionary.find("list_leftbg")) {
        if (auto image = found->asObjectOf<pf::Image>()) return image;
    }
    auto image = ZkConfigration::getImgFile("list_leftbg");
    // A failed load is not stored, so the next table built tries again.
    if (!image) return nullptr;
    dictionary.set("list_leftbg", pf::Value(std::static_pointer_cast<pf::Object>(image)));
    ZkConfigration::writeRtMemoryWithKey_WithValue(kKey, dictionary);
    return image;
}

}  // namespace

// --- ZkTableView --------------------------------------------------------------------------------

void ZkTableView::touchesBegan(const pf::TouchSet& touches, const pf::TouchEvent& event) {
    // Moves the highlight as soon as a finger lands, before the table decides whether the touch is
    // a tap or a drag. Touches outside the rows, or without a living owner, go straight to the
    // base class.
    auto table = frameView_.lock();
    if (touches.empty() || !table) {
        pf::TableView::touchesBegan(touches, event);
        return;
    }
    const pf::Point p = (*touches.begin())->locationInView(this);
    // The rows share one height, so the division gives the row: a touch two and a half rows down
    // gives floor(2.5) = 2, the third row. A touch above the first row gives a negative number and
    // one below the last row a number past the count; both are turned away next.
    const double row = std::floor(p.y / ZkStockTableView::kRowHeight);
    if (row < 0 || numberOfSections() < 1 || row >= numberOfRowsInSection(0)) {
        pf::TableView::touchesBegan(touches, event);
        return;
    }
    // In edit mode a touch does not move the highlight. It still reaches the table, whose rows
    // do not select while editing, so that the delete and reorder controls keep working.
    if (table->bEditStyle()) {
        pf::TableView::touchesBegan(touches, event);
        return;
    }
    const auto& highlight = table->tableSelectedImageView();
    const pf::Rect f = highlight->frame();
    // Saved before the highlight moves, since touchesCancelled needs the old frame and visibility
    // to undo the move.
    highlightBeforeTouch_ = Highlight{f, highlight->isHidden()};
    // Only the vertical position and height change. The row's offset holds in the outer scroller
    // too, because both halves start at its content's top.
    highlight->setFrame({f.minX(), row * ZkStockTableView::kRowHeight, f.width(), 58});
    highlight->setHidden(false);
    pf::TableView::touchesBegan(touches, event);
}

// The touch was completed, so the highlight stays on the touched row and the saved one is dropped.
void ZkTableView::touchesEnded(const pf::TouchSet& touches, const pf::TouchEvent& event) {
    highlightBeforeTouch_.reset();
    pf::TableView::touchesEnded(touches, event);
}

void ZkTableView::touchesCancelled(const pf::TouchSet& touches, const pf::TouchEvent& event) {
    // A drag opened nothing: the highlight goes back to the row the quote page shows.
    auto table = frameView_.lock();
    // Nothing is saved when the touch missed the rows or came in edit mode, and then the highlight
    // is left alone.
    if (table && highlightBeforeTouch_) {
        const auto& highlight = table->tableSelectedImageView();
        highlight->setFrame(highlightBeforeTouch_->frame);
        highlight->setHidden(highlightBeforeTouch_->hidden);
    }
    highlightBeforeTouch_.reset();
    pf::TableView::touchesCancelled(touches, event);
}

// --- ZkUpDownStockView --------------------------------------------------------------------------

ZkUpDownStockView::ZkUpDownStockView(const pf::Rect& frame) : pf::View(frame) {
    setBackgroundColor(pf::Color::clear());
    uploadButton_ = pf::Button::buttonWithType(pf::ButtonType::Custom);
    uploadButton_->setImage_forState(ZkConfigration::getImgFile("stocktable_upload"),
                                     pf::ControlStateNormal);
    downloadButton_ = pf::Button::buttonWithType(pf::ButtonType::Custom);
    downloadButton_->setImage_forState(ZkConfigration::getImgFile("stocktable_download"),
                                       pf::ControlStateNormal);
    addSubview(uploadButton_);
    addSubview(downloadButton_);
    setBgImageStr("stocktable_updown_bg");
}

// Replaces the bar's background. The old picture is taken out first so that pictures do not pile
// up; an empty name leaves the bar without one.
void ZkUpDownStockView::setBgImageStr(const std::string& name) {
    if (bgImageView_) bgImageView_->removeFromSuperview();
    bgImageView_.reset();
    if (name.empty()) return;
    bgImageView_ = pf::ImageView::withImage(ZkConfigration::getImgFile(name));
    addSubview(bgImageView_);
    // The picture was added last and would otherwise cover the two buttons.
    sendSubviewToBack(bgImageView_.get());
    setNeedsLayout();
}

void ZkUpDownStockView::layoutSubviews() {
    const double h = bounds().height();
    if (bgImageView_) {
        bgImageView_->setFrame({0, 0, bounds().width(), h});
        sendSubviewToBack(bgImageView_.get());
    }
    // The buttons have fixed places, 34 to 109 and 174 to 249, which fit the 280-point bar that
    // build creates. They do not follow the bar's width.
    uploadButton_->setFrame({34, 3, 75, h});
    downloadButton_->setFrame({174, 3, 75, h});
}

// --- ZkStockTableView ---------------------------------------------------------------------------

ZkStockTableView::ZkStockTableView(const pf::Rect& frame) : pf::View(frame) {}

// A finish notice still waiting is dropped with the table.
ZkStockTableView::~ZkStockTableView() {
    if (finishTimer_) finishTimer_->invalidate();
}

// The way to create a usable table. build needs shared_from_this, which works only once a
// shared_ptr owns the object, so the constructor cannot do this work; a table made by the
// constructor alone has no parts.
std::shared_ptr<ZkStockTableView> ZkStockTableView::initWithFrame(const pf::Rect& frame) {
    auto table = std::make_shared<ZkStockTableView>(frame);
    table->build();
    return table;
}

void ZkStockTableView::build() {
    const double w = frame().width(), h = frame().height();
    auto self = std::static_pointer_cast<ZkStockTableView>(shared_from_this());

    vertivalSplitView_ =
        pf::ImageView::withImage(ZkConfigration::getImgFile("stocktable_vertical_line2"));
    headerView_ = ZkStockTableHeaderView::initWithFrame({0, 0, w, kHeaderHeight});
    // The table is the header's first delegate, so header clicks reach the handlers at the end of
    // the file, which update the header state before telling the table's own delegate.
    headerView_->setDelegate(std::weak_ptr<ZkTableHeaderDelegate>(self));
    containerView_ = pf::ScrollView::withFrame({0, kHeaderHeight, w, h - kHeaderHeight});
    rightContainerView_ =
        pf::ScrollView::withFrame({kLeftWidth, 0, w - kLeftWidth, h - kHeaderHeight});
    leftTableView_ = ZkTableView::initWithFrame_style({0, 0, kLeftWidth, h - kHeaderHeight},
                                                      pf::TableViewStyle::Plain);
    rightTableView_ = ZkTableView::initWithFrame_style({0, 0, w - kLeftWidth, h - kHeaderHeight},
                                                       pf::TableViewStyle::Plain);
    rightContainerView_->addSubview(rightTableView_);
    if (auto background = sharedListBackground()) {
        setBackgroundColor(pf::Color::patternImage(background));
    }

    // The upper hint sits just above the content and the lower one is moved just below it on each
    // data reload, so they show only when the rows are pulled past an end. Their width is 0 until
    // setFoldType sets it.
    topPageView_ = ZkSwitchPageView::initWithFrame_style({0, -kHintHeight, 0, kHintHeight}, 0);
    bottomPageView_ = ZkSwitchPageView::initWithFrame_style({0, 0, 0, kHintHeight}, 1);
    topPageView_->setHidden(true);
    bottomPageView_->setHidden(true);
    containerView_->addSubview(topPageView_);
    containerView_->addSubview(bottomPageView_);

    containerView_->addSubview(leftTableView_);
    containerView_->addSubview(vertivalSplitView_);
    containerView_->addSubview(rightContainerView_);

    // The tags tell the views apart where one object serves several: both tables share a data
    // source and a delegate, and both scrollers report to the same methods here.
    leftTableView_->setTag(kLeftTableTag);
    rightTableView_->setTag(kRightTableTag);
    containerView_->setTag(kVerticalScrollerTag);
    rightContainerView_->setTag(kHorizontalScrollerTag);
    // The tables do not scroll themselves. They are made as tall as all their rows and the outer
    // scroller moves them together, which keeps the two halves of a row level.
    leftTableView_->setScrollEnabled(false);
    rightTableView_->setScrollEnabled(false);

    for (const auto& scroller : {containerView_, rightContainerView_}) {
        scroller->setDelegate(std::weak_ptr<pf::ScrollViewDelegate>(self));
        scroller->setShowsHorizontalScrollIndicator(false);
        scroller->setShowsVerticalScrollIndicator(false);
    }
    // The loop above turned the indicators off for both scrollers; the outer one gets its vertical
    // indicator back.
    containerView_->setShowsVerticalScrollIndicator(true);
    rightContainerView_->setDirectionalLockEnabled(true);
    rightContainerView_->setAlwaysBounceVertical(false);
    rightContainerView_->setBounces(true);

    leftTableView_->setTwinTableView(rightTableView_);
    rightTableView_->setTwinTableView(leftTableView_);
    headerView_->leftHeaderView()->setTwinHeaderView(headerView_->rightHeaderView());
    headerView_->rightHeaderView()->setTwinHeaderView(headerView_->leftHeaderView());

    headerView_->setFrame({0, 0, w, headerView_->leftHeaderView()->height()});
    headerView_->setBackgroundColor(ZkConfigration::uiColorFromString("#2b2b35"));

    for (const auto& table : {leftTableView_, rightTableView_}) {
        table->setSeparatorStyle(pf::TableViewCellSeparatorStyle::None);
        table->setBackgroundColor(pf::Color::clear());
        table->setRowHeight(kRowHeight);
        // The touch handlers reach the shared highlight through this link, so both tables need it.
        table->setFrameView(self);
    }
    containerView_->setBackgroundColor(pf::Color::clear());
    rightContainerView_->setBackgroundColor(pf::Color::clear());

    updownStockView_ =
        ZkUpDownStockView::initWithFrame({0, h - kBarHeight, kLeftWidth, kBarHeight});
    // The bar is shown and hidden by its alpha alone and stays in the view tree throughout.
    updownStockView_->setAlpha(0);

    tableSelectedImageView_ =
        pf::ImageView::withImage(ZkConfigration::getImgFile("stocktable_selected_bg2"));
    tableSelectedImageView_->setFrame({0, 0, containerView_->frame().width(), kRowHeight});
    tableSelectedImageView_->setHidden(true);
    containerView_->addSubview(tableSelectedImageView_);
    // Both pictures go behind the rows. The split line is sent back last, so it ends up beneath
    // the highlight.
    containerView_->sendSubviewToBack(tableSelectedImageView_.get());
    containerView_->sendSubviewToBack(vertivalSplitView_.get());

    addSubview(headerView_);
    addSubview(containerView_);
    addSubview(updownStockView_);
    foldShowType_ = ZkShowTypeNormal;
}

void ZkStockTableView::setHeaderDataSource(const std::weak_ptr<ZkTableHeaderDataSource>& source) {
    headerView_->setDataSource(source);
}

void ZkStockTableView::setHeaderDelegate(const std::weak_ptr<ZkTableHeaderDelegate>& delegate) {
    headerView_->setDelegate(delegate);
}

// Both halves ask the same source, which can tell them apart by kLeftTableTag and kRightTableTag.
void ZkStockTableView::setTableDataSource(const std::weak_ptr<pf::TableViewDataSource>& source) {
    leftTableView_->setDataSource(source);
    rightTableView_->setDataSource(source);
}

void ZkStockTableView::setTableDelegate(const std::weak_ptr<pf::TableViewDelegate>& delegate) {
    leftTableView_->setDelegate(delegate);
    rightTableView_->setDelegate(delegate);
}

// Rebuilds the state from the three stored types and overwrites the header's. The header's parts
// do not change yet; that takes adjustViews, which setShowType triggers. When several types are
// set, setShowType therefore belongs last.
void ZkStockTableView::applyHeaderState() {
    tableHeaderState_ = compose(foldType_, businessType_, showType_);
    headerView_->leftHeaderView()->setState(tableHeaderState_);
}

void ZkStockTableView::setFoldType(int16_t foldType) {
    foldType_ = foldType;
    applyHeaderState();
    // The hints span the whole container in full screen, but only the left table in half screen.
    const double width = (foldType & kZkFoldMask) == ZkFoldTypeFull
                             ? containerView_->frame().width()
                             : leftTableView_->frame().width();
    for (const auto& hint : {topPageView_, bottomPageView_}) {
        const pf::Rect f = hint->frame();
        hint->setFrame({f.minX(), f.minY(), width, f.height()});
    }
}

// Stores the list type and, for my stock and last browse, connects the upload and download
// buttons. The delegate has to be set beforehand: without one the method returns before connecting
// them.
void ZkStockTableView::setBusinessType(int16_t businessType) {
    businessType_ = businessType;
    applyHeaderState();
    const int16_t business = static_cast<int16_t>(businessType & kZkBusinessMask);
    if (business != ZkBusinessTypeMyStock && business != ZkBusinessTypeLastBrowse) return;
    if (!delegate_.lock()) return;
    // The button actions hold this weak copy, so they do not keep the delegate alive and do
    // nothing once it is gone. They call the delegate that was set at this moment.
    std::weak_ptr<ZkStockTableDelegate> delegate = delegate_;
    auto* bar = updownStockView_.get();
    // Earlier targets go first, or a second call would make one press report twice.
    bar->uploadButton()->removeTarget_action_forControlEvents(this, pf::ControlEventTouchUpInside);
    bar->downloadButton()->removeTarget_action_forControlEvents(this,
                                                                pf::ControlEventTouchUpInside);
    auto owner = std::static_pointer_cast<const void>(shared_from_this());
    bar->uploadButton()->addTarget_action_forControlEvents(
        owner,
        [delegate](pf::Control&, const pf::TouchEvent*) {
            if (auto d = delegate.lock()) d->didClickedUploadStockButton();
        },
        pf::ControlEventTouchUpInside);
    bar->downloadButton()->addTarget_action_forControlEvents(
        owner,
        [delegate](pf::Control&, const pf::TouchEvent*) {
            if (auto d = delegate.lock()) d->didClickedDownloadStockButton();
        },
        pf::ControlEventTouchUpInside);
}

// Stores the show type and, unlike the other two setters, updates the header's parts at once.
void ZkStockTableView::setShowType(int16_t showType) {
    showType_ = showType;
    applyHeaderState();
    headerView_->leftHeaderView()->adjustViewsAnimation(false);
}

// Works only from half screen; in full screen, or before a fold type is set, it does nothing. With
// the header at 0x112, foldShowType_ keeps 2 and the state becomes 0x211. switchToHalfScreen later
// puts the 2 back, giving 0x112 again.
void ZkStockTableView::switchToFullScreen() {
    if ((tableHeaderState_ & kZkFoldMask) != ZkFoldTypeHalf) return;
    // Read from the header rather than from showType_, because clicks on columns and on the edit
    // button change only the header's state.
    foldShowType_ = static_cast<int16_t>(headerView_->leftHeaderView()->state() & kZkShowMask);
    setFoldType(ZkFoldTypeFull);
    setShowType(ZkShowTypeNormal);
    if (auto d = delegate_.lock()) d->didSwitchToFullScreen(*this);
}

void ZkStockTableView::switchToHalfScreen() {
    if ((tableHeaderState_ & kZkFoldMask) != ZkFoldTypeFull) return;
    // The fold type goes first, since setShowType composes the state from it and then redraws the
    // header.
    setFoldType(ZkFoldTypeHalf);
    setShowType(foldShowType_);
    if (auto d = delegate_.lock()) d->didSwitchToHelfScreen(*this);
}

void ZkStockTableView::reloadAllTableHeaderData() {
    headerView_->leftHeaderView()->reloadData();
    headerView_->rightHeaderView()->reloadData();
    // The split line takes 2 points between the halves. With a left width of 280 in a container
    // 768 wide, the right scroller starts at 282 and is 486 wide.
    const double l = leftTableWidth();
    const pf::Rect c = containerView_->frame();
    vertivalSplitView_->setFrame({l, 0, 2, containerView_->contentSize().height});
    rightContainerView_->setFrame({l + 2, 0, c.width() - l - 2, c.height()});
    // The numbers stay the same; the call is made to run the header's own setFrame again after its
    // columns have reloaded.
    headerView_->setFrame(headerView_->frame());
    const pf::Rect lf = leftTableView_->frame(), rf = rightTableView_->frame();
    leftTableView_->setFrame({lf.minX(), lf.minY(), leftTableWidth(), lf.height()});
    rightTableView_->setFrame({rf.minX(), rf.minY(), rightTableWidth(), rf.height()});
    updownStockView_->setFrame({0, frame().height() - kBarHeight, l, kBarHeight});
    showRightColumnsInView();
}

// Reloads both tables and sizes everything to the row count. The tables get the full height of
// their rows, so the outer scroller has the whole list to move over. While editing it does
// nothing, because the left table is then outside the scroller with a frame of its own.
void ZkStockTableView::reloadAllTableDataWithCount(uint32_t count) {
    if (bEditStyle_) return;
    leftTableView_->reloadData();
    rightTableView_->reloadData();
    const double rows = count * kRowHeight;
    const pf::Rect c = containerView_->frame();
    // At least a point taller than the scroller, so that the rows can always be pulled.
    const double h = rows < c.height() + 1 ? c.height() + 1 : rows;
    const double w = frame().width();
    const double l = leftTableWidth();
    containerView_->setContentSize({w, h});
    rightContainerView_->setFrame({l + 2, 0, w - l - 2, rows});
    rightContainerView_->setContentSize({rightTableWidth(), rows});
    const pf::Rect lf = leftTableView_->frame(), rf = rightTableView_->frame();
    rightTableView_->setFrame({rf.minX(), rf.minY(), rightTableWidth(), rows});
    leftTableView_->setFrame({lf.minX(), lf.minY(), leftTableWidth(), rows});
    vertivalSplitView_->setFrame({l, 0, 2, h});
    const pf::Rect b = bottomPageView_->frame();
    // Placed directly below the content. scrollViewDidScroll works out the end of the list from
    // this position, so it has to follow each change of height.
    bottomPageView_->setFrame({b.minX(), h, b.width(), b.height()});
    bottomPageView_->setHidden(!pageDownEnable_);
    showRightColumnsInView();
    // A finger on the rows keeps them where it holds them.
    const bool newPage = std::exchange(showFirstRow_, false);
    if (containerView_->isDragging() || containerView_->isDecelerating()) return;
    const pf::Point at = containerView_->contentOffset();
    const double last = containerView_->maximumContentOffset().y;
    if (newPage) {
        containerView_->setContentOffset({at.x, containerView_->minimumContentOffset().y});
    } else if (at.y > last) {
        // Fewer rows than before: the last ones show rather than empty space.
        containerView_->setContentOffset({at.x, last});
    }
}

// The part of the right table that shows through the sideways scroller, in the table's own
// coordinates.
pf::Rect ZkStockTableView::rightTableInView() const {
    return rightContainerView_->convertRect_toView(rightContainerView_->bounds(),
                                                   rightTableView_.get());
}

// Has to run after whatever changes the visible columns: sideways scrolling and both reloads call
// it. Only cells on screen are handled, and cells of another type are skipped.
void ZkStockTableView::showRightColumnsInView() {
    for (const auto& shown : rightTableView_->visibleCells()) {
        if (auto cell = std::dynamic_pointer_cast<ZkRightStockTableCell>(shown))
            cell->showColumnsInView();
    }
}

// Returns the row's cells, left before right. A table that has no cell for the row adds nothing,
// so the result can hold fewer than two, and in edit mode it is empty.
std::vector<std::shared_ptr<pf::TableViewCell>> ZkStockTableView::cellsOfRow(int32_t row) const {
    std::vector<std::shared_ptr<pf::TableViewCell>> cells;
    if (bEditStyle_) return cells;
    const auto path = pf::IndexPath::indexPathForRow_inSection(row, 0);
    for (const auto& table : {leftTableView_, rightTableView_}) {
        if (auto cell = table->cellForRowAtIndexPath(path)) cells.push_back(std::move(cell));
    }
    return cells;
}

void ZkStockTableView::selectRowAtIndexPath_animated_scrollPosition(const pf::IndexPath& path,
                                                                    bool /*animated*/,
                                                                    int /*position*/) {
    // Moves the shared highlight and leaves the tables' own selection alone. The row is not
    // checked against the row count, so the caller passes a valid one.
    if (bEditStyle_) return;
    const pf::Rect f = tableSelectedImageView_->frame();
    tableSelectedImageView_->setFrame({f.minX(), path.row * kRowHeight, f.width(), 58});
    tableSelectedImageView_->setHidden(false);
}

// Clears the selection in both tables but does not touch the highlight, which
// hideTableSelectionAnimation hides.
void ZkStockTableView::deselectRowAtIndexPath_animated(const pf::IndexPath& path, bool animated) {
    leftTableView_->deselectRowAtIndexPath_animated(path, animated);
    rightTableView_->deselectRowAtIndexPath_animated(path, animated);
}

void ZkStockTableView::hideTableSelectionAnimation(bool animated) {
    if (!animated) {
        tableSelectedImageView_->setHidden(true);
        return;
    }
    pf::Animation::beginAnimations();
    pf::Animation::setAnimationDuration(kSelectionDuration);
    pf::Animation::setAnimationCurve(pf::AnimationCurve::EaseInOut);
    tableSelectedImageView_->setHidden(true);
    pf::Animation::commitAnimations();
}

void ZkStockTableView::fadeUpDownView(double alpha, bool animated) {
    if (!animated) {
        updownStockView_->setAlpha(alpha);
        return;
    }
    // The block captures alpha by reference, which relies on animate running it before this method
    // returns.
    pf::Animation::animate(
        kUpDownDuration, [&] { updownStockView_->setAlpha(alpha); }, {}, 0,
        pf::AnimationCurve::EaseInOut);
}

void ZkStockTableView::showUpDownViewAnimated(bool animated) {
    fadeUpDownView(1, animated);
}

void ZkStockTableView::hideUpDownViewAnimated(bool animated) {
    fadeUpDownView(0, animated);
}

// Turns the left half into a list that can be edited. The delegate's side has to call this: the
// edit click handled below changes only the header.
void ZkStockTableView::enterEditStyle() {
    // From here on, data reloads and row selection are ignored and cellsOfRow returns nothing.
    bEditStyle_ = true;
    containerView_->setHidden(true);
    leftTableView_->setEditing(false);
    // The outer scroller is about to be out of use, so the table has to scroll its rows itself.
    leftTableView_->setScrollEnabled(true);
    leftTableView_->setEditing_animated(true, true);
    // The table is a child of the hidden container and would be hidden with it, so it moves up
    // into this view. Its new frame leaves room for the header above and the bar below.
    leftTableView_->removeFromSuperview();
    addSubview(leftTableView_);
    leftTableView_->setFrame(
        {0, kHeaderHeight, leftTableWidth(), frame().height() - kBarHeight - kHeaderHeight});
    if (_showUpdown) {
        // The table was added after the bar and would otherwise lie over it.
        bringSubviewToFront(updownStockView_.get());
        showUpDownViewAnimated(true);
    }
}

// Undoes enterEditStyle: the container returns scrolled to the top and the left table goes back
// into it.
void ZkStockTableView::exitEditStype() {
    bEditStyle_ = false;
    containerView_->setContentOffset({0, 0});
    containerView_->setHidden(false);
    leftTableView_->setEditing_animated(false, true);
    containerView_->setScrollEnabled(true);
    leftTableView_->removeFromSuperview();
    containerView_->addSubview(leftTableView_);
    // Scrolling is handed back to the outer scroller. The table's own offset is reset as well, or
    // the left rows would stand shifted against the right ones.
    leftTableView_->setScrollEnabled(false);
    leftTableView_->setContentOffset({0, 0});
    leftTableView_->setFrame({0, 0, leftTableWidth(), containerView_->contentSize().height});
    if (_showUpdown) hideUpDownViewAnimated(true);
}

// Takes effect at once, whereas the lower hint's visibility is set in reloadAllTableDataWithCount.
void ZkStockTableView::setPageUpEnable(bool enable) {
    pageUpEnable_ = enable;
    topPageView_->setHidden(!enable);
}

// --- Scrolling ----------------------------------------------------------------------------------

void ZkStockTableView::scrollViewDidScroll(pf::ScrollView& scrollView) {
    if (scrollView.tag() == kHorizontalScrollerTag) {
        // The header takes over the sideways offset only, which keeps the titles above their
        // columns.
        const auto& header = headerView_->rightContainerView();
        header->setContentOffset({scrollView.contentOffset().x, header->contentOffset().y});
        showRightColumnsInView();
        return;
    }
    // Vertical movement counts only while a finger drags. The run back after release is ignored,
    // so a page turn armed at release survives until scrollViewDidEndDecelerating.
    if (scrollView.tag() != kVerticalScrollerTag || !_isDragging) return;
    const double y = scrollView.contentOffset().y;
    if (pageUpEnable_) {
        // pageStatus_ is 0 when idle, 1 when the upper pull is armed and 2 when the lower one is.
        // Arming needs 0, so both can't be armed together. If kPullDistance were 60, an offset of
        // -61 would arm the upper pull and easing back to -60 would release it.
        if (y < -kPullDistance && pageStatus_ == 0) {
            pageStatus_ = 1;
            topPageView_->setHintString("松开立即请求");
            topPageView_->setOrientation_animated(0, true);
        } else if (y >= -kPullDistance && y < 0 && pageStatus_ == 1) {
            pageStatus_ = 0;
            topPageView_->setHintString("向下拉查看");
            topPageView_->setOrientation_animated(180, true);
        }
    }
    if (pageDownEnable_) {
        // The offset at which the end of the content meets the bottom of the container: 900 points
        // of content in a container 600 high give 300. Pulling further than kPullDistance beyond
        // that arms the next page.
        const double e = bottomPageView_->frame().minY() - containerView_->frame().height();
        if (y > e + kPullDistance && pageStatus_ == 0) {
            pageStatus_ = 2;
            bottomPageView_->setHintString("松开立即请求");
            bottomPageView_->setOrientation_animated(180, true);
        } else if (y > e && y <= e + kPullDistance && pageStatus_ == 2) {
            pageStatus_ = 0;
            bottomPageView_->setHintString("向上拉查看");
            bottomPageView_->setOrientation_animated(0, true);
        }
    }
}

void ZkStockTableView::scrollViewWillBeginDragging(pf::ScrollView& scrollView) {
    if (scrollView.tag() != kVerticalScrollerTag) return;
    _isDragging = true;
    // Each drag starts idle, so catching the list while it still runs back drops a page turn armed
    // before.
    pageStatus_ = 0;
    topPageView_->setPageString("上一页");
    topPageView_->setHintString("向下拉查看");
    bottomPageView_->setPageString("下一页");
    bottomPageView_->setHintString("向上拉查看");
    const pf::Color color = ZkConfigration::uiColorFromString(kHintColor);
    for (const auto& hint : {topPageView_, bottomPageView_}) {
        hint->hintLabel()->setTextColor(color);
        hint->pageLabel()->setTextColor(color);
    }
}

void ZkStockTableView::scrollViewDidEndDragging_willDecelerate(pf::ScrollView& scrollView,
                                                               bool decelerate) {
    if (scrollView.tag() != kVerticalScrollerTag) return;
    _isDragging = false;
    // Without deceleration no end-of-deceleration call follows to clear the status, so it is
    // cleared here. Otherwise it is kept for that call.
    if (!decelerate) pageStatus_ = 0;
}

void ZkStockTableView::scrollViewDidEndDecelerating(pf::ScrollView& scrollView) {
    if (scrollView.tag() != kVerticalScrollerTag) return;
    // Copied and cleared before the delegate is called, so code run by the delegate already finds
    // the list idle.
    const int32_t status = pageStatus_;
    pageStatus_ = 0;
    auto d = delegate_.lock();
    // Set before the delegate is told, so that a reload made inside its callback already starts
    // the new page at the first row.
    showFirstRow_ = status == 1 || status == 2;
    if (status == 1) {
        // Puts the hint back to its resting angle for the next pull; the 360 used for the lower
        // hint is the same angle as 0.
        topPageView_->setOrientation_animated(180, false);
        if (d) d->didPageUpInTableView(*this);
    } else if (status == 2) {
        bottomPageView_->setOrientation_animated(360, false);
        if (d) d->didPageDownInTableView(*this);
    }
}

// --- Header -------------------------------------------------------------------------------------

bool ZkStockTableView::tableHeaderView_willClickAtColumn(ZkTableHeaderView&, uint32_t) {
    // Lets every column click through.
    return true;
}

void ZkStockTableView::tableHeaderView_didClickAtColumn_columnName_forSortState(
    ZkTableHeaderView& header, uint32_t column, const std::string& name, int32_t sortState) {
    auto& left = *headerView_->leftHeaderView();
    // Only my stock, last browse and index lists have a sorted show type; the others stay normal
    // whatever the sort. A sort on 0x111 gives 0x112, and sort state 0 turns it back to 0x111,
    // while a ranking list at 0x131 keeps its state.
    const int16_t business = static_cast<int16_t>(left.state() & kZkBusinessMask);
    const bool keepsSorted = business == ZkBusinessTypeMyStock ||
                             business == ZkBusinessTypeLastBrowse ||
                             business == ZkBusinessTypeIndex;
    const int16_t show = sortState != 0 && keepsSorted ? ZkShowTypeSorted : ZkShowTypeNormal;
    // Replaces the show bits in the header's state only. showType_ keeps its value, so the next
    // applyHeaderState writes that one back.
    left.setState(static_cast<int16_t>((left.state() & ~kZkShowMask) | show));
    left.adjustViewsAnimation(false);
    if (auto d = delegate_.lock()) {
        d->tableHeaderView_didClickSortTitledidClickSortTitleAtColumn_WithColumnName_sortState(
            header, static_cast<int32_t>(column), name, sortState);
    }
}

void ZkStockTableView::tableHeaderView_didClickRightButtonWithState_event(
    ZkTableHeaderView& header, int16_t state, const pf::TouchEvent* event) {
    auto& left = *headerView_->leftHeaderView();
    // Only the left header's button is handled here.
    if (&header != &left) return;
    auto d = delegate_.lock();
    const int16_t fold = static_cast<int16_t>(state & kZkFoldMask);
    const int16_t business = static_cast<int16_t>(state & kZkBusinessMask);
    const int16_t show = static_cast<int16_t>(state & kZkShowMask);
    const bool ranking = business == ZkBusinessTypeRanking || business == ZkBusinessTypeRankingDDE;
    // Asks the delegate first and reports the press only if it agrees. Without a delegate the
    // press has no effect.
    auto changeSort = [&] {
        if (!d || d->willClickChangeSortButtonInTableHeaderView(header)) {
            if (d) d->didClickedChangeSortButtonInTableHeaderView_event(header, event);
        }
    };
    auto changeBlock = [&] {
        if (!d || d->willClickChangeBlockButtonInTableHeaderView(header)) {
            if (d) d->didClickedChangeBlockButtonInTableHeaderView_event(header, event);
        }
    };
    if (fold == ZkFoldTypeHalf) {
        if (business == ZkBusinessTypeMyStock &&
            (show == ZkShowTypeNormal || show == ZkShowTypeSorted)) {
            hideTableSelectionAnimation(true);
            // Remembers whether the list was normal or sorted, so that finishing the edit can
            // restore it: from 0x112 the header goes to 0x113 and later back to 0x112.
            left.setLastState(state);
            left.setState(
                static_cast<int16_t>(ZkFoldTypeHalf | ZkBusinessTypeMyStock | ZkShowTypeEdit));
            left.adjustViewsAnimation(false);
            if (!d || d->willClickEditButtonInTableHeaderView(header)) {
                if (d) d->didClickedEditButtonInTableHeaderView(header);
            }
        } else if (business == ZkBusinessTypeMyStock && show == ZkShowTypeEdit) {
            left.setState(left.lastState());
            left.adjustViewsAnimation(false);
            // Editing ends before the delegate is asked, so a refusal stops only the finish
            // notice.
            exitEditStype();
            if (d && !d->willClickFinishEditButtonInTableHeaderView(header)) return;
            std::weak_ptr<ZkStockTableView> self =
                std::static_pointer_cast<ZkStockTableView>(shared_from_this());
            // A new finish replaces a notice still waiting, so two within the delay give one call.
            if (finishTimer_) finishTimer_->invalidate();
            // The timer holds the table weakly and looks up the delegate when it fires, so it
            // neither keeps the table alive nor calls a delegate that is gone.
            finishTimer_ = pf::Timer::scheduled(kFinishDelay, false, [self](pf::Timer&) {
                auto table = self.lock();
                if (!table) return;
                if (auto delegate = table->delegate_.lock()) {
                    delegate->didClickedFinishEditButtonInTableHeaderView(*table->leftTableView_);
                }
            });
        } else if (ranking && show == ZkShowTypeNormal) {
            changeSort();
        } else if ((business == ZkBusinessTypeBlock || business == ZkBusinessTypeMarket) &&
                   show == ZkShowTypeNormal) {
            changeBlock();
        }
    } else if (fold == ZkFoldTypeFull) {
        // In full screen the show type plays no part, and the block picker also gets the
        // change-block action, which it lacks in half screen.
        if (ranking) {
            changeSort();
        } else if (business == ZkBusinessTypeBlock || business == ZkBusinessTypeMarket ||
                   business == ZkBusinessTypeBlockPicker) {
            changeBlock();
        }
    }
}

void ZkStockTableView::tableHeaderView_didClickTitleButtonWithSortState_event(
    ZkTableHeaderView& header, int32_t sortState, const pf::TouchEvent* /*event*/) {
    // Passed on as it is; the header state does not change.
    if (auto d = delegate_.lock())
        d->tableHeaderView_didClickTitleButtonWithSortState(header, sortState);
}
