/*
 * Forwards actions called from page script to the native receiver held by the bridge controller.
 * The constructor binds each action name to a method, the macro below generates those methods, and
 * all of them go through hand(), which finds the receiver, asks whether it answers the action and
 * picks what part of the call to pass on. Nothing is reported back when an action is dropped.
 */
#include "hybrid/VantorFrame.h"

#include "hybrid/HybridBridgeMainViewController.h"

VantorFrame::VantorFrame() {
    // The lambdas capture the raw this pointer, so the registered actions must not outlive the
    // plug-in.
    registerAction("setTitle", [this](auto& a, auto& o) { setTitle_withDict(a, o); });
    registerAction("showBottomMenu", [this](auto& a, auto& o) { showBottomMenu_withDict(a, o); });
    registerAction("getStockList", [this](auto& a, auto& o) { getStockList_withDict(a, o); });
    registerAction("showMarquee", [this](auto& a, auto& o) { showMarquee_withDict(a, o); });
    registerAction("showProgressDialog",
                   [this](auto& a, auto& o) { showProgressDialog_withDict(a, o); });
    registerAction("getConfigParam", [this](auto& a, auto& o) { getConfigParam_withDict(a, o); });
    registerAction("setConfigParam", [this](auto& a, auto& o) { setConfigParam_withDict(a, o); });
    registerAction("openHtmlPage", [this](auto& a, auto& o) { openHtmlPage_withDict(a, o); });
    registerAction("getClientInfo", [this](auto& a, auto& o) { getClientInfo_withDict(a, o); });
    registerAction("queryStockInfo", [this](auto& a, auto& o) { queryStockInfo_withDict(a, o); });
    registerAction("requestData", [this](auto& a, auto& o) { requestData_withDict(a, o); });
    registerAction("transmitParam", [this](auto& a, auto& o) { transmitParam_withDict(a, o); });
    registerAction("forward", [this](auto& a, auto& o) { forward_withDict(a, o); });
    registerAction("getAccountInfo", [this](auto& a, auto& o) { getAccountInfo_withDict(a, o); });
    registerAction("reloadWebview", [this](auto& a, auto& o) { reloadWebview_withDict(a, o); });
}

void VantorFrame::hand(const char* action, Operation op, Pass pass, const Arguments& a,
                       const Options& o) {
    // The receiver is looked up anew on every call, so it can be replaced or released at any time.
    // The action is dropped when the plug-in sits in another kind of container, when no receiver
    // is alive, or when the receiver does not answer that name. The locked pointer keeps the
    // receiver alive during the call.
    auto controller = std::dynamic_pointer_cast<HybridBridgeMainViewController>(viewController());
    if (!controller) return;
    auto receiver = controller->h2cDelegate().lock();
    if (!receiver || !receiver->answersHybridAction(action)) return;
    switch (pass) {
        case Pass::First:
            // With arguments [x, y], First passes x and All passes the array [x, y]. First has
            // nothing to pass for an empty list and drops the action, while Options and All go
            // ahead even when empty.
            if (a.empty()) return;
            ((*receiver).*op)(a.front());
            break;
        case Pass::Options:
            ((*receiver).*op)(pf::Value(o));
            break;
        case Pass::All:
            ((*receiver).*op)(pf::Value(a));
            break;
    }
}

// One name supplies the method, the text given to answersHybridAction() and the receiver's member
// function, so these three cannot drift apart. The text used in registerAction() is written
// separately and has to be kept in step by hand.
#define ZK_VANTOR_ACTION(name, pass)                                          \
    void VantorFrame::name##_withDict(const Arguments& a, const Options& o) { \
        hand(#name, &HybridH2cDelegate::name, Pass::pass, a, o);              \
    }
// A new action needs a line here, a registration in the constructor, a declaration in the class
// and a virtual method in HybridH2cDelegate. The second word decides what the receiver gets:
// openHtmlPage takes the options dictionary, queryStockInfo the whole argument array, the rest the
// first argument.
ZK_VANTOR_ACTION(setTitle, First)
ZK_VANTOR_ACTION(showBottomMenu, First)
ZK_VANTOR_ACTION(getStockList, First)
ZK_VANTOR_ACTION(showMarquee, First)
ZK_VANTOR_ACTION(showProgressDialog, First)
ZK_VANTOR_ACTION(getConfigParam, First)
ZK_VANTOR_ACTION(setConfigParam, First)
ZK_VANTOR_ACTION(openHtmlPage, Options)
ZK_VANTOR_ACTION(getClientInfo, First)
ZK_VANTOR_ACTION(queryStockInfo, All)
ZK_VANTOR_ACTION(requestData, First)
ZK_VANTOR_ACTION(transmitParam, First)
ZK_VANTOR_ACTION(forward, First)
ZK_VANTOR_ACTION(getAccountInfo, First)
ZK_VANTOR_ACTION(reloadWebview, First)
#undef ZK_VANTOR_ACTION
