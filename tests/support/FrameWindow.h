// The root controller's main screen in a window worked by the UI driver, with the shipped
// component registry and the network controller connected: opened and closed again.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "frame/ZkComponentFactory.h"
#include "frame/ZkViewController.h"
#include "net/ZkNetworkController.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/UiDriver.h"

namespace zktest {

// The frame a page runs in: the shipped component registry loaded, the network controller
// connected, the root controller shown in a window and a driver on the window.
inline void openFrame(std::shared_ptr<ZkViewController>& root, std::shared_ptr<pf::Window>& window,
                      std::unique_ptr<pf::UiDriver>& driver) {
    ZkViewController::resetForTesting();
    ZkComponentFactory::resetForTesting();
    ZkComponentFactory::registerComponentsWithXml(ZkComponentFactory::kRegistryFile);
    ZkComponentFactory::mapRequirementsWithXml(ZkComponentFactory::kRequirementMapFile);
    ASSERT_TRUE(ZkNetworkController::connectTCP());
    root = ZkViewController::sharedManager();
    window = pf::Window::create();
    window->setRootViewController(root);
    window->makeKeyAndVisible();
    driver = std::make_unique<pf::UiDriver>(*window);
}

// The frame taken down again, the driver first, the controller and the registry last.
inline void closeFrame(std::shared_ptr<ZkViewController>& root, std::shared_ptr<pf::Window>& window,
                       std::unique_ptr<pf::UiDriver>& driver) {
    driver.reset();
    window.reset();
    root.reset();
    ZkViewController::resetForTesting();
    ZkComponentFactory::resetForTesting();
}

}  // namespace zktest
