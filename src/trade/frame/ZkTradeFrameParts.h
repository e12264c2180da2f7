#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/base/Object.h"
#include "platform/base/Value.h"
#include "platform/gfx/Geometry.h"
#include "platform/ui/AlertView.h"

namespace pf {
class Label;
class View;
}  // namespace pf
class ZkEntrustInfo;
class ZkMenuItemInfoEx;
class ZkTradeMainFuncEntity;

// What the securities and the margin trade frames build and run the same way: the title bar, the
// menu tabs read from a table, the detail area that holds the chosen function's page, the hand-over
// of a waiting order request and the logout question. Main thread only.
class ZkTradeFrameParts {
public:
    using EntityList = std::vector<std::shared_ptr<ZkTradeMainFuncEntity>>;

    static constexpr uint32_t kLogoutMenuID = 512;
    static constexpr const char* kLogoutTitle = "提示";
    static constexpr const char* kLogoutQuestion = "确认注销?";
    static constexpr const char* kLogoutConfirm = "确定";
    static constexpr const char* kLogoutCancel = "取消";
    static constexpr int32_t kTitleLabelTag = 1000;
    static inline const pf::Rect kTitleFrame{0, 0, 280, 36};
    static inline const pf::Rect kDetailFrame{280, 36, 744, 603};

    // One menu tab of a frame. A tab with an added-function id is there only while that function
    // is added; its title comes from the row, the function's added name, the configured ETF name,
    // or the built-in record of its menu id.
    enum class TabTitle { Fixed, AddedName, EtfName, BuiltIn };
    struct TabRow {
        uint32_t menuID;
        const char* addedId;  // nullptr: always there
        int32_t type;
        const char* image;
        TabTitle titleFrom;
        const char* title;
        bool builtInRecord;  // starts from the built-in record (title, both images) of its id
    };
    // The records of the rows that are there, in row order.
    static std::vector<std::shared_ptr<ZkMenuItemInfoEx>> tabRecords(std::span<const TabRow> rows);

    // Which side an order request's entrust type asks for: 0 and 2 buy, 1 and 3 sell, any other
    // type neither.
    enum class OrderSide { None, Buy, Sell };
    static OrderSide orderSideOf(int32_t entrustType);

    // The order request under "entrustinfo" of a creator's parameters; none when missing.
    static std::shared_ptr<ZkEntrustInfo> entrustInfoOf(const pf::Value& params);

    // The title bar with its centred label (tag 1000) over the whole bar; the label is handed
    // back through `label`.
    static std::shared_ptr<pf::View> createTitleBar(std::shared_ptr<pf::Label>& label);

    // The entry of the type as the function list looks for it: top-level entries in order, a
    // group's entries inside it; none when the list holds no such entry.
    static std::shared_ptr<ZkTradeMainFuncEntity> entryOfType(const EntityList& list, int32_t type);

    // The page the entry makes, given the waiting order request first; the request is handed
    // over once, to this page and to no later one, so `pending` is emptied.
    static std::shared_ptr<pf::Object> createDetailComponent(
        ZkTradeMainFuncEntity& entity, std::shared_ptr<ZkEntrustInfo>& pending);
    // Takes the shown page down (it hears that it disappears) and puts `next`, when there is one,
    // into the detail area of the container (it hears that it displays).
    static void replaceDetail(pf::View& container, std::shared_ptr<pf::Object>& shown,
                              const std::shared_ptr<pf::Object>& next);

    // Asks "确认注销?" with "确定" (index 0) and "取消" (index 1).
    static void showLogoutAlert(const std::shared_ptr<pf::AlertViewDelegate>& delegate);
};

// Hands the logout alert's answer to the frame while the frame still lives.
template <class Frame>
class ZkTradeFrameAlertRelay : public pf::AlertViewDelegate {
public:
    explicit ZkTradeFrameAlertRelay(std::weak_ptr<Frame> frame) : frame_(std::move(frame)) {}
    void alertView_clickedButtonAtIndex(pf::AlertView& alert, int buttonIndex) override {
        if (auto frame = frame_.lock()) frame->alertView_clickedButtonAtIndex(alert, buttonIndex);
    }

private:
    std::weak_ptr<Frame> frame_;
};
