/*
 * Carries one row of a fund-account query as optional texts, detached from the packet it came
 * from. infoWithPacket copies the row field by field through the setters, and a macro generates
 * the storage, getter and setter behind each field.
 */
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/base/Object.h"

// One of the customer's accounts at a fund company, as one row of the fund-account query.
class ZkTransFundAccountInfo : public pf::Object {
public:
    using Text = std::optional<std::string>;

    // From the packet's current row; any packet with these getters will do.
    template <class Packet>
    static std::shared_ptr<ZkTransFundAccountInfo> infoWithPacket(Packet& packet) {
        // The packet's current row is not moved here, so the caller positions it first and calls
        // once per row. Whatever a getter returns must convert to Text.
        auto info = std::make_shared<ZkTransFundAccountInfo>();
        info->setStockAccount(packet.getStockAccount());
        info->setTransAccount(packet.getTransAccount());
        info->setFundCompany(packet.getFundCompany());
        info->setClientType(packet.getClientType());
        info->setHolderName(packet.getHolderName());
        info->setHolderStatus(packet.getHolderStatus());
        info->setRegisterFlag(packet.getRegisterFlag());
        info->setAutoBuy(packet.getAutoBuy());
        info->setOpenDate(packet.getOpenDate());
        info->setPositionStr(packet.getPositionStr());
        info->setExchangeName(packet.getExchangeName());
        return info;
    }

// Pasting turns (autoBuy, setAutoBuy) into the member autoBuy_ with autoBuy() and setAutoBuy().
// Each expansion opens with public and ends in private, so a declaration placed after one is
// private unless it states its own access.
#define ZK_FUND_ACCOUNT_FIELD(getter, setter) \
public:                                       \
    const Text& getter() const {              \
        return getter##_;                     \
    }                                         \
    void setter(Text v) {                     \
        getter##_ = std::move(v);             \
    }                                         \
                                              \
private:                                      \
    Text getter##_;

    // A new field needs a line here and a copy in infoWithPacket; without the copy it stays
    // without a value.
    ZK_FUND_ACCOUNT_FIELD(stockAccount, setStockAccount)
    ZK_FUND_ACCOUNT_FIELD(transAccount, setTransAccount)
    ZK_FUND_ACCOUNT_FIELD(fundCompany, setFundCompany)
    ZK_FUND_ACCOUNT_FIELD(clientType, setClientType)
    ZK_FUND_ACCOUNT_FIELD(holderName, setHolderName)
    ZK_FUND_ACCOUNT_FIELD(holderStatus, setHolderStatus)
    ZK_FUND_ACCOUNT_FIELD(registerFlag, setRegisterFlag)
    ZK_FUND_ACCOUNT_FIELD(autoBuy, setAutoBuy)
    ZK_FUND_ACCOUNT_FIELD(openDate, setOpenDate)
    ZK_FUND_ACCOUNT_FIELD(positionStr, setPositionStr)
    ZK_FUND_ACCOUNT_FIELD(exchangeName, setExchangeName)
#undef ZK_FUND_ACCOUNT_FIELD
};
