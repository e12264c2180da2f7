#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/AlertView.h"
#include "trade/frame/ZkOrderOutcome.h"
#include "trade/frame/ZkTradeCommonTableView.h"

class ZkWithdrawConfirmation;

// The cancel tables: a query table of one business's orders with a column "操作", locked at the
// grid's right edge, holding a "撤单" button in every row that can still be cancelled. A tap asks
// the user to confirm; the confirmation sends the business's cancel, built by the table service
// with the tapped row's own columns, through the table's order desk: one cancel of the table out
// at a time, the screen blocked until its end (all but the ETF table), every end told once in
// the cancel's words and the list asked again (see ZkOrderOutcome.h). Each business
// is a row of data (its class name, the columns it reads, its confirmation, its cancel); the seven
// classes below only name theirs. Main thread only.
class ZkWithdrawTableView : public ZkTradeCommonTableView {
public:
    enum class Confirmation { Plain, Fund, Etf };
    struct Business {
        const char* className;
        // The answer columns the cancel reads from the tapped row.
        std::vector<const char*> columns;
        // Whether a shown row names its answer record by "realRow" (a filtered answer).
        bool byRealRow = false;
        // Whether an empty exchange type goes out as "0".
        bool zeroExchangeType = false;
        Confirmation confirmation = Confirmation::Plain;
        // Sends the cancel of the row's columns through the desk; false when nothing went out.
        std::function<bool(ZkTableSearchSupport&, const ZkTableRowColumns&, zkorder::OrderDesk&,
                           zkorder::OrderDesk::Order)>
            cancel;
        // The ETF revoke neither blocks the screen nor needs an entrust number.
        bool blocks = true;
        // Today's date range in the query (the collateral table).
        bool todaysRange = false;
        // Refreshed with the filtered query (the futures table).
        bool filteredRefresh = false;
        // How its ends are read and told, and what the table does at each.
        const zkorder::Business* ends = &zkorder::kCancel;
    };
    static constexpr const char* kOperationTitle = "操作";
    static constexpr const char* kCancelTitle = "撤单";
    static constexpr const char* kConfirmText = "是否撤单？";

    ZkWithdrawTableView(const pf::Rect& frame, const Business& business)
        : ZkTradeCommonTableView(frame), business_(business) {}
    std::string className() const override { return business_.className; }

    // The date n days before now as "yyyyMMdd".
    static std::string getLasNDate(int32_t days);

    void layoutSubviews() override;
    void arrayDataCallBack_keyValues(const std::optional<ZkTradeTableRows>& rows,
                                     const std::optional<ZkTableKeyValues>& keyValues) override;
    void tradeTableView_button_clickedWithRow_andColumn(pf::View& grid, pf::Button& button, int row,
                                                        int column) override;
    void alertView_didDismissWithButtonIndex(pf::AlertView& alert, int buttonIndex);
    void refreshTableDate() override;
    // The cancel out is no longer the table's: its end is told by a notice that names it.
    void componentDidDisappear() override;

    // Whether a cancel of this table is out.
    bool cancelUnderWay() const { return desk_.pending(); }
    // The tapped row's columns, kept until the confirmation closes.
    const ZkTableRowColumns& tappedRow() const { return tapped_; }
    const Business& business() const { return business_; }

protected:
    template <class Table>
    static std::shared_ptr<Table> create(const pf::Rect& frame,
                                         const std::optional<pf::Value::Dictionary>& params) {
        auto table = std::make_shared<Table>(frame);
        table->setUpWithdraw(params);
        return table;
    }
    void setUpWithdraw(const std::optional<pf::Value::Dictionary>& params);

private:
    // What a notice names the cancel by once its table is gone.
    std::string cancelTitle(const ZkTableRowColumns& row) const;

    const Business& business_;
    ZkTableRowColumns tapped_;
    std::shared_ptr<ZkWithdrawConfirmation> confirmation_;
    zkorder::OrderDesk desk_{*business_.ends};
};

#define ZK_WITHDRAW_TABLE(Class)                                                           \
    class Class : public ZkWithdrawTableView {                                             \
    public:                                                                                \
        static constexpr const char* kClassName = #Class;                                  \
        static const Business& kBusiness();                                                \
        explicit Class(const pf::Rect& frame) : ZkWithdrawTableView(frame, kBusiness()) {} \
        static std::shared_ptr<Class> initPageWithParams_params(                           \
            const pf::Rect& frame, const std::optional<pf::Value::Dictionary>& params) {   \
            return create<Class>(frame, params);                                           \
        }                                                                                  \
        static std::shared_ptr<Class> createWithParam(const pf::Value& param) {            \
            std::optional<pf::Value::Dictionary> params;                                   \
            if (param.isDictionary()) params = param.asDictionary();                       \
            return initPageWithParams_params({}, params);                                  \
        }                                                                                  \
    };

// Stock orders (103/401), cancelled by 304.
ZK_WITHDRAW_TABLE(ZkTradeWithdrawTableView)
// Orders of the credit account (112/401), cancelled by 304 on 112.
ZK_WITHDRAW_TABLE(ZkMarginStockWithdrawTableView)
// Third-board orders (103/333), cancelled by 334.
ZK_WITHDRAW_TABLE(ZkThirdMarketWithdrawTableView)
// Futures orders (111/1504, filtered), cancelled by 1005.
ZK_WITHDRAW_TABLE(ZkFutureWithdrawTableView)
// Collateral transfers (112/713 of today), cancelled by 719.
ZK_WITHDRAW_TABLE(ZkMarginSeucWithdtrawTableView)
// Fund orders (103/7410), cancelled by 7404.
ZK_WITHDRAW_TABLE(ZkFundWithdrawTableView)
// ETF subscriptions and redemptions (103/7723), revoked by 7711.
ZK_WITHDRAW_TABLE(ZkEtfWithdrawTableView)

#undef ZK_WITHDRAW_TABLE
