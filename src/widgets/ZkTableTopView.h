#pragma once

#include <memory>
#include <string>

#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

// Where a pull hint's arrow or spinner of `size` stands, in the coordinates of the label whose
// text it leads: just before the first character as the label draws it centred, on line `y`.
pf::Rect pullMarkBeforeText(const pf::Label& label, double size, double y);

// The hints above the first row and below the last row of a paged table (ZkTableViewOne). The
// table measures the pull and picks the state; the hint shows its text, a turning arrow or a
// spinner. Both hints share the state numbers:
//   0 at rest, 1 pulling, 2 pulled far enough (a release loads), 3 loading, 4 no page this way.
// Writing the state stores it only; displayNotification shows one. Main thread only.
class ZkTablePullHintView : public pf::View {
public:
    static constexpr int kStateRest = 0;
    static constexpr int kStatePulling = 1;
    static constexpr int kStateRelease = 2;
    static constexpr int kStateLoading = 3;
    static constexpr int kStateNoPage = 4;

    static constexpr double kHeight = 60;
    // A pull of more than this many points makes a release load.
    static constexpr double kThreshold = 60;
    static constexpr double kArrowTurnDuration = 0.18;
    static constexpr double kFontSize = 14;
    static constexpr const char* kTextColor = "#5a6ba0";
    static constexpr const char* kReleaseText = "松开立即刷新数据";
    static constexpr const char* kLoadingText = "正在下载数据";

    // Lays the label out again at the new width: a hint made before its table knew its width
    // would keep a label of none.
    void setFrame(const pf::Rect& frame) override;
    int state() const { return state_; }
    void setState(int state) { state_ = state; }
    // Sets the state from the pull distance, without showing it.
    virtual void countForState(double value) = 0;
    // Shows a state from 1 to 4; any other value shows nothing.
    void displayNotification(int state);

    const std::shared_ptr<pf::Label>& label() const { return label_; }
    const std::shared_ptr<pf::ImageView>& imageView() const { return imageView_; }
    const std::shared_ptr<pf::ActivityIndicatorView>& waitingView() const { return waitingView_; }

protected:
    // What tells the two hints apart.
    struct Look {
        const char* pullText;
        const char* noPageText;
        double labelY;
        // Whether the arrow is turned by half a turn while pulling (and upright once a release
        // would load), or the other way round.
        bool arrowTurnedWhilePulling;
    };
    ZkTablePullHintView(const pf::Rect& frame, const Look& look);

private:
    // Puts the arrow and the spinner before the text as the label draws it now.
    void placeMarks();
    void showArrow(bool turned);
    void showSpinner();
    void hideArrowAndSpinner();

    Look look_;
    std::shared_ptr<pf::Label> label_;
    std::shared_ptr<pf::ImageView> imageView_;
    std::shared_ptr<pf::ActivityIndicatorView> waitingView_;
    int state_ = kStateRest;
};

// Above the first row: "pull down for the previous page".
class ZkTableTopView : public ZkTablePullHintView {
public:
    static constexpr const char* kPullText = "向下拉可翻到上一页";
    static constexpr const char* kFirstPageText = "已经是第一页";

    explicit ZkTableTopView(const pf::Rect& frame = {});
    static std::shared_ptr<ZkTableTopView> initWithFrame(const pf::Rect& frame) {
        return std::make_shared<ZkTableTopView>(frame);
    }
    std::string className() const override { return "ZkTableTopView"; }

    // The value is the vertical content offset, negative while the list is pulled down.
    void countForState(double value) override;
};

// Below the last row: "pull up for the next page".
class ZkTableBottomView : public ZkTablePullHintView {
public:
    static constexpr const char* kPullText = "向上拉可翻到下一页";
    static constexpr const char* kLastPageText = "已经是最后一页";

    explicit ZkTableBottomView(const pf::Rect& frame = {});
    static std::shared_ptr<ZkTableBottomView> initWithFrame(const pf::Rect& frame) {
        return std::make_shared<ZkTableBottomView>(frame);
    }
    std::string className() const override { return "ZkTableBottomView"; }

    // The value is how far the visible bottom has passed this hint's top edge.
    void countForState(double value) override;
};
