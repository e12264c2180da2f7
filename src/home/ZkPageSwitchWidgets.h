#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "net/ZkAnswerRetry.h"
#include "net/ZkAutoPushManager.h"
#include "net/ZkNetworkListener.h"
#include "platform/ui/Label.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/ScrollView.h"

// The strip's page indicator: dots drawn with one image for the current page and one for the
// others.
class CustomColorPageControl : public pf::PageControl {
public:
    explicit CustomColorPageControl(const pf::Rect& frame = {}) : pf::PageControl(frame) {}
    static std::shared_ptr<CustomColorPageControl> initWithFrame(const pf::Rect& frame) {
        return std::make_shared<CustomColorPageControl>(frame);
    }
    std::string className() const override { return "CustomColorPageControl"; }

    void setImagePageStateNormal(std::shared_ptr<pf::Image> image);
    void setImagePageStateHightlighted(std::shared_ptr<pf::Image> image);
    const std::shared_ptr<pf::Image>& imagePageStateNormal() const { return normal_; }
    const std::shared_ptr<pf::Image>& imagePageStateHightlighted() const { return highlighted_; }
    void endTrackingWithTouch_withEvent(const pf::Touch* touch,
                                        const pf::TouchEvent* event) override;
    void updateDots();

private:
    std::shared_ptr<pf::Image> normal_;
    std::shared_ptr<pf::Image> highlighted_;
};

// A sideways strip of equal-width views, N per strip width, that settles on whole views after a
// drag. As the home page's index strip its views are index tiles: it asks the quotes of all of
// them in one field request, follows their pushed quotes and hands each tile its figures. A field
// answer that is lost or does not read leaves the figures shown; a line along the bottom of the
// strip says what became of it, and the strip asks again while it is shown (ZkAnswerRetry). Main
// thread only.
class ZkPageSwitchWidgets : public pf::ScrollView,
                            public pf::ScrollViewDelegate,
                            public ZkNetworkListener,
                            public ZkAutoPushDataSource,
                            public ZkAutoPushDelegate {
public:
    static constexpr int32_t kNoRequest = -9999;

    explicit ZkPageSwitchWidgets(const pf::Rect& frame) : pf::ScrollView(frame) {}
    static std::shared_ptr<ZkPageSwitchWidgets> initWithScreenNum_splitScreenNum(
        const pf::Rect& frame, double splitScreenNum);
    std::string className() const override { return "ZkPageSwitchWidgets"; }

    void addUIView(const std::shared_ptr<pf::View>& view);
    const std::vector<std::shared_ptr<pf::View>>& views() const { return views_; }
    void clearViews();
    void showView();

    void sendRequest();
    bool onNetResponse(const std::shared_ptr<ZkNetEvent>& event) override;
    std::vector<std::shared_ptr<ZkCodeInfo>> getAutoPushDataWithPushType(int32_t pushType) override;
    void onAutoPushDataArrived(const ZkAutoPushRecords& records) override;
    // The tiles' previous closes of the new day, asked as when the page shows the strip.
    void onTradingDayBegan(const ZkAutoPushRecords& records) override;
    void unSubscribeAllExponentAutoPushListener();

    void scrollViewDidEndDragging_willDecelerate(pf::ScrollView& scrollView,
                                                 bool decelerate) override;
    void scrollViewDidEndDecelerating(pf::ScrollView& scrollView) override;
    void scrollViewDidScroll(pf::ScrollView& scrollView) override;
    bool endOfScroll(pf::ScrollView& scrollView);
    void endAutoAdjust(pf::ScrollView& scrollView);
    void calcCurPage(pf::ScrollView& scrollView);

    double splitScreenNum() const { return splitScreenNum_; }
    int32_t sendEventID() const { return sendEventID_; }
    // The words of the line that says what became of the last field answer, while it shows.
    std::string noAnswerText() const;
    int32_t missedAnswers() const { return retry_.missedAnswers(); }
    const std::shared_ptr<pf::Timer>& askAgainTimer() const { return retry_.timer(); }
    const std::shared_ptr<CustomColorPageControl>& pageControl() const { return pageControl_; }

private:
    double tileWidth() const;
    bool paging() const { return splitScreenNum_ <= 1; }
    void takeFailedAnswer(ZkAnswerRetry::Failure failure);
    // The line under the tiles in view, wherever the strip is scrolled to.
    void placeNoAnswerLine();

    std::vector<std::shared_ptr<pf::View>> views_;
    double splitScreenNum_ = 1;
    int32_t sendEventID_ = kNoRequest;
    std::shared_ptr<CustomColorPageControl> pageControl_;
    std::shared_ptr<pf::Label> noAnswerLabel_;
    ZkAnswerRetry retry_{[this] {
        // A strip no longer shown asks when its page shows again.
        if (!window()) return false;
        sendRequest();
        return true;
    }};
};
