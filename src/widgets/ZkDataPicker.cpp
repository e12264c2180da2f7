/*
 * Shows a pop-over with a wheel of one or more columns and hands the chosen rows to a delegate.
 * The columns live in choiceGroupArray_; the wheel's counts, titles and widths come from it, so
 * the methods that change the array reload the wheel. popFromView_inView sizes and presents the
 * content and then restores the saved rows; sureButtonPress reads the wheel back and reports.
 * Columns can also be saved to and loaded from the configuration, paired by position with the
 * names in paramNameArray_.
 */
#include "widgets/ZkDataPicker.h"

#include <cmath>

#include "config/ZkConfigration.h"
#include "widgets/ZkPickerColumns.h"
#include "widgets/ZkPickerRoles.h"

namespace {

constexpr double kPickerWidth = 320;
constexpr double kPickerHeight = 162;
// Room for the wheels: the narrowest and widest the columns together get, and each column's
// margin beside its caption.
constexpr double kMinColumnsWidth = 220;
constexpr double kMaxColumnsWidth = 960;
constexpr double kColumnMargin = 16;
// The pop-over's content is this much wider than its columns.
constexpr double kPopoverPadding = 40;

}  // namespace

class ZkDataPicker::Roles : public ZkPickerRoles<ZkDataPicker> {
    using ZkPickerRoles::ZkPickerRoles;
};

ZkDataPicker::ZkDataPicker() {
    // Handed out below as weak pointers, so this member is what keeps the adapter alive.
    roles_ = std::make_shared<Roles>(*this);
    pickerView_ = pf::PickerView::withFrame({0, 0, kPickerWidth, kPickerHeight});
    pickerView_->setShowsSelectionIndicator(true);
    pickerView_->setDataSource(std::weak_ptr<pf::PickerViewDataSource>(roles_));
    pickerView_->setDelegate(std::weak_ptr<pf::PickerViewDelegate>(roles_));
    viewController_ = std::make_shared<pf::ViewController>();
    popoverCtl_ = pf::PopoverController::initWithContentViewController(viewController_);
    popoverCtl_->setDelegate(std::weak_ptr<pf::PopoverControllerDelegate>(roles_));
}

ZkDataPicker::~ZkDataPicker() {
    // The wheel and the pop-over may outlive the picker on screen.
    pickerView_->setDataSource({});
    pickerView_->setDelegate({});
    popoverCtl_->setDelegate({});
}

// Drops the names too, so loadDataSource after this adds nothing until addParamName is called
// again.
void ZkDataPicker::clearComponent() {
    choiceGroupArray_.clear();
    paramNameArray_.clear();
    totalLength_ = 0;
    pickerView_->reloadAllComponents();
}

void ZkDataPicker::addGroup(const std::shared_ptr<ZkChoiceGroup>& group) {
    if (!group) return;
    // The width is read once, here, so a group should have its rows before it is added.
    totalLength_ += group->maxCaptionLength();
    choiceGroupArray_.push_back(group);
    pickerView_->reloadAllComponents();
}

void ZkDataPicker::replaceGroupWithComponent_choiceGroup(
    int index, const std::shared_ptr<ZkChoiceGroup>& group) {
    if (!group || index < 0 || index >= static_cast<int>(choiceGroupArray_.size())) return;
    choiceGroupArray_[index] = group;
    pickerView_->reloadComponent(index);
}

ZkDataPicker::Items ZkDataPicker::setFocusWithItemArray(const ZkStockTableConfig::Items& items) {
    return setFocusWithItemArray(items.value_or(Items{}));
}

ZkDataPicker::Items ZkDataPicker::setFocusWithItemArray(const Items& items) {
    return zk_picker::focusRowsByValue(choiceGroupArray_, items, [this](int column, int row) {
        // The callback receives the column first, the wheel takes the row first.
        pickerView_->selectRow_inComponent_animated(row, column, true);
    });
}

ZkDataPicker::Items ZkDataPicker::queryItemsByKeys(const std::vector<std::string>& keys) const {
    return zk_picker::rowsByKeys(choiceGroupArray_, keys);
}

double ZkDataPicker::popoverWidth() const {
    // Captions of 30, 40 and 50 with three margins of 16 make 168, below 220, so the width is 260;
    // captions totalling 300 in two columns make 332, so it is 372. widthOfComponent applies the
    // same limits, so that the columns fill the content less the padding.
    const double columns = totalLength_ + kColumnMargin * choiceGroupArray_.size();
    if (columns < kMinColumnsWidth) return kPopoverPadding + kMinColumnsWidth;
    if (columns > kMaxColumnsWidth) return kPopoverPadding + kMaxColumnsWidth;
    return kPopoverPadding + columns;
}

void ZkDataPicker::popFromView_inView(const pf::Rect& rect, pf::View& view) {
    viewController_->setTitle(caption_);
    const double width = popoverWidth();
    auto content = viewController_->view();
    content->setFrame({0, 0, width, kContentHeight});
    pickerView_->removeFromSuperview();
    pickerView_->setFrame({0, 0, width, kWheelHeight});
    content->addSubview(pickerView_);

    // The tag finds the button made by an earlier showing, so the content gets one done button
    // however often it is shown.
    auto done = std::dynamic_pointer_cast<pf::Button>(content->viewWithTag(kDoneButtonTag));
    if (!done) {
        done = zk_picker::makeDoneButton(*this);
        done->setTag(kDoneButtonTag);
        content->addSubview(done);
    }
    done->setFrame({0, kWheelHeight, width, kContentHeight - kWheelHeight});

    popoverCtl_->setContentViewController_animated(viewController_, false);
    popoverCtl_->setPopoverContentSize({width, kContentHeight});
    popoverCtl_->presentPopoverFromRect_inView_permittedArrowDirections_animated(
        rect, view, pf::PopoverArrowDirectionAny, true);

    if (auto delegate = delegate_.lock()) {
        // An empty answer leaves the wheel where it stands, while an answer holding an empty list
        // still goes to setFocusWithItemArray.
        if (auto saved = delegate->focusItemsForDataPicker(*this)) setFocusWithItemArray(*saved);
    }
}

void ZkDataPicker::sureButtonPress(pf::Control*) {
    popoverCtl_->dismissPopoverAnimated(true);
    Items result;
    for (size_t i = 0; i < choiceGroupArray_.size(); ++i) {
        const auto& rows = choiceGroupArray_[i]->itemArray();
        // An empty column adds no item, so the result can be shorter than the column count: with
        // the middle one of three empty, the third column's row comes second.
        if (rows.empty()) continue;
        const int row = pickerView_->selectedRowInComponent(static_cast<int>(i));
        if (row >= 0 && row < static_cast<int>(rows.size())) result.push_back(rows[row]);
    }
    if (auto delegate = delegate_.lock()) delegate->dataPicker_didSelectWithItems(*this, result);
}

void ZkDataPicker::addParamName(std::string name) {
    paramNameArray_.push_back(std::move(name));
}

void ZkDataPicker::saveDataSource() const {
    // Names and columns are paired by index, so nothing is written unless there is one name per
    // column.
    if (paramNameArray_.size() != choiceGroupArray_.size()) return;
    for (size_t i = 0; i < paramNameArray_.size(); ++i) {
        ZkConfigration::writeConfigWithKey_WithValue(
            paramNameArray_[i], pf::Value(choiceGroupArray_[i]->groupToArray()));
    }
}

// Adds a column even when the stored value is null or not an array, empty in that case, so that
// the columns stay in step with the names; entries of another shape are skipped one by one.
void ZkDataPicker::addStoredGroup(const pf::Value* stored) {
    auto group = ZkChoiceGroup::init();
    if (stored && stored->isArray()) {
        for (const pf::Value& entry : stored->asArray()) {
            if (!entry.isDictionary()) continue;
            for (const auto& [value, text] : entry.asDictionary()) {
                if (text.isText())
                    group->addItem(ZkChoiceItem::initWithValue_storedText(value, text.asText()));
            }
        }
    }
    addGroup(group);
}

void ZkDataPicker::loadDataSource() {
    // Copied: adding columns leaves the names alone, but a page may add names meanwhile.
    const std::vector<std::string> names = paramNameArray_;
    for (const auto& name : names) {
        const std::optional<pf::Value> stored = ZkConfigration::readConfigWithKey(name);
        addStoredGroup(stored ? &*stored : nullptr);
    }
}

void ZkDataPicker::loadDataSourceWithDic(const pf::Value::Dictionary& dic) {
    const std::vector<std::string> names = paramNameArray_;
    for (const auto& name : names) {
        auto it = dic.find(name);
        addStoredGroup(it != dic.end() ? &it->second : nullptr);
    }
}

int ZkDataPicker::numberOfComponentsInPickerView(pf::PickerView&) {
    return static_cast<int>(choiceGroupArray_.size());
}

int ZkDataPicker::pickerView_numberOfRowsInComponent(pf::PickerView&, int component) {
    return zk_picker::rowCount(choiceGroupArray_, component);
}

std::string ZkDataPicker::pickerView_titleForRow_forComponent(pf::PickerView&, int row,
                                                              int component) {
    return zk_picker::rowTitle(choiceGroupArray_, row, component);
}

double ZkDataPicker::pickerView_rowHeightForComponent(pf::PickerView&, int) {
    return kRowHeight;
}

double ZkDataPicker::pickerView_widthForComponent(pf::PickerView&, int component) {
    return widthOfComponent(component);
}

double ZkDataPicker::widthOfComponent(int component) const {
    const int n = static_cast<int>(choiceGroupArray_.size());
    // Also keeps n from being 0 in the divisions below, since no index is in range then.
    if (component < 0 || component >= n) return 0;
    const double total = totalLength_;
    const double caption = choiceGroupArray_[component]->maxCaptionLength();
    const double columns = total + kColumnMargin * n;
    const bool last = component == n - 1;
    if (columns < kMinColumnsWidth) {
        // Too narrow: the spare room is shared out in whole points and the last column takes the
        // rest. Captions of 30, 40 and 50 leave 220 - 48 - 120 = 52, a share of 17, and widths of
        // 63, 73 and 84, which make 220 again.
        const double free = kMinColumnsWidth - kColumnMargin * n - total;
        const double share = std::trunc(free / n);
        if (!last) return caption + kColumnMargin + share;
        return caption + std::trunc(kColumnMargin + free - (n - 1) * share);
    }
    if (columns > kMaxColumnsWidth) {
        // Too wide: captions no longer count and the columns split 960 evenly, the last taking the
        // remainder; of seven columns six get 137 and the last 138.
        const int per = static_cast<int>(kMaxColumnsWidth) / n;
        return last ? kMaxColumnsWidth - (n - 1) * per : per;
    }
    return caption + kColumnMargin;
}

void ZkDataPicker::pickerView_didSelectRow_inComponent(pf::PickerView&, int row, int component) {
    // Turns of the other columns are not reported; their rows are read in sureButtonPress.
    if (component != 0 || choiceGroupArray_.empty()) return;
    auto delegate = delegate_.lock();
    if (delegate && delegate->respondsToSelectRow()) {
        // The delegate may replace the column meanwhile.
        auto first = choiceGroupArray_.front();
        delegate->selectRow_dataPicker_didSelectWithItems(row, *this, *first);
    }
}

void ZkDataPicker::popoverControllerDidDismissPopover(pf::PopoverController&) {
    // Nothing is reported to the delegate on this path; the chosen rows go out from
    // sureButtonPress.
    popoverCtl_->dismissPopoverAnimated(true);
}
