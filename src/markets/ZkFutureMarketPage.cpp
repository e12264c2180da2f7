/*
 * Lists the futures of one market, chosen by exchange and then market, through the base page's
 * _sortDataRequest. _initPickerView turns the bourse table into _bourseGroup and the matching
 * market groups in _SubChoiceGroupArray. The chosen pair, exchange first and market second, is
 * kept in the shared ZkStockTableConfig, and both showing the page and opening the picker read it
 * from there again. A new choice is stored, pointed at by the sort request and loaded from the
 * first row.
 */
#include "markets/ZkFutureMarketPage.h"

#include "config/ZkConfigration.h"
#include "config/ZkStockTableConfig.h"
#include "frame/ZkComponentFactory.h"
#include "frame/ZkViewController.h"
#include "platform/base/Text.h"
#include "platform/ui/Button.h"
#include "quote/ZkFuturesMarketModels.h"
#include "quotelist/ZkStockTableDataModel.h"

namespace {

const ZkComponentClassRegistrar kRegistrar(ZkFutureMarketPage::kClassName,
                                           ZkFutureMarketPage::kCreator,
                                           &ZkFutureMarketPage::createFutureMarketPage);

std::shared_ptr<ZkStockTableConfig> tableConfig() {
    return ZkConfigration::sharedManager()->stockTableConfig();
}

// The remembered choice travels in the shared configuration as choice items.
std::shared_ptr<ZkChoiceItem> toStored(const choiceItem& item) {
    auto stored = ZkChoiceItem::initWithCaption_value(item.caption(), item.value());
    return stored;
}

// Turns the stored items back into the picker's own item type. Null items are skipped, so the
// result may be shorter than the stored list, and it is empty when nothing is remembered.
choiceGroup::Items rememberedItems() {
    choiceGroup::Items out;
    const auto items = tableConfig()->futureItems();
    if (!items) return out;
    for (const auto& item : *items) {
        if (item) out.push_back(choiceItem::initWithCaption_value(item->caption(), item->value()));
    }
    return out;
}

}  // namespace

const std::vector<zkmarkets::Column>& ZkFutureMarketPage::columnTable() {
    return zkmarkets::futuresColumns();
}

ZkFutureMarketPage::ZkFutureMarketPage() = default;

std::shared_ptr<ZkFutureMarketPage> ZkFutureMarketPage::init() {
    auto page = std::make_shared<ZkFutureMarketPage>();
    // _initPickerView gets the delegate from weak_from_this(), which yields null inside a
    // constructor, so the set-up runs here once the shared_ptr exists. The sort request must also
    // be set up before the page is shown, as componentDidDisplay uses it unchecked.
    page->setUpPage();
    page->setUpSortDataRequest(kPageType);
    page->_initPickerView();
    return page;
}

std::shared_ptr<ZkFutureMarketPage> ZkFutureMarketPage::createFutureMarketPage(const pf::Value&) {
    return init();
}

void ZkFutureMarketPage::_initPickerView() {
    auto table = zkmarkets::futuresBourses();
    // This return and the one after the loop leave _pickerView and _bourseGroup null, which is why
    // later code tests _pickerView before using either.
    if (!table) return;
    auto bourses = choiceGroup::init();
    for (const auto& [id, bourse] : table->entries) {
        if (!bourse) continue;
        auto item = choiceItem::initWithCaption_value(bourse->bourseName(), bourse->bourseID());
        auto markets = choiceGroup::init();
        for (const auto& market : bourse->markets()) {
            if (market)
                markets->addItem(
                    choiceItem::initWithCaption_value(market->marketName(), market->marketID()));
        }
        // An exchange without markets enters neither list, so the same index fits both. With A
        // holding two markets, B none and C one, the lists hold A and C, and index 1 leads to C's
        // markets.
        if (markets->itemArray().empty()) continue;
        bourses->addItem(item);
        _SubChoiceGroupArray.push_back(markets);
        item->setSubGroup(markets);
    }
    if (bourses->itemArray().empty() || _SubChoiceGroupArray.empty()) return;
    _bourseGroup = bourses;
    _pickerView = ZkPickerView::init();
    _pickerView->setCaption("请选择");
    _pickerView->setDelegate(
        std::dynamic_pointer_cast<ZkPickerViewDelegate>(weak_from_this().lock()));
    const auto remembered = tableConfig()->futureItems();
    if (remembered && remembered->size() > 1) {
        // An exchange no longer in the table leaves no usable focus; falling back to 0 keeps the
        // index valid for the array access below.
        focusRememberedExchange();
        if (_bourseGroup->focusIndex() < 0 ||
            _bourseGroup->focusIndex() >= static_cast<int>(_bourseGroup->itemArray().size()))
            _bourseGroup->setFocusIndex(0);
    } else {
        // The groups have to be set before the picker can be asked for its chosen items. Storing
        // that first pair gives componentDidDisplay a market to request.
        _pickerView->setGroupArray({_bourseGroup, _SubChoiceGroupArray.front()});
        tableConfig()->setFutureItems(ZkStockTableConfig::Items{
            std::vector{toStored(*_pickerView->getChoicItemWithComponet(0)),
                        toStored(*_pickerView->getChoicItemWithComponet(1))}});
        return;
    }
    _pickerView->setGroupArray(
        {_bourseGroup, _SubChoiceGroupArray[static_cast<size_t>(_bourseGroup->focusIndex())]});
}

// Compares exchange ids, not captions, and leaves the focus alone when none matches. _bourseGroup
// must exist: one caller has just set it, the other has checked _pickerView, which is created
// after it.
void ZkFutureMarketPage::focusRememberedExchange() {
    const auto remembered = tableConfig()->futureItems();
    if (!remembered || remembered->empty() || !(*remembered)[0]) return;
    const auto& items = _bourseGroup->itemArray();
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i]->value() == (*remembered)[0]->value()) {
            _bourseGroup->setFocusIndex(static_cast<int>(i));
            return;
        }
    }
}

void ZkFutureMarketPage::componentDidDisplay() {
    const auto remembered = tableConfig()->futureItems();
    // The market must be set before the request at the end. With E, value "3", and M, value "12",
    // the market type becomes 12 and the caption "E-M"; an incomplete pair leaves both as they
    // were.
    if (remembered && remembered->size() > 1 && (*remembered)[0] && (*remembered)[1]) {
        _sortDataRequest->setMarketType(
            static_cast<int16_t>(pf::text::intValue((*remembered)[1]->value())));
        _captionString = (*remembered)[0]->caption() + "-" + (*remembered)[1]->caption();
    }
    if (_pickerView) _pickerView->setFocusWithComponetItemArray(rememberedItems());
    _currentSeclected = 0;
    showTableWithCaption(_captionString);
    _sortDataRequest->sendRequest();
}

void ZkFutureMarketPage::sendRequest() {
    _sortDataRequest->sendRequest();
}

void ZkFutureMarketPage::didClickedChangeBlockButtonInTableHeaderView_event(Header&,
                                                                            const pf::TouchEvent*) {
    const auto remembered = tableConfig()->futureItems();
    if (!remembered || remembered->empty() || !_pickerView ||
        _pickerView->choiceGroupArray().empty())
        return;
    // The shared choice may have changed since the picker was last filled, so exchange focus and
    // market column are brought in line before it opens.
    focusRememberedExchange();
    const auto focus = static_cast<size_t>(_bourseGroup->focusIndex());
    // A negative focus index turns into a huge size_t and fails this test, so the picker then
    // keeps its present groups.
    if (focus < _SubChoiceGroupArray.size())
        _pickerView->setGroupArray({_bourseGroup, _SubChoiceGroupArray[focus]});
    const pf::Point at = headerActionPoint();
    _pickerView->popPickerView_inView({at.x, at.y, 1, 1}, *this);
    _pickerView->setFocusWithComponetItemArray(rememberedItems());
}

void ZkFutureMarketPage::dataPicker_didSelectWithItemArray(ZkPickerView&,
                                                           const choiceGroup::Items& items) {
    // Without both exchange and market nothing is changed, neither the list nor the remembered
    // pair.
    if (items.size() < 2 || !items[0] || !items[1]) return;
    _captionString = items[0]->caption() + "-" + items[1]->caption();
    _sortDataRequest->setMarketType(static_cast<int16_t>(pf::text::intValue(items[1]->value())));
    tableConfig()->setFutureItems(
        ZkStockTableConfig::Items{std::vector{toStored(*items[0]), toStored(*items[1])}});
    _autoSelect = true;
    _currentSeclected = 0;
    // The request's start and the page number go back to 0 together and before sending; otherwise
    // the new market would open at the old one's offset.
    _sortDataRequest->setRequestBegin(0);
    _pageNum = 0;
    setHeaderTitle(_captionString);
    _sortDataRequest->sendRequest();
}
