/*
 * Builds the requests, form views and geometry that the multi-bank pages would otherwise repeat.
 * Requests are stamped with the session's login before they are wrapped in an event, and the
 * caller keeps the event to match its answer. The helpers hold no state: what they change is the
 * packet, field or scroll view passed in.
 */
#include "trade/bank/ZkMultiBankParts.h"

#include "config/ZkConfigration.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "trade/bank/ZkBankRule.h"
#include "trade/packets/ZkBankMultiAccountPackets.h"
#include "trade/session/ZkTradeConfigration.h"
#include "trade/session/ZkUserTradeInfoModels.h"

namespace zkbank {

void stampLogin(ZkTablePacket& packet) {
    // With no user in the session the packet stays unstamped.
    if (auto model = ZkTradeConfigration::sharedManager()->usermodels()) {
        model->setLoginInfoToPacket(packet);
    }
}

std::shared_ptr<ZkNetEvent> fundInfoQueryEvent(const std::string& moneyType) {
    auto query = ZkBankMultiAccountFundInfoQuery::init();
    stampLogin(*query);
    query->setMoneyType(moneyType);
    return ZkNetEvent::initWithPacketObject(query.get());
}

std::shared_ptr<pf::Button> addArrowRowButton(pf::View& content, const pf::Rect& frame) {
    auto b = pf::Button::buttonWithType(pf::ButtonType::Custom);
    b->setFrame(frame);
    b->setAlpha(0.4);
    b->setImage_forState(ZkConfigration::getImgFile("trade/arrow_unselcect"),
                         pf::ControlStateNormal);
    b->setImage_forState(ZkConfigration::getImgFile("trade/arrow_selcect_02"),
                         pf::ControlStateHighlighted);
    content.addSubview(b);
    return b;
}

std::shared_ptr<pf::Label> addFormLabel(pf::View& content, const pf::Rect& frame,
                                        const std::string& text, const pf::Font& font) {
    auto l = pf::Label::withFrame(frame);
    l->setBackgroundColor(pf::Color::clear());
    l->setFont(font);
    l->setText(text);
    l->setUserInteractionEnabled(false);
    content.addSubview(l);
    return l;
}

pf::Rect anchorInPage(const pf::ScrollView& content, const pf::View& view) {
    const pf::Rect f = view.frame();
    const pf::Point offset = content.bounds().origin;
    // A view at y 250 in content scrolled by 100 stands at 150 in a page whose content starts at
    // 0.
    return {content.frame().origin.x + f.origin.x - offset.x,
            content.frame().origin.y + f.origin.y - offset.y, f.size.width, f.size.height};
}

bool filterAmountField(pf::TextField& field, const std::string& replacement) {
    // The text is set before the verdict returns, as an edit can be refused and the text still
    // rewritten.
    const AmountEdit edit = filterAmountEdit(field.text(), replacement);
    if (edit.replaceWith) field.setText(*edit.replaceWith);
    return edit.accept;
}

void endFieldEditing(pf::TextField& field, pf::ScrollView& content) {
    // A did-end callback also comes here, when the field may have lost focus already.
    if (field.isFirstResponder()) field.resignFirstResponder();
    content.setContentOffset_animated({0, 0}, true);
}

}  // namespace zkbank
