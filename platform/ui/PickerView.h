#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/View.h"

namespace pf {

class PickerView;

// Where a picker's components and rows come from. Main thread only.
class PickerViewDataSource : public Object {
public:
    virtual int numberOfComponentsInPickerView(PickerView& picker) = 0;
    virtual int pickerView_numberOfRowsInComponent(PickerView& picker, int component) = 0;
};

// How a picker's rows look and what it says on a selection; every operation is optional. A row
// shows the delegate's view when it gives one, its title otherwise. Main thread only.
class PickerViewDelegate : public Object {
public:
    virtual std::string pickerView_titleForRow_forComponent(PickerView& /*picker*/, int /*row*/,
                                                            int /*component*/) {
        return {};
    }
    // `reusing` is a view this delegate gave before for a row no longer shown, or none.
    virtual std::shared_ptr<View> pickerView_viewForRow_forComponent_reusingView(
        PickerView& /*picker*/, int /*row*/, int /*component*/,
        const std::shared_ptr<View>& /*reusing*/) {
        return nullptr;
    }
    // 0: the components share the width.
    virtual double pickerView_widthForComponent(PickerView& /*picker*/, int /*component*/) {
        return 0;
    }
    // 0: the default row height.
    virtual double pickerView_rowHeightForComponent(PickerView& /*picker*/, int /*component*/) {
        return 0;
    }
    virtual void pickerView_didSelectRow_inComponent(PickerView& /*picker*/, int /*row*/,
                                                     int /*component*/) {}
};

// A row's title, as the picker shows it when the delegate gives no view.
class PickerRowLabel : public View {
public:
    PickerRowLabel(const Rect& frame, std::string text);
    std::string className() const override { return "PickerRowLabel"; }
    std::vector<std::string> accessibleTexts() const override { return {text_}; }
    const std::string& text() const { return text_; }
    void drawRect(Graphics& g, const Rect& rect) override;

private:
    std::string text_;
};

// Spinning wheels side by side, one a component, each with a selected row in the middle. A drag
// on a wheel turns it by whole rows and a tap on a row turns it to that row; either tells the
// delegate. Main thread only.
class PickerView : public View {
public:
    PickerView();
    explicit PickerView(const Rect& frame);
    static std::shared_ptr<PickerView> withFrame(const Rect& frame) {
        return std::make_shared<PickerView>(frame);
    }
    ~PickerView() override;

    std::string className() const override { return "PickerView"; }
    std::vector<std::string> accessibleTexts() const override;

    std::weak_ptr<PickerViewDataSource> dataSource() const { return dataSource_; }
    void setDataSource(std::weak_ptr<PickerViewDataSource> dataSource);
    std::weak_ptr<PickerViewDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<PickerViewDelegate> delegate);

    int numberOfComponents() const { return static_cast<int>(components_.size()); }
    int numberOfRowsInComponent(int component) const;
    Size rowSizeForComponent(int component) const;
    // The shown view of a row, or none when it is off the wheel.
    std::shared_ptr<View> viewForRow_forComponent(int row, int component) const;

    // From code: the delegate is not told.
    void selectRow_inComponent_animated(int row, int component, bool animated);
    // -1 for a component with no rows (or none at all).
    int selectedRowInComponent(int component) const;
    void reloadComponent(int component);
    void reloadAllComponents();

    bool showsSelectionIndicator() const { return showsSelectionIndicator_; }
    void setShowsSelectionIndicator(bool shows);

    // A wheel's area in the picker's coordinates.
    Rect frameOfComponent(int component) const;

    void layoutSubviews() override;
    void drawRect(Graphics& g, const Rect& rect) override;

    static constexpr double kDefaultHeight = 216;
    static constexpr double kDefaultRowHeight = 44;
    static constexpr double kComponentGap = 4;

    // For the wheels: a user's choice of a row.
    void userSelected(int row, int component);

private:
    struct Component;

    void loadComponents();
    void loadComponent(int component);
    void layoutComponent(int component);

    std::weak_ptr<PickerViewDataSource> dataSource_;
    std::weak_ptr<PickerViewDelegate> delegate_;
    std::vector<std::shared_ptr<Component>> components_;
    // A bar across the middle row, above the wheels.
    std::shared_ptr<View> indicator_;
    bool showsSelectionIndicator_ = false;
    bool loaded_ = false;
};

}  // namespace pf
