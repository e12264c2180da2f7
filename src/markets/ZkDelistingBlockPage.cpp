/*
 * Shows the stocks of one board, which the user picks from a configured list. The choice is kept
 * in the stock table settings: the picker setup stores a default, each display restores it, and a
 * new pick overwrites it. Every path then sets the title and queries the members of the board by
 * name, and takeMembers refills the member list from the answer.
 */
#include "markets/ZkDelistingBlockPage.h"

#include "config/ZkConfigration.h"
#include "config/ZkStockTableConfig.h"
#include "frame/ZkComponentFactory.h"
#include "frame/ZkViewController.h"
#include "markets/ZkMarketListSupport.h"
#include "net/ZkNetEvent.h"
#include "net/ZkNetworkController.h"
#include "net/ZkOrvoQueryPackets.h"
#include "platform/base/Text.h"
#include "platform/ui/Touch.h"
#include "widgets/ZkChoiceGroup.h"
#include "widgets/ZkChoiceItem.h"

namespace {

// Constructed during static initialisation, which makes the page known to the component factory by
// name before anything asks for it.
const ZkComponentClassRegistrar kRegistrar(ZkDelistingBlockPage::kClassName,
                                           ZkDelistingBlockPage::kCreator,
                                           &ZkDelistingBlockPage::createDelistingBlockPage);

std::shared_ptr<ZkStockTableConfig> tableConfig() {
    return ZkConfigration::sharedManager()->stockTableConfig();
}

}  // namespace

// Setup runs after make_shared because _initDataPicker takes a weak pointer to the page, which
// would be empty inside a constructor.
std::shared_ptr<ZkDelistingBlockPage> ZkDelistingBlockPage::init() {
    auto page = std::make_shared<ZkDelistingBlockPage>();
    page->setUpPage();
    page->_initDataPicker();
    return page;
}

std::shared_ptr<ZkDelistingBlockPage> ZkDelistingBlockPage::createDelistingBlockPage(
    const pf::Value&) {
    return init();
}

ZkDelistingBlockPage::Items ZkDelistingBlockPage::_generalDelistingMarketType() {
    // A missing configuration text gives an empty list, which _initDataPicker accepts.
    const auto value = ZkConfigration::readConfigTextWithKey(kConfigKey);
    return value ? zkmarkets::captionValueItems(*value) : Items{};
}

void ZkDelistingBlockPage::_initDataPicker() {
    _dataPicker = ZkDataPicker::init();
    _dataPicker->setCaption(kPickerCaption);
    _dataPicker->setDelegate(
        std::dynamic_pointer_cast<ZkDataPickerDelegate>(weak_from_this().lock()));
    const Items markets = _generalDelistingMarketType();
    // Without boards the picker keeps its caption and delegate but gets no group, and no default
    // is stored.
    if (markets.empty()) return;
    auto group = ZkChoiceGroup::init();
    for (const auto& item : markets) group->addItem(item);
    _dataPicker->addGroup(group);
    const auto saved = tableConfig()->delistingBlockItemArray();
    // The first board becomes the default only when nothing is saved, so an earlier choice
    // survives.
    if (!saved || saved->empty()) tableConfig()->setDelistingBlockItemArray(Items{markets.front()});
}

// Relies on the picker built by init(). If the saved items match nothing in the picker and it
// returns no choice, the caption and board name stay as they were.
void ZkDelistingBlockPage::componentDidDisplay() {
    const auto saved = tableConfig()->delistingBlockItemArray();
    const Items chosen = _dataPicker->setFocusWithItemArray(saved.value_or(Items{}));
    if (!chosen.empty() && chosen[0]) {
        _captionString = chosen[0]->caption();
        _reqBlockName = chosen[0]->value();
    }
    showTableWithCaption(_captionString);
    sendRequest();
}

void ZkDelistingBlockPage::sendRequest() {
    sendRequestFordelistingBlock();
}

void ZkDelistingBlockPage::sendRequestFordelistingBlock() {
    // Without a connection the list keeps what it shows and says why nothing comes.
    if (!ZkNetworkController::isNetWorkAvailable()) {
        takeFailedAnswer(ZkAnswerRetry::Failure::NoConnection);
        return;
    }
    auto packet = ZkOrvoSpecialBlockQuery::init();
    // With no board chosen the query goes out without a name.
    if (!_reqBlockName.empty()) packet->setBlockName(_reqBlockName);
    // Reached only with a connection, so a request refused above leaves these ids alone.
    basicDataNetID_ = 0;
    realTimeDataNetID_ = 0;
    sendQuoteEvent(ZkNetEvent::initWithPacketObject(packet.get()), blockDataNetID_);
}

// Returns true when the member list was replaced, even by an empty one, and false when the answer
// could not be read, in which case the old members stay.
bool ZkDelistingBlockPage::takeMembers(const std::shared_ptr<ZkNetEvent>& event) {
    auto body = event->getMessageBody();
    auto answer = body ? ZkOrvoSpecialBlockQuery::initWithStream(body) : nullptr;
    if (!answer || answer->table().readError()) {
        takeFailedAnswer(ZkAnswerRetry::Failure::Unreadable);
        return false;
    }
    codeInfoArray_.clear();
    basicDataDic_.clear();
    // An answer without the code column counts as an empty board, not as a failure, and the lists
    // are already cleared.
    if (!answer->isExistsColumn("stock_code")) return true;
    while (answer->nextRow()) {
        const std::string code = answer->getStockCode();
        // A row without a code cannot be identified, so it is passed over and reading goes on.
        if (code.empty()) continue;
        addMember(code, pf::text::intValue(answer->getStockType()), answer->getStockName());
    }
    return true;
}

void ZkDelistingBlockPage::updatePaging() {
    // The whole board is one page.
    stockTableView_->setPageUpEnable(false);
    stockTableView_->setPageDownEnable(false);
}

void ZkDelistingBlockPage::didClickedChangeBlockButtonInTableHeaderView_event(
    Header&, const pf::TouchEvent* event) {
    const pf::Point at = touchPoint(event);
    // The picker is anchored to a one-by-one rectangle at the touch: a touch at (120, 30) gives
    // {120, 30, 1, 1}.
    _dataPicker->popFromView_inView({at.x, at.y, 1, 1}, *this);
}

void ZkDelistingBlockPage::dataPicker_didSelectWithItems(ZkDataPicker& picker, const Items& items) {
    // A pick counts only if it has one item for each group; with the single group built here, that
    // means exactly one item.
    if (items.empty() || items.size() != picker.choiceGroupArray().size() || !items[0]) return;
    // Saved before the request, so the next componentDidDisplay returns to this board even if the
    // query fails.
    tableConfig()->setDelistingBlockItemArray(items);
    _captionString = items[0]->caption();
    _reqBlockName = items[0]->value();
    _autoSelect = true;
    setHeaderTitle(_captionString);
    sendRequest();
    // The sort state in the header belonged to the previous board's list, so it is dropped on a
    // change.
    if (stockTableView_) stockTableView_->headerView()->cancelSortState();
}
