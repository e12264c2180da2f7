#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "config/ConfigFixture.h"
#include "frame/ZkCacheContentView.h"
#include "frame/ZkMenuBar.h"
#include "frame/ZkMenuItemInfo.h"
#include "frame/ZkPage.h"
#include "frame/ZkViewController.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/UiDriver.h"
#include "support/Pixels.h"
#include "support/ScopedManualClock.h"

namespace zktest {

// A page as the frame's stacks see it: its statuses are set by the test, and it writes down the
// calls it gets in order.
class FakeFramePage : public pf::View, public ZkPage, public ZkMenuBarDelegate {
public:
    explicit FakeFramePage(std::string id, int32_t cacheType = 0, int32_t navigation = 0,
                           int32_t menu = 0)
        : id_(std::move(id)), cacheType_(cacheType), navigation_(navigation), menu_(menu) {}

    static std::shared_ptr<FakeFramePage> make(const std::string& id, int32_t cacheType = 0,
                                               int32_t navigation = 0) {
        return std::make_shared<FakeFramePage>(id, cacheType, navigation);
    }
    // Made and registered in the root controller's component dictionary under its id.
    static std::shared_ptr<FakeFramePage> registered(const std::string& id, int32_t cacheType = 0,
                                                     int32_t navigation = 0) {
        auto page = make(id, cacheType, navigation);
        ZkViewController::sharedManager()->componentsDic()[id] = page;
        return page;
    }

    std::string className() const override { return "FakeFramePage"; }

    ZkComponentsDic& componentsDic() override { return children_; }
    const std::string& componentID() const override { return id_; }
    void setComponentID(const std::string& componentID) override { id_ = componentID; }
    std::shared_ptr<pf::Object> parentComponent() const override { return parent_.lock(); }
    void setParentComponent(std::weak_ptr<pf::Object> parent) override {
        parent_ = std::move(parent);
    }
    bool handleMessage(const std::shared_ptr<ZkMessage>&) override { return false; }

    int32_t navigationStatus() const override { return navigation_; }
    int32_t menuStatus() const override { return menu_; }
    int32_t pageCacheType() const override { return cacheType_; }
    void setMenuStatus(int32_t status) { menu_ = status; }

    void componentWillDisplay() override { calls.push_back("willDisplay"); }
    void componentDidDisplay() override { calls.push_back("didDisplay"); }
    void componentWillDisappear() override { calls.push_back("willDisappear"); }
    void componentDidDisappear() override { calls.push_back("didDisappear"); }
    void adjustForContentSize(pf::Size size) override { contentSizes.push_back(size); }

    std::optional<std::string> title() const override { return title_; }
    std::shared_ptr<pf::NavigationItem> navigationItem() override { return item_; }
    std::optional<ZkMenuSource> menuSource() const override { return menuSource_; }

    // Menu events of ids from 4096; which operation the page offers is set by the test.
    bool takesMenuItems = false;
    bool takesMenuIDs = false;
    bool respondsToMenuBar_clickedWithMenuItem() const override { return takesMenuItems; }
    void menuBar_clickedWithMenuItem(ZkMenuBar* menuBar, ZkMenuItem& item) override {
        menuEvents.push_back({"item", menuBar, item.menuID()});
    }
    bool respondsToMenuBar_clickedWithMenuID() const override { return takesMenuIDs; }
    void menuBar_clickedWithMenuID(ZkMenuBar* menuBar, uint32_t menuID) override {
        menuEvents.push_back({"id", menuBar, menuID});
    }

    void setTitleText(std::optional<std::string> title) { title_ = std::move(title); }
    void setItem(std::shared_ptr<pf::NavigationItem> item) { item_ = std::move(item); }
    void setSource(std::optional<ZkMenuSource> source) { menuSource_ = std::move(source); }

    struct MenuEvent {
        std::string kind;
        ZkMenuBar* bar;
        uint32_t menuID;
    };
    std::vector<std::string> calls;
    std::vector<pf::Size> contentSizes;
    std::vector<MenuEvent> menuEvents;

private:
    std::string id_;
    int32_t cacheType_;
    int32_t navigation_;
    int32_t menu_;
    ZkComponentsDic children_;
    std::weak_ptr<pf::Object> parent_;
    std::optional<std::string> title_;
    std::shared_ptr<pf::NavigationItem> item_ = std::make_shared<pf::NavigationItem>();
    std::optional<ZkMenuSource> menuSource_;
};

// A menu source of built-in records with the given ids.
inline ZkMenuSource menuSourceOf(const std::vector<uint32_t>& ids) {
    ZkMenuSource source;
    for (uint32_t id : ids)
        source.push_back(ZkMenuItemInfo::initWithMenuID_title(id, "m" + std::to_string(id)));
    return source;
}

// A bundle of the frame's own with a style sheet and solid images under the given names, a key
// window with a driver, and the manual clock; the root controller and the platform start afresh.
class FrameUiFixture : public ConfigFixture {
protected:
    void SetUp() override {
        ConfigFixture::SetUp();
        writeBundleFile("styles.css", "maintab{fc:#B4B4B4;hfc:#FFFFFF;}\npopbackbg{fc:#102030;}\n");
        loaded();
        window->makeKeyAndVisible();
    }
    void TearDown() override {
        ZkViewController::resetForTesting();
        pf::Animation::discardAll();
        pf::Application::shared().resetForTesting();
        ConfigFixture::TearDown();
    }
    // A solid image in the bundle under the name (a path with folders is kept).
    void bundleImage(const std::string& name, pf::Size size, const pf::Color& color) {
        const std::string path = bundle.path(name + ".png");
        pf::files::makeDirectories(pf::files::deletingLastPathComponent(path));
        ASSERT_TRUE(pf::gfxtest::writeSolidPng(path, size, 1, color));
    }

    ScopedManualClock clock;
    std::shared_ptr<pf::Window> window = pf::Window::create();
    pf::UiDriver driver{*window};
};

}  // namespace zktest
