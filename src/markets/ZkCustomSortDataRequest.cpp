/*
 * Fetches one page of a server-sorted market list and keeps its prices current from pushes.
 * sendRequest builds a packet from the market, column, order and first row set beforehand;
 * onNetResponse passes the answer to readAnswer, which turns each row into a stock table row
 * through rowOfFields. The codes and rows kept there are what the push methods work on later: the
 * codes say what to subscribe to, the rows take the pushed records. The owner is held weakly, so
 * each report to it first checks that it still exists.
 */
#include "markets/ZkCustomSortDataRequest.h"

#include <cmath>
#include <limits>
#include <string>
#include <unordered_map>

#include "net/ZkNetEvent.h"
#include "net/ZkNetworkController.h"
#include "net/ZkNetworkManager.h"
#include "quote/ZkAnsCustomSort.h"
#include "quote/ZkBaseRealtimeData.h"
#include "quote/ZkQuoteCustomSort.h"
#include "quote/ZkQuoteFormat.h"
#include "quote/ZkRealtimeData.h"
#include "quote/ZkStockStaticInfo.h"
#include "quotelist/ZkQuoteListPage.h"
#include "quotelist/ZkStockDataModel.h"
#include "quotelist/ZkStockTableDataModel.h"

namespace {

// A field of a row as a number; a missing field, or one of another kind, reads as 0.
double numberOf(const ZkFieldBean& row, int32_t field) {
    // The variant holds whichever type came in the answer, so each numeric kind is tried in turn.
    // A float that is NaN or infinite becomes 0, which keeps it out of the integer conversions and
    // the ratio below.
    const ZkQuoteFieldValue value = row.valueForField(field);
    if (const auto* i = std::get_if<int32_t>(&value)) return *i;
    if (const auto* s = std::get_if<int16_t>(&value)) return *s;
    if (const auto* f = std::get_if<float>(&value)) return std::isfinite(*f) ? *f : 0.0;
    return 0;
}

int32_t intOf(const ZkFieldBean& row, int32_t field) {
    return int32OfDouble(numberOf(row, field));
}

float floatOf(const ZkFieldBean& row, int32_t field) {
    return static_cast<float>(numberOf(row, field));
}

}  // namespace

// Built once on the first call and then shared. Dropping a number here raises no error:
// rowOfFields would simply read that field as 0.
const std::vector<int32_t>& ZkCustomSortDataRequest::requestFields() {
    static const std::vector<int32_t> fields{1,  49,  2,   50,  51,  47,  48, 77, 98, 46, 72,
                                             93, 106, 99,  100, 101, 3,   7,  4,  5,  40, 14,
                                             8,  41,  102, 103, 104, 105, 53, 63, 52, 62};
    return fields;
}

// Fills two records from the same fields, the static one and the price snapshot, and joins them in
// a row. A missing code is allowed: market and kind then count as 0, so the row is treated as no
// future, and the static record gets no code or type.
std::shared_ptr<ZkStockTableDataModel> ZkCustomSortDataRequest::rowOfFields(
    const ZkFieldBean& fields, bool listFigures) {
    const auto& code = fields.codeInfo();
    const uint16_t market = code ? code->getMarket() : 0;
    const uint16_t kind = code ? code->getKind() : 0;
    const bool futures = market == ZkCodeInfo::kMarketFutures;

    auto info = ZkStockStaticInfo::init();
    if (code) {
        info->setCode(code->getCode());
        info->setType(code->getCodeType());
    }
    // The name is the one field read as text, so it bypasses numberOf; a value of another kind
    // leaves the name unset.
    const ZkQuoteFieldValue name = fields.valueForField(1);
    if (const auto* text = std::get_if<std::string>(&name)) info->setName(*text);
    info->setOpenPrice(intOf(fields, 46));
    info->setDdx1(floatOf(fields, 102));
    info->setDdx3(floatOf(fields, 103));
    info->setDdx10(floatOf(fields, 104));
    info->setMaincapital(floatOf(fields, 105));
    if (futures && listFigures) {
        info->setPreSettlementPrice(intOf(fields, 77));
        info->setZongChiCang(intOf(fields, 98));
    }
    // Futures take the previous settlement as their reference price, other rows field 2. This
    // holds for both values of listFigures.
    info->setPreviousPrice(futures ? intOf(fields, 77) : intOf(fields, 2));
    // Lot, volume and amount as sent, the units a pushed record brings them in, which replaces
    // them in the row; the texts convert (ZkQuoteUnits.h).
    const int32_t hand = intOf(fields, 72);
    const double volume = floatOf(fields, 50);
    const double amount = floatOf(fields, 51);
    info->setHand(hand);
    // The volume column of the market lists reads the static record.
    if (listFigures) info->setVolume(int32OfDouble(volume));
    info->setFiveDayVol(floatOf(fields, 3));
    info->setUpLimitPrice(floatOf(fields, 4));
    info->setDownLimitPrice(floatOf(fields, 5));
    info->setEps(floatOf(fields, 40));
    info->setShares(floatOf(fields, 14));
    info->setTotalShare(floatOf(fields, 8));
    info->setNetAssert(floatOf(fields, 41));
    // The fraction is cut off before the conversion, so 3.9 gives 3.
    info->setQuarter(int32OfDouble(std::trunc(numberOf(fields, 7))));

    ZkStockDataModel snapshot;
    snapshot.setNewPrice(intOf(fields, 49));
    snapshot.setMaxPrice(intOf(fields, 47));
    snapshot.setMinPrice(intOf(fields, 48));
    snapshot.setOpen(intOf(fields, 46));
    snapshot.setBuyPrice1(intOf(fields, 52));
    snapshot.setBuyCount1(intOf(fields, 53));
    snapshot.setSellPrice1(intOf(fields, 62));
    snapshot.setSellCount1(intOf(fields, 63));
    snapshot.setTime(static_cast<int16_t>(intOf(fields, 93)));
    snapshot.setCurrent(intOf(fields, 99));
    snapshot.setOutSide(intOf(fields, 100));
    snapshot.setInSide(intOf(fields, 101));
    snapshot.setHand(hand);
    snapshot.setTotal(int32OfDouble(volume));
    snapshot.setTotalAmount(static_cast<float>(amount));

    // The bid/ask ratio over level one for futures and indexes, over five levels otherwise.
    int64_t bids = intOf(fields, 53);
    // The sums are 64 bits wide because adding several 32-bit counts could overflow an int32_t.
    int64_t asks = intOf(fields, 63);
    if (!futures && kind != 0) {
        for (int32_t f : {55, 57, 59, 61}) bids += intOf(fields, f);
        for (int32_t f : {65, 67, 69, 71}) asks += intOf(fields, f);
    }
    const int64_t total = bids + asks;
    const int64_t diff = bids - asks;
    // The ratio is the difference as a percentage of the sum: 300 bid and 100 asked give 100 * 200
    // / 400 = 50. With no orders on either side it is 0, which avoids dividing by zero.
    snapshot.setWeibi(total == 0 ? 0.0f
                                 : static_cast<float>(100.0 * static_cast<double>(diff) /
                                                      static_cast<double>(total)));
    snapshot.setWeicha(static_cast<float>(diff));

    auto row = ZkStockTableDataModel::init();
    row->setAnimated(false);
    row->setNewPrice(intOf(fields, 49));
    row->setCodeInfo(code);
    row->setStaticData_stockDataModel(info, snapshot);
    return row;
}

std::shared_ptr<ZkQuoteCustomSort> ZkCustomSortDataRequest::packetForPage(
    int16_t marketType, int32_t colId, int32_t order, int16_t begin, int16_t count,
    const std::vector<int32_t>& fields) {
    auto packet = ZkQuoteCustomSort::init();
    packet->setMarketType(marketType);
    // Column 0 leaves both the column and the order out of the packet, so an order passed with it
    // has no effect.
    if (colId != 0) {
        packet->setColId(colId);
        packet->setSortOrder(order);
    }
    packet->setBegin(begin);
    packet->setCount(count);
    for (int32_t field : fields) packet->addField(field);
    return packet;
}

// Both registrations must end here, or a later push or answer would reach a destroyed object. The
// casts choose the base each registry deals in, since with several bases their addresses can
// differ.
ZkCustomSortDataRequest::~ZkCustomSortDataRequest() {
    // The push service holds registered objects without owning them.
    ZkNetworkController::unregisterAutoPush(static_cast<const ZkAutoPushDelegate*>(this));
    ZkNetworkController::removeNetworkListener(static_cast<const ZkNetworkListener*>(this));
}

// The object must be owned by a shared_ptr, as init() makes it, because shared_from_this supplies
// the listener. A request that cannot go out is reported to the owner at once, within this call.
void ZkCustomSortDataRequest::sendRequest() {
    auto packet = packetForPage(marketType_, sortType_, static_cast<int8_t>(orderType_),
                                requestBegin_, requestCount_, requestFields());
    auto event = ZkNetEvent::initWithPacketObject(packet.get());
    // Stored before sending, so the id is already in place if the owner is called back during the
    // send.
    lastEventId_ = event->getEventID();
    if (ZkNetworkController::sendRequest_Delegate(
            event, std::dynamic_pointer_cast<ZkNetworkListener>(shared_from_this())))
        return;
    if (auto owner = delegate_.lock())
        owner->tableDataMissed(nullptr, ZkAnswerRetry::Failure::NoConnection);
}

// Returns false for a null event or a network error and true for any other answer, even one that
// cannot be read. The owner hears of an error only when isNoAnswer accepts it.
bool ZkCustomSortDataRequest::onNetResponse(const std::shared_ptr<ZkNetEvent>& event) {
    if (!event) return false;
    auto owner = delegate_.lock();
    if (event->getErrorNO() != 0) {
        if (owner && ZkNetworkManager::isNoAnswer(*event))
            owner->tableDataMissed(event.get(), ZkAnswerRetry::Failure::Lost);
        return false;
    }
    auto data = readAnswer(event->getMessageBody());
    if (!data) {
        if (owner) owner->tableDataMissed(nullptr, ZkAnswerRetry::Failure::Unreadable);
        return true;
    }
    // The rows have been replaced by now even if the owner is gone.
    if (owner) owner->setTableData(data);
    return true;
}

std::shared_ptr<ZkTableData> ZkCustomSortDataRequest::readAnswer(
    const std::shared_ptr<ZkByteData>& body) {
    std::shared_ptr<ZkAnsCustomSort> answer;
    if (body) {
        if (auto packet = ZkQuoteCustomSort::initWithStream(body))
            answer = packet->getAnsCustomSortData();
    }
    // This check comes before the clearing, so an unreadable answer leaves the current rows and
    // codes untouched.
    if (!answer || answer->readError()) return nullptr;
    codeInfoArray_.clear();
    tableDataSource_.clear();
    // Stands in for an absent row list, so such an answer gives an empty page instead of a
    // failure.
    const std::vector<ZkOrvoSortData> none;
    const auto& rows = answer->getSortData() ? *answer->getSortData() : none;
    // Capped at 32767 so that the count fits its 16-bit member.
    receiveCount_ = static_cast<int16_t>(
        std::min<size_t>(rows.size(), static_cast<size_t>(std::numeric_limits<int16_t>::max())));
    // The row past a full page only says that another page exists.
    for (int32_t i = 0; i < showCount_ && i < receiveCount_; ++i) {
        const ZkFieldBean& fields = rows[static_cast<size_t>(i)].fieldBean();
        // Rows without a code are skipped but still count as received, so a page can show fewer
        // rows than showCount_ and still have a next page.
        if (!fields.codeInfo()) continue;
        // Both lists grow together, so an index means the same stock in each.
        codeInfoArray_.push_back(fields.codeInfo());
        tableDataSource_.push_back(rowOfFields(fields, true));
    }
    auto data = std::make_shared<ZkTableData>();
    data->setTableDataSource(tableDataSource_);
    data->setPageUpEnable(requestBegin_ != 0);
    // With 17 rows asked for and 16 shown, 17 received means a next page exists, while 16 or fewer
    // means this is the last.
    data->setPageDownEnable(receiveCount_ >= requestCount_);
    return data;
}

// Gives the codes of the current page whatever the push type; the list is empty until an answer
// has been read.
std::vector<std::shared_ptr<ZkCodeInfo>> ZkCustomSortDataRequest::getAutoPushDataWithPushType(
    int32_t) {
    return codeInfoArray_;
}

// The page handed to the owner shares these row objects, so a merged price is already in its data
// and it only needs to redraw. The count passed is that of all rows held, not of those changed,
// and nothing is sent when the merge reports no change.
void ZkCustomSortDataRequest::onAutoPushDataArrived(const ZkAutoPushRecords& records) {
    if (!ZkQuoteListPage::mergePushedRecords(tableDataSource_, records, true).empty()) {
        if (auto owner = delegate_.lock())
            owner->reloadTableDataWithCount(static_cast<uint32_t>(tableDataSource_.size()));
    }
}
