#include "frame/ZkPage.h"

#include "platform/gfx/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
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

namespace zk_page_detail {

// The title label both page bases put into their navigation item.
std::shared_ptr<pf::Label> makeTitleLabel(pf::NavigationItem& item) {
    auto label = std::make_shared<pf::Label>(pf::Rect{0, 0, 320, 44});
    label->setBackgroundColor(pf::Color::clear());
    label->setTextColor(pf::Color::white(1.0));
    label->setTextAlignment(pf::TextAlignment::Center);
    label->setFont(pf::Font::boldSystemFontOfSize(18));
    item.setTitleView(label);
    return label;
}

}  // namespace zk_page_detail
