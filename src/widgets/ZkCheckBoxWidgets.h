#pragma once

#include <memory>
#include <string>

#include "platform/ui/Button.h"

class ZkCheckBoxWidgets;

// Told of every touch on a check box. The operation is optional: a listener that does not care
// keeps the empty default.
class ZkCheckBoxWidgetsDelegate {
public:
    virtual ~ZkCheckBoxWidgetsDelegate() = default;
    virtual void onCheckBoxClick(ZkCheckBoxWidgets& checkBox) { (void)checkBox; }
};

// A check box: a button with the box image on the left and an optional title beside it. A touch
// checks it; a touch on a checked box unchecks it only when the box was made with repeat. Titles
// and title colours are set per state like any button's. Main thread only.
class ZkCheckBoxWidgets : public pf::Button {
public:
    static constexpr const char* kImageUnchecked = "trade/btn_checkbox";
    static constexpr const char* kImageChecked = "trade/btn_checkbox_clicked";
    static constexpr double kTitleFontSize = 18;

    explicit ZkCheckBoxWidgets(const pf::Rect& frame = {}, bool repeat = true);
    // A box that a second touch unchecks.
    static std::shared_ptr<ZkCheckBoxWidgets> initWithFrame(const pf::Rect& frame);
    static std::shared_ptr<ZkCheckBoxWidgets> initWithFrame_onrepeatclick(const pf::Rect& frame,
                                                                          bool repeat);

    std::string className() const override { return "ZkCheckBoxWidgets"; }

    bool isChecked() const { return isChecked_; }
    // Sets the state and its image; the listener is not told.
    void setIsChecked(bool checked);
    bool repeat() const { return repeat_; }

    // Not retained: a released listener is skipped.
    std::weak_ptr<ZkCheckBoxWidgetsDelegate> deletegate() const { return deletegate_; }
    void setDeletegate(std::weak_ptr<ZkCheckBoxWidgetsDelegate> delegate) {
        deletegate_ = std::move(delegate);
    }

    // The touch-up-inside action: flips or keeps the state, then tells the listener.
    void checkBoxClicked(pf::Control& sender);

private:
    void showStateImage();

    bool isChecked_ = false;
    bool repeat_ = true;
    std::weak_ptr<ZkCheckBoxWidgetsDelegate> deletegate_;
};
