/*
 * Turns a drag past either end of the table into a request for the neighbouring page. The start of
 * a drag records the offset, each scroll step lets the hint at that end choose and show its state,
 * and the release asks the paging delegate to load if that hint stands at release. gettingData_
 * then blocks further steps until setGettingData(false) puts the hints to rest. The bottom hint
 * depends on the row count query, which works out where the rows end and adds the hint there.
 */
#include "widgets/ZkTableViewOne.h"

#include <cmath>
#include <cstdint>

#include "config/ZkConfigration.h"

ZkTableViewOne::ZkTableViewOne(const pf::Rect& frame)
    : pf::TableView(frame, pf::TableViewStyle::Plain) {}

std::shared_ptr<ZkTableViewOne> ZkTableViewOne::initWithFrame(const pf::Rect& frame) {
    auto table = std::make_shared<ZkTableViewOne>(frame);
    // This has to follow make_shared: shared_from_this has no owner to share while the constructor
    // runs.
    table->attachAsOwnDataSourceAndDelegate();
    return table;
}

void ZkTableViewOne::attachAsOwnDataSourceAndDelegate() {
    auto self = std::static_pointer_cast<ZkTableViewOne>(shared_from_this());
    setDataSource(std::static_pointer_cast<pf::TableViewDataSource>(self));
    setDelegate(std::static_pointer_cast<pf::TableViewDelegate>(self));
}

void ZkTableViewOne::setBackgroundImage(const std::optional<std::string>& name) {
    if (!name) return;
    auto background = pf::ImageView::withFrame(frame());
    background->setImage(ZkConfigration::getImgFile(*name));
    setBackgroundView(background);
    setSeparatorColor(ZkConfigration::uiColorFromString(kSeparatorColor));
    setBackgroundColor(pf::Color::clear());
}

// Paging counts as on only through this method, which makes both hints in the same call. The other
// methods rely on that and use the hints without a null check once multiPages_ is true.
void ZkTableViewOne::setMultiPages(bool flag) {
    multiPages_ = flag;
    if (!flag) return;
    double width = bounds().width();
    if (!topView_) {
        topView_ = ZkTableTopView::initWithFrame(
            {0, -ZkTablePullHintView::kHeight, width, ZkTablePullHintView::kHeight});
        topView_->setBackgroundColor(pf::Color::clear());
        addSubview(topView_);
    }
    if (!bottomView_) {
        // Placed and added once the row count is known.
        bottomView_ = ZkTableBottomView::initWithFrame({0, 0, width, ZkTablePullHintView::kHeight});
        bottomView_->setBackgroundColor(pf::Color::clear());
    }
}

void ZkTableViewOne::setGettingData(bool flag) {
    gettingData_ = flag;
    if (flag || !multiPages_) return;
    topView_->setState(ZkTablePullHintView::kStateRest);
    bottomView_->setState(ZkTablePullHintView::kStateRest);
    // Only a load that held an inset moves the list back to its top. One that ended inside the
    // delegate's call never set an inset, so the offset stays as it is.
    if (contentInset() != pf::EdgeInsets{}) {
        setContentInset({});
        setContentOffset({0, 0});
    }
}

int ZkTableViewOne::numberOfSectionsInTableView(pf::TableView& /*tableView*/) {
    return 1;
}

int ZkTableViewOne::tableView_numberOfRowsInSection(pf::TableView& /*tableView*/, int /*section*/) {
    auto delegate = zkDelegate_.lock();
    if (delegate && delegate->respondsToRowCount() && delegate->respondsToRowHeight()) {
        int count = delegate->rowCount();
        int height = delegate->rowHeight();
        // The product is taken in 64 bits, since a large count times the height could overflow an
        // int.
        std::int64_t content = std::int64_t{count} * height;
        // The hint moves only when the total height differs from the last one. In a frame 400
        // high, 20 rows of 44 put it at 880, while 5 rows end at 220 and put it at 400, below the
        // visible area.
        if (multiPages_ && count != 0 && height != 0 &&
            content != std::int64_t{tableCellCount_} * tableCellHeight_) {
            double y = static_cast<double>(content);
            if (y < frame().height()) y = std::trunc(frame().height());
            bottomView_->setFrame({0, y, bounds().width(), ZkTablePullHintView::kHeight});
            if (!bottomView_->superview()) addSubview(bottomView_);
        }
        tableCellCount_ = count;
        tableCellHeight_ = height;
    }
    // Without a delegate that offers both queries this is the last count stored, 0 at first.
    return tableCellCount_;
}

std::shared_ptr<pf::TableViewCell> ZkTableViewOne::tableView_cellForRowAtIndexPath(
    pf::TableView& /*tableView*/, const pf::IndexPath& /*indexPath*/) {
    return pf::TableViewCell::create(pf::TableViewCellStyle::Default, kDefaultCellIdentifier);
}

std::optional<double> ZkTableViewOne::tableView_heightForRowAtIndexPath(
    pf::TableView& /*tableView*/, const pf::IndexPath& /*path*/) {
    auto delegate = zkDelegate_.lock();
    // The same two queries are required as for the count; otherwise the initial 44 in
    // tableCellHeight_ would be reported as if the delegate had given it.
    if (delegate && delegate->respondsToRowCount() && delegate->respondsToRowHeight() &&
        tableCellHeight_ > 0) {
        return tableCellHeight_;
    }
    return std::nullopt;
}

void ZkTableViewOne::scrollViewWillBeginDragging(pf::ScrollView& /*scrollView*/) {
    if (multiPages_) scrollDragBegin_ = static_cast<float>(contentOffset().y);
}

void ZkTableViewOne::scrollViewDidScroll(pf::ScrollView& /*scrollView*/) {
    // Scrolling during a load changes no hint, so the loading text and spinner stay up.
    if (!multiPages_ || gettingData_) return;
    auto delegate = zkDelegate_.lock();
    double offset = contentOffset().y;
    if (offset < 0) {
        if (delegate && delegate->willScrollToPrePage()) {
            topView_->countForState(offset);
            topView_->displayNotification(topView_->state());
        } else {
            topView_->displayNotification(ZkTablePullHintView::kStateNoPage);
            topView_->setState(ZkTablePullHintView::kStateNoPage);
        }
    }
    // Until the row count is known the bottom hint has no place under the rows, and a pull
    // measured against it would load a page from any upward drag.
    if (!bottomView_->superview()) return;
    // With a frame 400 high and the hint at 880, an offset of 545 shows down to 945. That is 65
    // past the hint's top, more than the threshold of 60, so a release would load.
    double visibleBottom = offset + frame().height();
    double hintTop = bottomView_->frame().minY();
    if (visibleBottom > hintTop) {
        if (delegate && delegate->willScrollToNextPage()) {
            bottomView_->countForState(visibleBottom - hintTop);
            bottomView_->displayNotification(bottomView_->state());
        } else {
            bottomView_->displayNotification(ZkTablePullHintView::kStateNoPage);
            bottomView_->setState(ZkTablePullHintView::kStateNoPage);
        }
    }
}

void ZkTableViewOne::scrollViewDidEndDragging_willDecelerate(pf::ScrollView& /*scrollView*/,
                                                             bool decelerate) {
    // A release while a page loads must not ask for it again: the hint still holds the state that
    // started the load.
    if (!multiPages_ || !decelerate || gettingData_) return;
    scrollDragEnd_ = static_cast<float>(contentOffset().y);
    // Negative when the list was dragged down, positive when dragged up. A drag from 0 to -80
    // gives -80 and a top inset of 80.
    float delta = scrollDragEnd_ - scrollDragBegin_;
    auto delegate = zkDelegate_.lock();
    auto keep = shared_from_this();  // the delegate may drop the table while it loads
    // The delegate may answer at once and end the load inside the call; a held inset would then
    // never be given up.
    if (delta <= 0) {
        if (topView_->state() == ZkTablePullHintView::kStateRelease && delegate &&
            delegate->respondsToScrollToPrePage()) {
            // The flag goes up before the call so that a delegate calling setGettingData(false)
            // inside it has the last word. Raised afterwards, it would stay on and block later
            // pulls.
            gettingData_ = true;
            topView_->displayNotification(ZkTablePullHintView::kStateLoading);
            delegate->scrollToPrePage();
            if (gettingData_) setContentInset({-delta, 0, 0, 0});
        } else {
            // Dropping back to rest keeps a stored state from this drag from counting at the next
            // release.
            topView_->setState(ZkTablePullHintView::kStateRest);
        }
    } else {
        if (bottomView_->state() == ZkTablePullHintView::kStateRelease && delegate &&
            delegate->respondsToScrollToNextPage()) {
            gettingData_ = true;
            bottomView_->displayNotification(ZkTablePullHintView::kStateLoading);
            delegate->scrollToNextPage();
            // The inset keeps the hint in view while the page loads.
            if (gettingData_) setContentInset({0, 0, delta, 0});
        } else {
            bottomView_->setState(ZkTablePullHintView::kStateRest);
        }
    }
}
