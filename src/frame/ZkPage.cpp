/*
 * Finds the view behind a component for both public overloads, which share one template; a null
 * component gives null.
 */
#include "frame/ZkPage.h"

#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

namespace {

// A component is a view itself or a controller with one.
template <class Component>
std::shared_ptr<pf::View> viewOf(const std::shared_ptr<Component>& component) {
    // ZkComponent is not related to the view classes, so only a run-time cast can cross over.
    if (auto controller = std::dynamic_pointer_cast<pf::ViewController>(component)) {
        return controller->view();
    }
    return std::dynamic_pointer_cast<pf::View>(component);
}

}  // namespace

std::shared_ptr<pf::View> ZkViewOfComponent(const std::shared_ptr<pf::Object>& component) {
    return viewOf(component);
}

std::shared_ptr<pf::View> ZkViewOfComponent(const std::shared_ptr<ZkComponent>& component) {
    return viewOf(component);
}
