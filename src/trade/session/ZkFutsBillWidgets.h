#pragma once

#include <memory>
#include <string>

#include "platform/ui/View.h"

namespace pf {
class Button;
class Label;
class TextView;
}  // namespace pf

class ZkFutsBillWidgets;

// Told how the customer left the settlement bill.
class ZkFutsBillWidgetsDelegate {
public:
    virtual ~ZkFutsBillWidgetsDelegate() = default;
    virtual void onBillConfirm(ZkFutsBillWidgets& view) = 0;
    virtual void onBillExit(ZkFutsBillWidgets& view) = 0;
};

// The settlement bill for confirmation: a bar titled "客户账单确认", the bill and the buttons
// "确认" and "取消". The bill comes as a small page of markup from the counter; it is shown as
// plain text, tags and all, so that nothing in it is ever interpreted or run.
class ZkFutsBillWidgets : public pf::View {
public:
    static constexpr const char* kTitle = "客户账单确认";
    static constexpr const char* kConfirm = "确认";
    static constexpr const char* kCancel = "取消";

    ZkFutsBillWidgets(const std::string& pageText, const pf::Rect& frame);
    static std::shared_ptr<ZkFutsBillWidgets> initWithPrams_AndFrame(const std::string& pageText,
                                                                     const pf::Rect& frame);
    std::string className() const override { return "ZkFutsBillWidgets"; }

    // Not retained.
    void setDelegate(std::weak_ptr<ZkFutsBillWidgetsDelegate> delegate) {
        delegate_ = std::move(delegate);
    }
    const std::string& pageText() const { return pageText_; }
    const std::shared_ptr<pf::TextView>& textView() const { return textView_; }

private:
    void build();
    void tell(bool confirm);

    std::string pageText_;
    std::weak_ptr<ZkFutsBillWidgetsDelegate> delegate_;
    std::shared_ptr<pf::Label> titleLabel_;
    std::shared_ptr<pf::TextView> textView_;
    std::shared_ptr<pf::Button> confirmButton_;
    std::shared_ptr<pf::Button> cancelButton_;
};
