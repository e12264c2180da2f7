#pragma once

#include <memory>
#include <string>
#include <vector>

#include "markets/ZkFundListTableView.h"
#include "platform/ui/TableViewCell.h"

namespace pf {
class Control;
class Button;
class Label;
}  // namespace pf

// One fund of a company, its texts as the server words them.
class ZkOpenFundCellData : public pf::Object {
public:
    static std::shared_ptr<ZkOpenFundCellData> init() {
        return std::make_shared<ZkOpenFundCellData>();
    }
    std::string fundName;
    std::string fundCode;
    std::string fundPrice;
    std::string fundState;
    std::weak_ptr<pf::TableViewCell> cell;
};

// A fund row: name, code, net value, status, and the "交易" button whose menu starts a
// subscription, purchase or redemption of the fund.
class ZkOpenFundCell : public pf::TableViewCell {
public:
    static double cellHeight() { return 60; }
    static const char* identifier() { return "ZkOpenFundCell"; }
    static constexpr const char* kSubscribePage = "fundSubscribePage";
    static constexpr const char* kPurchasePage = "fundPurchasePage";
    static constexpr const char* kRedeemPage = "fundRedeemPage";

    ZkOpenFundCell(pf::TableViewCellStyle style, std::string reuseIdentifier);
    static std::shared_ptr<ZkOpenFundCell> create(pf::TableViewCellStyle style,
                                                  std::string reuseIdentifier);
    std::string className() const override { return "ZkOpenFundCell"; }
    void refresh();

    void showMenu(pf::Control* sender);
    void menuSubscribePressed(pf::Control* sender);
    void menuPurchasePressed(pf::Control* sender);
    void menuRedeemPressed(pf::Control* sender);
    // Hands the fund's order with the entrust type of the page to the trade session.
    void gotoFundTradePage(const std::string& pageName);
    bool canBecomeFirstResponder() const override { return true; }
    // Only the three menu actions, by their names.
    bool canPerformAction_withSender(const std::string& action, pf::Control* sender) const;

    std::shared_ptr<pf::Label> fundNameLabel;
    std::shared_ptr<pf::Label> fundCodeLabel;
    std::shared_ptr<pf::Label> fundPriceLabel;
    std::shared_ptr<pf::Label> fundStateLabel;
    std::shared_ptr<pf::Button> tradeButton;
    std::shared_ptr<ZkOpenFundCellData> data;

private:
    void build();
};

// The funds of the chosen company; a row starts an order only from its button.
class ZkOpenFundTableView : public ZkFundListTableView<ZkOpenFundCellData, ZkOpenFundCell> {
public:
    explicit ZkOpenFundTableView(const pf::Rect& frame);
    static std::shared_ptr<ZkOpenFundTableView> initWithFrame(const pf::Rect& frame);
    std::string className() const override { return "ZkOpenFundTableView"; }

    // Shows the funds; an empty list changes nothing.
    void addDataSource(const std::vector<std::shared_ptr<ZkOpenFundCellData>>& list);
    // Takes every fund off, so that no row of another company stays beside the one chosen.
    void removeAllFunds();

    std::shared_ptr<pf::TableViewCell> tableView_cellForRowAtIndexPath(
        pf::TableView& tableView, const pf::IndexPath& path) override;
    void tableView_didSelectRowAtIndexPath(pf::TableView& tableView,
                                           const pf::IndexPath& path) override;
};
