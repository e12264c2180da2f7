#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/gfx/Geometry.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"
#include "widgets/ZkDataPicker.h"

// The account bar of a trade frame: the current trade account, masked to its last four
// characters, and that account's previous login. With the account-switch function added it also
// has the button "切换", whose picker makes another logged-in securities or margin account current
// (message 2012 to the trade tab), or opens the trade login for an account that is not logged in
// or for a new one. It reads the session when it is built and handles no messages. Main thread
// only.
class ZkAccountInfoView : public pf::View, public ZkDataPickerDelegate {
public:
    static constexpr const char* kSwitchFunctionId = "1-21-10";
    static constexpr const char* kNotLoggedIn = "未登录";
    static constexpr const char* kLastLoginCaption = "上次登录:";
    static constexpr const char* kSwitchTitle = "切换";
    static constexpr const char* kPickerCaption = "请选择";
    // The mark the picker appends to a logged-in account's key.
    static constexpr const char* kLoggedInMark = "*";
    static constexpr const char* kImageBackground = "trade/uerbar_bgd";
    static constexpr const char* kImageUser = "trade/user";
    static constexpr const char* kImageSwitch = "btn_a_selected";
    static constexpr uint32_t kMsgSwitchTab = 2012;
    static constexpr const char* kStockPageId = "trademainpage";
    static constexpr const char* kMarginPageId = "trademarginpage";
    // Where the trade frames put the bar.
    static inline const pf::Rect kFrame{0, 36, 280, 34};

    explicit ZkAccountInfoView(const pf::Rect& frame);
    ~ZkAccountInfoView() override;
    // Builds the bar and fills it once.
    static std::shared_ptr<ZkAccountInfoView> initWithFrame(const pf::Rect& frame);

    std::string className() const override { return "ZkAccountInfoView"; }

    // Fills the account and the previous login from the session's current account.
    void refreshAccount();
    std::shared_ptr<pf::Label> _generateLabel();
    // The picker over the session's saved accounts, the logged-in ones marked.
    void _generateAccountPicker();
    void onMultiAccountClick(pf::Control* sender);
    void dataPicker_didSelectWithItems(ZkDataPicker& picker, const Items& items) override;

    // "***" and the last four characters of an account longer than four; shorter ones whole.
    static std::string maskedAccount(const std::string& account);
    // The previous-login text (yyyyMMdd/H:mm:ss) as yy-MM-dd H:mm; none when a part is missing,
    // empty or too short to read.
    static std::optional<std::string> lastLoginText(const std::optional<std::string>& text);

    const std::shared_ptr<pf::Label>& accountLabel() const { return _accountLabel; }
    const std::shared_ptr<pf::Label>& dateLabel() const { return _dateLabel; }
    const std::shared_ptr<pf::Label>& timeLabel() const { return _timeLabel; }
    const std::shared_ptr<pf::Label>& lastLoginLabel() const { return _lastLoginLabel; }
    const std::shared_ptr<ZkDataPicker>& accountPicker() const { return _accountPicker; }
    const std::shared_ptr<pf::Button>& accountSwitch() const { return _accountSwitch; }

private:
    void build();
    // Makes the logged-in account of that key current and shows its trade frame, or opens the
    // login for it.
    void chooseAccount(const std::string& key, const char* pageId);

    std::shared_ptr<pf::Label> _accountLabel;
    std::shared_ptr<pf::Label> _dateLabel;
    std::shared_ptr<pf::Label> _timeLabel;
    std::shared_ptr<pf::Label> _lastLoginLabel;
    std::shared_ptr<ZkDataPicker> _accountPicker;
    std::shared_ptr<pf::Button> _accountSwitch;
};
