/*
 * Builds the header strip above a stock table from a fixed left part and a right part held in a
 * scroll view, with a divider between them. One packed state value decides which of the left
 * part's controls and columns are visible, and adjustViews applies it after each reload or at the
 * end of a fade. Presses on the left part's own buttons are told apart by tag and passed to the
 * delegate together with that state. The whole header hands one data source and one delegate to
 * both parts and numbers their columns as a single run, left part first.
 */
#include "quotelist/ZkStockTableHeaderView.h"

#include "config/ZkConfigration.h"
#include "platform/ui/Animation.h"

namespace {

// The left width is only the starting value: once the header is laid out, setFrame works from the
// left part's actual width.
constexpr double kLeftWidth = 280;
constexpr double kButtonWidth = 60;
constexpr double kButtonHeight = 26;

// Three independent choices share one 16-bit state, and each helper keeps the bits of one of them,
// so its result compares directly with that group's constants. The cast is needed because &
// promotes its operands to int.
int16_t foldOf(int16_t state) {
    return static_cast<int16_t>(state & kZkFoldMask);
}
int16_t businessOf(int16_t state) {
    return static_cast<int16_t>(state & kZkBusinessMask);
}
int16_t showOf(int16_t state) {
    return static_cast<int16_t>(state & kZkShowMask);
}

// The lists whose full-screen header offers the drop-down for switching their content.
bool switchesContent(int16_t business) {
    // The block picker counts here, so setTitle places the drop-down for it too; adjustViews
    // handles it in a branch of its own because it gets the drop-down without the columns.
    return business == ZkBusinessTypeRanking || business == ZkBusinessTypeRankingDDE ||
           business == ZkBusinessTypeBlock || business == ZkBusinessTypeMarket ||
           business == ZkBusinessTypeBlockPicker;
}

}  // namespace

// --- Left part ----------------------------------------------------------------------------------

ZkStockTableLeftHeaderView::ZkStockTableLeftHeaderView(const pf::Rect& frame)
    : ZkTableHeaderView(frame) {
    // The controls start with empty frames. The title and the two action buttons get theirs in
    // setFrame, the drop-down gets its own in setTitle. The tags are what onButtonPressed_event
    // dispatches on, so each control needs a distinct one.
    titleView_ = ZkLeftTableHeaderTitleView::initWithFrame({});
    titleView_->setTag(kTitleTag);
    leftActionBtn_ = pf::Button::buttonWithType(pf::ButtonType::Custom);
    leftActionBtn_->setTag(kLeftActionTag);
    leftActionBtn_->setHidden(true);
    rightActionBtn_ = pf::Button::buttonWithType(pf::ButtonType::Custom);
    rightActionBtn_->setTag(kRightActionTag);
    leftBotton_ = pf::Button::buttonWithType(pf::ButtonType::Custom);
    leftBotton_->setTag(kDropDownTag);
    leftBotton_->setBackgroundColor(pf::Color::clear());
    leftBotton_->setBackgroundImage_forState(ZkConfigration::getImgFile("drop_down_box3"),
                                             pf::ControlStateNormal);
    leftBotton_->setBackgroundImage_forState(
        ZkConfigration::getImgFile("drop_down_box3_highlighted"), pf::ControlStateHighlighted);
    // Loaded once and kept, since adjustViews asks for these images by key on every run.
    buttonImageDic_["btn_a"] = ZkConfigration::getImgFile("btn_a");
    buttonImageDic_["btn_a_selected"] = ZkConfigration::getImgFile("btn_a_selected");
    // The controls are the part's own and never outlive it.
    for (const auto& control : {std::static_pointer_cast<pf::Button>(titleView_), leftActionBtn_,
                                rightActionBtn_, leftBotton_}) {
        // The title view is cast to the button type so that the list has a single element type;
        // all four controls then share one handler.
        wire(control);
    }
    // The drop-down is not added here. setTitle and adjustViews attach it when it is first to be
    // shown.
    addSubview(titleView_);
    addSubview(leftActionBtn_);
    addSubview(rightActionBtn_);
}

std::shared_ptr<ZkStockTableLeftHeaderView> ZkStockTableLeftHeaderView::initWithFrame(
    const pf::Rect& frame) {
    return std::make_shared<ZkStockTableLeftHeaderView>(frame);
}

void ZkStockTableLeftHeaderView::wire(const std::shared_ptr<pf::Button>& button) {
    // Captures a plain this: the part holds the button and the button holds the closure, so a
    // shared pointer here would form a cycle. It could not be had anyway, as this runs inside the
    // constructor, before any shared_ptr owns the part.
    button->addTarget_action_forControlEvents(
        [this](pf::Control& sender, const pf::TouchEvent* event) {
            onButtonPressed_event(sender, event);
        },
        pf::ControlEventTouchUpInside);
}

std::shared_ptr<pf::Image> ZkStockTableLeftHeaderView::buttonImage(const std::string& key) const {
    // Uses find because the method is const and operator[] would insert an entry; an unknown key
    // gives null.
    auto it = buttonImageDic_.find(key);
    return it == buttonImageDic_.end() ? nullptr : it->second;
}

void ZkStockTableLeftHeaderView::setFrame(const pf::Rect& frame) {
    ZkTableHeaderView::setFrame(frame);
    const double w = frame.width(), h = frame.height();
    // With a part of 280 by 36, both buttons sit at y = (36 - 26) / 2 = 5. The left one spans x 8
    // to 68, the title 76 to 204 and the right one 212 to 272, so every gap and margin is 8. The
    // figures 68, 76 and 152 all follow from the button width of 60 and must change with it.
    leftActionBtn_->setFrame({8, (h - kButtonHeight) / 2, kButtonWidth, kButtonHeight});
    rightActionBtn_->setFrame({w - 68, (h - kButtonHeight) / 2, kButtonWidth, kButtonHeight});
    titleView_->setFrame({76, 0, w - 152, h});
}

void ZkStockTableLeftHeaderView::setTitle(const std::string& title) {
    // Unless the fold is full, the caption belongs to the title view in the middle; in full fold
    // it is the first column's title, and the title view is left alone.
    if (foldOf(state_) != ZkFoldTypeFull) {
        titleView_->setTitle(title);
        return;
    }
    // Before the columns exist there is nothing to caption, and front() on an empty vector is
    // undefined. The text is not remembered, so the caller has to set it again later.
    if (titleArray().empty()) return;
    titleArray().front()->setTitle(title);
    // Must come before the label's width is read below, so that the width belongs to the new text.
    calcColumnTitleViewsFrame();
    if (!switchesContent(businessOf(state_))) return;
    const double labelWidth = titleArray().front()->captionLabel()->frame().width();
    // The drop-down follows the caption but never starts left of 70: a label 50 wide puts it at
    // 70, one 95 wide at 95.
    const double x = labelWidth <= 70 ? 70 : labelWidth;
    leftBotton_->setFrame({x, 0, 30, 30});
    if (!leftBotton_->superview()) addSubview(leftBotton_);
    leftBotton_->setHidden(false);
    bringSubviewToFront(leftBotton_.get());
}

void ZkStockTableLeftHeaderView::setLeftActionWithNormalImage_highImage(
    std::shared_ptr<pf::Image> normal, std::shared_ptr<pf::Image> high) {
    leftActionBtn_->setImage_forState(std::move(normal), pf::ControlStateNormal);
    leftActionBtn_->setImage_forState(std::move(high), pf::ControlStateHighlighted);
}

void ZkStockTableLeftHeaderView::setRightActionWithNormalImage_highImage(
    std::shared_ptr<pf::Image> normal, std::shared_ptr<pf::Image> high) {
    rightActionBtn_->setImage_forState(std::move(normal), pf::ControlStateNormal);
    rightActionBtn_->setImage_forState(std::move(high), pf::ControlStateHighlighted);
}

void ZkStockTableLeftHeaderView::setLeftActionWithTitle_normalBgImage_highBgImage(
    const std::string& title, std::shared_ptr<pf::Image> normal, std::shared_ptr<pf::Image> high) {
    // Without a title the images become the button's foreground and the second one serves the
    // highlighted state. With a title they become backgrounds and the second one serves the
    // selected state.
    if (title.empty()) {
        setLeftActionWithNormalImage_highImage(std::move(normal), std::move(high));
        return;
    }
    leftActionBtn_->setTitle_forState(title, pf::ControlStateNormal);
    leftActionBtn_->titleLabel()->setFont(ZkConfigration::systemFontOfSize(12));
    leftActionBtn_->setBackgroundImage_forState(std::move(normal), pf::ControlStateNormal);
    leftActionBtn_->setBackgroundImage_forState(std::move(high), pf::ControlStateSelected);
}

void ZkStockTableLeftHeaderView::setRightActionWithTitle_normalBgImage_highBgImage(
    const std::string& title, std::shared_ptr<pf::Image> normal, std::shared_ptr<pf::Image> high) {
    // Same split as for the left button. adjustViews always passes a caption, so its buttons take
    // the background form below.
    if (title.empty()) {
        setRightActionWithNormalImage_highImage(std::move(normal), std::move(high));
        return;
    }
    rightActionBtn_->setTitle_forState(title, pf::ControlStateNormal);
    rightActionBtn_->titleLabel()->setFont(ZkConfigration::systemFontOfSize(12));
    rightActionBtn_->setBackgroundImage_forState(std::move(normal), pf::ControlStateNormal);
    rightActionBtn_->setBackgroundImage_forState(std::move(high), pf::ControlStateSelected);
}

void ZkStockTableLeftHeaderView::adjustViews() {
    auto showColumns = [this](bool shown) {
        // Only the first three columns are switched, and a column that has no container yet is
        // skipped.
        for (uint32_t i = 0; i < 3; ++i) {
            if (auto container = containerOfColumn(i)) container->setHidden(!shown);
        }
    };
    // Everything is hidden first and each branch below reveals only what it needs, so nothing is
    // carried over from the previous state and a combination without a branch shows no controls.
    // Disabling the title also stops its sort toggle except where a branch enables it again.
    showColumns(false);
    titleView_->setHidden(true);
    titleView_->setEnabled(false);
    leftActionBtn_->setHidden(true);
    rightActionBtn_->setHidden(true);
    leftBotton_->setHidden(true);

    const int16_t fold = foldOf(state_), business = businessOf(state_), show = showOf(state_);
    // Sorted lists are treated like normal ones for the watch list, recent and index lists; the
    // ranking, block and market lists test for the normal state alone.
    const bool listed = show == ZkShowTypeNormal || show == ZkShowTypeSorted;
    // A null selected name passes a null image on purpose, which replaces whatever selected
    // background an earlier state had set.
    auto rightButton = [this](const char* title, const char* normal, const char* selected) {
        setRightActionWithTitle_normalBgImage_highBgImage(
            title, buttonImage(normal), selected ? buttonImage(selected) : nullptr);
    };
    if (fold == ZkFoldTypeHalf) {
        if (show == ZkShowTypeEdit &&
            (business == ZkBusinessTypeMyStock || business == ZkBusinessTypeLastBrowse)) {
            titleView_->setTitle("编辑自选");
            rightButton("完成", "btn_a_selected", "btn_a");
            titleView_->setHidden(false);
            rightActionBtn_->setHidden(false);
        } else if (business == ZkBusinessTypeMyStock && listed) {
            titleView_->setTitle("我的自选");
            rightButton("编辑", "btn_a_selected", "btn_a");
            titleView_->setHidden(false);
            rightActionBtn_->setHidden(false);
        } else if (business == ZkBusinessTypeLastBrowse && listed) {
            titleView_->setTitle("最近浏览");
            rightButton("编辑", "btn_a_selected", "btn_a");
            titleView_->setHidden(false);
        } else if (business == ZkBusinessTypeIndex) {
            // The caption is not set in this branch or in the ranking, block and market ones: the
            // title view keeps what setTitle last gave it.
            titleView_->setHidden(false);
        } else if (show == ZkShowTypeNormal && business == ZkBusinessTypeRanking) {
            rightButton("切换排名", "btn_a", nullptr);
            titleView_->setHidden(false);
            // The ranking's caption reverses its order.
            titleView_->setEnabled(true);
            rightActionBtn_->setHidden(false);
        } else if (show == ZkShowTypeNormal && business == ZkBusinessTypeRankingDDE) {
            rightButton("切换排名", "btn_a_selected", nullptr);
            titleView_->setHidden(false);
            // The capital-flow caption reverses its order too.
            titleView_->setEnabled(true);
            rightActionBtn_->setHidden(false);
        } else if (show == ZkShowTypeNormal && business == ZkBusinessTypeBlock) {
            rightButton("切换板块", "btn_a_selected", nullptr);
            titleView_->setHidden(false);
            rightActionBtn_->setHidden(false);
        } else if (show == ZkShowTypeNormal && business == ZkBusinessTypeMarket) {
            rightButton("切换市场", "btn_a_selected", nullptr);
            titleView_->setHidden(false);
            rightActionBtn_->setHidden(false);
        } else if (business == ZkBusinessTypeFund) {
            titleView_->setTitle("基金行情");
        }
    } else if (fold == ZkFoldTypeFull) {
        // The block picker is left out although switchesContent includes it, because it must not
        // reach the showColumns call of this group.
        const bool switching = business == ZkBusinessTypeRanking ||
                               business == ZkBusinessTypeRankingDDE ||
                               business == ZkBusinessTypeBlock || business == ZkBusinessTypeMarket;
        if (listed && (business == ZkBusinessTypeMyStock || business == ZkBusinessTypeLastBrowse ||
                       business == ZkBusinessTypeIndex)) {
            showColumns(true);
        } else if (switching) {
            // The drop-down stays visible whatever the show state, while the columns need the
            // normal one: a ranking in the sorted state shows the drop-down alone.
            showColumns(show == ZkShowTypeNormal);
            leftBotton_->setHidden(false);
        } else if (business == ZkBusinessTypeBlockPicker) {
            leftBotton_->setHidden(false);
        } else if (business == ZkBusinessTypeFund) {
            if (!titleArray().empty()) titleArray().front()->setTitle("基金行情");
        } else if (business == ZkBusinessTypeGlobalIndex && show == ZkShowTypeNormal) {
            showColumns(true);
        }
    }
    // Done after the columns are revealed, so that the drop-down lies above them and can be
    // pressed. Its position is still the one setTitle computed.
    if (!leftBotton_->isHidden()) {
        if (!leftBotton_->superview()) addSubview(leftBotton_);
        bringSubviewToFront(leftBotton_.get());
    }
}

void ZkStockTableLeftHeaderView::adjustViewsAnimation(bool animated) {
    if (!animated) {
        adjustViews();
        return;
    }
    setAlpha(0.85);
    // shared_from_this requires the part to be owned by a shared_ptr, which initWithFrame
    // provides.
    std::weak_ptr<ZkStockTableLeftHeaderView> self =
        std::static_pointer_cast<ZkStockTableLeftHeaderView>(shared_from_this());
    pf::Animation::animate(
        0.3, [this] { setAlpha(1.0); },
        [self](bool) {
            // The controls change only when the fade ends, so the old arrangement stays visible
            // during it. adjustViews reads state_ at that moment, so a state set meanwhile is the
            // one applied. If the part is gone by then, nothing happens.
            if (auto part = self.lock()) part->adjustViews();
        },
        0, pf::AnimationCurve::Linear);
}

void ZkStockTableLeftHeaderView::reloadData() {
    // The base reload goes first so that adjustViews sets visibility on the columns as they stand
    // afterwards. On the first reload the sort states are left untouched.
    ZkTableHeaderView::reloadData();
    if (!bFirstReload()) clearOtherSortStates();
    adjustViews();
}

void ZkStockTableLeftHeaderView::onButtonPressed_event(pf::Control& sender,
                                                       const pf::TouchEvent* event) {
    if (!dynamic_cast<pf::Button*>(&sender)) return;
    // The locked pointer keeps the listener alive through the call. Without a listener the press
    // is dropped before the title's sort state changes, so the caption cannot show an order nobody
    // was told of.
    auto listener = delegate().lock();
    if (!listener) return;
    switch (sender.tag()) {
        case kLeftActionTag:
            listener->tableHeaderView_didClickLeftButtonWithState_event(*this, state_, event);
            break;
        // The drop-down acts as the right button of the full-screen form: both send the same
        // message, and the listener can tell them apart only by the state.
        case kRightActionTag:
        case kDropDownTag:
            listener->tableHeaderView_didClickRightButtonWithState_event(*this, state_, event);
            break;
        case kTitleTag: {
            // State 1 turns into 2 and any other into 1, so presses from 0 give 1, 2, 1. The title
            // is updated before the listener hears of it, so both hold the same value during the
            // call.
            const int32_t next = titleView_->sortState() == 1 ? 2 : 1;
            titleView_->setSortState(next);
            listener->tableHeaderView_didClickTitleButtonWithSortState_event(*this, next, event);
            break;
        }
        default:
            break;
    }
}

// --- Right part ---------------------------------------------------------------------------------

void ZkStockTableRightHeaderView::reloadData() {
    ZkTableHeaderView::reloadData();
    if (!bFirstReload()) clearOtherSortStates();
}

// --- The whole header ---------------------------------------------------------------------------

ZkStockTableHeaderView::ZkStockTableHeaderView(const pf::Rect& frame) : pf::View(frame) {
    const double w = frame.width();
    leftHeaderView_ = ZkStockTableLeftHeaderView::initWithFrame({0, 0, kLeftWidth, 36});
    rightHeaderView_ = ZkStockTableRightHeaderView::initWithFrame({0, 0, w, 36});
    // As wide as the whole header for now; setFrame later cuts it to the space right of the
    // divider.
    rightContainerView_ = pf::ScrollView::withFrame({kLeftWidth, 0, w, 36});
    rightContainerView_->setContentSize({w, 36});
    rightContainerView_->setScrollEnabled(false);
    rightContainerView_->setBackgroundColor(pf::Color::clear());
    rightContainerView_->setShowsHorizontalScrollIndicator(false);
    rightContainerView_->setShowsVerticalScrollIndicator(false);
    rightContainerView_->addSubview(rightHeaderView_);
    _verticalSplitView =
        pf::ImageView::withImage(ZkConfigration::getImgFile("stocktable_vertical_line2"));
    _verticalSplitView->setFrame({});
    auto background = pf::ImageView::withImage(ZkConfigration::getImgFile("list_top_bgd"));
    background->setFrame({0, 0, 1034, 36});
    // Added first so that it lies beneath the other views. setFrame does not resize it, so its
    // width stays 1034.
    addSubview(background);
    addSubview(leftHeaderView_);
    addSubview(_verticalSplitView);
    addSubview(rightContainerView_);
    // Each part needs the other, so they are linked only once both exist.
    leftHeaderView_->setTwinHeaderView(rightHeaderView_);
    rightHeaderView_->setTwinHeaderView(leftHeaderView_);
}

void ZkStockTableHeaderView::setFrame(const pf::Rect& frame) {
    pf::View::setFrame(frame);
    // Guards against a layout that comes before the parts are built.
    if (!leftHeaderView_) return;
    // The left part's width is read, not set, so after changing it this method has to run again.
    // With a left part of 280 in a header of 1024, the divider covers 280 to 282 and the container
    // starts at 282 with a width of 742.
    const double l = leftHeaderView_->width(), w = frame.width(), h = frame.height();
    // Its columns end where the header does: one scrolled half out of sight is cut there.
    rightContainerView_->setFrame({l + 2, 0, w - l - 2, h});
    // The content takes the right part's own width, which may exceed the container's.
    rightContainerView_->setContentSize({rightHeaderView_->width(), h});
    _verticalSplitView->setFrame({l, 0, 2, h});
}

void ZkStockTableHeaderView::setDataSource(const std::weak_ptr<ZkTableHeaderDataSource>& source) {
    leftHeaderView_->setDataSource(source);
    rightHeaderView_->setDataSource(source);
}

void ZkStockTableHeaderView::setDelegate(const std::weak_ptr<ZkTableHeaderDelegate>& delegate) {
    leftHeaderView_->setDelegate(delegate);
    rightHeaderView_->setDelegate(delegate);
}

void ZkStockTableHeaderView::cancelSortState() {
    // The sorted column may be in either part, so both are cleared.
    leftHeaderView_->cancelSortState();
    rightHeaderView_->cancelSortState();
}

void ZkStockTableHeaderView::updateTitleAtColumn_sortState(int32_t column, int32_t state) {
    if (column < 0) return;
    const auto& leftTitles = leftHeaderView_->titleArray();
    const auto& rightTitles = rightHeaderView_->titleArray();
    std::shared_ptr<ZkTableHeaderTitleView> title;
    ZkTableHeaderView* part = nullptr;
    const auto index = static_cast<size_t>(column);
    // Columns count through the left titles and then the right ones: with three on the left,
    // column 4 is the right part's index 1. The subtraction below cannot wrap, because it is
    // reached only when index is at least the left count.
    if (index < leftTitles.size()) {
        title = leftTitles[index];
        part = leftHeaderView_.get();
    } else if (index - leftTitles.size() < rightTitles.size()) {
        title = rightTitles[index - leftTitles.size()];
        part = rightHeaderView_.get();
    }
    // A column past both parts leaves title null and is ignored, like a negative one.
    if (!title) return;
    title->setEnabled(true);
    title->setSortState(state);
    // Only the part that owns the title is laid out again, and after the new state is set, so that
    // the frames are computed from it.
    part->calcColumnTitleViewsFrame();
}
