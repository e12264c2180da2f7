#pragma once

#include <cstdint>
#include <memory>

#include "trade/frame/ZkTradeMainFuncEntity.h"

// The function entries that stand for a form: orders, transfers, fund and cash-product
// operations, password changes, agreements. createComponent makes the type's page by class name
// (the contract is in ZkTradeFuncPage.h), sets it up, and hands it the waiting order request of
// "entrustinfo", which then leaves the entry so that the next choice opens an empty form. A page
// class not registered yet shows the user a notice and opens nothing; the waiting request then
// stays for the next try. Main thread only.
class ZkTradeMainFuncEntrustEntity : public ZkTradeMainFuncEntity {
public:
    static constexpr const char* kOpenBjhgComponent = "openbjhg";

    static std::shared_ptr<ZkTradeMainFuncEntrustEntity> init() {
        return std::make_shared<ZkTradeMainFuncEntrustEntity>();
    }

    // The entry of an order-entry type whose function switch is on; none for the types the
    // registry makes itself, for a switched-off function and for every other type.
    static std::shared_ptr<ZkTradeMainFuncEntity> entityByType(int32_t type);
    std::shared_ptr<pf::Object> createComponent() override;

    // The page class that createComponent makes for the type (empty when the type has none),
    // for the trade frames' tests and diagnostics.
    static std::string pageClassOfType(int32_t type);

private:
    void handOver(const std::shared_ptr<pf::Object>& page);
};
