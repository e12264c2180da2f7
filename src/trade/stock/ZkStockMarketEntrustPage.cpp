/*
 * Turns the limit-price order form into a market-price one. The base page still runs the lookup,
 * the requests and the order path, while the overrides here swap the price row for a picker of
 * order types and adapt the checks, the texts and the sell limit. The picker offers the types of
 * one exchange at a time, and the chosen caption and its value are kept side by side in the
 * category field and _entrustCategory. Construction goes in two steps, because the market widgets
 * are added to a form that must already be built.
 */
#include "trade/stock/ZkStockMarketEntrustPage.h"

#include <cstdlib>

#include "config/ZkConfigration.h"
#include "config/ZkRequirementsConfig.h"
#include "config/ZkStyle.h"
#include "frame/ZkComponentFactory.h"
#include "platform/base/RunLoop.h"
#include "platform/base/Text.h"
#include "trade/session/ZkTradeConfigration.h"
#include "trade/session/ZkUserTradeInfoModels.h"
#include "widgets/ZkChoiceItem.h"

namespace {

const ZkComponentClassRegistrar kRegistrar(ZkStockMarketEntrustPage::kClassName,
                                           ZkTradeFuncPageMaker::kInitSelector,
                                           &ZkStockMarketEntrustPage::createPage);

// Blanks inside the text stay: " a b " starts at 1, ends at 3 and gives "a b". A text of blanks
// alone must return early, since substr would throw on npos.
std::string trim(const std::string& s) {
    const char* blanks = " \t\r\n";
    const size_t start = s.find_first_not_of(blanks);
    if (start == std::string::npos) return {};
    return s.substr(start, s.find_last_not_of(blanks) - start + 1);
}

}  // namespace

// No business is passed, so orders from this page end by the base page's default table,
// kStockOrder.
ZkStockMarketEntrustPage::ZkStockMarketEntrustPage(const pf::Rect& frame)
    : ZkStockEntrustPage(frame) {}

std::shared_ptr<ZkStockMarketEntrustPage> ZkStockMarketEntrustPage::initWithFrame(
    const pf::Rect& frame) {
    // The page must be owned by a shared_ptr before either build step, as both hand out weak
    // references to it as a delegate.
    auto page = std::make_shared<ZkStockMarketEntrustPage>(frame);
    page->build();
    page->buildMarketForm();
    return page;
}

std::shared_ptr<pf::Object> ZkStockMarketEntrustPage::createPage(const pf::Value&) {
    return std::static_pointer_cast<pf::View>(initWithFrame(ZkTradeFuncPageMaker::detailFrame()));
}

void ZkStockMarketEntrustPage::buildMarketForm() {
    // No price: its row, its steps and the quote panel's taps fill nothing here.
    _tradeInfoCtrller->setDelegate({});
    // The views only leave the form. The base page's members still own them, so shared code that
    // reads or writes _priceField keeps a valid object.
    for (const auto& view : priceRowViews()) view->removeFromSuperview();
    // The base wantsQuotePrice answers with this flag.
    _reqPrice = false;

    _entrustCategoryHint = pf::Label::withFrame({});
    _entrustCategoryHint->setText("委托类型");
    _entrustCategoryHint->setFont(ZkConfigration::systemFontOfSize(14));
    _entrustCategoryHint->setBackgroundColor(pf::Color::clear());
    _bottomMiddleView->addSubview(_entrustCategoryHint);
    _entrustCategoryField = pf::TextField::withFrame({});
    _entrustCategoryField->setFont(pf::Font::systemFontOfSize(12));
    _entrustCategoryField->setContentVerticalAlignment(pf::ControlContentVerticalAlignment::Center);
    _entrustCategoryField->setBorderStyle(pf::TextBorderStyle::RoundedRect);
    _entrustCategoryField->setDelegate(weakAs<pf::TextFieldDelegate>());
    _entrustCategoryField->setInputView(pf::View::withFrame({}));
    _entrustCategoryField->setIdentifier("entrust-category");
    _bottomMiddleView->addSubview(_entrustCategoryField);
    _entrustCategoryButton = pf::Button::buttonWithType(pf::ButtonType::Custom);
    _entrustCategoryButton->setBackgroundImage_forState(
        ZkConfigration::getImgFile("trade/drop_down_box2"), pf::ControlStateNormal);
    _entrustCategoryButton->setBackgroundImage_forState(
        ZkConfigration::getImgFile("trade/drop_down_box2_highlighted"),
        pf::ControlStateHighlighted);
    _entrustCategoryButton->setTitleColor_forState(
        ZkConfigration::uiColorFromString(ZkTextColour::kFormRise), pf::ControlStateNormal);
    // The button is owned by the page, so its action holds the alive token weakly: a strong hold
    // would be a cycle, and a tap after the page has gone does nothing.
    std::weak_ptr<ZkStockEntrustPage*> alive = aliveToken();
    _entrustCategoryButton->addTarget_action_forControlEvents(
        alive,
        [alive](pf::Control&, const pf::TouchEvent*) {
            if (auto self = alive.lock())
                static_cast<ZkStockMarketEntrustPage*>(*self)->_showCategoryPickerView();
        },
        pf::ControlEventTouchUpInside);
    _entrustCategoryField->addSubview(_entrustCategoryButton);
    // Needs the category field, because filling the picker also writes the first caption into it.
    _initCategoryPicker();
    // Repeats the layout now that the category field exists, which is what setBottomMiddleFrame
    // tests to choose the market rows.
    _layoutItems();
}

// The lists read "caption:value,caption:value". From "A:1, B:2 ,C" come A with 1 and B with 2; C
// has no value and is skipped, as is an entry with a blank half. Each pair goes both into its
// exchange's group and into the caption lookup.
void ZkStockMarketEntrustPage::_initCategoryPicker() {
    _shEntrustGroup = ZkChoiceGroup::init();
    _szEntrustGroup = ZkChoiceGroup::init();
    auto fill = [this](const std::shared_ptr<ZkChoiceGroup>& group, const std::string& list) {
        for (const std::string& raw : pf::text::split(list, ",")) {
            const std::string entry = trim(raw);
            if (entry.empty()) continue;
            auto parts = pf::text::split(entry, ":");
            if (parts.size() < 2) continue;
            const std::string caption = trim(parts[0]);
            const std::string value = trim(parts[1]);
            if (caption.empty() || value.empty()) continue;
            _categroyDic[caption] = value;
            group->addItem(ZkChoiceItem::initWithCaption_value(caption, value));
        }
    };
    fill(_shEntrustGroup, kShanghaiTypes);
    fill(_szEntrustGroup, kShenzhenTypes);
    _categoryPicker = ZkDataPicker::init();
    _categoryPicker->setCaption("请选择");
    _categoryPicker->setDelegate(weakAs<ZkDataPickerDelegate>());
    // Comes last, since the selection can only be set once the groups and the picker exist.
    _generateCategoryWithExchangeType("1");
}

// An exchange type other than these four leaves the picker and the current choice as they are.
void ZkStockMarketEntrustPage::_generateCategoryWithExchangeType(const std::string& type) {
    if (type == "1" || type == "D")
        _resetCategoryWirhGrop(_shEntrustGroup);
    else if (type == "2" || type == "H")
        _resetCategoryWirhGrop(_szEntrustGroup);
}

void ZkStockMarketEntrustPage::_resetCategoryWirhGrop(const std::shared_ptr<ZkChoiceGroup>& group) {
    // Also covers a reset that comes before buildMarketForm has made the groups and the picker.
    if (!group || !_categoryPicker) return;
    _categoryPicker->clearComponent();
    _categoryPicker->addGroup(group);
    if (group->itemArray().empty() || !group->itemArray().front()) return;
    // Caption and value are taken from the same item, so what the field shows and what
    // _entrustCategory holds agree. A group without items leaves both unchanged.
    _entrustCategoryField->setText(group->itemArray().front()->caption());
    _entrustCategory = group->itemArray().front()->value();
}

void ZkStockMarketEntrustPage::setEntrustType(int32_t type) {
    // Here 4 is the market buy and 5 the market sell. The limit page's 0 to 3 are ignored.
    if (type != 4 && type != 5) return;
    _type = type;
    const bool sell = type == 5;
    _availableHint->setText(sell ? "可卖数量" : "可买数量");
    _confirmButton->setTitle_forState(sell ? "市价卖出" : "市价买入", pf::ControlStateNormal);
    _confirmButton->setBackgroundImage_forState(
        ZkConfigration::getImgFile(sell ? "trade/btn_sale" : "trade/btn_buy"),
        pf::ControlStateNormal);
}

void ZkStockMarketEntrustPage::setBottomMiddleFrame(const pf::Rect& frame) {
    // A layout during build() finds no category field yet and takes the base form.
    if (!_entrustCategoryField) {
        ZkStockEntrustPage::setBottomMiddleFrame(frame);
        return;
    }
    layOutExtraRowForm(frame, _entrustCategoryHint, _entrustCategoryField);
    // The width is cut to whole points first: 300.7 gives 300 - 85 = 215, which puts the 30-wide
    // button at 185, flush with the field's right end.
    const double fieldWidth = static_cast<int>(frame.size.width) - 85;
    _entrustCategoryButton->setFrame({fieldWidth - 30, 0, 30, 29});
    // Reads the code field's frame, so it has to follow the row layout above.
    _searchView->setFrame({75, _codeField->frame().origin.y + 30, fieldWidth, 100});
}

// --- Order types ---------------------------------------------------------------------------------

bool ZkStockMarketEntrustPage::textFieldShouldBeginEditing(pf::TextField& field) {
    if (&field == _entrustCategoryField.get()) {
        std::weak_ptr<ZkStockEntrustPage*> alive = aliveToken();
        // The field is never edited by typing: the answer is no, and the picker opens from the run
        // loop after this callback has returned. The page may be gone by then, hence the token.
        pf::RunLoop::main().post([alive] {
            if (auto self = alive.lock())
                static_cast<ZkStockMarketEntrustPage*>(*self)->_showCategoryPickerView();
        });
        return false;
    }
    return ZkStockEntrustPage::textFieldShouldBeginEditing(field);
}

void ZkStockMarketEntrustPage::_showCategoryPickerView() {
    const pf::Rect button = _entrustCategoryButton->frame();
    // The button is a subview of the field, so its frame is in the field's coordinates. The picker
    // points at the middle of the button's left edge, given as a 1 by 1 rectangle.
    pf::Point at = _entrustCategoryField->convertPoint_toView(
        {button.origin.x, button.origin.y + button.size.height / 2}, this);
    _categoryPicker->popFromView_inView({at.x, at.y, 1, 1}, *this);
    _setCategoryPickerFocus(_entrustCategoryField->text());
}

void ZkStockMarketEntrustPage::_setCategoryPickerFocus(const std::string& caption) {
    if (caption.empty()) return;
    // The picker is focused by an item of caption and value, so the value is looked up first. An
    // unknown caption leaves the focus alone.
    auto it = _categroyDic.find(caption);
    if (it == _categroyDic.end()) return;
    _categoryPicker->setFocusWithItemArray(
        ZkDataPicker::Items{ZkChoiceItem::initWithCaption_value(caption, it->second)});
}

void ZkStockMarketEntrustPage::dataPicker_didSelectWithItems(ZkDataPicker& picker,
                                                             const Items& items) {
    // The account picker reports to the same delegate, so the two are told apart by identity.
    if (&picker != _categoryPicker.get()) {
        ZkStockEntrustPage::dataPicker_didSelectWithItems(picker, items);
        return;
    }
    // A selection that lacks an item for some group changes nothing.
    if (items.size() != picker.choiceGroupArray().size() || items.empty() || !items[0]) return;
    _entrustCategoryField->setText(items[0]->caption());
    _entrustCategory = items[0]->value();
}

// --- Checks, confirmation and the order ----------------------------------------------------------

bool ZkStockMarketEntrustPage::_generateCheck() {
    const std::string code = _codeField->text();
    const std::string volume = _volumeField->text();
    struct Check {
        bool failed;
        const char* message;
        std::shared_ptr<pf::TextField> field;
    };
    // The order decides the message, as the first failure wins. "abc" also reads as 0 in strtoll,
    // but the number check before it reports the illegal characters; "0" passes that check and
    // fails the last.
    const Check checks[] = {
        {code.empty(), kTextNoCode, _codeField},
        {volume.empty(), kTextNoVolume, _volumeField},
        {!_isNumber(volume), kTextBadVolume, _volumeField},
        {std::strtoll(volume.c_str(), nullptr, 10) == 0, kTextZeroVolume, _volumeField},
    };
    for (const Check& check : checks) {
        if (!check.failed) continue;
        // Puts the user in the field to correct before the message shows.
        focus(check.field);
        _generateMessageBox(check.message);
        return false;
    }
    return true;
}

std::string ZkStockMarketEntrustPage::directionText() const {
    return _type == 4 ? "市价买入" : _type == 5 ? "市价卖出" : "";
}

std::string ZkStockMarketEntrustPage::confirmationText(const OrderTicket& ticket,
                                                       const std::string& direction,
                                                       const std::string&) const {
    // The caption of the order type the order carries.
    std::string caption = _entrustCategoryField->text();
    for (const auto& [name, value] : _categroyDic)
        if (value == ticket.prop) caption = name;
    return "股东账号:" + ticket.account + "\n证券代码:" + ticket.code +
           "\n证券名称:" + ticket.name + "\n委托方式:" + caption + "\n委托数量:" + ticket.quantity +
           "\n买卖方向:" + direction;
}

bool ZkStockMarketEntrustPage::sellExceedsAvailable(double quantity) const {
    // With per-seat trading the sellable amount must be known before a market sell.
    auto moreSeat = ZkConfigration::readConfigTextWithKey(kKeyMoreSeat);
    // While no amount is known _availableVolume is 0, so a sell of 100 is stopped here. With 1000
    // available, 500 goes on to the base page's own test, as does any quantity when the setting is
    // not exactly "true".
    if (moreSeat && *moreSeat == "true" && quantity > static_cast<double>(_availableVolume))
        return true;
    return ZkStockEntrustPage::sellExceedsAvailable(quantity);
}

std::optional<std::string> ZkStockMarketEntrustPage::confirmFlagText() const {
    // Only a security of a special board carries the flag; its plate comes from the buyable
    // amount, so a market sell never does.
    const std::string& plate = stockPlate();
    // Both conditions are needed: plate "S" gives "1" with the delisting function configured, and
    // no column without it.
    if (!ZkRequirementsConfig::checkFunctionAddedWithId(kFuncDelist) ||
        (plate != "S" && plate != "Z"))
        return std::nullopt;
    return std::string("1");
}

void ZkStockMarketEntrustPage::_reset() {
    ZkStockEntrustPage::_reset();
    // Set again after the base reset, so that the form does not go back to asking for a quote
    // price.
    _reqPrice = false;
    // Drops the user's choice and returns to the first Shanghai type.
    _generateCategoryWithExchangeType("1");
}

void ZkStockMarketEntrustPage::_showSuitabilityPrompt() {
    auto model = ZkTradeConfigration::sharedManager()->usermodels();
    // Only a market buy with the function configured and a session model can prompt, and only
    // while corpMarketValid is false. corpTested then picks between the expired and the missing
    // assessment.
    if (!model || _type != 4 || !ZkRequirementsConfig::checkFunctionAddedWithId(kFuncSuitability) ||
        model->corpMarketValid())
        return;
    // The market-order flag is the counter's to change: the prompt comes back on every display.
    showSuitabilityAlert(model->corpTested());
}
