#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "frame/ZkViewPage.h"
#include "platform/base/Value.h"
#include "platform/ui/TableViewCell.h"
#include "trade/bank/ZkBankBusiness.h"
#include "trade/frame/ZkOrderOutcome.h"
#include "widgets/ZkCheckBoxWidgets.h"

namespace pf {
class AlertView;
class Button;
class Label;
class ScrollView;
}  // namespace pf
namespace zkbank {
template <class Page>
class AlertRelay;
}  // namespace zkbank

// One secondary fund account in the collection list: a check box, the bank name, the collectable
// amount and the currency. A row with nothing to collect cannot be ticked. Main thread only.
class ZkMultibankChoiceCell : public pf::TableViewCell, public ZkCheckBoxWidgetsDelegate {
public:
    explicit ZkMultibankChoiceCell(const pf::Rect& frame = {0, 0, 635, 45});
    ~ZkMultibankChoiceCell() override;
    static std::shared_ptr<ZkMultibankChoiceCell> init();
    std::string className() const override { return "ZkMultibankChoiceCell"; }

    const pf::Value& data() const { return _data; }
    void setData(pf::Value data) { _data = std::move(data); }
    void refresh();
    // Ticking a row without a collectable amount is refused; unticking always works.
    void setSelectedState(bool selected);
    bool isClicked() const { return _isClicked; }
    void onCheckBoxClick(ZkCheckBoxWidgets& checkBox) override;

    const std::shared_ptr<ZkCheckBoxWidgets>& checkbox() const { return _checkbox; }
    const std::shared_ptr<pf::Label>& nameLabel() const { return _name; }
    const std::shared_ptr<pf::Label>& moneyLabel() const { return _money; }
    const std::shared_ptr<pf::Label>& moneyTypeLabel() const { return _moneyType; }

private:
    friend class ZkMultiBankToMainBankPage;
    bool collectable() const;

    std::shared_ptr<ZkCheckBoxWidgets> _checkbox;
    std::shared_ptr<pf::Label> _name, _money, _moneyType;
    bool _isClicked = false;
    pf::Value _data;
};

// Collects the available money of the ticked secondary fund accounts into the main account: a
// confirmation lists what will move, each listed account sends one transfer, one after the other
// (one transfer out at a time), and the rows are unticked at once so that no account is collected
// twice. A refused transfer shows the counter's text; a transfer whose outcome is not known stops
// the collection. The list reloads when the collection ends. Main thread only.
class ZkMultiBankToMainBankPage : public ZkViewPage {
public:
    static constexpr const char* kNothingTicked = "请选择需要归集可用资金大于零的账号";

    ZkMultiBankToMainBankPage();
    ~ZkMultiBankToMainBankPage() override;
    static std::shared_ptr<ZkMultiBankToMainBankPage> init();
    static std::shared_ptr<ZkMultiBankToMainBankPage> initWithNibName_bundle(const pf::Value&) {
        return init();
    }
    std::string className() const override { return "ZkMultiBankToMainBankPage"; }

    void componentWillDisplay() override;
    void componentDidDisappear() override;
    bool onNetResponse(const std::shared_ptr<ZkNetEvent>& event) override;

    void requestFundInfo();
    void createBankListView();
    void selectAllBank();
    void confirmButtonPressed();
    // The confirmation's answer: "确定" sends the listed transfers.
    void alertView_didDismissWithButtonIndex(pf::AlertView& alert, int buttonIndex);

    const std::vector<std::shared_ptr<ZkMultibankChoiceCell>>& bankArray() const {
        return _bankArray;
    }
    const pf::Value::Array& mainBankArray() const { return _mainBankArray; }
    const std::shared_ptr<ZkCheckBoxWidgets>& checkboxAll() const { return _checkboxAll; }
    const std::shared_ptr<pf::Button>& confirmButton() const { return _confirmButton; }
    const std::shared_ptr<pf::ScrollView>& bankListView() const { return _bankListView; }
    bool collecting() const { return desk_.pending() || !queue_.empty(); }

private:
    using AlertRelay = zkbank::AlertRelay<ZkMultiBankToMainBankPage>;
    void setUp();
    // One account's transfer, as the confirmation listed it.
    struct Part {
        std::shared_ptr<ZkMultibankChoiceCell> cell;
        std::string fundAccount, moneyType, amount, mainAccount;
    };
    void receiveFundInfo(const std::shared_ptr<ZkNetEvent>& event);
    void sendCollection();
    void sendNext();
    void partEnded(zkorder::End end);
    // Tells the parts taken (by the last number given) and those not sent, and asks for the list
    // again when a part moved money or may have.
    void collectionEnded(size_t notSent);
    static std::string titleOf(const Part& part);

    std::shared_ptr<pf::ScrollView> _bankListView;
    std::vector<std::shared_ptr<ZkMultibankChoiceCell>> _bankArray;
    pf::Value::Array _mainBankArray;
    std::shared_ptr<ZkCheckBoxWidgets> _checkboxAll;
    std::shared_ptr<pf::Button> _confirmButton;
    int32_t _requestFundInfoEventId = 0;
    std::shared_ptr<AlertRelay> alertRelay_;
    // The transfers a shown confirmation lists.
    std::vector<Part> toCollect_;
    // The transfers of the collection not sent yet, and the one out.
    std::deque<Part> queue_;
    Part out_;
    zkorder::OrderDesk desk_{zkbank::kCollectionPart};
    // What the collection's ends so far leave to its own end.
    std::string lastSerial_;
    bool anyDone_ = false;
    bool listStale_ = false;
};
