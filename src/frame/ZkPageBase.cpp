/*
 * Holds the parts of the page base template that need no template parameter: the title label and
 * the calls into the network controller.
 */
#include "frame/ZkPageBase.h"

#include "net/ZkNetworkController.h"
#include "platform/gfx/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"

namespace zk_page_detail {

std::shared_ptr<pf::Label> makeTitleLabel(pf::NavigationItem& item) {
    auto label = std::make_shared<pf::Label>(pf::Rect{0, 0, 320, 44});
    label->setBackgroundColor(pf::Color::clear());
    label->setTextColor(pf::Color::white(1.0));
    label->setTextAlignment(pf::TextAlignment::Center);
    label->setFont(pf::Font::boldSystemFontOfSize(18));
    item.setTitleView(label);
    return label;
}

void setLabelText(pf::Label& label, const std::string& text) {
    label.setText(text);
}

bool sendFromPage(const std::shared_ptr<pf::Object>& page,
                  const std::shared_ptr<ZkNetEvent>& event) {
    // A null page casts to null, so a page without an owner ends here with false.
    auto self = std::dynamic_pointer_cast<ZkNetworkListener>(page);
    return self && event && ZkNetworkController::sendRequest_Delegate(event, self);
}

// Takes a raw pointer because it runs from the page's destructor, when no shared_ptr to it can be
// had.
void forgetPage(const ZkNetworkListener* page) noexcept {
    ZkNetworkController::removeNetworkListener(page);
}

}  // namespace zk_page_detail
