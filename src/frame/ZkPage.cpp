#include "frame/ZkPage.h"

#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

std::shared_ptr<pf::View> ZkViewOfComponent(const std::shared_ptr<pf::Object>& component) {
    if (auto controller = std::dynamic_pointer_cast<pf::ViewController>(component)) {
        return controller->view();
    }
    return std::dynamic_pointer_cast<pf::View>(component);
}

std::shared_ptr<pf::View> ZkViewOfComponent(const std::shared_ptr<ZkComponent>& component) {
    if (auto controller = std::dynamic_pointer_cast<pf::ViewController>(component)) {
        return controller->view();
    }
    return std::dynamic_pointer_cast<pf::View>(component);
}
