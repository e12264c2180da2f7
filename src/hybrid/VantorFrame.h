#pragma once

#include <memory>
#include <string>

#include "platform/base/Value.h"
#include "platform/ui/WebContainer.h"

// The native receiver of the bridge's actions. A receiver answers an action when it says so in
// answersHybridAction; the others are dropped.
class HybridH2cDelegate {
public:
    virtual ~HybridH2cDelegate() = default;
    virtual bool answersHybridAction(const std::string& /*action*/) const { return false; }

    virtual void setTitle(const pf::Value& /*value*/) {}
    virtual void showBottomMenu(const pf::Value& /*value*/) {}
    virtual void getStockList(const pf::Value& /*value*/) {}
    virtual void showMarquee(const pf::Value& /*value*/) {}
    virtual void showProgressDialog(const pf::Value& /*value*/) {}
    virtual void getConfigParam(const pf::Value& /*value*/) {}
    virtual void setConfigParam(const pf::Value& /*value*/) {}
    virtual void openHtmlPage(const pf::Value& /*options*/) {}
    virtual void getClientInfo(const pf::Value& /*value*/) {}
    virtual void queryStockInfo(const pf::Value& /*arguments*/) {}
    virtual void requestData(const pf::Value& /*value*/) {}
    virtual void transmitParam(const pf::Value& /*value*/) {}
    virtual void forward(const pf::Value& /*value*/) {}
    virtual void getAccountInfo(const pf::Value& /*value*/) {}
    virtual void reloadWebview(const pf::Value& /*value*/) {}
};

// The client's plug-in: fifteen actions, each handed to the bridge controller's receiver.
class VantorFrame : public pf::WebPlugin {
public:
    // The service name page script calls it by.
    static constexpr const char* kServiceName = "VantorFrame";

    VantorFrame();

    using Arguments = pf::Value::Array;
    using Options = pf::Value::Dictionary;
    void setTitle_withDict(const Arguments& a, const Options& o);
    void showBottomMenu_withDict(const Arguments& a, const Options& o);
    void getStockList_withDict(const Arguments& a, const Options& o);
    void showMarquee_withDict(const Arguments& a, const Options& o);
    void showProgressDialog_withDict(const Arguments& a, const Options& o);
    void getConfigParam_withDict(const Arguments& a, const Options& o);
    void setConfigParam_withDict(const Arguments& a, const Options& o);
    void openHtmlPage_withDict(const Arguments& a, const Options& o);
    void getClientInfo_withDict(const Arguments& a, const Options& o);
    void queryStockInfo_withDict(const Arguments& a, const Options& o);
    void requestData_withDict(const Arguments& a, const Options& o);
    void transmitParam_withDict(const Arguments& a, const Options& o);
    void forward_withDict(const Arguments& a, const Options& o);
    void getAccountInfo_withDict(const Arguments& a, const Options& o);
    void reloadWebview_withDict(const Arguments& a, const Options& o);

private:
    enum class Pass { First, Options, All };
    using Operation = void (HybridH2cDelegate::*)(const pf::Value&);
    void hand(const char* action, Operation op, Pass pass, const Arguments& a, const Options& o);
};
