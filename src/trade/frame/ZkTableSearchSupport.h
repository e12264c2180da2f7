#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "net/ZkNetworkListener.h"
#include "platform/base/Object.h"
#include "platform/base/Value.h"
#include "trade/frame/ZkOrderOutcome.h"
#include "trade/frame/ZkTradeTableCellData.h"

class ZkNetEvent;
class ZkTablePacket;

// Each column's texts, one per answer record, by display title (element 0) or by answer column
// name (element 1). Both cover every record of the answer, also those a filter kept out of the
// rows.
using ZkTableColumnLists = std::map<std::string, std::vector<std::string>>;
using ZkTableKeyValues = std::array<ZkTableColumnLists, 2>;
// One answer record's texts by column name.
using ZkTableRowColumns = std::map<std::string, std::string>;

// The receiver of the table service's results: the table on screen. Every operation is optional.
class TableArrayDataDelegate {
public:
    virtual ~TableArrayDataDelegate() = default;
    // The rows (row 0 the titles) and the key values; both none when a first-page plain query
    // failed.
    virtual void arrayDataCallBack_keyValues(const std::optional<ZkTradeTableRows>& rows,
                                             const std::optional<ZkTableKeyValues>& keyValues) {
        (void)rows;
        (void)keyValues;
    }
    // Whether refreshTableDate is offered (a cancel's acceptance asks for it).
    virtual bool answersRefreshTableDate() const { return false; }
    // The data shown is stale, after a cancel or an order.
    virtual void refreshTableDate() {}
    // A table query brought no rows (the envelope or the counter refused it, or it timed out), so
    // that a table waiting for a page can take the next pull again.
    virtual void tableQueryDidFail(int32_t senderId) { (void)senderId; }
};

// The one service behind every trade query table: builds the titled table queries from a table's
// parameters, builds the cancels of every business, turns the answers into grid rows and column
// lists, and hands them to its one delegate, the table on screen. Main thread only.
//
// The login columns, the trade password among them, go only into requests of the trade counters
// (103, 111, 112), which travel over TLS; a query of any other sub-system carries none.
class ZkTableSearchSupport : public pf::Object, public ZkNetworkListener {
public:
    static constexpr int32_t kSenderTableQuery = 99;
    static constexpr int32_t kSenderTableQueryWithOP = 98;
    static constexpr int32_t kSenderTableQueryFilter = 88;
    static constexpr int32_t kSenderEContracts = 87;
    static constexpr int32_t kSenderStockWithdraw = 1101;
    static constexpr int32_t kSenderMarginWithdraw = 1109;
    static constexpr int32_t kSenderFutureWithdraw = 1111;
    static constexpr int32_t kSenderThirdMarketWithdraw = 1108;
    static constexpr int32_t kSenderMarginSecurityWithdraw = 1107;
    static constexpr int32_t kSenderFundWithdraw = 1110;
    static constexpr int32_t kSenderEtfRevoke = 1004;
    static constexpr int32_t kSenderCodeSearch = 1005;
    static constexpr const char* kNoRecord = "没有记录！";
    static constexpr const char* kErrorTitle = "提示信息";
    static constexpr const char* kNotSent = zkorder::kCancelTexts.notSent;

    static std::shared_ptr<ZkTableSearchSupport> sharedManager();
    static void resetForTesting();

    std::weak_ptr<TableArrayDataDelegate> delegate() const { return _delegate; }
    void setDelegate(std::weak_ptr<TableArrayDataDelegate> d) { _delegate = std::move(d); }
    bool showErrorLog() const { return _showErrorLog; }
    void setShowErrorLog(bool on) { _showErrorLog = on; }

    // Titled table queries: plain (99), with a sign button per row (98), of the rows that can
    // still be cancelled (88). False when the connection is down and nothing was sent.
    bool sendTableListQuery(const pf::Value::Dictionary& params);
    bool sendTableListQueryWithOP(const pf::Value::Dictionary& params);
    bool sendTableListQueryFilter(const pf::Value::Dictionary& params);
    // The funds that need an electronic contract (access service 104/653), with a sign button
    // on those not yet signed. The access service travels over plain TCP: no login column goes
    // with it.
    bool sendEContractsQueryRequest(const pf::Value::Dictionary& params);
    // The request a table query sends, built as the senders build it.
    std::shared_ptr<ZkNetEvent> tableQueryEvent(const pf::Value::Dictionary& params,
                                                int32_t senderId);

    // The cancels, each an order of its own sent through the desk of the table that asks (see
    // ZkOrderOutcome.h), which tells its end. `row` is the cancelled record's columns: its own
    // shareholder and fund accounts go out in place of the session's. False when nothing went
    // out (the desk has then told it).
    bool stockWithdrawByEntrustNo_exchangeType(const std::string& entrustNo,
                                               const std::string& exchangeType,
                                               const ZkTableRowColumns& row,
                                               zkorder::OrderDesk& desk,
                                               zkorder::OrderDesk::Order how);
    bool marginStockWithdrawByEntrustNo_exchangeType(const std::string& entrustNo,
                                                     const std::string& exchangeType,
                                                     const ZkTableRowColumns& row,
                                                     zkorder::OrderDesk& desk,
                                                     zkorder::OrderDesk::Order how);
    bool futureStockWithdrawByEntrustNo_exchangeType(const std::string& entrustNo,
                                                     const std::string& futuExchType,
                                                     const ZkTableRowColumns& row,
                                                     zkorder::OrderDesk& desk,
                                                     zkorder::OrderDesk::Order how);
    bool thirdMarketWithdrawByEntrustNo_exchangeType(const std::string& entrustNo,
                                                     const std::string& exchangeType,
                                                     const ZkTableRowColumns& row,
                                                     zkorder::OrderDesk& desk,
                                                     zkorder::OrderDesk::Order how);
    // The stock code is not sent.
    bool marginSeucWithdrawByEntrustNo_stockCode_exchangeType(
        const std::string& entrustNo, const std::string& stockCode, const std::string& exchangeType,
        const ZkTableRowColumns& row, zkorder::OrderDesk& desk, zkorder::OrderDesk::Order how);
    // The fund's answer carries its number as "serial_no".
    bool fundWithdraw_fundCode(const std::string& entrustNo, const std::string& fundCode,
                               const ZkTableRowColumns& row, zkorder::OrderDesk& desk,
                               zkorder::OrderDesk::Order how);
    bool sendEtfSubcribeRedeemQueryRevoke(const ZkTableRowColumns& row, zkorder::OrderDesk& desk,
                                          zkorder::OrderDesk::Order how);

    // The securities lookup by code (no page sends it; its answer is taken and not read).
    bool sendCodeSearchRequest(const std::string& code);

    // Drops the pending queries; a cancel out is its desk's and goes on.
    void cancleNetworkListener();
    void refreshFundStatus();

    bool onNetResponse(const std::shared_ptr<ZkNetEvent>& event) override;

    // One cell record per text, in order, each of the type with the text as its title.
    static ZkTradeTableRow adapterCellDatas_withType(const std::vector<std::string>& texts,
                                                     int32_t type);
    // Whether a sub-system is a trade counter, the only ones that get the login columns.
    static bool isTradeCounter(int32_t subSysNo);

    int32_t currFunctionId() const { return _currFunctionId; }
    bool isFirstSearchRequest() const { return _isFirstSearchRequest; }

private:
    bool sendTableQuery(const pf::Value::Dictionary& params, int32_t senderId);
    bool send(const std::shared_ptr<ZkNetEvent>& event, int32_t senderId);
    // The sender id of an answer: a time-out event carries only the request's event id.
    int32_t senderOf(const ZkNetEvent& event);
    bool sendCancel(ZkTablePacket& packet, int32_t senderId, zkorder::OrderDesk& desk,
                    zkorder::OrderDesk::Order how);
    void reponseTradeTableSearch(const std::shared_ptr<ZkNetEvent>& event, int32_t senderId);
    void reponseEContractsQueryRequest(const std::shared_ptr<ZkNetEvent>& event);
    void tellFailure(int32_t senderId);

    std::weak_ptr<TableArrayDataDelegate> _delegate;
    bool _showErrorLog = false;
    int32_t _currFunctionId = 0;
    bool _isFirstSearchRequest = false;
    std::map<int32_t, int32_t> pendingSenders_;  // event id -> sender id
};
