/*
 * Turns pulls past either end of a table into page requests. setMultiPages creates the hints and
 * placeHints puts them around the content; after that beginDrag, scrolled and endDrag follow the
 * drag. scrolled sets the hint states, and endDrag reads them to decide on a request. A request
 * sets inControl_ and holds the rows open with an inset until setInControl(false) ends it, which
 * reloadAnimated does through endRequest.
 */
#include "widgets/ZkTablePager.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/Animation.h"

namespace zkgrid {

namespace {

// Drops the fraction towards zero, so -52.7 becomes -52.
int32_t whole(double v) {
    return static_cast<int32_t>(std::trunc(v));
}

}  // namespace

void reloadAnimated(const std::string& id, bool animate, std::weak_ptr<pf::Object> owner,
                    const std::function<void()>& endRequest,
                    const std::function<void(const std::string&, bool)>& stopped,
                    const std::function<void()>& refresh) {
    if (animate) {
        pf::Animation::beginAnimations(id);
        pf::Animation::setAnimationDelegate(owner);
        // refresh is not called on this path; stopped gets the animation's name and finished flag
        // instead. The weak owner keeps a late callback from reaching a grid that is gone.
        pf::Animation::setAnimationDidStopCallback(
            [owner, stopped](const std::string& name, bool finished, const pf::Value&) {
                if (auto self = owner.lock()) stopped(name, finished);
            });
        // Run between begin and commit, so that the changes it makes to the rows belong to the
        // animation.
        endRequest();
        pf::Animation::commitAnimations();
        return;
    }
    endRequest();
    refresh();
}

void Pager::setMultiPages(bool on, pf::View& rows, double width, double rowHeight,
                          const pf::Color& border) {
    multiPages_ = on;
    if (!on) {
        for (auto* hint : {&topView_, &bottomView_}) {
            if (*hint) (*hint)->removeFromSuperview();
            hint->reset();
        }
        return;
    }
    // Hints that exist are kept as they are, so a new width, row height or border has no effect on
    // them here.
    if (!topView_) {
        topView_ = ZkTableHintView::initWithFrame({0, -rowHeight, width, rowHeight});
        topView_->setBackgroundColor(pf::Color::clear());
        topView_->setBorderColor(border);
        rows.addSubview(topView_);
    }
    if (!bottomView_) {
        // The lower hint waits at y = 0 until placeHints moves it under the content; that frame
        // change also applies the type set below.
        bottomView_ = ZkTableHintView::initWithFrame({0, 0, width, rowHeight});
        bottomView_->setBackgroundColor(pf::Color::clear());
        bottomView_->setType(ZkTableHintView::kTypeBottom);
        rows.addSubview(bottomView_);
    }
}

void Pager::placeHints(double width, double contentHeight, double rowHeight) {
    if (topView_) topView_->setFrame({0, -rowHeight, width, rowHeight});
    if (bottomView_) bottomView_->setFrame({0, contentHeight, width, rowHeight});
}

void Pager::setInControl(bool flag, pf::ScrollView& rows) {
    inControl_ = flag;
    if (flag || !multiPages_) return;
    if (topView_) topView_->setState(ZkTableHintView::kStatePullDown);
    if (bottomView_) bottomView_->setState(ZkTableHintView::kStatePullDown);
    const pf::EdgeInsets inset = rows.contentInset();
    // Only rows held open by a request jump back to the top; without an inset the scroll position
    // stays.
    if (inset.top != 0 || inset.left != 0 || inset.bottom != 0 || inset.right != 0) {
        rows.setContentInset({0, 0, 0, 0});
        rows.setContentOffset({0, 0});
    }
}

void Pager::beginDrag(const pf::ScrollView& rows) {
    // endDrag puts both hints into loading together, so checking the upper one is enough.
    if (topView_ && topView_->state() == ZkTableHintView::kStateLoading) return;
    dragBegin_ = rows.contentOffset().y;
}

void Pager::scrolled(const pf::ScrollView& rows) {
    if (!multiPages_ || !topView_ || !bottomView_) return;
    const double y = rows.contentOffset().y;
    if (topView_->state() != ZkTableHintView::kStateLoading && y < 0 && !inControl_) {
        if (pageUpEnable_) {
            topView_->countForState(y);
        } else {
            topView_->setState(ZkTableHintView::kStateFirstPage);
        }
    }
    // The visible bottom edge is compared with the lower hint's top. At y = 250 with 400 visible
    // and the hint at 600, 50 points show, which is past the threshold of 44.
    const double end = y + rows.frame().height();
    const double top = bottomView_->frame().y();
    if (bottomView_->state() != ZkTableHintView::kStateLoading && end > top && !inControl_) {
        if (pageDownEnable_) {
            bottomView_->countForState(end - top);
        } else {
            bottomView_->setState(ZkTableHintView::kStateLastPage);
        }
    }
}

Pager::Request Pager::endDrag(pf::ScrollView& rows, bool decelerate, double height,
                              bool offersPrevious, bool offersNext) {
    if (!multiPages_ || !topView_ || !bottomView_ || !decelerate) return Request::None;
    const double y = rows.contentOffset().y;
    dragEnd_ = y;
    // A positive distance means the offset grew, towards the next page; zero or less goes on to
    // the upper hint.
    const double d = dragEnd_ - dragBegin_;
    if (bottomView_->state() != ZkTableHintView::kStateLoading && d > 0) {
        if (bottomView_->state() == ZkTableHintView::kStateRelease && offersNext) {
            inControl_ = true;
            topView_->setState(ZkTableHintView::kStateLoading);
            bottomView_->setState(ZkTableHintView::kStateLoading);
            // Taking the larger height keeps the blank space under a short list out of the inset.
            // Content 600, height 400 and y = 250 give 400 + 250 - 600 = 50; content 300 and y =
            // 50 also give 50.
            const int32_t h = std::max(whole(rows.contentSize().height), whole(height));
            rows.setContentInset({0, 0, static_cast<double>(whole(height + y - h)), 0});
            return Request::Next;
        }
        bottomView_->setState(ZkTableHintView::kStatePullUp);
        return Request::None;
    }
    if (topView_->state() == ZkTableHintView::kStateLoading) return Request::None;
    if (topView_->state() == ZkTableHintView::kStateRelease && offersPrevious) {
        inControl_ = true;
        topView_->setState(ZkTableHintView::kStateLoading);
        bottomView_->setState(ZkTableHintView::kStateLoading);
        // The offset is negative above the first row, so y = -50 becomes a top inset of 50.
        rows.setContentInset({static_cast<double>(-whole(y)), 0, 0, 0});
        return Request::Previous;
    }
    topView_->setState(ZkTableHintView::kStatePullDown);
    return Request::None;
}

}  // namespace zkgrid
