#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ScrollView.h"
#include "quotelist/ZkTableHeaderView.h"

// The 16-bit header state: fold type (0xff00), business type (0x00f0), show type (0x000f).
inline constexpr int16_t ZkFoldTypeHalf = 0x100;
inline constexpr int16_t ZkFoldTypeFull = 0x200;
inline constexpr int16_t ZkBusinessTypeMyStock = 0x10;
inline constexpr int16_t ZkBusinessTypeIndex = 0x20;
inline constexpr int16_t ZkBusinessTypeRanking = 0x30;
inline constexpr int16_t ZkBusinessTypeBlock = 0x40;
inline constexpr int16_t ZkBusinessTypeMarket = 0x50;
inline constexpr int16_t ZkBusinessTypeBlockPicker = 0x60;
inline constexpr int16_t ZkBusinessTypeFund = 0x70;
inline constexpr int16_t ZkBusinessTypeLastBrowse = 0x80;
inline constexpr int16_t ZkBusinessTypeGlobalIndex = 0x90;
inline constexpr int16_t ZkBusinessTypeRankingDDE = 0xa0;
inline constexpr int16_t ZkShowTypeNormal = 1;
inline constexpr int16_t ZkShowTypeSorted = 2;
inline constexpr int16_t ZkShowTypeEdit = 3;
inline constexpr int16_t kZkFoldMask = static_cast<int16_t>(0xff00);
inline constexpr int16_t kZkBusinessMask = 0x00f0;
inline constexpr int16_t kZkShowMask = 0x000f;

// The fixed left part of the stock table's header: in half screen a caption and a right action
// button by header state, in full screen its three column titles and, for the lists that switch
// their content, a drop-down button. The left action button stays hidden. Main thread only.
class ZkStockTableLeftHeaderView : public ZkTableHeaderView {
public:
    static constexpr int kLeftActionTag = 101;
    static constexpr int kRightActionTag = 102;
    static constexpr int kTitleTag = 103;
    static constexpr int kDropDownTag = 104;

    explicit ZkStockTableLeftHeaderView(const pf::Rect& frame = {});
    static std::shared_ptr<ZkStockTableLeftHeaderView> initWithFrame(const pf::Rect& frame);
    std::string className() const override { return "ZkStockTableLeftHeaderView"; }

    void setFrame(const pf::Rect& frame) override;
    // The caption in half screen, the first column title in full screen.
    void setTitle(const std::string& title);
    void setLeftActionWithNormalImage_highImage(std::shared_ptr<pf::Image> normal,
                                                std::shared_ptr<pf::Image> high);
    void setRightActionWithNormalImage_highImage(std::shared_ptr<pf::Image> normal,
                                                 std::shared_ptr<pf::Image> high);
    void setLeftActionWithTitle_normalBgImage_highBgImage(const std::string& title,
                                                          std::shared_ptr<pf::Image> normal,
                                                          std::shared_ptr<pf::Image> high);
    void setRightActionWithTitle_normalBgImage_highBgImage(const std::string& title,
                                                           std::shared_ptr<pf::Image> normal,
                                                           std::shared_ptr<pf::Image> high);
    // Stores the state; the parts follow at the next adjustViews.
    void setState(int16_t state) {
        if (state != state_) state_ = state;
    }
    int16_t state() const { return state_; }
    int16_t lastState() const { return lastState_; }
    void setLastState(int16_t s) { lastState_ = s; }
    // Shows and hides the parts for the state.
    void adjustViews();
    // Animated: from alpha 0.85 to 1 over 0.3 s, the parts changing at the end.
    void adjustViewsAnimation(bool animated);
    void reloadData() override;
    void onButtonPressed_event(pf::Control& sender, const pf::TouchEvent* event);

    const std::shared_ptr<ZkLeftTableHeaderTitleView>& titleView() const { return titleView_; }
    const std::shared_ptr<pf::Button>& leftActionBtn() const { return leftActionBtn_; }
    const std::shared_ptr<pf::Button>& rightActionBtn() const { return rightActionBtn_; }
    const std::shared_ptr<pf::Button>& leftBotton() const { return leftBotton_; }

private:
    void wire(const std::shared_ptr<pf::Button>& button);
    std::shared_ptr<pf::Image> buttonImage(const std::string& key) const;

    std::shared_ptr<ZkLeftTableHeaderTitleView> titleView_;
    std::shared_ptr<pf::Button> leftActionBtn_;
    std::shared_ptr<pf::Button> rightActionBtn_;
    int16_t state_ = 0;
    int16_t lastState_ = 0;
    std::map<std::string, std::shared_ptr<pf::Image>> buttonImageDic_;
    std::shared_ptr<pf::Button> leftBotton_;
    bool wired_ = false;
};

// The right part of the header, which moves sideways with the right table.
class ZkStockTableRightHeaderView : public ZkTableHeaderView {
public:
    using ZkTableHeaderView::ZkTableHeaderView;
    static std::shared_ptr<ZkStockTableRightHeaderView> initWithFrame(const pf::Rect& frame) {
        return std::make_shared<ZkStockTableRightHeaderView>(frame);
    }
    std::string className() const override { return "ZkStockTableRightHeaderView"; }
    void reloadData() override;
};

// The stock table's 36-point header: the left part, a split line and the right part in a scroll
// view that the table moves sideways. Main thread only.
class ZkStockTableHeaderView : public pf::View {
public:
    explicit ZkStockTableHeaderView(const pf::Rect& frame = {});
    static std::shared_ptr<ZkStockTableHeaderView> initWithFrame(const pf::Rect& frame) {
        return std::make_shared<ZkStockTableHeaderView>(frame);
    }
    std::string className() const override { return "ZkStockTableHeaderView"; }

    void setFrame(const pf::Rect& frame) override;
    void setDataSource(const std::weak_ptr<ZkTableHeaderDataSource>& source);
    void setDelegate(const std::weak_ptr<ZkTableHeaderDelegate>& delegate);
    void cancelSortState();
    // Columns over both parts, the first three in the left part; out-of-range ones are ignored.
    void updateTitleAtColumn_sortState(int32_t column, int32_t state);

    const std::shared_ptr<ZkStockTableLeftHeaderView>& leftHeaderView() const {
        return leftHeaderView_;
    }
    const std::shared_ptr<ZkStockTableRightHeaderView>& rightHeaderView() const {
        return rightHeaderView_;
    }
    const std::shared_ptr<pf::ScrollView>& rightContainerView() const {
        return rightContainerView_;
    }

private:
    std::shared_ptr<ZkStockTableLeftHeaderView> leftHeaderView_;
    std::shared_ptr<ZkStockTableRightHeaderView> rightHeaderView_;
    std::shared_ptr<pf::ScrollView> rightContainerView_;
    std::shared_ptr<pf::ImageView> _verticalSplitView;
};
