/*
 * Fills the settings pop-up with its overlay page, a table of choices above a confirm and a cancel
 * button. When the page enters a window it asks its delegate for the current overlay and selects
 * the matching row; confirming hands the selected choice back, and either button takes the pop-up
 * off its parent. The order of objectArray_ ties together row count, captions and choices. The
 * static initWithFrame methods must be used, because the callbacks need a shared owner that does
 * not exist yet inside a constructor.
 */
#include "quotepage/ZkQuoteSettingView.h"

#include "config/ZkConfigration.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "quote/ZkStockBasicInfo.h"

QuoteTrendSettingPage::QuoteTrendSettingPage(const pf::Rect& frame) : pf::View(frame) {
    // Three rows of 30 take 90 of the height of 100, so no scrolling is needed, and the table ends
    // at y 133, where the buttons begin.
    contentTable_ = pf::TableView::withFrame_style({0, 33, 300, 100}, pf::TableViewStyle::Plain);
    contentTable_->setScrollEnabled(false);
    contentTable_->setSeparatorStyle(pf::TableViewCellSeparatorStyle::None);
    contentTable_->setBackgroundColor(pf::Color::clear());
    addSubview(contentTable_);
    // The entry without a security must stay last: willMoveToWindow falls back to the last row,
    // and btnPressed turns that row into a null choice.
    objectArray_ = {
        {ZkStockBasicInfo::initWithName_code_andType("上证指数", "1A0001", 0x1100), "上证指数"},
        {ZkStockBasicInfo::initWithName_code_andType("深证成指", "2A01", 0x1200), "深证成指"},
        {nullptr, "取消叠加"}};
}

std::shared_ptr<QuoteTrendSettingPage> QuoteTrendSettingPage::initWithFrame(const pf::Rect& frame) {
    auto page = std::make_shared<QuoteTrendSettingPage>(frame);
    // This wiring and makeButton rely on the page already being owned by a shared_ptr;
    // shared_from_this would fail in the constructor.
    page->contentTable_->setDataSource(std::static_pointer_cast<pf::TableViewDataSource>(page));
    page->contentTable_->setDelegate(std::static_pointer_cast<pf::TableViewDelegate>(page));
    page->confirmButton_ = page->makeButton({186, 133, 50, 22}, 1, "确定");
    page->cancelButton_ = page->makeButton({243, 133, 50, 22}, 0, "取消");
    return page;
}

std::shared_ptr<pf::Button> QuoteTrendSettingPage::makeButton(const pf::Rect& frame, int tag,
                                                              const char* title) {
    auto button = pf::Button::buttonWithType(pf::ButtonType::Custom);
    button->setFrame(frame);
    button->setTag(tag);
    button->setTitle_forState(title, pf::ControlStateNormal);
    button->titleLabel()->setFont(pf::Font::systemFontOfSize(10));
    button->setBackgroundImage_forState(ZkConfigration::getImgFile("set_btn_n"),
                                        pf::ControlStateNormal);
    button->setBackgroundImage_forState(ZkConfigration::getImgFile("set_btn_h"),
                                        pf::ControlStateHighlighted);
    // The page holds its buttons, so a strong capture here would form a cycle and keep both alive.
    std::weak_ptr<QuoteTrendSettingPage> weak =
        std::static_pointer_cast<QuoteTrendSettingPage>(shared_from_this());
    button->addTarget_action_forControlEvents(
        [weak](pf::Control& sender, const pf::TouchEvent*) {
            if (auto self = weak.lock()) self->btnPressed(static_cast<pf::Button&>(sender));
        },
        pf::ControlEventTouchUpInside);
    addSubview(button);
    return button;
}

void QuoteTrendSettingPage::willMoveToWindow(pf::Window* window) {
    // A null window means the page is leaving the screen, so the selection is left as it is.
    if (!window) return;
    auto d = delegate();
    auto current = d ? d->basicInfoOfOverlay() : nullptr;
    const int rows = static_cast<int>(objectArray_.size());
    contentTable_->reloadData();
    // Without a delegate or an overlay the last of the three rows, index 2, is selected.
    if (rows == 0 || !current) {
        contentTable_->selectRowAtIndexPath_animated_scrollPosition(
            pf::IndexPath::indexPathForRow_inSection(rows - 1, 0), false,
            pf::TableViewScrollPosition::None);
        return;
    }
    // By identity: only the page's own records count.
    for (int i = 0; i < rows; ++i) {
        // Another object with the same code matches nothing, and the loop then ends without
        // selecting a row.
        if (objectArray_[static_cast<size_t>(i)].first == current) {
            contentTable_->selectRowAtIndexPath_animated_scrollPosition(
                pf::IndexPath::indexPathForRow_inSection(i, 0), false,
                pf::TableViewScrollPosition::None);
            return;
        }
    }
}

// The delegate is told when the confirm button is pressed and a row is selected; cancelling, or
// confirming without a selection, just closes the pop-up.
void QuoteTrendSettingPage::btnPressed(pf::Button& sender) {
    auto self = shared_from_this();  // the pop-up holding this page may go below
    if (auto d = delegate()) {
        auto row = contentTable_->indexPathForSelectedRow();
        if (sender.tag() != 0 && row) {
            const int rows = static_cast<int>(objectArray_.size());
            std::shared_ptr<ZkStockBasicInfo> choice;
            // With three rows, row 2 gives 2 + 1 == 3 and leaves the choice null, which removes
            // the overlay; row 0 hands over the first index.
            if (row->row + 1 != rows && row->row >= 0 && row->row < rows)
                choice = objectArray_[static_cast<size_t>(row->row)].first;
            d->setOverlayWithBasicInfo(choice);
        }
    }
    if (auto parent = superview()) parent->removeFromSuperview();
}

int QuoteTrendSettingPage::tableView_numberOfRowsInSection(pf::TableView&, int) {
    return static_cast<int>(objectArray_.size());
}

// A new cell has a blank caption and a reused one is returned as it is; the text of the row is set
// in willDisplayCell, which finds the label by its tag 1002.
std::shared_ptr<pf::TableViewCell> QuoteTrendSettingPage::tableView_cellForRowAtIndexPath(
    pf::TableView& tableView, const pf::IndexPath&) {
    auto cell = tableView.dequeueReusableCellWithIdentifier(kCellIdentifier);
    if (cell) return cell;
    cell = pf::TableViewCell::create(pf::TableViewCellStyle::Default, kCellIdentifier);
    auto back = pf::ImageView::withFrame({});
    back->setTag(1000);
    back->setBackgroundColor(pf::Color::clear());
    back->setHighlightedImage(ZkConfigration::getImgFile("rowBack"));
    cell->setSelectedBackgroundView(back);
    auto mark = pf::ImageView::withImage(ZkConfigration::getImgFile("unselect"));
    mark->setTag(1001);
    mark->setFrame({53, 7, 15, 15});
    mark->setHighlightedImage(ZkConfigration::getImgFile("select"));
    cell->contentView()->addSubview(mark);
    auto caption = pf::Label::withFrame({75, 7, 90, 15});
    caption->setTag(1002);
    caption->setFont(pf::Font::systemFontOfSize(15));
    caption->setTextColor(pf::Color::white(1));
    caption->setBackgroundColor(pf::Color::clear());
    cell->contentView()->addSubview(caption);
    return cell;
}

void QuoteTrendSettingPage::tableView_willDisplayCell_forRowAtIndexPath(pf::TableView&,
                                                                        pf::TableViewCell& cell,
                                                                        const pf::IndexPath& path) {
    if (path.row < 0 || path.row >= static_cast<int>(objectArray_.size())) return;
    for (const auto& sub : cell.contentView()->subviews()) {
        if (sub->tag() != 1002) continue;
        if (auto* label = dynamic_cast<pf::Label*>(sub.get()))
            label->setText(objectArray_[static_cast<size_t>(path.row)].second);
    }
}

ZkQuoteSettingView::ZkQuoteSettingView(const pf::Rect& frame) : pf::Button(pf::ButtonType::Custom) {
    setFrame(frame);
    setBackgroundColor(pf::Color::clear());
    backImageView_ = pf::ImageView::withImage(ZkConfigration::getImgFile("set_back"));
    addSubview(backImageView_);
}

std::shared_ptr<ZkQuoteSettingView> ZkQuoteSettingView::initWithFrame(const pf::Rect& frame) {
    auto view = std::make_shared<ZkQuoteSettingView>(frame);
    view->objectArray_.reserve(2);
    // This page is added at once to match type_, which starts at 0; setType(0) would return early
    // and add nothing.
    view->objectArray_.push_back(QuoteTrendSettingPage::initWithFrame());
    view->addSubview(view->objectArray_.front());
    std::weak_ptr<ZkQuoteSettingView> weak = view;
    view->addTarget_action_forControlEvents(
        [weak](pf::Control&, const pf::TouchEvent*) {
            if (auto self = weak.lock()) self->selfPressed();
        },
        pf::ControlEventTouchUpInside);
    return view;
}

void ZkQuoteSettingView::setLocatedRect(const pf::Rect& rect) {
    locatedRect_ = rect;
    layoutSubviews();
}

void ZkQuoteSettingView::layoutSubviews() {
    pf::Button::layoutSubviews();
    backImageView_->setFrame(locatedRect_);
    // Pages that are not showing get the frame too, so setType can add one without placing it.
    for (const auto& page : objectArray_) page->setFrame(locatedRect_);
}

// With one page, setType(1) removes page 0 and shows nothing, and a later setType(0) adds it back.
// The type is stored even when no page has that index.
void ZkQuoteSettingView::setType(int32_t type) {
    if (type == type_) return;
    const auto count = static_cast<int32_t>(objectArray_.size());
    if (type_ >= 0 && type_ < count)
        objectArray_[static_cast<size_t>(type_)]->removeFromSuperview();
    type_ = type;
    if (type >= 0 && type < count) addSubview(objectArray_[static_cast<size_t>(type)]);
}

void ZkQuoteSettingView::setDelegate(const std::weak_ptr<ZkQuoteSettingDelegate>& delegate) {
    for (const auto& page : objectArray_) page->setDelegate(delegate);
}
