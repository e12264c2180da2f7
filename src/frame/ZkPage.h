#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frame/ZkMessageCenter.h"
#include "platform/base/Object.h"
#include "platform/base/Value.h"
#include "platform/gfx/Geometry.h"

namespace pf {
class NavigationItem;
class View;
}  // namespace pf
class ZkMenuItemInfo;

class ZkComponent;
// Child components by component id, in id order. Holds the lasting reference of each component.
using ZkComponentsDic = std::map<std::string, std::shared_ptr<ZkComponent>>;
// A page's entries for the menu bars.
using ZkMenuSource = std::vector<std::shared_ptr<ZkMenuItemInfo>>;

// What makes an object a component: an id, a parent (not retained) and its own children. The
// display hooks are optional; their defaults do nothing.
class ZkComponent {
public:
    virtual ~ZkComponent() = default;

    virtual ZkComponentsDic& componentsDic() = 0;
    // Empty until set.
    virtual const std::string& componentID() const = 0;
    virtual void setComponentID(const std::string& componentID) = 0;
    // None once the parent is gone, or when there never was one.
    virtual std::shared_ptr<pf::Object> parentComponent() const = 0;
    virtual void setParentComponent(std::weak_ptr<pf::Object> parent) = 0;

    virtual void componentWillDisplay() {}
    virtual void componentDidDisplay() {}
    virtual void componentWillDisappear() {}
    virtual void componentDidDisappear() {}
};

// What a page stack and the root controller ask of a page. handleMessage (from the message
// handler) is required; the optional operations have defaults that do nothing, and where a caller
// must know whether a page offers one the result says so.
class ZkPage : public ZkComponent, public ZkMessageHandleDelegate {
public:
    // 1 hides the navigation bar; 0 and 2 show the page's navigation item with a back button
    // when there is a page to return to; 3 shows the item as the page set it.
    virtual int32_t navigationStatus() const = 0;
    // 0 or 1 shows the page's menu source, any other value no menus.
    virtual int32_t menuStatus() const = 0;

    // 2 keeps the page on its stack; 0 and 1 drop it when another page replaces it.
    virtual int32_t pageCacheType() const { return 0; }
    // The room the page gets once placed: the stack's width, its height less a shown navigation
    // bar.
    virtual void adjustForContentSize(pf::Size size) { (void)size; }
    // Before and after the split between the two page stacks moves, with the root controller's
    // layout status.
    virtual void pageWillResizeWithStatus(int32_t status) { (void)status; }
    virtual void pageDidResizeWithStatus(int32_t status) { (void)status; }
    virtual void pageOrientationWithInterfaceOrientation(int32_t orientation) { (void)orientation; }
    virtual bool shouldAutorotateToInterfaceOrientation(int orientation) const {
        return orientation == 1;
    }
    // None when the page has no title of its own to give.
    virtual std::optional<std::string> title() const { return std::nullopt; }
    // What the navigation bar shows for the page; none for a page without one.
    virtual std::shared_ptr<pf::NavigationItem> navigationItem() { return nullptr; }
    // None when the page has no menu source.
    virtual std::optional<ZkMenuSource> menuSource() const { return std::nullopt; }
    virtual void handleMenuEventWithMenuID(uint32_t menuID) { (void)menuID; }
    // A page shown again gets new parameters instead of being made anew. False when the page does
    // not take parameters this way (the caller then makes a new one).
    virtual bool updateWithParams(const pf::Value::Dictionary& params) {
        (void)params;
        return false;
    }
    // Asks the page to request its data again (after the connection came back, say).
    virtual void sendRequest() {}
    // Whether the page shows something else than what it opened with, with no way back of its
    // own (a web page that followed a link inside itself): its tab touched again starts it over.
    virtual bool hasLeftItsStart() const { return false; }
};

// The view to place on screen for a component: a view controller's view, a view itself,
// otherwise none.
std::shared_ptr<pf::View> ZkViewOfComponent(const std::shared_ptr<pf::Object>& component);
std::shared_ptr<pf::View> ZkViewOfComponent(const std::shared_ptr<ZkComponent>& component);
