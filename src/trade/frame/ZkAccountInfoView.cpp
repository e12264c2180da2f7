/*
 * Draws the bar that shows the current trade account with its last login and, where the switch
 * function is enabled, lets the user change accounts. build() lays out the labels, the optional
 * button and its picker, then fills them from the session through refreshAccount. A tap on the
 * button opens the picker, whose choice returns in dataPicker_didSelectWithItems and goes on to
 * chooseAccount. That either opens the login or moves the session to the account and sends a
 * message to switch the page. The session's "name-account" keys tie these steps together.
 */
#include "trade/frame/ZkAccountInfoView.h"

#include <algorithm>
#include <cmath>

#include "config/ZkConfigration.h"
#include "config/ZkRequirementsConfig.h"
#include "frame/ZkMessageCenter.h"
#include "platform/base/Text.h"
#include "platform/ui/ImageView.h"
#include "trade/session/ZkTradeConfigration.h"
#include "trade/session/ZkUserTradeInfoModels.h"

namespace {

std::string trimmed(const std::string& text) {
    return pf::text::trim(text);
}

// Turns a picker caption back into a session key: "普通交易-1001*" becomes "普通交易-1001".
std::string withoutMarks(std::string text) {
    std::erase(text, '*');
    return text;
}

// A missing image counts as a default size, so the layout can go on without it.
pf::Size imageSize(const std::shared_ptr<pf::Image>& image) {
    return image ? image->size() : pf::Size{};
}

// Empty text does not count as digits; without that test std::all_of would accept it, and a time
// such as "9:" would pass.
bool allDigits(const std::string& text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

ZkAccountInfoView::ZkAccountInfoView(const pf::Rect& frame) : pf::View(frame) {}

ZkAccountInfoView::~ZkAccountInfoView() = default;

// Building is kept out of the constructor because build() calls shared_from_this, which works only
// once a shared_ptr owns the view.
std::shared_ptr<ZkAccountInfoView> ZkAccountInfoView::initWithFrame(const pf::Rect& frame) {
    auto bar = std::make_shared<ZkAccountInfoView>(frame);
    bar->build();
    return bar;
}

void ZkAccountInfoView::build() {
    const double w = frame().size.width;
    const double h = frame().size.height;
    if (auto background = ZkConfigration::getImgFile(kImageBackground))
        setBackgroundColor(pf::Color::patternImage(background));

    auto userImage = ZkConfigration::getImgFile(kImageUser);
    const pf::Size icon = imageSize(userImage);
    auto iconView = pf::ImageView::withImage(userImage);
    iconView->setFrame(pf::Rect{10, (h - icon.height) / 2, icon.width, icon.height});
    addSubview(iconView);

    _accountLabel = _generateLabel();
    _accountLabel->setFrame(pf::Rect{icon.width + 15, 0, 85, h});
    _accountLabel->setTextColor(pf::Color::white(1));
    _dateLabel = _generateLabel();
    _dateLabel->setFrame(pf::Rect{145, 0, 85, h});
    _dateLabel->setTextColor(pf::Color::white(1));
    _timeLabel = _generateLabel();
    _timeLabel->setFrame(pf::Rect{85, h / 2 - 4, 60, h / 2});
    _lastLoginLabel = _generateLabel();
    _lastLoginLabel->setFrame(pf::Rect{90, 0, w / 4, h});
    _lastLoginLabel->setTextColor(ZkConfigration::uiColorFromString("#86c9e5"));
    _lastLoginLabel->setText(kLastLoginCaption);
    // _generateLabel centres its text, so the alignment is overridden here for all four.
    for (const auto& label : {_accountLabel, _dateLabel, _timeLabel, _lastLoginLabel})
        label->setTextAlignment(pf::TextAlignment::Left);

    // Without this function the button and the picker stay null, which onMultiAccountClick checks
    // for.
    if (ZkRequirementsConfig::checkFunctionAddedWithId(kSwitchFunctionId)) {
        auto image = ZkConfigration::getImgFile(kImageSwitch);
        const pf::Size size = imageSize(image);
        _accountSwitch = pf::Button::buttonWithType(pf::ButtonType::Custom);
        // The button is 20 narrower than its image and shifted by 10. In a bar of 320 by 30, an
        // image of 80 by 21 gives x 250, width 60 and y 4, the floor of 4.5, so it ends 10 before
        // the right edge.
        _accountSwitch->setFrame(pf::Rect{w - size.width + 10, std::floor((h - size.height) / 2),
                                          size.width - 20, size.height});
        _accountSwitch->setBackgroundImage_forState(image, pf::ControlStateNormal);
        _accountSwitch->setTitle_forState(kSwitchTitle, pf::ControlStateNormal);
        _accountSwitch->setTitleColor_forState(pf::Color::white(1), pf::ControlStateNormal);
        _accountSwitch->titleLabel()->setFont(ZkConfigration::systemFontOfSize(12));
        // The view owns the button and the button keeps this action, so a strong pointer would
        // form a cycle and neither would be released.
        std::weak_ptr<ZkAccountInfoView> weak =
            std::static_pointer_cast<ZkAccountInfoView>(shared_from_this());
        _accountSwitch->addTarget_action_forControlEvents(
            weak,
            [weak](pf::Control& sender, const pf::TouchEvent*) {
                if (auto self = weak.lock()) self->onMultiAccountClick(&sender);
            },
            pf::ControlEventTouchUpInside);
        addSubview(_accountSwitch);
        _generateAccountPicker();
    }

    auto line = pf::View::withFrame(pf::Rect{0, h - 1, w, 1});
    line->setBackgroundColor(ZkConfigration::uiColorFromString("#0d0d0d"));
    addSubview(line);

    // Has to come after the labels are made, because refreshAccount uses them without a null
    // check.
    refreshAccount();
}

// The label is already added to the view here, so callers only place and style it.
std::shared_ptr<pf::Label> ZkAccountInfoView::_generateLabel() {
    auto label = pf::Label::withFrame(pf::Rect{});
    label->setBackgroundColor(pf::Color::clear());
    label->setFont(ZkConfigration::systemFontOfSize(12));
    label->setTextColor(ZkConfigration::uiColorFromString("#cccccc"));
    label->setTextAlignment(pf::TextAlignment::Center);
    label->setAutoresizingMask(pf::AutoresizingFlexibleWidth | pf::AutoresizingFlexibleHeight);
    label->layer().shadowColor = pf::Color::black();
    label->layer().shadowOpacity = 1.0;
    label->layer().shadowRadius = 1.0;
    label->layer().shadowOffset = pf::Size{-0.5, 0.5};
    addSubview(label);
    return label;
}

std::string ZkAccountInfoView::maskedAccount(const std::string& account) {
    // Counted in characters, so that an account of other than ASCII digits is not cut mid-way.
    const size_t length = pf::text::utf16Length(account);
    // Up to four characters are shown whole. Beyond that the mask is three stars whatever the
    // length: "12345678" becomes "***5678" and "12345" becomes "***2345".
    if (length <= 4) return account;
    return "***" + pf::text::utf16Substring(account, length - 4, 4);
}

// Takes the "date/h:mm:ss" text of the session's model and gives the short form for the bar, or
// nothing when a part is missing or malformed. For example, "yyyyMMdd/9:30:15" becomes "yy-MM-dd
// 9:30".
std::optional<std::string> ZkAccountInfoView::lastLoginText(
    const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    const auto slash = text->find('/');
    if (slash == std::string::npos) return std::nullopt;
    const std::string date = trimmed(text->substr(0, slash));
    const std::string time = trimmed(text->substr(slash + 1));
    if (date.empty() || time.empty()) return std::nullopt;
    // A date too short to hold yyyyMMdd, or a time without hours and minutes, is not shown.
    if (date.size() < 8 || !allDigits(date.substr(0, 8))) return std::nullopt;
    const auto colon = time.find(':');
    if (colon == std::string::npos) return std::nullopt;
    const std::string hour = time.substr(0, colon);
    std::string minute = time.substr(colon + 1);
    // Cuts off the seconds. Without a second colon find returns npos and the whole rest is kept,
    // so "9:30" works as well.
    minute = minute.substr(0, minute.find(':'));
    if (!allDigits(hour) || !allDigits(minute)) return std::nullopt;
    // Starting at position 2 drops the century, and anything after the eighth digit of the date is
    // ignored.
    return date.substr(2, 2) + "-" + date.substr(4, 2) + "-" + date.substr(6, 2) + " " + hour +
           ":" + minute;
}

void ZkAccountInfoView::refreshAccount() {
    auto model = ZkTradeConfigration::sharedManager()->usermodels();
    // No model, no account and an empty account are all shown as not logged in; the login date is
    // not looked at then.
    if (!model || !model->account() || model->account()->empty()) {
        _accountLabel->setText(kNotLoggedIn);
        return;
    }
    _accountLabel->setText(maskedAccount(*model->account()));
    if (auto shown = lastLoginText(model->lastLoginTime())) {
        _dateLabel->setText(*shown);
    } else {
        // The caption goes together with the date, as it would otherwise stand in the bar with
        // nothing after it.
        _lastLoginLabel->setHidden(true);
        _dateLabel->setHidden(true);
    }
}

void ZkAccountInfoView::_generateAccountPicker() {
    auto session = ZkTradeConfigration::sharedManager();
    auto group = ZkChoiceGroup::init();
    for (const auto& entry : session->accountArray()) {
        std::string caption = trimmed(entry);
        if (caption.empty()) continue;
        // The status is asked for before the mark is added, because the caption is still the
        // session's key at this point.
        if (session->accountLoginStatus(caption)) caption += kLoggedInMark;
        group->addItem(ZkChoiceItem::initWithCaption_miniCaption_value(caption, caption, caption));
    }
    _accountPicker = ZkDataPicker::init();
    _accountPicker->setCaption(kPickerCaption);
    _accountPicker->setDelegate(std::static_pointer_cast<ZkAccountInfoView>(shared_from_this()));
    _accountPicker->addGroup(group);
}

void ZkAccountInfoView::onMultiAccountClick(pf::Control*) {
    if (!_accountPicker || !_accountSwitch) return;
    // The mark is added so that the text equals the caption _generateAccountPicker gives a
    // logged-in account, and the picker can be focused on that entry.
    const std::string current =
        ZkTradeConfigration::sharedManager()->currentAccount().value_or("") + kLoggedInMark;
    auto item = ZkChoiceItem::initWithCaption_miniCaption_value(current, current, current);
    _accountPicker->popFromView_inView(_accountSwitch->frame(), *this);
    _accountPicker->setFocusWithItemArray(Items{item});
}

void ZkAccountInfoView::dataPicker_didSelectWithItems(ZkDataPicker& picker, const Items& items) {
    // Accepts only this view's own picker, with exactly one item for each of its groups.
    if (items.empty() || items.size() != picker.choiceGroupArray().size() ||
        &picker != _accountPicker.get())
        return;
    auto session = ZkTradeConfigration::sharedManager();
    for (const auto& item : items) {
        if (!item) continue;
        const std::string caption = item->caption();
        // Compared before the caption is split, because this entry stands for no account and goes
        // straight to the login.
        if (caption == ZkTradeConfigration::kAddNewAccount) {
            ZkTradeConfigration::showLoginWithParams({{"tradeaccount", pf::Value(caption)}});
            return;
        }
        // The current account carries no mark in the session's key: only a logged-out current
        // account matches it and is left alone.
        if (session->currentAccount() && caption == *session->currentAccount()) continue;
        // A caption needs a name and an account around the dash. The asterisks go before the
        // account is tested, so "普通交易-*" counts as having none, and one bad caption ends the whole
        // selection.
        const auto parts = pf::text::split(caption, "-");
        if (parts.size() < 2 || trimmed(parts[0]).empty() ||
            trimmed(withoutMarks(parts[1])).empty())
            return;
        // The session is asked by the unmarked key, while the name before the dash decides which
        // page is opened.
        const std::string key = withoutMarks(caption);
        switch (ZkTradeConfigration::tradeType(parts[0])) {
            case ZkTradeConfigration::kTradeTypeStock:
                chooseAccount(key, kStockPageId);
                break;
            case ZkTradeConfigration::kTradeTypeMargin:
                chooseAccount(key, kMarginPageId);
                break;
            default:
                // Futures accounts are switched in the futures frame.
                break;
        }
    }
}

void ZkAccountInfoView::chooseAccount(const std::string& key, const char* pageId) {
    auto session = ZkTradeConfigration::sharedManager();
    // An account that is not logged in leaves the session as it is; the login opens with its key
    // as a parameter instead.
    if (!session->accountLoginStatus(key)) {
        ZkTradeConfigration::showLoginWithParams({{"tradeaccount", pf::Value(key)}});
        return;
    }
    // The session changes account first and then takes up that account's model. The message goes
    // last, so its receivers find the session already on the new account.
    session->changedAccount(key);
    session->setCurrentUserModel();
    auto message = ZkMessage::create(kMsgSwitchTab);
    message->params()["tabindex"] = pf::Value(2);
    message->params()["pageid"] = pf::Value(pageId);
    ZkMessageCenter::sendMessage(message);
}
