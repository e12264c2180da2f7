#pragma once

#include <memory>
#include <string>
#include <vector>

#include "config/ZkStockTableConfig.h"
#include "platform/base/Object.h"
#include "platform/base/Value.h"
#include "platform/gfx/Geometry.h"
#include "platform/ui/Button.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/PopoverController.h"
#include "platform/ui/ViewController.h"
#include "widgets/ZkChoiceGroup.h"
#include "widgets/ZkChoiceItem.h"

class ZkDataPicker;

// Told of the rows the user chose.
class ZkDataPickerDelegate {
public:
    using Items = std::vector<std::shared_ptr<ZkChoiceItem>>;

    virtual ~ZkDataPickerDelegate() = default;
    // Done: the shown row of every column that has rows, in column order.
    virtual void dataPicker_didSelectWithItems(ZkDataPicker& picker, const Items& items) = 0;
    // Optional: the first wheel moved to a row (pages swap the second column here).
    virtual bool respondsToSelectRow() const { return false; }
    virtual void selectRow_dataPicker_didSelectWithItems(int /*row*/, ZkDataPicker& /*picker*/,
                                                         ZkChoiceGroup& /*firstColumn*/) {}
    // Optional: the rows to focus whenever the picker shows (the quote list pages give their
    // last choice from the stock table configuration); none focuses nothing.
    virtual ZkStockTableConfig::Items focusItemsForDataPicker(ZkDataPicker& /*picker*/) {
        return std::nullopt;
    }
};

// The choice widget of most pages: columns of rows on wheels in a pop-over with a done button
// under them. The pop-over's width follows the columns' caption widths (260 to 1000 points).
// Main thread only.
class ZkDataPicker : public pf::Object {
public:
    using Items = ZkDataPickerDelegate::Items;
    using Groups = std::vector<std::shared_ptr<ZkChoiceGroup>>;

    static constexpr int kDoneButtonTag = 10000;
    static constexpr double kContentHeight = 208;
    static constexpr double kWheelHeight = 168;
    static constexpr double kRowHeight = 40;

    ZkDataPicker();
    ~ZkDataPicker() override;
    static std::shared_ptr<ZkDataPicker> init() { return std::make_shared<ZkDataPicker>(); }

    const std::string& caption() const { return caption_; }
    void setCaption(std::string caption) { caption_ = std::move(caption); }
    const Groups& choiceGroupArray() const { return choiceGroupArray_; }
    float totalLength() const { return totalLength_; }
    // Not retained.
    std::weak_ptr<ZkDataPickerDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<ZkDataPickerDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

    const std::shared_ptr<pf::PickerView>& pickerView() const { return pickerView_; }
    const std::shared_ptr<pf::PopoverController>& popoverCtl() const { return popoverCtl_; }
    const std::shared_ptr<pf::ViewController>& viewController() const { return viewController_; }
    const std::vector<std::string>& paramNameArray() const { return paramNameArray_; }

    // Columns.
    void clearComponent();
    void addGroup(const std::shared_ptr<ZkChoiceGroup>& group);
    // Ignored past the last column (and for a negative index or no column); the total caption
    // width stays.
    void replaceGroupWithComponent_choiceGroup(int index,
                                               const std::shared_ptr<ZkChoiceGroup>& group);

    // Moves each wheel to the first row whose value matches the row at its position and returns
    // the matched rows. An empty list, or one longer than the columns, returns every column's
    // first row and moves nothing.
    Items setFocusWithItemArray(const Items& items);
    Items setFocusWithItemArray(const ZkStockTableConfig::Items& items);
    // The first row of each column whose value is the key at its position, when there is a key
    // for every column; otherwise nothing. The wheels stay.
    Items queryItemsByKeys(const std::vector<std::string>& keys) const;

    // Shows the pop-over pointing at the rectangle of the view.
    void popFromView_inView(const pf::Rect& rect, pf::View& view);
    // The done button's action: closes the pop-over and tells the delegate.
    void sureButtonPress(pf::Control* sender);
    // The pop-over's width now: 40 + the columns' widths, held to 260..1000.
    double popoverWidth() const;

    // Saving the columns under parameter names through the configuration.
    void addParamName(std::string name);
    void saveDataSource() const;
    void loadDataSource();
    void loadDataSourceWithDic(const pf::Value::Dictionary& dic);

    // As the wheel's data source and delegate.
    int numberOfComponentsInPickerView(pf::PickerView& picker);
    int pickerView_numberOfRowsInComponent(pf::PickerView& picker, int component);
    std::string pickerView_titleForRow_forComponent(pf::PickerView& picker, int row, int component);
    double pickerView_rowHeightForComponent(pf::PickerView& picker, int component);
    double pickerView_widthForComponent(pf::PickerView& picker, int component);
    void pickerView_didSelectRow_inComponent(pf::PickerView& picker, int row, int component);
    // As the pop-over's delegate: a touch outside closes it and tells nobody.
    void popoverControllerDidDismissPopover(pf::PopoverController& popover);

private:
    class Roles;

    // Appends a column read from a stored list (anything but a list of dictionaries of texts
    // reads as an empty column, or loses the entries that are not).
    void addStoredGroup(const pf::Value* stored);
    double widthOfComponent(int component) const;

    std::string caption_ = "请选择";
    Groups choiceGroupArray_;
    float totalLength_ = 0;
    std::weak_ptr<ZkDataPickerDelegate> delegate_;
    std::shared_ptr<Roles> roles_;
    std::shared_ptr<pf::PickerView> pickerView_;
    std::shared_ptr<pf::ViewController> viewController_;
    std::shared_ptr<pf::PopoverController> popoverCtl_;
    std::vector<std::string> paramNameArray_;
};
