/*
 * Supplies two small pieces of the login forms: a check code of four different digits with a label
 * to show it, and a bar with the account and the last login time. The code's digits are drawn one
 * by one, with randomNum_ recording those already taken. The bar builds its labels once in the
 * constructor, and later calls only change the two value texts.
 */
#include "trade/session/ZkLoginFormWidgets.h"

#include <algorithm>
#include <cstdlib>

#include "config/ZkConfigration.h"
#include "platform/base/Clock.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

// --- Check code -------------------------------------------------------------------------------

ZkValidateCodeWidgets::ZkValidateCodeWidgets() {
    for (int digit = 0; digit < 10; ++digit) validateWords_.push_back(std::to_string(digit));
}

std::string ZkValidateCodeWidgets::randomValidateCode() {
    // Forgetting the earlier digits makes all ten available again for each code.
    randomNum_.clear();
    std::string code;
    for (int i = 0; i < 4; ++i) code += validateWords_[static_cast<size_t>(_getUniqueRandom())];
    return code;
}

bool ZkValidateCodeWidgets::_isPicked(int digit) const {
    return std::find(randomNum_.begin(), randomNum_.end(), digit) != randomNum_.end();
}

int ZkValidateCodeWidgets::_getUniqueRandom() {
    // Seeded from the clock the rest of the system runs on, so the manual clock fixes the code.
    std::srand(static_cast<unsigned>(static_cast<long long>(pf::now())));
    // Seeding again within the same second replays the same sequence, so the loop steps over the
    // digits already taken. If the sequence starts 7, 7, 2, the first call gives 7 and the second
    // gives 2.
    int digit = std::rand() % 10;
    // At most ten digits exist; the draw always ends while fewer than ten are taken.
    while (_isPicked(digit) && randomNum_.size() < 10) digit = std::rand() % 10;
    randomNum_.push_back(digit);
    return digit;
}

std::shared_ptr<pf::Label> ZkValidateCodeWidgets::getValidateCode_frame_fontSize(
    const std::string& code, const pf::Rect& frame, double size) {
    auto label = pf::Label::withFrame(frame);
    label->setText(code);
    label->setFont(ZkConfigration::systemFontOfSize(size));
    label->setBackgroundColor(pf::Color::clear());
    return label;
}

// --- Subtitle bar -----------------------------------------------------------------------------

ZkTradeSubTitleWidgets::ZkTradeSubTitleWidgets(const pf::Rect& frame) : pf::View(frame) {
    build();
}

std::shared_ptr<ZkTradeSubTitleWidgets> ZkTradeSubTitleWidgets::initWithFrame(
    const pf::Rect& frame) {
    return std::make_shared<ZkTradeSubTitleWidgets>(frame);
}

void ZkTradeSubTitleWidgets::build() {
    setBackgroundColor(ZkConfigration::uiColorFromString("#1c4576"));
    const double height = frame().height();
    auto label = [&](double x, double width, const std::string& text) {
        auto l = pf::Label::withFrame({x, 0, width, height});
        l->setFont(ZkConfigration::systemFontOfSize(10));
        l->setTextColor(pf::Color::white(1.0));
        l->setBackgroundColor(pf::Color::clear());
        l->setText(text);
        addSubview(l);
        return l;
    };
    // Each label starts where the one before ends: 5 + 35 = 40, 40 + 60 = 100, 100 + 55 = 155.
    // Only the value labels are kept, as the captions stay the same.
    label(5, 35, "账号：");
    accountlabel_ = label(40, 60, "");
    label(100, 55, "上次登入：");
    timelabel_ = label(155, 100, "");
}

void ZkTradeSubTitleWidgets::setLoginAccountInfo_lastLogin(
    const std::optional<std::string>& account, const std::optional<std::string>& lastLogin) {
    // Both texts are needed; if either is missing, the bar keeps what it shows.
    if (!account || !lastLogin) return;
    accountlabel_->setText(*account);
    timelabel_->setText(*lastLogin);
}

void ZkTradeSubTitleWidgets::resetStatus() {
    accountlabel_->setText("");
    timelabel_->setText("");
}
