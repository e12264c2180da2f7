// Cost of the two-part stock table as the quote lists drive it, in a 1024 x 768 window at scale 2:
// a ranking page of 16 rows and all its columns filled from the simulator's answers (the general
// sort of the A shares, then the basic data and the real-time records of its rows) and drawn, in
// pages per second; and real-time pushes merged into a shown index list, each reloading the rows
// it names so that their cells take the new texts and start flashing, in pushes per second, with
// and without drawing the table once after the 1,000.
//
// The simulator's quote handlers answer in process the requests the client's own packets make,
// once before the timing: what is timed is the client's side, reading the answers with its own
// readers, building the row models and laying out and drawing the table.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "net/ZkByteData.h"
#include "net/ZkNetEvent.h"
#include "platform/base/Clock.h"
#include "platform/base/Files.h"
#include "platform/gfx/Graphics.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"
#include "quote/ZkCodeInfo.h"
#include "quote/ZkQuoteAutoPush.h"
#include "quote/ZkQuoteFieldAnsData.h"
#include "quote/ZkQuoteFieldPacket.h"
#include "quote/ZkQuoteGeneralSort.h"
#include "quote/ZkQuoteRealTime.h"
#include "quote/ZkQuoteSimpleInitPacket.h"
#include "quote/ZkRealtimeData.h"
#include "quote/ZkStockInfoDataImpl.h"
#include "quote/ZkStockStaticInfo.h"
#include "quotelist/ZkQuoteListPage.h"
#include "quotelist/ZkStockTableCell.h"
#include "quotelist/ZkStockTableDataModel.h"
#include "quotelist/ZkStockTableHeaderView.h"
#include "quotelist/ZkStockTableView.h"
#include "quotelist/ZkTableHeaderTitleView.h"
#include "sim/fixture/Market.h"
#include "sim/handlers/quote.h"
#include "sim/server/HandlerRegistry.h"

namespace {

constexpr int16_t kAShares = 0x1301;   // both exchanges' A shares, the ranking's first market
constexpr int16_t kRiseRatio = 10057;  // the ranking by change in per cent
constexpr int16_t kRequestCount = 17;  // a page asks one row more than it shows
constexpr size_t kShowCount = 16;      // rows a ranking page shows
constexpr int kPushes = 1000;          // pushes merged in one iteration
constexpr uint64_t kConnection = 7;    // the simulator's connection the pushes go to
constexpr double kTableTop = pf::Screen::kStatusBarHeight;
// The fields of the list pages' basic-data request, in the order they send them.
const int32_t kBasicFields[] = {1, 77, 2, 49, 46, 72, 7, 3, 4, 5, 40, 14, 8, 41};

std::shared_ptr<ZkByteData> copyOf(const ZkByteData& body) {
    return std::make_shared<ZkByteData>(ZkByteData::initWithByteObj(body));
}

// The simulator's quote service, asked in process with the packets the client sends.
class SimQuotes {
public:
    SimQuotes() : service_(std::make_shared<sim::QuoteService>(1)) {
        sim::registerQuoteHandlers(registry_, service_);
    }
    sim::QuoteService& service() { return *service_; }

    // The answer's body as the client receives it, or none when no handler took the request or
    // it was refused.
    std::optional<ZkByteData> ask(ZkIBizPacket& packet) {
        auto event = ZkNetEvent::initWithPacketObject(&packet);
        sim::Request r;
        r.connection = kConnection;
        r.subSystemNo = event->getSubSystemNo();
        r.functionId = event->getFunctionId();
        r.eventId = 1;
        r.body = event->getMessageBody();
        auto handler = registry_.find(r.subSystemNo, r.functionId);
        if (!handler) return std::nullopt;
        sim::Answer answer = (*handler)(r);
        if (answer.errorNo != 0 || !answer.binary) return std::nullopt;
        return ZkByteData::initWithByteObj(*answer.binary);
    }

    // The market metadata the splash page gives the client, so that prices show their decimals.
    bool initialise() {
        auto packet = ZkQuoteSimpleInitPacket::init();
        packet->setCharset(1);
        packet->setReqType(ZkQuoteSimpleInitPacket::kFunctionId);
        for (int16_t m :
             {int16_t{0x1000}, int16_t{0x2000}, int16_t{0x4000}, static_cast<int16_t>(0x9000)}) {
            packet->addMarketType(m);
        }
        auto body = ask(*packet);
        if (!body) return false;
        auto answer = ZkQuoteSimpleInitPacket::initWithStream(copyOf(*body));
        if (answer->readError()) return false;
        auto info = ZkStockInfoDataImpl::sharedManager();
        info->readAndInitMemData();
        info->resolveMarkets(*answer);
        return true;
    }

    std::optional<ZkByteData> generalSort(int16_t marketType, int16_t column, int16_t count) {
        auto packet = ZkQuoteGeneralSort::init();
        packet->setMarketType(marketType);
        packet->setSortType(column);
        packet->setBegin(0);
        packet->setCount(count);
        packet->setSortOrder(1);
        return ask(*packet);
    }
    std::optional<ZkByteData> basicData(const std::vector<std::shared_ptr<ZkCodeInfo>>& codes) {
        auto packet = ZkQuoteFieldPacket::init();
        for (const auto& c : codes) packet->addReqData(c);
        for (int32_t id : kBasicFields) packet->addReqField(id);
        return ask(*packet);
    }
    std::optional<ZkByteData> realtime(const std::vector<std::shared_ptr<ZkCodeInfo>>& codes) {
        auto packet = ZkQuoteRealTime::init();
        for (const auto& c : codes) packet->addReqCodeInfo(c);
        packet->setReqType(ZkQuoteRealTime::kFunctionId);
        return ask(*packet);
    }

private:
    sim::HandlerRegistry registry_;
    std::shared_ptr<sim::QuoteService> service_;
};

struct Column {
    const char* name;   // the row model's column name
    const char* title;  // the title view's text
    const char* mini;   // its short title
};

// The ranking's columns: three in the fixed left part, 21 in the right part.
const std::vector<Column> kRankingColumns = {
    {"名称", "综合排名", "综合排名"}, {"现价", "现价", "最新价"},
    {"涨跌幅", "涨跌幅", "涨跌幅"},   {"总量", "总量", "总量"},
    {"现手", "现手", "现手"},         {"最高", "最高", "最高"},
    {"最低", "最低", "最低"},         {"振幅", "振幅", "振幅"},
    {"总金额", "总金额", "总金额"},   {"委比", "委比", "委比"},
    {"市盈率", "市盈率", "市盈率"},   {"换手率", "换手率", "换手率"},
    {"昨收", "昨收", "昨收"},         {"今开", "今开", "今开"},
    {"买入", "买入", "买入"},         {"卖出", "卖出", "卖出"},
    {"涨跌", "涨跌", "涨跌"},         {"量比", "量比", "量比"},
    {"委差", "委差", "委差"},         {"均价", "均价", "均价"},
    {"涨速", "涨速", "涨速"},         {"内盘", "内盘", "内盘"},
    {"外盘", "外盘", "外盘"},         {"流通盘", "流通盘", "流通盘"},
};

// The index list's columns: three left, nine right.
const std::vector<Column> kIndexColumns = {
    {"名称", "大盘指数", "大盘指数"}, {"现价", "现价", "现价"}, {"涨跌幅", "涨跌幅", "涨跌幅"},
    {"总量", "总量", "总量"},         {"现手", "现手", "现手"}, {"最高", "最高", "最高"},
    {"最低", "最低", "最低"},         {"振幅", "振幅", "振幅"}, {"总金额", "总金额", "总金额"},
    {"昨收", "昨收", "昨收"},         {"今开", "今开", "今开"}, {"涨跌", "涨跌", "涨跌"},
};

using StaticRecords =
    std::unordered_map<std::shared_ptr<ZkCodeInfo>, std::shared_ptr<ZkStockStaticInfo>,
                       ZkCodeInfoPtrHash, ZkCodeInfoPtrEqual>;

// What a list page does with the table, without the page frame around it: it serves the header
// and both tables, keeps the rows, and takes the ranking, basic-data and real-time answers and the
// pushes the way the list pages do.
class ListPage : public ZkTableHeaderDataSource,
                 public pf::TableViewDataSource,
                 public pf::TableViewDelegate,
                 public ZkStockTableDelegate {
public:
    explicit ListPage(const std::vector<Column>& columns) : columns_(columns) {
        for (const auto& c : columns_) {
            titles_.push_back(ZkTableHeaderTitleView::initWithFrame_title_miniTitle_enable(
                {}, c.title, c.mini, false));
        }
    }

    // Makes the table at the page's place in the window, in full screen (the list alone).
    static std::shared_ptr<ZkStockTableView> showTable(const std::shared_ptr<ListPage>& page,
                                                       pf::Window& window, int16_t business,
                                                       const std::string& caption) {
        auto table = ZkStockTableView::initWithFrame({0, kTableTop, 1024, 639});
        page->table_ = table;
        table->setDelegate(page);
        table->setHeaderDataSource(page);
        table->setTableDataSource(page);
        table->setTableDelegate(page);
        table->setBusinessType(business);
        table->setFoldType(ZkFoldTypeFull);
        table->setShowType(ZkShowTypeNormal);
        table->reloadAllTableHeaderData();
        table->headerView()->leftHeaderView()->setTitle(caption);
        window.addSubview(table);
        return table;
    }

    // A ranking answer: the securities of its rows, each with a static record from the row, at
    // most a page of them; every row the answer holds is shown.
    void takeRanking(const std::shared_ptr<ZkAnsGeneralSort>& answer) {
        codeInfoArray_.clear();
        basicDataDic_.clear();
        if (!answer || !answer->getGeneralSortData()) return;
        for (const auto& row : *answer->getGeneralSortData()) {
            if (codeInfoArray_.size() >= kShowCount) break;
            if (!row.codeInfo()) continue;
            auto info = ZkStockStaticInfo::init();
            info->setName(row.stockName());
            info->setCode(row.codeInfo()->getCode());
            info->setType(row.codeInfo()->getCodeType());
            info->setPreviousPrice(row.preClose());
            codeInfoArray_.push_back(row.codeInfo());
            basicDataDic_[row.codeInfo()] = info;
        }
    }
    void setCodes(std::vector<std::shared_ptr<ZkCodeInfo>> codes) {
        codeInfoArray_ = std::move(codes);
    }
    const std::vector<std::shared_ptr<ZkCodeInfo>>& codes() const { return codeInfoArray_; }

    // The basic-data answer: a static record for every security of the list.
    void takeBasicData(const std::shared_ptr<ZkQuoteFieldAnsData>& fields) {
        for (const auto& code : codeInfoArray_)
            basicDataDic_[code] = ZkQuoteListPage::makeStaticInfo(*code, fields.get());
    }

    // The real-time answer: one row per record with a static record, in answer order; both
    // tables reloaded.
    void takeRealtime(const std::vector<std::shared_ptr<ZkRealtimeData>>& records) {
        tableDataSource_.clear();
        for (const auto& record : records) {
            if (!record || !record->codeInfo()) continue;
            auto found = basicDataDic_.find(record->codeInfo());
            if (found == basicDataDic_.end()) continue;
            auto row = ZkStockTableDataModel::init();
            row->setAnimated(false);
            if (record->realTimeData()) row->setNewPrice(record->realTimeData()->newPrice());
            row->setStaticData_realTimeData(found->second, record);
            tableDataSource_.push_back(row);
        }
        reload();
    }

    // A push: the rows it names take their records and flash, the others stop flashing; the
    // tables reload when any row took one. Of two records of one security the later counts.
    // Answers how many rows took a record.
    size_t mergePush(const std::vector<std::shared_ptr<ZkRealtimeData>>& records) {
        if (records.empty()) return 0;
        std::unordered_map<std::shared_ptr<ZkCodeInfo>, std::shared_ptr<ZkRealtimeData>,
                           ZkCodeInfoPtrHash, ZkCodeInfoPtrEqual>
            byCode;
        for (const auto& r : records) {
            if (r && r->codeInfo()) byCode[r->codeInfo()] = r;
        }
        size_t taken = 0;
        for (const auto& row : tableDataSource_) {
            row->setAnimated(false);
            auto found = row->codeInfo() ? byCode.find(row->codeInfo()) : byCode.end();
            if (found == byCode.end()) continue;
            row->setAnimated(true);
            if (found->second->realTimeData()) {
                row->setNewPrice(found->second->realTimeData()->newPrice());
            }
            row->setRealTimeData(found->second);
            ++taken;
        }
        if (taken > 0) reload();
        return taken;
    }

    size_t rowCount() const { return tableDataSource_.size(); }

    uint32_t numberOfColumnsInTableHeaderView(ZkTableHeaderView& header) override {
        if (isLeft(header)) return 3;
        if (isRight(header)) return static_cast<uint32_t>(columns_.size() - 3);
        return 0;
    }
    std::string tableHeaderView_columnNameForColumn(ZkTableHeaderView& header,
                                                    uint32_t column) override {
        const size_t at = column + (isRight(header) ? 3 : 0);
        return at < columns_.size() ? columns_[at].name : std::string();
    }
    std::shared_ptr<ZkTableHeaderTitleView> tableHeaderView_titleViewForColumn(
        ZkTableHeaderView& header, uint32_t column) override {
        if (!isLeft(header) && !isRight(header)) return nullptr;
        const size_t at = column + (isRight(header) ? 3 : 0);
        return at < titles_.size() ? titles_[at] : nullptr;
    }
    std::optional<double> tableHeaderView_widthForColumn(ZkTableHeaderView& header,
                                                         uint32_t column) override {
        if (isLeft(header)) return column == 0 ? 100.0 : 89.0;
        if (isRight(header)) return 90.0;
        return 0.0;
    }
    std::optional<double> heightOftableHeaderView(ZkTableHeaderView&) override {
        return ZkStockTableView::kHeaderHeight;
    }

    int tableView_numberOfRowsInSection(pf::TableView&, int) override {
        return static_cast<int>(tableDataSource_.size());
    }
    std::optional<double> tableView_heightForRowAtIndexPath(pf::TableView&,
                                                            const pf::IndexPath&) override {
        return ZkStockTableView::kRowHeight;
    }
    std::shared_ptr<pf::TableViewCell> tableView_cellForRowAtIndexPath(
        pf::TableView& tableView, const pf::IndexPath& path) override {
        auto cell = ZkStockTableCell::dequeueForTable(tableView, table_.lock());
        if (path.row >= 0 && static_cast<size_t>(path.row) < tableDataSource_.size()) {
            cell->setDataModel(*tableDataSource_[static_cast<size_t>(path.row)]);
        }
        cell->setSelectionStyle(pf::TableViewCellSelectionStyle::None);
        return cell;
    }

private:
    static bool isLeft(ZkTableHeaderView& header) {
        return dynamic_cast<ZkStockTableLeftHeaderView*>(&header) != nullptr;
    }
    static bool isRight(ZkTableHeaderView& header) {
        return dynamic_cast<ZkStockTableRightHeaderView*>(&header) != nullptr;
    }
    void reload() {
        if (auto t = table_.lock()) {
            t->reloadAllTableDataWithCount(static_cast<uint32_t>(tableDataSource_.size()));
        }
    }

    std::vector<Column> columns_;
    std::vector<std::shared_ptr<ZkTableHeaderTitleView>> titles_;
    std::vector<std::shared_ptr<ZkStockTableDataModel>> tableDataSource_;
    std::vector<std::shared_ptr<ZkCodeInfo>> codeInfoArray_;
    StaticRecords basicDataDic_;
    std::weak_ptr<ZkStockTableView> table_;
};

// The client's folders for the run: the release tree's bundle, a data folder of its own.
class Folders {
public:
    Folders() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "zk-stocktable-bench-XXXXXX").string();
        if (mkdtemp(pattern.data())) {
            dir_ = pattern;
            pf::files::setDataDir(dir_);
        }
    }
    ~Folders() {
        pf::files::setDataDir("");
        std::error_code ec;
        if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
    }
    bool ok() const { return !dir_.empty(); }

private:
    std::string dir_;
};

// A ranking page of the A shares by change, filled from the three answers and drawn.
void BM_RankingPageFillAndDraw(benchmark::State& state) {
    Folders folders;
    pf::Screen::setScale(2);
    SimQuotes quotes;
    quotes.service().market().advance(200);
    if (!folders.ok() || !quotes.initialise()) {
        state.SkipWithError("no data folder or no market initialisation");
        return;
    }
    auto window = pf::Window::create();
    window->setBackgroundColor(pf::Color::hex(0x101014));
    auto page = std::make_shared<ListPage>(kRankingColumns);
    auto table = ListPage::showTable(page, *window, ZkBusinessTypeRanking, "沪深A股-涨幅");

    // The answers, asked once: the ranking, then the basic data and the real-time records of
    // the securities it gives.
    auto sortBody = quotes.generalSort(kAShares, kRiseRatio, kRequestCount);
    if (!sortBody) {
        state.SkipWithError("no general sort answer");
        return;
    }
    page->takeRanking(ZkQuoteGeneralSort::initWithStream(copyOf(*sortBody))->getAnsGeneralData());
    auto basicBody = quotes.basicData(page->codes());
    auto realtimeBody = quotes.realtime(page->codes());
    if (page->codes().size() != kShowCount || !basicBody || !realtimeBody) {
        state.SkipWithError("the simulator gave no full page");
        return;
    }

    double fill = 0, draw = 0;
    size_t rows = 0;
    for (auto _ : state) {
        const double t0 = pf::monotonicNow();
        page->takeRanking(
            ZkQuoteGeneralSort::initWithStream(copyOf(*sortBody))->getAnsGeneralData());
        page->takeBasicData(
            ZkQuoteFieldPacket::initWithStream(copyOf(*basicBody))->getAnsFieldData());
        page->takeRealtime(
            ZkQuoteRealTime::initWithStream(copyOf(*realtimeBody))->getAnsRealTimeData());
        const double t1 = pf::monotonicNow();
        auto bitmap = window->snapshot();
        const double t2 = pf::monotonicNow();
        benchmark::DoNotOptimize(bitmap.get());
        fill += t1 - t0;
        draw += t2 - t1;
        rows = page->rowCount();
    }
    if (rows != kShowCount) state.SkipWithError("a page of fewer than 16 rows");
    const double n = static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations());  // pages
    state.counters["rows"] = static_cast<double>(rows);
    state.counters["columns"] = static_cast<double>(kRankingColumns.size() - 3);
    state.counters["fill_ms"] = n > 0 ? fill / n * 1e3 : 0;
    state.counters["draw_ms"] = n > 0 ? draw / n * 1e3 : 0;
    pf::Animation::discardAll();
    pf::Screen::setScale(1);
}
BENCHMARK(BM_RankingPageFillAndDraw)->Unit(benchmark::kMillisecond);

// The index list shown with every index of the simulator's stock market, and pushes for its rows
// as the push reader gives them: one per market step in which an index moved.
struct IndexList {
    Folders folders;
    SimQuotes quotes;
    std::shared_ptr<pf::Window> window;
    std::shared_ptr<ListPage> page;
    std::shared_ptr<ZkStockTableView> table;
    std::vector<std::vector<std::shared_ptr<ZkRealtimeData>>> pushes;
    std::string error;

    IndexList() {
        pf::Screen::setScale(2);
        if (!folders.ok() || !quotes.initialise()) {
            error = "no data folder or no market initialisation";
            return;
        }
        std::vector<std::shared_ptr<ZkCodeInfo>> codes;
        std::string subscription;
        for (const auto& s : quotes.service().market().securities()) {
            const auto type = static_cast<uint16_t>(s.codeType);
            if ((type & 0xF000) != 0x1000 || (type & 0x00FF) != 0) continue;
            const std::string_view prefix = ZkCodeInfo::getPushPrefixWithType(s.codeType);
            if (prefix.empty()) continue;
            codes.push_back(ZkCodeInfo::initWithCode_AndType(s.code, s.codeType));
            subscription += (subscription.empty() ? "" : ",") + std::string(prefix) + s.code;
        }
        window = pf::Window::create();
        window->setBackgroundColor(pf::Color::hex(0x101014));
        page = std::make_shared<ListPage>(kIndexColumns);
        table = ListPage::showTable(page, *window, ZkBusinessTypeIndex, "大盘指数");
        page->setCodes(codes);
        auto basicBody = quotes.basicData(codes);
        auto realtimeBody = quotes.realtime(codes);
        if (codes.empty() || !basicBody || !realtimeBody) {
            error = "no indexes";
            return;
        }
        page->takeBasicData(
            ZkQuoteFieldPacket::initWithStream(copyOf(*basicBody))->getAnsFieldData());
        page->takeRealtime(
            ZkQuoteRealTime::initWithStream(copyOf(*realtimeBody))->getAnsRealTimeData());
        if (page->rowCount() != codes.size()) {
            error = "an index without a row";
            return;
        }
        window->snapshot();  // shown once, so that the cells are on screen with their texts

        quotes.service().subscribe(kConnection, "101-" + subscription + "#");
        std::unordered_map<std::string, int32_t> last;
        for (int step = 0; step < 40 * kPushes && pushes.size() < kPushes; ++step) {
            quotes.service().step();
            for (const auto& [connection, frame] : quotes.service().pushFrames()) {
                auto event = ZkNetEvent::initWithDataStream_WithHead(
                    ZkByteData::initWith_Length(frame), true);
                if (!event || event->getFunctionId() != ZkQuoteAutoPush::kFunctionId) continue;
                auto push = ZkQuoteAutoPush::initWithStream(event->getMessageBody());
                bool moved = false;
                for (const auto& r : push->getAutoPushData()) {
                    if (!r->codeInfo() || !r->realTimeData()) continue;
                    int32_t& price = last[r->codeInfo()->getCode()];
                    moved = moved || price != r->realTimeData()->newPrice();
                    price = r->realTimeData()->newPrice();
                }
                if (moved) pushes.push_back(push->getAutoPushData());
            }
        }
        if (pushes.size() != kPushes) error = "the simulator moved no index";
    }
    ~IndexList() {
        pf::Animation::discardAll();
        pf::Screen::setScale(1);
    }

    // Answers the rows that took a record.
    size_t mergeAll() {
        size_t taken = 0;
        for (const auto& push : pushes) taken += page->mergePush(push);
        return taken;
    }
};

void runPushes(benchmark::State& state, bool drawAfter) {
    IndexList list;
    if (!list.error.empty()) {
        state.SkipWithError(list.error.c_str());
        return;
    }
    size_t taken = 0, running = 0;
    for (auto _ : state) {
        taken = list.mergeAll();
        running = pf::Animation::runningCount();
        if (drawAfter) {
            auto bitmap = list.window->snapshot();
            benchmark::DoNotOptimize(bitmap.get());
        }
        // The flashes of this round end here, as the run loop's ticks would have ended them.
        state.PauseTiming();
        pf::Animation::discardAll();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kPushes);  // pushes
    state.counters["rows"] = static_cast<double>(list.page->rowCount());
    state.counters["rows_per_push"] = static_cast<double>(taken) / kPushes;
    // Flash animations still running after the last push: at most the pushed cells' labels.
    state.counters["flashes"] = static_cast<double>(running);
}

void BM_PushesMergedIntoShownList(benchmark::State& state) {
    runPushes(state, false);
}
BENCHMARK(BM_PushesMergedIntoShownList)->Unit(benchmark::kMillisecond);

void BM_PushesMergedIntoShownListThenDrawn(benchmark::State& state) {
    runPushes(state, true);
}
BENCHMARK(BM_PushesMergedIntoShownListThenDrawn)->Unit(benchmark::kMillisecond);

}  // namespace
