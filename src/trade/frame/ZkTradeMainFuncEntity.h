#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/Object.h"
#include "platform/base/Value.h"
#include "widgets/ZkTradeListTable.h"

class ZkEntrustInfo;

// One row of a trade frame's function list and the factory of its function's page. A function
// type (2 to 221) names the function; type 0 is a group entry, which only opens and closes. This
// class is the registry (entityByType routes every type to its kind, and refuses the functions
// the configured switches hold back), and the kind of the plain entries and the groups; the
// order-entry and query kinds derive from it. Pages are made by class name (see
// ZkTradeFuncPage.h). Main thread only.
class ZkTradeMainFuncEntity : public pf::Object, public ZkTradeListItem {
public:
    static constexpr const char* kUndefinedTitle = "未定义";
    static constexpr const char* kFundRiskTitle = "基金风险评估";
    static constexpr const char* kKeySearchPageParam = "searchPageParam";
    static constexpr const char* kKeyEntrustInfo = "entrustinfo";
    static constexpr int32_t kSubSysStock = 103;
    static constexpr int32_t kSubSysMargin = 112;
    static constexpr int32_t kSubSysFutures = 111;

    ZkTradeMainFuncEntity();
    ~ZkTradeMainFuncEntity() override = default;
    static std::shared_ptr<ZkTradeMainFuncEntity> init() {
        return std::make_shared<ZkTradeMainFuncEntity>();
    }

    // The entity of the right kind for the type, or none when the function is not offered (a
    // switch is off, or the type names no function).
    static std::shared_ptr<ZkTradeMainFuncEntity> entityByType(int32_t type);
    // The page of the function, new on every call, laid out for the detail area; none for a
    // group, a type without page, or a page class not registered yet (the user is told).
    virtual std::shared_ptr<pf::Object> createComponent();
    // The counter sub-system that a function type queries.
    static int32_t _queryViewSysNO(int32_t type);

    bool open() const override { return _open; }
    void setOpen(bool open) override { _open = open; }
    std::string title() const override { return title_; }
    void setTitle(std::string title) { title_ = std::move(title); }
    int32_t type() const override { return type_; }
    void setType(int32_t type) { type_ = type; }
    int32_t style() const override { return _style; }
    void setStyle(int32_t style) { _style = style; }
    // "searchPageParam" (fixed request parameters) and "entrustinfo" (a waiting order request,
    // put here by the trade frame).
    pf::Value::Dictionary& params() { return params_; }
    const pf::Value::Dictionary& params() const { return params_; }
    // Puts a copy of the order request under "entrustinfo" for the next page of this entry.
    void setWaitingEntrustInfo(const std::shared_ptr<ZkEntrustInfo>& info);
    // The fixed parameters, empty when there are none.
    pf::Value::Dictionary searchPageParam() const;

    const std::vector<std::shared_ptr<ZkTradeMainFuncEntity>>& subItems() const {
        return _subItems;
    }
    void addSubItem(const std::shared_ptr<ZkTradeMainFuncEntity>& item);
    std::vector<std::shared_ptr<ZkTradeListItem>> listSubItems() const override;

protected:
    // Creates the page of the class by name; none with the notice shown when it is not there.
    std::shared_ptr<pf::Object> makePage(const std::string& className, const std::string& selector,
                                         const pf::Value& param) const;

private:
    bool _open = false;
    std::string title_ = kUndefinedTitle;
    int32_t type_ = 0;
    int32_t _style = 0;
    std::vector<std::shared_ptr<ZkTradeMainFuncEntity>> _subItems;
    pf::Value::Dictionary params_;
};
