#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/Geometry.h"
#include "platform/ui/Button.h"
#include "platform/ui/Control.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/PopoverController.h"
#include "platform/ui/ViewController.h"

class choiceGroup;

// One row of the dependent-column picker: what the wheel shows, what the page works with, and
// the rows of the next column that belong to it.
class choiceItem : public pf::Object {
public:
    choiceItem();
    static std::shared_ptr<choiceItem> initWithCaption_value(std::string caption,
                                                             std::string value);

    const std::string& caption() const { return caption_; }
    void setCaption(std::string caption) { caption_ = std::move(caption); }
    const std::string& value() const { return value_; }
    void setValue(std::string value) { value_ = std::move(value); }
    // Never none: a row is made with an empty one, and setting none leaves an empty one.
    const std::shared_ptr<choiceGroup>& subGroup() const { return subGroup_; }
    void setSubGroup(std::shared_ptr<choiceGroup> group);

    // The sub-group takes over the column's focus index and appends its rows (the same row
    // objects). Always YES; no column changes nothing.
    bool addSubGroup(const std::shared_ptr<choiceGroup>& group);

private:
    std::string caption_;
    std::string value_;
    std::shared_ptr<choiceGroup> subGroup_;
};

// One column of the dependent-column picker, with the row it opens on.
class choiceGroup : public pf::Object {
public:
    using Items = std::vector<std::shared_ptr<choiceItem>>;

    static std::shared_ptr<choiceGroup> init() { return std::make_shared<choiceGroup>(); }

    // NO without a row.
    bool addItem(const std::shared_ptr<choiceItem>& item);
    const Items& itemArray() const { return itemArray_; }
    int focusIndex() const { return focusIndex_; }
    void setFocusIndex(int index) { focusIndex_ = index; }

    // The picker's way to refill a column in place.
    void replaceItems(const Items& items) { itemArray_ = items; }

private:
    Items itemArray_;
    int focusIndex_ = 0;
};

class ZkPickerView;

// Told of the rows chosen with the done button, one per column.
class ZkPickerViewDelegate {
public:
    virtual ~ZkPickerViewDelegate() = default;
    virtual void dataPicker_didSelectWithItemArray(ZkPickerView& picker,
                                                   const choiceGroup::Items& items) = 0;
};

// The older pop-over picker whose columns depend on each other: picking a row fills the next
// column with the row's sub-group. Columns are 150 points wide; the wheel is made for each
// showing and let go when the pop-over closes, and the columns' focus indexes keep the last
// choice for the next showing. A control used as a plain owner, never put in a view. Main thread
// only.
class ZkPickerView : public pf::Control {
public:
    using Items = choiceGroup::Items;
    using Groups = std::vector<std::shared_ptr<choiceGroup>>;

    static constexpr double kColumnWidth = 150;
    static constexpr double kRowHeight = 40;
    static constexpr double kContentHeight = 266;
    static constexpr double kWheelHeight = 216;
    static constexpr double kDoneTop = 226;
    static constexpr double kDoneWidth = 50;
    static constexpr double kDoneHeight = 40;

    ZkPickerView();
    ~ZkPickerView() override;
    static std::shared_ptr<ZkPickerView> init() { return std::make_shared<ZkPickerView>(); }

    std::string className() const override { return "ZkPickerView"; }

    const std::string& caption() const { return caption_; }
    void setCaption(std::string caption) { caption_ = std::move(caption); }
    const Groups& choiceGroupArray() const { return choiceGroupArray_; }
    // Not retained.
    std::weak_ptr<ZkPickerViewDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<ZkPickerViewDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

    // None while the pop-over is closed.
    const std::shared_ptr<pf::PickerView>& pickerView() const { return pickerView_; }
    const std::shared_ptr<pf::PopoverController>& popoverCtl() const { return popoverCtl_; }
    const std::shared_ptr<pf::ViewController>& viewController() const { return viewController_; }

    // Replaces the columns; each focused row's sub-group then fills the column after it, left to
    // right.
    void setGroupArray(const Groups& groups);
    // The column at the index takes the given column's focus index and rows; all wheels reload.
    void addgroup_inComponent(const std::shared_ptr<choiceGroup>& group, int index);
    // A new row with the caption and value of the column's focused row; a row with neither when
    // there is no such column or row.
    std::shared_ptr<choiceItem> getChoicItemWithComponet(int index) const;
    // Focuses the first row of each column whose value matches the row at its position and
    // returns the matched rows; the index stays as the column's focus. An empty list, or one
    // longer than the columns, returns every column's first row and focuses nothing.
    Items setFocusWithComponetItemArray(const Items& items);
    // The first row of each column whose value is the key at its position, when there is a key
    // for every column; otherwise nothing.
    Items queryComponetItemsByKeys(const std::vector<std::string>& keys) const;

    // Shows the pop-over pointing at the rectangle of the view.
    void popPickerView_inView(const pf::Rect& rect, pf::View& view);
    // The done button's action: keeps the shown rows as the focus, closes the pop-over and tells
    // the delegate.
    void sureButtonPress(pf::Control* sender);
    // The pop-over's width: 150 a column and 20 more; 170 without columns.
    double popoverWidth() const;

    // As the wheel's data source and delegate.
    int numberOfComponentsInPickerView(pf::PickerView& picker);
    int pickerView_numberOfRowsInComponent(pf::PickerView& picker, int component);
    std::string pickerView_titleForRow_forComponent(pf::PickerView& picker, int row, int component);
    double pickerView_widthForComponent(pf::PickerView& picker, int component);
    double pickerView_rowHeightForComponent(pf::PickerView& picker, int component);
    // Each following column takes the sub-group of the row now shown before it.
    void pickerView_didSelectRow_inComponent(pf::PickerView& picker, int row, int component);
    // As the pop-over's delegate: a touch outside closes it and tells nobody.
    void popoverControllerDidDismissPopover(pf::PopoverController& popover);

private:
    class Roles;

    bool hasComponent(int index) const {
        return index >= 0 && index < static_cast<int>(choiceGroupArray_.size());
    }
    // Lets the wheel go: it stops asking this picker and leaves at the next showing.
    void releaseWheel();

    std::string caption_ = "请选择";
    Groups choiceGroupArray_;
    std::weak_ptr<ZkPickerViewDelegate> delegate_;
    std::shared_ptr<Roles> roles_;
    std::shared_ptr<pf::PickerView> pickerView_;
    // A wheel let go while its pop-over fades out; the next showing takes it out of the content.
    std::weak_ptr<pf::PickerView> releasedWheel_;
    std::shared_ptr<pf::ViewController> viewController_;
    std::shared_ptr<pf::PopoverController> popoverCtl_;
    std::shared_ptr<pf::Button> doneButton_;
};
