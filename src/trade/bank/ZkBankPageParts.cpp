/*
 * Builds the password rows of a bank page, stacks them by the two show flags and covers the submit
 * button while the bank data is awaited. createContent must run first, because the other layout
 * steps use the content view and the rows unchecked. The confirm button is not made here, so a
 * page must set it before it locks it. After a change of flags, layoutPasswordRows gives the y
 * where the page goes on, and fitContentBelow closes the layout once the button has its frame.
 */
#include "trade/bank/ZkBankPageParts.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace {
constexpr const char* kWaitingText = "正在获取银行数据,请耐心等待";
}  // namespace

// The page starts with an empty frame and gets its size later. The return key is kept because the
// fields are made only in createContent.
ZkBankPasswordPage::ZkBankPasswordPage(pf::ReturnKeyType fieldReturnKey)
    : ZkViewPage(pf::Rect{}), fieldReturnKey_(fieldReturnKey) {
    setBackgroundColor(ZkConfigration::uiColorFromString("#E7E7E7FF"));
}

std::shared_ptr<pf::Label> ZkBankPasswordPage::_generateHintLabel(const pf::Rect& frame,
                                                                  const std::string& text) {
    auto label = pf::Label::withFrame(frame);
    label->setBackgroundColor(pf::Color::clear());
    label->setFont(ZkConfigration::systemFontOfSize(14));
    label->setText(text);
    _contentView->addSubview(label);
    return label;
}

std::shared_ptr<pf::ImageView> ZkBankPasswordPage::_generateCellImageView(
    const pf::Rect& frame, const std::string& image) {
    auto view = pf::ImageView::withFrame(frame);
    view->setBackgroundColor(pf::Color::clear());
    view->setImage(ZkConfigration::getImgFile(image));
    _contentView->addSubview(view);
    return view;
}

std::shared_ptr<pf::TextField> ZkBankPasswordPage::_generalTextField(
    const pf::Rect& frame, const std::string& placeholder) {
    auto field = pf::TextField::withFrame(frame);
    field->setPlaceholder(placeholder);
    field->setSecureTextEntry(true);
    field->setReturnKeyType(fieldReturnKey_);
    field->setKeyboardType(pf::KeyboardType::NumberPad);
    field->setFont(pf::Font::systemFontOfSize(14));
    field->setClearButtonMode(pf::TextFieldViewMode::WhileEditing);
    field->setContentVerticalAlignment(pf::ControlContentVerticalAlignment::Center);
    _contentView->addSubview(field);
    return field;
}

// The order of adding is the drawing order: each background goes in before its caption and field,
// or it would cover them. The fund row and the bottom background both start at 134, which works
// because the fund row begins hidden.
void ZkBankPasswordPage::createContent(const std::shared_ptr<pf::View>& selector) {
    _contentView = pf::View::withFrame({0, 0, 635, 248});
    _contentView->setBackgroundColor(pf::Color::clear());
    _contentView->addSubview(selector);
    _bankCellImageView = _generateCellImageView({0, 89, 635, 45}, "trade/table_cell_center");
    _bankPwdLabel = _generateHintLabel({20, 89, 100, 44}, "银行密码");
    _bankPwdField = _generalTextField({170, 89, 465, 44}, "请输入银行密码");
    _fundCellImageView = _generateCellImageView({0, 134, 635, 45}, "trade/table_cell_center");
    _fundPwdLabel = _generateHintLabel({20, 134, 100, 44}, "资金密码");
    _fundPwdField = _generalTextField({170, 134, 465, 44}, "请输入资金密码");
    _fundCellImageView->setHidden(true);
    _fundPwdLabel->setHidden(true);
    _fundPwdField->setHidden(true);
    _amountCellImageView = _generateCellImageView({0, 134, 635, 44}, "trade/table_cell_bottom");
}

// Each shown row takes 45 points and a hidden one takes none, so the rows close up. With both
// shown they stand at 89 and 134 and the result is 179; with only the fund row it moves up to 89
// and the result is 134; with neither the result is 89. The bottom row's background is not moved
// here.
double ZkBankPasswordPage::layoutPasswordRows() {
    double y = 89;
    auto row = [&y](bool shown, const std::shared_ptr<pf::ImageView>& background,
                    const std::shared_ptr<pf::Label>& caption,
                    const std::shared_ptr<pf::TextField>& field) {
        background->setHidden(!shown);
        caption->setHidden(!shown);
        field->setHidden(!shown);
        if (!shown) return;
        background->setFrame({0, y, 635, 45});
        caption->setFrame({20, y, 100, 44});
        field->setFrame({170, y, 465, 44});
        y += 45;
    };
    row(_bankPasswordShowFlag, _bankCellImageView, _bankPwdLabel, _bankPwdField);
    row(_fundPasswordShowFlag, _fundCellImageView, _fundPwdLabel, _fundPwdField);
    return y;
}

// The hint is a separate view lying over the button, so it has to be moved along with it. Place
// the button before this call. A button at y 200 gives a content height of 259.
void ZkBankPasswordPage::fitContentBelow(double y) {
    if (auto hint = _contentView->viewWithTag(kHintTag)) hint->setFrame(_confirmBtn->frame());
    const pf::Rect frame = _contentView->frame();
    _contentView->setFrame({frame.origin.x, frame.origin.y, frame.size.width, y + 59});
}

void ZkBankPasswordPage::layoutSubviews() {
    ZkViewPage::layoutSubviews();
    const pf::Size size = bounds().size;
    // Without a size there is nothing to centre in; the content view is touched only after this
    // check.
    if (size.width == 0 || size.height == 0) return;
    const pf::Rect frame = _contentView->frame();
    // Rounding down keeps the content on whole points: a width of 1024 gives 194, not 194.5. A
    // page narrower than 635 starts at 0 instead of a negative x.
    const double x = std::max(0.0, std::floor((size.width - frame.size.width) / 2));
    _contentView->setFrame({x, 20, frame.size.width, frame.size.height});
}

void ZkBankPasswordPage::_lockSubmitButton() {
    // The tag lookup keeps a repeated lock from stacking a second hint; the button is disabled
    // either way.
    if (!_contentView->viewWithTag(kHintTag)) {
        auto hint = _generateHintLabel(_confirmBtn->frame(), kWaitingText);
        hint->setTextAlignment(pf::TextAlignment::Center);
        hint->setTextColor(ZkConfigration::uiColorFromString("#ffffff"));
        hint->setBackgroundColor(ZkConfigration::uiColorFromString("#0e2941"));
        hint->setTag(kHintTag);
    }
    _confirmBtn->setEnabled(false);
}

// Takes away only the cover. The button stays disabled until the page enables it.
void ZkBankPasswordPage::removeWaitingHint() {
    if (auto hint = _contentView->viewWithTag(kHintTag)) hint->removeFromSuperview();
}

// Goes by the fields' hidden state, not by the flags, so layoutPasswordRows must have run after
// the flags last changed. Only emptiness is checked, the bank password first.
std::optional<std::string> ZkBankPasswordPage::passwordProblem() const {
    if (!_bankPwdField->isHidden() && _bankPwdField->text().empty()) return "请输入银行密码！";
    if (!_fundPwdField->isHidden() && _fundPwdField->text().empty()) return "请输入资金密码！";
    return std::nullopt;
}

std::string ZkBankPasswordPage::ruleOfAccount(const std::string& account) {
    auto model = ZkTradeConfigration::sharedManager()->usermodels();
    if (!model || model->bankPasswordRequireArray().empty()) return zkbank::kDefaultRule;
    // takeBankAccounts keeps all rules in one dictionary, the only element of this array, keyed by
    // bank account. An account it does not list gets the default rule.
    const pf::Value* rule = model->bankPasswordRequireArray().front().find(account);
    return rule ? rule->asText() : std::string(zkbank::kDefaultRule);
}
