#include "markets/ZkLastBrowsePage.h"

#include <unordered_map>

#include "config/ZkSysConfig.h"
#include "frame/ZkComponentFactory.h"
#include "frame/ZkMessageCenter.h"
#include "frame/ZkViewController.h"
#include "quote/ZkBaseRealtimeData.h"
#include "quote/ZkRealtimeData.h"
#include "quote/ZkStockBasicInfo.h"
#include "quotelist/ZkStockTableDataModel.h"

namespace {

const ZkComponentClassRegistrar kRegistrar(ZkLastBrowsePage::kClassName, ZkLastBrowsePage::kCreator,
                                           &ZkLastBrowsePage::createLastBrowsePage);

}  // namespace

ZkLastBrowsePage::ZkLastBrowsePage() : ZkQuoteListPage(ZkBusinessTypeLastBrowse) {}

std::shared_ptr<ZkLastBrowsePage> ZkLastBrowsePage::init() {
    auto page = std::make_shared<ZkLastBrowsePage>();
    page->setUpPage();
    return page;
}

std::shared_ptr<ZkLastBrowsePage> ZkLastBrowsePage::createLastBrowsePage(const pf::Value&) {
    return init();
}

const std::vector<ZkQuoteListPage::Column>& ZkLastBrowsePage::columns() const {
    static const std::vector<Column> list{
        {"名称", "最近浏览"}, {"现价", "现价"},     {"涨跌幅", "涨跌幅"}, {"涨跌", "涨跌"},
        {"总金额", "总金额"}, {"总量", "总量"},     {"现手", "现手"},     {"今开", "今开"},
        {"最高", "最高"},     {"最低", "最低"},     {"振幅", "振幅"},     {"量比", "量比"},
        {"市盈率", "市盈率"}, {"市净率", "市净率"},
    };
    return list;
}

void ZkLastBrowsePage::componentDidDisplay() {
    const auto root = ZkViewController::sharedManager();
    stockTableView_->setFoldType(root && root->status() == 2 ? ZkFoldTypeFull : ZkFoldTypeHalf);
    stockTableView_->setShowType(ZkShowTypeNormal);
    stockTableView_->reloadAllTableHeaderData();
    stockTableView_->headerView()->leftHeaderView()->calcColumnTitleViewsFrame();
    stockTableView_->headerView()->rightHeaderView()->calcColumnTitleViewsFrame();
    sendRequest();
}

void ZkLastBrowsePage::sendRequest() {
    codeInfoArray_.clear();
    basicDataDic_.clear();
    const auto list = ZkSysConfig::lastBrowseStocks();
    // The rows shown stay until the answer brings new ones.
    if (list.empty()) {
        tableDataSource_.clear();
        return;
    }
    for (const auto& code : list) {
        if (code) codeInfoArray_.push_back(code);
    }
    sendRequestForBasicData();
}

void ZkLastBrowsePage::takeRealTimeData(
    const std::vector<std::shared_ptr<ZkRealtimeData>>& records) {
    std::unordered_map<std::shared_ptr<ZkCodeInfo>, std::shared_ptr<ZkRealtimeData>,
                       ZkCodeInfoPtrHash, ZkCodeInfoPtrEqual>
        byCode;
    for (const auto& record : records) {
        if (record && record->codeInfo()) byCode[record->codeInfo()] = record;
    }
    // In the list's order, with a row from the static record alone where no quote came.
    for (const auto& code : codeInfoArray_) {
        auto info = basicDataDic_.find(code);
        if (info == basicDataDic_.end()) continue;
        auto it = byCode.find(code);
        auto record = it == byCode.end() ? nullptr : it->second;
        auto row = ZkStockTableDataModel::init();
        row->setAnimated(false);
        row->setNewPrice(record && record->realTimeData() ? record->realTimeData()->getNewPrice()
                                                          : 0);
        row->setStaticData_realTimeData(info->second, record);
        row->setCodeInfo(code);
        tableDataSource_.push_back(row);
    }
}

void ZkLastBrowsePage::didLoadRows() {
    selectItemWithRow(_focusIndex);
    if (_autoSelect) {
        _autoSelect = false;
        synchronizeToQuotePageWithIndex(_focusIndex);
    }
}

void ZkLastBrowsePage::selectItemWithRow(int32_t row) {
    if (!stockTableView_) return;
    stockTableView_->hideTableSelectionAnimation(true);
    const auto count = static_cast<uint32_t>(tableDataSource_.size());
    if (count == 0) return;
    // A row past the end (a negative one too) marks the last row.
    uint32_t at = static_cast<uint32_t>(row);
    if (at >= count) at = count - 1;
    stockTableView_->selectRowAtIndexPath_animated_scrollPosition(
        pf::IndexPath::indexPathForRow_inSection(static_cast<int>(at), 0), false, 0);
}

void ZkLastBrowsePage::synchronizeToQuotePageWithIndex(int32_t row) {
    openRowInQuotePage(row, kMessageShowStockNoRecord);
}

void ZkLastBrowsePage::tableView_didSelectRowAtIndexPath(pf::TableView&,
                                                         const pf::IndexPath& path) {
    _autoSelect = false;
    _focusIndex = path.row;
    synchronizeToQuotePageWithIndex(path.row);
}
