#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

namespace pf {

class AlertView;

// What an alert tells its delegate, in this order for a touched button: clicked, willDismiss,
// didDismiss. Main thread only.
class AlertViewDelegate : public Object {
public:
    virtual void willPresentAlertView(AlertView& /*alert*/) {}
    virtual void didPresentAlertView(AlertView& /*alert*/) {}
    virtual void alertView_clickedButtonAtIndex(AlertView& /*alert*/, int /*buttonIndex*/) {}
    virtual void alertView_willDismissWithButtonIndex(AlertView& /*alert*/, int /*buttonIndex*/) {}
    virtual void alertView_didDismissWithButtonIndex(AlertView& /*alert*/, int /*buttonIndex*/) {}
};

// A modal box with a title, a message and buttons, over a dimmed key window. Alerts shown while
// another is up wait their turn; only a button or the code dismisses one. Subviews, in order: the
// title label, the message label, then the buttons by index (the cancel button first when there is
// one). Main thread only.
class AlertView : public View {
public:
    AlertView();
    ~AlertView() override;

    static std::shared_ptr<AlertView>
    initWithTitle_message_delegate_cancelButtonTitle_otherButtonTitles(
        const std::string& title, const std::string& message,
        std::weak_ptr<AlertViewDelegate> delegate, const std::string& cancelButtonTitle,
        const std::vector<std::string>& otherButtonTitles);

    std::string className() const override { return "AlertView"; }

    const std::string& title() const { return titleLabel_->text(); }
    void setTitle(std::string title);
    const std::string& message() const { return messageLabel_->text(); }
    void setMessage(std::string message);
    const std::shared_ptr<Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<Label>& messageLabel() const { return messageLabel_; }

    std::weak_ptr<AlertViewDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<AlertViewDelegate> delegate) { delegate_ = std::move(delegate); }

    // Returns the new button's index.
    int addButtonWithTitle(const std::string& title);
    int numberOfButtons() const { return static_cast<int>(buttons_.size()); }
    std::string buttonTitleAtIndex(int index) const;
    // -1 when the alert has no cancel button.
    int cancelButtonIndex() const { return cancelButtonIndex_; }
    const std::vector<std::shared_ptr<Button>>& buttons() const { return buttons_; }

    // Shows the alert now, or after the alerts already shown or waiting.
    void show();
    // Showing on screen (not merely waiting).
    bool isVisible() const { return visible_; }
    // As if the button were touched, without telling the delegate that it was clicked.
    void dismissWithClickedButtonIndex_animated(int buttonIndex, bool animated);

    void layoutSubviews() override;
    void drawRect(Graphics& g, const Rect& rect) override;

    // The alert on screen, and those waiting after it.
    static std::shared_ptr<AlertView> visibleAlert();
    static size_t queuedCount();
    // Takes every alert away at once, without a word to the delegates (between tests).
    static void discardAllForTesting();

    static constexpr double kWidth = 284;

private:
    void buttonTouched(int index);
    void dismiss(int buttonIndex);
    void present();
    void attachLabels();
    // Keeps a shown alert fitted to its texts and centred.
    void refit();
    static void showNext();
    Size fittingSize() const;

    std::shared_ptr<Label> titleLabel_;
    std::shared_ptr<Label> messageLabel_;
    std::vector<std::shared_ptr<Button>> buttons_;
    std::vector<std::string> buttonTitles_;
    std::weak_ptr<AlertViewDelegate> delegate_;
    std::shared_ptr<View> dimming_;
    int cancelButtonIndex_ = -1;
    bool visible_ = false;
    bool queued_ = false;
};

}  // namespace pf
