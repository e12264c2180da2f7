#pragma once

// What the two ETF order pages are built of alike: the positions table at the top, the form's
// labels, fields and buttons, the account drop-down and its picker, and the readings of their
// answers. Main thread only.

#include <memory>
#include <string>
#include <vector>

#include "platform/base/RunLoop.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "trade/frame/ZkTradeCommonTableView.h"
#include "widgets/ZkTradeSearchView.h"

class ZkDataPicker;
class ZkNetEvent;
class ZkSearchCodeInfo;
class ZkStockAccountModel;

namespace zketf {

// The customer's positions (403): a tapped row goes to the delegate, and none stays highlighted.
std::shared_ptr<ZkTradeCommonTableView> positionsTable(
    const std::weak_ptr<TableRowOnClickDelegate>& delegate);

// A clear label of the form, added to it.
std::shared_ptr<pf::Label> formLabel(pf::View& form, const std::string& text, double size = 14);

// A form field: 14 points, rounded, centred, a clear button while editing, the number pad.
std::shared_ptr<pf::TextField> formField(pf::View& form, const std::string& placeholder,
                                         const std::weak_ptr<pf::TextFieldDelegate>& delegate);

// Makes the account field one that is only picked, never typed, and gives it the drop-down
// button at its right end.
std::shared_ptr<pf::Button> addAccountDropDown(pf::TextField& accountField);

// A confirm or reset button under the form: its title colour and font on the background image.
std::shared_ptr<pf::Button> addFormButton(pf::View& parent, const pf::Font& font,
                                          const pf::Color& color, const char* image);

// Runs the page's action on the main thread once the current event is handled, if the page still
// lives: the account field opens its picker so, after refusing to be edited.
template <class Page>
void later(const std::weak_ptr<Page>& page, void (Page::*action)()) {
    pf::RunLoop::main().post([page, action] {
        if (auto self = page.lock()) ((*self).*action)();
    });
}

// The code search drop-down (search type 4), hidden until a code is typed.
std::shared_ptr<ZkTradeSearchView> addSearchDropDown(
    pf::View& form, const std::weak_ptr<ZkTradeSearchDelegate>& delegate);
// Searches the typed code, or hides the drop-down and drops its pending search when it is empty.
void searchTypedCode(ZkTradeSearchView& search, const std::string& code);

// One column of the accounts (key, account number); an empty list changes nothing.
bool fillAccountPicker(ZkDataPicker& picker,
                       const std::vector<std::shared_ptr<ZkStockAccountModel>>& accounts);

// Pops the picker at the drop-down button's left edge, halfway down it.
void popAccountPicker(ZkDataPicker& picker, pf::View& page, pf::TextField& accountField,
                      const pf::Button& dropDown);

// No security chosen: no code, name or exchange, type 0.
void clearSecurity(ZkSearchCodeInfo& info);
// The security taken from a search result: its name, code, type and exchange.
void takeSecurity(ZkSearchCodeInfo& info, const ZkSearchCodeInfo& from);

// Shows the answer's envelope error; true when there is one and the answer goes no further.
bool showEnvelopeFailure(const ZkNetEvent& event);

// An amount text read as a number, 0 when it is not finite.
double finiteAmount(const std::string& text);
// The whole part of an amount, as a share count shows it.
std::string wholeText(double amount);

}  // namespace zketf
