/*
 * Routes a named event to a handler object. The manager looks the name up in its table, which
 * lists event names under handler class names, then finds that class's creator in a process-wide
 * registry and makes a fresh handler for each event. A handler therefore keeps no state between
 * events, and reaches the web view through the weak controller reference the manager gives it.
 */
#include "hybrid/HybridEvents.h"

#include <cstdio>
#include <map>

#include "platform/base/Text.h"
#include "platform/ui/WebContainer.h"

namespace {

std::map<std::string, EventHandlerManager::Creator>& handlerClasses() {
    // Built on first use, so a class can be registered even during static initialisation in
    // another source file.
    static std::map<std::string, EventHandlerManager::Creator> classes = {
        {"BaseEventHandler", [] { return std::make_shared<BaseEventHandler>(); }},
        {"CommonEventHandler", [] { return std::make_shared<CommonEventHandler>(); }},
    };
    return classes;
}

void writeLog(const std::string& line) {
    EventHandlerManager::log().push_back(line);
    std::fprintf(stderr, "%s\n", line.c_str());
}

}  // namespace

bool CommonEventHandler::canHandlerEvent(const std::string& name) {
    return pf::text::toLower(name) == "back";
}

bool CommonEventHandler::handleEvent_withRet(const BaseEvent& event, std::shared_ptr<pf::Object>) {
    // Matches in any letter case, so "Back" works too. True means the web view was really sent
    // back; with the controller gone or no history left the answer is false.
    if (pf::text::toLower(event.eventName) != "back") return false;
    auto controller = viewCtl.lock();
    if (!controller || !controller->webView() || !controller->webView()->canGoBack()) return false;
    controller->webView()->goBack();
    return true;
}

void EventHandlerManager::registerHandlerClass(const std::string& name, Creator creator) {
    // A name already present is replaced, the two built-in classes included.
    handlerClasses()[name] = std::move(creator);
}

std::vector<std::string>& EventHandlerManager::log() {
    static std::vector<std::string> lines;
    return lines;
}

std::shared_ptr<EventHandlerManager> EventHandlerManager::initWithInfoFile_viewCtl(
    const pf::Value::Dictionary& table, std::weak_ptr<pf::WebContainerViewController> viewCtl) {
    auto manager = std::make_shared<EventHandlerManager>();
    manager->table_ = table;
    manager->viewCtl_ = std::move(viewCtl);
    // An empty table is logged but still gives a manager; each lookup on it then fails.
    if (table.empty()) writeLog("event info file empty!");
    return manager;
}

std::shared_ptr<BaseEventHandler> EventHandlerManager::getHandlerWithEventName(
    const std::string& name) const {
    if (table_.empty()) {
        writeLog("event info list is empty");
        return nullptr;
    }
    std::string wanted = pf::text::toLower(name);
    std::string candidate;
    // The search does not stop at a match, so when several classes list the same event, the last
    // one in the table's order gets it. Entries that are not arrays, and array items that are not
    // text, are passed over.
    for (const auto& [className, events] : table_) {
        if (!events.isArray()) continue;
        for (const auto& e : events.asArray()) {
            if (e.isText() && pf::text::toLower(e.asText()) == wanted) candidate = className;
        }
    }
    if (candidate.empty()) return nullptr;
    auto it = handlerClasses().find(candidate);
    if (it == handlerClasses().end()) return nullptr;
    // Creators return a plain object, so one that is no BaseEventHandler ends here as null, just
    // like an unregistered class name.
    auto handler = std::dynamic_pointer_cast<BaseEventHandler>(it->second());
    if (!handler) return nullptr;
    handler->viewCtl = viewCtl_;
    return handler;
}

bool EventHandlerManager::handleEventWithEvent_ret(const BaseEvent& event,
                                                   std::shared_ptr<pf::Object> ret) {
    auto handler = getHandlerWithEventName(event.eventName);
    if (!handler) {
        writeLog("can't get handler with event :" + event.eventName);
        return false;
    }
    if (!handler->canHandlerEvent(event.eventName)) {
        writeLog("handler(" + handler->className() + ") can't handle event");
    }
    return handler->handleEvent_withRet(event, std::move(ret));
}

bool EventHandlerManager::handleEventWithName_ret(const std::string& name,
                                                  std::shared_ptr<pf::Object> ret) {
    // The event is a temporary that dies when this statement ends; a handler must copy whatever it
    // wants to keep.
    return handleEventWithEvent_ret(*BaseEvent::eventWithName(name), std::move(ret));
}
