#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "trade/frame/ZkTradeMainFuncEntity.h"

// The function entries that open a query or cancel table of a counter. Each type has its
// function switch, counter function id, sub-system, table page and fixed request parameters;
// createComponent makes the page by class name with selector "initPageWithParams:params:" and
// the send-parameter dictionary (see ZkTradeFuncPage.h), or shows a notice when that page class is
// not registered. Main thread only.
class ZkTradeMainFuncQueryTableEntity : public ZkTradeMainFuncEntity {
public:
    static constexpr const char* kCommonPage = "ZkTradeCommonTableViewPage";
    static constexpr const char* kDatedPage = "ZkTradeQueryWithDataView";

    static std::shared_ptr<ZkTradeMainFuncQueryTableEntity> init() {
        return std::make_shared<ZkTradeMainFuncQueryTableEntity>();
    }

    // The entry of a query type whose function switch is on, with its function id and fixed
    // parameters; none otherwise.
    static std::shared_ptr<ZkTradeMainFuncEntity> entityByType(int32_t type);
    std::shared_ptr<pf::Object> createComponent() override;

    // subSysNo, functionId, showDateFlag 0 and the fixed parameters; new on every call.
    pf::Value::Dictionary getSendParams() const;
    // The page class and the dictionary that createComponent gives it (showDateFlag 1 for the
    // dated pages, business_type, isFilterFlag).
    struct PagePlan {
        std::string pageClass;
        pf::Value::Dictionary params;
    };
    PagePlan pagePlan() const;

    // The local date `days` days before now, "yyyyMMdd".
    static std::string getLasNDate(int32_t days);

    int32_t funcid() const { return funcid_; }
    void setFuncid(int32_t funcid) { funcid_ = funcid; }

private:
    int32_t funcid_ = 0;
};
