/*
 * Shows funds as table rows, each with a button whose menu starts a subscription, purchase or
 * redemption. The table swaps its whole list on new data and makes its cells through create, which
 * lays out the labels and the button. A tap on the button leads through showMenu and one of the
 * menu handlers to gotoFundTradePage, which turns the page name into an entrust type and hands the
 * order to the trade configuration. Tapping the row itself only takes the selection off again.
 */
#include "markets/ZkOpenFundTableView.h"

#include "config/ZkConfigration.h"
#include "config/ZkStyle.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/MenuController.h"
#include "quote/ZkCodeInfo.h"
#include "trade/frame/ZkEntrustInfo.h"
#include "trade/session/ZkTradeConfigration.h"

namespace {

constexpr double kColumnWidth = 148;

std::shared_ptr<pf::Label> makeLabel(double x, pf::TextAlignment alignment, const char* color) {
    return zkFundCellLabel({x, 0, kColumnWidth, 60}, alignment, color);
}

}  // namespace

ZkOpenFundCell::ZkOpenFundCell(pf::TableViewCellStyle style, std::string reuseIdentifier)
    : pf::TableViewCell(style, std::move(reuseIdentifier)) {}

std::shared_ptr<ZkOpenFundCell> ZkOpenFundCell::create(pf::TableViewCellStyle style,
                                                       std::string reuseIdentifier) {
    auto cell = std::make_shared<ZkOpenFundCell>(style, std::move(reuseIdentifier));
    // Built only once the shared pointer exists, because build takes a weak pointer to the cell
    // through shared_from_this.
    cell->build();
    return cell;
}

void ZkOpenFundCell::build() {
    setBackgroundColor(pf::Color::clear());
    fundNameLabel = makeLabel(10, pf::TextAlignment::Left, "#c8c8c8");
    fundCodeLabel = makeLabel(148, pf::TextAlignment::Center, ZkTextColour::kRowCode);
    fundPriceLabel = makeLabel(296, pf::TextAlignment::Center, "#c8c8c8");
    fundStateLabel = makeLabel(444, pf::TextAlignment::Center, "#c8c8c8");
    for (const auto& label : {fundNameLabel, fundCodeLabel, fundPriceLabel, fundStateLabel})
        contentView()->addSubview(label);
    auto line = pf::ImageView::withFrame({0, 58, 744, 2});
    line->setImage(ZkConfigration::getImgFile("line_list"));
    contentView()->addSubview(line);

    tradeButton = pf::Button::buttonWithType(pf::ButtonType::Custom);
    // Centred in the fifth column, which starts at 592: x is 592 + 24 = 616, and y is 11 in the
    // row's height of 60.
    tradeButton->setFrame({592 + (kColumnWidth - 100) / 2, (60 - 38) / 2.0, 100, 38});
    tradeButton->setTitle_forState("交易", pf::ControlStateNormal);
    tradeButton->setBackgroundImage_forState(ZkConfigration::getImgFile("btn_fundtransactions"),
                                             pf::ControlStateNormal);
    // The cell holds the button and the button holds this action, so a strong pointer here would
    // keep the cell alive for good.
    std::weak_ptr<ZkOpenFundCell> weak =
        std::static_pointer_cast<ZkOpenFundCell>(shared_from_this());
    tradeButton->addTarget_action_forControlEvents(
        [weak](pf::Control& sender, const pf::TouchEvent*) {
            if (auto self = weak.lock()) self->showMenu(&sender);
        },
        pf::ControlEventTouchUpInside);
    contentView()->addSubview(tradeButton);
}

// Missing data blanks the four labels, so a cell used again shows nothing of its former fund.
void ZkOpenFundCell::refresh() {
    fundNameLabel->setText(data ? data->fundName : std::string());
    fundCodeLabel->setText(data ? data->fundCode : std::string());
    fundPriceLabel->setText(data ? data->fundPrice : std::string());
    fundStateLabel->setText(data ? data->fundState : std::string());
}

void ZkOpenFundCell::showMenu(pf::Control* sender) {
    becomeFirstResponder();
    std::weak_ptr<ZkOpenFundCell> weak =
        std::static_pointer_cast<ZkOpenFundCell>(shared_from_this());
    // The menu is shared and may outlast the cell, so each item locks a weak pointer and does
    // nothing once the cell is gone. The handlers get a null sender, which they do not use.
    auto item = [weak](const char* title, void (ZkOpenFundCell::*action)(pf::Control*)) {
        return pf::MenuItem{title, [weak, action] {
                                if (auto self = weak.lock()) ((*self).*action)(nullptr);
                            }};
    };
    auto& menu = pf::MenuController::shared();
    menu.setMenuItems({item("认购", &ZkOpenFundCell::menuSubscribePressed),
                       item("申购", &ZkOpenFundCell::menuPurchasePressed),
                       item("赎回", &ZkOpenFundCell::menuRedeemPressed)});
    // A control's frame is in the coordinates of its superview, so that view goes along with the
    // rectangle below. Without a sender, the trade button's frame is paired with the cell.
    const pf::Rect target = sender ? sender->frame() : tradeButton->frame();
    menu.setTargetRect_inView(target, sender && sender->superview() ? *sender->superview() : *this);
    menu.setMenuVisible_animated(true, true);
}

void ZkOpenFundCell::menuSubscribePressed(pf::Control*) {
    gotoFundTradePage(kSubscribePage);
}
void ZkOpenFundCell::menuPurchasePressed(pf::Control*) {
    gotoFundTradePage(kPurchasePage);
}
void ZkOpenFundCell::menuRedeemPressed(pf::Control*) {
    gotoFundTradePage(kRedeemPage);
}

bool ZkOpenFundCell::canPerformAction_withSender(const std::string& action, pf::Control*) const {
    return action == "menuSubscribePressed:" || action == "menuPurchasePressed:" ||
           action == "menuRedeemPressed:";
}

void ZkOpenFundCell::gotoFundTradePage(const std::string& pageName) {
    auto info = ZkEntrustInfo::init();
    info->setCode(ZkCodeInfo::initWithCode_AndType(data ? data->fundCode : std::string(), 0));
    // Any name other than the purchase and redeem pages gives a subscription.
    info->setType(pageName == kPurchasePage ? ZkEntrustInfo::kTypeFundPurchase
                  : pageName == kRedeemPage ? ZkEntrustInfo::kTypeFundRedeem
                                            : ZkEntrustInfo::kTypeFundSubscribe);
    ZkTradeConfigration::fastFundEnturstWithParams(info);
}

ZkOpenFundTableView::ZkOpenFundTableView(const pf::Rect& frame) : ZkFundListTableView(frame) {}

std::shared_ptr<ZkOpenFundTableView> ZkOpenFundTableView::initWithFrame(const pf::Rect& frame) {
    return makeTable<ZkOpenFundTableView>(frame);
}

void ZkOpenFundTableView::addDataSource(
    const std::vector<std::shared_ptr<ZkOpenFundCellData>>& list) {
    // An empty list leaves both the rows and the getting-data flag alone, which is why
    // removeAllFunds is needed to empty the table. Any other list replaces the old rows and is not
    // appended to them.
    if (list.empty()) return;
    tableItemArray_ = list;
    reloadData();
    setGettingData(false);
}

void ZkOpenFundTableView::removeAllFunds() {
    tableItemArray_.clear();
    reloadData();
}

std::shared_ptr<pf::TableViewCell> ZkOpenFundTableView::tableView_cellForRowAtIndexPath(
    pf::TableView& tableView, const pf::IndexPath& path) {
    // New cells have to come from create: the constructor alone leaves the labels null, and
    // refresh uses them without a check.
    return cellOfRecord(tableView, path, pf::TableViewCellSelectionStyle::None, [] {
        return ZkOpenFundCell::create(pf::TableViewCellStyle::Default,
                                      ZkOpenFundCell::identifier());
    });
}

void ZkOpenFundTableView::tableView_didSelectRowAtIndexPath(pf::TableView&,
                                                            const pf::IndexPath& path) {
    deselectRowAtIndexPath_animated(path, false);
}
