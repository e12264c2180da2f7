#include "trade/bank/ZkBankPageParts.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace zkbank {

namespace {
constexpr const char* kWaitingText = "正在获取银行数据,请耐心等待";
}  // namespace

std::shared_ptr<pf::Label> addHintLabel(pf::View& content, const pf::Rect& frame,
                                        const std::string& text) {
    auto label = pf::Label::withFrame(frame);
    label->setBackgroundColor(pf::Color::clear());
    label->setFont(ZkConfigration::systemFontOfSize(14));
    label->setText(text);
    content.addSubview(label);
    return label;
}

std::shared_ptr<pf::ImageView> addCellImageView(pf::View& content, const pf::Rect& frame,
                                                const std::string& image) {
    auto view = pf::ImageView::withFrame(frame);
    view->setBackgroundColor(pf::Color::clear());
    view->setImage(ZkConfigration::getImgFile(image));
    content.addSubview(view);
    return view;
}

std::shared_ptr<pf::TextField> addPasswordField(pf::View& content, const pf::Rect& frame,
                                                const std::string& placeholder,
                                                pf::ReturnKeyType returnKey) {
    auto field = pf::TextField::withFrame(frame);
    field->setPlaceholder(placeholder);
    field->setSecureTextEntry(true);
    field->setReturnKeyType(returnKey);
    field->setKeyboardType(pf::KeyboardType::NumberPad);
    field->setFont(pf::Font::systemFontOfSize(14));
    field->setClearButtonMode(pf::TextFieldViewMode::WhileEditing);
    field->setContentVerticalAlignment(pf::ControlContentVerticalAlignment::Center);
    content.addSubview(field);
    return field;
}

void lockSubmit(pf::View& content, pf::Button& submit, int tag) {
    if (!content.viewWithTag(tag)) {
        auto hint = addHintLabel(content, submit.frame(), kWaitingText);
        hint->setTextAlignment(pf::TextAlignment::Center);
        hint->setTextColor(ZkConfigration::uiColorFromString("#ffffff"));
        hint->setBackgroundColor(ZkConfigration::uiColorFromString("#0e2941"));
        hint->setTag(tag);
    }
    submit.setEnabled(false);
}

void removeWaitingHint(pf::View& content, int tag) {
    if (auto hint = content.viewWithTag(tag)) hint->removeFromSuperview();
}

void centreContent(const pf::Size& pageSize, pf::View& content) {
    if (pageSize.width == 0 || pageSize.height == 0) return;
    const pf::Rect frame = content.frame();
    const double x = std::max(0.0, std::floor((pageSize.width - frame.size.width) / 2));
    content.setFrame({x, 20, frame.size.width, frame.size.height});
}

double layoutPasswordRows(double y, std::initializer_list<PasswordRow> rows) {
    for (const PasswordRow& row : rows) {
        row.background->setHidden(!row.shown);
        row.caption->setHidden(!row.shown);
        row.field->setHidden(!row.shown);
        if (!row.shown) continue;
        row.background->setFrame({0, y, 635, 45});
        row.caption->setFrame({20, y, 100, 44});
        row.field->setFrame({170, y, 465, 44});
        y += 45;
    }
    return y;
}

std::string ruleOfAccount(const std::string& account) {
    auto model = ZkTradeConfigration::sharedManager()->usermodels();
    if (!model || model->bankPasswordRequireArray().empty()) return kDefaultRule;
    const pf::Value* rule = model->bankPasswordRequireArray().front().find(account);
    return rule ? rule->asText() : std::string(kDefaultRule);
}

}  // namespace zkbank
