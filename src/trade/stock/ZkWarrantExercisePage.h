#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "trade/stock/ZkStockEntrustPage.h"

// The warrant exercise page of the ordinary securities account: a shareholder account, a warrant
// code and a quantity, exercised in one packet (entrust_prop "P"). It keeps the positions table,
// the quote panel, the keypad and the account picker of the stock order page, and shows the
// account's available funds instead of a price. No direction, price, seat split or agreement.
// The form is cleared as the exercise goes; its end is told in the exercise's words, and an
// accepted one, or one of unknown outcome, asks the positions and the funds again. Main thread
// only.
class ZkWarrantExercisePage : public ZkStockEntrustPage {
public:
    static constexpr const char* kClassName = "ZkWarrantExercisePage";
    // The capital query's sender id on this page.
    static constexpr int32_t kSenderCapital = 1010;

    static constexpr const char* kTextNoCode = "权证代码不能为空!\n请输入权证代码!";
    static constexpr const char* kTextNoVolume = "行权数量不能为空!\n请输入行权数量!";
    static constexpr const char* kTextBadVolume = "行权数量中包含非法字符，请重新输入";
    static constexpr const char* kTextZeroVolume = "行权数量不能为0或空，请确认并重新输入";
    static constexpr const char* kTextNoAvailable = "无权证可用数量!";
    static constexpr const char* kTextOverAvailable = "行权数量不得超过权证可用数量!";
    static constexpr const char* kTextSubmitted = "委托请求已提交";

    // The exercise as the desk ends it: an order's table, in the exercise's words.
    static constexpr zkorder::Business kExercise{
        .texts = {.submitted = kTextSubmitted,
                  .submittedNo = "委托请求已提交, 委托编号:",
                  .busy = "行权委托正在处理中，请稍候",
                  .sessionEnded = "交易登录已失效，本次行权委托未提交，请重新登录后再行权",
                  .refused = "行权委托失败"}};

    explicit ZkWarrantExercisePage(const pf::Rect& frame = {});
    static std::shared_ptr<ZkWarrantExercisePage> initWithFrame(const pf::Rect& frame);
    static std::shared_ptr<pf::Object> createPage(const pf::Value& param);
    std::string className() const override { return kClassName; }

    // The page has no direction and takes no order handed over from a quote page.
    void setEntrustType(int32_t) override {}
    void setEntrustInfo(const std::shared_ptr<ZkEntrustInfo>&) override {}
    void priceChange(const std::string&) override {}

    void componentDidDisplay() override;
    void componentDidDisappear() override;

    bool textField_shouldChangeCharactersInRange_replacementString(
        pf::TextField& field, pf::Range range, const std::string& string) override;
    void textChangedOfTextField(pf::TextField& field) override;
    void buttonClickedWithRow_atRow_keyValues(
        ZkTradeCommonTableView& table, int32_t row,
        const std::array<ZkTableRowColumns, 2>& maps) override;
    void updatePressed(pf::Control* button) override;
    void willPresentAlertView(pf::AlertView& alert) override;
    void alertView_clickedButtonAtIndex(pf::AlertView& alert, int buttonIndex) override;

    void sendBankCapitalQuery();
    void sendEntrustRequest() override;
    bool onNetResponse(const std::shared_ptr<ZkNetEvent>& event) override;

    bool _generateCheck() override;
    void _submit() override;

    const std::shared_ptr<pf::Label>& fundHint() const { return _fundHint; }
    const std::shared_ptr<pf::Label>& fundLabel() const { return _fundLabel; }

protected:
    void buildWarrantForm();
    void setBottomMiddleFrame(const pf::Rect& frame) override;
    void _refresh() override;
    std::shared_ptr<ZkChoiceGroup> _getStockAccount() override;

    bool isBuyForm() const override { return false; }
    bool isSellForm() const override { return false; }
    std::string entrustPropText() const override { return "P"; }
    std::shared_ptr<pf::TextField> fieldAfterCode() const override { return _volumeField; }
    bool wantsQuotePrice() const override { return false; }

    void responseForBankCapitalQuery(const std::shared_ptr<ZkNetEvent>& event);
    void responseForWarrantLookup(const std::shared_ptr<ZkNetEvent>& event);
    std::string businessName() const override { return "行权"; }
    // The form goes as the exercise is sent: nothing of it is left for its end to clear.
    bool clearsFormOnSend() const override { return true; }
    void tellOrderAccepted(const zkorder::Outcome& outcome) override {
        zkorder::tell(outcome, {}, kExercise.texts);
    }

    std::shared_ptr<pf::Label> _fundHint;
    std::shared_ptr<pf::Label> _fundLabel;

private:
    // What the confirmation showed, and so what the exercise carries.
    struct Exercise {
        std::string account;
        std::string exchangeType;
        std::string code;
        std::string name;
        std::string quantity;
    };
    std::optional<Exercise> confirmed_;
    std::weak_ptr<pf::AlertView> confirmationAlert_;
    // The capital query awaited (its event id), 0 when none.
    int32_t capitalEventId_ = 0;
};
