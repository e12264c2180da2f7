#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "trade/stock/ZkStockEntrustPage.h"

// The plain buy and sell page of the credit account: the order page of the ordinary account on
// the margin counter (its shareholder accounts, amounts, per-seat positions, board agreements and
// orders of function 302, entrust_prop "0"). A sell over several seats is split into one order
// per seat, each naming the seat that holds its shares. The form is cleared as the first part
// goes. Main thread only.
class ZkMarginEntrustPage : public ZkStockEntrustPage {
public:
    static constexpr const char* kClassName = "ZkMarginEntrustPage";
    // The registry's entity types of the two directions.
    static constexpr int32_t kEntityBuy = 115;
    static constexpr int32_t kEntitySell = 116;
    // The sender ids of the sell amounts on this page: the per-seat positions (403) and the
    // total (300).
    static constexpr int32_t kSenderSeatPositions = 1005;
    static constexpr int32_t kSenderSeatPositionsSilent = 1007;
    static constexpr int32_t kSenderSellTotal = 1014;
    static constexpr int32_t kSenderSellTotalSilent = 1013;
    // The quantity checks of this page end with "!".
    static constexpr const char* kTextCreditBadVolume = "委托数量中包含非法字符，请重新输入!";
    static constexpr const char* kTextCreditZeroVolume = "委托数量不能为0或空，请确认并重新输入!";

    explicit ZkMarginEntrustPage(const pf::Rect& frame = {});
    static std::shared_ptr<ZkMarginEntrustPage> initWithFrame(const pf::Rect& frame);
    static std::shared_ptr<pf::Object> createPage(const pf::Value& param);
    std::string className() const override { return kClassName; }

    // 115 buy, 116 sell; anything else leaves the page as it is.
    void setEntityType(int32_t type) override;
    // The registry sets the direction through the entity type only.
    void setEntrustType(int32_t) override {}

protected:
    std::shared_ptr<ZkTradePacket> newCounterPacket(CounterRequest request) const override;
    std::shared_ptr<ZkNetEvent> accountRequestEvent() const override;
    void storeAccountAnswer(const std::shared_ptr<ZkNetEvent>& event) override;
    pf::Value::Dictionary positionTableParams() const override;
    int32_t wireSenderId(int32_t role) const override;
    bool namesSeatOfEveryPart() const override { return true; }
    bool clearsFormOnSend() const override { return true; }
    // The suitability assessment belongs to the ordinary account's orders.
    void _showSuitabilityPrompt() override {}
    // The credit order carries no confirm flag.
    std::optional<std::string> confirmFlagText() const override { return std::nullopt; }
    // The sellable amount names a price only on a counter of type 10, and only a typed one.
    std::optional<std::string> sellAmountPriceText() const override;
    bool sellableNeedsCode() const override { return true; }
    bool refreshAsksSeats() const override { return true; }
    void checkFailed(const std::string& message) override { _generateMessageBox(message); }
    VolumeCheckTexts volumeCheckTexts() const override {
        return {kTextCreditBadVolume, kTextCreditZeroVolume};
    }
};
