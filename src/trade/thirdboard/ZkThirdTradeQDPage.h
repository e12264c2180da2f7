#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "trade/thirdboard/ZkThirdTradeDJPage.h"

// The third board's confirmation order page (type 2, entrust_prop "c"): the buyer or the seller
// confirms a trade agreed with a counterparty, naming the counterparty's seat and the agreement
// number. The form has no account row and no price steps; a row of the quotation list fills the
// code, the seat, the agreement number and the price, which the quote then leaves as it is.
// Every accepted order notifies the order message. Main thread only.
class ZkThirdTradeQDPage : public ZkThirdTradeDJPage {
public:
    static constexpr const char* kClassName = "ZkThirdTradeQDPage";
    static constexpr const char* kTextNoSeat = "对方席位不能为空，请确认并重新输入！";
    static constexpr const char* kTextNoAgreement = "协议编号不能为空，请确认并重新输入！";

    ZkThirdTradeQDPage(int32_t direction, const pf::Rect& frame = {});
    static std::shared_ptr<ZkThirdTradeQDPage> initWithDirection(int32_t direction);
    static std::shared_ptr<pf::Object> createThirdQDBuyPage(const pf::Value& param);
    static std::shared_ptr<pf::Object> createThirdQDSellPage(const pf::Value& param);
    std::string className() const override { return kClassName; }

    bool textFieldShouldEndEditing(pf::TextField& field) override;
    void textFieldDidBeginEditing(pf::TextField& field) override;
    bool textField_shouldChangeCharactersInRange_replacementString(
        pf::TextField& field, pf::Range range, const std::string& string) override;
    void keyVolPressed(const std::string& key) override;
    void keyDelPressed() override;
    void keyEnterPressed() override;
    void buttonClickedWithRow_atRow_keyValues(
        ZkTradeCommonTableView& table, int32_t row,
        const std::array<ZkTableRowColumns, 2>& maps) override;
    void sendAvailableRequest(bool report) override;
    void resetStockQuote() override;

    const std::shared_ptr<pf::TextField>& seatField() const { return seatField_; }
    const std::shared_ptr<pf::TextField>& protNoField() const { return protNoField_; }

protected:
    void buildConfirmForm();
    void setBottomMiddleFrame(const pf::Rect& frame) override;
    bool listsQuotations() const override { return true; }
    bool wantsQuotePrice() const override { return _reqPrice && !unNeedAutoPrice_; }
    // After a row pick the row's price stays.
    void securityTaken(const std::string&) override { autoFillPrice_ = !unNeedAutoPrice_; }
    std::pair<std::string, std::string> accountOfOrder() const override;
    Confirmed orderOfForm() const override;
    void addOrderColumns(ZkThirdMarketEntrustPacket& packet, const Confirmed& order) const override;
    std::string confirmationMessage(const Confirmed& order) const override;
    bool passesOwnChecks() override;

private:
    std::shared_ptr<pf::Label> seatHint_;
    std::shared_ptr<pf::TextField> seatField_;
    std::shared_ptr<pf::Label> protNoHint_;
    std::shared_ptr<pf::TextField> protNoField_;
    // The seat or agreement field the keypad writes into, while one is being edited.
    pf::TextField* extraFocus_ = nullptr;
    // A row was picked: its price stays when its security is taken.
    bool unNeedAutoPrice_ = false;
    // Leaving the price field asks the amount once; entering the quantity then asks none.
    bool autoReqVolume_ = false;
};
