#pragma once

#include <memory>
#include <string>

#include "frame/ZkCacheContentView.h"
#include "platform/base/Value.h"
#include "platform/ui/NotificationCenter.h"
#include "platform/ui/Screen.h"
#include "platform/ui/View.h"

class ZkPage;

// The floating box the root controller shows a page in over the main screen: rounded, framed and
// shadowed, with its own page stack so that the page can push further pages inside it. Makes room
// for the keyboard while it is in a window. Main thread only.
class ZkPopPageView : public pf::View {
public:
    // The landscape screen less the status bar.
    static constexpr double kUsableScreenHeight =
        pf::Screen::kHeight - pf::Screen::kStatusBarHeight;
    static constexpr double kNavigationBarHeight = ZkCacheContentView::kNavigationBarHeight;

    explicit ZkPopPageView(const pf::Rect& frame = {});
    static std::shared_ptr<ZkPopPageView> initWithFrame(const pf::Rect& frame);
    ~ZkPopPageView() override;

    std::string className() const override { return "ZkPopPageView"; }

    // The rest rectangle, in the coordinates of the view that holds the box; the box goes there.
    void setOriginRect(const pf::Rect& rect);
    const pf::Rect& resetRect() const { return resetRect_; }
    // Stretches the page stack over the whole box.
    void setFrame(const pf::Rect& frame) override;

    void addPageToTop(const std::shared_ptr<ZkPage>& page);
    // Tells the presented page that it disappears.
    void sendDisapperMessages();

    const std::shared_ptr<ZkCacheContentView>& popContentView() const { return popContentView_; }

    void willMoveToWindow(pf::Window* newWindow) override;
    void keyboardWillShow(const pf::Notification& notification);
    void keyboardWillHide(const pf::Notification& notification);

private:
    void stopObservingKeyboard();

    std::shared_ptr<ZkCacheContentView> popContentView_;
    pf::Rect resetRect_;
    pf::NotificationCenter::Token showToken_ = 0;
    pf::NotificationCenter::Token hideToken_ = 0;
};
