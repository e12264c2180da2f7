#include "markets/ZkGlobalIndexPage.h"

#include "frame/ZkComponentFactory.h"
#include "frame/ZkViewController.h"
#include "markets/ZkGlobalStockIndexModel.h"
#include "net/ZkInfoPackets.h"
#include "net/ZkNetEvent.h"
#include "net/ZkNetworkController.h"
#include "net/ZkNetworkManager.h"
#include "quotelist/ZkStockTableDataModel.h"

namespace {

const ZkComponentClassRegistrar kRegistrar(ZkGlobalIndexPage::kClassName,
                                           ZkGlobalIndexPage::kCreator,
                                           &ZkGlobalIndexPage::createGlobalIndexPage);

}  // namespace

const std::vector<zkmarkets::Column>& ZkGlobalIndexPage::columnTable() {
    static const std::vector<zkmarkets::Column> list{
        {"名称", "外盘行情", 100},
        {"现价", "收盘", 90},
        {"涨跌幅", "涨跌幅", 90},
        {"涨跌", "涨跌", 120},
        {"指数基点", "指数基点", 120},
        {"指数基准日", "指数基准日", 120},
        {"今开", "今开", 120},
        {"最高", "最高", 120},
        {"最低", "最低", 120},
        {"成交金额", "成交金额", 120},
        {"流通市值", "流通市值", 120},
        {"加权均价", "加权均价", 120},
        {"截止日期", "截止日期", 120},
        {"指数简拼", "指数简拼", 120},
        {"国家与地区", "国家与地区", 160},
    };
    return list;
}

ZkGlobalIndexPage::ZkGlobalIndexPage() : ZkQuoteListPage(ZkBusinessTypeGlobalIndex) {
    setFrame({0, 0, 1024, 748});
}

std::shared_ptr<ZkGlobalIndexPage> ZkGlobalIndexPage::init() {
    auto page = std::make_shared<ZkGlobalIndexPage>();
    page->setUpPage();
    page->stockTableView_->setShowType(ZkShowTypeNormal);
    page->stockTableView_->setFoldType(ZkFoldTypeFull);
    return page;
}

std::shared_ptr<ZkGlobalIndexPage> ZkGlobalIndexPage::createGlobalIndexPage(const pf::Value&) {
    return init();
}

const std::vector<ZkQuoteListPage::Column>& ZkGlobalIndexPage::columns() const {
    static const std::vector<Column> list = zkmarkets::listColumns(columnTable());
    return list;
}

std::optional<double> ZkGlobalIndexPage::tableHeaderView_widthForColumn(ZkTableHeaderView& header,
                                                                        uint32_t column) {
    return zkmarkets::widthOfColumn(columnTable(), header, column);
}

void ZkGlobalIndexPage::componentDidDisplay() {
    stockTableView_->reloadAllTableHeaderData();
    stockTableView_->headerView()->leftHeaderView()->calcColumnTitleViewsFrame();
    stockTableView_->headerView()->rightHeaderView()->calcColumnTitleViewsFrame();
    sendRequest();
    if (auto root = ZkViewController::sharedManager()) root->hideRightPageAnimated(false);
}

void ZkGlobalIndexPage::componentDidDisappear() {
    ZkNetworkController::removeNetworkListener(static_cast<const ZkNetworkListener*>(this));
}

void ZkGlobalIndexPage::sendRequest() {
    auto packet = ZkInfoGlobalStockIndexQuery::init();
    packet->setRequestNum(std::to_string(_requestCount));
    packet->setPositionStr(std::to_string(_requestBegin));
    sendQuoteEvent(ZkNetEvent::initWithPacketObject(packet.get()), lastEventId_);
}

std::shared_ptr<ZkGlobalStockIndexModel> ZkGlobalIndexPage::modelOfRow(
    ZkInfoGlobalStockIndexQuery& row) {
    auto model = std::make_shared<ZkGlobalStockIndexModel>();
    model->setPositionStr(row.getPositionStr());
    model->setCode(row.getCode());
    model->setName(row.getName());
    model->setRegion(row.getRegion());
    model->setSimpleName(row.getSimpleName());
    model->setType(row.getType());
    model->setSimplePinyin(row.getSimplePinyin());
    model->setEnPriceUp(row.getEnPriceUp());
    model->setEndDate(row.getEndDate());
    model->setEnWeightedAverage(row.getEnWeightedAverage());
    model->setEnClose(row.getEnClose());
    model->setEnVolume(row.getEnVolume());
    model->setEnPriceGrowth(row.getEnPriceGrowth());
    model->setIndexbaseDate(row.getIndexbaseDate());
    model->setEnBalance(row.getEnBalance());
    model->setEnMin(row.getEnMin());
    model->setEnMax(row.getEnMax());
    model->setMoneyType(row.getMoneyType());
    model->setEnMarketValue(row.getEnMarketValue());
    model->setEnIndexbase(row.getEnIndexbase());
    model->setEnOpen(row.getEnOpen());
    return model;
}

bool ZkGlobalIndexPage::onNetResponse(const std::shared_ptr<ZkNetEvent>& event) {
    if (!event) return true;
    // No answer: the table keeps what it showed.
    if (ZkNetworkManager::isNoAnswer(*event)) return takeNoAnswer(*event);
    auto answer = ZkInfoGlobalStockIndexQuery::initWithStream(event->getMessageBody());
    if (!event->getMessageBody() || answer->table().readError())
        return takeFailedAnswer(ZkAnswerRetry::Failure::Unreadable);
    // A longer answer than asked for gives only the rows asked for.
    answer->keepFirstRows(_requestCount);
    answer->locateRow(0);
    _currentCount = 0;
    tableDataSource_.clear();
    while (answer->nextRow()) {
        if (_currentCount < _showCount) {
            auto row = ZkStockTableDataModel::init();
            row->setAnimated(false);
            row->setGlobalModel(*modelOfRow(*answer));
            tableDataSource_.push_back(row);
        }
        ++_currentCount;
    }
    stockTableView_->setPageUpEnable(_requestBegin != 0);
    if (_currentCount == _requestCount) stockTableView_->setPageDownEnable(true);
    if (_currentCount < _requestCount) stockTableView_->setPageDownEnable(false);
    reloadRows();
    selectItemWithRow(_currentSeclected);
    return true;
}

void ZkGlobalIndexPage::tableView_didSelectRowAtIndexPath(pf::TableView&,
                                                          const pf::IndexPath& path) {
    _currentSeclected = path.row;
}

void ZkGlobalIndexPage::didPageDownInTableView(ZkStockTableView&) {
    _requestBegin = turnPage(_pageNum, 1, _showCount);
    sendRequest();
    _currentSeclected = 0;
}

void ZkGlobalIndexPage::didPageUpInTableView(ZkStockTableView&) {
    _requestBegin = turnPage(_pageNum, -1, _showCount);
    _currentSeclected = 0;
    sendRequest();
}
