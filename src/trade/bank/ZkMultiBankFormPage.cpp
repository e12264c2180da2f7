/*
 * Gives the multi-bank forms their background, their content view's delegate and two text field
 * rules: the transfer amount is filtered at each change, and the return key ends editing.
 */
#include "trade/bank/ZkMultiBankFormPage.h"

#include "config/ZkConfigration.h"
#include "trade/bank/ZkMultiBankParts.h"

ZkMultiBankFormPage::ZkMultiBankFormPage(const pf::Rect& frame) : ZkViewPage(frame) {
    setBackgroundColor(ZkConfigration::uiColorFromString("#E7E7E7FF"));
}

void ZkMultiBankFormPage::listenToContent() {
    // Needs a shared_ptr owner already in place, so the call comes after construction.
    auto self = std::static_pointer_cast<ZkMultiBankFormPage>(shared_from_this());
    _contentView->setDelegate(std::weak_ptr<pf::ScrollViewDelegate>(
        std::static_pointer_cast<ZkActionScrollViewDelegate>(self)));
}

bool ZkMultiBankFormPage::textField_shouldChangeCharactersInRange_replacementString(
    pf::TextField& textField, pf::Range, const std::string& string) {
    // Other fields take any change unfiltered.
    if (&textField != _transferMoneyField.get()) return true;
    return zkbank::filterAmountField(textField, string);
}

bool ZkMultiBankFormPage::textFieldShouldReturn(pf::TextField& textField) {
    zkbank::endFieldEditing(textField, *_contentView);
    return true;
}
