#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/Object.h"
#include "platform/base/Value.h"

namespace pf {
class WebContainerViewController;
}

// Native code raises a named event on a bridge controller.
class Client2HybridDelegate {
public:
    virtual ~Client2HybridDelegate() = default;
    // True when a handler acted; the holder goes to the handler as it is.
    virtual bool handlerEventWithName_ret(const std::string& name,
                                          std::shared_ptr<pf::Object> ret) = 0;
};

class BaseEvent : public pf::Object {
public:
    static std::shared_ptr<BaseEvent> eventWithName(const std::string& name) {
        auto e = std::make_shared<BaseEvent>();
        e->eventName = name;
        return e;
    }
    std::string eventName;
};

class BaseEventHandlerDelegate {
public:
    virtual ~BaseEventHandlerDelegate() = default;
    virtual bool canHandlerEvent(const std::string& name) = 0;
    virtual bool handleEvent_withRet(const BaseEvent& event, std::shared_ptr<pf::Object> ret) = 0;
};

class BaseEventHandler : public pf::Object, public BaseEventHandlerDelegate {
public:
    bool canHandlerEvent(const std::string& /*name*/) override { return false; }
    bool handleEvent_withRet(const BaseEvent& /*event*/,
                             std::shared_ptr<pf::Object> /*ret*/) override {
        return false;
    }
    virtual std::string className() const { return "BaseEventHandler"; }

    std::weak_ptr<pf::WebContainerViewController> viewCtl;
};

// Steps the web view back on "back".
class CommonEventHandler : public BaseEventHandler {
public:
    bool canHandlerEvent(const std::string& name) override;
    bool handleEvent_withRet(const BaseEvent& event, std::shared_ptr<pf::Object> ret) override;
    std::string className() const override { return "CommonEventHandler"; }
};

// Hands an event to the handler class that the event table lists it under.
class EventHandlerManager : public pf::Object {
public:
    // Handler classes by name, as the table names them.
    using Creator = std::function<std::shared_ptr<pf::Object>()>;
    static void registerHandlerClass(const std::string& name, Creator creator);

    static std::shared_ptr<EventHandlerManager> initWithInfoFile_viewCtl(
        const pf::Value::Dictionary& table, std::weak_ptr<pf::WebContainerViewController> viewCtl);

    std::shared_ptr<BaseEventHandler> getHandlerWithEventName(const std::string& name) const;
    bool handleEventWithEvent_ret(const BaseEvent& event, std::shared_ptr<pf::Object> ret);
    bool handleEventWithName_ret(const std::string& name, std::shared_ptr<pf::Object> ret);

    const pf::Value::Dictionary& table() const { return table_; }
    // The diagnostic lines written so far (also written to the error stream).
    static std::vector<std::string>& log();

private:
    pf::Value::Dictionary table_;
    std::weak_ptr<pf::WebContainerViewController> viewCtl_;
};
