#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/base/Object.h"
#include "platform/base/Value.h"
#include "platform/gfx/Geometry.h"

class ZkEntrustInfo;

// How the trade function entities make the pages of their functions without knowing the page
// classes: every page is created by class name through ZkComponentClassTable, and set up through
// this interface when the page implements it.
//
// To plug a page in, register it in its own .cpp with a static ZkComponentClassRegistrar:
//   - order-entry and plain pages: ("ZkStockEntrustPage", "initWithNibName:bundle:") with a
//     creator that ignores its parameter (none) and returns the new page (a ZkViewControllerPage
//     or a ZkViewPage); pages that the function table makes through a class operation register
//     that operation's name instead, e.g. ("ZkThirdTradeDJPage", "createThirdYXBuyPage");
//   - query table pages: (their class name, "initPageWithParams:params:") with a creator that
//     takes the send-parameter dictionary (subSysNo, functionId, showDateFlag, the fixed
//     parameters) and returns the new page.
// The entity then gives the page's view the detail frame (kDetailFrame, or the zero rectangle
// for the balance pages) and, when the page derives from ZkTradeFuncPage, applies the function's
// settings below, in the table's order: an initialiser argument arrives as the setting of the
// same meaning (initWithType(n) as setType(n), the ETF order initialiser as setEntrustType(n) and
// setInMarket(false), the ETF purchase initialiser as setPurchseType(n)). A class that is not
// registered makes the entity show the user a notice and open nothing.
class ZkTradeFuncPage {
public:
    virtual ~ZkTradeFuncPage() = default;

    virtual void setEntrustType(int32_t /*type*/) {}
    // A copy of the order request waiting for the page.
    virtual void setEntrustInfo(const std::shared_ptr<ZkEntrustInfo>& /*info*/) {}
    virtual void setLofType(int32_t /*type*/) {}
    virtual void setType(int32_t /*type*/) {}
    virtual void setPageType(int32_t /*type*/) {}
    virtual void setEntityType(int32_t /*type*/) {}
    virtual void setPurchseType(int32_t /*type*/) {}
    virtual void setInMarket(bool /*inMarket*/) {}
    virtual void setUrl(const std::string& /*url*/) {}
    // The entity's fixed parameters ("etfcode_type" of the ETF order functions).
    virtual void setSearchPageParam(const pf::Value::Dictionary& /*params*/) {}
};

// One setting of a function's page, as the function tables list them.
struct ZkTradeFuncPageSetting {
    enum class Op { EntrustType, LofType, Type, PageType, EntityType, PurchseType, NotInMarket };
    Op op;
    int32_t value = 0;

    // Applies the setting to the page.
    void applyTo(ZkTradeFuncPage& page) const;
};

// Creating a function's page by class name, or telling the user that it is not there yet.
class ZkTradeFuncPageMaker {
public:
    static constexpr const char* kInitSelector = "initWithNibName:bundle:";
    static constexpr const char* kTableSelector = "initPageWithParams:params:";
    static constexpr const char* kNoticeTitle = "提示";
    static constexpr const char* kNoticeText = "该功能暂未开放，敬请期待";

    // The trade frame's detail area, right of the function list and below the account bar.
    static pf::Rect detailFrame() { return {280, 36, 744, 603}; }

    // The new page of the registered class and creator; none, with the notice shown, when the
    // class or creator is not registered or the creator makes nothing.
    static std::shared_ptr<pf::Object> createPage(const std::string& className,
                                                  const std::string& selector,
                                                  const pf::Value& param,
                                                  const std::string& functionTitle);
    // Shows the notice for a function whose page cannot be opened.
    static void showNotBuiltNotice(const std::string& functionTitle);
    // The text of that notice.
    static std::string noticeTextFor(const std::string& functionTitle);
    // Gives the page's view the frame, when it has one.
    static void setPageFrame(const std::shared_ptr<pf::Object>& page, const pf::Rect& frame);
};
