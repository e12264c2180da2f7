#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frame/ZkViewPage.h"
#include "platform/ui/TableView.h"
#include "trade/cash/ZkCashOrderDepositPopView.h"
#include "trade/cash/ZkCashPageParts.h"
#include "trade/frame/ZkOrderOutcome.h"

// The scheduled withdrawals from the cash-management product: the list of booked ones, each
// with "变更" (a new amount) and "取消", and "预约申请" for a new one on a day the counter offers.
// The record a change or cancel is for is the one whose button was pressed, kept from the press,
// so that a list that refreshes meanwhile cannot swap it; a change sends the day as the list
// gave it, a cancel without its hyphens. One booking, change or cancel is out at a time, and each
// is told once, by a notice naming it when the page has gone meanwhile. Created by class name
// ("ZkCashOrderDeposit", "createPage").
class ZkCashOrderDeposit : public ZkViewPage,
                           public pf::TableViewDataSource,
                           public pf::TableViewDelegate,
                           public ZkCashOrderDepositPopViewDelegte {
public:
    static constexpr int32_t kSenderList = 200;
    static constexpr int32_t kSenderChange = 201;
    static constexpr int32_t kSenderCancel = 202;
    static constexpr int32_t kSenderApply = 203;
    static constexpr int32_t kSenderFundCode = 204;
    static constexpr int32_t kSenderDates = 205;
    static constexpr int32_t kEmptyList = -501;
    static constexpr const char* kNoProduct = zkcash::kNoAgreement;
    // A press while any of the three is out hears this.
    static constexpr const char* kTextBusy = "预约业务正在处理中，请稍候";
    // A booking and a change end in their own words: the form goes, and the lists show them.
    static constexpr zkorder::Business kBookingBusiness =
        zkcash::business("预约成功!", kTextBusy,
                         "交易登录已失效，预约申请未提交，请重新登录后再申请", "预约申请失败");
    static constexpr zkorder::Business kChangeBusiness = zkcash::business(
        "更改成功!", kTextBusy,
        "交易登录已失效，预约变更未提交，原预约仍然有效，请重新登录后再变更", "预约变更失败");
    // A cancel clears nothing, and the lists are asked again at every end that reached the
    // counter, a refusal too: the booking may have moved on.
    static constexpr zkorder::Business kCancelBusiness{
        {"取消成功!", "取消成功!", zkcash::kNotSent, kTextBusy,
         "交易登录已失效，预约取消未提交，原预约仍然有效，请重新登录后再取消", "预约取消失败"},
        "",
        true,
        zkorder::kCancel.accepted,
        zkorder::kCancel.refused,
        zkorder::kCancel.unknown};

    struct Record {
        std::string stockCode, validDate, reserveBalance, initDate;
    };

    ZkCashOrderDeposit() : ZkViewPage(pf::Rect{}) {}
    ~ZkCashOrderDeposit() override;
    std::string className() const override { return "ZkCashOrderDeposit"; }
    static std::shared_ptr<ZkCashOrderDeposit> createPage(const pf::Value& params);

    void componentWillDisplay() override;
    void componentWillDisappear() override;
    void componentDidDisappear() override;
    bool onNetResponse(const std::shared_ptr<ZkNetEvent>& event) override;
    void layoutSubviews() override;

    void _btnEvent(pf::Button& button);
    void buttonPress(pf::Button& button) override { _btnEvent(button); }
    void sendRequestForTableList();
    void sendSetRequestChange();
    void sendSetRequestCancel();
    void sendSetRequestApply();
    void sendRequestForFundCode();
    void sendRequestForDateList();

    int tableView_numberOfRowsInSection(pf::TableView& tableView, int section) override;
    std::shared_ptr<pf::TableViewCell> tableView_cellForRowAtIndexPath(
        pf::TableView& tableView, const pf::IndexPath& indexPath) override;
    std::optional<double> tableView_heightForRowAtIndexPath(pf::TableView&,
                                                            const pf::IndexPath&) override {
        return 44;
    }

    const std::string& fundCode() const { return fundCode_; }
    const std::vector<Record>& dataArray() const { return dataArray_; }
    const std::vector<std::string>& source() const { return source_; }
    const std::vector<std::string>& dateArray() const { return dateArray_; }
    const std::shared_ptr<ZkCashOrderDepositPopView>& form() const { return form_; }
    const std::shared_ptr<pf::TableView>& table() const { return table_; }
    const std::shared_ptr<pf::Button>& applyButton() const { return applyButton_; }
    const std::shared_ptr<pf::View>& contentView() const { return contentView_; }
    // The row buttons of a shown row: "变更" and "取消".
    std::shared_ptr<pf::Button> rowButton(int row, const std::string& title) const;

private:
    void setUp();
    std::shared_ptr<pf::Button> makeButton(const std::string& title, const std::string& image);
    void layoutTable();
    bool sendPacket(ZkTablePacket& packet, int32_t senderId);
    // Sends a booking, change or cancel through the desk, which ends it by its business.
    void sendBusiness(ZkTablePacket& packet, int32_t senderId, const zkorder::Business& business,
                      const std::string& title);
    void handleSuccess(int32_t senderId, const std::shared_ptr<ZkNetEvent>& event);
    void responseForTableList(const std::shared_ptr<ZkNetEvent>& event);
    void responseForFundCode(const std::shared_ptr<ZkNetEvent>& event);
    void responseForDateList(const std::shared_ptr<ZkNetEvent>& event);

    std::string fundCode_;
    std::vector<Record> dataArray_;
    std::vector<std::string> source_;
    std::vector<std::string> dateArray_;
    int32_t currentIndex_ = -1;
    // The record of the pressed row, for its change or cancel.
    std::optional<Record> pressed_;
    std::shared_ptr<ZkCashOrderDepositPopView> form_;
    std::shared_ptr<pf::View> contentView_;
    std::shared_ptr<pf::TableView> table_;
    std::shared_ptr<pf::Button> applyButton_;
    std::shared_ptr<zkcash::AlertRelay> relay_;
    std::shared_ptr<pf::AlertView> cancelAlert_;
    // The record the cancel alert asks about.
    std::optional<Record> cancelling_;
    zkorder::OrderDesk desk_{kBookingBusiness};
};
