/*
 * Runs a pop-over wheel whose columns feed each other: the row chosen in one column carries the
 * rows of the next. The columns are the lasting state, and their focus indexes are what each
 * showing opens on, while the wheel is made when shown and dropped at closing. The wheel and the
 * pop-over reach the picker through a forwarding object held weakly, so they must be cut off
 * before the picker goes. Turning a wheel refills the columns to its right, and the done button
 * stores the rows shown, closes and only then reports them.
 */
#include "widgets/ZkPickerView.h"

#include "widgets/ZkPickerColumns.h"
#include "widgets/ZkPickerRoles.h"

namespace {

// Room beside the columns in the pop-over.
constexpr double kPopoverPadding = 20;

}  // namespace

// ---- choiceItem ----

choiceItem::choiceItem() : subGroup_(choiceGroup::init()) {}

std::shared_ptr<choiceItem> choiceItem::initWithCaption_value(std::string caption,
                                                              std::string value) {
    auto item = std::make_shared<choiceItem>();
    item->caption_ = std::move(caption);
    item->value_ = std::move(value);
    return item;
}

void choiceItem::setSubGroup(std::shared_ptr<choiceGroup> group) {
    // Readers use the sub-group without a null check, so none is replaced by an empty one.
    subGroup_ = group ? std::move(group) : choiceGroup::init();
}

bool choiceItem::addSubGroup(const std::shared_ptr<choiceGroup>& group) {
    if (!group) return true;
    subGroup_->setFocusIndex(group->focusIndex());
    // Copied first: the column may be the sub-group itself.
    const choiceGroup::Items rows = group->itemArray();
    for (const auto& row : rows) subGroup_->addItem(row);
    return true;
}

// ---- choiceGroup ----

bool choiceGroup::addItem(const std::shared_ptr<choiceItem>& item) {
    // Rows are read without a null check wherever a column is walked, so none is refused here.
    if (!item) return false;
    itemArray_.push_back(item);
    return true;
}

// ---- ZkPickerView ----

class ZkPickerView::Roles : public ZkPickerRoles<ZkPickerView> {
    using ZkPickerRoles::ZkPickerRoles;
};

ZkPickerView::ZkPickerView() {
    // The forwarder holds a plain reference to this picker and is owned by it; the wheel and the
    // pop-over get weak pointers to it.
    roles_ = std::make_shared<Roles>(*this);
    viewController_ = std::make_shared<pf::ViewController>();
    popoverCtl_ = pf::PopoverController::initWithContentViewController(viewController_);
    popoverCtl_->setDelegate(std::weak_ptr<pf::PopoverControllerDelegate>(roles_));
}

ZkPickerView::~ZkPickerView() {
    // The pop-over and its wheel may outlive the picker on screen.
    releaseWheel();
    popoverCtl_->setDelegate({});
}

void ZkPickerView::setGroupArray(const Groups& groups) {
    // The columns are shared with the caller, not copied, so the refilling below changes the
    // caller's objects too. Missing columns are dropped and later ones move left: {A, none, B}
    // leaves B at index 1.
    choiceGroupArray_.clear();
    for (const auto& group : groups) {
        if (group) choiceGroupArray_.push_back(group);
    }
    // Left to right, so that a column filled here drives the one after it.
    for (size_t i = 0; i + 1 < choiceGroupArray_.size(); ++i) {
        const auto& column = choiceGroupArray_[i];
        const int focus = column->focusIndex();
        // A focus outside the rows, as in an empty column, leaves the next column with its own
        // rows, and so does a focused row with an empty sub-group.
        if (focus < 0 || focus >= static_cast<int>(column->itemArray().size())) continue;
        const auto& sub = column->itemArray()[focus]->subGroup();
        if (!sub->itemArray().empty()) addgroup_inComponent(sub, static_cast<int>(i) + 1);
    }
    if (pickerView_) pickerView_->reloadAllComponents();
}

void ZkPickerView::addgroup_inComponent(const std::shared_ptr<choiceGroup>& group, int index) {
    if (!group || !hasComponent(index)) return;
    const auto& column = choiceGroupArray_[index];
    column->setFocusIndex(group->focusIndex());
    // The list is copied but the row objects are shared, so adding a row to the column later does
    // not add it to the sub-group it was filled from.
    column->replaceItems(group->itemArray());
    if (pickerView_) pickerView_->reloadAllComponents();
}

std::shared_ptr<choiceItem> ZkPickerView::getChoicItemWithComponet(int index) const {
    // The result is a separate row, so changing it leaves the column alone. It carries no rows of
    // the sub-group.
    auto result = std::make_shared<choiceItem>();
    if (!hasComponent(index)) return result;
    const auto& column = choiceGroupArray_[index];
    const int focus = column->focusIndex();
    if (focus < 0 || focus >= static_cast<int>(column->itemArray().size())) return result;
    const auto& focused = column->itemArray()[focus];
    result->setCaption(focused->caption());
    result->setValue(focused->value());
    return result;
}

ZkPickerView::Items ZkPickerView::setFocusWithComponetItemArray(const Items& items) {
    // An item without a match leaves its column's focus as it was and adds nothing to the result,
    // which can therefore be shorter than the list given.
    return zk_picker::focusRowsByValue(choiceGroupArray_, items, [this](int column, int row) {
        choiceGroupArray_[column]->setFocusIndex(row);
        if (pickerView_) pickerView_->selectRow_inComponent_animated(row, column, true);
    });
}

ZkPickerView::Items ZkPickerView::queryComponetItemsByKeys(
    const std::vector<std::string>& keys) const {
    return zk_picker::rowsByKeys(choiceGroupArray_, keys);
}

double ZkPickerView::popoverWidth() const {
    // Without columns the pop-over is as wide as for one.
    if (choiceGroupArray_.empty()) return kColumnWidth + kPopoverPadding;
    // Three columns give 150 * 3 + 20 = 470.
    return kColumnWidth * static_cast<double>(choiceGroupArray_.size()) + kPopoverPadding;
}

void ZkPickerView::popPickerView_inView(const pf::Rect& rect, pf::View& view) {
    viewController_->setTitle(caption_);
    const double width = popoverWidth();
    auto content = viewController_->view();
    // A wheel let go at the last closing may still stand in the content.
    if (auto old = releasedWheel_.lock()) old->removeFromSuperview();
    releasedWheel_.reset();
    // A wheel is still here when the picker is shown again before closing; it is then used again
    // and moved to the top of the content by the removal and adding below.
    if (!pickerView_) pickerView_ = std::make_shared<pf::PickerView>();

    content->setFrame({0, 0, width, kContentHeight});
    pickerView_->setFrame({0, 0, width, kWheelHeight});
    pickerView_->removeFromSuperview();
    pickerView_->setDataSource(std::weak_ptr<pf::PickerViewDataSource>(roles_));
    pickerView_->setDelegate(std::weak_ptr<pf::PickerViewDelegate>(roles_));
    pickerView_->setShowsSelectionIndicator(true);
    // The rows must be loaded from the data source before the loop below can select the stored
    // focus in them.
    pickerView_->reloadAllComponents();
    for (size_t i = 0; i < choiceGroupArray_.size(); ++i) {
        pickerView_->selectRow_inComponent_animated(choiceGroupArray_[i]->focusIndex(),
                                                    static_cast<int>(i), true);
    }
    content->addSubview(pickerView_);

    // One done button for every showing.
    if (!doneButton_) {
        doneButton_ = zk_picker::makeDoneButton(*this);
    }
    // Centred under the wheel, and placed anew because the width follows the number of columns:
    // two columns give 320, so the button starts at (320 - 50) / 2 = 135.
    doneButton_->setFrame({(width - kDoneWidth) / 2, kDoneTop, kDoneWidth, kDoneHeight});
    if (doneButton_->superview() != content) content->addSubview(doneButton_);

    popoverCtl_->setContentViewController_animated(viewController_, false);
    popoverCtl_->setPopoverContentSize({width, kContentHeight});
    popoverCtl_->presentPopoverFromRect_inView_permittedArrowDirections_animated(
        rect, view, pf::PopoverArrowDirectionAny, true);
}

void ZkPickerView::sureButtonPress(pf::Control*) {
    Items result;
    for (size_t i = 0; i < choiceGroupArray_.size(); ++i) {
        const auto& column = choiceGroupArray_[i];
        const int count = static_cast<int>(column->itemArray().size());
        // The shown rows must be read before releaseWheel drops the wheel. Without a wheel, or
        // with a row outside the column, row 0 is taken: a selection of -1 becomes 0.
        int row = pickerView_ ? pickerView_->selectedRowInComponent(static_cast<int>(i)) : 0;
        if (row < 0 || row >= count) row = 0;
        column->setFocusIndex(row);
        // A column without rows has nothing to give.
        if (count > 0) result.push_back(column->itemArray()[row]);
    }
    popoverCtl_->dismissPopoverAnimated(true);
    releaseWheel();
    // Told last, when the focus indexes are stored and the wheel is gone, so a delegate that asks
    // getChoicItemWithComponet gets the new choice.
    if (auto delegate = delegate_.lock())
        delegate->dataPicker_didSelectWithItemArray(*this, result);
}

void ZkPickerView::releaseWheel() {
    // A second call does nothing, so the closing paths and the destructor can each call this
    // without checking.
    if (!pickerView_) return;
    pickerView_->setDataSource({});
    pickerView_->setDelegate({});
    // Remembered weakly: the content view keeps the wheel alive while it is still a subview there.
    releasedWheel_ = pickerView_;
    pickerView_.reset();
}

int ZkPickerView::numberOfComponentsInPickerView(pf::PickerView&) {
    return static_cast<int>(choiceGroupArray_.size());
}

int ZkPickerView::pickerView_numberOfRowsInComponent(pf::PickerView&, int component) {
    return zk_picker::rowCount(choiceGroupArray_, component);
}

std::string ZkPickerView::pickerView_titleForRow_forComponent(pf::PickerView&, int row,
                                                              int component) {
    return zk_picker::rowTitle(choiceGroupArray_, row, component);
}

double ZkPickerView::pickerView_widthForComponent(pf::PickerView&, int) {
    return kColumnWidth;
}

double ZkPickerView::pickerView_rowHeightForComponent(pf::PickerView&, int) {
    return kRowHeight;
}

void ZkPickerView::pickerView_didSelectRow_inComponent(pf::PickerView& picker, int row,
                                                       int component) {
    // The row shown in the column that changed, then row 0 of every column refilled after it.
    int examined = row;
    // With three columns and row 2 picked in column 0, the first pass fills column 1 from that
    // row's sub-group, the second fills column 2 from row 0 of the new column 1, and the third
    // stops because there is no column 3.
    for (int k = component; hasComponent(k); ++k, examined = 0) {
        if (!hasComponent(k + 1)) break;
        const auto& rows = choiceGroupArray_[k]->itemArray();
        if (examined < 0 || examined >= static_cast<int>(rows.size())) continue;
        const auto sub = rows[examined]->subGroup();
        // A row with nothing below it leaves the next column's rows in place, and the walk goes on
        // to the right.
        if (sub->itemArray().empty()) continue;
        addgroup_inComponent(sub, k + 1);
        picker.reloadComponent(k + 1);
        // The wheel goes to row 0 so that what it shows agrees with the row the next pass
        // examines.
        picker.selectRow_inComponent_animated(0, k + 1, true);
    }
}

void ZkPickerView::popoverControllerDidDismissPopover(pf::PopoverController&) {
    popoverCtl_->dismissPopoverAnimated(true);
    // The focus indexes are not taken from the wheel here; only sureButtonPress stores the rows
    // shown.
    releaseWheel();
}
