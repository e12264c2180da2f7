#pragma once

#include <memory>
#include <string>

#include "platform/base/Timer.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/View.h"

class ZkNavigationBar;

// Two ways of telling the user something without a page: a toast (an alert without buttons that
// closes itself after 1.5 seconds), and a notice panel with a title bar, a close button and a
// text, one at a time on top of the root controller's view. Main thread only.
class ZkNoticeWidget : public pf::View {
public:
    static constexpr double kToastDuration = 1.5;
    static constexpr double kWidth = 320;
    static constexpr double kHeight = 180;
    static constexpr double kBarHeight = 44;
    static constexpr const char* kDefaultTitle = "通知";
    static constexpr const char* kCloseTitle = "关闭";

    // Shows an alert with the title and message and no buttons; a timer on the calling thread's
    // run loop closes it (as button 0, which the delegate hears) 1.5 seconds later.
    static void toastWithTitle_message_delegate(const std::string& title,
                                                const std::string& message,
                                                std::weak_ptr<pf::AlertViewDelegate> delegate);
    // The toast timer's action: closes the alert the timer carries.
    static void onToastTimer(pf::Timer& timer);

    // The panel on screen, or a new one on top of the root controller's view.
    static std::shared_ptr<ZkNoticeWidget> showNotice();
    // The panel on screen; none when closed.
    static std::shared_ptr<ZkNoticeWidget> shownNotice();

    explicit ZkNoticeWidget(const pf::Rect& frame = {});
    static std::shared_ptr<ZkNoticeWidget> initWithFrame(const pf::Rect& frame);

    std::string className() const override { return "ZkNoticeWidget"; }

    // The title bar's title.
    std::string title() const;
    void setTitle(const std::string& title);
    // The text under the bar.
    std::string noticeText() const;
    void setNoticeText(const std::string& text);

    // The close button's action: the panel leaves, and the next showNotice makes a new one.
    void onCloseWidget(pf::Control* sender);

    const std::shared_ptr<pf::Label>& label() const { return _label; }
    const std::shared_ptr<pf::NavigationItem>& navItem() const { return _navItem; }
    const std::shared_ptr<pf::Button>& closeButton() const { return closeButton_; }
    const std::shared_ptr<ZkNavigationBar>& titleBar() const { return titleBar_; }

private:
    void setUp();

    std::shared_ptr<pf::ImageView> background_;
    std::shared_ptr<ZkNavigationBar> titleBar_;
    std::shared_ptr<pf::Button> closeButton_;
    std::shared_ptr<pf::Label> _label;
    std::shared_ptr<pf::NavigationItem> _navItem;
};
