#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "net/ZkAnswerRetry.h"
#include "net/ZkAutoPushManager.h"
#include "net/ZkByteData.h"
#include "net/ZkNetworkListener.h"
#include "platform/base/Object.h"
#include "quote/ZkCodeInfo.h"

class ZkFieldBean;
class ZkNetEvent;
class ZkQuoteCustomSort;
class ZkStockTableDataModel;

// One page of rows of a server-sorted list, with whether a page lies above and below it.
class ZkTableData : public pf::Object {
public:
    using Rows = std::vector<std::shared_ptr<ZkStockTableDataModel>>;

    const Rows& tableDataSource() const { return tableDataSource_; }
    void setTableDataSource(Rows rows) { tableDataSource_ = std::move(rows); }
    bool pageUpEnable() const { return pageUpEnable_; }
    void setPageUpEnable(bool on) { pageUpEnable_ = on; }
    bool pageDownEnable() const { return pageDownEnable_; }
    void setPageDownEnable(bool on) { pageDownEnable_ = on; }

private:
    Rows tableDataSource_;
    bool pageUpEnable_ = false;
    bool pageDownEnable_ = false;
};

// The owner of a sorted list request: told of each new page of rows, of rows that pushes
// changed in place, and of an answer that brought no rows. All are optional.
class setTableDataDelegate {
public:
    virtual ~setTableDataDelegate() = default;
    virtual void setTableData(const std::shared_ptr<ZkTableData>& /*data*/) {}
    virtual void reloadTableDataWithCount(uint32_t /*count*/) {}
    // No rows came for the last request: the network layer's error event for it (a time-out, a
    // lost connection), or none with what became of it otherwise (an answer that did not read,
    // a request that could not go out). The rows held stay.
    virtual void tableDataMissed(const ZkNetEvent* /*errorEvent*/,
                                 ZkAnswerRetry::Failure /*failure*/) {}
};

// Asks the quote server for one page of a whole market sorted by one column (the custom sort),
// turns the rows into stock table rows and hands them to its owner; then keeps their prices
// current from realtime pushes once the owner registers it for them. The owner sets market,
// column, order and first row before each send. Main thread only.
class ZkCustomSortDataRequest : public pf::Object,
                                public ZkNetworkListener,
                                public ZkAutoPushDataSource,
                                public ZkAutoPushDelegate {
public:
    using Rows = ZkTableData::Rows;
    using CodeList = std::vector<std::shared_ptr<ZkCodeInfo>>;

    static constexpr int16_t kDefaultMarketType = 0x1101;
    static constexpr int16_t kSortByCode = 10058;
    // The quote fields asked for, in the order they are asked.
    static const std::vector<int32_t>& requestFields();

    ZkCustomSortDataRequest() = default;
    ~ZkCustomSortDataRequest() override;
    static std::shared_ptr<ZkCustomSortDataRequest> init() {
        return std::make_shared<ZkCustomSortDataRequest>();
    }

    void sendRequest();
    bool onNetResponse(const std::shared_ptr<ZkNetEvent>& event) override;
    std::vector<std::shared_ptr<ZkCodeInfo>> getAutoPushDataWithPushType(int32_t pushType) override;
    void onAutoPushDataArrived(const ZkAutoPushRecords& records) override;

    // Rows from the answer body of a custom sort; the counts and flags follow from it. None for
    // a body that does not read whole, which leaves the rows held as they were.
    std::shared_ptr<ZkTableData> readAnswer(const std::shared_ptr<ZkByteData>& body);

    // A custom-sort packet for one page: the market, the column sorted by with its order (no
    // column for 0), the first row, the row count and the fields asked for.
    static std::shared_ptr<ZkQuoteCustomSort> packetForPage(int16_t marketType, int32_t colId,
                                                            int32_t order, int16_t begin,
                                                            int16_t count,
                                                            const std::vector<int32_t>& fields);
    // The stock table row of one answer row, filled from the row's own fields. `listFigures`
    // also keeps the volume in the static record and, for futures, the previous settlement and
    // the open interest, which the market lists show.
    static std::shared_ptr<ZkStockTableDataModel> rowOfFields(const ZkFieldBean& fields,
                                                              bool listFigures);

    int16_t marketType() const { return marketType_; }
    void setMarketType(int16_t type) { marketType_ = type; }
    int16_t sortType() const { return sortType_; }
    void setSortType(int16_t type) { sortType_ = type; }
    int32_t orderType() const { return orderType_; }
    void setOrderType(int32_t order) { orderType_ = order; }
    int16_t requestBegin() const { return requestBegin_; }
    void setRequestBegin(int16_t begin) { requestBegin_ = begin; }
    int16_t requestCount() const { return requestCount_; }
    int16_t showCount() const { return showCount_; }
    int16_t receiveCount() const { return receiveCount_; }
    int32_t pageType() const { return pageType_; }
    void setPageType(int32_t type) { pageType_ = type; }
    const CodeList& codeInfoArray() const { return codeInfoArray_; }
    const Rows& tableDataSource() const { return tableDataSource_; }
    // Not retained.
    void setDelegate(std::weak_ptr<setTableDataDelegate> delegate) {
        delegate_ = std::move(delegate);
    }
    // The event id of the last request sent, 0 before the first.
    int32_t lastEventId() const { return lastEventId_; }

private:
    int16_t marketType_ = kDefaultMarketType;
    int16_t sortType_ = kSortByCode;
    int32_t orderType_ = 1;
    int16_t requestBegin_ = 0;
    int16_t requestCount_ = 17;
    int16_t showCount_ = 16;
    int16_t receiveCount_ = 0;
    int32_t pageType_ = 0;
    CodeList codeInfoArray_;
    Rows tableDataSource_;
    std::weak_ptr<setTableDataDelegate> delegate_;
    int32_t lastEventId_ = 0;
};
