#pragma once

// What the multi-bank pages share: the login stamp and the fund account query, the arrow rows and
// captions of their forms, the tap wiring, the picker anchors and the amount field's filter.
// Main thread only.

#include <cstdint>
#include <memory>
#include <string>

#include "config/ZkConfigration.h"
#include "net/ZkNetEvent.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextField.h"

class ZkTablePacket;
namespace pf {
class Label;
class ScrollView;
}  // namespace pf

namespace zkbank {

// Puts the login of the session's current user into a request.
void stampLogin(ZkTablePacket& packet);
// The fund account query of the current login for one currency ("" for every one).
std::shared_ptr<ZkNetEvent> fundInfoQueryEvent(const std::string& moneyType);

// Hands each row of an answer to `read`; false (after telling the user) when the counter refused.
template <class Answer, class Read>
bool readAnswerRows(const ZkNetEvent& event, Read&& read) {
    auto answer = Answer::initWithEvent(event);
    if (answer->getErrorNO() != 0) {
        ZkConfigration::MessageBox(answer->getErrorInfo());
        return false;
    }
    for (int32_t row = 1; row < answer->getRowCount(); ++row) {
        answer->locateRow(row);
        read(*answer);
    }
    return true;
}

// The see-through arrow button that makes a form row tappable.
std::shared_ptr<pf::Button> addArrowRowButton(pf::View& content, const pf::Rect& frame = {});
// A clear 14-point caption that lets touches through to the row under it.
std::shared_ptr<pf::Label> addFormLabel(pf::View& content, const pf::Rect& frame,
                                        const std::string& text, const pf::Font& font);

// Calls the page's `action` on a tap of `button` while the page lives.
template <class Page>
void onTap(const std::shared_ptr<pf::Button>& button, const std::weak_ptr<Page>& page,
           void (Page::*action)()) {
    button->addTarget_action_forControlEvents(
        page,
        [page, action](pf::Control&, const pf::TouchEvent*) {
            if (auto self = page.lock()) ((*self).*action)();
        },
        pf::ControlEventTouchUpInside);
}

// Where a view of the scrolled content stands in the page, for a picker to point at.
pf::Rect anchorInPage(const pf::ScrollView& content, const pf::View& view);

// The amount field's filter of a typed change (see filterAmountEdit): may take the field's text.
bool filterAmountField(pf::TextField& field, const std::string& replacement);
// Ends the editing of a field and scrolls the form back to its top.
void endFieldEditing(pf::TextField& field, pf::ScrollView& content);

}  // namespace zkbank
